// The navigator's own objects on the sample library: each structure tab finds the entries of
// "copy files", a search finds them too, narrowing keeps the matching ones, the history runs a
// narrowing again after its query, and an entry of each group of the cross-reference, clicked
// with the pointer, is chosen in its tab.
#include <gtest/gtest.h>

#include <X11/Xresource.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "vordix/dialogs/HistoryDialog.h"
#include "vordix/models/HistoryModel.h"
#include "vordix/models/HowToModel.h"
#include "vordix/views/HowToView.h"
#include "vordix/views/IndexView.h"
#include "vordix/views/InfoListView.h"
#include "locations/framework/InfoLoc.h"
#include "locations/framework/InfoLocMgr.h"
#include "platform/wf/WfApp.h"
#include "vordix/models/JmTreeModel.h"
#include "NavigatorFixture.h"
#include "NavigatorTestSupport.h"
#include "locations/sources/ProcessRunner.h"
#include "RunningNavigator.h"
#include "vordix/views/SearchView.h"
#include "vordix/views/TreeView.h"
#include "vordix/controller/Vord.h"
#include "vordix/controller/VordDeckTabbedDeck.h"
#include "vordix/dialogs/PathPrefDialog.h"
#include "vordix/dialogs/XrefDialog.h"
#include "vordix/dialogs/XrefFrame.h"
#include "vordix/models/XrefModel.h"
#include "platform/wf/WfSharedDialogs.h"
#include "platform/wf/WfTabPanel.h"
#include "locations/framework/InfoTypeMgr.h"

