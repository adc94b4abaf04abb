// The browser driver: the method rule, URLs handed over as one argument, the remote-control
// command and its fallback to a new browser, the error dialog, the desktop opener, and the
// URLs refused with a box.

// gtest before the X headers, whose None macro it would trip over.
#include <gtest/gtest.h>

#include "locations/sources/WebBrowser.h"
#include "WebTestSupport.h"
#include "platform/wf/WfChildWatcher.h"
#include "platform/wf/WfSharedDialogs.h"

#include <memory>

namespace {

TEST(WebBrowser, ChoosesTheMethodByTheCommandsEnd)
{
    // The remote-control method is chosen only when the command ends in exactly "netscape", in
    // lower case. "netscape3" and "Netscape" miss it, and "etscape" is shorter than the ending
    // itself. An empty setting stands for the default path, which ends in "netscape" too.
    struct Case {
        const char* setting;
        WebBrowser::WebAPI api;
        const char* path;
    } cases[] = {
        {"", WebBrowser::WEB_API_NCAPI, "/usr/bin/X11/netscape"},
        {"netscape", WebBrowser::WEB_API_NCAPI, "netscape"},
        {"/opt/web/netscape", WebBrowser::WEB_API_NCAPI, "/opt/web/netscape"},
        {"/opt/web/netscape3", WebBrowser::WEB_API_OTHER, "/opt/web/netscape3"},
        {"/opt/web/Netscape", WebBrowser::WEB_API_OTHER, "/opt/web/Netscape"},
        {"etscape", WebBrowser::WEB_API_OTHER, "etscape"},
        {"/usr/local/bin/mosaic", WebBrowser::WEB_API_OTHER, "/usr/local/bin/mosaic"},
    };
    for (const Case& c : cases) {
        // fromSetting() returns a new object that the caller must delete.
        std::unique_ptr<WebBrowser> browser(WebBrowser::fromSetting(c.setting));
        EXPECT_EQ(c.api, browser->api()) << c.setting;
        EXPECT_STREQ(c.path, static_cast<char*>(browser->path())) << c.setting;
    }
}

TEST(WebBrowser, AcceptsOnlyUrlsWithoutControlCharacters)
{
    // Quotes, spaces and shell characters pass, because a URL is handed over as one argument and
    // not through a shell. Bytes above 0x7f, such as the two of a UTF-8 letter, pass as well,
    // while 0x7f and those below a space do not. The scheme must match in full but in any case:
    // "HTTPS:" is accepted, "httpx:" is not.
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"http://h/a b'c\"d;$(e)`f`", true},
        {"http://h/\xc3\xa9", true},
        {"", false},
        {"http://h/a\nb", false},
        {"http://h/a\rb", false},
        {"http://h/\t", false},
        {"http://h/\x7f", false},
        {"\x1b[2J", false},
        {"HTTPS://h/", true},
        {"ftp://h/f", true},
        {"file:///usr/share/doc/", true},
        {"--foo://www.gnu.org/", false},
        {"-remote", false},
        {"javascript:alert(1)", false},
        {"h/a", false},
        {"httpx://h/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.ok, WebBrowser::acceptableURL(c.url)) << c.url;
}

class BrowserLaunch : public ::testing::Test {
protected:
    std::string record() { return readFile(dir.file("record")); }
    // A recording program writes each argument in brackets on its own line and ends a run with
    // "--", so counting those lines counts finished runs. The browser runs as a separate process,
    // hence the wait. More runs than asked for also satisfy it, so the tests compare the whole
    // record afterwards.
    bool recorded(int runs)
    {
        return pumpUntil([&] { return countOf(record(), "--\n") >= runs; });
    }

