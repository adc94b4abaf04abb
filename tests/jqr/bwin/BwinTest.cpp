// The library window over the compiled sample library: a collection query shows each book's
// count as the collection index gives it, the lines sort by hits and by name, collections and
// books show their aliases, and books keep the collection they came from.
#include "jqr/ftwin/FtwinTestSupport.h"

#include <Xm/Label.h>
#include <Xm/LabelG.h>
#include <Xm/List.h>
#include <Xm/TextF.h>
#include <X11/Xatom.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>

#include "engine/base/ili.h"
#include "engine/base/shlf.h"
#include "engine/qnb/qnb.h"
#include "jqr/bwin/Bwin.h"
#include "jqr/ctl/CtlList.h"
#include "jqr/ctl/CtlTextForm.h"
#include "jqr/mgr/MgrDialog.h"

namespace {

std::string samples()
{
    return VORDIX_BINARY_DIR "/samples";
}

struct BwinHeard {
    int message;
    std::string a, b, c;
    std::string title; // of the book being opened, as the owner asks the window for it
};

// The test is the window's owner: it keeps every message, with texts copied.
struct BwinOwner {
    std::vector<BwinHeard> heard;
    static void callback(Bwin* window, BwinMessage message, void* a, void* b, void* c)
    {
        BwinOwner* owner = static_cast<BwinOwner*>(window->_clientData);
        BwinHeard h = {message, "", "", "", ""};
        if (message == BWIN_MSG_OPEN)
            h.title = window->getBookAlias(static_cast<const char*>(b));
        if (message == BWIN_MSG_OPEN || message == BWIN_MSG_CLOSE) {
            h.a = a ? (const char*)a : "";
            h.b = b ? (const char*)b : "";
            h.c = c ? (const char*)c : "(null)";
        } else if (message == BWIN_MSG_QUERY) {
            h.b = b ? (const char*)b : "";
        } else if (message == BWIN_MSG_HELP || message == BWIN_MSG_APPLICATION) {
            h.a = a ? (const char*)a : "";
        } else {
            h.b = std::to_string((long)b);
        }
        owner->heard.push_back(h);
    }
};

// Selects the rows in a list of extended selection, each added to the others.
void selectRows(CtlList* list, const std::vector<int>& rows)
{
    XtVaSetValues(list->list, XmNselectionPolicy, XmMULTIPLE_SELECT, nullptr);
    for (int row : rows)
        XmListSelectPos(list->list, row, False);
    XtVaSetValues(list->list, XmNselectionPolicy, XmEXTENDED_SELECT, nullptr);
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

class BwinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pg = windowTestPg(home);
        if (!pg)
            GTEST_SKIP() << "no X server or window manager";
        if (OSfile((samples() + "/libidx").c_str()) != 2)
            GTEST_SKIP() << "the sample library has no collection index";
        // Settings live with the display context: each test starts from the defaults.
        for (const char* option : {"opt_feedback", "opt_accent", "opt_noaccent"})
            pg->setResource(option, 0);
        window = new Bwin(pg, nullptr, "bwin", "Library", BwinOwner::callback, &owner);
        // The test's screen is 640 by 480: lists of ten rows would squeeze the rows below them.
        window->_list->_collections->setVisibleItemCount(5);
        window->_list->_books->setVisibleItemCount(5);
        ASSERT_TRUE(showWindow(window, 620, 450));
    }
    void TearDown() override { dropWindow(window); }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        for (const BwinRow& row : window->_list->_rows)
            out.push_back(row.line);
        return out;
    }
    // Book name to the count its line shows.
    std::map<std::string, long> counts() const
    {
        std::map<std::string, long> out;
        for (const BwinRow& row : window->_list->_rows)
            out[row.book.name] = atol(row.line.substr(0, 5).c_str());
        return out;
    }
    void query(const char* text)
    {
        window->_queryField->setText(text);
        window->MenuBuilder::setSensitivity(BWIN_UNDO, 0);
        // A pointer already on the button would not move, and xdotool would wait for it.
        ASSERT_TRUE(xdo({"mousemove", "--sync", "1", "1"}));
        ASSERT_TRUE(clickLabelled(window->shell, "Search"));
        // The search is done when the undo item has become sensitive.
        ASSERT_TRUE(pumpPg(pg, [&] { return XtIsSensitive(window->widgetsByCode[BWIN_UNDO]); }));
    }

    Pg* pg = nullptr;
    TempDir home;
    BwinOwner owner;
    Bwin* window = nullptr;
    ToolkitReports reports;
};

