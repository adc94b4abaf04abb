// What the outline tests share: a book of the test's own (four chapters of three sections of
// two subsections each) compiled with a depth-first and a breadth-first directory, its sheet,
// and a shown outline view on the test's X server.
#ifndef VORDIX_TESTS_JQR_TOC_TOC_TEST_SUPPORT_H
#define VORDIX_TESTS_JQR_TOC_TOC_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <X11/Shell.h>
#include <Xm/Xm.h>

#include <string>
#include <vector>

#include "engine/book/et.h"
#include "jqr/ToolkitTestSupport.h"
#include "engine/styles/styles.h"
#include "jqr/pcolors/Pcolors.h"
#include "jqr/pfonts/Pfonts.h"
#include "jqr/toc/Toc.h"
#include "support/Spawn.h"
#include "support/TempDir.h"
#include "vordix_build_paths.h"

// Produces 4 chapters, 12 sections and 24 subsections, 40 entries in all. The paragraph goes into
// every section unescaped, so it must not contain markup.
inline std::string outlineSource(const std::string& paragraph = "text of the section")
{
    std::string text = "<!DOCTYPE book [\n"
                       "<!ELEMENT book - - (title, chapter+)>\n"
                       "<!ELEMENT chapter - - (title, sect*)>\n"
                       "<!ELEMENT sect - - (title, p?, subsect*)>\n"
                       "<!ELEMENT subsect - - (title, p?)>\n"
                       "<!ELEMENT (title|p) - - (#PCDATA)>\n"
                       "]>\n<book><title>Outline</title>";
    for (int c = 1; c <= 4; c++) {
        text += "<chapter><title>Chapter " + std::to_string(c) + "</title>";
        for (int s = 1; s <= 3; s++) {
            text += "<sect><title>Section " + std::to_string(c) + "." + std::to_string(s) +
                    "</title><p>" + paragraph + "</p>";
            for (int u = 1; u <= 2; u++)
                text += "<subsect><title>Part " + std::to_string(c) + "." + std::to_string(s) +
                        "." + std::to_string(u) + "</title></subsect>";
            text += "</sect>";
        }
        text += "</chapter>";
    }
    return text + "</book>\n";
}

// Some tests edit this text by replacing the first title-tag entry, which has to remain the
// chapter's, or by inserting before the first font size, which belongs to the default style.
const char kOutlineSheet[] =
    "<sheet>\n"
    "<style name=\"#DEFAULT\"><font-size>12</><line-spacing>15</></style>\n"
    "<style name=\"CHAPTER\"><title-tag>title</></style>\n"
    "<style name=\"SECT\"><title-tag>title</></style>\n"
    "<style name=\"SUBSECT\"><title-tag>title</></style>\n"
    "<style name=\"TITLE\"><break-before>line</><break-after>line</></style>\n"
    "</sheet>\n";

// A shell with an outline view in it on the process's 24-bit screen.
class TocFixture : public ::testing::Test {
protected:
    // The shell is created but not realized here, so a test can bind a book, or replace the view,
    // before show() puts it on screen.
    void SetUp() override
    {
        ToolkitScreen& screen = sharedScreen(24);
        ASSERT_TRUE(screen.ok());
        pg = screen.pg;
        // The marks' bitmaps come from the engine's data directory.
        if (!pg->dataDir)
            pg->setDataDir((char*)engineDataDir());
        fonts = new Pfonts(pg);
        colors = new Pcolors(pg);
        shell = XtVaAppCreateShell("toctest", "Jqr", topLevelShellWidgetClass, pg->display,
                                   XmNwidth, 400, XmNheight, 300, nullptr);
        top = new WinObj(pg, shell);
        toc = new Toc(pg, fonts, colors, "unused", top);
        XtManageChild(toc->widget);
        changes = 0;
    }
    // Runs from user to used: the view goes first, then its shell. The pump lets Xt finish
    // destroying widgets before the colors and fonts are deleted, and the books and sheets the
    // view was bound to go last.
    void TearDown() override
    {
        delete toc;
        if (shell)
            XtDestroyWidget(shell);
        pumpPg(
            pg, [] { return false; }, 3);
        delete colors;
        delete fonts;
        for (_Et* et : books)
            ETdestroy(et);
        for (_Styles* s : sheets)
            STYLESdestroy(s);
    }

