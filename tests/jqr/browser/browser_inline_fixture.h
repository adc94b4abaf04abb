// Test fixture of the document view's inline objects: a small book of the test's own, compiled
// by the build's book compiler with a sheet that makes some of its elements inline objects,
// shown in a browser; every numbered report is recorded with its text.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "browser_fixture.h"

#include <Xm/DrawingA.h>

#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "support/ReadFile.h"
#include "support/Spawn.h"
#include "support/TempDir.h"

class BrowserInlineTest : public BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        ASSERT_TRUE(dir.ok());
        ERRsetLookupFile(nullptr, VORDIX_SOURCE_DIR "/data/jqr/config/C/errors.txt");
        ERRsetMessageFile(nullptr, VORDIX_SOURCE_DIR "/data/jqr/config/C/msgs.txt");
        ERRrouteErrors(nullptr, nullptr);
        ERRsetMessageCallback(nullptr, &BrowserInlineTest::record, this);
    }
    void TearDown() override
    {
        BrowserTest::TearDown();
        ERRsetMessageCallback(nullptr, nullptr, nullptr);
    }

    static void record(void* data, const char* package, const char* text, int number)
    {
        std::string t = text ? text : "";
        if (t.compare(0, 2, "  ") != 0 && number > 0) {
            static_cast<BrowserInlineTest*>(data)->reports.emplace_back(number, t);
            static_cast<BrowserInlineTest*>(data)->packages.push_back(package ? package : "");
        }
    }
    // The texts of the reports of that number.
    std::vector<std::string> texts(int number) const
    {
        std::vector<std::string> out;
        for (const auto& r : reports)
            if (r.first == number)
                out.push_back(r.second);
        return out;
    }

    // Compiles the document as book "own" of the test's library and reads the sheet.
    bool build(const std::string& sgml, const std::string& sheetText,
               const std::vector<std::string>& options = {})
    {
        std::string source = dir.write("own.src", sgml);
        std::vector<std::string> argv = {VORDIX_BOOKC, "compile"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.insert(argv.end(), {dir.path(), "own", source});
        if (runProgramToFiles(argv, dir / "bookc.out", dir / "bookc.err") != 0) {
            ADD_FAILURE() << readFile(dir / "bookc.err");
            return false;
        }
        book = ETnew(dir.path().c_str(), "own");
        if (!book)
            return false;
        books.push_back(book);
        sheet = STYLESnewFromFile(nullptr, dir.write("own.v", sheetText).c_str());
        if (!sheet)
            return false;
        sheets.push_back(sheet);
        return true;
    }
    std::string figure(const std::string& name, const std::string& content)
    {
        return dir.write("books/own/figures/" + name, content);
    }

    // The view over the book, with absolute inline names allowed under root, shown and laid
    // out.
    bool showOwn(int width = 640, int height = 480, const char* root = nullptr, long flags = 0)
    {
        XtVaSetValues(shell, XmNwidth, width, XmNheight, height, nullptr);
        view = new Browser(pg, fonts, colors, (char*)"view", top, flags);
        XtManageChild(view->widget);
        if (root)
            view->addInlineRoot(root);
        if (procs)
            view->registerInlineProcs(onCreate, onReposition, onRemove);
        if (!view->init(book, ETgetRoot(book), sheet, this, onTop, nullptr, nullptr, nullptr,
                        nullptr))
            return false;
        return show(view->drawArea->widget) && settle();
    }

    // The inline records, in position order.
    std::vector<_BrowserGeomRec> inlineRecords() const
    {
        std::vector<_BrowserGeomRec> out;
        for (const _BrowserGeomRec& r : records())
            if (r.kind == RENDER_INLINE)
                out.push_back(r);
        return out;
    }
    _BrowserGeomRec inlineOf(unsigned long eid) const
    {
        for (const _BrowserGeomRec& r : inlineRecords())
            if (r.eid == eid)
                return r;
        ADD_FAILURE() << "no inline record for element " << eid;
        return {};
    }
    // The cache's keys, newest first.
    std::vector<std::string> cacheKeys() const
    {
        std::vector<std::string> out;
        ILISTstartSequence(view->inlineList, 1);
        char* key;
        void* object;
        while (ILISTnextSequence(view->inlineList, &key, &object))
            out.push_back(key);
        return out;
    }
    void* cached(const std::string& key) const
    {
        return ILISTinqDataByFName(view->inlineList, key.c_str());
    }

    // A plain 8-bit grey picture in PGM form whose row y has the grey shade(y).
    template <class Shade>
    static std::string pgm(int width, int height, Shade shade)
    {
        std::string out = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
        for (int y = 0; y < height; y++)
            out.append((size_t)width, (char)shade(y));
        return out;
    }

    // The owner's custom objects: a drawing area of 50 x 30 under the view's canvas.
    struct Custom {
        std::string spec;
        WinObj* window;
    };
    static char onCreate(Browser*, void* data, const char* spec, WinObj* parent, int, WinObj** out,
                         void** userData)
    {
        BrowserInlineTest* t = static_cast<BrowserInlineTest*>(data);
        Widget w = XtVaCreateManagedWidget("custom", xmDrawingAreaWidgetClass, parent->widget,
                                           XmNwidth, 50, XmNheight, 30, XmNmarginWidth, 0,
                                           XmNmarginHeight, 0, nullptr);
        *out = new WinObj(t->pg, w);
        *userData = t;
        t->created.push_back({spec, *out});
        return 1;
    }
    static void onReposition(Browser*, void* data, const char* spec, int, WinObj*, void*)
    {
        static_cast<BrowserInlineTest*>(data)->repositioned.push_back(spec);
    }
    static void onRemove(Browser*, void* data, WinObj* window, void*)
    {
        static_cast<BrowserInlineTest*>(data)->removed.push_back(window);
    }

    TempDir dir;
    std::vector<std::pair<int, std::string>> reports;
    std::vector<std::string> packages; // of each report, by its place in reports
    bool procs = false;
    std::vector<Custom> created;
    std::vector<std::string> repositioned;
    std::vector<WinObj*> removed;
};
