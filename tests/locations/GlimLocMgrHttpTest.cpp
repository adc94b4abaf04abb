// The web-site search client against peers on 127.0.0.1: header cutting, status lines,
// pieces of any size, resets and their retries, silent peers, limits, cancelling, SOCKS, and
// the search over hostile replies as the user meets it: rows, or a box that says why.

// gtest before the X headers, whose None macro it would trip over.
#include <gtest/gtest.h>

#include "locations/framework/QueryNode.h"
#include "locations/sources/GlimLoc.h"
#include "locations/sources/GlimLocMgr.h"
#include "WebTestSupport.h"
#include "platform/wf/WfSharedDialogs.h"

#include <Xm/MessageB.h>

#include <algorithm>
#include <climits>
#include <ctime>

#include <dirent.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The count includes the "." and ".." entries and the descriptor that opendir() itself uses. These
// are the same in each call, so only the difference between two counts means anything.
int openDescriptors()
{
    int n = 0;
    DIR* dir = opendir("/proc/self/fd");
    while (dir && readdir(dir))
        n++;
    if (dir)
        closedir(dir);
    return n;
}

// A port on 127.0.0.1 where nothing listens.
int closedPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at zero, which lets the kernel choose a free one; getsockname() then tells
    // which. Closing the socket leaves that port without a listener.
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Gives each test a manager of its own, which is not initialised from a parameter string, so
// limits and timeouts set by one test do not carry over to the next.
class HttpClient : public ::testing::Test {
protected:
    int fetch(const std::string& host, const std::string& path, std::string& body,
              std::string& error, const char* postData = nullptr)
    {
        JmStr result, err;
        // The 0 before the error text asks for a direct connection without SOCKS. The casts are
        // needed because getURL() takes plain char pointers.
        int ok = mgr.getURL(result, const_cast<char*>(host.c_str()),
                            const_cast<char*>(path.c_str()), const_cast<char*>(postData), 0, err);
        // The length is passed along so that a zero byte inside the body would show in a
        // comparison rather than cut it short.
        body.assign(static_cast<char*>(result), result.length());
        error = static_cast<char*>(err);
        return ok;
    }

    GlimLocMgr mgr;
};

TEST_F(HttpClient, KeepsExactlyTheBodyOrFailsWithTheUsersText)
{
    WebPeer peer("crafted");
    // Ends the test early if the peer did not start; the fetches would only fail with misleading
    // messages.
    ASSERT_GT(peer.port(), 0);
    std::string host = peer.host();
    // The text is the expected body where ok is 1 and the expected error otherwise. Not every
    // error status fails the fetch: 500 and 403 hand over their bodies like a normal reply, while
    // 301, 302, 401 and 404 end in a message.
    struct Case {
        const char* path;
        int ok;
        std::string text;
    } cases[] = {
        {"/lf", 1, "alpha\nbeta\n"},
        {"/crlf", 1, "line one\r\nline two\r\n"},
        {"/bytes", 1, "one\ntwo\n"},
        {"/firstpiece", 1, "body after a split status line\n"},
        {"/cgistyle", 1, "first\nsecond\n"},
        {"/noheader", 1, "just a body\nwith lines\n"},
        {"/onlyheader", 1, ""},
        {"/status/500", 1, "body of 500\n"},
        {"/status/403", 1, "body of 403\n"},
        {"/status/302", 0, "Received server error 302 from " + host},
        {"/status/301", 0, "Received server error 301 from " + host},
        {"/status/401", 0, "Document requires authorization for access"},
        {"/status/404", 0, "Could not find document."},
    };
    for (const Case& c : cases) {
        std::string body, error;
        EXPECT_EQ(c.ok, fetch(host, c.path, body, error)) << c.path;
        EXPECT_EQ(c.text, c.ok ? body : error) << c.path;
        if (!c.ok) {
            // A failed fetch must not hand over a partial or error page as if it were the
            // document.
            EXPECT_EQ("", body) << c.path;
        }
    }
}

