// The web-site search client against peers on 127.0.0.1: header cutting, status lines,
// pieces of any size, resets and their retries, silent peers, limits, cancelling, SOCKS.

// gtest before the X headers, whose None macro it would trip over.
#include <gtest/gtest.h>

#include "locations/sources/GlimLocMgr.h"
#include "WebTestSupport.h"
#include "platform/wf/WfSharedDialogs.h"

#include <Xm/MessageB.h>

#include <dirent.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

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
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

class HttpClient : public ::testing::Test {
protected:
    int fetch(const std::string& host, const std::string& path, std::string& body,
              std::string& error, const char* postData = nullptr)
    {
        JmStr result, err;
        int ok = mgr.getURL(result, const_cast<char*>(host.c_str()),
                            const_cast<char*>(path.c_str()), const_cast<char*>(postData), 0, err);
        body.assign(static_cast<char*>(result), result.length());
        error = static_cast<char*>(err);
        return ok;
    }

    GlimLocMgr mgr;
};

TEST_F(HttpClient, KeepsExactlyTheBodyOrFailsWithTheUsersText)
{
    WebPeer peer("crafted");
    ASSERT_GT(peer.port(), 0);
    std::string host = peer.host();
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
            EXPECT_EQ("", body) << c.path;
        }
    }
}

TEST_F(HttpClient, SendsTheRequestWithoutAHostHeader)
{
    WebPeer peer("crafted");
    std::string body, error;
    ASSERT_EQ(1, fetch(peer.host(), "/cgi-bin/osearch.cgi?a=1&b=%22x%22", body, error)) << error;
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
    pumpUntil([&] { return peer.requests().find("q=1&r=2") != std::string::npos; });
    std::string sent = peer.requests();
    EXPECT_EQ(0u, sent.find("POST /form HTTP/1.0\r\n")) << sent;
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
    EXPECT_EQ(2, countOf(peer.requests(), "GET /resetonce "));

    EXPECT_EQ(0, fetch(peer.host(), "/reset", body, error));
    EXPECT_EQ("", body);
    EXPECT_EQ(0u, error.find("Connection broken by host " + peer.host() + ": ")) << error;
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

    WebPeer full("backlog");
    mgr.searchTimeout(1);
    EXPECT_EQ(0, fetch(full.host(), "/", body, error));
    EXPECT_EQ("Cannot connect to host " + full.host() + ": Connection timed out", error);
}

TEST_F(HttpClient, SilentPeerAndOversizedReplyFail)
{
    WebPeer peer("crafted");
    std::string body, error;
    mgr.searchTimeout(1);
    EXPECT_EQ(0, fetch(peer.host(), "/silent", body, error));
    EXPECT_EQ("No answer from host " + peer.host() + ": Connection timed out", error);

    mgr.maxReply(100000);
    EXPECT_EQ(0, fetch(peer.host(), "/big", body, error));
    EXPECT_EQ("The reply of host " + peer.host() + " is larger than 100000 bytes", error);
    mgr.maxReply(300000);
    EXPECT_EQ(1, fetch(peer.host(), "/big", body, error)) << error;
    EXPECT_EQ(200001u, body.size());
}

TEST_F(HttpClient, MalformedHostsAreNotResolved)
{
    std::string body, error;
    EXPECT_EQ(0, fetch("127.0.0.1:99999", "/", body, error));
    EXPECT_EQ(0u, error.find("Can't resolve hostname  127.0.0.1:99999: ")) << error;
}

// Cancelling needs the event loop: a timer of the application stops the fetch.
class HttpCancel : public HttpClient {
protected:
    void SetUp() override
    {
        if (!haveTestApp())
            GTEST_SKIP() << "no display";
        mgr.cancelSearch(0);
    }
    void TearDown() override
    {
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
        static_cast<HttpCancel*>(self)->timer = 0;
        static_cast<HttpCancel*>(self)->mgr.cancelSearch(1);
    }
    static void pressCancel(XtPointer self, XtIntervalId*)
    {
        static_cast<HttpCancel*>(self)->timer = 0;
        XtCallCallbacks(getTheInterruptDialog()->baseWidget(), XmNcancelCallback, nullptr);
    }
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
    mgr.cancelSearch(0);
    cancelLater(cancelSwitch);
    expectCancelled(full.host(), "/");
}

TEST_F(HttpCancel, TheInterruptDialogsCancelStopsTheFetch)
{
    WebPeer peer("crafted");
    WfInterruptDialog* dialog = getTheInterruptDialog();
    dialog->post("Searching");
    ASSERT_TRUE(dialog->isPosted());
    cancelLater(pressCancel);
    expectCancelled(peer.host(), "/silent");
    // A dialog that is not posted does not stop later fetches.
    std::string body, error;
    EXPECT_EQ(1, fetch(peer.host(), "/lf", body, error)) << error;
}

// A SOCKS server on 127.0.0.1 for the duration of a test.
class SocksServer {
public:
    SocksServer()
    {
        _port = closedPort();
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
        if (_pid > 0)
            kill(_pid, SIGTERM);
    }
    std::string address() const { return "127.0.0.1:" + std::to_string(_port); }
    std::string log() const { return readFile(_dir.file("log")); }
    static bool installed() { return access(danted, X_OK) == 0; }

    static constexpr const char* danted = "/usr/sbin/danted";

private:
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
    setenv("SOCKS_SERVER", socks.address().c_str(), 1);
    GlimLocMgr mgr;
    JmStr params = ("host=" + peer.host()).c_str();
    mgr.init(nullptr, params);
    EXPECT_EQ(1, mgr.useSocks());
    EXPECT_EQ(0, mgr.socksInitialized());
    for (const char* path : {"/lf", "/crlf"}) {
        JmStr result, error;
        char* pathText = const_cast<char*>(path);
        EXPECT_EQ(1, mgr.getURL(result, mgr.glimHost(), pathText, nullptr, mgr.useSocks(), error))
            << static_cast<char*>(error);
        EXPECT_EQ(1, mgr.socksInitialized());
    }
    unsetenv("SOCKS_SERVER");
    std::string through = "127.0.0.1." + std::to_string(peer.port());
    EXPECT_TRUE(pumpUntil([&] { return countOf(socks.log(), through) >= 2; })) << socks.log();
    EXPECT_EQ(2, countOf(peer.requests(), "HTTP/1.0\r\n"));
}

// Needs a process of its own, and so a suite of its own (CTest runs each suite in a process):
// the SOCKS library, once loaded, stays loaded.
TEST(HttpClientSocksUnloaded, UnusableSocksSettingsFailTheFetchNotTheProgram)
{
    if (dlopen("libsocksd.so.0", RTLD_NOW | RTLD_NOLOAD))
        GTEST_SKIP() << "the SOCKS library is already loaded in this process";
    setenv("SOCKS_SERVER", "not a server", 1);
    GlimLocMgr mgr;
    JmStr params = "host=127.0.0.1:1";
    mgr.init(nullptr, params);
    JmStr result, error;
    char path[] = "/";
    EXPECT_EQ(0, mgr.getURL(result, mgr.glimHost(), path, nullptr, mgr.useSocks(), error));
    unsetenv("SOCKS_SERVER");
    EXPECT_STREQ("The SOCKS client cannot use the SOCKS server named by SOCKS_SERVER",
                 static_cast<char*>(error));
    EXPECT_EQ(0, mgr.socksInitialized());
}

} // namespace
