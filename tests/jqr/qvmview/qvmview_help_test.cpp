// Help: a help book compiled here is shown at the element whose ID matches the widget path
// help was asked on, trying the whole path, its tails and then shorter paths.
#include "qvmview_fixture.h"

#include <filesystem>
#include <string>

#include <Xm/PushB.h>

#include "jqr/bwin/Bwin.h"
#include "jqr/pg/Pg.h"
#include "jqr/qvm/qvm_private.h"
#include "support/Spawn.h"

namespace {

namespace fs = std::filesystem;

// The LABEL IDs main, searchPanel and library are what the tests look up through QVMgetElement, so
// renaming one here breaks the keys, widget names and expected elements below. No label is called
// vordix, which lets a key fall through to no match at all.
const char* kHelpSource = R"(<!DOCTYPE LINUXDOC SYSTEM>
<LINUXDOC>
<ARTICLE>
<TITLEPAG>
<TITLE>Help</TITLE>
<AUTHOR><NAME>Vordix</NAME></AUTHOR>
</TITLEPAG>
<SECT>
<HEADING>Starting</HEADING>
<P>How to start.</P>
<SECT1>
<HEADING>Main window<LABEL ID="main"></HEADING>
<P>The main window.</P>
</SECT1>
<SECT1>
<HEADING>Search panel<LABEL ID="searchPanel"></HEADING>
<P>The search panel.</P>
</SECT1>
<SECT1>
<HEADING>Library<LABEL ID="library"></HEADING>
<P>The library window.</P>
</SECT1>
</SECT>
</ARTICLE>
</LINUXDOC>
)";

class QvmHelpTest : public QvmViewTest {
protected:
    // Compiles the help book into a database of the test's own, with the guide's sheets as
    // its help sheets, and names it the help book.
    bool compileHelpBook()
    {
        std::string database = dirs.file("helpdb");
        std::string source = dirs.write("helpbook.sgm", kHelpSource);
        // A nonzero exit from the compiler ends the setup here with false, before the context is
        // pointed at the new database.
        if (runProgramToFiles({VORDIX_BOOKC, "compile", database, "helpbook", source},
                              dirs.file("bookc.out"), dirs.file("bookc.err")) != 0)
            return false;
        std::string styles = database + "/books/helpbook/styles";
        std::string guide = std::string(qvmSamples()) + "/books/guide/styles";
        // copy_file does not create directories, so the styles directory has to exist before the
        // loops. It also throws if a target is already there, so a second call on the same
        // database would fail.
        fs::create_directories(styles);
        for (const char* sheet : {"help.v", "help.rev.v", "fulltext.v"})
            fs::copy_file(guide + "/fulltext.v", styles + "/" + sheet);
        for (const char* sheet : {"help.tv", "help.rev.tv", "toc.tv"})
            fs::copy_file(guide + "/toc.tv", styles + "/" + sheet);
        QVMsetBookDatabases(context, database.c_str());
        // Option 6 takes the help book's name. It has to equal the name given to the compiler
        // above and the one helpViews compares with.
        QVMsetOption(context, 6, "helpbook");
        return true;
    }
    // The views of the help book made so far.
    std::vector<QvmViewId> helpViews()
    {
        std::vector<QvmViewId> views;
        _Ilist* books = QVMstartBookSequence(context);
        while (QvmBookId book = QVMnextBookSequence(books)) {
            // A nonzero strcmp means another book. The skip comes before the view sequence is
            // started, so there is no list to destroy on that path.
            if (strcmp(ETgetName(book->tree, 0), "helpbook"))
                continue;
            _Ilist* list = QVMstartViewSequence(book);
            while (QvmViewId view = QVMnextViewSequence(list))
                views.push_back(view);
            QVMdestroyViewSequence(list);
        }
        QVMdestroyBookSequence(books);
        return views;
    }
};

