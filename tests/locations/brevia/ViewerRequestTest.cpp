// Requests to the online-book viewer while it starts: the navigator's event loop keeps
// answering input, a request reaches a viewer that takes its selection late, and the user is
// told when none does. The viewers a navigator counts are its user's own on its display.
// Requests go to a private X server, where nothing else owns the viewer's selection.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Shell.h>
#include <Xm/PushB.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ViewerDouble.h"
#include "locations/brevia/BreviaLocMgr.h"
#include "locations/brevia/BreviaRequest.h"
#include "locations/brevia/uxtBroker.h"
#include "locations/sources/ProcessRunner.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfMessageDialog.h"
#include "platform/wf/WfSharedDialogs.h"
#include "support/TempDir.h"
#include "support/XTestSupport.h"
#include "support/XvfbServer.h"

namespace {

const char kExpected[] = "command=\"view\" book=\"pguide\" shelf=\"printing\" "
                         "attribute=\"idmatch(7)\" style=\"\" restricted=\"0\"";

int sendView()
{
    return KWBBreviaBookMsg("pguide", "printing", "idmatch(7)", "", 0);
}

int lineCount(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    int n = 0;
    while (std::getline(in, line))
        n++;
    return n;
}

// The broker on a private server of its own, whose viewer program is a stand-in that runs but
// never takes the selection; a button on that server stands for the navigator's input.
class ViewerRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!theApplication || !server.ok())
            GTEST_SKIP() << "no X server";
        int argc = 0;
        display = XtOpenDisplay(theApplication->appContext(), server.display().c_str(), "vordix",
                                "Vordix", nullptr, 0, &argc, nullptr);
        ASSERT_NE(display, nullptr);
        shell = XtVaAppCreateShell("input", "Vordix", applicationShellWidgetClass, display,
                                   XtNwidth, 80, XtNheight, 40, nullptr);
        button = XtVaCreateManagedWidget("press", xmPushButtonWidgetClass, shell, nullptr);
        XtAddCallback(button, XmNactivateCallback, onPress, this);
        XtRealizeWidget(shell);
        ASSERT_TRUE(waitViewable(button));
        std::string viewer = dir.write("bin/brevia", "#!/bin/sh\necho $$ > \"" + dir.file("pid") +
                                                         "\"\nexec sleep 600\n");
        chmod(viewer.c_str(), 0755);
        const char* root = getenv("BREVIAROOT");
        savedRoot = root ? root : "";
        hadRoot = root != nullptr;
        setenv("BREVIAROOT", dir.file("bin").c_str(), 1);
        KWBBreviaInit(display, theApplication->appContext());
    }
    void TearDown() override
    {
        KWBBreviaSetWait(0);
        if (theApplication)
            KWBBreviaInit(theApplication->display(), theApplication->appContext());
        if (hadRoot)
            setenv("BREVIAROOT", savedRoot.c_str(), 1);
        else
            unsetenv("BREVIAROOT");
        std::ifstream pidFile(dir.file("pid"));
        pid_t pid = 0;
        if (pidFile >> pid && pid > 0)
            kill(pid, SIGTERM);
        if (WfMessageDialog* error = getTheErrorDialog())
            if (error->isPosted())
                error->unpost();
        if (shell)
            XtDestroyWidget(shell);
        if (display)
            XtCloseDisplay(display);
    }
    // The user is told that the viewer did not answer, and nothing waits any more.
    static void expectDroppedAndReported()
    {
        WfMessageDialog* error = getTheErrorDialog();
        ASSERT_NE(error, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return error->isPosted(); }, 20000));
        EXPECT_EQ(std::string(error->messageText()).rfind("ULMO BreVia did not answer", 0), 0u)
            << error->messageText();
        EXPECT_EQ(KWBBreviaPending(), 0);
    }
    static void onPress(Widget, XtPointer self, XtPointer)
    {
        auto* test = static_cast<ViewerRequestTest*>(self);
        test->presses++;
        test->pendingAtPress = KWBBreviaPending();
    }

    XvfbServer server {24};
    TempDir dir;
    Display* display = nullptr;
    Widget shell = nullptr;
    Widget button = nullptr;
    int presses = 0;
    int pendingAtPress = -1;
    std::string savedRoot;
    bool hadRoot = false;
};

