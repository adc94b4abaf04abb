// The search tab over the library's own registry: the real manual-page source over a private
// manual tree, the task-card source over a small card library, and a location database. The
// announced results go to a results pane, as the controller hands them on. The web-site search
// against a service on 127.0.0.1 that answers more rows than it was asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "vordix/views/InfoListView.h"
#include "locations/framework/KeywordIndex.h"
#include "locations/sources/ProcessRunner.h"
#include "SearchTabFixture.h"
#include "locations/StoredLocations.h"
#include "locations/WebTestSupport.h"
#include "support/StandIn.h"
#include "support/TempDir.h"

namespace {

typedef std::vector<std::string> Strings;

// Hands announced results to the pane, which takes the locations over.
class ResultsToPane : public WfCallbackObject {
public:
    // Runs inside the view's announcement. The cast relies on resultsCallback passing an
    // InfoLocArray, as it does for the listener in SearchTabFixture.h.
    void results(WfCallbackObject*, void*, void* callData)
    {
        pane->showLocs(*static_cast<InfoLocArray*>(callData), 1);
    }
    // Must be set before the callback is added to the view, because results() uses it without a
    // check.
    InfoListView* pane = nullptr;
};

// The manual tree, card library and location database are built once for the suite and shared by
// its tests, while each test gets its own registry, tab and pane over them. The suite setup only
// records in the static flags whether indexing worked; SetUp() turns a false flag into a failure
// of the test.
class RealSources : public SearchTabTest {
protected:
    static void SetUpTestSuite()
    {
        // This function hides the one of the base class, so that one has to be called by hand;
        // without it the resource lines for the search messages would not be loaded.
        SearchTabTest::SetUpTestSuite();
        files = new TempDir;
        makeManualTree();
        makeCardLibrary();
        // The two records name a card and a page that the other sources also find. The first test
        // still expects four rows for "printer", so the database adds none.
        writeLocationDb(*files, {"c1|TaskCard|Name=addPrinter|Title=Adding a printer",
                                 "c2|ManPage|Cmd=lp|Title=send files to a printer|Section=1"});
    }
    static void TearDownTestSuite()
    {
        delete files;
        files = nullptr;
    }
    static void makeManualTree()
    {
        // Two of the descriptions contain "printer" and only that of lp contains "send", so a
        // search for "printer" finds two pages and one for "send" finds a single page.
        struct Page {
            const char* name;
            const char* description;
        } pages[] = {
            {"lp", "send files to a printer"},
            {"lpstat", "printer status information"},
            {"ls", "list directory contents"},
        };
        mkdir(files->file("man").c_str(), 0755);
        mkdir(files->file("man/man1").c_str(), 0755);
        for (const Page& page : pages)
            files->write(std::string("man/man1/") + page.name + ".1",
                         std::string(".TH ") + page.name + " 1\n.SH NAME\n" + page.name + " \\- " +
                             page.description + "\n.SH DESCRIPTION\nThe page.\n");
        std::string out;
        indexed = ProcessRunner::run({"mandb", "-q", "-c", files->file("man")}, out, 120000) == 0;
    }
    static void makeCardLibrary()
    {
        mkdir(files->file("cards").c_str(), 0755);
        mkdir(files->file("cards/5.3").c_str(), 0755);
        // The number that starts each card line is the one index.index refers to. There "printer
        // 1=3|0=2" gives card 1, Printer troubles, 3 hits and card 0, Adding a printer, 2 hits,
        // which are the counts the first test expects in the labels.
        files->write("cards/5.3/index.cat",
                     "3 4\n0 addPrinter Adding a printer\n"
                     "1 lpTrouble Printer troubles\n2 rmUser Removing a user\n");
        files->write("cards/5.3/index.stop", "the\n");
        files->write("cards/5.3/index.index", "printer 1=3|0=2\nuser 2=1\n");
        KeywordIndex index;
        JmStr message;
        // The three text files have to be in place before the index is built from them. The path
        // is their common stem, without a suffix.
        cardsIndexed = index.buildIndex(files->file("cards/5.3/index").c_str(), message);
    }

