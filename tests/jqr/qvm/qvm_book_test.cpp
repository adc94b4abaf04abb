// Books: the database search over the database list and collection files, sharing and open
// counts, cached opens, the active view, script evaluation and the style-sheet menus.
#include "qvm_fixture.h"

#include <filesystem>
#include <string>

#include "engine/base/ili.h"
#include "engine/base/stp.h"
#include "jqr/qvm/qvm_book.h"

namespace {

namespace fs = std::filesystem;

int countClose(QvmBookId, void* count, void*, void*)
{
    ++*static_cast<int*>(count);
    return 0;
}

TEST_F(QvmServerTest, ABookIsFoundInTheListedDatabasesThenThroughCollectionFiles)
{
    // "empty" holds no books; "shelf" holds none either, but its collection file names the
    // samples as a further database; "other" is listed after it and never read for guide.
    fs::create_directories(dirs.file("empty/books"));
    dirs.write("shelf/booklist.txt",
               std::string("<booklist>\n<book name=guide>\n<BOOK ColLDir=\"") + qvmSamples() +
                   "\"></book>\n<book colldir=\"" + dirs.file("more") + "\">\n</booklist>\n");
    std::string list = dirs.file("empty") + "=" + dirs.file("shelf") + ";" + dirs.file("missing");
    ASSERT_EQ(QVMsetBookDatabases(context, list.c_str()), 0);
    QvmBookId guide = QVMnewBook(context, nullptr, "guide", nullptr, nullptr, 0);
    ASSERT_NE(guide, nullptr);
    EXPECT_STREQ(QVMinqBookDbase(guide), qvmSamples());
    EXPECT_NE(STRPOOLfind(context->colldirCache, dirs.file("more").c_str()), nullptr);
    // The collection file is read once: the next book comes through the cached directory.
    fs::remove(dirs.file("shelf/booklist.txt"));
    QvmBookId example = QVMnewBook(context, nullptr, "example", nullptr, nullptr, 0);
    ASSERT_NE(example, nullptr);
    EXPECT_STREQ(QVMinqBookDbase(example), qvmSamples());
    // A listed database that holds the book comes before the collection files.
    fs::create_directories(dirs.file("copy/books"));
    fs::copy(fs::path(qvmSamples()) / "books" / "manpage", dirs.file("copy/books/manpage"),
             fs::copy_options::recursive);
    list = dirs.file("copy") + ";" + list;
    QVMsetBookDatabases(context, list.c_str());
    EXPECT_EQ(STRPOOLfind(context->colldirCache, qvmSamples()), nullptr);
    QvmBookId manpage = QVMnewBook(context, nullptr, "manpage", nullptr, nullptr, 0);
    ASSERT_NE(manpage, nullptr);
    EXPECT_STREQ(QVMinqBookDbase(manpage), dirs.file("copy").c_str());
    // Not found anywhere: error 6; a name that would climb out is not looked for.
    EXPECT_EQ(QVMnewBook(context, nullptr, "nowhere", nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(QVMgetError(), 6);
    char buffer[QVM_SCRATCH];
    EXPECT_EQ(_QVMfindDbase(context, buffer, "../copy/books/manpage"), nullptr);
}

TEST_F(QvmServerTest, ABookMissingFromItsDatabaseFailsWithoutAnInternalError)
{
    fs::create_directories(dirs.file("db/books"));
    EXPECT_EQ(QVMnewBook(context, dirs.file("db").c_str(), "absent", nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(QVMgetError(), 6);
    // The half-made book goes without a word about lists it never had.
    EXPECT_EQ(messages.count(6400), 0);
}

TEST_F(QvmServerTest, AnUnreadableCollectionFileIsReportedAndSkipped)
{
    // Not SGML: the tokenizer does not open it.
    dirs.write("shelf/booklist.txt", "guide example\n");
    std::string list = dirs.file("shelf") + ";" + qvmSamples();
    QVMsetBookDatabases(context, list.c_str());
    QvmBookId guide = QVMnewBook(context, nullptr, "guide", nullptr, nullptr, 0);
    EXPECT_NE(guide, nullptr);
    EXPECT_EQ(messages.count(2001), 0); // the listed sample database answered first
    EXPECT_EQ(QVMnewBook(context, nullptr, "nowhere", nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(messages.count(2001), 1);
}

TEST_F(QvmServerTest, SharedOpensCountOnceAndCachedOpensEveryTime)
{
    int closed = 0;
    QvmBookId book = QVMnewBook(context, qvmSamples(), "guide", countClose, &closed, 0);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(QVMnewBook(context, qvmSamples(), "guide", nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(QVMgetError(), 7);
    EXPECT_EQ(QVMnewBook(context, qvmSamples(), "guide", nullptr, nullptr, QVM_BOOK_SHAREABLE),
              book);
    EXPECT_EQ(book->openCount, 2);
    // The third shared open hands the book back without counting it.
    EXPECT_EQ(QVMnewBook(context, qvmSamples(), "guide", nullptr, nullptr, QVM_BOOK_SHAREABLE),
              book);
    EXPECT_EQ(book->openCount, 2);
    QVMdestroyBook(book);
    EXPECT_EQ(closed, 0);
    QVMdestroyBook(book);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(QVMgetBook(context, qvmSamples(), "guide"), nullptr);

    QvmBookId cached = QVMopenCachedBook(context, qvmSamples(), "manpage");
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(QVMopenCachedBook(context, qvmSamples(), "manpage"), cached);
    QVMcloseCachedBook(cached);
    EXPECT_EQ(QVMgetBook(context, nullptr, "manpage"), cached);
    EXPECT_STREQ(QVMinqBookAlias(cached), "manpage");
    EXPECT_EQ(QVMsetBookAlias(cached, ""), -1);
    EXPECT_EQ(QVMsetBookAlias(cached, std::string(200, 'a').c_str()), 0);
    EXPECT_EQ(strlen(QVMinqBookAlias(cached)), 128u);
    QVMcloseCachedBook(nullptr);
}

TEST_F(QvmServerTest, TheActiveViewIsTheFirstViewThatShowsTheElement)
{
    QvmBookId book = openSample("guide");
    ASSERT_NE(book, nullptr);
    // Views stand here as their records in the book's pool.
    _QvmView whole = {}, section = {}, flagged = {};
    whole.book = section.book = flagged.book = book;
    whole.root = 1;
    section.root = 21;
    flagged.root = 21;
    flagged.viewFlags = 0x20;
    STRPOOLadd(book->views, "section|21", &section);
    STRPOOLaddDuplicate(book->views, "flagged|21", &flagged);
    STRPOOLadd(book->views, "whole|1", &whole);
    struct Case {
        _QvmView* excluded;
        unsigned long element;
        long mask;
        _QvmView* expected;
    } cases[] = {
        {&whole, 22, 0, nullptr}, // set below from pool order
        {&section, 1, 0, &whole},
        {nullptr, 22, 0x20, &flagged},
        {&flagged, 2, 0x20, nullptr},
    };
    QvmViewId first = _QVMderiveActiveView(book, &whole, 22, 0);
    EXPECT_TRUE(first == &section || first == &flagged);
    cases[0].expected = first;
    for (const Case& c : cases) {
        EXPECT_EQ(_QVMderiveActiveView(book, c.excluded, c.element, c.mask), c.expected);
        EXPECT_EQ(QVMinqActiveView(book), c.expected);
    }
    EXPECT_EQ(QVMsetActiveView(book, &whole), 0);
    EXPECT_EQ(QVMinqActiveView(book), &whole);
    EXPECT_EQ(QVMinqActiveView(nullptr), nullptr);
    STRPOOLreset(book->views);
    book->activeView = nullptr;
}

// A host function that evaluates a script again, from inside the evaluation, to a depth.
struct Nesting {
    QvmBookId book;
    int depth = 0, deepest = 0;
};
Nesting* nesting;

char* nest(char* result, int size, int, char**)
{
    int depth = ++nesting->depth;
    nesting->deepest = depth > nesting->deepest ? depth : nesting->deepest;
    char inner[64] = "";
    if (depth < 6)
        QVMscriptEvaluate(nesting->book, 1, "QVMTESTNEST()", inner, sizeof inner);
    snprintf(result, (size_t)size, "%d%s", depth, inner);
    nesting->depth--;
    return result;
}

TEST_F(QvmServerTest, NestedEvaluationsCacheFiveInterpretersAndMakeTheSixthAfresh)
{
    QvmBookId book = openSample("guide");
    ASSERT_NE(book, nullptr);
    char out[64];
    EXPECT_STREQ(QVMscriptEvaluate(book, 1, "plain text", out, sizeof out), "plain text");
    Nesting state {book};
    nesting = &state;
    ASSERT_EQ(QVMaddPropertyValueFunction(context, "QVMTESTNEST", nest), 0);
    EXPECT_STREQ(QVMscriptEvaluate(book, 1, "QVMTESTNEST()", out, sizeof out), "123456");
    EXPECT_EQ(state.deepest, 6);
    for (int depth = 0; depth < QVM_SCRIPT_DEPTHS; depth++)
        EXPECT_NE(context->scriptInterps[depth], nullptr) << depth + 1;
    EXPECT_EQ(context->scriptDepth, 0);
    EXPECT_EQ(QVMscriptEvaluate(nullptr, 1, "x", out, sizeof out), nullptr);
}

// What a host function sees of the evaluation it serves.
struct Current {
    QvmContextId context = nullptr;
    QvmBookId book = nullptr;
    std::string name;
    unsigned long element = 0;
};
Current* current;

char* reportCurrent(char* result, int size, int, char**)
{
    char* name = nullptr;
    QVMgetCurrentValues(current->context, &current->book, &name, &current->element);
    current->name = name ? name : "";
    snprintf(result, (size_t)size, "seen");
    return result;
}

TEST_F(QvmServerTest, AHostFunctionSeesTheBookAndElementOfItsEvaluation)
{
    QvmBookId guide = openSample("guide");
    ASSERT_NE(guide, nullptr);
    Current seen;
    seen.context = context;
    current = &seen;
    ASSERT_EQ(QVMaddPropertyValueFunction(context, "QVMTESTCURRENT", reportCurrent), 0);
    char out[16];
    EXPECT_STREQ(QVMscriptEvaluate(guide, 42, "QVMTESTCURRENT()", out, sizeof out), "seen");
    EXPECT_EQ(seen.book, guide);
    EXPECT_EQ(seen.name, "guide");
    EXPECT_EQ(seen.element, 42u);
}

TEST_F(QvmServerTest, SheetMenusListTheDefaultNamesFirstThenTheRestAlphabetically)
{
    fs::create_directories(dirs.file("db/books"));
    fs::copy(fs::path(qvmSamples()) / "books" / "manpage", dirs.file("db/books/manpage"),
             fs::copy_options::recursive);
    for (const char* file : {"zeta.v", "print.v", "toc.v", "fulltext.v", "Alpha.v", "#hidden.v",
                             "outline.tv", "paper.pv", "notes.txt"})
        dirs.write(std::string("db/books/manpage/styles/") + file, "<sheet></sheet>\n");
    QvmBookId book = QVMnewBook(context, dirs.file("db").c_str(), "manpage", nullptr, nullptr, 0);
    ASSERT_NE(book, nullptr);
    _Ilist* lists[3];
    for (_Ilist*& list : lists)
        list = ILISTnew(0, 1, nullptr, nullptr);
    _QVMloadBookMenus(book, lists[0], lists[1], lists[2]);
    char joined[256];
    // The sample book came with its toc sheet, its print sheet and the sheet of single
    // sections ("fulltext.rev").
    EXPECT_STREQ(ILISTcollect(lists[0], joined, sizeof joined, ","),
                 "fulltext,toc,print,Alpha,fulltext.rev,zeta");
    EXPECT_STREQ(ILISTcollect(lists[1], joined, sizeof joined, ","), "toc,outline");
    EXPECT_STREQ(ILISTcollect(lists[2], joined, sizeof joined, ","), "fulltext,paper");
    for (_Ilist* list : lists)
        ILISTdestroy(list);
}

} // namespace