TEST_F(HttpClient, SendsTheRequestWithoutAHostHeader)
{
    WebPeer peer("crafted");
    std::string body, error;
    ASSERT_EQ(1, fetch(peer.host(), "/cgi-bin/osearch.cgi?a=1&b=%22x%22", body, error)) << error;
    // The request is compared as a whole, so an added, missing or reordered header fails the test.
    // The query string has to arrive just as it was given, with %22 neither decoded nor encoded
    // again.
    EXPECT_EQ("GET /cgi-bin/osearch.cgi?a=1&b=%22x%22 HTTP/1.0\r\n"
              "Accept: text/plain,text/html\r\n"
              "User-Agent: pagewalk/1.0  KWB VMT/1.0\r\n"
              "From: navigator@glimnet.example (Glimnet Navigator)\r\n\r\n",
              peer.requests());
}

TEST_F(HttpClient, PostsABodyAfterTheHeader)
{
    WebPeer peer("crafted");
    std::string body, error;
    ASSERT_EQ(1, fetch(peer.host(), "/form", body, error, "q=1&r=2")) << error;
    EXPECT_EQ("path=/form\n", body);
    // The fetch can return before the peer has recorded the posted text, so the test waits for it
    // to appear.
    pumpUntil([&] { return peer.requests().find("q=1&r=2") != std::string::npos; });
    std::string sent = peer.requests();
    EXPECT_EQ(0u, sent.find("POST /form HTTP/1.0\r\n")) << sent;
    // The length is that of "q=1&r=2", seven characters. The blank line must follow these two
    // headers directly, since it marks where the body starts.
    EXPECT_NE(std::string::npos,
              sent.find("Content-Length: 7\r\nContent-Type: text/plain,text/html\r\n\r\n"))
        << sent;
}

TEST_F(HttpClient, RetriesAfterResetsAndFailsAfterTheEighth)
{
    WebPeer peer("crafted");
    std::string body, error;
    EXPECT_EQ(1, fetch(peer.host(), "/resetonce", body, error)) << error;
    EXPECT_EQ("after a reset\n", body);
    // Two requests: the one that was reset and the one retry that got the answer.
    EXPECT_EQ(2, countOf(peer.requests(), "GET /resetonce "));

    EXPECT_EQ(0, fetch(peer.host(), "/reset", body, error));
    EXPECT_EQ("", body);
    EXPECT_EQ(0u, error.find("Connection broken by host " + peer.host() + ": ")) << error;
    // The space after the path keeps "/resetonce" out of this count. Eight is the total number of
    // attempts, the first one included.
    EXPECT_EQ(8, countOf(peer.requests(), "GET /reset "));

    // The count starts again with the next fetch.
    EXPECT_EQ(1, fetch(peer.host(), "/resetonce", body, error)) << error;
    EXPECT_EQ(1, fetch(peer.host(), "/lf", body, error)) << error;
}

TEST_F(HttpClient, RefusedAndTimedOutConnectionsAreReported)
{
    std::string body, error;
    std::string refused = "127.0.0.1:" + std::to_string(closedPort());
    EXPECT_EQ(0, fetch(refused, "/", body, error));
    EXPECT_EQ("Cannot connect to host " + refused + ": Connection refused", error);

    // This peer leaves the connection pending instead of refusing it, so the fetch ends only when
    // the limit of one second runs out. The port without a listener above fails at once.
    WebPeer full("backlog");
    mgr.searchTimeout(1);
    EXPECT_EQ(0, fetch(full.host(), "/", body, error));
    EXPECT_EQ("Cannot connect to host " + full.host() + ": Connection timed out", error);
}

TEST_F(HttpClient, SilentPeerAndOversizedReplyFail)
{
    WebPeer peer("crafted");
    std::string body, error;
    // The same limit also covers the wait for a reply once the connection stands, and the message
    // then says that no answer came.
    mgr.searchTimeout(1);
    EXPECT_EQ(0, fetch(peer.host(), "/silent", body, error));
    EXPECT_EQ("No answer from host " + peer.host() + ": Connection timed out", error);

    // The body of "/big" has 200001 bytes: too large for the first limit, and kept whole under the
    // second.
    mgr.maxReply(100000);
    EXPECT_EQ(0, fetch(peer.host(), "/big", body, error));
    EXPECT_EQ("The reply of host " + peer.host() + " is larger than 100000 bytes", error);
    mgr.maxReply(300000);
    EXPECT_EQ(1, fetch(peer.host(), "/big", body, error)) << error;
    EXPECT_EQ(200001u, body.size());
}