TEST_F(BwinTest, QueryCountsAreTheCollectionIndexCounts)
{
    window->setDatabaseOptions((samples() + "=Samples").c_str());
    ASSERT_GE(window->_list->getNumRows(), 3);
    _Qnb* qnb = QNBnew((samples() + "/libidx").c_str(), QNB_OPEN);
    ASSERT_NE(qnb, nullptr);
    for (const char* text : {"linuxdoc", "sgml", "manual"}) {
        // Every book again: a query keeps only the books of the one before.
        window->_item(BWIN_RESET, 1);
        query(text);
        int flags = 0;
        _QnbQuery* q = QNBnewQuery(qnb, text, QNB_WORDS, &flags);
        ASSERT_NE(q, nullptr) << text;
        std::map<std::string, long> expected;
        for (const char* book : {"example", "guide", "linuxdoc", "manpage"}) {
            long n = 0;
            if (QNBqueryHowManyInBook(qnb, q, 0, book, &n) == 1 && n > 0)
                expected[book] = n;
        }
        QNBdestroyQuery(q);
        EXPECT_FALSE(expected.empty()) << text;
        EXPECT_EQ(counts(), expected) << text;
        // Sorted by hits: the counts do not grow down the list.
        std::vector<std::string> shown = lines();
        for (size_t i = 1; i < shown.size(); i++)
            EXPECT_GE(atol(shown[i - 1].substr(0, 5).c_str()), atol(shown[i].substr(0, 5).c_str()));
        screenshot(std::string("query-") + text, "bwin");
    }
    QNBdestroy(qnb);
    // The owner saw the query text before each collection query was built.
    int asked = 0;
    for (const BwinHeard& h : owner.heard)
        asked += h.message == BWIN_MSG_QUERY;
    EXPECT_EQ(asked, 3);

    // By name, then undo back to the plain names of every book.
    window->_item(BWIN_SORT_ALPHA, 1);
    EXPECT_EQ(window->_list->_sorter, BWIN_SORT_NAME);
    std::vector<std::string> names;
    for (const std::string& line : lines())
        names.push_back(line.substr(6));
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    size_t before = window->_list->_rows.size();
    window->_item(BWIN_UNDO, 1);
    // The last query began from the plain list of every book.
    EXPECT_EQ(window->_list->_rows.size(), 4u);
    EXPECT_GE(window->_list->_rows.size(), before);
    EXPECT_EQ(window->_list->getColumnMode(), BWIN_NAMES);
}

TEST_F(BwinTest, AQueryOverTheSelectionKeepsOnlyThoseBooks)
{
    window->setDatabaseOptions(samples().c_str());
    int all = window->_list->getNumRows();
    ASSERT_GE(all, 3);
    // Select the guide and the example.
    std::vector<int> rows;
    for (int i = 1; i <= all; i++) {
        const std::string& name = window->_list->_rows[i - 1].book.name;
        if (name == "guide" || name == "example")
            rows.push_back(i);
    }
    selectRows(window->_list->_books, rows);
    query("the");
    std::map<std::string, long> shown = counts();
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown.count("guide") && shown.count("example"));
    window->_item(BWIN_UNDO, 1);
    EXPECT_EQ(window->_list->getNumRows(), all);
    EXPECT_EQ(window->_list->getColumnMode(), BWIN_NAMES);
}