    TempDir dir;
};

TEST_F(BrowserLaunch, NewBrowserGetsTheUrlAsOneArgument)
{
    JmStr path = recordingProgram(dir, "mosaic", dir.file("record")).c_str();
    WebBrowser browser(WebBrowser::WEB_API_OTHER, path);
    JmStr url = "http://h/a b'c\";touch x $(touch y)";
    browser.launch(url);
    ASSERT_TRUE(recorded(1));
    // One pair of brackets around the whole text means one argument, with spaces, quotes and the
    // command substitution untouched.
    EXPECT_EQ("[http://h/a b'c\";touch x $(touch y)]\n--\n", record());
    EXPECT_FALSE(std::ifstream(dir.file("x")).good());
}

TEST_F(BrowserLaunch, RefusesAUrlWithControlCharacters)
{
    JmStr path = recordingProgram(dir, "mosaic", dir.file("record")).c_str();
    WebBrowser browser(WebBrowser::WEB_API_OTHER, path);
    // The refused URL goes first. It leaves nothing to wait for, so the good one after it gives
    // the wait an end, and the record must then hold that one alone.
    JmStr bad = "http://h/a\n-remote", good = "http://h/good";
    browser.launch(bad);
    browser.launch(good);
    ASSERT_TRUE(recorded(1));
    EXPECT_EQ("[http://h/good]\n--\n", record());
}

TEST_F(BrowserLaunch, RemoteCommandThatSucceedsStartsNothingMore)
{
    if (!haveTestApp())
        GTEST_SKIP() << "no display";
    // The final 0 is the exit status, which tells the driver that a running browser took the
    // request.
    JmStr path = recordingProgram(dir, "netscape", dir.file("record"), 0).c_str();
    WebBrowser browser(WebBrowser::WEB_API_NCAPI, path);
    JmStr url = "http://h/page?a=1&b=2";
    browser.launch(url);
    ASSERT_TRUE(recorded(1));
    // Waiting for the command to end gives a fallback browser the chance to start, if the driver
    // wrongly wanted one. Its run would then show up in the record below.
    ASSERT_TRUE(pumpUntil([] { return WfChildWatcher::running().empty(); }));
    JmStr next = "http://h/next";
    browser.launch(next);
    ASSERT_TRUE(recorded(2));
    // '?', '=' and '&' go into the remote request as they are.
    EXPECT_EQ("[-remote]\n[openURL(http://h/page?a=1&b=2)]\n--\n"
              "[-remote]\n[openURL(http://h/next)]\n--\n",
              record());
}

TEST_F(BrowserLaunch, FailedRemoteCommandStartsOneNewBrowser)
{
    if (!haveTestApp())
        GTEST_SKIP() << "no display";
    // The script fails with status 1 on each run, whatever its arguments.
    JmStr path = recordingProgram(dir, "netscape", dir.file("record"), 1).c_str();
    WebBrowser browser(WebBrowser::WEB_API_NCAPI, path);
    JmStr url = "http://h/a b";
    browser.launch(url);
    // Two runs are expected: the remote command, then a new browser with the bare URL. The second
    // run fails too, and waiting until no child is left shows that it does not lead to a third.
    ASSERT_TRUE(recorded(2));
    ASSERT_TRUE(pumpUntil([] { return WfChildWatcher::running().empty(); }));
    EXPECT_EQ("[-remote]\n[openURL(http://h/a b)]\n--\n[http://h/a b]\n--\n", record());
}

TEST_F(BrowserLaunch, DeletedDriverIsNotReachedByAPendingExit)
{
    if (!haveTestApp())
        GTEST_SKIP() << "no display";
    // The script notes its run and then sleeps until the file "go" exists, so the test decides
    // when it fails.
    JmStr path = writeScript(dir, "netscape",
                             "echo run >> '" + dir.file("record") +
                                 "'\n"
                                 "while [ ! -f '" +
                                 dir.file("go") + "' ]; do sleep 0.01; done\nexit 1\n")
                     .c_str();
    auto browser = std::make_unique<WebBrowser>(WebBrowser::WEB_API_NCAPI, path);
    JmStr url = "http://h/";
    browser->launch(url);
    // The child must really be running before the driver is deleted, or there would be no pending
    // exit to test.
    ASSERT_TRUE(pumpUntil([&] { return record() == "run\n"; }));
    browser.reset();
    // The command now exits with 1, which would make a living driver start a new browser. A single
    // "run" in the record shows that nobody acted on it.
    dir.write("go", "");
    ASSERT_TRUE(pumpUntil([] { return WfChildWatcher::running().empty(); }));
    EXPECT_EQ("run\n", record());
}

TEST_F(BrowserLaunch, UnusableCommandShowsTheErrorDialog)
{
    if (!haveTestApp())
        GTEST_SKIP() << "no display";
    // A script written as a plain file, without being made executable. With a directory and a
    // missing path it gives three commands that cannot be run, each tried with both methods.
    std::string plain = dir.write("netscape", "#!/bin/sh\necho ran > '" + dir.file("ran") + "'\n");
    mkdir(dir.file("browserdir").c_str(), 0755);
    for (std::string command : {plain, dir.file("browserdir"), dir.file("missing")}) {
        for (WebBrowser::WebAPI api : {WebBrowser::WEB_API_NCAPI, WebBrowser::WEB_API_OTHER}) {
            JmStr path = command.c_str();
            WebBrowser browser(api, path);
            JmStr url = "http://h/";
            browser.launch(url);
            WfMessageDialog* dialog = getTheErrorDialog();
            // Checked straight after launch() with no events handled in between: a command that
            // cannot start is reported before the call returns.
            EXPECT_TRUE(dialog->isPosted()) << command;
            EXPECT_EQ("Couldn't launch Web browser \"" + command +
                          "\".\nPlease check your Web Preferences options.",
                      dialog->messageText());
            // The dialog is shared between rounds, so it is taken down here; otherwise the next
            // round would find it posted already.
            dialog->unpost();
        }
    }
    EXPECT_FALSE(std::ifstream(dir.file("ran")).good());
}

TEST_F(BrowserLaunch, MissingDefaultBrowserFallsBackToTheDesktopOpener)
{
    if (!haveTestApp())
        GTEST_SKIP() << "no display";
    struct stat info;
    // The fallback is used only when nothing exists at the default path, so a machine that has
    // that browser cannot show it.
    if (stat(WebBrowser::defaultPath, &info) == 0)
        GTEST_SKIP() << "the default browser is installed";
    recordingProgram(dir, "xdg-open", dir.file("record"));
    std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    // Puts the temporary directory first in PATH, so that its xdg-open is found before the
    // system's.
    setenv("PATH", (dir.path() + ":" + oldPath).c_str(), 1);
    std::unique_ptr<WebBrowser> browser(WebBrowser::fromSetting(""));
    JmStr url = "http://h/doc#part";
    browser->launch(url);
    // Restored before the ASSERT, which leaves the function when it fails and would pass the
    // changed PATH on to later tests.
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(recorded(1));
    EXPECT_EQ("[http://h/doc#part]\n--\n", record());
}

// The desktop's opener standing in for a missing default browser fails after pouring out its
// messages: the error dialog names the opener, which is what was tried, and nothing of its
// chatter reaches the terminal.
TEST_F(BrowserLaunch, FailingOpenerIsNamedAndKeptOffTheTerminal)
{
    if (!haveTestApp())
        GTEST_SKIP() << "no display";
    struct stat info;
    if (stat(WebBrowser::defaultPath, &info) == 0)
        GTEST_SKIP() << "the default browser is installed";
    // Writes to both output streams, marks that it ran to the end, and fails with status 3.
    std::string opener = writeScript(dir, "xdg-open",
                                     "echo 'trying www-browser'\necho 'gio: not supported' >&2\n"
                                     "echo done >> '" +
                                         dir.file("record") + "'\nexit 3\n");
    std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (dir.path() + ":" + oldPath).c_str(), 1);
    std::unique_ptr<WebBrowser> browser(WebBrowser::fromSetting(""));
    int failures = 0;
    // Derives from WfCallbackObject because addCallback() wants such an object along with one of
    // its member functions.
    struct Counter : WfCallbackObject {
        int* n;
        void count(WfCallbackObject*, void*, void*) { ++*n; }
    } counter;
    counter.n = &failures;
    browser->addCallback(WebBrowser::failedCallback, &counter, &Counter::count);
    WfMessageDialog* dialog = getTheErrorDialog();
    JmStr url = "http://h/";
    // The captures must be in place before the launch, since a child inherits the streams it finds
    // at its start and its output would land in them.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Results are only stored until both captures are over and PATH is back, so that a failure
    // message cannot end up in the captured text. launch() returns true here: the opener did
    // start, and its failure comes later.
    bool started = browser->launch(url);
    bool posted = pumpUntil([&] { return dialog->isPosted(); });
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_TRUE(started);
    ASSERT_TRUE(posted);
    // The dialog gives the full path at which the opener was found in PATH, not the default
    // browser's path.
    EXPECT_EQ("Couldn't launch Web browser \"" + opener +
                  "\".\nPlease check your Web Preferences options.",
              dialog->messageText());
    EXPECT_EQ(1, failures);
    EXPECT_EQ("", out);
    EXPECT_EQ("", err);
    EXPECT_EQ("done\n", readFile(dir.file("record")));
    dialog->unpost();
}