namespace {

const std::set<std::string> copyFiles {"man.cp.1", "tc.copy-files", "web.coreutils-manual"};

// The resource lines of the sample options (each after -xrm).
std::vector<std::string> xrmLines(const std::vector<std::string>& args)
{
    std::vector<std::string> out;
    for (size_t i = 0; i + 1 < args.size(); i++)
        if (args[i] == "-xrm")
            out.push_back(args[i + 1]);
    return out;
}

// The value of one resource among them.
std::string xrmValue(const std::vector<std::string>& args, const std::string& name)
{
    for (const std::string& line : xrmLines(args))
        if (line.compare(0, name.size() + 1, name + ":") == 0)
            return line.substr(line.find_first_not_of(' ', name.size() + 1));
    return "";
}

class SampleLibrary : public NavigatorFixture {
protected:
    void SetUp() override
    {
        NavigatorFixture::SetUp();
        std::vector<std::string> sample = sampleLibraryArgs();
        VordPrefs p = libraryRecord(optionValue(sample, "-lib"), "");
        std::string release = optionValue(sample, "-os");
        p.os = release.c_str();
        std::string cards = optionValue(sample, "-taskcardlib");
        p.tcLib = cards.c_str();
        // The online-book library and the engine's data, as the run script names them. The
        // resource database outlives the test: TearDown takes the data directory away again.
        XrmDatabase db = XtDatabase(theApplication->display());
        for (const char* name : {"*breviaDataDir", "*idxFile"})
            XrmPutLineResource(&db, (std::string(name) + ": " + xrmValue(sample, name)).c_str());
        p.defBreviaLib = xrmValue(sample, "*defaultBreviaLib").c_str();
        p.netAvailable = 0;
        vord->applySettings(true, p);
        ASSERT_NE(vord->db(), nullptr);
        list = vord->infoListView();
        deck = vord->vordDeck();
        history = vord->historyDlg()->history();
    }
    void TearDown() override
    {
        XrmDatabase db = XtDatabase(theApplication->display());
        XrmPutLineResource(&db, "*breviaDataDir:");
        NavigatorFixture::TearDown();
    }
    std::set<std::string> shown() const
    {
        std::set<std::string> cookies;
        for (unsigned int i = 0; i < list->curResults().length(); i++)
            cookies.insert(static_cast<char*>(list->curResults()[i]->cookie()));
        return cookies;
    }
    // The shown results' location texts.
    std::multiset<std::string> items() const
    {
        std::multiset<std::string> texts;
        for (unsigned int i = 0; i < list->curResults().length(); i++)
            texts.insert(static_cast<char*>(list->curResults()[i]->printRep()));
        return texts;
    }
    // Whether a shown result is described by this text.
    bool showsTitled(const std::string& title) const
    {
        for (unsigned int i = 0; i < list->curResults().length(); i++)
            if (std::string(list->curResults()[i]->description()).find(title) != std::string::npos)
                return true;
        return false;
    }
    InfoListView* list = nullptr;
    VordDeckTabbedDeck* deck = nullptr;
    HistoryModel* history = nullptr;
};

TEST_F(SampleLibrary, EachStructureTabFindsCopyingFiles)
{
    HistoryEvent howTo(HistoryEvent::HowToEvent, strArray({"copy", "files"}), 0, nullptr);
    HistoryEvent index(HistoryEvent::IndexEvent, strArray({"term.files.copying"}), 0, nullptr);
    HistoryEvent tree(HistoryEvent::TreeEvent, strArray({"copy.files"}), 0, nullptr);
    struct {
        SubVord* view;
        HistoryEvent* event;
    } tabs[] = {
        {deck->howToView(), &howTo}, {deck->indexView(), &index}, {deck->treeView(), &tree}};
    for (auto& tab : tabs) {
        SCOPED_TRACE(tab.view->name());
        list->clear();
        tab.view->redoEvent(tab.event);
        EXPECT_EQ(shown(), copyFiles);
    }
    ASSERT_EQ(history->numEvents(), 3);
    EXPECT_EQ(history->event(0).kind(), HistoryEvent::HowToEvent);
    EXPECT_EQ(history->event(1).kind(), HistoryEvent::IndexEvent);
    EXPECT_EQ(history->event(2).kind(), HistoryEvent::TreeEvent);
}

TEST_F(SampleLibrary, SearchFindsTheTaskCardAndNarrowingKeepsMatches)
{
    deck->switchTo(deck->searchView());
    char text[] = "copy";
    deck->searchView()->doSearch(text);
    EXPECT_TRUE(showsTitled("Copying files and directories"));
    std::string manPages;
    ProcessRunner::run({"man", "-k", "copy"}, manPages, 20000);
    if (!manPages.empty()) {
        EXPECT_TRUE(showsTitled("cp (1)"));
    }
    int found = list->numResults();
    ASSERT_GT(found, 0);

    JmStr narrowing("directories");
    list->narrow(narrowing);
    std::set<std::string> kept = shown();
    EXPECT_GT(kept.size(), 0u);
    EXPECT_LE(static_cast<int>(kept.size()), found);
    EXPECT_TRUE(showsTitled("Copying files and directories"));
    ASSERT_EQ(history->numEvents(), 2);
    EXPECT_EQ(history->event(1).kind(), HistoryEvent::NarrowEvent);
}

TEST_F(SampleLibrary, SearchListsBookSectionsWithTheirTitles)
{
    deck->switchTo(deck->searchView());
    char text[] = "example";
    deck->searchView()->doSearch(text);
    std::set<std::string> books, kinds;
    for (unsigned int i = 0; i < list->curResults().length(); i++) {
        InfoLoc* loc = list->curResults()[i];
        kinds.insert(static_cast<char*>(loc->mgr()->typeStr()));
        if (loc->mgr()->typeStr() == JmStr("Brevia")) {
            EXPECT_GT(loc->description().length(), 0u);
            books.insert(static_cast<char*>(loc->description()));
        }
    }
    EXPECT_GE(books.size(), 2u);
    EXPECT_GE(kinds.size(), 2u) << "book sections among the other results";
}

struct KindCase {
    const char* name;
    HistoryEvent::EventType kind;
    const char* first;
    const char* second; // null when the entry has one word
    int tab;
};

class HistoryKinds : public SampleLibrary, public ::testing::WithParamInterface<KindCase> { };

TEST_P(HistoryKinds, ChosenEntryRunsAgainInItsTab)
{
    const KindCase& c = GetParam();
    JmStrArray entry = c.second ? strArray({c.first, c.second}) : strArray({c.first});
    history->add(HistoryEvent(c.kind, entry, 3, nullptr));
    vord->doHistoryNum(0);
    EXPECT_EQ(vord->whichVord(), GetParam().tab);
    EXPECT_TRUE(showsTitled("Copying files and directories"));
    ASSERT_EQ(history->numEvents(), 2);
    EXPECT_EQ(history->event(1).kind(), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryKinds,
    ::testing::Values(KindCase {"howTo", HistoryEvent::HowToEvent, "copy", "files",
                                VordDeckTabbedDeck::HowToTab},
                      KindCase {"index", HistoryEvent::IndexEvent, "term.files.copying", nullptr,
                                VordDeckTabbedDeck::IndexTab},
                      KindCase {"tree", HistoryEvent::TreeEvent, "copy.files", nullptr,
                                VordDeckTabbedDeck::TreeTab},
                      KindCase {"search", HistoryEvent::SearchEvent, "copy", nullptr,
                                VordDeckTabbedDeck::SearchTab}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST_F(SampleLibrary, HistoryRunsANarrowingAgainAfterItsQuery)
{
    deck->howToView()->redoEvent(std::make_unique<HistoryEvent>(HistoryEvent::HowToEvent,
                                                                strArray({"copy", "files"}), 0,
                                                                nullptr)
                                     .get());
    JmStr narrowing("directories");
    list->narrow(narrowing);
    std::set<std::string> narrowed = shown();
    ASSERT_EQ(history->numEvents(), 2);

    list->clear();
    deck->switchTo(deck->indexView());
    vord->doHistoryNum(1);
    EXPECT_EQ(vord->whichVord(), VordDeckTabbedDeck::HowToTab);
    EXPECT_EQ(shown(), narrowed);
    EXPECT_EQ(history->numEvents(), 4);
}


struct XrefGroup {
    const char* tab;
    int vord;
    SubVord* view;
};

std::string joinedWords(const JmStrArray& words)
{
    std::string text;
    for (unsigned int i = 0; i < words.length(); i++)
        text += std::string(static_cast<char*>(words[i])) + "/";
    return text;
}

// A click on an entry re-runs it in its tab, whose new results refill the dialog and take down
// the very row clicked: the program lives on, with the dialog open on the new results.
TEST_F(SampleLibrary, ClickedCrossReferenceEntryIsChosenInItsTab)
{
    HistoryEvent copyFiles(HistoryEvent::HowToEvent, strArray({"copy", "files"}), 0, nullptr);
    Display* dpy = theApplication->display();
    for (XrefGroup group :
         {XrefGroup {"How Do I?", VordDeckTabbedDeck::HowToTab, deck->howToView()},
          XrefGroup {"Index", VordDeckTabbedDeck::IndexTab, deck->indexView()},
          XrefGroup {"Tree", VordDeckTabbedDeck::TreeTab, deck->treeView()}}) {
        SCOPED_TRACE(group.tab);
        deck->switchTo(deck->howToView());
        deck->howToView()->redoEvent(&copyFiles);
        if (!vord->xrefPosted())
            vord->echoResults(nullptr, nullptr, nullptr);
        XrefFrame* frame = vord->xrefDialog()->frame();
        XrefModel* model = frame->model();
        ASSERT_TRUE(frame->tabs()->selectTab(group.tab)) << "no entries in this group";
        const HistoryArray& shownGroup = group.view == deck->howToView()   ? model->howTo()
                                         : group.view == deck->indexView() ? model->index()
                                                                           : model->tree();
        ASSERT_GT(shownGroup.length(), 0u);
        // The model goes with the click: what the first row stands for is kept aside.
        std::string words = joinedWords(shownGroup[0].words());
        Widget row = XtNameToWidget(frame->baseWidget(), "*row0");
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return XtIsRealized(row) && viewable(dpy, XtWindow(row)); }));
        std::string out;
        ASSERT_EQ(ProcessRunner::run({"xdotool", "mousemove", "--window",
                                      std::to_string(XtWindow(row)), "4", "4", "click", "1"},
                                     out, 20000),
                  0);
        EXPECT_TRUE(pumpUntil([&] {
            return vord->whichVord() == group.vord && joinedWords(group.view->lastEvent()) == words;
        })) << "the main window did not choose "
            << words;
        EXPECT_TRUE(vord->xrefPosted());
    }
}

// The web-site search service as a stand-in on 127.0.0.1: it answers every request with two
// hits on fonts; a slow one answers only once the test lets it.
class SearchService {
public:
    explicit SearchService(bool slow) : _answer(!slow)
    {
        _listener = loopbackListener(&_port);
        if (_listener < 0)
            return;
        _thread = std::thread([this] { serve(); });
    }
    ~SearchService()
    {
        answer();
        shutdown(_listener, SHUT_RDWR);
        if (_thread.joinable())
            _thread.join();
        close(_listener);
    }
    std::string host() const { return "127.0.0.1:" + std::to_string(_port); }
    bool asked() const { return _asked; }
    void answer() { _answer = true; }
    // The next request waits for answer().
    void holdNext()
    {
        _asked = false;
        _answer = false;
    }

private:
    void serve()
    {
        int client;
        while ((client = accept(_listener, nullptr, nullptr)) >= 0) {
            std::string request;
            char buffer[4096];
            ssize_t n;
            while (request.find("\r\n\r\n") == std::string::npos &&
                   (n = read(client, buffer, sizeof buffer)) > 0)
                request.append(buffer, static_cast<size_t>(n));
            _asked = true;
            while (!_answer)
                std::this_thread::yield();
            const char reply[] = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n"
                                 "7::::Console fonts::::/fonts/console.html\n"
                                 "3::::Fonts in X::::/fonts/x.html\n";
            if (write(client, reply, sizeof reply - 1) < 0)
                ADD_FAILURE() << "the stand-in could not answer";
            close(client);
        }
    }