// Aliases, versions and hidden books of collection files; one display name in two
// collections still opens the book of its own line; names that would leave the collection
// are refused.
TEST_F(BwinTest, CollectionFilesAliasesAndTheBookOfEachLine)
{
    std::string a = home.path() + "/colla", b = home.path() + "/collb";
    OSmkdir(a.c_str());
    OSmkdir(b.c_str());
    writeFile(a + "/booklist.txt", "<COLLECTION sorted=\"true\">\n"
                                   "<BOOK name=\"guide\" alias=\"Manual\" colldir=\"" +
                                       samples() +
                                       "\">\n"
                                       "<BOOK name=\"example\" version=\"2\" colldir='" +
                                       samples() +
                                       "'>\n"
                                       "<BOOK name=\"manpage\" hide=\"true\" colldir=\"" +
                                       samples() +
                                       "\">\n"
                                       "<BOOK name=\"linuxdoc\" hide=\"True\" colldir=\"" +
                                       samples() +
                                       "\">\n"
                                       "<BOOK name=\"../samples/books/guide\" colldir=\"" +
                                       home.path() +
                                       "\">\n"
                                       "<BOOK name=\"..\" colldir=\"" +
                                       samples() +
                                       "\">\n"
                                       "</COLLECTION>\n");
    writeFile(b + "/booklist.txt",
              "<BOOK name=\"manpage\" alias=\"Manual\" colldir=\"" + samples() + "\">\n");
    window->setDatabaseOptions((a + "=First;" + b).c_str());
    // Both collections chosen.
    selectRows(window->_list->_collections, {2});
    reports.reports.clear();
    window->_list->_collectionsChanged();
    ASSERT_TRUE(pumpPg(pg, [&] { return window->_list->getNumRows() == 3; }));
    // "linuxdoc" (an upper-case "True" does not hide) has its single file only under the
    // samples, not under the collection itself: it is not available there.
    std::vector<std::string> expected = {"example v2", "Manual", "Manual"};
    EXPECT_EQ(lines(), expected);
    EXPECT_EQ(reports.count(2308), 3);
    EXPECT_TRUE(reports.said("linuxdoc"));

    std::map<std::string, std::string> opened;
    for (int row = 1; row <= 3; row++) {
        window->_list->_books->unselectAll();
        XmListSelectPos(window->_list->_books->list, row, False);
        owner.heard.clear();
        window->_item(BWIN_OPEN_BOOKS, 1);
        ASSERT_EQ(owner.heard.size(), 1u);
        EXPECT_EQ(owner.heard[0].message, BWIN_MSG_OPEN);
        EXPECT_EQ(owner.heard[0].a, samples());
        EXPECT_EQ(owner.heard[0].c, "(null)");
        opened[lines()[row - 1] + "@" + std::to_string(row)] = owner.heard[0].b;
    }
    EXPECT_EQ(opened["Manual@2"], "guide");
    EXPECT_EQ(opened["Manual@3"], "manpage");
    EXPECT_EQ(opened["example v2@1"], "example");

    char book[BWIN_NAME_SIZE];
    XmListSelectPos(window->_list->_books->list, 1, False);
    ASSERT_EQ(window->_list->getItemSel(book), 1);
    EXPECT_STREQ(book, "example");
    char small[4];
    short length = 0;
    EXPECT_EQ(window->getCurrentBook(small, sizeof small, &length, nullptr, 0, nullptr), 8);
    char big[64], coll[512];
    short collLength = 0;
    EXPECT_EQ(window->getCurrentBook(big, sizeof big, &length, coll, sizeof coll, &collLength), 0);
    EXPECT_STREQ(big, "example");
    EXPECT_EQ(length, 8);
    EXPECT_EQ(std::string(coll), samples());
    window->_list->_books->unselectAll();
    EXPECT_EQ(window->getCurrentBook(big, sizeof big, &length, nullptr, 0, nullptr), 160);

    // Collection aliases: the display name of the collection, not of a book.
    EXPECT_STREQ(window->getCollAlias(a.c_str()), "First");
    EXPECT_STREQ(window->getCollAlias(b.c_str()), b.c_str());
    EXPECT_STREQ(window->getBookAlias("manpage"), "Manual");
    _Ilist* items = ILISTnew(0, 1, nullptr, nullptr);
    window->_list->getLibraryItems(items, 0, 1);
    ASSERT_EQ(ILISTinqPosnL(items), 2);
    EXPECT_EQ(std::string(ILISTinqNameN(items, 1)), a + "=First");
    EXPECT_EQ(std::string(ILISTinqNameN(items, 2)), b);
    ILISTdestroy(items);
    char cols[512];
    short count = 0;
    window->getActiveCols(cols, sizeof cols, &length, &count);
    EXPECT_EQ(std::string(cols), "First;" + b);
    EXPECT_EQ(count, 2);
    screenshot("aliases", "bwin");
}