// A browser that ends with an error (the desktop's opener does so when it finds no browser)
// is reported, where before nothing showed that the page never opened; one that cannot start
// at all is reported at once, and the caller learns of it.
TEST_F(BrowserLaunch, FailingBrowserIsReportedInTheErrorDialog)
{
    if (!haveTestApp())
        GTEST_SKIP() << "no display";
    WfMessageDialog* dialog = getTheErrorDialog();
    JmStr path = recordingProgram(dir, "mosaic", dir.file("record"), 3).c_str();
    WebBrowser browser(WebBrowser::WEB_API_OTHER, path);
    JmStr url = "http://h/";
    // True means only that the program was started. Its exit status 3 arrives later, so the dialog
    // has to be waited for.
    EXPECT_TRUE(browser.launch(url));
    ASSERT_TRUE(pumpUntil([&] { return dialog->isPosted(); }));
    EXPECT_EQ("Couldn't launch Web browser \"" + std::string(path) +
                  "\".\nPlease check your Web Preferences options.",
              dialog->messageText());
    dialog->unpost();

    JmStr missing = dir.file("missing").c_str();
    WebBrowser none(WebBrowser::WEB_API_OTHER, missing);
    // Here nothing could be started, so the result is false and the dialog is up by the time the
    // call returns.
    EXPECT_FALSE(none.launch(url));
    EXPECT_TRUE(dialog->isPosted());
    dialog->unpost();
}

