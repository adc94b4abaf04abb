// The web-site search source: the query path, section lists, result lines, the search end to
// end against Python's http.server with a search script, and the error messages.

// gtest before the X headers, whose None macro it would trip over.
#include <gtest/gtest.h>

#include "locations/sources/GlimLoc.h"
#include "locations/sources/GlimLocMgr.h"
#include "locations/framework/QueryNode.h"
#include "locations/framework/QueryParser.h"
#include "locations/sources/WebBrowser.h"
#include "WebTestSupport.h"
#include "platform/wf/WfSharedDialogs.h"

#include <memory>
#include <vector>

namespace {

// A chain of phrases; a word ending in "*" is truncated.
class Query {
public:
    // Makes one QueryNode for each phrase and keeps its words and trunc lists in step, so entry i
    // of trunc belongs to entry i of words. The phrase {"boot*"} gives the word "boot" with trunc
    // 1, and {"unix"} gives "unix" with trunc 0.
    Query(std::vector<std::vector<std::string>> phrases)
    {
        // tail points at the link to fill next, first _head and then the next field of the last
        // node. The phrases so keep their order, and an empty list leaves head() null, which the
        // last row of the path test relies on.
        QueryNode** tail = &_head;
        for (auto& phrase : phrases) {
            QueryNode* node = new QueryNode;
            // The word is copied because the star is cut off it below; the phrase itself stays as
            // it was.
            for (std::string word : phrase) {
                bool trunc = !word.empty() && word.back() == '*';
                if (trunc)
                    word.pop_back();
                node->words.append(JmStr(word.c_str()));
                node->trunc.append(trunc ? 1 : 0);
            }
            *tail = node;
            tail = &node->next;
        }
    }
    // The nodes belong to the Query, so it has to stay in scope for as long as the pointer from
    // head() is in use.
    ~Query() { QueryParser::freeQueryNodes(_head); }
    QueryNode* head() { return _head; }

private:
    QueryNode* _head = nullptr;
};

JmStrArray strings(std::vector<std::string> items)
{
    JmStrArray out;
    for (auto& s : items)
        out.append(JmStr(s.c_str()));
    return out;
}

std::vector<std::string> texts(JmStrArray& list)
{
    std::vector<std::string> out;
    for (unsigned int i = 0; i < list.length(); i++)
        out.push_back(static_cast<char*>(list[i]));
    return out;
}

// Deletes the locations one by one before the array that lists them. A null list, which a failed
// search returns, is accepted: the loop checks it before asking for the length.
void freeAll(InfoLocArray* list)
{
    for (unsigned int i = 0; list && i < list->length(); i++)
        delete (*list)[i];
    delete list;
}

// The built-in sections in their fixed order. The trailing "&" lets the keywords parameter follow
// directly.
const std::string allSections = "dbname=Overview&dbname=Products&dbname=Techno&dbname=Sales&"
                                "dbname=Support&dbname=Fun&dbname=AppDir&";

TEST(GlimLocMgr, BuildsTheSearchPath)
{
    GlimLocMgr mgr;
    // The flags choose which fields get the query: 2 fills keywords, 1 fills doctitle and 3 fills
    // both, while an unused field is still sent empty. A maxHits of -1 goes out as 0, other values
    // as they are. An empty subsets list selects the built-in sections.
    struct Case {
        std::vector<std::vector<std::string>> query;
        std::vector<std::string> subsets;
        int flags, maxHits;
        std::string path;
    } cases[] = {
        {{{"unix"}},
         {},
         2,
         -1,
         "/cgi-bin/osearch.cgi?" + allSections +
             "keywords=%22unix%22&doctitle=&maxHits=0&unformatted=1"},
        {{{"unix"}},
         {"Support", "Fun"},
         1,
         25,
         "/cgi-bin/osearch.cgi?dbname=Support&dbname=Fun&keywords=&doctitle=%22unix%22&"
         "maxHits=25&unformatted=1"},
        {{{"unix", "kernel"}, {"boot*"}},
         {"a b"},
         3,
         10,
         "/cgi-bin/osearch.cgi?dbname=a b&keywords=%22unix+kernel%22+%22boot%2A%22&"
         "doctitle=%22unix+kernel%22+%22boot%2A%22&maxHits=10&unformatted=1"},
        {{},
         {},
         2,
         5,
         "/cgi-bin/osearch.cgi?" + allSections + "keywords=&doctitle=&maxHits=5&unformatted=1"},
    };
    for (Case& c : cases) {
        Query query(c.query);
        JmStrArray subsets = strings(c.subsets);
        EXPECT_STREQ(c.path.c_str(), static_cast<char*>(mgr.makeSearchPath(query.head(), subsets,
                                                                           c.flags, c.maxHits)));
    }
}

TEST(GlimLocMgr, EscapesEveryByteButLettersAndDigits)
{
    GlimLocMgr mgr;
    // A space becomes "+", and a quote or star becomes a percent sign with two upper-case hex
    // digits.
    EXPECT_STREQ("%22unix+kernel%22+%22boot%2A%22",
                 static_cast<char*>(mgr.escapeForURL("\"unix kernel\" \"boot*\"")));
    // The escaping works on bytes, not characters: the two bytes c3 a9 give "%C3%A9". The newline
    // shows that a value below 16 keeps its leading zero.
    EXPECT_STREQ("aZ09%26%3D%25%2B%2F%C3%A9%0A",
                 static_cast<char*>(mgr.escapeForURL("aZ09&=%+/\xc3\xa9\n")));
}

TEST(GlimLocMgr, ReadsSectionListsLineByLine)
{
    GlimLocMgr mgr;
    // The first field is the id and the fifth the description; anything after that, such as
    // "extra", is ignored. Comment lines, ids starting with "hidden-", lines with an empty second
    // field and lines without a description are dropped. An empty third field does no harm, the
    // plain id "hidden" is kept, and blank lines do not end the reading.
    JmStr text = "# comment:a:b:c:Title\n"
                 "Support:x:y:z:Customer Help:extra\n\n\n"
                 "hidden-Test:a:b:c:Title\n"
                 "id::b:c:Skipped\n"
                 "id2:a::c:Accepted\n"
                 "short:a:b\n"
                 "noTitle:a:b:c:\n"
                 "hidden:a:b:c:Short Id Shows\n";
    mgr.getSubsets(text);
    EXPECT_EQ(std::vector<std::string>({"Support", "id2", "hidden"}), texts(mgr.subsetIDs()));
    EXPECT_EQ(std::vector<std::string>({"Customer Help", "Accepted", "Short Id Shows"}),
              texts(mgr.subsetDescs()));
    // The built-in sections replace the three just read instead of being added to them, so the
    // length is 7 and not 10.
    mgr.defaultSubsets();
    EXPECT_EQ(std::vector<std::string>(
                  {"Overview", "Products", "Techno", "Sales", "Support", "Fun", "AppDir"}),
              texts(mgr.subsetIDs()));
    EXPECT_EQ(7u, mgr.subsetDescs().length());
}

TEST(GlimLocMgr, ParsesResultLines)
{
    GlimLocMgr mgr;
    // A line needs two separators and a path that is not empty. The path is all that follows the
    // second separator, so "3::::::::/a::::b" gives 3 hits, an empty title and the path "/a::::b".
    // A count that is no number, as in "x::::t::::/p", is read as 0. The other three lines are
    // dropped.
    JmStr reply = "12::::Install Guide::::/support/install.html\n3::::::::/a::::b\n"
                  "5::::title only\nno separators\n::::x::::\nx::::t::::/p\n";
    InfoLocArray found;
    mgr.parseResults(reply, &found);
    struct Expect {
        int hits;
        const char* title;
        const char* path;
    } expect[] = {
        {12, "Install Guide", "/support/install.html"}, {3, "", "/a::::b"}, {0, "t", "/p"}};
    // Has to be an ASSERT, because the loop below reads three entries whatever the length is.
    ASSERT_EQ(3u, found.length());
    for (unsigned int i = 0; i < 3; i++) {
        GlimLoc* loc = static_cast<GlimLoc*>(found[i]);
        EXPECT_EQ(expect[i].hits, loc->numHits());
        EXPECT_STREQ(expect[i].title, static_cast<char*>(loc->title()));
        EXPECT_STREQ(expect[i].path, static_cast<char*>(loc->path()));
        EXPECT_EQ(InfoLoc::DYNAMIC_LOCID, loc->cookie());
        delete loc;
    }
}

TEST(GlimLocMgr, ReadsItsConfiguration)
{
    // Only netAvailable=0 turns searching off here; 2, an empty value and a missing one all give
    // 3. An empty host or browser counts as not given and leaves the default.
    struct Case {
        const char* params;
        int searchable;
        const char* host;
        const char* browser;
    } cases[] = {
        {"", 3, GlimLocMgr::defaultHost, WebBrowser::defaultPath},
        {"netAvailable=0|host=h.example:8080", 0, "h.example:8080", WebBrowser::defaultPath},
        {"netAvailable=2|browser=/usr/local/bin/mosaic", 3, GlimLocMgr::defaultHost,
         "/usr/local/bin/mosaic"},
        {"host=|browser=|netAvailable=", 3, GlimLocMgr::defaultHost, WebBrowser::defaultPath},
    };
    for (const Case& c : cases) {
        // A new manager for each row keeps the settings of one row from reaching the next.
        GlimLocMgr mgr;
        JmStr params = c.params;
        EXPECT_TRUE(mgr.init(nullptr, params));
        EXPECT_EQ(c.searchable, mgr.searchable()) << c.params;
        EXPECT_STREQ(c.host, static_cast<char*>(mgr.glimHost())) << c.params;
        EXPECT_STREQ(c.browser, static_cast<char*>(mgr.browser()->path())) << c.params;
        EXPECT_EQ(InfoLocMgr::VIEW_LAUNCH, mgr.viewable());
        // init fills no section list; that is left to setupForSearch, getSubsets or
        // defaultSubsets.
        EXPECT_EQ(0u, mgr.subsetIDs().length());
        mgr.shutdown();
        EXPECT_EQ(nullptr, mgr.browser());
    }
}

// The service: Python's http.server with a search script that records its query string and
// answers with the reply file of the test, and the section list beside it.
class GlimService : public ::testing::Test {
protected:
    // The order matters: the host is known only once the peer exists, and the manager needs it in
    // its parameters, so the server is made before init is called.
    void SetUp() override
    {
        // The server runs its scripts as nobody when it runs as root.
        chmod(dir.path().c_str(), 0755);
        mkdir(dir.file("out").c_str(), 0777);
        // The umask may take bits away from the mode given to mkdir, so it is set again. The
        // script has to create its query file here even when it runs as another user.
        chmod(dir.file("out").c_str(), 0777);
        mkdir(dir.file("cgi-bin").c_str(), 0755);
        // The reply file is read anew at each request, so a test can change the answer between two
        // searches by writing "reply" again. The query is stored without a newline and can be
        // compared as it is.
        writeScript(dir, "cgi-bin/osearch.cgi",
                    "printf '%s' \"$QUERY_STRING\" > '" + dir.file("out/query") +
                        "'\n"
                        "printf 'Content-Type: text/plain\\n\\n'\ncat '" +
                        dir.file("reply") + "'\n");
        dir.write("glim_index.conf", "# sections\nSupport:a:b:c:Customer Help\n"
                                     "Fun:a:b:c:Leisure\nhidden-X:a:b:c:Hidden\n");
        dir.write("reply", "12::::Install Guide::::/support/install.html\n"
                           "3::::Notes::::notes.html\nnot a result\n");
        peer.reset(new WebPeer("cgi", dir.path()));
        browserRecord = dir.file("browser-record");
        JmStr params =
            ("host=" + peer->host() + "|browser=" + recordingProgram(dir, "mosaic", browserRecord))
                .c_str();
        mgr.init(nullptr, params);
    }