    int _listener = -1;
    int _port = 0;
    std::thread _thread;
    std::atomic<bool> _asked {false}, _answer;
};

// The settings with the stand-in as the web-site search service.
void useService(Vord* vord, const SearchService& service)
{
    VordPrefs p = vord->prefs();
    std::string host = service.host();
    p.glimHost = host.c_str();
    p.netAvailable = 1;
    vord->applySettings(false, p);
}

// Preferences > Locations... > OK, as the user applies them.
void applyLocations(Vord* vord)
{
    PathPrefDialog* dialog = vord->pathPrefDialog();
    actWhenPosted(dialog, [dialog] { press(dialog->okButton()); });
    vord->locPrefs(nullptr, nullptr);
}

// Once the service holds a request, runs the action from the event loop, then lets the service
// answer.
class WhileAsked {
public:
    WhileAsked(SearchService* service, std::function<void()> action)
        : _service(service), _action(std::move(action))
    {
        XtAppAddTimeOut(theApplication->appContext(), 20, check, this);
    }
    bool done() const { return _done; }

private:
    static void check(XtPointer self, XtIntervalId*)
    {
        auto* w = static_cast<WhileAsked*>(self);
        if (!w->_service->asked()) {
            XtAppAddTimeOut(theApplication->appContext(), 20, check, self);
            return;
        }
        w->_action();
        w->_service->answer();
        w->_done = true;
    }