// The online-book viewer's library window on the sample online-book library: the shelves are
// its collections, every book their book lists name is listed (the lists begin with a comment
// line), and a query finds the books that hold its words.
TEST_F(BwinTest, TheSampleOnlineLibraryListsItsBooksAndAQueryFindsThem)
{
    const std::string shelves = VORDIX_BINARY_DIR "/samples/brevia/KWB_bookshelves";
    if (OSfile((shelves + "/guides/libidx").c_str()) != 2)
        GTEST_SKIP() << "the sample online-book library is not built";
    // As the viewer gives them: each shelf's path and the name it is shown by.
    window->setDatabaseOptions(
        (shelves + "/guides=guides;" + shelves + "/manuals=manuals").c_str());
    selectRows(window->_list->_collections, {2});
    reports.reports.clear();
    window->_list->_collectionsChanged();
    std::map<std::string, std::string> listed;
    for (const BwinRow& row : window->_list->_rows)
        listed[row.book.name] = row.line;
    EXPECT_EQ(listed["guide"], "LinuxDoc-Tools User's Guide v1.2");
    EXPECT_EQ(listed["manpage"], "Manual Page Example");
    EXPECT_EQ(listed.count("example-tr"), 1u);
    EXPECT_EQ(reports.count(2001), 0);
    // The headings of the two lists stand apart, and the collections' list is wide enough to
    // show the shelves' names, however short they are.
    std::vector<Widget> headings;
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(window->_list->widget, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    for (Cardinal i = 0; i < count; i++)
        if (XmIsLabel(children[i]) || XmIsLabelGadget(children[i]))
            headings.push_back(children[i]);
    ASSERT_EQ(headings.size(), 2u);
    Position left = 0, right = 0;
    Dimension leftWidth = 0, listWidth = 0, formWidth = 0;
    XtVaGetValues(headings[0], XmNx, &left, XmNwidth, &leftWidth, nullptr);
    XtVaGetValues(headings[1], XmNx, &right, nullptr);
    XtVaGetValues(window->_list->_collections->widget, XmNwidth, &listWidth, nullptr);
    XtVaGetValues(window->_list->widget, XmNwidth, &formWidth, nullptr);
    EXPECT_LE(left + leftWidth, right);
    EXPECT_GE(listWidth * 100, formWidth * 35) << listWidth << " of " << formWidth;
    screenshot("sample-library", "bwin");
    query("linuxdoc");
    std::map<std::string, long> found = counts();
    EXPECT_GT(found["guide"], 0);
    EXPECT_GT(found["example"], 0);
    screenshot("sample-library-query", "bwin");
}

// The books of a collection whose index is damaged stay listed after a query: it could not
// look into them, which tells nothing about what they hold.
TEST_F(BwinTest, ADamagedCollectionIndexKeepsItsBooksListed)
{
    std::string collection = home.path() + "/damaged";
    OSmkdir(collection.c_str());
    ASSERT_EQ(symlink((samples() + "/books").c_str(), (collection + "/books").c_str()), 0);
    OSmkdir((collection + "/libidx").c_str());
    writeFile(collection + "/libidx/books.lst", "\x01\x02 not a book list\n");
    window->setDatabaseOptions(collection.c_str());
    int all = window->_list->getNumRows();
    ASSERT_GE(all, 3);
    window->_queryField->setText("linuxdoc");
    window->_item(BWIN_DO_SEARCH, 1);
    EXPECT_EQ(window->_list->getNumRows(), all);
}

// A query longer than the window can run is refused with its length and the limit.
TEST_F(BwinTest, ATooLongQueryIsRefusedWithItsLengthAndTheLimit)
{
    int all = window->_list->getNumRows();
    for (size_t length : {size_t(2000), size_t(100) << 10}) {
        std::string text;
        while (text.size() < length)
            text += "linuxdoc ";
        text.resize(length);
        window->_queryField->setText(text.c_str());
        ASSERT_TRUE(xdo({"mousemove", "--sync", "1", "1"}));
        ASSERT_TRUE(clickLabelled(window->shell, "Search"));
        EXPECT_TRUE(boxShown(pg, window->shell,
                             "The query is too long: it holds " + std::to_string(length) +
                                 " characters, and a search here takes at most 255."))
            << length;
        EXPECT_EQ(window->_list->getNumRows(), all);
    }
}

// A query pasted into the query field by another program (2,000 characters, or a page of
// 100 KB, with the middle button) is taken, and Return refuses it at once with its length and
// the limit, as a typed query is.
TEST_F(BwinTest, AQueryPastedFarTooLongIsRefusedWithItsLengthAndTheLimit)
{
    const std::string shelves = VORDIX_BINARY_DIR "/samples/brevia/KWB_bookshelves";
    window->setDatabaseOptions((shelves + "/guides=guides").c_str());
    int all = window->_list->getNumRows();
    ASSERT_GE(all, 1);
    Widget field = window->_queryField->text;
    ASSERT_TRUE(XtIsSensitive(field));
    int x = 0, y = 0;
    rootCentre(field, &x, &y);
    for (size_t length : {size_t(2000), size_t(100) << 10}) {
        std::string page;
        while (page.size() < length)
            page += "linuxdoc ";
        page.resize(length);
        window->_queryField->clear();
        // A pointer already on the field would not move, and xdotool would wait for it.
        ASSERT_TRUE(xdo({"mousemove", "--sync", "1", "1"}));
        // The paster serves one request, the paste's.
        Window before = XGetSelectionOwner(pg->display, XA_PRIMARY);
        DisplayProgram primary(sharedScreen(24).server.display(),
                               {"xclip", "-i", "-selection", "primary", "-l", "1", "-quiet",
                                home.write("page", page)});
        ASSERT_TRUE(pumpPg(pg, [&] {
            Window owner = XGetSelectionOwner(pg->display, XA_PRIMARY);
            return owner != None && owner != before;
        }));
        ASSERT_TRUE(
            xdo({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "2"}));
        EXPECT_TRUE(pumpPg(pg, [&] { return XmTextFieldGetLastPosition(field) == (int)length; }))
            << "the paste of " << length << " did not arrive whole";
        ASSERT_TRUE(xdo({"key", "Return"}));
        EXPECT_TRUE(boxShown(pg, window->shell,
                             "The query is too long: it holds " + std::to_string(length) +
                                 " characters, and a search here takes at most 255."))
            << length;
        EXPECT_EQ(window->_list->getNumRows(), all);
        pumpPg(pg, [&] { return primary.finished(); });
    }
}

// A book list's comment lines and blank lines are no books and hide none.
TEST_F(BwinTest, CommentLinesOfABookListAreSkipped)
{
    const std::string book = "<BOOK name=guide colldir=\"" + samples() + "\">\n";
    const std::string other = "<BOOK name=example colldir=\"" + samples() + "\">\n";
    const struct {
        std::string text;
        size_t books;
    } cases[] = {
        {"# The shelf's books.\n" + book, 1},
        {"# One.\n\n# Two, with 'quotes' and <angles>.\n" + book + "# Between.\n" + other, 2},
        {book + "# After the last.\n", 1},
    };
    std::string collection = home.path() + "/commented";
    OSmkdir(collection.c_str());
    for (const auto& c : cases) {
        writeFile(collection + "/booklist.txt", c.text);
        window->setDatabaseOptions(collection.c_str());
        EXPECT_EQ(window->_list->_rows.size(), c.books) << c.text;
    }
}

// Collections whose paths or names hold the shelf list's own characters are listed by their
// names, each with its own books, in the window and in its Open Books dialog.
TEST_F(BwinTest, CollectionPathsAndNamesMayHoldAnyCharacter)
{
    const struct {
        const char* folder;
        const char* name; // null: listed by its path
    } cases[] = {{"x;y", "First;one"}, {"eq=x", nullptr}, {"c:d e|f", "c:d e|f=g"}, {"p|q", "r s"}};
    std::string list;
    std::vector<std::string> shown;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        std::string collection = home.path() + "/" + cases[i].folder;
        OSmkdir(collection.c_str());
        writeFile(collection + "/booklist.txt", "<BOOK name=manpage alias=\"Alias " +
                                                    std::to_string(i) + "\" colldir=\"" +
                                                    samples() + "\">\n");
        SHLFappend(list, collection.c_str(), cases[i].name);
        shown.push_back(cases[i].name ? cases[i].name : collection);
    }
    auto listed = [&](BwinList* bwinList) {
        std::vector<std::string> out;
        CtlList* collections = bwinList->_collections;
        for (int row = 1; row <= collections->getNumItems(); row++) {
            collections->unselectAll();
            XmListSelectPos(collections->list, row, False);
            bwinList->_collectionsChanged();
            std::string books;
            for (const BwinRow& r : bwinList->_rows)
                books += " " + r.line;
            out.push_back(collections->getItem(row) + books);
        }
        return out;
    };
    std::vector<std::string> expected;
    for (size_t i = 0; i < shown.size(); i++)
        expected.push_back(shown[i] + " Alias " + std::to_string(i));
    window->setDatabaseOptions(list.c_str());
    EXPECT_EQ(listed(window->_list), expected);
    window->showOpenDialog(nullptr);
    ASSERT_NE(window->_bookDialogList, nullptr);
    EXPECT_EQ(listed(window->_bookDialogList), expected);
    window->removeOpenDialog();
}