    // Members are destroyed in reverse order: first the manager, then the server, and last the
    // directory the server works in.
    TempDir dir;
    std::unique_ptr<WebPeer> peer;
    std::string browserRecord;
    GlimLocMgr mgr;
};

TEST_F(GlimService, SearchesReadsSectionsAndOpensResults)
{
    // Fetches glim_index.conf from the server. Its "hidden-X" line is left out, so the search
    // below names only the two remaining sections.
    mgr.setupForSearch();
    EXPECT_EQ(std::vector<std::string>({"Support", "Fun"}), texts(mgr.subsetIDs()));
    EXPECT_EQ(std::vector<std::string>({"Customer Help", "Leisure"}), texts(mgr.subsetDescs()));

    Query query({{"install", "guide"}, {"disk*"}});
    InfoLocArray* found = mgr.search(query.head(), mgr.subsetIDs(), 3, -1);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ("dbname=Support&dbname=Fun&keywords=%22install+guide%22+%22disk%2A%22&"
              "doctitle=%22install+guide%22+%22disk%2A%22&maxHits=0&unformatted=1",
              readFile(dir.file("out/query")));
    // The third line of the reply, "not a result", has no separators and adds no entry.
    ASSERT_EQ(2u, found->length());
    GlimLoc* first = static_cast<GlimLoc*>((*found)[0]);
    EXPECT_STREQ("Install Guide", static_cast<char*>(first->title()));
    EXPECT_EQ(12, first->numHits());
    for (unsigned int i = 0; i < found->length(); i++)
        (*found)[i]->launchView();
    // The browser runs as a program of its own, so its record fills some time after launchView
    // returns. Each start ends its entry with "--", and two of them mean that both pages have been
    // written.
    ASSERT_TRUE(pumpUntil([&] { return countOf(readFile(browserRecord), "--\n") == 2; }));
    std::string record = readFile(browserRecord);
    EXPECT_NE(std::string::npos,
              record.find("[http://" + peer->host() + "/support/install.html]\n--\n"));
    // The reply gave this path as "notes.html"; the slash between host and path was added.
    EXPECT_NE(std::string::npos, record.find("[http://" + peer->host() + "/notes.html]\n--\n"));
    freeAll(found);
}

TEST_F(GlimService, EmptyReplyGivesAnEmptyListAndAMissingSectionListTheBuiltInOnes)
{
    dir.write("reply", "");
    // With the file gone the server has no section list to give, and setupForSearch falls back to
    // the seven built-in sections.
    remove(dir.file("glim_index.conf").c_str());
    mgr.setupForSearch();
    EXPECT_EQ(7u, mgr.subsetIDs().length());
    Query query({{"x"}});
    JmStrArray none;
    InfoLocArray* found = mgr.search(query.head(), none, 2, 5);
    // An empty list means that the search worked and found nothing; null stands for a search that
    // failed or was cancelled.
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(0u, found->length());
    // A find result of 0 means that the recorded query begins with the built-in sections, which
    // the empty list "none" stands for.
    EXPECT_EQ(0u, readFile(dir.file("out/query")).find(allSections));
    freeAll(found);
}

TEST_F(GlimService, FailuresAreShownInTheErrorDialog)
{
    if (!haveTestApp())
        GTEST_SKIP() << "no display";
    WfMessageDialog* dialog = getTheErrorDialog();
    Query query({{"x"}});
    JmStrArray none;

    // The service answers normally here, but with an error page for a body. The search has to tell
    // this text from a reply without results, and shows its own message for it.
    dir.write("reply", "<h1>The document search engine is not responding.</h1>\n");
    EXPECT_EQ(nullptr, mgr.search(query.head(), none, 2, -1));
    EXPECT_TRUE(dialog->isPosted());
    EXPECT_STREQ("The Glimnet search engine is not responding.\nPlease try again later.",
                 dialog->messageText());
    // Taken down so that the next check cannot see this posting.
    dialog->unpost();

    // A cancelled search shows nothing.
    mgr.cancelSearch(1);
    EXPECT_EQ(nullptr, mgr.search(query.head(), none, 2, -1));
    EXPECT_FALSE(dialog->isPosted());
    mgr.cancelSearch(0);

    // Destroying the peer stops the server, so the next search finds nobody listening on the port.
    peer.reset();
    EXPECT_EQ(nullptr, mgr.search(query.head(), none, 2, -1));
    EXPECT_TRUE(dialog->isPosted());
    std::string message = dialog->messageText();
    // The port differs from run to run, so the message is compared in two parts, before and after
    // the number.
    EXPECT_EQ(0u, message.find("Could not connect to Glimnet's search engine:\nCannot connect "
                               "to host 127.0.0.1:"))
        << message;
    EXPECT_NE(std::string::npos,
              message.find(": Connection refused\nPlease see the help section on Connecting "
                           "to Glimnet\nfor more information."))
        << message;
    dialog->unpost();
}

} // namespace