TEST_F(ViewerRequestTest, TheLoopAnswersInputWhileAViewerThatNeverAnswersIsAsked)
{
    EXPECT_EQ(sendView(), 1);
    EXPECT_EQ(KWBBreviaPending(), 1);
    EXPECT_TRUE(KWBBreviaStarting());
    EXPECT_TRUE(pumpUntil([&] { return access(dir.file("pid").c_str(), R_OK) == 0; }))
        << "the stand-in viewer was not started";
    clickWidget(button);
    ASSERT_TRUE(pumpUntil([&] { return presses == 1; }));
    // The press was handled while the request still waited for the viewer.
    EXPECT_EQ(pendingAtPress, 1);
    // A second request joins the first.
    EXPECT_EQ(sendView(), 1);
    EXPECT_EQ(KWBBreviaPending(), 2);
}

TEST_F(ViewerRequestTest, AViewerThatNeverAnswersIsReportedAndItsRequestsDropped)
{
    KWBBreviaSetWait(1);
    EXPECT_EQ(sendView(), 1);
    expectDroppedAndReported();
    EXPECT_FALSE(KWBBreviaStarting());
}

// A viewer that ends before it takes its selection ends the wait at once, however long the wait
// would be: the next request starts a viewer again instead of waiting behind it.
TEST_F(ViewerRequestTest, AViewerThatEndsBeforeItAnswersHoldsNoLaterRequest)
{
    std::string starts = dir.file("starts");
    std::string viewer =
        dir.write("bin/brevia", "#!/bin/sh\necho started >> \"" + starts + "\"\nexit 1\n");
    chmod(viewer.c_str(), 0755);
    KWBBreviaSetWait(3600);
    EXPECT_EQ(sendView(), 1);
    expectDroppedAndReported();
    EXPECT_FALSE(KWBBreviaStarting());
    getTheErrorDialog()->unpost();
    EXPECT_EQ(sendView(), 1);
    EXPECT_TRUE(pumpUntil([&] { return lineCount(starts) == 2; }))
        << "the second request started no viewer";
}

// The navigator starts the viewer itself and then asks it for a book: the request waits on the
// process the navigator started, so a viewer that ends before it answers drops the request at
// once, and the next click starts a viewer again.
TEST_F(ViewerRequestTest, ARequestForAViewerStartedElsewhereEndsWithThatViewer)
{
    std::string starts = dir.file("starts");
    std::string viewer =
        dir.write("bin/brevia", "#!/bin/sh\necho started >> \"" + starts + "\"\nexit 1\n");
    chmod(viewer.c_str(), 0755);
    KWBBreviaSetWait(3600);
    int started = -1;
    auto onStarted = [](void* seen, int ok) { *static_cast<int*>(seen) = ok; };
    ASSERT_EQ(KWBBreviaAwaitViewer(3600, onStarted, &started,
                                   ProcessRunner::startBackground({viewer})),
              1);
    EXPECT_EQ(sendView(), 1);
    expectDroppedAndReported();
    EXPECT_EQ(started, 0);
    EXPECT_FALSE(KWBBreviaStarting());
    getTheErrorDialog()->unpost();
    // (A request that comes after the started viewer ended starts one itself.)
    int before = lineCount(starts);
    EXPECT_EQ(sendView(), 1);
    EXPECT_TRUE(pumpUntil([&] { return lineCount(starts) == before + 1; }))
        << "the second request started no viewer";
}

