// Cross-references followed as a reader does in the online-book viewer's frame: a click on the
// blue text of a reference shows the element it names, and Back returns to where the click was.
// The LinuxDoc sample book refers by REF to a LABEL of the same id; a DocBook manual compiled
// as README says refers by XREF and LINK, and an XREF shows the title of what it names.
#include "qvmview_fixture.h"

#include "engine/annot/his.h"
#include "engine/base/str.h"
#include "engine/base/tree.h"
#include "jqr/mgr/MgrButtonbar.h"

namespace {

const char kGuides[] = VORDIX_BINARY_DIR "/samples/brevia/KWB_bookshelves/guides";

// A DocBook manual long enough that each of its chapters and sections begins a screen of its
// own; its first chapter refers to the second and to a section of it.
std::string manual()
{
    auto filler = [](const char* what) {
        std::string text;
        for (int n = 1; n <= 30; n++)
            text += "<para>" + std::string(what) + " paragraph " + std::to_string(n) + ".</para>\n";
        return text;
    };
    return "<!DOCTYPE book PUBLIC \"-//OASIS//DTD DocBook V4.5//EN\">\n"
           "<book><title>Frob Manual</title>\n"
           "<chapter id=\"ch1\"><title>Starting</title>\n"
           "<para>Before you begin, read <xref linkend=\"ch2\"> and the <link "
           "linkend=\"cleaning\">notes on cleaning</link>.</para>\n" +
           filler("Starting") +
           "</chapter>\n<chapter id=\"ch2\"><title>Installing the Frobnicator</title>\n" +
           filler("Installing") + "<sect1 id=\"cleaning\"><title>Cleaning</title>\n" +
           filler("Cleaning") + "</sect1>\n</chapter>\n</book>\n";
}

// As the online-book viewer opens a book: a frame with its menu bar, contents and search panel.
const long kViewerFlags =
    QVM_VIEW_WITH_MENUBAR | QVM_VIEW_OF_BOOK | QVM_VIEW_WITH_TOC | QVM_VIEW_WITH_SEARCH;

class QvmXrefTest : public QvmViewTest {
protected:
    // The viewer's frame on a book of the database, laid out on the screen.
    QvmViewId framed(const std::string& database, const char* name)
    {
        QvmBookId book = QVMnewBook(context, database.c_str(), name, nullptr, nullptr, 0);
        if (!book)
            return nullptr;
        QvmViewId view =
            QVMnewView(book, "brevia", nullptr, "fulltext", 1, nullptr, nullptr, kViewerFlags);
        if (!view)
            return nullptr;
        QVMsuggestViewGeometry(view, 760, 560);
        QVMmapView(view);
        return laidOut(view) ? view : nullptr;
    }
    // The shelf of a DocBook manual compiled and given its sheets as README's steps do.
    std::string compiledManual()
    {
        std::string shelf = dirs.file("manuals");
        std::ofstream(dirs.file("frob.sgml")) << manual();
        SpawnStreams quiet;
        quiet.quietErrors = true;
        if (runProgramStatus({VORDIX_BINARY_DIR "/bookc", "compile", "-t", "toc=chapter,sect1:10",
                              shelf, "frob", dirs.file("frob.sgml")},
                             quiet) != 0 ||
            runProgramStatus({VORDIX_SOURCE_DIR "/scripts/books/sample-styles",
                              VORDIX_BINARY_DIR "/bookc", shelf,
                              VORDIX_SOURCE_DIR "/data/jqr/styles"},
                             quiet) != 0)
            return "";
        return shelf;
    }
    static unsigned long topOf(QvmViewId view)
    {
        unsigned long top = 0;
        char where[256];
        return QVMreportTopPosition(view, &top, where, sizeof where) == 0 ? top : 0;
    }
    // The first text piece on the screen that the element holds (its own generated text too).
    static const _BrowserGeomRec* shownPiece(Browser* browser, unsigned long element)
    {
        TREEstartSeq(browser->geomTree, nullptr);
        void* item;
        while (TREEnextSeq(browser->geomTree, &item)) {
            auto* r = static_cast<const _BrowserGeomRec*>(item);
            if ((r->kind == RENDER_TEXT || r->kind == RENDER_TEXT_BEFORE) && r->length > 0 &&
                r->y1 > 0 && r->y2 < browser->viewHeight &&
                ETgetContainer(browser->et, (EtElement)r->eid) == element)
                return r;
        }
        return nullptr;
    }
    // Whether the view shows the element from its start: the top is the element or the first
    // of its descendants (a chapter's title).
    static bool shownFrom(QvmViewId view, unsigned long element)
    {
        _Et* tree = view->book->tree;
        EtElement e = (EtElement)topOf(view);
        while (e > element && ETgetFChild(tree, ETgetParent(tree, e)) == e)
            e = ETgetParent(tree, e);
        return e == element;
    }
    // What the element's style puts before it.
    static std::string textBefore(QvmViewId view, unsigned long element)
    {
        _StyleStruct* style = STYLESqueryStyle(view->styles, nullptr, view->book->tree, element);
        const char* text = style ? STYLESinqStringItem(style, STYLE_TEXT_BEFORE) : nullptr;
        return text ? text : "";
    }
    // A real click on the middle of the piece, after the canvas's double-click interval.
    bool clickPiece(Browser* browser, const _BrowserGeomRec* r)
    {
        Window child;
        int x = 0, y = 0;
        XTranslateCoordinates(
            pg->display, XtWindow(browser->drawArea->widget), DefaultRootWindow(pg->display),
            (r->x1 + r->x2) / 2 - browser->hOffset, (r->y1 + r->y2) / 2, &x, &y, &child);
        return xdo({"mousemove", "--sync", std::to_string(x), std::to_string(y), "sleep", "0.3",
                    "click", "1"});
    }
    // The view shows the reference a little after the place it was moved to: lines are stepped
    // past the start, as with the scroll bar's arrow, which records no place to go back to.
    bool readingAt(QvmViewId view, unsigned long start, unsigned long reference)
    {
        QVMscrollView(view, start, 0);
        unsigned long first = topOf(view);
        for (int step = 0; step < 6 && topOf(view) == first; step++)
            _BROWSERhandleScroll(view->browser, view->browser, MGR_VERTICAL, 4, 0);
        pumpPg(
            pg, [] { return false; }, 200);
        return topOf(view) != first && shownPiece(view->browser, reference);
    }
};

struct XrefCase {
    const char* title;
    const char* book;
    const char* referenceType;
    const char* referenceAttribute; // names the target by the value of its ID
    const char* value;
    const char* targetType; // the element bearing the ID
    bool parentIsTarget; // a LABEL marks its heading
    const char* shown; // the text the style shows before the reference, or null
};

std::ostream& operator<<(std::ostream& out, const XrefCase& c)
{
    return out << c.title << " in " << c.book;
}

class QvmXrefCaseTest : public QvmXrefTest, public ::testing::WithParamInterface<XrefCase> { };

// The first element of the type whose attribute has the value; 0 for none.
unsigned long withValue(QvmBookId book, const char* type, const char* attribute, const char* value)
{
    for (unsigned long e = firstOfType(book, type); e; e = firstOfType(book, type, e)) {
        char found[64] = "";
        ETgetAttr(book->tree, (EtElement)e, attribute, found, sizeof found, strXtab_upper);
        if (!strcasecmp(found, value))
            return e;
    }
    return 0;
}

TEST_P(QvmXrefCaseTest, AClickOnAReferenceShowsItsTargetAndBackReturns)
{
    const XrefCase& c = GetParam();
    std::string database = strcmp(c.book, "frob") == 0 ? compiledManual() : kGuides;
    ASSERT_FALSE(database.empty()) << "the manual could not be compiled";
    QvmViewId view = framed(database, c.book);
    ASSERT_NE(view, nullptr);
    _Et* tree = view->book->tree;
    unsigned long reference = withValue(view->book, c.referenceType, c.referenceAttribute, c.value);
    unsigned long target = withValue(view->book, c.targetType, "id", c.value);
    ASSERT_NE(reference, 0ul);
    ASSERT_NE(target, 0ul);
    if (c.parentIsTarget)
        target = ETgetParent(tree, (EtElement)target);
    if (c.shown) {
        EXPECT_EQ(textBefore(view, reference), c.shown);
    }

    // Reading a little into the reference's section.
    ASSERT_TRUE(
        readingAt(view, ETgetParent(tree, ETgetParent(tree, (EtElement)reference)), reference));
    unsigned long before = topOf(view);
    screenshot(std::string("xref-") + c.title + "-before", "qvmview");

    ASSERT_TRUE(clickPiece(view->browser, shownPiece(view->browser, reference)));
    EXPECT_TRUE(pumpPg(pg, [&] { return shownFrom(view, target); }))
        << "shown from " << topOf(view) << ", the target is " << target;
    screenshot(std::string("xref-") + c.title + "-followed", "qvmview");

    ASSERT_TRUE(clickLabelled(view->frame->_buttonbar->widget, "Back"));
    EXPECT_TRUE(pumpPg(pg, [&] { return topOf(view) == before; }))
        << "back at " << topOf(view) << ", the click was at " << before;
    QVMdestroyView(view);
}

// The place a jump leaves goes into the go-back list once, however often it is taken; a view
// without go-back list takes none.
TEST_F(QvmXrefTest, ThePlaceBeforeAJumpIsTakenOnce)
{
    QvmViewId view = framed(kGuides, "fontformats");
    ASSERT_NE(view, nullptr);
    unsigned long section = firstOfType(view->book, "sect");
    unsigned long paragraph = firstOfType(view->book, "p", section);
    ASSERT_NE(paragraph, 0ul);
    ASSERT_TRUE(readingAt(view, section, paragraph));
    int size = HISTinqSize(view->history);
    EXPECT_EQ(_QVMsnapshotView(view), 0);
    EXPECT_EQ(HISTinqSize(view->history), size + 1);
    EXPECT_EQ((unsigned long)HISTinqElement(view->history, size + 1), view->browser->top.eid);
    EXPECT_EQ(_QVMsnapshotView(view), 0);
    EXPECT_EQ(HISTinqSize(view->history), size + 1);

    _Hist* history = view->history;
    view->history = nullptr;
    EXPECT_EQ(_QVMsnapshotView(view), -1);
    view->history = history;
    QVMdestroyView(view);
}

INSTANTIATE_TEST_SUITE_P(
    Books, QvmXrefCaseTest,
    ::testing::Values(XrefCase {"ref", "fontformats", "ref", "id", "psfunimap", "label", true,
                                "Unicode information"},
                      XrefCase {"xref", "frob", "xref", "linkend", "ch2", "chapter", false,
                                "Installing the Frobnicator"},
                      XrefCase {"link", "frob", "link", "linkend", "cleaning", "sect1", false,
                                nullptr}),
    [](const ::testing::TestParamInfo<XrefCase>& info) { return std::string(info.param.title); });

} // namespace
