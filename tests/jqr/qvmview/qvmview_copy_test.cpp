// Copies and exports of a book's frame keep what the frame shows, as a reader takes them: a drag
// over the text (PRIMARY), Edit > Copy Text (CLIPBOARD) and Export's "Section text" give the
// characters that SDATA entity references are drawn as, the lines of a verbatim block and the
// texts the sheet writes beside the book's (a heading's number, a link's address), in a LinuxDoc
// and a DocBook book with the sample library's sheets.
#include "qvmview_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/tree.h"
#include "jqr/ctl/CtlTextForm.h"
#include "jqr/ftwin/Ftwin.h"
#include "support/Spawn.h"

namespace copy_test {

struct ShownBook {
    const char* name;
    // The sample book whose sheets the book takes, and the elements its contents list.
    const char* sheetsOf;
    const char* toc;
    std::string sgml;
    // The lines that hold texts the sheet writes.
    std::vector<std::string> made;
};

const char kEntities[] = "<!ENTITY lt SDATA \"[lt    ]\">\n<!ENTITY gt SDATA \"[gt    ]\">\n"
                         "<!ENTITY amp SDATA \"[amp   ]\">\n<!ENTITY ero SDATA \"[ero   ]\">\n"
                         "<!ENTITY bsol SDATA \"[bsol  ]\">\n<!ENTITY lcub SDATA \"[lcub  ]\">\n"
                         "<!ENTITY rcub SDATA \"[rcub  ]\">\n";

const ShownBook kBooks[] = {
    {"ldguide",
     "guides/books/guide",
     "toc=sect:10",
     std::string("<!DOCTYPE ldoc [\n<!ELEMENT ldoc - - (sect+)>\n"
                 "<!ELEMENT sect - - (heading, (p|verb)+)>\n"
                 "<!ELEMENT (heading|verb) - - (#PCDATA)>\n<!ELEMENT p - - (#PCDATA|url)*>\n"
                 "<!ELEMENT url - O EMPTY>\n"
                 "<!ATTLIST url url CDATA #REQUIRED name CDATA #IMPLIED>\n") +
         kEntities +
         "]>\n<ldoc><sect><heading>Entities and Code</heading>\n"
         "<p>See <url url=\"http://x.org/\" name=\"the site\"> now.</p>\n"
         "<p>Use &ero; to get an ampersand; don't use &bsol;end&lcub;verbatim&rcub; here.</p>\n"
         "<p>A &lt;tag&gt; and &amp; here.</p>\n"
         "<verb>#define PSF1_MAGIC0 0x36\n#define PSF1_MAGIC1 0x04\n</verb>\n"
         "<p>After the code.</p></sect></ldoc>\n",
     {"1. Entities and Code\nSee http://x.org/ (the site) now.\n"}},
    {"dbmanual",
     "manuals/books/media",
     "toc=chapter:10",
     std::string("<!DOCTYPE book [\n<!ELEMENT book - - (chapter+)>\n"
                 "<!ELEMENT chapter - - (title, (para|programlisting)+)>\n"
                 "<!ELEMENT (title|programlisting|quote) - - (#PCDATA)>\n"
                 "<!ELEMENT para - - (#PCDATA|quote)*>\n") +
         kEntities +
         "]>\n<book><chapter><title>Entities and Code</title>\n"
         "<para>Say <quote>hi</quote> now.</para>\n"
         "<para>Use &ero; to get an ampersand; don't use &bsol;end&lcub;verbatim&rcub; "
         "here.</para>\n<para>A &lt;tag&gt; and &amp; here.</para>\n"
         "<programlisting>#define PSF1_MAGIC0 0x36\n#define PSF1_MAGIC1 0x04\n"
         "</programlisting>\n<para>After the code.</para></chapter></book>\n",
     {"Chapter 1. Entities and Code\nSay \"hi\" now.\n"}},
};

// What every copy holds as the frame shows it.
const std::vector<std::string> kShown = {
    "Use & to get an ampersand; don't use \\end{verbatim} here.",
    "A <tag> and & here.",
    "#define PSF1_MAGIC0 0x36\n#define PSF1_MAGIC1 0x04",
};

class QvmCopyTest : public QvmViewTest, public ::testing::WithParamInterface<ShownBook> {
protected:
    // The export dialog is the print dialog's other form.
    std::string dataDir() override { return dataDirForPrinting(); }
    // The book compiled into a database of the test's own, with the sample book's sheets; its
    // frame laid out on the screen. Null when it could not be made.
    QvmViewId framedBook(const ShownBook& shown)
    {
        namespace fs = std::filesystem;
        std::string database = dirs.file("db");
        fs::create_directories(database);
        SpawnStreams quiet;
        quiet.quietErrors = true;
        std::string source = dirs.file(std::string(shown.name) + ".sgml");
        std::ofstream(source) << shown.sgml;
        if (runProgramStatus({VORDIX_BINARY_DIR "/bookc", "compile", "-t", shown.toc, database,
                              shown.name, source},
                             quiet) != 0)
            return nullptr;
        fs::copy(VORDIX_BINARY_DIR "/samples/brevia/KWB_bookshelves/" +
                     std::string(shown.sheetsOf) + "/styles",
                 database + "/books/" + shown.name + "/styles",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        book = QVMnewBook(context, database.c_str(), shown.name, nullptr, nullptr, 0);
        view = book ? QVMnewView(book, "fulltext", nullptr, "fulltext", 1, nullptr, nullptr, 0x61)
                    : nullptr;
        if (!view)
            return nullptr;
        QVMsuggestViewGeometry(view, 700, 500);
        QVMmapView(view);
        return laidOut(view) ? view : nullptr;
    }
    // What a program that pastes reads from the selection.
    std::string pasted(const char* selection)
    {
        DisplayProgram xclip(DisplayString(pg->display), {"xclip", "-o", "-selection", selection});
        EXPECT_TRUE(pumpPg(pg, [&] { return xclip.finished(); }));
        return xclip.output();
    }
    static void expectShown(const std::string& copy, const char* how)
    {
        std::vector<std::string> lines = kShown;
        lines.insert(lines.end(), GetParam().made.begin(), GetParam().made.end());
        for (const std::string& line : lines)
            EXPECT_NE(copy.find(line), std::string::npos) << how << ": " << line << " in\n" << copy;
    }
    void TearDown() override
    {
        if (view)
            QVMdestroyView(view);
        if (book)
            QVMdestroyBook(book);
        QvmViewTest::TearDown();
    }

    QvmBookId book = nullptr;
    QvmViewId view = nullptr;
};

TEST_P(QvmCopyTest, CopiesAndExportsHoldTheCharactersAndLinesShown)
{
    ASSERT_NE(framedBook(GetParam()), nullptr);
    // Export > Section text of the one section, to a file.
    view->frame->showPrintDialog(1);
    Toc* list = view->sectionList;
    ASSERT_TRUE(list && pumpPg(pg, [&] { return viewable(list->widget); }));
    ASSERT_GE(list->getSize(), 1);
    list->selectIdx(0, 1);
    Ftwin* frame = view->frame;
    frame->_exportFormat = FTWIN_EXPORT_CONTENT;
    std::string file = dirs.file("section.txt");
    frame->_chooseTarget(0);
    frame->_fileField->setText(file.c_str());
    frame->_dismissPrint(2);
    expectShown(fileText(file), "Section text");

    // A drag from the first text shown (the heading's number) into the last.
    Browser* browser = view->browser;
    const _BrowserGeomRec *first = nullptr, *last = nullptr;
    TREEstartSeq(browser->geomTree, nullptr);
    void* item;
    while (TREEnextSeq(browser->geomTree, &item)) {
        auto* r = static_cast<const _BrowserGeomRec*>(item);
        bool text = r->kind == RENDER_TEXT || r->kind == RENDER_TEXT_BEFORE;
        if (!text || r->y1 < 0)
            continue;
        if (!first)
            first = r;
        if (r->kind == RENDER_TEXT && (!last || r->y2 > last->y2))
            last = r;
    }
    ASSERT_TRUE(first && last);
    ASSERT_TRUE(drag(XtWindow(browser->drawArea->widget), first->x1 - browser->hOffset + 1,
                     (first->y1 + first->y2) / 2, last->x2 - browser->hOffset - 2,
                     (last->y1 + last->y2) / 2));
    ASSERT_TRUE(pumpPg(pg, [&] { return browser->isSelected() != 0; }));
    expectShown(pasted("primary"), "PRIMARY");
    ASSERT_TRUE(chooseMenu(view->frame->_menubar, "Edit", "Copy Text"));
    expectShown(pasted("clipboard"), "Copy Text");
}

INSTANTIATE_TEST_SUITE_P(Books, QvmCopyTest, ::testing::ValuesIn(kBooks),
                         [](const ::testing::TestParamInfo<ShownBook>& info) {
                             return std::string(info.param.name);
                         });

} // namespace copy_test