// Processor time of the calling thread. Time spent waiting for the peer or for other processes
// does not count, which wall time would include.
double threadSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// A status line that never ends costs work in step with its length: the processor time of
// this thread (the best of three reads) for eight times the bytes stays far below the 64
// times that scanning the whole reply again after each piece would cost.
TEST_F(HttpClient, AnEndlessStatusLineCostsWorkInStepWithItsLength)
{
    WebPeer peer("crafted");
    // Makes room for the 4 MB status line below, which together with anything around it would pass
    // the default limit of 4194304 bytes.
    mgr.maxReply(8u << 20);
    auto work = [&](unsigned int bytes) {
        double best = 1e9;
        for (int run = 0; run < 3; run++) {
            std::string body, error;
            double before = threadSeconds();
            EXPECT_EQ(1, fetch(peer.host(), "/statusline/" + std::to_string(bytes), body, error))
                << error;
            // The smallest time is the one least disturbed by whatever else the machine was doing.
            // The starting value of 1e9 seconds is larger than any real run.
            best = std::min(best, threadSeconds() - before);
            EXPECT_EQ("", body);
        }
        return best;
    };
    double small = work(512u << 10);
    double large = work(4u << 20);
    // Eight times the bytes should cost about 8 times the work if it is linear and about 64 times
    // if it is quadratic. The bound of 24 leaves a factor of almost three on either side for
    // noise.
    EXPECT_LT(large, 24 * small) << "512 KB: " << small << " s, 4 MB: " << large << " s";
}

TEST_F(HttpClient, MalformedHostsAreNotResolved)
{
    std::string body, error;
    // Ports end at 65535, so this text is not a valid host and port. The message repeats it in
    // full, port included.
    EXPECT_EQ(0, fetch("127.0.0.1:99999", "/", body, error));
    EXPECT_EQ(0u, error.find("Can't resolve hostname  127.0.0.1:99999: ")) << error;
}

// Cancelling needs the event loop: a timer of the application stops the fetch.
class HttpCancel : public HttpClient {
protected:
    // The test is skipped when there is no display, because the timers need the application's
    // event loop. The switch is turned off so that each test starts uncancelled.
    void SetUp() override
    {
        if (!haveTestApp())
            GTEST_SKIP() << "no display";
        mgr.cancelSearch(0);
    }
    void TearDown() override
    {
        // A timer that has not fired yet still holds a pointer to this fixture and would use it
        // after its end.
        if (timer)
            XtRemoveTimeOut(timer);
        WfInterruptDialog* dialog = getTheInterruptDialog();
        if (dialog)
            dialog->unpost();
    }
    // In 300 ms: the manager's cancel switch, or the interrupt dialog's Cancel button.
    void cancelLater(XtTimerCallbackProc how)
    {
        timer = XtAppAddTimeOut(theApplication->appContext(), 300, how, this);
    }
    static void cancelSwitch(XtPointer self, XtIntervalId*)
    {
        // Xt drops a timer once it has fired, so its id is cleared to keep TearDown() from
        // removing it a second time. The functions are static because Xt calls plain functions,
        // with the fixture passed as the data pointer.
        static_cast<HttpCancel*>(self)->timer = 0;
        static_cast<HttpCancel*>(self)->mgr.cancelSearch(1);
    }
    static void pressCancel(XtPointer self, XtIntervalId*)
    {
        static_cast<HttpCancel*>(self)->timer = 0;
        // Calls the callbacks registered on the dialog directly, as a press of its Cancel button
        // would, without needing a pointer event.
        XtCallCallbacks(getTheInterruptDialog()->baseWidget(), XmNcancelCallback, nullptr);
    }
    // A cancelled fetch differs from a failed one by its empty error text: the user asked for the
    // stop and needs no message. The descriptor counts before and after show that the connection
    // was closed on the way out.
    void expectCancelled(const std::string& host, const std::string& path)
    {
        int before = openDescriptors();
        std::string body, error;
        EXPECT_EQ(0, fetch(host, path, body, error)) << path;
        EXPECT_EQ("", error) << path;
        EXPECT_EQ("", body) << path;
        EXPECT_EQ(before, openDescriptors()) << path;
    }

