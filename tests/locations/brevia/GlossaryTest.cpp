// Book text in the navigator on the sample online-book library (compiled at build time from
// documents and an entity table Debian ships): glossary terms are found by search and shown in
// the glossary window, glossary and reveal links open it, links reach the viewer, launches run
// their program without a shell, and the inline view scrolls element by element.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <Xm/Form.h>
#include <Xm/ScrollBar.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "GlossaryEntry.h"
#include "locations/framework/AttrValArray.h"
#include "locations/framework/QueryNode.h"
#include "locations/books/JmBook.h"
#include "locations/books/JmLibrary.h"
#include "locations/brevia/BreviaLoc.h"
#include "locations/brevia/BreviaLocMgr.h"
#include "locations/brevia/BzGlossView.h"
#include "locations/brevia/GlossLoc.h"
#include "locations/brevia/GlossLocMgr.h"
#include "locations/brevia/KWBHelpLoc.h"
#include "locations/brevia/KWBHelpLocMgr.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfSharedDialogs.h"
#include "support/ReadFile.h"
#include "support/TempDir.h"
#include "support/XTestSupport.h"
#include "vordix_build_paths.h"
#include "QueryPhrase.h"
#include "SampleLibrary.h"
#include "ViewerDouble.h"

namespace {

// Runs each test on the sample library through one online-book manager, whose private and public
// folders lie in a temporary folder. The tests enter either through that manager's static link
// handlers, which take a view and the attribute text of a link, or through glossary and help
// managers that borrow its library. They then read the outcome from the glossary window, from
// files written by started scripts, or from captured stderr. Windows are mapped through X events,
// so a test pumps events before it judges what is shown. Borrowers have to be set up after the
// fixture's manager, and the tests check that its library outlives their shutdown.
class GlossaryTest : public ::testing::Test {
protected:
    // A fatal failure in here keeps the test body from running, so the bodies use glossary without
    // testing it again.
    void SetUp() override
    {
        ASSERT_TRUE(dir.ok());
        // The configuration is one string of name=value settings parted by bars. /bin/true as the
        // viewer exits at once with success, so a started viewer shows nothing and leaves no
        // process behind.
        JmStr config(("defaultLib=" + std::string(kLibrary) +
                      "|dataDir=" VORDIX_SOURCE_DIR "/data/jqr|privDir=" + dir.file("private") +
                      "|publicDir=" + dir.file("public") + "|viewer=/bin/true")
                         .c_str());
        ASSERT_TRUE(mgr.init(nullptr, config));
        glossary = mgr.lib()->find("glossary", nullptr);
        ASSERT_NE(glossary, nullptr);
        // bId() is asked first, so open(1) is called only for a book that has no id yet.
        ASSERT_TRUE(glossary->bId() || glossary->open(1));
    }

    // The view draws in a widget below the shell, so it goes first. Both go before the members are
    // destroyed, while the manager still exists. Either may be null, since many tests make no view
    // of their own.
    void TearDown() override
    {
        if (view)
            QVMdestroyView(view);
        if (shell)
            XtDestroyWidget(shell);
    }

    // A form in a mapped shell, for views made by the test.
    Widget form()
    {
        // The shell is kept in the fixture for TearDown. A second call in one test would overwrite
        // the pointer and leave the first shell undestroyed, so a test calls form() or
        // guideView(), not both.
        shell = makeShell("glossaryTest", 500, 400);
        Widget f = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell, NULL);
        XtRealizeWidget(shell);
        EXPECT_TRUE(waitViewable(shell));
        return f;
    }

    // A view of the guide, standing for the book whose link is followed.
    QvmViewId guideView()
    {
        JmBook* guide = mgr.lib()->find("guide", nullptr);
        EXPECT_TRUE(guide && (guide->bId() || guide->open(1)));
        // This calls form(), so the view gets a shell that is already viewable. The fixture keeps
        // the view and destroys it in TearDown; a test must not destroy it itself.
        QvmGui gui = {theApplication->display(), theApplication->appContext(), form()};
        view = QVMnewViewFromGUI(guide->bId(), &gui, "fulltext", 1, nullptr, nullptr, 0);
        EXPECT_NE(view, nullptr);
        return view;
    }

    // The entry of term in the glossary (the parent of its TERM).
    unsigned long entryOf(const char* term) { return glossaryEntryOf(glossary->bId(), term); }

