// A server context finds its catalogues through the locale by itself: the process's runtime base
// is never initialised here (no qvmDataDir()), as in a host that only makes server contexts.
#include <gtest/gtest.h>

#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <X11/Intrinsic.h>

#include "engine/base/err.h"
#include "jqr/qvm/qvm.h"
#include "jqr/qvm/qvm_graphic.h"
#include "jqr/rwin/Rwin.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "vordix_build_paths.h"

namespace {

struct Routed {
    std::string text;
    int number = 0;
    static int record(QvmContextId, void* self, void* text, void* number, void*, void*)
    {
        auto* routed = static_cast<Routed*>(self);
        routed->text = static_cast<const char*>(text);
        routed->number = (int)(intptr_t)number;
        return 0;
    }
};

TEST(QvmServerLocale, CataloguesAndSeverityLabelsAreFoundUnderEveryLocaleName)
{
    const char* const locales[] = {"C.UTF-8", "en_US.UTF-8", "C", "en_US", "POSIX", ""};
    const std::string expected =
        std::string(ERR_LABEL_WARNING_TEXT) + ": The book has no full-text index at /shelf/book.";
    // LC_ALL and LC_MESSAGES would hide LANG.
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", nullptr);
    for (const char* name : locales) {
        SCOPED_TRACE(name);
        lang.set(name);
        TempDir dirs;
        ASSERT_TRUE(dirs.ok());
        QvmContextId context =
            QVMnewContextServer(VORDIX_SOURCE_DIR "/data/jqr", dirs.file("private").c_str(),
                                dirs.file("public").c_str(), 0);
        ASSERT_NE(context, nullptr);
        EXPECT_STREQ(QVMlookupString(context, WIN_MSG_KIND_FULLTEXT, 1),
                     WIN_MSG_KIND_FULLTEXT_TEXT);
        Routed routed;
        QVMsetErrCallback(context, Routed::record, &routed);
        ERRerrNum(nullptr, QVM_ERR_NO_INDEX_AT, "/shelf/book");
        EXPECT_EQ(routed.number, QVM_ERR_NO_INDEX_AT);
        EXPECT_EQ(routed.text, expected);
        QVMdestroyContext(context);
        QVMsetErrCallback(nullptr, nullptr, nullptr);
    }
}

// A server context refused for want of a private directory says why in words, under every
// locale name, as the first thing a fresh process reports.
TEST(QvmServerLocale, AMissingPrivateDirectoryIsSaidInWords)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", nullptr);
    for (const char* name : {"C.UTF-8", "POSIX", "C"}) {
        SCOPED_TRACE(name);
        lang.set(name);
        EXPECT_EXIT(
            {
                TempDir dirs;
                Routed routed;
                QVMsetErrCallback(nullptr, Routed::record, &routed);
                QvmContextId context = QVMnewContextServer(VORDIX_SOURCE_DIR "/data/jqr", "",
                                                           dirs.file("public").c_str(), 0);
                fprintf(stderr, "[%d] %s\n", routed.number, routed.text.c_str());
                TempDir::endProcess(context ? 1 : 0);
            },
            ::testing::ExitedWithCode(0),
            "\\[" + std::to_string(QVM_ERR_NO_PRIVATE_DIRECTORY) + "\\] .*No private directory given");
    }
}

// Every message a context reports, as "[number] text" lines on the standard error.
int printMessage(QvmContextId, void*, void* text, void* number, void*, void*)
{
    fprintf(stderr, "[%d] %s\n", (int)(intptr_t)number, static_cast<const char*>(text));
    return 0;
}

// A host on its own display makes a display context named by its command as it was started
// (the navigator gives its argv[0]), a graphic window with its menus, and draws a CGM with
// text in it; 0 when every menu was built and the picture drawn, whatever was reported.
int hostDrawsTextInAGraphicWindow(const std::string& privateDir, const char* picture)
{
    XtToolkitInitialize();
    XtAppContext app = XtCreateApplicationContext();
    int argc = 1;
    char name[] = "vordix";
    char* argv[] = {name, nullptr};
    Display* display = XtOpenDisplay(app, nullptr, "vordix", "Vordix", nullptr, 0, &argc, argv);
    if (!display)
        return 3;
    QVMsetErrCallback(nullptr, printMessage, nullptr);
    QvmContextId context = QVMnewContextFromX(VORDIX_BINARY_DIR "/vordix", "Vordix",
                                              VORDIX_BINARY_DIR "/data/jqr",
                                              privateDir.c_str(), "", 0, display, app);
    if (!context)
        return 4;
    QVMsetErrCallback(context, printMessage, nullptr);
    QvmGraphicId graphic = QVMnewGraphic(context, "Squares", 1);
    if (!graphic || !graphic->graphicWindow || !graphic->graphicWindow->inqMenu("zoom") ||
        !graphic->cgm || QVMloadGraphicFile(graphic, picture) != 0 || QVMmapGraphic(graphic) != 0)
        return 5;
    // Drawn once, the view knows its zoom.
    for (int i = 0; i < 20000 && graphic->cgm->inqZoomFactor() <= 0; i++)
        XtAppProcessEvent(app, XtIMAll);
    return graphic->cgm->inqZoomFactor() > 0 ? 0 : 6;
}

// The locales Debian sets by default: the menus of a display context made on a host's display
// are found (the locale's folder falls back to "C"), and drawing text reports nothing.
TEST(QvmDisplayLocale, MenusAndCgmTextOfAHostsDisplayContextUnderEveryLocaleName)
{
    const char* picture =
        VORDIX_BINARY_DIR "/samples/brevia/KWB_bookshelves/manuals/books/media/figures/squares.cgm";
    if (!getenv("DISPLAY") || access(picture, R_OK) != 0)
        GTEST_SKIP() << "no X display or no sample CGM with text";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", nullptr);
    for (const char* locale : {"C.UTF-8", "en_US.UTF-8", "POSIX"}) {
        SCOPED_TRACE(locale);
        lang.set(locale);
        TempDir dirs;
        EXPECT_EXIT(
            TempDir::endProcess(hostDrawsTextInAGraphicWindow(dirs.file("private"), picture)),
            ::testing::ExitedWithCode(0), "^$");
    }
}

} // namespace