    XtIntervalId timer = 0;
};

TEST_F(HttpCancel, TheCancelSwitchStopsConnectingAndReading)
{
    WebPeer peer("crafted");
    WebPeer full("backlog");
    cancelLater(cancelSwitch);
    expectCancelled(peer.host(), "/silent");
    // Turned off again so that the second fetch is stopped by its own timer and not by the first
    // cancel. The first fetch is caught while waiting for a reply, the second while still
    // connecting.
    mgr.cancelSearch(0);
    cancelLater(cancelSwitch);
    expectCancelled(full.host(), "/");
}

TEST_F(HttpCancel, TheInterruptDialogsCancelStopsTheFetch)
{
    WebPeer peer("crafted");
    WfInterruptDialog* dialog = getTheInterruptDialog();
    // The dialog has to be on the screen for its Cancel to count, which the check below makes sure
    // of.
    dialog->post("Searching");
    ASSERT_TRUE(dialog->isPosted());
    cancelLater(pressCancel);
    expectCancelled(peer.host(), "/silent");
    // A dialog that is not posted does not stop later fetches.
    std::string body, error;
    EXPECT_EQ(1, fetch(peer.host(), "/lf", body, error)) << error;
}

// The rows of one search for a single word, with the error box's text ("" when none came).
struct Outcome {
    // These rows belong to the outcome and are deleted with it. Copying is disabled because two
    // copies would delete the same rows.
    std::vector<GlimLoc*> rows;
    std::string box;
    // Whether the search returned a list at all. An empty list and no list are different results:
    // the first means no hits, the second goes with an error box.
    bool listed = false;

    Outcome() = default;
    Outcome(const Outcome&) = delete;
    Outcome& operator=(const Outcome&) = delete;
    ~Outcome()
    {
        for (GlimLoc* row : rows)
            delete row;
    }
};

// Runs a search and moves its result into out. The error dialog is shared by the whole program, so
// it is taken down before the search, lest an older message be read as this one's, and again
// afterwards for the next caller.
void searchFor(GlimLocMgr& mgr, const char* word, int maxHits, Outcome& out)
{
    QueryNode query;
    // The two arrays run in parallel: each word has its truncation flag at the same index.
    query.words.append(JmStr(word));
    query.trunc.append(0);
    JmStrArray allSections;
    WfMessageDialog* dialog = getTheErrorDialog();
    dialog->unpost();
    InfoLocArray* found = mgr.search(&query, allSections, 2, maxHits);
    out.listed = found != nullptr;
    for (unsigned int i = 0; found && i < found->length(); i++)
        out.rows.push_back(static_cast<GlimLoc*>((*found)[i]));
    // Deletes the array only. The rows it pointed to now belong to out.
    delete found;
    out.box = dialog->isPosted() ? dialog->messageText() : "";
    dialog->unpost();
}

std::string whole(JmStr& text)
{
    // Uses the stored length, so that a zero byte left in a title would show up instead of ending
    // the text early.
    return std::string(static_cast<char*>(text), text.length());
}

