// The online-book source's text rules: query quoting, reserved words, the query text of a
// parsed query, lenient title comparison, blanked titles, the viewer's library from its
// arguments and which libraries a running viewer serves, the default zoom, request texts, the
// databases a request's shelf may name.
#include <gtest/gtest.h>

#include <errno.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/os.h"
#include "locations/framework/QueryNode.h"
#include "locations/brevia/BreviaLoc.h"
#include "locations/brevia/BreviaLocMgr.h"
#include "locations/brevia/BreviaRequest.h"
#include "locations/brevia/uxtBroker.h"
#include "support/TempDir.h"

namespace {

struct Pair {
    const char* in;
    const char* out;
};

TEST(BreviaText, QuotifyQueryDropsQuotesAndSentenceStops)
{
    const Pair cases[] = {
        {"Chapter 3. Setup...", "\"Chapter 3 Setup\""},
        {"a.b", "\"a.b\""},
        {"", "\"\""},
        {"say \"hi\".", "\"say hi\""},
        {"end.\tnext", "\"end\tnext\""},
    };
    for (const Pair& c : cases)
        EXPECT_STREQ(static_cast<char*>(BreviaLocMgr::quotifyQuery(c.in)), c.out) << c.in;
}

TEST(BreviaText, ReservedWordsIgnoreCase)
{
    const Pair cases[] = {{"Near", "1"}, {"inside", "1"}, {"=", "1"},
                          {"OR", "1"},   {"nearly", "0"}, {"printer", "0"}};
    for (const Pair& c : cases) {
        JmStr word(c.in);
        EXPECT_EQ(BreviaLocMgr::isReserved(word), c.out[0] - '0') << c.in;
    }
}

// A query chain from lines of words; a trailing "*" marks a truncated word.
QueryNode* chain(std::initializer_list<std::initializer_list<const char*>> nodes)
{
    QueryNode* first = nullptr;
    QueryNode** link = &first;
    for (auto words : nodes) {
        QueryNode* node = new QueryNode;
        for (const char* w : words) {
            std::string word(w);
            bool trunc = !word.empty() && word.back() == '*';
            if (trunc)
                word.pop_back();
            node->words.append(JmStr(word.c_str()));
            node->trunc.append(trunc ? 1 : 0);
        }
        *link = node;
        link = &node->next;
    }
    return first;
}

void freeChain(QueryNode* node)
{
    while (node) {
        QueryNode* next = node->next;
        delete node;
        node = next;
    }
}

TEST(BreviaText, QueryTextJoinsPhrasesWithAnd)
{
    struct Case {
        QueryNode* query;
        const char* text;
    } cases[] = {
        {chain({{"laser", "printer"}}), "LASER PRINTER"},
        {chain({{"laser", "printer"}, {"colour"}}), "LASER PRINTER AND COLOUR"},
        {chain({{"and", "or"}}), "\"AND\" \"OR\""},
        {chain({{"print*"}}), "PRINT*"},
        {chain({{"Near"}}), "\"NEAR\""},
        {nullptr, ""},
    };
    BreviaLocMgr mgr;
    for (Case& c : cases) {
        EXPECT_STREQ(static_cast<char*>(mgr.makeBreviaQuery(c.query, 0)), c.text);
        freeChain(c.query);
    }
}

TEST(BreviaText, LenientTitlesIgnoreCaseSpacesAndPunctuation)
{
    const Pair equal[] = {{"Adding a Printer", "adding a printer!"},
                          {"Chapter 3. Setup", "chapter3setup"},
                          {"", " - "}};
    for (const Pair& c : equal)
        EXPECT_TRUE(BreviaLoc::lenientStringEqual(c.in, c.out)) << c.in;
    EXPECT_FALSE(BreviaLoc::lenientStringEqual("Setup 1", "Setup 2"));
}

TEST(BreviaText, TitlesLoseBarsAndLineEnds)
{
    EXPECT_STREQ(static_cast<char*>(BreviaLoc::cleanTitle("a|b\nc\r")), "a b c ");
}

// The library is the whole word after "-l": blanks, colons and semicolons belong to it.
TEST(BreviaText, ViewerLibraryComesAfterTheLibraryOption)
{
    struct Case {
        std::vector<std::string> args;
        const char* library;
    } cases[] = {
        {{"/usr/sbin/uxt", "-l", "/books/lib", "extra"}, "/books/lib"},
        {{"brevia", "-l", "/books/lib"}, "/books/lib"},
        {{"brevia"}, "/usr/share/Brevia/library"},
        {{"brevia", "-l"}, ""},
        {{"brevia", "-l", ""}, ""},
        {{"brevia", "-l", "/home/me/my books/brevia"}, "/home/me/my books/brevia"},
        {{"brevia", "-l", "/home/me/a:b;c d"}, "/home/me/a:b;c d"},
        {{"brevia", "-l", "/tmp/x;y/eq=x|p/brevia"}, "/tmp/x;y/eq=x|p/brevia"},
        {{"-l", "brevia"}, "/usr/share/Brevia/library"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(static_cast<char*>(BreviaLocMgr::viewerLibrary(c.args)), c.library)
            << c.args.back();
}

TEST(BreviaText, ARunningViewerServesItsLibraryAndWhatLiesBelowIt)
{
    struct Case {
        const char* running;
        const char* lib;
        bool serves;
    } cases[] = {
        {"/usr/share/Brevia/library", "/usr/share/Brevia/library", true},
        {"/usr/share/Brevia/", "/usr/share/Brevia/library", true},
        {"/usr/share/Brevia", "/usr/share/Brevia/library", true},
        {"/usr/share/Brevia/lib", "/usr/share/Brevia/library", false},
        {"/usr/share/Brevia/library2", "/usr/share/Brevia/library", false},
        {"", "/usr/share/Brevia/library", false},
        {"/tmp/x;y/eq=x|p", "/tmp/x;y/eq=x|p/brevia", true},
        {"/tmp/x;y", "/tmp/x;y=z/brevia", false},
        {"/tmp/a b:c", "/tmp/a b:c/brevia", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BreviaLocMgr::servesLibrary(c.running, c.lib), c.serves) << c.running;
}

TEST(BreviaText, ZoomGrowsOnlyOnCoarseScreens)
{
    EXPECT_EQ(BreviaLocMgr::zoomForResolution(79, 79), 1.22);
    EXPECT_EQ(BreviaLocMgr::zoomForResolution(80, 79), 0.97);
    EXPECT_EQ(BreviaLocMgr::zoomForResolution(79, 80), 0.97);
}

TEST(BreviaText, RequestTextsGrowWithTheirStrings)
{
    std::string book(300, 'b');
    char* text = KWBBreviaRequestText("view", book.c_str(), "shelf", "idmatch(12)", nullptr, 1);
    EXPECT_EQ(std::string(text), "command=\"view\" book=\"" + book +
                                     "\" shelf=\"shelf\" attribute=\"idmatch(12)\" style=\"\" "
                                     "restricted=\"1\"");
    free(text);
}

TEST(BreviaText, PrivateDirectoryFallsBackToThePasswordEntry)
{
    const char* saved = getenv("HOME");
    std::string home = saved ? saved : "";
    setenv("HOME", "", 1);
    std::string dir = static_cast<char*>(BreviaLocMgr::defaultPrivDir());
    if (saved)
        setenv("HOME", home.c_str(), 1);
    EXPECT_NE(dir, "/.jqrpriv");
    EXPECT_EQ(dir.substr(dir.size() - 9), "/.jqrpriv");
}

// Any client of the display can write a request: an absolute shelf is taken only in the
// viewer's library or a database its command line trusts, links resolved.
TEST(BreviaText, ARequestsShelfStaysInTheLibraryOrATrustedDatabase)
{
    TempDir dir;
    namespace fs = std::filesystem;
    std::string library = dir.file("lib"), shelf = library + "/KWB_bookshelves/printing";
    fs::create_directories(shelf);
    fs::create_directories(dir.file("other/shelf"));
    fs::create_directories(dir.file("trusted/db"));
    fs::create_symlink(dir.file("other/shelf"), library + "/KWB_bookshelves/escape");
    std::vector<std::string> trusted = {dir.file("trusted")};
    struct Case {
        std::string shelf;
        bool taken;
        std::string database;
    } cases[] = {
        {"", true, ""},
        {"printing", true, shelf},
        {shelf, true, shelf},
        {library, true, library},
        {dir.file("trusted/db"), true, dir.file("trusted/db")},
        {dir.file("other/shelf"), false, ""},
        {library + "/KWB_bookshelves/escape", false, ""},
        {library + "/KWB_bookshelves/../../other/shelf", false, ""},
        // A ".." step is refused before anything is looked up, wherever it would lead.
        {library + "/KWB_bookshelves/../KWB_bookshelves/printing", false, ""},
        {"../lib/KWB_bookshelves/printing", false, ""},
        {"printing/../..", false, ""},
        {dir.file("lib2"), false, ""},
        {"/nonexistent/shelf", false, ""},
    };
    fs::create_directories(dir.file("lib2"));
    for (const Case& c : cases) {
        std::string database = "untouched";
        EXPECT_EQ(BreviaRequest::shelfDatabase(c.shelf, library, trusted, &database), c.taken)
            << c.shelf;
        EXPECT_EQ(database, c.taken ? c.database : "untouched") << c.shelf;
    }

    // The database handed on is the folder that was checked, not the link that led there: a
    // link swapped afterwards cannot take the viewer out of the library.
    std::string alias = dir.file("alias");
    fs::create_symlink(shelf, alias);
    std::string database;
    ASSERT_TRUE(BreviaRequest::shelfDatabase(alias, library, trusted, &database));
    fs::remove(alias);
    fs::create_symlink(dir.file("other/shelf"), alias);
    EXPECT_EQ(fs::canonical(database), fs::canonical(shelf));
}

// The book files below the shelf a request named are read, for that request, from the folder
// that was checked: once the shelf's folder is swapped for a link to another, the engine opens
// none of them, and a link inside the shelf leading out of it is not followed either. The
// opens of no request read them as the links lead.
TEST(BreviaText, ABookFileBelowARequestsShelfIsReadFromTheShelfChecked)
{
    _OSchecks* request = OSchecksNew();
    OSchecksUse(request);
    TempDir dir;
    namespace fs = std::filesystem;
    std::string library = dir.file("lib"), shelf = library + "/KWB_bookshelves/printing";
    dir.write("lib/KWB_bookshelves/printing/books/b/jqr/b.edr", "inside");
    dir.write("other/books/b/jqr/b.edr", "outside");
    fs::create_symlink(dir.file("other/books/b"), shelf + "/books/linked");
    std::string database;
    ASSERT_TRUE(BreviaRequest::shelfDatabase(shelf, library, {}, &database));
    auto read = [&](const std::string& name) {
        FILE* file = OSfopen((database + name).c_str(), "r");
        if (!file)
            return std::string(errno == EACCES ? "refused" : "none");
        char text[16] = "";
        size_t n = fread(text, 1, sizeof text, file);
        fclose(file);
        return std::string(text, n);
    };
    EXPECT_EQ(read("/books/b/jqr/b.edr"), "inside");
    EXPECT_EQ(read("/books/linked/jqr/b.edr"), "refused");
    fs::rename(shelf, library + "/KWB_bookshelves/old");
    fs::create_symlink(dir.file("other"), shelf);
    EXPECT_EQ(read("/books/b/jqr/b.edr"), "refused");
    OSchecksUse(nullptr);
    OSchecksFree(request);
    EXPECT_EQ(read("/books/b/jqr/b.edr"), "outside");
    fs::remove(shelf);
    fs::rename(library + "/KWB_bookshelves/old", shelf);
    EXPECT_EQ(read("/books/linked/jqr/b.edr"), "outside");
}

} // namespace