    // Members are destroyed in reverse order, so the folder declared first outlives the manager
    // whose private and public folders lie in it.
    TempDir dir;
    BreviaLocMgr mgr;
    // Found in the manager's library and not deleted by the fixture. It must not be used once mgr
    // has been shut down.
    JmBook* glossary = nullptr;
    Widget shell = nullptr;
    QvmViewId view = nullptr;
};

} // namespace

// A search of the sample library finds the glossary's terms and the help book's cards.
TEST_F(GlossaryTest, SearchFindsGlossaryTermsAndHelpCards)
{
    struct Case {
        const char* word;
        const char* shelf;
        const char* book;
    } cases[] = {
        {"fraction", "glossary", "glossary"},
        {"space", "helpcards", "pubhelp"},
    };
    // Each word is looked for in one shelf only, and at least one hit is required, so an empty
    // result cannot pass through the inner loop unnoticed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        QueryNode* query = phrase(c.word);
        JmStrArray subsets;
        subsets.append(JmStr(c.shelf));
        InfoLocArray* found = mgr.search(query, subsets, InfoLocMgr::SEARCH_FULLTEXT, -1);
        EXPECT_GE(found->length(), 1u);
        // The test frees the hits one by one and then the array that pointed to them. The cast
        // relies on this manager's hits being BreviaLoc objects.
        for (unsigned int i = 0; i < found->length(); i++) {
            BreviaLoc* loc = static_cast<BreviaLoc*>((*found)[i]);
            EXPECT_STREQ(static_cast<char*>(loc->bookName()), c.book);
            delete loc;
        }
        delete found;
        delete query;
    }
}

TEST_F(GlossaryTest, ATermOpensTheWindowAtItsEntryAndClosingForgetsIt)
{
    unsigned long half = entryOf("half");
    ASSERT_NE(half, 0u);
    // glossView() makes the window when there is none and otherwise returns the existing one,
    // which the second call checks. glossViewIfAny() makes nothing and may return null.
    BzGlossView* window = mgr.glossView();
    EXPECT_EQ(mgr.glossView(), window);
    // No book is named, yet the term is found: bId() below shows that the window settled on the
    // book called glossary.
    JmStrArray books;
    JmStr term("half");
    window->glossary(mgr.lib(), books, term, 1.0);
    ASSERT_TRUE(pumpUntil([&] { return window->isMapped() != 0; }));
    EXPECT_NE(window->vId(), nullptr);
    EXPECT_EQ(window->root(), half);
    EXPECT_EQ(window->bId(), glossary->bId());
    EXPECT_EQ(window->increment(), 22);
    // The entry is laid out at the window's width less 30, as tall as it needs.
    Dimension viewWidth = 0, viewHeight = 0, windowWidth = 0;
    // Xt writes a value of the resource's own type through each pointer, so these variables must
    // be Dimension and not int.
    XtVaGetValues(QVMinqViewGUI(window->vId())->window, XmNwidth, &viewWidth, XmNheight,
                  &viewHeight, NULL);
    XtVaGetValues(window->baseWidget(), XmNwidth, &windowWidth, NULL);
    // For example, a window 500 wide must hold a view 470 wide.
    EXPECT_EQ(viewWidth, windowWidth - 30);
    EXPECT_GT(viewHeight, 30);
    // A text that only begins an entry's term is not that term.
    EXPECT_FALSE(window->checkGlossEid(JmStr("hal"), glossary->bId(), half));

    Widget close = XtNameToWidget(*window, "close");
    ASSERT_NE(close, nullptr);
    // This runs the button's callbacks directly, without a pointer event, so the effect can be
    // checked on the next line. The window pointer must not be used from here on.
    XtCallCallbacks(close, XmNactivateCallback, nullptr);
    EXPECT_EQ(mgr.glossViewIfAny(), nullptr);
    BzGlossView* fresh = mgr.glossView();
    // Comparing fresh with the old pointer would prove nothing, because a new object may get the
    // address of a freed one.
    EXPECT_NE(fresh, nullptr);
}