// A book opened from the Open Books dialog is titled as one opened from the window's own list:
// by the title its collection gives it, also when the window shows another collection.
TEST_F(BwinTest, ABookOpenedEitherWayHasItsTitle)
{
    std::string list;
    const char* const books[][2] = {{"first", "guide"}, {"second", "manpage"}};
    for (const auto& book : books) {
        std::string collection = home.path() + "/" + book[0];
        OSmkdir(collection.c_str());
        writeFile(collection + "/booklist.txt", "<BOOK name=" + std::string(book[1]) +
                                                    " alias=\"Title of " + book[0] +
                                                    "\" colldir=\"" + samples() + "\">\n");
        SHLFappend(list, collection.c_str(), book[0]);
    }
    window->setDatabaseOptions(list.c_str());
    // The window shows the first collection; the dialog opens a book of the second.
    const struct {
        const char* way;
        std::function<void()> open;
        const char* title;
    } cases[] = {
        {"the window's list",
         [&] {
             XmListSelectPos(window->_list->_books->list, 1, False);
             window->_item(BWIN_OPEN_BOOKS, 1);
         },
         "Title of first"},
        {"Open Books",
         [&] {
             window->showOpenDialog(nullptr);
             BwinList* dialog = window->_bookDialogList;
             ASSERT_NE(dialog, nullptr);
             dialog->_collections->unselectAll();
             XmListSelectPos(dialog->_collections->list, 2, False);
             dialog->_collectionsChanged();
             XmListSelectPos(dialog->_books->list, 1, False);
             window->_bookDialogButton(1);
         },
         "Title of second"},
    };
    for (const auto& c : cases) {
        owner.heard.clear();
        c.open();
        ASSERT_EQ(owner.heard.size(), 1u) << c.way;
        EXPECT_EQ(owner.heard[0].message, BWIN_MSG_OPEN) << c.way;
        EXPECT_EQ(owner.heard[0].title, c.title) << c.way;
    }
}

