// A book of a document type without sheets of its own, Debian's menu manual (DebianDoc),
// compiled as README says: with the default sheets its neighbouring elements do not run
// together in the text, and each contents entry is the entry's heading, a one-word heading, or a
// short one with an inline element, drawn whole on one line.
#include "qvmview_fixture.h"

#include "engine/base/os.h"
#include "engine/base/tree.h"
#include "jqr/browser/browser_private.h"
#include "support/Spawn.h"

namespace {

const char kMenuManual[] = "/usr/share/doc/menu/menu.sgml.gz";

// Debian's menu manual compiled as README says, in a mapped frame with its contents, moved at
// once (before its first layout, as the viewer does) to the element given; null when it cannot
// be.
class MenuManualTest : public QvmViewTest {
protected:
    QvmViewId openMenuManual(unsigned long (*at)(QvmBookId) = nullptr)
    {
        std::string shelf = dirs.file("shelf");
        SpawnStreams quiet;
        quiet.quietErrors = true;
        if (runProgramStatus({VORDIX_BINARY_DIR "/bookc", "compile", "-t",
                              "toc=chapt,sect,sect1:10", shelf, "menu", kMenuManual},
                             quiet) != 0)
            return nullptr;
        book = QVMnewBook(context, shelf.c_str(), "menu", nullptr, nullptr, 0);
        QvmViewId view = book ? QVMnewView(book, "menu", nullptr, "fulltext", 1, nullptr, nullptr,
                                           QVM_VIEW_WITH_MENUBAR | QVM_VIEW_OF_BOOK |
                                               QVM_VIEW_WITH_TOC)
                              : nullptr;
        if (view)
            QVMmapView(view);
        if (view && at)
            QVMscrollView(view, at(book), 0);
        return view && laidOut(view) ? view : nullptr;
    }
    void SetUp() override
    {
        QvmViewTest::SetUp();
        if (access(kMenuManual, R_OK) != 0)
            GTEST_SKIP() << "no " << kMenuManual;
    }