    // The test's own book with the directories "t6" (depth-first) and "t10" (breadth-first).
    _Et* outlineBook(const std::string& paragraph = "text of the section")
    {
        std::string source = dir.write("outline.sgml", outlineSource(paragraph));
        // The compiler's output goes to files in the test's directory. A failure is recorded but
        // does not stop here, so callers check the returned book for null.
        int status =
            runProgramToFiles({VORDIX_BOOKC, "compile", "-t", "t6=chapter,sect,subsect:6", "-t",
                               "t10=chapter,sect,subsect:10", dir.path(), "outline", source},
                              dir.file("bookc.out"), dir.file("bookc.err"));
        EXPECT_EQ(status, 0);
        return open(dir.path(), "outline");
    }
    // A book that opens is recorded for TearDown, which destroys it; the caller must not. On
    // failure the result is null and nothing is recorded.
    _Et* open(const std::string& database, const std::string& name)
    {
        _Et* et = ETnew(database.c_str(), name.c_str());
        if (et)
            books.push_back(et);
        return et;
    }
    _Styles* sheetFile(const std::string& path)
    {
        _Styles* s = STYLESnewFromFile(nullptr, path.c_str());
        if (s)
            sheets.push_back(s);
        return s;
    }
    _Styles* outlineSheet() { return sheetFile(dir.write("outline.v", kOutlineSheet)); }

    // Registers the fixture as the callbacks' data. Success is exactly 1 from init, and the
    // default root is element 1.
    bool bind(_Et* book, const char* tdir, _Styles* sheet, unsigned long root = 1)
    {
        return toc->init(book, root, tdir, sheet, this, onSelect, onChanged) == 1;
    }
    bool show()
    {
        XtRealizeWidget(shell);
        XtMapWidget(shell);
        return pumpPg(pg, [&] {
            // Waits for the top entry to be drawn, not merely for the window to appear, so the
            // view must already be bound to an outline with at least one entry.
            return toc->viewWidth > 0 && toc->topNode && (toc->topNode->flags & TOC_NODE_DRAWN);
        });
    }
    // The outline book with sections of about 3000 characters, shown, every line selected.
    _Et* showLongOutlineAllSelected()
    {
        std::string words;
        // Each round adds 18 characters, so the loop stops after 167 rounds at 3006. Twelve such
        // sections come to over 36000 characters, more than the cut buffer copy may hold.
        while (words.size() < 3000)
            words += "lorem ipsum dolor ";
        _Et* book = outlineBook(words);
        // The order matters: binding needs the book, and showing needs the binding. On failure the
        // book is still freed by TearDown.
        if (!book || !bind(book, "t6", outlineSheet()) || !show())
            return nullptr;
        for (long line = 0; line < toc->getSize(); line++)
            toc->selectIdx(line, 1);
        return book;
    }
    // Gathers the element numbers in line order, so sorting and duplicates can be checked on the
    // whole outline at once.
    std::vector<unsigned long> elements()
    {
        std::vector<unsigned long> out;
        for (long line = 0; line < toc->getSize(); line++)
            out.push_back(toc->getElement(line));
        return out;
    }

    static void onSelect(Toc*, void* self, unsigned long eid, int clicks)
    {
        // The cast is right for derived fixtures with several bases too, because bind() passes its
        // pointer as a TocFixture.
        static_cast<TocFixture*>(self)->chosen.push_back({eid, clicks});
    }
    static void onChanged(Toc*, void* self) { static_cast<TocFixture*>(self)->changes++; }

    Pg* pg = nullptr;
    Pfonts* fonts = nullptr;
    Pcolors* colors = nullptr;
    Widget shell = nullptr;
    WinObj* top = nullptr;
    Toc* toc = nullptr;
    // As a member it is destroyed only after TearDown, so the compiled book's files exist for as
    // long as the book is open.
    TempDir dir;
    ToolkitReports reports;
    std::vector<_Et*> books;
    std::vector<_Styles*> sheets;
    // Pairs of element number and click count, in the order reported; a double click adds two,
    // with counts 1 and 2.
    std::vector<std::pair<unsigned long, int>> chosen;
    int changes = 0;
};

#endif