// The Open Books dialog keeps its width however often a collection is chosen in it.
TEST_F(BwinTest, TheOpenBooksDialogKeepsItsWidth)
{
    std::string list;
    const char* const titles[][2] = {{"first", "A guide whose title is rather long indeed"},
                                     {"second", "G"},
                                     {"third", "A middling title"}};
    for (const auto& title : titles) {
        std::string collection = home.path() + "/" + title[0];
        OSmkdir(collection.c_str());
        writeFile(collection + "/booklist.txt", "<BOOK name=guide alias=\"" +
                                                    std::string(title[1]) + "\" colldir=\"" +
                                                    samples() + "\">\n");
        SHLFappend(list, collection.c_str(), title[0]);
    }
    window->setDatabaseOptions(list.c_str());
    window->showOpenDialog(nullptr);
    ASSERT_NE(window->_bookDialogList, nullptr);
    Widget shell = XtParent(window->_bookDialog->widget);
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(shell); }));
    Dimension first = shell->core.width;
    std::vector<int> widths;
    for (int click = 0; click < 6; click++) {
        BwinList* dialog = window->_bookDialogList;
        dialog->_collections->unselectAll();
        XmListSelectPos(dialog->_collections->list, 1 + click % 3, False);
        dialog->_collectionsChanged();
        // A narrower dialog comes back from the window manager, if at all, within the bound.
        pumpPg(
            pg, [&] { return shell->core.width != first; }, 100);
        widths.push_back(shell->core.width);
    }
    EXPECT_EQ(widths, std::vector<int>(widths.size(), first));
    window->removeOpenDialog();
}