    void SetUp() override
    {
        SearchTabTest::SetUp();
        ASSERT_TRUE(indexed) << "mandb could not index the private manual tree";
        ASSERT_TRUE(cardsIndexed);
        JmStrArray configs;
        // Each string is the name of a kind followed by its parameters. With netAvailable=0 the
        // Glim source reads "!Glim" in the state text, so the searches here ask only the cards and
        // the manual pages.
        for (const std::string& c :
             {std::string("Glim|netAvailable=0"), "ManPage|path=" + files->file("man"),
              "TaskCard|defaultLib=" + files->file("cards")})
            configs.append(c.c_str());
        ASSERT_TRUE(registry.init(files->file("structs.refs").c_str(), configs));
        open(registry);

        paneShell = makeShell("resultsShell", 560, 320);
        pane = new InfoListView("infoListView", paneShell);
        pane->show();
        XtRealizeWidget(paneShell);
        ASSERT_TRUE(waitViewable(pane->baseWidget()));
        toPane.pane = pane;
        // Both callbacks get the same array, and the locations can have only one owner. If the
        // listener went on deleting them, the pane would be left showing freed locations. The
        // listener still records the descriptions.
        listener.owns = false;
        view->addCallback(SubVord::resultsCallback, &toPane, &ResultsToPane::results);
    }
    void TearDown() override
    {
        // The base class deletes the view first, so nothing can announce results to the pane while
        // it is being deleted. The pane goes before the shell that holds its widgets. If SetUp()
        // stopped early, both pointers are still null and are passed over.
        SearchTabTest::TearDown();
        delete pane;
        if (paneShell)
            XtDestroyWidget(paneShell);
        pumpPending();
    }

    // The pane's result rows, top to bottom.
    std::vector<Widget> resultRows()
    {
        WidgetList children = nullptr;
        Cardinal n = 0;
        // The list returned is the widget's own array, not a copy: it must not be freed, and it
        // holds only until children are added or removed.
        XtVaGetValues(pane->resultList()->drawArea(), XmNchildren, &children, XmNnumChildren, &n,
                      nullptr);
        std::vector<Widget> rows;
        // Only managed children whose names start with "desc" count as rows; other widgets in the
        // drawing area are passed over.
        for (Cardinal i = 0; i < n; i++)
            if (XtIsManaged(children[i]) &&
                std::string(XtName(children[i])).compare(0, 4, "desc") == 0)
                rows.push_back(children[i]);
        // The order of the children need not be their order on the screen, so they are sorted by
        // position. All have the same parent, which makes their y values comparable.
        std::sort(rows.begin(), rows.end(),
                  [](Widget a, Widget b) { return a->core.y < b->core.y; });
        return rows;
    }
    Strings resultLabels()
    {
        Strings out;
        for (Widget w : resultRows())
            out.push_back(labelOf(w));
        return out;
    }