// Each URL through each way of reaching a browser: a remote-control command that finds no
// running browser (so a new one follows), a new browser, and the desktop's opener standing in
// for a missing default browser. A URL is refused with a box, or handed over as one argument
// that cannot be read as an option, with the request's own syntax escaped in a remote request.
TEST_F(BrowserLaunch, HostileUrlsAreRefusedWithABoxOrHandedOverWhole)
{
    if (!haveTestApp())
        GTEST_SKIP() << "no display";
    struct stat info;
    // With the default browser installed only the opener's part is left out; the other two ways
    // are still tested.
    bool withOpener = stat(WebBrowser::defaultPath, &info) != 0;
    std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (dir.path() + ":" + oldPath).c_str(), 1);
    recordingProgram(dir, "xdg-open", dir.file("record"));
    // Its remote-control command finds no running browser; as a new browser it starts.
    std::string log = recordingProgram(dir, "record-args", dir.file("record"));
    // Records its arguments through the other script, then ends with a test whose result becomes
    // the exit status: 1 when the first argument is -remote, otherwise 0. So the remote command
    // fails and the new browser after it succeeds.
    JmStr remote =
        writeScript(dir, "netscape", "'" + log + "' \"$@\"\n[ \"$1\" != -remote ]\n").c_str();
    JmStr other = recordingProgram(dir, "mosaic", dir.file("record")).c_str();
    std::vector<std::unique_ptr<WebBrowser>> browsers;
    browsers.emplace_back(new WebBrowser(WebBrowser::WEB_API_NCAPI, remote));
    browsers.emplace_back(new WebBrowser(WebBrowser::WEB_API_OTHER, other));
    if (withOpener)
        browsers.emplace_back(WebBrowser::fromSetting(""));

    const std::string badScheme =
        "Refused to open a web address that does not begin with http:, https:, ftp: or file:.";
    const std::string control = "Refused to open a web address holding control characters.";
    // A case with a box text is one that must be refused with exactly that text, and its request
    // stays empty. For the others, request is the remote form, in which quotes, commas and
    // parentheses become %27, %22, %2C, %28 and %29, since a bare ")" or "," would end or split
    // the openURL() argument. Spaces stay.
    struct Case {
        std::string url;
        std::string request;
        std::string box;
    } cases[] = {
        {"--foo://www.gnu.org/software/coreutils/manual/", "", badScheme},
        {"-remote", "", badScheme},
        {"--help", "", badScheme},
        {std::string("http://h/a\0b", 12), "", control},
        {"http://127.0.0.1:18200/x),openFile(/etc/passwd",
         "openURL(http://127.0.0.1:18200/x%29%2CopenFile%28/etc/passwd)", ""},
        {"http://h/it's \"quoted\"", "openURL(http://h/it%27s %22quoted%22)", ""},
        {"https://h/a,b(c)", "openURL(https://h/a%2Cb%28c%29)", ""},
    };
    WfMessageDialog* dialog = getTheErrorDialog();
    for (const Case& c : cases) {
        for (auto& browser : browsers) {
            // Record and dialog both start afresh for each pair of URL and browser, so that what
            // is found below comes from this launch.
            remove(dir.file("record").c_str());
            dialog->unpost();
            JmStr url(c.url.data(), static_cast<unsigned int>(c.url.size()));
            bool started = browser->launch(url);
            std::string name = c.url + " by " + static_cast<char*>(browser->path());
            // launch() returns true exactly for the URLs that are not refused.
            EXPECT_EQ(c.box.empty(), started) << name;
            if (!c.box.empty()) {
                EXPECT_TRUE(dialog->isPosted()) << name;
                EXPECT_EQ(c.box, dialog->isPosted() ? dialog->messageText() : "") << name;
                EXPECT_EQ("", record()) << name;
                continue;
            }
            // The method alone does not tell: the default browser counts as remote-controlled too,
            // but when it is missing the opener gets the URL directly. Hence the comparison of the
            // path.
            bool remoteFirst =
                browser->api() == WebBrowser::WEB_API_NCAPI && browser->path() == remote;
            std::string expected = (remoteFirst ? "[-remote]\n[" + c.request + "]\n--\n" : "") +
                                   "[" + c.url + "]\n--\n";
            ASSERT_TRUE(recorded(remoteFirst ? 2 : 1)) << name;
            // Once all children have ended, a failure would have had its chance to post the
            // dialog, which must still be down.
            ASSERT_TRUE(pumpUntil([] { return WfChildWatcher::running().empty(); }));
            EXPECT_EQ(expected, record()) << name;
            EXPECT_FALSE(dialog->isPosted()) << name;
        }
    }
    dialog->unpost();
    setenv("PATH", oldPath.c_str(), 1);
}

} // namespace