// The Open Books dialog shows its two labels whole, side by side, and the books' names.
TEST_F(BwinTest, TheOpenBooksDialogShowsItsLabelsWhole)
{
    window->setDatabaseOptions(samples().c_str());
    window->showOpenDialog(nullptr);
    ASSERT_NE(window->_bookDialogList, nullptr);
    Widget form = window->_bookDialogList->widget;
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(XtParent(window->_bookDialog->widget)); }));
    std::vector<Widget> labels;
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(form, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    for (Cardinal i = 0; i < count; i++)
        if (!strcmp(XtName(children[i]), "label"))
            labels.push_back(children[i]);
    ASSERT_EQ(labels.size(), 2u);
    for (Widget label : labels) {
        XtWidgetGeometry wanted = {};
        XtQueryGeometry(label, nullptr, &wanted);
        EXPECT_GE(label->core.width, wanted.width) << XtName(label);
    }
    EXPECT_LE(labels[0]->core.x + labels[0]->core.width, labels[1]->core.x);
    // A long collection path may scroll; the books' names are shown whole.
    Widget books = window->_bookDialogList->_books->list;
    XtWidgetGeometry wanted = {};
    XtQueryGeometry(books, nullptr, &wanted);
    EXPECT_GE(books->core.width, wanted.width);
    screenshot("open-books", "bwin");
    window->removeOpenDialog();
}

// Escape closes the library's dialogs as their Cancel buttons do.
TEST_F(BwinTest, EscapeClosesTheDialogs)
{
    window->setDatabaseOptions(samples().c_str());
    struct Case {
        const char* what;
        std::function<void()> open;
        std::function<MgrDialog*()> dialog;
    } cases[] = {
        {"open books", [&] { window->showOpenDialog(nullptr); },
         [&] { return window->_bookDialog; }},
        {"search options", [&] { window->_item(BWIN_LOOKUP_OPTS, 1); },
         [&] { return window->_lookupPopup; }},
        {"layout", [&] { window->_item(BWIN_ORIENT_OPTS, 1); },
         [&] { return window->_orientPopup; }},
    };
    for (const Case& c : cases) {
        c.open();
        ASSERT_NE(c.dialog(), nullptr) << c.what;
        Widget shell = XtParent(c.dialog()->widget);
        ASSERT_TRUE(pumpPg(pg, [&] { return viewable(shell); })) << c.what;
        XSetInputFocus(pg->display, XtWindow(shell), RevertToParent, CurrentTime);
        ASSERT_TRUE(xdo({"key", "Escape"})) << c.what;
        EXPECT_TRUE(pumpPg(pg, [&] { return c.dialog() == nullptr; })) << c.what;
    }
}

// Choosing "Found" and cancelling the dialog leaves counting as it was.
TEST_F(BwinTest, ACancelledOptionDialogKeepsTheValues)
{
    window->setDatabaseOptions(samples().c_str());
    window->_item(BWIN_LOOKUP_OPTS, 1);
    ASSERT_TRUE(clickLabelled(window->shell, "Found"));
    ASSERT_TRUE(pumpPg(pg, [&] { return window->_feedback == 1; }));
    screenshot("options", "bwin");
    ASSERT_TRUE(clickLabelled(window->shell, "Cancel"));
    ASSERT_TRUE(pumpPg(pg, [&] { return window->_lookupPopup == nullptr; }));
    EXPECT_EQ(window->_feedback, 0);
    query("sgml");
    long largest = 0;
    for (const auto& c : counts())
        largest = std::max(largest, c.second);
    EXPECT_GT(largest, 1);

    // Taken with OK, it counts found-or-not and is kept as a setting.
    window->_item(BWIN_LOOKUP_OPTS, 1);
    ASSERT_TRUE(clickLabelled(window->shell, "Found"));
    ASSERT_TRUE(clickLabelled(window->shell, "OK"));
    ASSERT_TRUE(pumpPg(pg, [&] { return window->_lookupPopup == nullptr; }));
    int saved = -1;
    pg->getResource("opt_feedback", &saved);
    EXPECT_EQ(saved, 1);
    query("sgml");
    for (const auto& c : counts())
        EXPECT_EQ(c.second, 1) << c.first;
}