// Another user's client that holds the viewer's selection gets no request: the user is told
// who holds it, and a viewer of the user's is started instead.
TEST_F(ViewerRequestTest, AnotherUsersHolderOfTheSelectionGetsNoRequestAndIsNamed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a client as another user";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    std::string name = server.display();
    pid_t pid = fork();
    if (pid == 0) {
        // Connected first, then made nobody's, readable in /proc as nobody's process.
        Display* other = XOpenDisplay(name.c_str());
        if (other && setgid(65534) == 0 && setuid(65534) == 0 && prctl(PR_SET_DUMPABLE, 1) == 0 &&
            prctl(PR_SET_PDEATHSIG, SIGKILL) == 0) {
            Window window =
                XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
            XSetSelectionOwner(other, XInternAtom(other, "KWB_BREVIA", False), window, CurrentTime);
            XSync(other, False);
            char line[32];
            int n = snprintf(line, sizeof line, "%lu", window);
            if (write(ready[1], line, n) == n)
                pause();
        }
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    struct Reaped {
        pid_t pid;
        ~Reaped()
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    } reaped {pid};
    close(ready[1]);
    char line[32] = {};
    ssize_t n = read(ready[0], line, sizeof line - 1);
    close(ready[0]);
    ASSERT_GT(n, 0) << "the other user's client did not take the selection";
    Window stranger = strtoul(line, nullptr, 10);

    EXPECT_EQ(sendView(), 1);
    WfMessageDialog* warning = getTheWarningDialog();
    ASSERT_NE(warning, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return warning->isPosted(); }, 20000));
    std::string text = warning->messageText();
    warning->unpost();
    EXPECT_NE(text.find("process " + std::to_string(pid)), std::string::npos) << text;
    EXPECT_NE(text.find("of user nobody"), std::string::npos) << text;
    EXPECT_TRUE(pumpUntil([&] { return access(dir.file("pid").c_str(), R_OK) == 0; }))
        << "no viewer of the user's was started";
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, stranger, XInternAtom(display, "KWB_BREVIA_REQUEST", False), 0,
                       4096, False, AnyPropertyType, &type, &format, &count, &after, &data);
    if (data)
        XFree(data);
    EXPECT_EQ(type, static_cast<Atom>(None)) << "the request was handed to the other user";
}

// Text without its NUL, however long, that another client left in the viewer's request property
// takes no request written after it with it.
TEST(ViewerRequestProperty, TextWithoutItsNulSwallowsNoLaterRequest)
{
    if (!theApplication)
        GTEST_SKIP() << "no X server";
    Display* dpy = theApplication->display();
    Window window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    Atom property = XInternAtom(dpy, "KWB_BREVIA_REQUEST", False);
    char* request = KWBBreviaRequestText("view", "pguide", "printing", "idmatch(7)", "", 0);
    ASSERT_NE(request, nullptr);
    for (size_t size : {size_t(3), size_t(100000), size_t(8) << 20}) {
        std::string junk(size, 'j');
        XChangeProperty(dpy, window, property, property, 8, PropModeAppend,
                        reinterpret_cast<const unsigned char*>(junk.data()),
                        static_cast<int>(junk.size()));
        // As the broker writes it, NUL included.
        XChangeProperty(dpy, window, property, property, 8, PropModeAppend,
                        reinterpret_cast<const unsigned char*>(request),
                        static_cast<int>(strlen(request) + 1));
        std::string text;
        ASSERT_TRUE(BreviaRequest::take(dpy, window, property, &text)) << size;
        std::vector<BreviaRequest> requests = BreviaRequest::parseAll(text, nullptr);
        ASSERT_EQ(requests.size(), 1u) << size;
        EXPECT_EQ(requests[0].book, "pguide");
        EXPECT_EQ(requests[0].attribute, "idmatch(7)");
        // Taken: the next request is seen as new.
        EXPECT_TRUE(BreviaRequest::take(dpy, window, property, &text));
        EXPECT_EQ(text, "") << size;
    }
    free(request);
    XDestroyWindow(dpy, window);
}

