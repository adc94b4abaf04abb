// What the media tests share: a small book compiled at test time with an online-book manager
// over it, a view of the book, and figures of every media kind made by outside tools in the
// book's figures folder.
#ifndef TESTS_LOCATIONS_MEDIA_MEDIALIBRARY_H
#define TESTS_LOCATIONS_MEDIA_MEDIALIBRARY_H

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <Xm/Form.h>

#include <strings.h>

#include <memory>
#include <string>

#include "jqr/qvm/qvm.h"
#include "locations/books/JmBook.h"
#include "locations/books/JmLibrary.h"
#include "locations/brevia/BreviaLocMgr.h"
#include "locations/media/JmImgView.h"
#include "locations/media/JmImgViewMgr.h"
#include "platform/wf/WfApp.h"
#include "support/Screenshot.h"
#include "support/Spawn.h"
#include "support/TempDir.h"
#include "support/XTestSupport.h"
#include "vordix_build_paths.h"

// A scene of the scene toolkit's sample data.
const char kSampleScene[] = "/usr/share/inventor/data/models/shamrock.iv";

class MediaLibrary {
public:
    // dataDir: the engine's data folder (the source tree's by default).
    explicit MediaLibrary(const std::string& dataDir = VORDIX_SOURCE_DIR "/data/jqr")
    {
        std::string shelf = dir.file("lib/KWB_bookshelves/media");
        if (!runProgram({"mkdir", "-p", shelf}))
            return;
        std::string sgml = dir.write(
            "media.sgml",
            "<!DOCTYPE doc [\n<!ELEMENT doc - - (title, p+)>\n<!ELEMENT (title|p) - - "
            "(#PCDATA)>\n]>\n<doc><title>Media</title><p>figure one</p><p>two</p></doc>\n");
        SpawnStreams quiet;
        quiet.quietErrors = true;
        if (runProgramStatus({VORDIX_BINARY_DIR "/bookc", "compile", shelf, "mbook", sgml},
                             quiet) != 0)
            return;
        dir.write("lib/KWB_bookshelves/media/booklist.txt", "<BOOK name=mbook alias=\"Media\">\n");
        figures = shelf + "/books/mbook/figures";
        runProgram({"mkdir", "-p", figures, shelf + "/books/mbook/styles"});
        std::string sheet = "<sheet>\n<style name=\"#DEFAULT\">\n<font-family>\ttimes\t</>\n"
                            "<font-size>\t12\t</>\n</style>\n<style name=\"P\">\n"
                            "<script>jqr-raster filename=\"pic.rgb\" title=\"Engine figure\"</>\n"
                            "</style>\n</sheet>\n";
        // The print sheet is the full-text sheet.
        for (const char* name : {"fulltext.v", "fulltext.pv"})
            dir.write(std::string("lib/KWB_bookshelves/media/books/mbook/styles/") + name, sheet);
        JmStr config(("defaultLib=" + dir.file("lib") + "|dataDir=" + dataDir +
                      "|privDir=" + dir.file("private") + "|publicDir=" + dir.file("public") +
                      "|viewer=/bin/true")
                         .c_str());
        if (!mgr.init(nullptr, config))
            return;
        JmBook* book = mgr.lib()->find("mbook", nullptr);
        if (!book || !(book->bId() || book->open(1)))
            return;
        shell = makeShell("mediaBook", 400, 300);
        Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell, nullptr);
        XtRealizeWidget(shell);
        waitViewable(shell);
        QvmGui gui = {theApplication->display(), theApplication->appContext(), form};
        view = QVMnewViewFromGUI(book->bId(), &gui, "fulltext", 1, nullptr, nullptr, 0);
    }

    ~MediaLibrary()
    {
        mgr.shutdown();
        if (shell)
            XtDestroyWidget(shell);
    }

    bool ok() const { return view != nullptr; }
    // Another view of the book, in a shell of its own (*shell, for the caller to destroy).
    QvmViewId otherView(Widget* shell) const
    {
        *shell = makeShell("otherView", 300, 200);
        Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, *shell, nullptr);
        XtRealizeWidget(*shell);
        QvmGui gui = {theApplication->display(), theApplication->appContext(), form};
        return QVMnewViewFromGUI(QVMinqBook(view), &gui, "fulltext", 1, nullptr, nullptr, 0);
    }
    // The first element of the tag, 0 for none.
    unsigned long firstOf(const char* tag) const
    {
        QvmBookId book = QVMinqBook(view);
        char name[64];
        for (unsigned long eid = 1; eid <= static_cast<unsigned long>(QVMgetNumElements(book, 1));
             eid++)
            if (QVMgetTag(book, eid, name, sizeof name) && strcasecmp(name, tag) == 0)
                return eid;
        return 0;
    }
    std::string figure(const std::string& name) const { return figures + "/" + name; }
    QvmContextId context() { return mgr.qvmId(); }

    TempDir dir;
    BreviaLocMgr mgr;
    std::string figures;
    Widget shell = nullptr;
    QvmViewId view = nullptr;
};

// The attribute text of a figure reference.
inline std::string figureRef(const std::string& file)
{
    return "filename=\"" + file + "\"";
}

// The window's shell, or the widget itself.
inline Widget shellOf(Widget w)
{
    while (w && !XtIsShell(w))
        w = XtParent(w);
    return w;
}

// What w shows, saved under test-artifacts/locations_media/<name>.ppm; false when nothing could
// be read.
inline bool screenshot(Widget w, const std::string& name)
{
    if (!w || !XtWindow(w))
        return false;
    XWindowAttributes at;
    Display* dpy = XtDisplay(w);
    if (!XGetWindowAttributes(dpy, XtWindow(w), &at))
        return false;
    XImage* img = XGetImage(dpy, XtWindow(w), 0, 0, at.width, at.height, AllPlanes, ZPixmap);
    if (!img)
        return false;
    bool saved = saveScreenshot(img, "locations_media", name);
    XDestroyImage(img);
    return saved;
}

// The colour at (x, y) of w's window as 0xRRGGBB, or -1.
inline long pixelAt(Widget w, int x, int y)
{
    if (!w || !XtWindow(w))
        return -1;
    XImage* img = XGetImage(XtDisplay(w), XtWindow(w), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img)
        return -1;
    unsigned long p = XGetPixel(img, 0, 0);
    long rgb = long(((p & img->red_mask) >> 16) << 16 | ((p & img->green_mask) >> 8) << 8 |
                    (p & img->blue_mask));
    XDestroyImage(img);
    return rgb;
}

#endif