// The order of book lines with the status column.
TEST(BwinListSort, StatusesThenNames)
{
    struct Case {
        const char* a;
        const char* b;
        int sorter;
        bool before;
    } cases[] = {
        {"   12 zeta", "    3 alpha", BWIN_SORT_STATUS, true},
        {"    3 alpha", "      beta", BWIN_SORT_STATUS, true},
        {"      beta", "   --  gamma", BWIN_SORT_STATUS, false},
        {"   -- gamma", "    1 delta", BWIN_SORT_STATUS, false},
        {"    5 Beta", "    5 alpha", BWIN_SORT_STATUS, false},
        {"    9 beta", "    1 Alpha", BWIN_SORT_NAME, false},
        {"alpha", "Beta", -BWIN_SORT_STATUS, true},
        {"Beta", "alpha", -BWIN_SORT_NAME, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(_BWINlistBefore(c.a, c.b, c.sorter), c.before) << c.a << " / " << c.b;
}

TEST(BwinListNames, PathsStayInsideTheCollection)
{
    for (const char* bad : {"", "..", "a/b", "../x", "x.."})
        EXPECT_FALSE(_BWINsafeName(bad)) << bad;
    for (const char* good : {"guide", "my.book", "a b"})
        EXPECT_TRUE(_BWINsafeName(good)) << good;
}

} // namespace

namespace {

// A query whose per-book counts the collection gives only approximately shows "    ?" first;
// refined in the background, each row ends with the book's exact count, as the book's own
// index gives it.
TEST_F(BwinTest, ApproximateCountsAreRefinedWhileIdle)
{
    window->setDatabaseOptions(samples().c_str());
    query("sgml and linuxdoc");
    ASSERT_TRUE(window->_needsRefine) << "the collection's counts are exact for this query";
    for (const BwinRow& row : window->_list->_rows)
        EXPECT_EQ(row.line.substr(0, 6), "    ? ") << row.book.name;
    window->_item(BWIN_REFINE_BACK, 1);
    ASSERT_NE(window->_backgroundId, 0u);
    // Idle work runs while the loop waits for input: a short timer ends each wait. On a busy
    // machine many waits find their timer already due and run no idle work, so the bound is
    // wide.
    int calls = 0;
    ASSERT_TRUE(pumpPg(
        pg,
        [&] {
            if (window->_backgroundId) {
                calls++;
                pg->addTimeoutFunction(
                    1, [](void*) {}, nullptr);
                XtAppProcessEvent(pg->appContext, XtIMAll);
            }
            return window->_backgroundId == 0;
        },
        40000));
    EXPECT_GE(calls, 4);
    _Qnb* qnb = QNBnew((samples() + "/libidx").c_str(), QNB_OPEN);
    ASSERT_NE(qnb, nullptr);
    int flags = 0;
    _QnbQuery* q = QNBnewQuery(qnb, "sgml and linuxdoc", QNB_WORDS, &flags);
    ASSERT_NE(q, nullptr);
    std::map<std::string, long> expected;
    for (const char* book : {"example", "guide", "linuxdoc", "manpage"}) {
        long n = 0;
        if (QNBqueryExactHits(q, samples().c_str(), book, &n) == 1 && n > 0)
            expected[book] = n;
    }
    QNBdestroyQuery(q);
    QNBdestroy(qnb);
    EXPECT_EQ(counts(), expected);
    screenshot("refined", "bwin");
}

} // namespace