    QvmBookId book = nullptr;
};

TEST_F(MenuManualTest, ADebianDocBookReadsInBlocksWithItsHeadingsAsContents)
{
    QvmViewId view = openMenuManual();
    ASSERT_NE(view, nullptr);

    // The title page's author names and mail addresses stand in elements of their own: each
    // starts a line of its own, below the one before.
    unsigned long name = firstOfType(book, "name"), email = firstOfType(book, "email");
    ASSERT_NE(name, 0ul);
    ASSERT_NE(email, 0ul);
    int nameY = -1, emailY = -1;
    TREEstartSeq(view->browser->geomTree, nullptr);
    void* item;
    while (TREEnextSeq(view->browser->geomTree, &item)) {
        auto* rec = static_cast<_BrowserGeomRec*>(item);
        if (rec->kind != RENDER_TEXT)
            continue;
        EtElement parent = ETgetParent(book->tree, (EtElement)rec->eid);
        if (parent == name && nameY < 0)
            nameY = rec->y1;
        if (parent == email && emailY < 0)
            emailY = rec->y1;
    }
    ASSERT_GE(nameY, 0);
    EXPECT_GT(emailY, nameY);

    // Every contents entry is titled by its heading, laid out for the canvas shown.
    Toc* toc = view->toc;
    ASSERT_NE(toc, nullptr);
    Dimension canvas = 0;
    XtVaGetValues(toc->drawingArea->widget, XmNwidth, &canvas, nullptr);
    EXPECT_EQ(toc->viewWidth, (int)canvas);
    int entries = 0, oneWord = 0;
    _TocNode* inlineHeading = nullptr;
    for (_TocNode* node = toc->topNode; node;
         node = node->firstChild    ? node->firstChild
                : node->nextSibling ? node->nextSibling
                : node->parent      ? node->parent->nextSibling
                                    : nullptr) {
        if (!node->eid || node->eid == 1)
            continue;
        const char* type = ETgetShortType(book->tree, (EtElement)node->eid);
        if (!type || (strcasecmp(type, "chapt") && strcasecmp(type, "sect") &&
                      strcasecmp(type, "sect1")))
            continue;
        SCOPED_TRACE(node->eid);
        unsigned long title = toc->getTitleElement(node->eid);
        EXPECT_STRCASEEQ(ETgetShortType(book->tree, (EtElement)title), "heading");
        entries++;
        // A heading of one word is drawn whole on one line: from the first line's top to the
        // last line's baseline is one font height (a 14-pixel font), not a line more.
        char* heading = ETdupAllText(book->tree, (EtElement)title, 200);
        std::string words = heading ? heading : "";
        OSfree(heading);
        while (!words.empty() && isspace((unsigned char)words.back()))
            words.pop_back();
        if ((node->flags & TOC_NODE_DRAWN) && !words.empty() &&
            words.find_first_of(" \t\n") == std::string::npos) {
            EXPECT_LT(node->textBottom - node->textTop, 24) << words;
            oneWord++;
        }
        // The first heading with an inline element, for below.
        bool hasInline = false;
        for (EtElement c = ETgetFChild(book->tree, (EtElement)title); c;
             c = ETgetRSister(book->tree, c))
            hasInline |= !ETisCdata(book->tree, c);
        if (hasInline && !inlineHeading)
            inlineHeading = node;
    }
    EXPECT_GE(entries, 30);
    EXPECT_GT(oneWord, 0);
    // A short heading with an inline element ("The <tt>title</tt> field"), brought into the
    // pane, is one line too: the inline element stays in its line.
    ASSERT_NE(inlineHeading, nullptr);
    EXPECT_EQ(toc->scrollTo(toc->_findLineByNode(inlineHeading)), 1);
    EXPECT_TRUE(pumpPg(pg, [&] { return (inlineHeading->flags & TOC_NODE_DRAWN) != 0; }));
    EXPECT_LT(inlineHeading->textBottom - inlineHeading->textTop, 24);
    QVMdestroyView(view);
}

// The text moved to a section far down the book: its contents entry is marked and brought
// into the contents pane, wholly.
TEST_F(MenuManualTest, TheEntryOfTheSectionShownIsScrolledIntoTheContents)
{
    auto lastChapter = [](QvmBookId menu) {
        unsigned long last = 0;
        for (unsigned long chapter = firstOfType(menu, "chapt"); chapter;
             chapter = firstOfType(menu, "chapt", chapter))
            last = chapter;
        return last;
    };
    QvmViewId view = openMenuManual(lastChapter);
    ASSERT_NE(view, nullptr);
    unsigned long last = lastChapter(book);
    ASSERT_GT(last, 1000ul);
    EXPECT_EQ(top(view), last);
    Toc* toc = view->toc;
    ASSERT_NE(toc, nullptr);
    EXPECT_TRUE(pumpPg(pg, [&] {
        _TocNode* node = toc->activeNode;
        return node && node->eid == last && node->top >= 0 && node->bottom > node->top &&
               node->bottom <= toc->viewHeight;
    })) << "the entry of " << last << " lies outside the contents pane";
    QVMdestroyView(view);
}

// A book of a type without sheets whose sections are titled by an element of its own: the
// default contents take the title tag that the book's line in its book list names, and without
// one the first text of each entry.
TEST_F(QvmViewTest, TheDefaultContentsTakeTheTitleTagOfTheBookList)
{
    std::string shelf = dirs.file("tagged");
    std::string source = dirs.write("tagged.sgml",
                                    "<!DOCTYPE manual [\n"
                                    "<!ELEMENT manual - - (part+)>\n"
                                    "<!ELEMENT part - - (#PCDATA|name)*>\n"
                                    "<!ELEMENT name - - (#PCDATA)>\n"
                                    "]>\n<manual>"
                                    "<part>Words before the name<name>First Part</name> text</part>"
                                    "<part>More words<name>Second Part</name> text</part>"
                                    "</manual>\n");
    SpawnStreams quiet;
    quiet.quietErrors = true;
    ASSERT_EQ(runProgramStatus({VORDIX_BINARY_DIR "/bookc", "compile", "-t", "toc=part:10", shelf,
                                "tagged", source},
                               quiet),
              0);
    for (bool listed : {true, false}) {
        SCOPED_TRACE(listed);
        dirs.write("tagged/booklist.txt",
                   listed ? "<BOOK name=tagged alias=\"Tagged\" titletag=NAME>\n"
                          : "<BOOK name=tagged alias=\"Tagged\">\n");
        QvmBookId book = QVMnewBook(context, shelf.c_str(), "tagged", nullptr, nullptr, 0);
        ASSERT_NE(book, nullptr);
        QvmViewId view = QVMnewView(book, "tagged", nullptr, "fulltext", 1, nullptr, nullptr,
                                    QVM_VIEW_WITH_MENUBAR | QVM_VIEW_OF_BOOK | QVM_VIEW_WITH_TOC);
        ASSERT_NE(view, nullptr);
        QVMmapView(view);
        ASSERT_TRUE(laidOut(view));
        Toc* toc = view->toc;
        ASSERT_NE(toc, nullptr);
        ASSERT_EQ(toc->getSize(), 2);
        for (long line = 0; line < 2; line++) {
            auto title = (EtElement)toc->getTitleElement(toc->getElement(line));
            if (listed)
                EXPECT_STRCASEEQ(ETgetShortType(book->tree, title), "name");
            else
                EXPECT_TRUE(ETisCdata(book->tree, title));
        }
        QVMdestroyView(view); // the book's last view closes the book
    }
}

} // namespace