// The property any client of the display may fill, up to 4 MB, is read in time that grows with
// its length: NULs, pieces that look like a request's start, and one long piece, each followed
// by a request, are parsed in seconds (looking back over the whole text for each piece took
// hours), and the request after them is found.
TEST(ViewerRequestProperty, AFourMegabyteRequestIsParsedInLinearTime)
{
    const std::string request =
        "command=\"view\" book=\"pguide\" shelf=\"\" attribute=\"\" style=\"\" restricted=\"0\"";
    const size_t size = size_t(4) << 20;
    const std::string start = "command=\"";
    struct Case {
        const char* name;
        std::string junk;
    } cases[] = {
        {"NULs", std::string(size, '\0')},
        {"starts", std::string()},
        {"one piece", std::string()},
    };
    for (size_t n = 0; n < size / (start.size() + 1); n++)
        cases[1].junk += start + '\0';
    for (size_t n = 0; n < size / start.size(); n++)
        cases[2].junk += start;
    cases[2].junk += '\0';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.junk + request + '\0';
        size_t unreadable = 0;
        auto began = std::chrono::steady_clock::now();
        std::vector<BreviaRequest> requests = BreviaRequest::parseAll(text, &unreadable);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        // Far above what the parse takes on a loaded machine, far below what the quadratic one did.
        EXPECT_LT(seconds, 60.0);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].book, "pguide");
        EXPECT_GT(unreadable, 0u);
    }
}

// The viewer takes one request at a time: the next is written only once it took the one
// before, since a value written over one it has not read would be lost.
TEST_F(ViewerRequestTest, AViewerThatTakesItsSelectionLateGetsEveryRequestInOrder)
{
    const std::string init = "command=\"init\" book=\"\" shelf=\"\" attribute=\"\" style=\"\" "
                             "restricted=\"0\"";
    EXPECT_EQ(sendView(), 1);
    EXPECT_EQ(KWBBreviaInitMsg(), 1);
    ViewerDouble viewer(display);
    std::vector<std::string> taken;
    auto takeUntil = [&](size_t count) {
        return pumpUntil([&] {
            std::string request = viewer.request();
            if (!request.empty())
                taken.push_back(request);
            return taken.size() >= count && KWBBreviaPending() == 0;
        });
    };
    ASSERT_TRUE(takeUntil(2));
    EXPECT_EQ(taken, (std::vector<std::string> {kExpected, init}));

    // With the viewer there, a request goes at once, and those behind it wait their turn.
    taken.clear();
    EXPECT_EQ(sendView(), 1);
    EXPECT_EQ(KWBBreviaPending(), 0);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(KWBBreviaInitMsg(), 1);
    EXPECT_EQ(KWBBreviaPending(), 4);
    ASSERT_TRUE(takeUntil(5));
    EXPECT_EQ(taken, (std::vector<std::string> {kExpected, init, init, init, init}));
}

// A viewer that holds its selection but never takes what is written to it: the requests behind
// the first are dropped after the wait, and the user is told.
TEST_F(ViewerRequestTest, RequestsBehindOneNeverTakenAreReportedAndDropped)
{
    KWBBreviaSetWait(1);
    ViewerDouble viewer(display);
    EXPECT_EQ(sendView(), 1);
    EXPECT_EQ(KWBBreviaInitMsg(), 1);
    EXPECT_EQ(KWBBreviaPending(), 1);
    expectDroppedAndReported();
    EXPECT_EQ(viewer.request(), kExpected);
}