// The search's reply chosen by its word (see the crafted peer), each kind a row: the rows it
// lists (count, first and last) or the box that says why there are none.
TEST(HostileService, EachReplyGivesItsRowsOrABoxThatSaysWhy)
{
    if (!haveTestApp())
        GTEST_SKIP() << "no display";
    WebPeer peer("crafted");
    TempDir dir;
    std::string record = dir.file("record");
    GlimLocMgr mgr;
    JmStr params =
        ("host=" + peer.host() + "|browser=" + recordingProgram(dir, "mosaic", record)).c_str();
    mgr.init(nullptr, params);
    // A maxHits of -1 sets no limit. The "manyresults" rows count down from 300 hits, so cutting
    // after 25 rows ends at 276 and taking all 300 ends at 1. A count too large for an int is held
    // at INT_MAX, and a zero byte in a title arrives as "?". A header that never ends gives an
    // empty list and no box.
    struct Case {
        const char* word;
        int maxHits;
        size_t rows;
        int firstHits;
        std::string firstTitle, firstPath;
        int lastHits;
        std::string box;
    } cases[] = {
        {"crlfresults", -1, 2, 12, "Belly Install Guide", "/support/install.html", 3, ""},
        {"chunked", -1, 1, 4, "Chunk", "/k.html", 4, ""},
        {"manyresults", 25, 25, 300, "Result 0", "/r0.html", 276, ""},
        {"manyresults", -1, 300, 300, "Result 0", "/r0.html", 1, ""},
        {"hugecount", -1, 2, INT_MAX, "Counted", "/c.html", 0, ""},
        {"nultitle", -1, 1, 7, "Belly?Guide", "/b.html", 7, ""},
        {"negativelength", -1, 1, 2, "Short", "/s.html", 2, ""},
        {"headerwithoutend", -1, 0, 0, "", "", 0, ""},
        {"longstatus", -1, 0, 0, "", "", 0,
         "The reply of host " + peer.host() + " is larger than 4194304 bytes"},
        {"endless", -1, 0, 0, "", "", 0,
         "The reply of host " + peer.host() + " is larger than 4194304 bytes"},
        {"redirecttofile", -1, 0, 0, "", "", 0, "Received server error 302 from " + peer.host()},
        {"reset", -1, 0, 0, "", "", 0, "Connection broken by host " + peer.host()},
        {"notresponding", -1, 0, 0, "", "", 0, "The Glimnet search engine is not responding."},
    };
    for (const Case& c : cases) {
        Outcome out;
        searchFor(mgr, c.word, c.maxHits, out);
        // A list is returned exactly when no box is expected; one without the other would leave
        // the user with neither rows nor a reason.
        EXPECT_EQ(c.box.empty(), out.listed) << c.word;
        if (!c.box.empty()) {
            // Looks for the text within the box instead of comparing the whole, since a broken
            // connection is followed by the system's own reason.
            EXPECT_NE(std::string::npos, out.box.find(c.box)) << c.word << ": " << out.box;
            continue;
        }
        EXPECT_EQ("", out.box) << c.word;
        // Ends the test on a wrong count, because front() and back() below may not be called on an
        // empty vector.
        ASSERT_EQ(c.rows, out.rows.size()) << c.word;
        if (c.rows == 0)
            continue;
        EXPECT_EQ(c.firstHits, out.rows.front()->numHits()) << c.word;
        EXPECT_EQ(c.firstTitle, whole(out.rows.front()->title())) << c.word;
        EXPECT_EQ(c.firstPath, whole(out.rows.front()->path())) << c.word;
        EXPECT_EQ(c.lastHits, out.rows.back()->numHits()) << c.word;
    }

    // The rows of a reply in CR LF lines open their pages.
    Outcome out;
    searchFor(mgr, "crlfresults", -1, out);
    for (GlimLoc* row : out.rows)
        row->launchView();
    // The browsers run as separate processes and finish in their own time, so the test waits until
    // both have written their records.
    ASSERT_TRUE(pumpUntil([&] { return countOf(readFile(record), "--\n") == 2; }));
    EXPECT_FALSE(getTheErrorDialog()->isPosted()) << getTheErrorDialog()->messageText();
    // The brackets and the newline around the address make this match the entire argument. A
    // carriage return left over from the reply's line ends would break it.
    EXPECT_EQ(1, countOf(readFile(record), "[http://" + peer.host() + "/support/install.html]\n"));
    EXPECT_EQ(1, countOf(readFile(record), "[http://" + peer.host() + "/notes.html]\n"));
}

