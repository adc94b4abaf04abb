// The library and its shelves on the two-shelf test library: shelves and books from the book
// lists, their attributes, the scopes and the index-tag map, the selection state text.
#include "BooksTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "locations/books/JmBook.h"
#include "locations/books/JmBookShelf.h"
#include "locations/books/JmBookText.h"
#include "locations/books/JmLibrary.h"
#include "locations/books/JmShelfList.h"

namespace {

// Builds libraries from lists of shelf paths and checks which shelves, books, attributes and
// scopes come out. A test fills the fixture's library first, then reaches books by shelf and
// position. Tests that need their own book lists or odd paths copy a shelf into a temporary folder
// and write the list before the library reads it. The JmBookText tests run without a library and
// check the text helpers for index tags, scopes and message formats.
class JmLibraryTest : public BooksTest {
protected:
    void TearDown() override
    {
        // The member lib is destroyed only after TearDown has returned, so it is closed by hand
        // here, before the base fixture takes down what lib was opened with.
        lib.reallyClose();
        BooksTest::TearDown();
    }
    JmLibrary lib;
};

TEST_F(JmLibraryTest, ReadsBothShelvesFromTheirBookLists)
{
    ASSERT_EQ(initLibrary(lib, bothShelves()), 1);
    EXPECT_STREQ(lib.libTitle(), "library");
    ASSERT_EQ(lib.bookShelfsLen(), 2);
    // A position equal to the length, or below zero, gives null.
    EXPECT_EQ(lib.bookShelfs(2), nullptr);
    EXPECT_EQ(lib.bookShelfs(-1), nullptr);
    JmBookShelf* guides = lib.bookShelfs(0);
    JmBookShelf* manuals = lib.bookShelfs(1);
    EXPECT_STREQ(guides->shlfTitle(), "guides");
    EXPECT_EQ(std::string(guides->metaPath()), testLibrary() + "/");
    ASSERT_EQ(guides->booksLen(1), 2);
    ASSERT_EQ(manuals->booksLen(1), 2);
    EXPECT_EQ(guides->books(2), nullptr);
    JmBook* guide = guides->books(0);
    EXPECT_STREQ(guide->name(), "guide");
    EXPECT_STREQ(guide->bkTitle(), "LinuxDoc-Tools User's Guide");
    EXPECT_STREQ(guide->titleTag(), "HEADING");
    EXPECT_EQ(guide->bType(), JmBook::KWB_END_USER);
    // The version text is the title, a line break and the number. A book without an alias has its
    // name as the title, as example shows further down with "example\n2.0".
    EXPECT_STREQ(guide->version(), "LinuxDoc-Tools User's Guide\n1.2");
    EXPECT_STREQ(guide->srchTags(), "<SECT>;<SECT1>;");
    // The names run one ahead of the tags: entry 0 is the unrestricted scope, so Sections is scope
    // 1 while its tag stands first in srchTags().
    EXPECT_STREQ(guide->srchTagsAlias(), "Everything,Sections,Subsections,");
    EXPECT_STREQ(guides->books(1)->name(), "example");
    EXPECT_EQ(guides->books(1)->bType(), JmBook::GENERIC);
    EXPECT_STREQ(manuals->books(0)->name(), "manpage");
    EXPECT_STREQ(manuals->books(0)->titleTag(), "TITLE");
    EXPECT_STREQ(manuals->books(1)->name(), "example-tr");
    // With 1 the size counts the books, 2 + 2. With 0 it counts a line for each shelf, plus the
    // books of the shelves that are expanded.
    EXPECT_EQ(lib.szLibrary(1), 4);
    EXPECT_EQ(lib.szLibrary(0), 2); // two shelves, neither expanded
}

TEST_F(JmLibraryTest, ScopesAreMergedThroughTheIndexTagMapAndPutInQueryForm)
{
    ASSERT_EQ(initLibrary(lib, bothShelves()), 1);
    // The map sends SECT1 to SECT, which the guide declared first: one scope for both.
    ASSERT_EQ(lib.commonTagsLen(), 3);
    // Scope 0 has an empty tag because it restricts nothing.
    EXPECT_STREQ(lib.commonTag(0), "");
    EXPECT_STREQ(lib.commonTag(1), "<SECT>");
    EXPECT_STREQ(lib.commonTag(2), "<REFSECT1>");
    EXPECT_STREQ(lib.commonTagsAlias(), "Everything,Sections,Manual sections,");
    EXPECT_EQ(lib.getCommonGran(0), 1);
    EXPECT_EQ(lib.getCommonGran(1), 1);
    // Positions outside the three scopes fall back to granularity 1.
    EXPECT_EQ(lib.getCommonGran(7), 1);
    EXPECT_EQ(lib.getCommonGran(-1), 1);
}

TEST_F(JmLibraryTest, TheSelectionStateIsSavedAndRestored)
{
    ASSERT_EQ(initLibrary(lib, bothShelves()), 1);
    EXPECT_STREQ(lib.save(), "");
    lib.bookShelfs(0)->books(1)->setSelected(1);
    lib.bookShelfs(1)->setBHidden(1);
    lib.bookShelfs(1)->books(0)->setSelected(1);
    std::string state = lib.save();
    // Entries go shelf by shelf and end in a semicolon: a path with ",0" marks a hidden shelf, a
    // path with a colon and a name marks a selected book. The hidden mark of a shelf comes before
    // its books.
    EXPECT_EQ(state,
              guidesShelf() + ":example;" + manualsShelf() + ",0;" + manualsShelf() + ":manpage;");

    JmLibrary again;
    ASSERT_EQ(again.init(context, testLibrary().c_str(), bothShelves().c_str(), 1), 1);
    again.setState(state.c_str());
    EXPECT_EQ(std::string(again.save()), state);
    EXPECT_FALSE(again.bookShelfs(0)->books(0)->selected());
    EXPECT_TRUE(again.bookShelfs(0)->books(1)->selected());
    // Nothing in the state text says that this shelf is expanded; restoring a selected book on it
    // is what displays its books.
    EXPECT_TRUE(again.bookShelfs(0)->booksDisplayed());
    EXPECT_TRUE(again.bookShelfs(1)->bHidden());
    EXPECT_EQ(again.szLibrary(0), 3 + 3); // both shelves expanded; hiding a shelf hides no book
    // Only marks are added; an empty text changes nothing, none selects everything.
    again.setState("");
    EXPECT_EQ(std::string(again.save()), state);
    again.setState(nullptr);
    EXPECT_TRUE(again.bookShelfs(0)->books(0)->selected());
    EXPECT_TRUE(again.bookShelfs(1)->books(1)->selected());
    // The fixture closes lib alone, so this second library has to be closed here.
    again.reallyClose();
}

TEST_F(JmLibraryTest, ShelfListsSplitAtSeparatorsAndNamingAShelfAgainRescansIt)
{
    TempDir shelves;
    ASSERT_TRUE(copyTree(guidesShelf(), shelves.file("a")));
    ASSERT_TRUE(copyTree(manualsShelf(), shelves.file("b")));
    std::string a = shelves.file("a"), b = shelves.file("b");
    // The leading colon makes the whole list count as empty, although two good paths follow. After
    // this failed init the library can still take shelves through addNew.
    EXPECT_EQ(lib.init(context, shelves.path().c_str(), (":" + a + ":" + b).c_str(), 1), 0);
    EXPECT_EQ(postedError(), "no shelves");
    EXPECT_EQ(lib.bookShelfsLen(), 0);
    // A semicolon followed by a blank is one separation, so no empty third path arises.
    EXPECT_EQ(lib.addNew((a + "; " + b).c_str()), 1);
    EXPECT_EQ(lib.bookShelfsLen(), 2);
    EXPECT_EQ(lib.addNew(a.c_str()), 0);
    // The new list repeats guide, adds fresh and leaves out example. The rescan gives 3 books, not
    // 2: it adds what is new and keeps a book that the list no longer names. Without a change on
    // disk, the call above returned 0.
    shelves.write("a/booklist.txt", "<BOOK name=guide>\n<book name=fresh>\n");
    ASSERT_TRUE(copyTree(guidesShelf() + "/books/guide", shelves.file("a/books/fresh")));
    EXPECT_EQ(lib.addNew(a.c_str()), 1);
    EXPECT_EQ(lib.bookShelfsLen(), 2);
    EXPECT_EQ(lib.bookShelfs(0)->booksLen(1), 3);
    EXPECT_EQ(lib.bkShlfExists(b.c_str()), 1);
    EXPECT_EQ(lib.bkShlfExists("/nowhere"), -1);
}

// A joined list keeps every shelf path whole, whatever it holds; a list written by hand splits at
// its separators, and a backslash keeps the next character in the path.
TEST_F(JmLibraryTest, ShelfPathsWithBlanksColonsAndSemicolonsSurviveTheList)
{
    TempDir shelves;
    JmStrArray paths;
    for (const char* name : {"my books", "a:b", "c;d", "tab\tand\\back"}) {
        ASSERT_TRUE(copyTree(guidesShelf(), shelves.file(name)));
        paths.append(JmStr(shelves.file(name).c_str()));
    }
    // Each folder name holds a character that would split or escape a handwritten list, so joining
    // must protect it for init to split the list back into the same four paths.
    JmStr list = jmJoinShelves(paths);
    ASSERT_EQ(lib.init(context, shelves.path().c_str(), list, 1), 1);
    ASSERT_EQ(lib.bookShelfsLen(), 4);
    for (int i = 0; i < 4; i++) {
        EXPECT_STREQ(lib.bookShelfs(i)->path(), paths[(unsigned int)i]);
        EXPECT_EQ(lib.bookShelfs(i)->booksLen(1), 2) << paths[(unsigned int)i];
    }

    // A trailing separator adds no empty path, and neither does a run of a semicolon and a blank.
    // An escaped backslash gives one backslash; a single one at the very end has nothing to
    // protect and stays as it is. A leading colon gives no paths at all, which is why the init
    // with such a list fails above.
    struct Case {
        const char* list;
        std::vector<std::string> paths;
    } cases[] = {
        {"/a:/b", {"/a", "/b"}},
        {":/a:/b", {}},
        {"/a; /b\t/c", {"/a", "/b", "/c"}},
        {"/my\\ books;/x\\:y\\;z;", {"/my books", "/x:y;z"}},
        {"/ends\\\\", {"/ends\\"}},
        {"/dangling\\", {"/dangling\\"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        JmStrArray split;
        jmSplitShelves(c.list, split);
        std::vector<std::string> got;
        for (unsigned int i = 0; i < split.length(); i++)
            got.push_back(static_cast<const char*>(split[i]));
        EXPECT_EQ(got, c.paths) << c.list;
    }
}

TEST_F(JmLibraryTest, BooksAreFoundOnTheNamedShelfThenItsSiblingsThenAnywhere)
{
    TempDir shelves;
    ASSERT_TRUE(copyTree(guidesShelf(), shelves.file("a")));
    ASSERT_TRUE(copyTree(guidesShelf(), shelves.file("b")));
    std::string both = shelves.file("a") + ":" + shelves.file("b") + ":" + manualsShelf();
    ASSERT_EQ(lib.init(context, shelves.path().c_str(), both.c_str(), 1), 1);
    JmBookShelf* a = lib.bookShelfs(0);
    JmBookShelf* b = lib.bookShelfs(1);
    // Shelf a comes first in the library and has a guide too, so this result shows that the named
    // shelf goes before library order.
    EXPECT_EQ(lib.find("guide", b->path()), b->books(0));
    EXPECT_EQ(lib.find("guide", a->path()), a->books(0));
    // A shelf that is not in the library: its siblings in the same folder come first.
    EXPECT_EQ(lib.find("guide", shelves.file("c").c_str()), a->books(0));
    // Neither a nor its sibling b holds manpage, so the search goes on to the manuals shelf.
    EXPECT_EQ(lib.find("manpage", a->path()), lib.bookShelfs(2)->books(0));
    EXPECT_EQ(lib.find("guide", nullptr), a->books(0));
    EXPECT_EQ(lib.find("nosuch", nullptr), nullptr);
    EXPECT_EQ(lib.find(static_cast<const char*>(nullptr), nullptr), nullptr);
    // The book is opened first so that it has an engine id to be found by.
    ASSERT_EQ(b->books(1)->open(1), 1);
    EXPECT_EQ(lib.find(b->books(1)->bId()), b->books(1));
}

// Book lists are read line by line; only "<BOOK ...>" lines in the three spellings count.
TEST_F(JmLibraryTest, BookListLinesAndAttributes)
{
    TempDir shelf;
    ASSERT_TRUE(copyTree(guidesShelf() + "/books", shelf.file("books")));
    // Several lines name guide, yet it becomes one book with the attributes of the line whose
    // alias is "The Guide": the later alias Twice does not replace them, nor does the indented
    // line before it take their place. Lines without a name add no book, which leaves guide and
    // example.
    shelf.write("booklist.txt",
                "# a comment\n\n"
                "  <BOOK name=guide>\n"
                "<Books name=guide>\n"
                "<book name=guide alias='The Guide' hide=yes srchtags=A::1 srchres=0 "
                "chaptertag=SECT indextag=IDX glossarytag=GL grantag=SECT1 type=kwb_admin>\n"
                "<Book name=guide alias=Twice>\n"
                "<BOOK>\n"
                "<BOOK alias=nameless>\n"
                "<BOOK name=example hide=TRUE version=2.0 type=other>\n");
    JmBookShelf* s = nullptr;
    ASSERT_EQ(lib.init(context, shelf.path().c_str(), shelf.path().c_str(), 1), 1);
    s = lib.bookShelfs(0);
    ASSERT_EQ(s->booksLen(1), 2);
    // With 0 the hidden book is left out of the count. The value TRUE hides example, while yes
    // does not hide guide.
    EXPECT_EQ(s->booksLen(0), 1);
    JmBook* guide = s->books(0);
    EXPECT_STREQ(guide->bkTitle(), "The Guide");
    EXPECT_FALSE(guide->bHidden());
    EXPECT_EQ(guide->bSrchRes(), 0);
    EXPECT_STREQ(guide->chapTag(), "SECT");
    EXPECT_STREQ(guide->indexTag(), "IDX");
    EXPECT_STREQ(guide->glossTag(), "GL");
    EXPECT_STREQ(guide->granTag(), "SECT1");
    EXPECT_EQ(guide->bType(), JmBook::KWB_ADMIN);
    // The double colon parts a tag from its alias: "A::1" becomes the tag A in angle brackets and
    // the scope name 1.
    EXPECT_STREQ(guide->srchTags(), "<A>;");
    EXPECT_STREQ(guide->srchTagsAlias(), "Everything,1,");
    EXPECT_EQ(guide->getGran(1), 1);
    JmBook* example = s->books(1);
    EXPECT_TRUE(example->bHidden());
    EXPECT_STREQ(example->version(), "example\n2.0");
    EXPECT_EQ(example->bType(), JmBook::GENERIC);
    // A hidden book does not take a selection.
    example->setSelected(1);
    EXPECT_FALSE(example->selected());
}

TEST_F(JmLibraryTest, AShelfWithoutBookListTakesTheBooksFolder)
{
    TempDir shelf;
    ASSERT_TRUE(copyTree(manualsShelf() + "/books", shelf.file("books")));
    ASSERT_EQ(lib.init(context, shelf.path().c_str(), shelf.path().c_str(), 0), 1);
    JmBookShelf* s = lib.bookShelfs(0);
    ASSERT_EQ(s->booksLen(1), 2);
    EXPECT_GE(s->bkExists("manpage"), 0);
    EXPECT_GE(s->bkExists("example-tr"), 0);
    EXPECT_EQ(s->bkExists("guide"), -1);
    // The last argument of init was 0, which leaves the library without a parser, so a search
    // request is refused.
    EXPECT_EQ(lib.parser(), nullptr);
    EXPECT_EQ(lib.requestSrch("example", 0), 0);
}

// A book list is read whole through the reading door and its bound: one that cannot be read (past
// the bound, of a size past what a count of 32 bits holds, no file) is said with the reason, not
// read in part; an empty one lists no book and says nothing.
TEST_F(JmLibraryTest, ABookListThatCannotBeReadIsSaidWithItsReason)
{
    const std::string line = "<BOOK name=guide>\n";
    struct Case {
        const char* what;
        off_t size; // the list of the line made this long with a hole, unless make is given
        int (*make)(const char* list); // makes the list another thing
        const char* reason;
    };
    // The second size is 4294967296 + 18 bytes, and 18 is the length of the line: a size cut to 32
    // bits would pass for a good short list. In the lambdas, unlink gives 0 on success, so the
    // value after ?: is the result of making the new object; a failed unlink is returned itself.
    const Case cases[] = {
        {"32 MiB", off_t(32) << 20, nullptr, "larger than 16777216 bytes"},
        {"4 GiB and a line", (off_t(1) << 32) + off_t(line.size()), nullptr, "larger than"},
        {"named pipe", 0, [](const char* list) { return unlink(list) ?: mkfifo(list, 0600); },
         "named pipe"},
        {"folder", 0, [](const char* list) { return unlink(list) ?: mkdir(list, 0700); }, "folder"},
        {"empty", 0, [](const char* list) { return truncate(list, 0); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir shelf;
        ASSERT_TRUE(copyTree(guidesShelf() + "/books", shelf.file("books")));
        std::string list = shelf.write("booklist.txt", line);
        ASSERT_EQ(c.make ? c.make(list.c_str()) : truncate(list.c_str(), c.size), 0);
        forgetPosted();
        JmLibrary library;
        library.init(context, shelf.path().c_str(), shelf.path().c_str(), 0);
        // The books folder does hold guide, but a list that is unreadable or empty does not fall
        // back to the folder as an absent list does.
        EXPECT_EQ(library.find("guide", nullptr), nullptr);
        std::string said = postedWarning();
        if (c.reason) {
            EXPECT_NE(said.find("unreadable list " + list + ": "), std::string::npos) << said;
            EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        } else {
            EXPECT_EQ(said, "");
        }
        library.reallyClose();
    }
}

TEST(JmBookText, IndexTagLines)
{
    JmStrArray tags, under;
    // Names are put in capitals and a value ends at a closing angle bracket, so the first line
    // gives SECT1 and CHAPTER with its opening bracket kept, and the last gives B and C. The
    // comment, the line with UNDER before TAG and the one with an empty UNDER give nothing.
    jmParseIdxConfig(JmStr("tag=sect1 under=<chapter>\n\n# TAG=x UNDER=y\nUNDER=X TAG=Y\n"
                           "TAG=a UNDER=\nTAG=b  UNDER=c> more\n"),
                     tags, under);
    ASSERT_EQ(tags.length(), 2u);
    EXPECT_STREQ(tags[0], "SECT1");
    EXPECT_STREQ(under[0], "<CHAPTER");
    EXPECT_STREQ(tags[1], "B");
    EXPECT_STREQ(under[1], "C");
}

TEST(JmBookText, ScopesInQueryForm)
{
    // A blank between names becomes "or" and a comma becomes "inside". Bare names are put in angle
    // brackets; one that already begins with a bracket is left alone, even without the closing
    // one.
    struct Case {
        const char* scope;
        const char* query;
    } cases[] = {
        {"SECT1 SECT2,CHAPTER", "<SECT1> or <SECT2> inside <CHAPTER>"},
        {"TITLE", "<TITLE>"},
        {"<CHAPTER", "<CHAPTER"},
        {"A B C", "<A> or <B> or <C>"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(jmScopeQueryForm(JmStr(c.scope)), c.query) << c.scope;
}

TEST(JmBookText, FormatsTakeOnePlaceholderAndNothingElse)
{
    EXPECT_STREQ(jmFormatText("cannot open %s", "guide"), "cannot open guide");
    // The first %s takes the text and %% shrinks to one percent sign. Other placeholders stay as
    // plain characters, so a format can't ask for arguments that were not passed.
    EXPECT_STREQ(jmFormatText("%s and %s, 100%% %d %n", "a"), "a and %s, 100% %d %n");
    EXPECT_STREQ(jmFormatText(nullptr, "guide"), "guide");
    EXPECT_STREQ(jmFormatNumber("within %d words of", 12), "within 12 words of");
    EXPECT_STREQ(jmFormatNumber("%s %d", 3), "%s 3");
}

} // namespace

namespace {

// The sample library of the program, a shelf without a book list: its books folder holds the
// compiled Debian documents and a virtual book over two of them.
TEST_F(JmLibraryTest, TheSampleLibraryIsAShelfOfItsBooksFolder)
{
    std::string samples = VORDIX_BINARY_DIR "/samples";
    ASSERT_EQ(initLibrary(lib, samples), 1);
    JmBookShelf* shelf = lib.bookShelfs(0);
    ASSERT_EQ(shelf->booksLen(1), 4);
    for (const char* name : {"guide", "example", "manpage", "linuxdoc"})
        EXPECT_GE(shelf->bkExists(name), 0) << name;
    lib.setState(nullptr);
    ASSERT_EQ(lib.requestSrch("sgml", 0), 1);
    EXPECT_EQ(postedError(), "");
    EXPECT_STREQ(shelf->invalidBks(), "");
    EXPECT_GT(lib.hits(), 0);
    // Hits are numbered from 1 and the title array from 0. With a single shelf, the library's hit
    // count is also the length of that shelf's titles.
    for (int n = 1; n <= lib.hits(); n++)
        EXPECT_NE(shelf->titlesPtr()[n - 1], nullptr);
}

} // namespace