// Processes named like a viewer, each told apart by its library.
class RunningViewers : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (pid_t pid : pids) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    // A viewer of library lib whose environment names display (and, when given, whose
    // command line does).
    void start(const std::string& lib, const std::string& display, const std::string& option)
    {
        // Written once: a script rewritten while another process runs it may end that one.
        if (script.empty()) {
            script = dir.write("uxt", "#!/bin/sh\nwhile :; do sleep 1; done\n");
            chmod(script.c_str(), 0755);
        }
        pid_t pid = fork();
        if (pid == 0) {
            std::string env = "DISPLAY=" + display;
            char* envp[] = {env.data(), nullptr};
            if (option.empty())
                execle(script.c_str(), "uxt", "-l", lib.c_str(), static_cast<char*>(nullptr), envp);
            else
                execle(script.c_str(), "uxt", "-display", option.c_str(), "-l", lib.c_str(),
                       static_cast<char*>(nullptr), envp);
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        pids.push_back(pid);
    }
    // The libraries of the viewers found, once every started process is named like a viewer.
    std::vector<std::string> found(BreviaLocMgr& mgr)
    {
        EXPECT_TRUE(pumpUntil([this] {
            return std::all_of(pids.begin(), pids.end(), [](pid_t pid) {
                std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
                std::string name;
                return std::getline(comm, name) && name == "uxt";
            });
        }));
        JmStrArray libs;
        mgr.findRunningBrevias(libs);
        std::vector<std::string> out;
        for (unsigned int i = 0; i < libs.length(); i++)
            out.push_back(static_cast<char*>(libs[i]));
        return out;
    }

    TempDir dir;
    std::string script;
    std::vector<pid_t> pids;
};

TEST_F(RunningViewers, OnlyTheUsersOwnOnThisDisplayCount)
{
    if (!theApplication)
        GTEST_SKIP() << "no X server";
    KWBBreviaInit(theApplication->display(), theApplication->appContext());
    std::string ours = KWBBreviaDisplayName();
    ASSERT_FALSE(ours.empty());
    std::string screen = ours.find('.', ours.rfind(':')) == std::string::npos ? ours + ".0" : ours;
    struct Case {
        const char* lib;
        std::string display;
        std::string option;
        bool counted;
    } cases[] = {
        {"/books/other-display", ":4711", "", false}, {"/books/other-option", ours, ":4711", false},
        {"/books/no-display", "", "", false},         {"/books/same-screen", screen, "", true},
        {"/books/by-option", ":4711", ours, true},    {"/books/same", ours, "", true},
    };
    for (const Case& c : cases)
        start(c.lib, c.display, c.option);
    BreviaLocMgr mgr;
    std::vector<std::string> libs = found(mgr);
    for (const Case& c : cases)
        EXPECT_EQ(std::find(libs.begin(), libs.end(), c.lib) != libs.end(), c.counted) << c.lib;
}

// Another user's viewer, even on this display, is not ours to talk to (needs root to make).
TEST_F(RunningViewers, AnotherUsersViewerDoesNotCount)
{
    if (!theApplication || geteuid() != 0)
        GTEST_SKIP() << "needs root and an X server";
    KWBBreviaInit(theApplication->display(), theApplication->appContext());
    pid_t pid = fork();
    if (pid == 0) {
        // Named like a viewer without a library option: it would serve the usual library.
        if (setgid(65534) == 0 && setuid(65534) == 0 && prctl(PR_SET_NAME, "uxt") == 0)
            pause();
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    pids.push_back(pid);
    start("/books/ours", KWBBreviaDisplayName(), "");
    BreviaLocMgr mgr;
    std::vector<std::string> libs = found(mgr);
    EXPECT_NE(std::find(libs.begin(), libs.end(), "/books/ours"), libs.end());
    EXPECT_EQ(std::find(libs.begin(), libs.end(), "/usr/share/Brevia/library"), libs.end());
}

TEST(ViewerDisplays, NamesOfOneServerMatchWhateverTheScreen)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {":0", ":0.0", true},     {":0.1", ":0", true},
        {"unix:0", ":0", true},   {"host:10", "host:10.0", true},
        {":0", ":1", false},      {":1", ":10", false},
        {"", ":0", false},        {"", "", false},
        {"other:0", ":0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BreviaLocMgr::sameDisplay(c.a, c.b), c.same) << c.a << " / " << c.b;
}

} // namespace