// A SOCKS server on 127.0.0.1 for the duration of a test.
class SocksServer {
public:
    // Writes a configuration for a free port, starts the server with it and returns when the port
    // answers. Only connections from and to the loopback network are let through, and each one is
    // logged, which is how the tests tell that traffic really took this way.
    SocksServer()
    {
        _port = closedPort();
        // The user lines are written only for root, which can switch to another user; an ordinary
        // user cannot.
        std::string user =
            geteuid() == 0 ? "user.privileged: root\nuser.unprivileged: nobody\n" : "";
        std::string conf =
            _dir.write("danted.conf",
                       "logoutput: " + _dir.file("log") +
                           "\ninternal: 127.0.0.1 port = " + std::to_string(_port) +
                           "\nexternal: 127.0.0.1\nclientmethod: none\nsocksmethod: none\n" + user +
                           "client pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n}\n"
                           "socks pass {\n  from: 127.0.0.0/8 to: 127.0.0.0/8\n"
                           "  command: connect\n  protocol: tcp\n  log: connect\n}\n");
        _pid =
            ProcessRunner::startBackground({danted, "-f", conf, "-N", "1", "-p", _dir.file("pid")});
        // Ready once it takes connections.
        pumpUntil([this] { return accepts(); });
    }
    ~SocksServer()
    {
        // The pid is checked because kill() treats 0 and negative numbers as groups of processes,
        // the test's own among them.
        if (_pid > 0)
            kill(_pid, SIGTERM);
    }
    std::string address() const { return "127.0.0.1:" + std::to_string(_port); }
    std::string log() const { return readFile(_dir.file("log")); }
    static bool installed() { return access(danted, X_OK) == 0; }