    static TempDir* files;
    static bool indexed;
    static bool cardsIndexed;
    InfoTypeMgr registry;
    Widget paneShell = nullptr;
    InfoListView* pane = nullptr;
    ResultsToPane toPane;
};

TempDir* RealSources::files = nullptr;
bool RealSources::indexed = false;
bool RealSources::cardsIndexed = false;

TEST_F(RealSources, ResultsOfAllSourcesAreShownByHits)
{
    // Only the sources that can search have rows.
    EXPECT_EQ("!Glim;TaskCard;ManPage;!URL;!RelNotes;!Quorvel;!AppLaunch",
              std::string(view->curStateRep()));
    search("printer");
    ASSERT_EQ(1u, listener.announced.size());
    EXPECT_EQ(4u, listener.announced[0].size());
    EXPECT_TRUE(pumpUntil([&] { return resultRows().size() == 4; }));
    Strings labels = resultLabels();
    ASSERT_EQ(4u, labels.size());
    EXPECT_EQ("[3] Printer troubles", labels[0]);
    EXPECT_EQ("[2] Adding a printer", labels[1]);
    // Both pages have one hit, so the order between them is left open and the labels are sorted
    // before the comparison.
    Strings pages(labels.begin() + 2, labels.end());
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ((Strings {"[1] lp (1) - send files to a printer",
                        "[1] lpstat (1) - printer status information"}),
              pages);
    EXPECT_EQ(4, pane->numResults());

    // Titles only: no hit counts are shown.
    JmStr titles("TitlesOnly;TaskCard;ManPage");
    // Options stand in the state text beside the sources, and a source named without "!" is
    // switched on.
    view->setCurState(titles);
    search("printer");
    EXPECT_TRUE(pumpUntil([&] { return resultRows().size() == 4; }));
    for (const std::string& label : resultLabels())
        EXPECT_NE('[', label[0]) << label;
}

TEST_F(RealSources, OpeningAResultRunsTheSourcesViewer)
{
    TempDir bin;
    StandIn terminal(bin.path(), "xqsh");
    std::string path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (bin.path() + ":" + path).c_str(), 1);
    // With the cards off, "send" can match only the page lp, which gives the single row opened
    // below.
    JmStr onlyPages("!TaskCard;ManPage");
    view->setCurState(onlyPages);
    search("send");
    ASSERT_TRUE(pumpUntil([&] { return resultRows().size() == 1; }));
    XtCallCallbacks(resultRows()[0], XmNactivateCallback, nullptr);
    // The private tree is passed with -M, so man does not look in the system's pages. The "--"
    // ends the options, so the section and the page name after it cannot be taken for options.
    EXPECT_EQ((Strings {"-hold", "-e", "/usr/bin/man", "-M", files->file("man"), "--", "1", "lp"}),
              terminal.args());
    setenv("PATH", path.c_str(), 1);
    // The pane holds its busy state a little while the viewer comes up.
    EXPECT_TRUE(pumpUntil([] { return !theApplication->isBusy(); }));
}

// The service answers 300 rows to every search, whatever maxHits it is sent.
class WebSiteSearch : public SearchTabTest {
protected:
    void SetUp() override
    {
        SearchTabTest::SetUp();
        JmStrArray configs;
        // The port and address come from the peer, which therefore has to exist before the
        // registry is configured.
        configs.append(("Glim|host=" + peer.host()).c_str());
        ASSERT_TRUE(registry.init(writeLocationDb(files, {}).c_str(), configs));
        open(registry);
    }

    // Members are destroyed in reverse order, so the registry goes before the directory and the
    // service it was set up with.
    WebPeer peer {"crafted"};
    TempDir files;
    InfoTypeMgr registry;
};

TEST_F(WebSiteSearch, TheLimitOfDocumentsPerSourceHoldsForTheSitesRows)
{
    struct Case {
        const char* state;
        size_t rows;
    } cases[] = {
        {"MaxDocs=25;Glim", 25},
        {"MaxDocs=10;Glim", 10},
        {"Glim", 300},
    };
    // Of the 300 rows, "MaxDocs=25;Glim" leaves 25 and "MaxDocs=10;Glim" leaves 10, while "Glim"
    // alone sets no limit and keeps all 300.
    for (const Case& c : cases) {
        JmStr state(c.state);
        view->setCurState(state);
        // The listener adds one list for each announcement, so the lists of the case before have
        // to go for the count of one to hold.
        listener.announced.clear();
        search("manyresults");
        ASSERT_EQ(1u, listener.announced.size()) << c.state;
        EXPECT_EQ(c.rows, listener.announced[0].size()) << c.state;
        // The text is the description "Result 0" and the hit count 300. Finding it in front in
        // each case shows that the limit keeps the start of the list.
        EXPECT_EQ("Result 0 300", listener.announced[0].front()) << c.state;
    }
    // The limit is also sent to the service in the request, besides being applied to its answer.
    EXPECT_NE(std::string::npos, peer.requests().find("&maxHits=25&"));
}

} // namespace
