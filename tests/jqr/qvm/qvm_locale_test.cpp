// A server context finds its catalogues through the locale by itself: the process's runtime base
// is never initialised here (no qvmDataDir()), as in a host that only makes server contexts.
#include <gtest/gtest.h>

#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/base/err.h"
#include "jqr/qvm/qvm.h"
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
                _exit(context ? 1 : 0);
            },
            ::testing::ExitedWithCode(0),
            "\\[" + std::to_string(QVM_ERR_NO_PRIVATE_DIRECTORY) + "\\] .*No private directory given");
    }
}

} // namespace