    static constexpr const char* danted = "/usr/sbin/danted";

private:
    // Tries one connection on a socket made for this attempt, as a socket whose connect failed
    // cannot be relied on for another.
    bool accepts() const
    {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(_port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        return ok;
    }

    // Holds the configuration, the pid file and the log. It is removed only after the destructor's
    // body has signalled the server.
    TempDir _dir;
    int _port;
    pid_t _pid;
};

TEST(HttpClientSocks, FetchesThroughTheSocksServerNamedByTheEnvironment)
{
    if (!SocksServer::installed())
        GTEST_SKIP() << "danted is not installed";
    SocksServer socks;
    WebPeer peer("crafted");
    TempDir dir;
    // The SOCKS client's own settings: none from the system, no direct routes for local
    // networks, so that loopback traffic goes through the server too.
    setenv("SOCKS_CONF", dir.write("socks.conf", "").c_str(), 1);
    setenv("SOCKS_AUTOADD_LANROUTES", "no", 1);
    // Set before the manager is initialised, which then reports that SOCKS is to be used.
    setenv("SOCKS_SERVER", socks.address().c_str(), 1);
    GlimLocMgr mgr;
    JmStr params = ("host=" + peer.host()).c_str();
    mgr.init(nullptr, params);
    EXPECT_EQ(1, mgr.useSocks());
    // Initialising the manager only notes the wish for SOCKS; the client library is set up by the
    // first fetch. The loop's second pass shows that a fetch also works with the library already
    // set up.
    EXPECT_EQ(0, mgr.socksInitialized());
    for (const char* path : {"/lf", "/crlf"}) {
        JmStr result, error;
        char* pathText = const_cast<char*>(path);
        EXPECT_EQ(1, mgr.getURL(result, mgr.glimHost(), pathText, nullptr, mgr.useSocks(), error))
            << static_cast<char*>(error);
        EXPECT_EQ(1, mgr.socksInitialized());
    }
    unsetenv("SOCKS_SERVER");
    // The server logs an address and its port joined by a dot, not a colon.
    std::string through = "127.0.0.1." + std::to_string(peer.port());
    // The server writes its log in its own time, so the test waits. A connection may be logged on
    // more than one line, hence at least two and not exactly two.
    EXPECT_TRUE(pumpUntil([&] { return countOf(socks.log(), through) >= 2; })) << socks.log();
    // The peer saw each page asked for once, so no fetch was repeated or also sent directly.
    EXPECT_EQ(2, countOf(peer.requests(), "HTTP/1.0\r\n"));
}

// Needs a process of its own, and so a suite of its own (CTest runs each suite in a process):
// the SOCKS library, once loaded, stays loaded.
TEST(HttpClientSocksUnloaded, UnusableSocksSettingsFailTheFetchNotTheProgram)
{
    // RTLD_NOLOAD loads nothing and returns a handle only if the library is already in the
    // process. In that case the setting below would come too late to be tested.
    if (dlopen("libsocksd.so.0", RTLD_NOW | RTLD_NOLOAD))
        GTEST_SKIP() << "the SOCKS library is already loaded in this process";
    setenv("SOCKS_SERVER", "not a server", 1);
    GlimLocMgr mgr;
    // Nothing is expected to reach this address: the fetch has to stop at the SOCKS setting, and
    // the error text checked below is about that and not about a connection.
    JmStr params = "host=127.0.0.1:1";
    mgr.init(nullptr, params);
    JmStr result, error;
    char path[] = "/";
    EXPECT_EQ(0, mgr.getURL(result, mgr.glimHost(), path, nullptr, mgr.useSocks(), error));
    unsetenv("SOCKS_SERVER");
    EXPECT_STREQ("The SOCKS client cannot use the SOCKS server named by SOCKS_SERVER",
                 static_cast<char*>(error));
    // A failed setup must not be marked as done.
    EXPECT_EQ(0, mgr.socksInitialized());
}

// Whether the test program ends by itself while a search runs: an exit from inside a library
// then fails the run, where its status 0 would pass it unseen.
pid_t searchingProcess = 0;

void endedBySearch()
{
    // Exit handlers are inherited by forked children, so the process id is compared to leave a
    // child's normal exit alone. _exit() sets the status without starting the exit handling over
    // again from within a handler.
    if (searchingProcess == getpid()) {
        fprintf(stderr, "The program ended by itself during a search\n");
        _exit(1);
    }
}

// After the test above, in the same process: the first setting that loads the library is the
// last row.
TEST(HttpClientSocksUnloaded, EachSocksSettingGivesTheRowsOrABoxThatSaysWhy)
{
    if (!haveTestApp())
        GTEST_SKIP() << "no display";
    // Only the last row needs the server, but it is checked first so that the test runs whole or
    // not at all.
    if (!SocksServer::installed())
        GTEST_SKIP() << "danted is not installed";
    if (dlopen("libsocksd.so.0", RTLD_NOW | RTLD_NOLOAD))
        GTEST_SKIP() << "the SOCKS library is already loaded in this process";
    SocksServer socks;
    WebPeer peer("crafted");
    TempDir dir;
    setenv("SOCKS_AUTOADD_LANROUTES", "no", 1);
    // Without a settings file of the SOCKS client, as on a machine that never had one; the
    // server's row with an empty one, so that loopback traffic goes through the server.
    std::string none = dir.file("missing.conf"), empty = dir.write("socks.conf", "");
    // An empty setting and a malformed one are both expected to give this message: an empty
    // SOCKS_SERVER is not taken as a wish for a direct connection.
    const std::string unusable =
        "The SOCKS client cannot use the SOCKS server named by SOCKS_SERVER";
    struct Case {
        std::string server, conf;
        size_t rows;
        std::string box;
    } cases[] = {
        {"", none, 0, unusable},
        {"not a server", none, 0, unusable},
        {socks.address(), empty, 2, ""},
    };
    // The handler stays registered until the process ends, and acts only while searchingProcess
    // holds this process's id. That is why the id is set just before each search and cleared right
    // after it.
    atexit(endedBySearch);
    for (const Case& c : cases) {
        setenv("SOCKS_SERVER", c.server.c_str(), 1);
        setenv("SOCKS_CONF", c.conf.c_str(), 1);
        // A new manager for each row, made after the variables are set, so that no earlier setting
        // is remembered.
        GlimLocMgr mgr;
        JmStr params = ("host=" + peer.host()).c_str();
        mgr.init(nullptr, params);
        Outcome out;
        searchingProcess = getpid();
        searchFor(mgr, "results", -1, out);
        searchingProcess = 0;
        EXPECT_EQ(c.rows, out.rows.size()) << "[" << c.server << "]";
        // An empty expected text is found in any box, so this line alone proves nothing for the
        // last row; the next one checks that a box came exactly when one was expected.
        EXPECT_NE(std::string::npos, out.box.find(c.box)) << "[" << c.server << "]: " << out.box;
        EXPECT_EQ(c.box.empty(), out.box.empty()) << "[" << c.server << "]: " << out.box;
    }
    unsetenv("SOCKS_SERVER");
    std::string through = "127.0.0.1." + std::to_string(peer.port());
    // Two rows alone could also have come over a direct connection. The log shows that the search
    // went through the server.
    EXPECT_TRUE(pumpUntil([&] { return countOf(socks.log(), through) >= 1; })) << socks.log();
}

} // namespace