    SearchService* _service;
    std::function<void()> _action;
    bool _done = false;
};

// While a search waits on the web-site service, the location preferences are applied: the
// search goes on to its end, and the settings are applied after it.
TEST_F(SampleLibrary, SettingsAppliedWhileASearchWaitsAreAppliedAfterIt)
{
    SearchService service(true);
    useService(vord, service);
    InfoTypeMgr* searched = vord->infoTypeMgr();
    WhileAsked reapply(&service, [this] { applyLocations(vord); });
    deck->switchTo(deck->searchView());
    char text[] = "fonts";
    deck->searchView()->doSearch(text);
    ASSERT_TRUE(reapply.done()) << "the search did not ask the service";
    EXPECT_GT(list->numResults(), 0);
    // The registry searched stayed until the search ended; the new one comes after.
    EXPECT_TRUE(pumpUntil([&] { return vord->infoTypeMgr() != searched; }, 20000));
    EXPECT_NE(vord->db(), nullptr);
}

// Narrowing by the word searched for keeps every item, however often the settings were applied.
TEST_F(SampleLibrary, NarrowingByTheSearchedWordKeepsEveryItemAfterTheSettingsAreApplied)
{
    SearchService service(false);
    useService(vord, service);
    deck->switchTo(deck->searchView());
    for (int applied = 0; applied < 3; applied++) {
        SCOPED_TRACE(applied);
        if (applied)
            applyLocations(vord);
        char text[] = "fonts";
        deck->searchView()->doSearch(text);
        std::multiset<std::string> found = items();
        ASSERT_GT(found.size(), 1u);
        JmStr narrowing("fonts");
        list->narrow(narrowing);
        EXPECT_EQ(items(), found);
    }
}

// The library changes while a narrowing waits on the web-site service: the narrowing keeps
// every item it was given, and the settings are applied again after it.
TEST_F(SampleLibrary, NarrowingWhileTheLibraryChangesKeepsEveryItem)
{
    SearchService service(false);
    useService(vord, service);
    deck->switchTo(deck->searchView());
    char text[] = "fonts";
    deck->searchView()->doSearch(text);
    std::multiset<std::string> found = items();
    ASSERT_GT(found.size(), 2u);
    InfoTypeMgr* narrowed = vord->infoTypeMgr();
    service.holdNext();
    WhileAsked change(&service, [this] { vord->requestRestart(); });
    JmStr narrowing("fonts");
    list->narrow(narrowing);
    ASSERT_TRUE(change.done()) << "the narrowing did not ask the service";
    EXPECT_EQ(items(), found);
    EXPECT_TRUE(pumpUntil([&] { return vord->infoTypeMgr() != narrowed; }, 20000));
    getTheWarningDialog()->unpost();
}

} // namespace
