// Exporting sections from a book's frame as a reader does: the dialog lists the book's sections
// in a list tall enough to choose from, its field names a file, and the titles written to that
// file stand one to a line.
#include "qvmview_fixture.h"

#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

#include "jqr/awin/Awin.h"
#include "jqr/ctl/CtlList.h"
#include "jqr/ctl/CtlTextForm.h"
#include "jqr/ftwin/Ftwin.h"
#include "jqr/mgr/MgrDialog.h"

namespace {

class QvmExportTest : public QvmViewTest {
protected:
    // A framed view of the guide, with its contents, laid out on the screen.
    QvmViewId framedGuide(QvmBookId* book)
    {
        *book = openGuide();
        QvmViewId view =
            *book ? QVMnewView(*book, "fulltext", nullptr, "fulltext", 1, nullptr, nullptr, 0x61)
                  : nullptr;
        if (!view)
            return nullptr;
        QVMsuggestViewGeometry(view, 700, 500);
        QVMmapView(view);
        return laidOut(view) ? view : nullptr;
    }
    // The frame's export dialog shown, and its section list; null when it does not show.
    Toc* exportList(QvmViewId view)
    {
        view->frame->showPrintDialog(1);
        Toc* list = view->sectionList;
        return list && pumpPg(pg, [&] { return viewable(list->widget); }) ? list : nullptr;
    }
    // Exports the chosen sections in the format to the file, as the dialog's Export button does.
    void exportTo(QvmViewId view, int format, const std::string& file)
    {
        Ftwin* frame = view->frame;
        frame->_item(format, 1);
        frame->_chooseTarget(0);
        frame->_fileField->setText(file.c_str());
        frame->_dismissPrint(2);
    }
};

TEST_F(QvmExportTest, TheSectionListIsTallEnoughAndTitlesAreWrittenOneToALine)
{
    QvmBookId book = nullptr;
    QvmViewId view = framedGuide(&book);
    ASSERT_NE(view, nullptr);
    Ftwin* frame = view->frame;
    Toc* list = exportList(view);
    ASSERT_NE(list, nullptr);
    pumpPg(
        pg, [] { return false; }, 100);
    screenshot("export-dialog", "qvmview");
    // Several sections show at once, not a sliver.
    Dimension height = 0;
    XtVaGetValues(list->widget, XmNheight, &height, nullptr);
    EXPECT_GE(height, 80) << "the section list is " << height << " pixels high";
    EXPECT_NE(shownLabelled(XtParent(frame->_printDialog->widget), "File:"), nullptr);

    std::vector<std::string> titles;
    for (long line = 0; line < std::min(3L, list->getSize()); line++) {
        list->selectIdx(line, 1);
        char* text = ETdupAllText(
            book->tree, (EtElement)list->getTitleElement(list->getElement(line)), Toc::COPY_LIMIT);
        ASSERT_TRUE(text);
        titles.push_back(text);
        free(text);
    }
    ASSERT_GE(titles.size(), 2u);
    std::string file = dirs.file("titles.txt");
    exportTo(view, FTWIN_EXPORT_TITLES, file);
    std::string expected;
    for (const std::string& title : titles)
        expected += title + "\n";
    EXPECT_EQ(fileText(file), expected);
    QVMdestroyView(view);
    QVMdestroyBook(book);
}

// A section exported as its text keeps the lines its view shows: the heading with its number,
// then each paragraph on a line of its own, the words of a paragraph's inline elements (a file
// name in TT, a link's address) in its line.
TEST_F(QvmExportTest, AnExportedSectionKeepsItsHeadingAndParagraphsOnLinesOfTheirOwn)
{
    QvmBookId book = nullptr;
    QvmViewId view = framedGuide(&book);
    ASSERT_NE(view, nullptr);
    Toc* list = exportList(view);
    ASSERT_NE(list, nullptr);
    _Et* tree = book->tree;
    // A stored text as the screen shows it: its line ends as blanks.
    auto shown = [&](EtElement top) {
        std::string text;
        for (EtElement e = top; e <= ETgetLast(tree, top); e++)
            if (ETisCdata(tree, e))
                text += ETgetText(tree, e);
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text;
    };
    const std::string heading = "History of the LinuxDoc";
    // That section alone is chosen (the list comes with the section shown chosen).
    EtElement section = 0;
    for (long line = 0; line < list->getSize(); line++) {
        unsigned long eid = list->getElement(line);
        bool chosen = !section && shown((EtElement)list->getTitleElement(eid)) == heading;
        list->selectIdx(line, chosen);
        if (chosen)
            section = (EtElement)eid;
    }
    ASSERT_NE(section, 0u);
    std::string expected;
    int paragraphs = 0;
    for (EtElement c = ETgetFChild(tree, section); c; c = ETgetRSister(tree, c)) {
        expected += shown(c) + "\n";
        paragraphs += strcasecmp(ETgetShortType(tree, c), "P") == 0;
    }
    ASSERT_EQ(expected.compare(0, heading.size() + 1, heading + "\n"), 0) << expected;
    ASSERT_GE(paragraphs, 3);
    ASSERT_NE(expected.find("Gordon, thomas.gordon@gmd.de. The target"), std::string::npos);
    // The sheet writes the section's number before its heading, and a link's address and name
    // (the DTD's default one here) where the link stands.
    expected = "1.2 " + expected;
    const std::string link = "distributed from .";
    size_t at = expected.find(link);
    ASSERT_NE(at, std::string::npos);
    expected.replace(at, link.size(),
                     "distributed from http://sgmltools-lite.sourceforge.net/ (urlnam).");

    std::string file = dirs.file("section.txt");
    exportTo(view, FTWIN_EXPORT_CONTENT, file);
    EXPECT_EQ(fileText(file), expected);
    QVMdestroyView(view);
    QVMdestroyBook(book);
}

// A book without notes: its annotation window still gives the list rows' room, instead of a
// sliver beside the filter groups.
TEST_F(QvmExportTest, TheAnnotationListOfABookWithoutNotesKeepsItsRoom)
{
    QvmBookId book = nullptr;
    QvmViewId view = framedGuide(&book);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(QVMmapAnnotWindow(view), 0);
    auto* window = static_cast<Awin*>(view->annotWindow);
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(window->_tabList->widget); }));
    pumpPg(
        pg, [] { return false; }, 100);
    screenshot("annotations-none", "qvmview");
    EXPECT_EQ(window->_tabList->getNumItems(), 0);
    Dimension height = 0;
    XtVaGetValues(window->_tabList->widget, XmNheight, &height, nullptr);
    EXPECT_GE(height, 60) << "the list is " << height << " pixels high";
    QVMdestroyView(view);
    QVMdestroyBook(book);
}

} // namespace