TEST_F(GlossaryTest, AGlossaryLocationOpensItsOwnWindowAtTheTerm)
{
    GlossLocMgr gloss;
    // Split at the semicolons the value gives five pieces: empty, nosuchbook, empty, guide, empty.
    // The empty ones are dropped and two remain, in their order. A book that may not exist is
    // still kept in the path.
    JmStr params("glossPath=;nosuchbook;;guide;");
    ASSERT_TRUE(gloss.initFromBreviaMgr(&mgr, params));
    // Setting up a borrower must not take over the role of primary manager.
    EXPECT_EQ(BreviaLocMgr::primary(), &mgr);
    ASSERT_EQ(gloss.glossPath().length(), 2u);
    EXPECT_STREQ(static_cast<char*>(gloss.glossPath()[0]), "nosuchbook");
    EXPECT_STREQ(static_cast<char*>(gloss.glossPath()[1]), "guide");
    EXPECT_EQ(gloss.lib(), mgr.lib());
    EXPECT_FALSE(gloss.searchable());
    JmStrArray none;
    // A manager that cannot search returns null and not an empty array, so a caller has to test
    // the result before using it.
    EXPECT_EQ(gloss.search(nullptr, none, 0, -1), nullptr);

    AttrValArray attrs;
    attrs.append(AttrVal("Book", "manpage"));
    attrs.append(AttrVal("Term", "frac12"));
    GlossLoc* loc = static_cast<GlossLoc*>(gloss.create(InfoLoc::DYNAMIC_LOCID, nullptr, attrs));
    EXPECT_STREQ(static_cast<char*>(loc->longDescription()), "Definition of frac12 from manpage");
    loc->launchView();
    // The window belongs to the glossary manager that made the location. The next checks show that
    // the online-book manager has not gained one.
    BzGlossView* window = gloss.glossViewIfAny();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(mgr.glossViewIfAny(), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return window->isMapped() != 0; }));
    // The expected id is one of the glossary's elements, although the location names manpage as
    // its book.
    EXPECT_EQ(window->root(), entryOf("frac12"));
    delete loc;
    gloss.shutdown();
    // The borrower drops its pointer to the library, but the library itself stays with its owner.
    EXPECT_EQ(gloss.lib(), nullptr);
    EXPECT_NE(mgr.lib(), nullptr);
}

TEST_F(GlossaryTest, TheOwnerShuttingDownFirstTakesTheBorrowersWindowsWhileTheEngineLives)
{
    GlossLocMgr gloss;
    KWBHelpLocMgr help;
    JmStr none;
    ASSERT_TRUE(gloss.initFromBreviaMgr(&mgr, none));
    ASSERT_TRUE(help.initFromBreviaMgr(&mgr, none));
    JmStrArray books;
    JmStr term("half");
    gloss.glossView()->glossary(gloss.lib(), books, term, 1.0);
    // The window must hold a live engine view when the owner shuts down, or the case would not be
    // exercised. The view exists as soon as glossary() returns, so no events are pumped here.
    ASSERT_NE(gloss.glossViewIfAny()->vId(), nullptr);
    // The registry deletes the online-book manager before the ones that borrow from it.
    mgr.shutdown();
    // Neither borrower was shut down by the test: the owner's shutdown alone closed the window and
    // cleared both library pointers.
    EXPECT_EQ(gloss.glossViewIfAny(), nullptr);
    EXPECT_EQ(gloss.lib(), nullptr);
    EXPECT_EQ(help.lib(), nullptr);
    EXPECT_FALSE(gloss.initialized());
}

TEST_F(GlossaryTest, GlossaryLocationsKeepTheirTextForm)
{
    GlossLocMgr gloss;
    JmStr params;
    ASSERT_TRUE(gloss.initFromBreviaMgr(&mgr, params));
    // The text form puts Book before Term whatever the order of input. Attribute names are
    // case-sensitive: "book" is reported and makes the call return false, yet the Term beside it
    // is still taken.
    struct Case {
        std::vector<std::pair<const char*, const char*>> in;
        bool known;
        std::string rep; // attribute=value pairs, in order
        const char* longDescription;
    } cases[] = {
        {{{"Term", "half"}}, true, "Term=half;", "Definition of half"},
        {{{"Term", "half"}, {"Book", "glossary"}},
         true,
         "Book=glossary;Term=half;",
         "Definition of half from glossary"},
        {{{"book", "glossary"}, {"Term", "half"}}, false, "Term=half;", "Definition of half"},
    };
    for (const Case& c : cases) {
        AttrValArray attrs;
        for (const auto& pair : c.in)
            attrs.append(AttrVal(pair.first, pair.second));
        // A new location for each case keeps the book of one case out of the next.
        GlossLoc loc(&gloss, InfoLoc::DYNAMIC_LOCID, nullptr);
        testing::internal::CaptureStderr();
        EXPECT_EQ(loc.initFromRep(attrs), c.known);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, c.known ? "" : "bad GlossLoc attribute: book\n");
        // The array returned by rep() belongs to the caller, so its strings are copied into rep
        // before it is deleted.
        AttrValArray* out = loc.rep();
        std::string rep;
        for (unsigned int i = 0; i < out->length(); i++)
            rep += std::string((*out)[i].attribute()) + "=" + std::string((*out)[i].value()) + ";";
        delete out;
        EXPECT_EQ(rep, c.rep);
        EXPECT_STREQ(static_cast<char*>(loc.longDescription()), c.longDescription);
    }
    // The same term from two books: neither equal nor ordered.
    GlossLoc a(&gloss, InfoLoc::DYNAMIC_LOCID, nullptr), b(&gloss, InfoLoc::DYNAMIC_LOCID, nullptr);
    JmStr term("half"), one("glossary"), two("guide");
    a.init(term, one);
    b.init(term, two);
    // Since neither is less than the other, a set or map ordered by < alone would treat the two as
    // the same entry. Only == tells them apart.
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    InfoLoc* copy = a.clone();
    EXPECT_TRUE(*copy == a);
    delete copy;
}

