// Test fixture of the document view: a sample book of the build with its stylesheet shown in a
// browser on the toolkit tests' own X server, with what the view reports to its owner, its
// layout records and the pixels of its canvas.
#pragma once
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/os.h"
#include "engine/base/tree.h"
#include "engine/book/et.h"
#include "jqr/WidgetTestSupport.h"
#include "jqr/browser/Browser.h"
#include "jqr/browser/browser_private.h"
#include "engine/styles/styles.h"
#include "jqr/pcolors/Pcolors.h"
#include "jqr/pdraw/Pdraw.h"
#include "jqr/pfonts/Pfonts.h"
#include "support/Screenshot.h"
#include "support/Spawn.h"
#include "support/TempDir.h"
#include "vordix_build_paths.h"

class BrowserTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        OSvalidateLocale(VORDIX_SOURCE_DIR "/data/jqr/config/");
        fonts = new Pfonts(pg);
        colors = new Pcolors(pg);
    }
    void TearDown() override
    {
        delete view;
        view = nullptr;
        for (_Styles* s : sheets)
            STYLESdestroy(s);
        for (_Et* e : books)
            ETdestroy(e);
        delete fonts;
        delete colors;
        WidgetTest::TearDown();
    }

    // A compiled sample book and its full-text sheet.
    bool open(const char* name)
    {
        std::string samples = VORDIX_BINARY_DIR "/samples";
        book = ETnew(samples.c_str(), name);
        if (!book)
            return false;
        books.push_back(book);
        std::string path = samples + "/books/" + name + "/styles/fulltext.v";
        sheet = STYLESnewFromFile(samples.c_str(), path.c_str());
        if (!sheet)
            return false;
        sheets.push_back(sheet);
        return true;
    }

    // A book of the test's own, compiled from the source into dir, with its sheet.
    bool openOwn(const TempDir& dir, const std::string& name, const std::string& source,
                 const std::string& sheetText)
    {
        std::string path = dir.write(name + ".sgml", source);
        if (runProgramToFiles({VORDIX_BOOKC, "compile", dir.path(), name, path},
                              dir.file("bookc.out"), dir.file("bookc.err")) != 0)
            return false;
        book = ETnew(dir.path().c_str(), name.c_str());
        if (!book)
            return false;
        books.push_back(book);
        sheet = STYLESnewFromFile(nullptr, dir.write(name + ".v", sheetText).c_str());
        if (!sheet)
            return false;
        sheets.push_back(sheet);
        return true;
    }

    // The view over the book's root (or the root given), shown in a window of that size and
    // laid out.
    bool showBook(int width = 640, int height = 480, long flags = 0, unsigned long root = 0)
    {
        XtVaSetValues(shell, XmNwidth, width, XmNheight, height, nullptr);
        view = new Browser(pg, fonts, colors, (char*)"view", top, flags);
        XtManageChild(view->widget);
        if (!view->init(book, root ? root : ETgetRoot(book), sheet, this, onTop, nullptr, nullptr,
                        nullptr, nullptr))
            return false;
        if (!show(view->drawArea->widget))
            return false;
        return settle();
    }
    // Pumps until the view is laid out and no event is left.
    bool settle()
    {
        bool ok = pump([&] { return (view->flags & BROWSER_LAID_OUT) && view->viewHeight > 0; });
        pumpPending();
        return ok;
    }

    static int onTop(Browser*, void* data, unsigned long eid, int how)
    {
        static_cast<BrowserTest*>(data)->tops.push_back({eid, how});
        return 1;
    }

    std::vector<_BrowserGeomRec> records(bool elementOrder = false) const
    {
        std::vector<_BrowserGeomRec> out;
        _TreeDummy* tree = elementOrder ? view->elementTree : view->geomTree;
        TREEstartSeq(tree, nullptr);
        void* item;
        while (TREEnextSeq(tree, &item))
            out.push_back(*(_BrowserGeomRec*)item);
        return out;
    }
    std::vector<_BrowserGeomRec> textRecords() const
    {
        std::vector<_BrowserGeomRec> out;
        for (const _BrowserGeomRec& r : records())
            if (r.kind == RENDER_TEXT && r.length > 0)
                out.push_back(r);
        return out;
    }
    // The first text piece on the screen: element and offset.
    std::pair<unsigned long, long> firstLine() const
    {
        for (const _BrowserGeomRec& r : textRecords())
            if (r.y1 >= 0)
                return {r.eid, r.offset};
        return {0, -1};
    }

    void scroll(int type)
    {
        view->_handleScroll(MGR_VERTICAL, type, 0);
        pumpPending();
    }

    // The pieces wholly inside a view's window, with their places, in position order.
    static std::vector<std::string> visiblePieces(Browser* b)
    {
        std::vector<std::string> out;
        TREEstartSeq(b->geomTree, nullptr);
        void* item;
        while (TREEnextSeq(b->geomTree, &item)) {
            const _BrowserGeomRec& r = *(_BrowserGeomRec*)item;
            if (r.y1 >= 0 && _BROWSERrecordBottom(&r) <= b->viewHeight)
                out.push_back(std::to_string(r.kind) + ":" + std::to_string(r.eid) + "@" +
                              std::to_string(r.offset) + "+" + std::to_string(r.length) + " " +
                              std::to_string(r.x1) + "," + std::to_string(r.y1) + "-" +
                              std::to_string(r.x2) + "," + std::to_string(r.y2));
        }
        return out;
    }
    static int differingPixels(XImage* a, XImage* b)
    {
        int n = 0;
        for (int y = 0; y < std::min(a->height, b->height); y++)
            for (int x = 0; x < std::min(a->width, b->width); x++)
                n += XGetPixel(a, x, y) != XGetPixel(b, x, y);
        return n;
    }

    XImage* grab(Browser* b = nullptr)
    {
        Window w = XtWindow((b ? b : view)->drawArea->widget);
        XWindowAttributes a;
        XGetWindowAttributes(pg->display, w, &a);
        return XGetImage(pg->display, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    }
    // Pixels in the rectangle that differ from the window's background (its top-left pixel
    // of a blank margin).
    static int inked(XImage* img, int x1, int y1, int x2, int y2, unsigned long background)
    {
        int n = 0;
        for (int y = std::max(0, y1); y < std::min(img->height, y2); y++)
            for (int x = std::max(0, x1); x < std::min(img->width, x2); x++)
                n += XGetPixel(img, x, y) != background;
        return n;
    }
    // Saved as a PPM for a person to look at; never compared.
    void screenshot(const std::string& name)
    {
        XImage* img = grab();
        ASSERT_TRUE(img);
        EXPECT_TRUE(saveScreenshot(img, "browser", name));
        XDestroyImage(img);
    }

    unsigned long firstOfType(const char* type, int nth = 1) const
    {
        for (unsigned long e = 1; e <= ETgetElementCount(book); e++)
            if (strcasecmp(ETgetShortType(book, e), type) == 0 && --nth == 0)
                return e;
        return 0;
    }

    Pfonts* fonts = nullptr;
    Pcolors* colors = nullptr;
    _Et* book = nullptr;
    _Styles* sheet = nullptr;
    std::vector<_Et*> books;
    std::vector<_Styles*> sheets;
    Browser* view = nullptr;
    std::vector<std::pair<unsigned long, int>> tops;
};