TEST_F(QvmHelpTest, TheHelpKeyOpensTheHelpBookAtTheElementThatMatchesIt)
{
    ASSERT_TRUE(compileHelpBook());
    QvmBookId book = _QVMcheckHelpBook(context);
    ASSERT_NE(book, nullptr);
    unsigned long main = QVMgetElement(book, "ID", "main");
    unsigned long search = QVMgetElement(book, "ID", "searchPanel");
    // Zero means the ID was not found. Stopping here keeps a failed lookup from becoming an
    // expected value in the table below.
    ASSERT_NE(main, 0u);
    ASSERT_NE(search, 0u);
    // For vordix,main,okButton neither the whole key nor a tail is an ID. Dropping okButton leaves
    // vordix,main, whose tail main matches, so the key stays vordix,main and not just main. When
    // nothing matches, as with vordix,other,nowhere, the key shrinks to its first part and the
    // result is element 1.
    struct Case {
        const char* key;
        unsigned long element;
        const char* left; // the key as the search leaves it
    } cases[] = {
        {"vordix,main,searchPanel", search, "vordix,main,searchPanel"},
        {"vordix,main,okButton", main, "vordix,main"},
        {"main,nothing,nowhere", main, "main"},
        {"vordix,other,nowhere", 1, "vordix"},
    };
    for (const Case& c : cases) {
        // The search cuts the key in place, so each literal is copied to a writable buffer; the
        // longest has 23 characters.
        char key[64];
        snprintf(key, sizeof key, "%s", c.key);
        EXPECT_EQ(_QVMhelpFallback(book, "ID", key), c.element) << c.key;
        EXPECT_STREQ(key, c.left) << c.key;
    }

    char key[] = "vordix,main,searchPanel";
    ASSERT_EQ(QVMshowHelp(context, key), 0);
    std::vector<QvmViewId> views = helpViews();
    ASSERT_EQ(views.size(), 1u);
    // The view is rooted at the matched section itself, not at the whole book.
    EXPECT_EQ(views[0]->root, search);
    ASSERT_NE(views[0]->frame, nullptr);
    EXPECT_TRUE(pumpPg(pg, [&] { return viewable(views[0]->frame->widget); }));
}

TEST_F(QvmHelpTest, WithoutAHelpBookHelpIsRefused)
{
    QVMsetBookDatabases(context, dirs.file("empty").c_str());
    // Nothing in this test compiles a book of this name, so the help book cannot be opened.
    QVMsetOption(context, 6, "nohelp");
    char key[] = "vordix,main";
    EXPECT_EQ(QVMshowHelp(context, key), -1);
}

TEST_F(QvmHelpTest, TheHelpKeyOnAControlShowsItsPlaceInTheHelpBook)
{
    ASSERT_TRUE(compileHelpBook());
    Widget form = hostForm(240, 120);
    // The widget's name is the last part of its path. Since tails are tried, it matches the ID
    // searchPanel whatever the form and shell are called.
    Widget button = XtVaCreateManagedWidget("searchPanel", xmPushButtonWidgetClass, form, nullptr);
    context->pg->registerForHelp(button);
    // The click gives the button the keyboard focus, so that F1 reaches it.
    ASSERT_TRUE(clickOn(button));
    ASSERT_TRUE(xdo({"key", "F1"}));
    // The view appears only once the key event is dispatched, so the books are walked again on
    // each check.
    ASSERT_TRUE(pumpPg(pg, [&] { return helpViews().size() == 1; }));
    QvmBookId book = _QVMcheckHelpBook(context);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(helpViews()[0]->root, QVMgetElement(book, "ID", "searchPanel"));
}

TEST_F(QvmHelpTest, TheLibraryWindowsHelpItemShowsItsPlaceInTheHelpBook)
{
    ASSERT_TRUE(compileHelpBook());
    // The library window is given the list set by compileHelpBook, so it works on the same
    // database.
    std::string databases = QVMinqBookDatabases(context);
    ASSERT_EQ(QVMcreateMainWindow(context, "library", nullptr, databases.c_str(), nullptr, nullptr),
              0);
    ASSERT_EQ(QVMmapMainWindow(context), 0);
    auto* library = reinterpret_cast<Bwin*>(QVMinqDefaultColWin(context));
    // The menu is driven with the pointer, so the window must be on screen first.
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(library->shell); }));
    ASSERT_TRUE(chooseMenu(library->menubar, "Help", "On the Library"));
    ASSERT_TRUE(pumpPg(pg, [&] { return helpViews().size() == 1; }));
    QvmBookId book = _QVMcheckHelpBook(context);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(helpViews()[0]->root, QVMgetElement(book, "ID", "library"));
}

} // namespace