TEST_F(GlossaryTest, AnUnknownTermLeavesTheWindowAsItWas)
{
    BzGlossView* window = mgr.glossView();
    JmStrArray books;
    books.append(JmStr("guide"));
    JmStr term("no such term at all");
    window->glossary(mgr.lib(), books, term, 1.0);
    // There is no event to wait for when nothing should happen, so the pending ones are run first.
    // A window about to be mapped would then show up in the checks.
    pumpPending();
    EXPECT_FALSE(window->isMapped());
    EXPECT_EQ(window->vId(), nullptr);
    EXPECT_NE(std::string(BzGlossView::notFoundText(term)).find("\"no such term at all\".\n"),
              std::string::npos);
}

TEST_F(GlossaryTest, GlossaryLinksFindTheirEntry)
{
    QvmViewId guide = guideView();
    // guideView() has already made the form, so it is looked up by name instead of calling form()
    // again.
    QvmGui gui = {theApplication->display(), theApplication->appContext(),
                  XtNameToWidget(shell, "form")};
    // The fixture's view member holds the guide, so this second view is destroyed by the test
    // itself at its end.
    QvmViewId own = QVMnewViewFromGUI(glossary->bId(), &gui, "fulltext", 1, nullptr, nullptr, 0);
    ASSERT_NE(own, nullptr);
    unsigned long half = entryOf("half");
    std::string id = std::to_string(half);
    // The query selects the GLOSSARYENTRY element, which lies just inside the entry and has the
    // next id. That is why this form expects half + 1, while the plain id and idmatch() forms
    // expect half.
    std::string term = "query(<GLOSSARYENTRY> containing 'half')";
    struct Case {
        QvmViewId view;
        std::string attrs;
        unsigned long root; // 0: nothing shown
    } cases[] = {
        // The book that holds the link is looked at first.
        {own, "root=\"" + id + "\"", half},
        {own, "root=\"idmatch(" + id + ")\"", half},
        // Where it has no such element, the book the link names.
        {guide, "book=\"glossary\" root=\"" + term + "\"", half + 1},
        {guide, "root=\"" + term + "\"", 0},
        {guide, "book=\"glossary\"", 0},
        {guide, "book=\"nosuchbook\" root=\"" + term + "\"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attrs);
        // Without this, the entry shown by an earlier case would remain and a link that finds
        // nothing would seem to have found it.
        if (BzGlossView* old = mgr.glossViewIfAny())
            old->doDelete();
        BreviaLocMgr::glossaryView(c.view, &mgr, nullptr, 1, c.attrs.c_str());
        // If the link opened no window this makes an empty one, so vId() can be asked in both
        // branches.
        BzGlossView* window = mgr.glossView();
        if (c.root) {
            ASSERT_TRUE(pumpUntil([&] { return window->isMapped() != 0; }));
            EXPECT_EQ(window->root(), c.root);
            EXPECT_EQ(window->bId(), glossary->bId());
        } else {
            pumpPending();
            EXPECT_EQ(window->vId(), nullptr);
        }
    }
    QVMdestroyView(own);
    // A root made of digits alone is taken as an element id and wrapped; one other character, as
    // in 47a, leaves the text unchanged.
    EXPECT_STREQ(static_cast<const char*>(JmGlossView::glossRoot("4711")), "idmatch(4711)");
    EXPECT_STREQ(static_cast<const char*>(JmGlossView::glossRoot("47a")), "47a");
}

TEST_F(GlossaryTest, ARevealShowsItsSubtreeWithAndWithoutALockedHeader)
{
    QvmViewId guide = guideView();
    unsigned long half = entryOf("half");
    std::string id = std::to_string(half);
    BreviaLocMgr::revealView(guide, &mgr, nullptr, half, "title=\"Half\" width=\"500\"");
    BzGlossView* window = mgr.glossView();
    ASSERT_TRUE(pumpUntil([&] { return window->isMapped() != 0; }));
    EXPECT_EQ(window->root(), half);
    // Without locked headers the link's width of 500 is not kept and reads back as 0; the locked
    // reveal below keeps its 800.
    EXPECT_EQ(window->width(), 0);
    EXPECT_EQ(window->hdrvId(), nullptr);

    // The header is the element inside the entry and the body is the entry itself, so the window
    // needs a second view for the header.
    std::string locked = "lockhdrs=\"True\" tablehdr=\"" + std::to_string(half + 1) +
                         "\" tablebody=\"" + id + "\" width=\"800\"";
    // The same window is used again. It is already mapped, so waiting for isMapped() would return
    // at once; the pending events are run instead.
    BreviaLocMgr::revealView(guide, &mgr, nullptr, half, locked.c_str());
    pumpPending();
    EXPECT_NE(window->hdrvId(), nullptr);
    EXPECT_EQ(window->hdrH(), 36);
    EXPECT_EQ(window->width(), 800);
    // The window goes with its header view.
    window->doDelete();
    EXPECT_EQ(mgr.glossViewIfAny(), nullptr);
}

// A revealed entry is laid out at the width its height was taken at: every element of it lies
// wholly inside the view, none cut off at the view's foot or in a narrow column of a few letters.
TEST_F(GlossaryTest, ARevealedEntryIsShownWhole)
{
    QvmGui gui = {theApplication->display(), theApplication->appContext(), form()};
    view = QVMnewViewFromGUI(glossary->bId(), &gui, "fulltext", 1, nullptr, nullptr, 0);
    ASSERT_NE(view, nullptr);
    unsigned long half = entryOf("half");
    BreviaLocMgr::revealView(view, &mgr, nullptr, half, "title=\"Half\"");
    BzGlossView* window = mgr.glossView();
    ASSERT_TRUE(pumpUntil([&] { return window->isMapped() != 0; }));
    pumpPending();
    ASSERT_EQ(window->root(), half);
    Widget shown = QVMinqViewGUI(window->vId())->window;
    Dimension width = 0, height = 0;
    XtVaGetValues(shown, XmNwidth, &width, XmNheight, &height, NULL);
    QvmElemGeom* elements = nullptr;
    int count = 0;
    ASSERT_EQ(QVMreportViewElements(window->vId(), &elements, &count), 0);
    // With no elements reported, bottom would stay 0 and the check against the view's height would
    // pass without meaning anything.
    ASSERT_GT(count, 0);
    int right = 0, bottom = 0;
    for (int i = 0; i < count; i++) {
        // The largest right and bottom edges are kept: an element at x 10 with width 200 reaches
        // 210.
        right = std::max(right, elements[i].x + elements[i].width);
        bottom = std::max(bottom, elements[i].y + elements[i].height);
    }
    // The engine allocated the list, so it goes back to the engine together with the view it was
    // made for.
    QVMfreeElemGeoms(window->vId(), elements);
    EXPECT_LE(bottom, height) << "the entry is cut off at the view's foot";
    // "half: fraction one-half" takes more than a few letters' width on its line.
    EXPECT_GT(right, 150) << "the entry is laid out in a narrow column";
}

// The window's title as the navigator's resource file gives it: the glossary's own name, a
// reveal link's title, and the resource's text for a reveal link without one.
TEST_F(GlossaryTest, TheWindowIsTitledByItsResourceOrItsRevealLink)
{
    if (!theApplication)
        GTEST_SKIP() << "no display";
    XrmDatabase db = XtDatabase(theApplication->display());
    // True lets the file's entries replace equal ones already in the display's database. Xt reads
    // resources when a widget is made, so this has to come before glossView() builds the window.
    ASSERT_TRUE(XrmCombineFileDatabase(VORDIX_SOURCE_DIR "/data/app-defaults/Vordix", &db, True));
    BzGlossView* window = mgr.glossView();
    auto title = [&] {
        // The title returned is the shell's own string: it is copied and must not be freed.
        char* text = nullptr;
        XtVaGetValues(window->baseWidget(), XmNtitle, &text, NULL);
        return std::string(text ? text : "");
    };
    JmStrArray books;
    JmStr term("half");
    window->glossary(mgr.lib(), books, term, 1.0);
    ASSERT_TRUE(pumpUntil([&] { return window->isMapped() != 0; }));
    EXPECT_EQ(title(), "Glossary");
    QvmViewId guide = guideView();
    unsigned long half = entryOf("half");
    struct Case {
        const char* attributes;
        const char* title;
    } cases[] = {{"title=\"Half\"", "Half"}, {"width=\"500\"", "Related Text"}};
    // The order matters: the link without a title comes second, so "Related Text" also shows that
    // "Half" is not left over from the reveal before it.
    for (const Case& c : cases) {
        BreviaLocMgr::revealView(guide, &mgr, nullptr, half, c.attributes);
        pumpPending();
        EXPECT_EQ(title(), c.title) << c.attributes;
    }
}

TEST_F(GlossaryTest, LinkElementsFollowRootThenTarget)
{
    QvmBookId book = glossary->bId();
    // A target wins over a root, so 5 and 9 give 9. With neither of them the link leads to element
    // 1, the book's first.
    struct Case {
        const char* attrs;
        unsigned long eid;
    } cases[] = {
        {"root=\"42\"", 42},
        {"root=\"5\" target=\"9\"", 9},
        {"rname=\"x\"", 1},
        {"", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attrs);
        EXPECT_EQ(BreviaLocMgr::linkElement(book, c.attrs), c.eid);
    }
}

TEST_F(GlossaryTest, ALinkAsksTheViewerForItsTarget)
{
    // The double has to be there before the link is followed, because it receives the request.
    ViewerDouble viewer(theApplication->display());
    QvmViewId guide = guideView();
    // The request names the glossary as its book, but its shelf is the database of the guide, the
    // book in which the link stands.
    std::string database = QVMinqBookDbase(QVMinqBook(guide));
    std::string half = std::to_string(entryOf("half"));
    BreviaLocMgr::linkView(guide, &mgr, nullptr, 1,
                           ("book=\"glossary\" root=\"3\" target=\"" + half + "\"").c_str());
    EXPECT_EQ(viewer.request(), "command=\"view\" book=\"glossary\" shelf=\"" + database +
                                    "\" attribute=\"idmatch(" + half +
                                    ")\" style=\"\" restricted=\"0\"");
    EXPECT_TRUE(mgr.breviaStarted());
}

TEST_F(GlossaryTest, ALaunchRunsItsProgramWithTheOtherWordsAsArguments)
{
    std::string out = dir.file("args");
    // The script writes each of its arguments on a line of its own, so the file shows where one
    // argument ends and the next begins.
    std::string rec = dir.write("rec", "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + out + "\n");
    chmod(rec.c_str(), 0755);
    QvmViewId guide = guideView();
    // The command starts with a blank, which must be skipped. A shell would end the command at the
    // semicolon, create the file pwned and expand $HOME; here the words arrive as written.
    std::string attrs = "cmd=\" " + rec + " a;touch " + dir.file("pwned") + " $HOME\"";
    BreviaLocMgr::launch(guide, &mgr, nullptr, 1, attrs.c_str());
    // The shell creates the output file before printf fills it, so the wait is for the last
    // argument and not for the file to exist.
    ASSERT_TRUE(pumpUntil([&] { return readFile(out).find("$HOME\n") != std::string::npos; }));
    EXPECT_EQ(readFile(out), "a;touch\n" + dir.file("pwned") + "\n$HOME\n");
    struct stat info;
    EXPECT_NE(stat(dir.file("pwned").c_str(), &info), 0);

    EXPECT_STREQ(static_cast<const char*>(BreviaLocMgr::launchWord(JmStr("  /bin/x y"))), "/bin/x");
}

TEST_F(GlossaryTest, TheInlineViewScrollsElementByElement)
{
    AttrValArray attrs;
    attrs.append(AttrVal("Shelf", "glossary"));
    attrs.append(AttrVal("Book", "glossary"));
    attrs.append(AttrVal("StartEid", "1"));
    BreviaLoc* loc = static_cast<BreviaLoc*>(mgr.create(InfoLoc::DYNAMIC_LOCID, nullptr, attrs));
    Widget parent = form();
    loc->openInline(parent);
    ASSERT_TRUE(loc->inlineOpen());
    Widget vsb = loc->vsb();
    ASSERT_NE(vsb, nullptr);
    pumpPending();
    // With 101 elements the length is 100.
    long length = QVMgetNumElements(glossary->bId(), 1) - 1;
    EXPECT_EQ(loc->scrollLength(), length);
    int maximum = 0, slider = 0, value = -1;
    XtVaGetValues(vsb, XmNmaximum, &maximum, XmNsliderSize, &slider, NULL);
    EXPECT_GT(loc->viewArea(), 1);
    // A Motif scroll bar's value can go no higher than its maximum less its slider size. With a
    // length of 100 and a view area of 12, the maximum is 112 and the value can just reach 100.
    EXPECT_EQ(maximum, length + loc->viewArea());
    EXPECT_EQ(slider, loc->viewArea());

    // The callback gets no call data here, so its handler has to find the position without it.
    XtCallCallbacks(vsb, XmNtoBottomCallback, nullptr);
    XtVaGetValues(vsb, XmNvalue, &value, NULL);
    EXPECT_EQ(value, length);
    // A section starting at the book's root counts positions in element ids: its first
    // element stands at 1.
    XtCallCallbacks(vsb, XmNtoTopCallback, nullptr);
    XtVaGetValues(vsb, XmNvalue, &value, NULL);
    EXPECT_EQ(value, 1);
    loc->scrollView(20, 1);
    XtVaGetValues(vsb, XmNvalue, &value, NULL);
    EXPECT_EQ(value, 20);
    // The view's top line belongs to the entry just before element 20 at most.
    unsigned long top = 0;
    QVMreportTopPosition(loc->viewId(), &top, nullptr, 0);
    EXPECT_GE(top, 15u);
    EXPECT_LE(top, 20u);
    // Beyond the section nothing moves.
    loc->scrollView(1 + length + 1, 1);
    // With 101 elements the call asked for 102, one past the last id. The bar keeps 20 and is not
    // moved to the nearest end.
    XtVaGetValues(vsb, XmNvalue, &value, NULL);
    EXPECT_EQ(value, 20);
    // A line down moves the bar to the view's new top element.
    XtCallCallbacks(vsb, XmNincrementCallback, nullptr);
    QVMreportTopPosition(loc->viewId(), &top, nullptr, 0);
    XtVaGetValues(vsb, XmNvalue, &value, NULL);
    EXPECT_GT(top, 20u);
    EXPECT_EQ(static_cast<unsigned long>(value), top);

    loc->closeInline();
    EXPECT_FALSE(loc->inlineOpen());
    EXPECT_EQ(loc->vsb(), nullptr);
    // The bar is also looked for by name in the parent, since a null vsb() alone would not show
    // that the widget is gone.
    EXPECT_EQ(XtNameToWidget(parent, "vert_scroll"), nullptr);
    delete loc;
}

// A click on a help card where the help server is not installed says so, instead of doing
// nothing where the user can see it.
TEST_F(GlossaryTest, AHelpCardClickedWithoutTheHelpServerSaysItIsNotInstalled)
{
    if (!theApplication)
        GTEST_SKIP() << "no display";
    KWBHelpLocMgr help;
    JmStr none;
    ASSERT_TRUE(help.initFromBreviaMgr(&mgr, none));
    KWBHelpLoc card(&help, InfoLoc::DYNAMIC_LOCID, nullptr);
    JmStr app("xed"), id("emsp"), lib, shelf, book("pubhelp");
    JmStrArray titles;
    ASSERT_TRUE(card.init(app, id, lib, shelf, titles, book));
    // The value is copied because setenv() may invalidate the pointer getenv() returned. PATH is
    // put back before the next check, so a failure cannot leave later tests without it.
    std::string oldPath = getenv("PATH");
    // A search path without the server: an empty folder of the test's own.
    ASSERT_EQ(mkdir(dir.file("empty").c_str(), 0755), 0);
    setenv("PATH", dir.file("empty").c_str(), 1);
    testing::internal::CaptureStderr();
    card.launchView();
    std::string said = testing::internal::GetCapturedStderr();
    setenv("PATH", oldPath.c_str(), 1);
    // The command line is written to stderr even though the program cannot be found.
    EXPECT_EQ(said, "Command: kwbhelp -a xed -k emsp\n");
    WfMessageDialog* dialog = getTheErrorDialog();
    ASSERT_TRUE(dialog->isPosted());
    EXPECT_NE(std::string(dialog->messageText()).find("help server (kwbhelp) is not installed"),
              std::string::npos)
        << dialog->messageText();
    // The error dialog is shared, so it is taken down here; otherwise a later test could find it
    // still posted.
    dialog->unpost();
    help.shutdown();
}

TEST_F(GlossaryTest, HelpCardsFindTheirElementAndStartTheHelpServerWithoutAShell)
{
    KWBHelpLocMgr help;
    JmStr none;
    ASSERT_TRUE(help.initFromBreviaMgr(&mgr, none));
    EXPECT_STREQ(static_cast<char*>(help.helpmapDir()), "/usr/share/help");
    EXPECT_FALSE(help.searchable());

    // An application name is enough to find the help, so -a then replaces the book. Without one,
    // the library and book are passed, where given. The two failing cases, a HelpID together with
    // a StartEid and an unknown card, still yield a command.
    struct Case {
        std::vector<std::pair<const char*, const char*>> in;
        bool ok;
        const char* command;
    } cases[] = {
        {{{"AppName", "xed"}, {"HelpID", "emsp"}, {"Book", "pubhelp"}},
         true,
         "kwbhelp -a xed -k emsp"},
        {{{"HelpID", "emsp"}, {"Book", "pubhelp"}, {"Library", "/lib"}},
         true,
         "kwbhelp -l /lib -b pubhelp -k emsp"},
        {{{"HelpID", "emsp"}, {"Book", "pubhelp"}, {"StartEid", "5"}},
         false,
         "kwbhelp -b pubhelp -k emsp"},
        {{{"HelpID", "nosuchcard"}, {"Book", "pubhelp"}},
         false,
         "kwbhelp -b pubhelp -k nosuchcard"},
    };
    for (const Case& c : cases) {
        AttrValArray attrs;
        for (const auto& pair : c.in)
            attrs.append(AttrVal(pair.first, pair.second));
        KWBHelpLoc card(&help, InfoLoc::DYNAMIC_LOCID, nullptr);
        SCOPED_TRACE(c.command);
        // The capture only keeps messages of the failing cases out of the test's output; its text
        // is not checked.
        testing::internal::CaptureStderr();
        EXPECT_EQ(card.initFromRep(attrs), c.ok);
        testing::internal::GetCapturedStderr();
        std::string line;
        for (const std::string& word : card.helpCommand())
            line += (line.empty() ? "" : " ") + word;
        EXPECT_EQ(line, c.command);
        if (c.ok) {
            char tag[64] = "";
            // No passing case gives a StartEid, so the element must have been found from the
            // HelpID.
            QVMgetTag(mgr.lib()->find("pubhelp", nullptr)->bId(), card.startEid(), tag, 64);
            EXPECT_STREQ(tag, "CARD");
        }
    }

    // The help server gets each value as one argument.
    std::string out = dir.file("args");
    std::string server =
        dir.write("bin/kwbhelp", "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + out + "\n");
    chmod(server.c_str(), 0755);
    // The test's folder stands first in the path, so its script is found before any installed
    // kwbhelp.
    std::string path = dir.file("bin") + ":" + getenv("PATH");
    std::string oldPath = getenv("PATH");
    setenv("PATH", path.c_str(), 1);
    KWBHelpLoc card(&help, InfoLoc::DYNAMIC_LOCID, nullptr);
    // The application name holds a semicolon and a blank, yet it has to reach the server as one
    // argument.
    JmStr app(("x;touch " + dir.file("pwned")).c_str()), id("emsp"), lib, shelf, book("pubhelp");
    JmStrArray titles;
    EXPECT_TRUE(card.init(app, id, lib, shelf, titles, book));
    testing::internal::CaptureStderr();
    card.launchView();
    std::string said = testing::internal::GetCapturedStderr();
    setenv("PATH", oldPath.c_str(), 1);
    // This line joins the words with blanks and so cannot show where an argument ends. The
    // script's output below does: four lines for four arguments.
    EXPECT_EQ(said, "Command: kwbhelp -a x;touch " + dir.file("pwned") + " -k emsp\n");
    ASSERT_TRUE(pumpUntil([&] { return readFile(out).find("emsp\n") != std::string::npos; }));
    EXPECT_EQ(readFile(out), "-a\nx;touch " + dir.file("pwned") + "\n-k\nemsp\n");
    struct stat info;
    EXPECT_NE(stat(dir.file("pwned").c_str(), &info), 0);
    help.shutdown();
    EXPECT_NE(mgr.lib(), nullptr);
}
