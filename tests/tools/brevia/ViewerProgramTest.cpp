// The online-book viewer program as the navigator's online-book source uses it: the source
// starts it with the library, sends it the view request of a location, and the viewer shows
// the book at that section. The text is read back as a person would: dragged over with the
// pointer and pasted from the primary selection.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "locations/brevia/BreviaLoc.h"
#include "locations/brevia/BreviaLocMgr.h"
#include "locations/brevia/BreviaRequest.h"
#include "locations/brevia/uxtBroker.h"
#include "locations/framework/AttrValArray.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfSharedDialogs.h"
#include "support/CupsScheduler.h"
#include "support/FileKind.h"
#include "support/PrintSpool.h"
#include "support/Spawn.h"
#include "support/TempDir.h"
#include "support/XTestSupport.h"
#include "vordix_build_paths.h"

namespace {

// The navigator's side of the requests: an application on the test's X server.
int testArgc = 1;
char testProgram[] = "viewertest";
char* testArgv[] = {testProgram, nullptr};
const ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(
    new XTestApplication([] { new WfApp("Vordix", &testArgc, testArgv); }));

const char kViewer[] = VORDIX_BINARY_DIR "/brevia";
const char kSampleMedia[] =
    VORDIX_BINARY_DIR "/samples/brevia/KWB_bookshelves/manuals/books/media/media.sgm";

// The name of a book's frame windows, as a pattern: the book's title as its book list gives it
// (the test books' titles; any other is titled by its name), then the sheet's name.
std::string bookFrame(const std::string& book)
{
    static const std::map<std::string, std::string> titles = {
        {"pguide", "Printing Guide"},
        {"media", "Figures, Sounds and Movies"},
        {"guide", "LinuxDoc-Tools User's Guide v1.2"},
        {"menu", "Debian Menu System"},
        {"users", "Users and Groups"},
        {"chapters", "Chapters Manual"},
        {"gone", "Gone Book"},
        {"figs", "Figures Inline"},
    };
    auto title = titles.find(book);
    return "^" + (title == titles.end() ? book : title->second) + ": ";
}

// The elements of a book of divisions: the whole, a division, a paragraph and, when named, an
// inline element that each paragraph holds.
struct BookShape {
    std::string top, division, paragraph, inlined;
};

// A book of three divisions long enough that each starts a screen of its own, each with its
// title and paragraphs reading "<title> paragraph <n>" (and " has one word set apart." with the
// inline element around "one").
std::string divisionsBook(const BookShape& shape, const std::string& title,
                          const std::vector<std::string>& titles, int paragraphs)
{
    const std::string& in = shape.inlined;
    std::string text =
        "<!DOCTYPE " + shape.top + " [\n<!ELEMENT " + shape.top + " - - (title, " + shape.division +
        "+)>\n<!ELEMENT " + shape.division + " - - (title, " + shape.paragraph + "+)>\n" +
        "<!ELEMENT title - - (#PCDATA)>\n<!ELEMENT " + shape.paragraph +
        (in.empty() ? " - - (#PCDATA)>\n"
                    : " - - (#PCDATA|" + in + ")*>\n<!ELEMENT " + in + " - - (#PCDATA)>\n") +
        "]>\n<" + shape.top + "><title>" + title + "</title>";
    for (const std::string& division : titles) {
        text += "<" + shape.division + "><title>" + division + "</title>";
        for (int p = 1; p <= paragraphs; p++)
            text += "<" + shape.paragraph + ">" + division + " paragraph " + std::to_string(p) +
                    (in.empty() ? "" : " has <" + in + ">one</" + in + "> word set apart.") + "</" +
                    shape.paragraph + ">";
        text += "</" + shape.division + ">";
    }
    return text + "</" + shape.top + ">\n";
}

// Three sections long enough that each starts a screen of its own.
std::string longGuide()
{
    return divisionsBook({"doc", "sect", "p", ""}, "Printing Guide",
                         {"Choosing a Printer", "Adding a Printer", "Removing a Printer"}, 40);
}

// The book's full-text sheet: each title and paragraph a line of its own.
const char kSheet[] = "<sheet>\n"
                      "<style name=\"#DEFAULT\"><font-family>times</><font-size>12</>"
                      "<line-spacing>15</><left-indent>12</></style>\n"
                      "<style name=\"TITLE\"><font-size>16</><font-weight>bold</>"
                      "<break-before>line</><break-after>line</></style>\n"
                      "<style name=\"P\"><break-before>line</><break-after>line</></style>\n"
                      "</sheet>\n";

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The pixels of a band of a window, as the X server has them; empty when it cannot be read.
std::vector<unsigned long> band(const std::string& window, int x, int y, int width, int height)
{
    Display* display = theApplication->display();
    XImage* image = XGetImage(display, (Window)strtoul(window.c_str(), nullptr, 10), x, y,
                              (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
    std::vector<unsigned long> pixels;
    for (int row = 0; image && row < height; row++)
        for (int column = 0; column < width; column++)
            pixels.push_back(XGetPixel(image, column, row));
    if (image)
        XDestroyImage(image);
    return pixels;
}

// Waits a moment with the test's event loop running: the broker hands the viewer the requests
// it holds (those behind one the viewer has not taken yet) from that loop.
void pumpFor(int ms)
{
    pumpUntil([] { return false; }, ms);
}

// Waits until the broker has handed the viewer every request it holds. The viewer takes X events
// in the order the server made them, so a request handed over is carried out before any input
// sent after it: the window it raises cannot come over one the test then clicks in.
bool requestsHandedOver()
{
    return pumpUntil([] { return KWBBreviaPending() == 0; }, 30000);
}

// Pixels of the band that differ from its first (the background's).
int inked(const std::vector<unsigned long>& pixels)
{
    return pixels.empty() ? 0
                          : (int)std::count_if(pixels.begin(), pixels.end(),
                                               [&](unsigned long p) { return p != pixels[0]; });
}

// The runs of rows with ink in a band of a window, as first and last row.
std::vector<std::pair<int, int>> inkedRows(const std::string& window, int x, int top, int width,
                                           int bottom)
{
    std::vector<std::pair<int, int>> rows;
    for (int y = top; y < bottom; y++) {
        if (!inked(band(window, x, y, width, 1)))
            continue;
        if (rows.empty() || rows.back().second < y - 1)
            rows.push_back({y, y});
        else
            rows.back().second = y;
    }
    return rows;
}

// Where a book frame's text begins: right of the separator (a black line beside a white one)
// that the frame's pane draws between the contents and the text, read at a row of the pane; 0
// when the frame shows no separator there.
int textLeft(const std::string& frame, int row = 200)
{
    Display* display = theApplication->display();
    const int width = 800;
    std::vector<unsigned long> pixels = band(frame, 0, row, width, 1);
    unsigned long black = BlackPixel(display, DefaultScreen(display));
    unsigned long white = WhitePixel(display, DefaultScreen(display));
    for (int x = 0; x + 1 < (int)pixels.size(); x++)
        if (pixels[x] == black && pixels[x + 1] == white)
            return x + 2;
    return 0;
}

// textLeft once the frame has drawn its separator; 0 when it does not within the bound.
int shownTextLeft(const std::string& frame)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int left = textLeft(frame);
    while (!left && std::chrono::steady_clock::now() < end) {
        pumpFor(50);
        left = textLeft(frame);
    }
    return left;
}

// The viewer process this test started: the one whose environment holds the test's tag; 0
// when none runs.
pid_t viewerTagged(const std::string& tag)
{
    pid_t found = 0;
    DIR* proc = opendir("/proc");
    while (struct dirent* entry = proc ? readdir(proc) : nullptr) {
        std::string dir = std::string("/proc/") + entry->d_name;
        if (readAll(dir + "/comm") != "brevia\n")
            continue;
        std::string environment = readAll(dir + "/environ");
        if (environment.find("VORDIX_VIEWER_TAG=" + tag + '\0') != std::string::npos)
            found = static_cast<pid_t>(atol(entry->d_name));
    }
    if (proc)
        closedir(proc);
    return found;
}

// Runs a command until its output holds the text (any output for an empty text), for at most
// the bound; the last output stays in output.
bool pollOutput(const std::vector<std::string>& argv, std::string* output,
                const std::string& holding = "")
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
        output->clear();
        SpawnStreams streams;
        streams.output = output;
        streams.quietErrors = true;
        if (runProgramStatus(argv, streams) == 0 && !output->empty() &&
            output->find(holding) != std::string::npos)
            return true;
        pumpFor(100);
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// A location of a book's section, found again by its title, as a search result holds it.
BreviaLoc* sectionOf(BreviaLocMgr& mgr, const char* shelf, const char* book, int element,
                     const char* title)
{
    AttrValArray attrs;
    attrs.append(AttrVal("Shelf", shelf));
    attrs.append(AttrVal("Book", book));
    attrs.append(AttrVal("StartEid", std::to_string(element).c_str()));
    attrs.append(AttrVal("TitlePath", title));
    return static_cast<BreviaLoc*>(mgr.create(InfoLoc::DYNAMIC_LOCID, nullptr, attrs));
}

// Runs a book tool quietly; true when it succeeded.
bool ranQuietly(const std::vector<std::string>& argv)
{
    SpawnStreams quiet;
    quiet.quietErrors = true;
    return runProgramStatus(argv, quiet) == 0;
}

// A viewer started by the test is marked by the test's own folder in its environment, and
// ended with the test.
class ViewerTest : public ::testing::Test {
protected:
    // The navigator's online-book source on the library, starting the viewer program given.
    bool initOn(const std::string& library, const std::string& viewer)
    {
        JmStr config(("defaultLib=" + library +
                      "|dataDir=" VORDIX_SOURCE_DIR "/data/jqr|privDir=" + dir.file("private") +
                      "|publicDir=" + dir.file("public") + "|viewer=" + viewer)
                         .c_str());
        return mgr.init(nullptr, config);
    }
    // A book compiled onto the shelf with the options given, and the shelf's books given the
    // sheets of their document types, as README says.
    bool shelved(const std::string& shelf, const std::string& name, const std::string& source,
                 const std::vector<std::string>& options)
    {
        std::vector<std::string> compile = {VORDIX_BINARY_DIR "/bookc", "compile"};
        compile.insert(compile.end(), options.begin(), options.end());
        compile.insert(compile.end(), {shelf, name, source});
        return ranQuietly(compile) && ranQuietly({VORDIX_SOURCE_DIR "/scripts/books/sample-styles",
                                                  VORDIX_BINARY_DIR "/bookc", shelf,
                                                  VORDIX_SOURCE_DIR "/data/jqr/styles"});
    }
    // False when the test cannot run here.
    bool startTagged()
    {
        if (!theApplication || access(kViewer, X_OK) != 0 || !dir.ok())
            return false;
        setenv("HOME", dir.path().c_str(), 1);
        setenv("VORDIX_VIEWER_TAG", dir.path().c_str(), 1);
        return true;
    }
    // Opens the location the way a reader's click does; the viewer starts in the background,
    // so the navigator's event loop runs until the viewer owns its selection and took the
    // request, and until the broker's wait for it is over: a wait still open would keep the
    // next click from starting a viewer once this one is gone.
    bool launched(InfoLoc* loc)
    {
        loc->launchView();
        delete loc;
        return pumpUntil(
            [this] {
                return mgr.breviaStarted() && KWBBreviaPending() == 0 && !KWBBreviaStarting();
            },
            30000);
    }
    void TearDown() override
    {
        if (pid_t viewer = viewerTagged(dir.path())) {
            kill(viewer, SIGTERM);
            for (int i = 0; i < 100 && viewerTagged(dir.path()); i++)
                pumpFor(50);
            // The next test's request would go to a viewer still serving the display.
            pumpUntil([] { return !KWBBreviaRunning(); }, 20000);
        }
        // Requests still waiting for a viewer that never came would hold back the next test's
        // start (a viewer that is starting is not started twice): they end with this test.
        if (theApplication) {
            KWBBreviaInit(nullptr, nullptr);
            KWBBreviaInit(theApplication->display(), theApplication->appContext());
        }
    }

    TempDir dir;
    BreviaLocMgr mgr;
};

class ViewerProgramTest : public ViewerTest {
protected:
    // The program the online-book source starts.
    virtual std::string viewerProgram() { return kViewer; }
    void SetUp() override
    {
        if (!startTagged())
            GTEST_SKIP() << "no X server or no viewer program";
        library = dir.file("lib");
        std::string shelf = library + "/KWB_bookshelves/printing";
        ASSERT_EQ(runProgramStatus({"mkdir", "-p", shelf}, SpawnStreams()), 0);
        SpawnStreams quiet;
        quiet.quietErrors = true;
        ASSERT_EQ(runProgramStatus({VORDIX_BINARY_DIR "/bookc", "compile", shelf, "pguide",
                                    dir.write("guide.sgml", longGuide())},
                                   quiet),
                  0);
        dir.write("lib/KWB_bookshelves/printing/booklist.txt",
                  "<BOOK name=pguide alias=\"Printing Guide\">\n");
        ASSERT_EQ(runProgramStatus({"mkdir", "-p", shelf + "/books/pguide/styles"}, SpawnStreams()),
                  0);
        dir.write("lib/KWB_bookshelves/printing/books/pguide/styles/fulltext.v", kSheet);
        ASSERT_TRUE(initOn(library, viewerProgram()));
    }
    // Another book of the shelf, compiled from the same text; false when it could not be made.
    bool addBook(const std::string& name)
    {
        std::string shelf = library + "/KWB_bookshelves/printing";
        SpawnStreams quiet;
        quiet.quietErrors = true;
        if (runProgramStatus(
                {VORDIX_BINARY_DIR "/bookc", "compile", shelf, name, dir.file("guide.sgml")},
                quiet) != 0 ||
            runProgramStatus({"mkdir", "-p", shelf + "/books/" + name + "/styles"},
                             SpawnStreams()) != 0)
            return false;
        dir.write("lib/KWB_bookshelves/printing/books/" + name + "/styles/fulltext.v", kSheet);
        std::ofstream list(shelf + "/booklist.txt", std::ios::app);
        list << "<BOOK name=" << name << " alias=\"" << name << "\">\n";
        return bool(list);
    }
    BreviaLoc* section(const char* title, const char* book = "pguide")
    {
        return sectionOf(mgr, "printing", book, 0, title);
    }

    std::string library;
};

TEST_F(ViewerProgramTest, TheStartedViewerShowsTheRequestedSectionAndQuitsWhenAsked)
{
    BreviaLoc* loc = section("Adding a Printer");
    ASSERT_NE(loc, nullptr);
    EXPECT_TRUE(launched(loc));
    EXPECT_NE(viewerTagged(dir.path()), 0);

    // The view's frame is titled with the book's title, as its book list gives it, and its
    // sheet's name.
    std::string windows;
    ASSERT_TRUE(pollOutput({"xdotool", "search", "--onlyvisible", "--name", bookFrame("pguide")},
                           &windows));
    std::string window = windows.substr(0, windows.find('\n'));
    std::string shots = VORDIX_BINARY_DIR "/test-artifacts/tools_brevia";
    runProgram({"mkdir", "-p", shots});
    EXPECT_TRUE(runProgram({"import", "-window", "root", shots + "/viewer-section.png"}));

    // Dragged over the first lines of the text area, one pointer step at a time, while the
    // viewer is held still as a busy viewer would be: it takes in the steps only after the
    // button is up, and its selection still ends where the button went up.
    ASSERT_TRUE(runProgram({"xdotool", "mousemove", "--sync", "--window", window, "60", "48"}));
    pid_t viewer = viewerTagged(dir.path());
    ASSERT_NE(viewer, 0);
    kill(viewer, SIGSTOP);
    for (std::vector<std::string> step : {std::vector<std::string> {"mousedown", "1"},
                                          {"mousemove", "--sync", "--window", window, "150", "80"},
                                          {"mousemove", "--sync", "--window", window, "120", "111"},
                                          {"mouseup", "1"}}) {
        step.insert(step.begin(), "xdotool");
        EXPECT_TRUE(runProgram(step));
    }
    kill(viewer, SIGCONT);
    std::string text;
    // The selection grows with the pointer's steps as the viewer takes them in.
    EXPECT_TRUE(pollOutput({"xclip", "-o", "-selection", "primary"}, &text, "paragraph 1"));
    runProgram({"import", "-window", "root", shots + "/viewer-selected.png"});
    // The section's heading, and nothing of the book's start; the release lies in the second
    // paragraph's line before its word "paragraph".
    EXPECT_NE(text.find("Adding a Printer"), std::string::npos) << text;
    EXPECT_EQ(text.find("Printing Guide"), std::string::npos) << text;
    EXPECT_EQ(text.find("paragraph 2"), std::string::npos) << text;
    EXPECT_NE(text.find("paragraph 1\nAdding a P"), std::string::npos) << text;

    // Quit from the library window's keys, confirmed with the pointer: the viewer ends.
    std::string found;
    ASSERT_TRUE(pollOutput({"xdotool", "search", "--onlyvisible", "--name", "Library"}, &found));
    std::string library = found.substr(0, found.find('\n'));
    ASSERT_TRUE(runProgram({"xdotool", "windowraise", library, "windowfocus", library}));
    ASSERT_TRUE(runProgram({"xdotool", "key", "ctrl+q"}));
    std::string question;
    ASSERT_TRUE(
        pollOutput({"xdotool", "search", "--onlyvisible", "--name", "Question"}, &question));
    runProgram({"import", "-window", "root", shots + "/viewer-quit.png"});
    std::string dialog = question.substr(0, question.find('\n'));
    ASSERT_TRUE(runProgram(
        {"xdotool", "mousemove", "--sync", "--window", dialog, "32", "79", "click", "1"}));
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (viewerTagged(dir.path()) && std::chrono::steady_clock::now() < end)
        pumpFor(50);
    EXPECT_EQ(viewerTagged(dir.path()), 0);
}

// The shown windows whose names hold the text, as xdotool lists them. xdotool gives up with an X
// error and lists nothing when a window goes away while it walks the windows (the viewer opens
// and closes its own as books come): such a listing is made again, or an empty one would read as
// no window of that name.
std::string windowsNamed(const std::string& name)
{
    char errors[] = "/tmp/windowsNamedXXXXXX";
    int fd = mkstemp(errors);
    if (fd < 0)
        return "";
    close(fd);
    std::string found;
    for (int tries = 0; tries < 50; tries++) {
        found.clear();
        SpawnStreams streams;
        streams.output = &found;
        streams.errorFile = errors;
        runProgramStatus({"xdotool", "search", "--onlyvisible", "--name", name}, streams);
        std::ifstream said(errors);
        std::string text((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
        if (text.find("X Error") == std::string::npos)
            break;
    }
    unlink(errors);
    return found;
}

// Waits until a shown window's name holds the text, or, with gone, until none does; false
// after the given seconds.
bool windowNamed(const std::string& name, bool gone = false, int seconds = 20)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    do {
        if (windowsNamed(name).empty() == gone)
            return true;
        pumpFor(100);
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// The viewer started through a gate: a script that holds it back until the test opens the gate,
// so that requests are surely made while it starts, however busy the machine. The hold is
// bounded, so that a test that ends before opening the gate leaves no script behind for long.
class ViewerGatedTest : public ViewerProgramTest {
protected:
    std::string viewerProgram() override
    {
        std::string viewer = dir.write("brevia-gated", "#!/bin/sh\n"
                                                       "i=0\n"
                                                       "while [ ! -e '" +
                                                           gate() +
                                                           "' ] && [ $i -lt 600 ]; do\n"
                                                           "  sleep 0.05\n"
                                                           "  i=$((i + 1))\n"
                                                           "done\n"
                                                           "exec " +
                                                           std::string(kViewer) + " \"$@\"\n");
        chmod(viewer.c_str(), 0755);
        return viewer;
    }
    std::string gate() { return dir.file("gate"); }
};

// Books asked for one after another while the viewer starts each open, in the order asked: the
// viewer makes their windows in turn, so their numbers rise in that order. The first is a
// reader's click, which starts the viewer on the library; the others follow at once.
TEST_F(ViewerGatedTest, EveryBookAskedForWhileTheViewerStartsOpensInOrder)
{
    const std::vector<std::vector<std::string>> rounds = {
        {"pguide", "alpha"}, {"pguide", "bravo", "charlie", "delta", "echo"}};
    for (const std::vector<std::string>& books : rounds) {
        SCOPED_TRACE(books.size());
        for (size_t i = 1; i < books.size(); i++)
            ASSERT_TRUE(addBook(books[i])) << books[i];
        unlink(gate().c_str());
        BreviaLoc* loc = section("Adding a Printer");
        ASSERT_NE(loc, nullptr);
        loc->launchView();
        delete loc;
        for (size_t i = 1; i < books.size(); i++)
            EXPECT_EQ(KWBBreviaBookMsg(books[i].c_str(), "printing", "idmatch(1)", "", 0), 1);
        EXPECT_FALSE(KWBBreviaRunning());
        // Only now, with every request queued, does the viewer start.
        dir.write("gate", "");
        ASSERT_TRUE(pumpUntil(
            [] { return KWBBreviaRunning() && KWBBreviaPending() == 0 && !KWBBreviaStarting(); },
            30000));
        std::string shots = VORDIX_BINARY_DIR "/test-artifacts/tools_brevia";
        runProgram({"mkdir", "-p", shots});
        windowNamed(bookFrame(books.back()));
        runProgram({"import", "-window", "root",
                    shots + "/viewer-in-order-" + std::to_string(books.size()) + ".png"});
        unsigned long last = 0;
        for (const std::string& book : books) {
            ASSERT_TRUE(windowNamed(bookFrame(book))) << book << " did not open";
            unsigned long window = std::stoul(windowsNamed(bookFrame(book)));
            EXPECT_GT(window, last) << book << " opened out of turn";
            last = window;
        }
        // The next round starts the viewer anew.
        pid_t viewer = viewerTagged(dir.path());
        ASSERT_NE(viewer, 0);
        kill(viewer, SIGTERM);
        ASSERT_TRUE(pumpUntil([this] { return !viewerTagged(dir.path()); }, 20000));
        ASSERT_TRUE(pumpUntil([] { return !KWBBreviaRunning(); }, 20000));
    }
}

// Two clients ask the running viewer for five books each at the same moment: this test's broker,
// with or without the application's event loop, and another process's without it. Every book
// opens, in one window each.
class TwoClients : public ViewerProgramTest, public ::testing::WithParamInterface<bool> { };

TEST_P(TwoClients, EveryRequestOfBothReachesTheViewerOnce)
{
    const std::vector<std::string> ours = {"alpha", "bravo", "charlie", "delta", "echo"};
    const std::vector<std::string> theirs = {"foxtrot", "golf", "hotel", "india", "juliett"};
    for (const std::vector<std::string>* books : {&ours, &theirs})
        for (const std::string& book : *books)
            ASSERT_TRUE(addBook(book)) << book;
    ASSERT_TRUE(launched(section("Adding a Printer")));
    ASSERT_TRUE(windowNamed(bookFrame("pguide")));
    Display* display = theApplication->display();
    if (!GetParam())
        KWBBreviaInit(display, nullptr);
    std::string name = DisplayString(display);
    pid_t other = fork();
    if (other == 0) {
        Display* own = XOpenDisplay(name.c_str());
        int sent = 0;
        if (own && KWBBreviaInit(own, nullptr))
            for (const std::string& book : theirs)
                sent += KWBBreviaBookMsg(book.c_str(), "printing", "idmatch(1)", "", 0);
        if (own)
            XCloseDisplay(own);
        _exit(sent == 5 ? 0 : 1);
    }
    ASSERT_GT(other, 0);
    for (const std::string& book : ours)
        EXPECT_EQ(KWBBreviaBookMsg(book.c_str(), "printing", "idmatch(1)", "", 0), 1) << book;
    int status = -1;
    EXPECT_TRUE(pumpUntil(
        [&] { return KWBBreviaPending() == 0 && waitpid(other, &status, WNOHANG) == other; },
        30000));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const std::vector<std::string>* books : {&ours, &theirs})
        for (const std::string& book : *books) {
            EXPECT_TRUE(windowNamed(bookFrame(book))) << book << " did not open";
            std::string windows = windowsNamed(bookFrame(book));
            EXPECT_EQ(std::count(windows.begin(), windows.end(), '\n'), 1) << book;
        }
    std::string shots = VORDIX_BINARY_DIR "/test-artifacts/tools_brevia";
    runProgram({"mkdir", "-p", shots});
    runProgram({"import", "-window", "root",
                shots + "/viewer-two-clients-" + (GetParam() ? "loop" : "noloop") + ".png"});
    KWBBreviaInit(display, theApplication->appContext());
}

INSTANTIATE_TEST_SUITE_P(Broker, TwoClients, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WithTheEventLoop" : "WithoutIt");
                         });

// The engine's logs of this test's viewers in the private folder.
std::vector<std::string> viewerLogs(const std::string& privateDir)
{
    std::vector<std::string> logs;
    DIR* folder = opendir(privateDir.c_str());
    while (struct dirent* entry = folder ? readdir(folder) : nullptr)
        if (std::string(entry->d_name).rfind("lexo.", 0) == 0)
            logs.push_back(entry->d_name);
    if (folder)
        closedir(folder);
    return logs;
}

// A viewer ended by a signal leaves as it does on Quit: its log goes with it.
TEST_F(ViewerProgramTest, AViewerEndedByASignalRemovesItsLog)
{
    ASSERT_TRUE(launched(section("Adding a Printer")));
    ASSERT_TRUE(windowNamed(bookFrame("pguide")));
    pid_t viewer = viewerTagged(dir.path());
    ASSERT_NE(viewer, 0);
    std::string privateDir = dir.file(".jqrpriv");
    std::string log = "lexo." + std::to_string(viewer);
    // A request it refuses is logged.
    EXPECT_EQ(KWBBreviaBookMsg("pguide", "../elsewhere", "idmatch(1)", "", 0), 1);
    ASSERT_TRUE(pumpUntil([&] { return !viewerLogs(privateDir).empty(); }, 20000));
    EXPECT_EQ(viewerLogs(privateDir), std::vector<std::string> {log});
    kill(viewer, SIGTERM);
    ASSERT_TRUE(pumpUntil([this] { return !viewerTagged(dir.path()); }, 20000));
    EXPECT_TRUE(viewerLogs(privateDir).empty());
}

// Asks the first window of that name to close, as a window manager's close button does.
void closeAsWindowManager(const std::string& name)
{
    Display* display = theApplication->display();
    Window window = strtoul(windowsNamed(name).c_str(), nullptr, 10);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// The window manager closing the viewer's last window ends it as Quit does; a window closed
// while another is shown leaves it serving.
TEST_F(ViewerProgramTest, TheWindowManagerClosingTheLastWindowQuitsTheViewer)
{
    ASSERT_TRUE(launched(section("Adding a Printer")));
    ASSERT_TRUE(windowNamed(bookFrame("pguide")));
    EXPECT_EQ(KWBBreviaLibraryMsg(), 1);
    ASSERT_TRUE(windowNamed("^Library$"));
    pid_t viewer = viewerTagged(dir.path());
    ASSERT_NE(viewer, 0);
    closeAsWindowManager("^Library$");
    ASSERT_TRUE(windowNamed("^Library$", true));
    EXPECT_EQ(viewerTagged(dir.path()), viewer);
    EXPECT_TRUE(KWBBreviaRunning());
    closeAsWindowManager(bookFrame("pguide"));
    EXPECT_TRUE(pumpUntil([this] { return !viewerTagged(dir.path()); }, 20000))
        << "the viewer runs on without a window";
}

// A viewer started while another serves the display leaves the requests to it: it asks the
// first to show its library and ends, so one viewer and one library window remain.
TEST_F(ViewerProgramTest, ASecondViewerHandsOverToTheFirstAndEnds)
{
    ASSERT_TRUE(launched(section("Adding a Printer")));
    ASSERT_TRUE(windowNamed(bookFrame("pguide")));
    pid_t first = viewerTagged(dir.path());
    ASSERT_NE(first, 0);
    SpawnStreams streams;
    streams.errorFile = dir.file("second-terminal");
    // Bounded: a second viewer that stays would end with timeout's status.
    EXPECT_EQ(runProgramStatus({"timeout", "30", kViewer, "-l", library}, streams), 0);
    EXPECT_NE(readAll(dir.file("second-terminal")).find("serves this display already"),
              std::string::npos);
    EXPECT_TRUE(windowNamed("^Library$"));
    std::string libraries = windowsNamed("^Library$");
    EXPECT_EQ(std::count(libraries.begin(), libraries.end(), '\n'), 1) << libraries;
    EXPECT_EQ(viewerTagged(dir.path()), first);
    // The first still takes requests.
    EXPECT_EQ(KWBBreviaCloseViewersMsg(0), 1);
    EXPECT_TRUE(windowNamed(bookFrame("pguide"), true));
}

TEST_F(ViewerProgramTest, AfterARefusedPathTheViewerStillClosesItsViewsAndShowsItsLibrary)
{
    BreviaLoc* loc = section("Removing a Printer");
    ASSERT_NE(loc, nullptr);
    ASSERT_TRUE(launched(loc));
    ASSERT_TRUE(windowNamed(bookFrame("pguide")));
    std::string shots = VORDIX_BINARY_DIR "/test-artifacts/tools_brevia";
    // A shelf or sheet that would leave the library is refused with an error box.
    EXPECT_EQ(KWBBreviaBookMsg("pguide", "../lib/KWB_bookshelves/printing", "idmatch(1)", "", 0),
              1);
    runProgram({"import", "-window", "root", shots + "/viewer-refused.png"});
    EXPECT_EQ(KWBBreviaCloseViewersMsg(0), 1);
    EXPECT_TRUE(windowNamed(bookFrame("pguide"), true));
    EXPECT_EQ(KWBBreviaLibraryMsg(), 1);
    EXPECT_TRUE(windowNamed("Library"));
}

TEST_F(ViewerProgramTest, WithoutBreviarootTheBrokerStartsTheViewerFromTheConfiguredFolder)
{
    const char* saved = getenv("BREVIAROOT");
    std::string root = saved ? saved : "";
    unsetenv("BREVIAROOT");
    EXPECT_EQ(KWBBreviaBookMsg("pguide", "printing", "idmatch(1)", "", 0), 1);
    EXPECT_NE(viewerTagged(dir.path()), 0);
    EXPECT_TRUE(requestsHandedOver());
    if (saved)
        setenv("BREVIAROOT", root.c_str(), 1);
}

// Opens a figure of a book's frame from its icon's button-3 menu, the icon standing at y in
// the frame's text, which begins at left; the request is carried out while the test goes on,
// so the gesture is made again until the figure's window shows. False when it did not.
bool openedFromIcon(const std::string& frame, int left, const char* y, const std::string& window)
{
    std::string x = std::to_string(33 + left);
    for (int tries = 0; tries < 10; tries++) {
        runProgram({"xdotool", "mousemove", "--sync", "--window", frame, x, y, "mousedown", "3"});
        runProgram({"xdotool", "mousemove_relative", "--sync", "20", "14", "mouseup", "3"});
        if (windowNamed(window, false, 3))
            return true;
    }
    // A loaded machine may take longer than a try's wait to show the figure asked for.
    return windowNamed(window, false, 30);
}

// The viewer on the sample library, opening the figures of its book of figures.
class ViewerMediaTest : public ViewerTest {
protected:
    void SetUp() override
    {
        if (access(kSampleMedia, R_OK) != 0 || !startTagged())
            GTEST_SKIP() << "no X server, no viewer program or no sample library";
        ASSERT_TRUE(initOnSamples(kViewer));
    }
    // The navigator's online-book source on the sample library, starting the viewer program
    // given.
    bool initOnSamples(const std::string& viewer)
    {
        return initOn(VORDIX_BINARY_DIR "/samples/brevia", viewer);
    }
    // Opens the book of figures at a section as a reader's click does and takes a screenshot;
    // the viewer's frame window, empty when it did not show.
    std::string openedAt(const char* section, const std::string& shot)
    {
        runProgram({"mkdir", "-p", shot.substr(0, shot.rfind('/'))});
        InfoLoc* loc = sectionOf(mgr, "manuals", "media", 0, section);
        if (!loc || !launched(loc))
            return "";
        bool shown = windowNamed(bookFrame("media"));
        runProgram({"import", "-window", "root", shot});
        std::string found;
        if (!shown ||
            !pollOutput({"xdotool", "search", "--onlyvisible", "--name", bookFrame("media")},
                        &found))
            return "";
        return found.substr(0, found.find('\n'));
    }
};

TEST_F(ViewerMediaTest, TheViewerOpensTheSoundMovieAndSceneOfTheBookOfFigures)
{
    std::string shots = VORDIX_BINARY_DIR "/test-artifacts/tools_brevia";
    std::string frame = openedAt("A Sound Clip", shots + "/viewer-media.png");
    ASSERT_FALSE(frame.empty());
    int left = shownTextLeft(frame);
    ASSERT_GT(left, 0);
    // Each section brought to the top of the view puts its figure's icon at one place.
    struct Case {
        const char *section, *iconY, *window;
    } cases[] = {
        {"sound", "176", "chime.aiff"},
        {"movie", "195", "testcard.mov"},
        {"scene", "195", "shamrock.iv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        std::string idmatch = std::string("idmatch(") + c.section + ")";
        EXPECT_EQ(KWBBreviaBookMsg("media", "manuals", idmatch.c_str(), "", 0), 1);
        ASSERT_TRUE(requestsHandedOver());
        EXPECT_TRUE(openedFromIcon(frame, left, c.iconY, c.window));
        runProgram({"import", "-window", "root", shots + "/viewer-media-" + c.section + ".png"});
    }
    // The viewer outlived its figures' windows.
    EXPECT_NE(viewerTagged(dir.path()), 0);
}

TEST_F(ViewerMediaTest, ABookShowsItsContentsBesideItsTextAndAnEntryClickedMovesTheTextThere)
{
    std::string shots = VORDIX_BINARY_DIR "/test-artifacts/tools_brevia";
    std::string frame = openedAt("A Picture with Hotspots", shots + "/viewer-contents.png");
    ASSERT_FALSE(frame.empty());

    // The contents at the left, entries one under another, the first (the section shown) marked
    // (drawn light on a dark ground). The entries are read from the pane's canvas: the bands of
    // rows with ink, left of its scroll bar.
    const int textX = shownTextLeft(frame);
    ASSERT_GT(textX, 0);
    const int paneTop = 45, paneBottom = 350, canvasLeft = 6, canvasWidth = textX - 42;
    std::vector<std::pair<int, int>> rows =
        inkedRows(frame, canvasLeft, paneTop, canvasWidth, paneBottom);
    ASSERT_GE(rows.size(), 2u);
    // The last entry ("A 3D Scene"), not marked: where its ink lies across.
    const int entryY = rows.back().first, entryHeight = rows.back().second - entryY + 1;
    std::vector<unsigned long> line = band(frame, canvasLeft, entryY, canvasWidth, entryHeight);
    int first = canvasWidth, last = 0;
    for (int x = 0; x < canvasWidth; x++)
        for (int y = 0; y < entryHeight; y++)
            if (line[(size_t)(y * canvasWidth + x)] != line[0]) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    ASSERT_LT(first, last);
    const int entryX = canvasLeft + first, entryWidth = last - first + 1;
    std::vector<unsigned long> entry = band(frame, entryX, entryY, entryWidth, entryHeight);
    EXPECT_GT(inked(entry), 0);
    EXPECT_LT(inked(entry), entryWidth * entryHeight / 2);
    // The section's heading at the text's top.
    const int textY = 70, textWidth = 300, textHeight = 22;
    std::vector<unsigned long> heading = band(frame, textX + 35, textY, textWidth, textHeight);
    EXPECT_GT(inked(heading), 0);

    // A click on the entry brings its section to the text's top and marks the entry.
    ASSERT_TRUE(runProgram({"xdotool", "mousemove", "--sync", "--window", frame,
                            std::to_string(entryX + entryWidth / 2),
                            std::to_string(entryY + entryHeight / 2), "click", "1"}));
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (band(frame, textX + 35, textY, textWidth, textHeight) == heading &&
           std::chrono::steady_clock::now() < end)
        pumpFor(50);
    runProgram({"import", "-window", "root", shots + "/viewer-contents-clicked.png"});
    std::vector<unsigned long> moved = band(frame, textX + 35, textY, textWidth, textHeight);
    EXPECT_NE(moved, heading);
    EXPECT_GT(inked(moved), 0);
    EXPECT_GT(inked(band(frame, entryX, entryY, entryWidth, entryHeight)),
              entryWidth * entryHeight / 2);
}

// What the broker writes, the viewer reads back; a text that is not a request is refused.
TEST(BreviaRequestTest, TheViewerReadsBackWhatTheBrokerWrites)
{
    struct Case {
        std::string book;
        const char *shelf, *attribute;
        int restricted;
    } cases[] = {
        {"pguide", "printing", "idmatch(12)", 0},
        {"odd \" book=\"name", "/abs/db", "idmatch(sect-2)", 1},
        {std::string(300, 'b'), "", "", -7},
    };
    for (const Case& c : cases) {
        const std::string& book = c.book;
        char* text =
            KWBBreviaRequestText("view", book.c_str(), c.shelf, c.attribute, "", c.restricted);
        ASSERT_NE(text, nullptr);
        BreviaRequest request;
        // The property carries the terminating NUL.
        EXPECT_TRUE(request.parse(text, strlen(text) + 1)) << text;
        EXPECT_EQ(request.command, "view");
        EXPECT_EQ(request.book, book);
        EXPECT_EQ(request.shelf, c.shelf);
        EXPECT_EQ(request.attribute, c.attribute);
        EXPECT_EQ(request.restricted, c.restricted);
        free(text);
    }
    BreviaRequest request;
    request.attribute = "idmatch(sect-2)";
    EXPECT_EQ(request.idmatch(), "sect-2");
    for (const char* other : {"", "idmatch(", "idmatch(3", "match(3)"}) {
        request.attribute = other;
        EXPECT_EQ(request.idmatch(), "") << other;
    }
    for (const char* bad :
         {"", "command=\"view\"",
          "command=\"v\" book=\"\" shelf=\"\" attribute=\"\" style=\"\" restricted=\"x\"",
          "command=\"v\" book=\"\" shelf=\"\" attribute=\"\" style=\"\" restricted=\"1",
          "book=\"\" command=\"v\" shelf=\"\" attribute=\"\" style=\"\" restricted=\"1\""})
        EXPECT_FALSE(request.parse(bad, strlen(bad))) << bad;
}

} // namespace

namespace {

// The viewer's command line as a user types it: help, a library that is not there, a missing
// value, an unknown option, the toolkit's own display option, and the viewer's own data and
// shelf options (the toolkit once took "-d" for "-display"). Each exits with its status and
// says what is wrong, a wrong line before anything else.
TEST(ViewerCommandLineTest, EachLineExitsAndSaysWhatIsWrong)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    if (access(kViewer, X_OK) != 0)
        GTEST_SKIP() << "no viewer program";
    std::string library = dir.file("lib");
    ASSERT_EQ(runProgramStatus({"mkdir", "-p", library + "/KWB_bookshelves"}, SpawnStreams()), 0);
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says; // a line of standard output, else of standard error, begins so
    } cases[] = {
        {{"--help"}, 0, "usage: brevia [X toolkit options] [-l LIBRARY] [-d DATA]"},
        {{"-l", "/nonexistent", "-d", dir.file("nodata"), "-display", ":32767"},
         2,
         "brevia: the data folder " + dir.file("nodata") +
             " cannot be read: No such file or directory"},
        {{"-l", "/nonexistent", "-display", ":32767"}, 1, "brevia: cannot open display \":32767\""},
        {{"-l", "/nonexistent", "-nosuchoption"},
         2,
         "brevia: -nosuchoption is no option of the viewer or of the X toolkit"},
        {{"-l", library, "-p"}, 2, "brevia: the option -p needs a value"},
        {{"-l", library, "-s", "/nonexistent"},
         2,
         "brevia: the shelf database /nonexistent cannot be read: No such file or directory"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {kViewer};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string output;
        SpawnStreams streams;
        streams.output = &output;
        streams.errorFile = dir.file("errors");
        int status = runProgramStatus(argv, streams);
        std::string said = "\n" + (output.empty() ? readAll(dir.file("errors")) : output);
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(status, c.status) << said;
        // What is wrong comes first, and alone.
        EXPECT_EQ(said.find("\n" + c.says), 0u) << said;
        EXPECT_EQ(said.find("Error Number"), std::string::npos) << said;
    }
}

} // namespace

namespace {

const char kMenuManual[] = "/usr/share/doc/menu/menu.sgml.gz";
const char kUsersGuide[] = "/usr/share/doc/base-passwd/users-and-groups.html";

// Books of document types without sheets of their own, compiled and shelved as README says:
// Debian's menu manual (DebianDoc) and its guide to users and groups (HTML).
class ViewerDefaultSheetsTest : public ViewerTest {
protected:
    void SetUp() override
    {
        if (access(kMenuManual, R_OK) != 0 || access(kUsersGuide, R_OK) != 0)
            GTEST_SKIP() << "no Debian manuals to shelve";
        if (!startTagged())
            GTEST_SKIP() << "no X server or no viewer program";
        std::string shelf = dir.file("lib") + "/KWB_bookshelves/docs";
        ASSERT_TRUE(shelved(shelf, "menu", kMenuManual, {"-t", "toc=chapt,sect,sect1:10"}));
        ASSERT_TRUE(shelved(shelf, "users", kUsersGuide, {"-t", "toc=div:10"}));
        dir.write("lib/KWB_bookshelves/docs/booklist.txt",
                  "<BOOK name=menu alias=\"Debian Menu System\" titletag=HEADING>\n"
                  "<BOOK name=users alias=\"Users and Groups\" titletag=H1>\n");
        ASSERT_TRUE(initOn(dir.file("lib"), kViewer));
    }
    BreviaLoc* result(const char* book, int element, const char* title)
    {
        return sectionOf(mgr, "docs", book, element, title);
    }
};

// The first click on a result starts the viewer, which shows the result's section at the top
// of its text: the text's first line, selected with the pointer, is the section's heading.
TEST_F(ViewerDefaultSheetsTest, TheFirstClickOnAResultShowsItsSectionAtTheTop)
{
    struct Case {
        const char *book, *heading;
        int element;
    } cases[] = {
        {"menu", "The menu file", 247},
        {"menu", "Location", 253},
        {"users", "Chapter 2. Users and Groups", 79},
    };
    std::string shots = VORDIX_BINARY_DIR "/test-artifacts/tools_brevia";
    runProgram({"mkdir", "-p", shots});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.book) + " " + c.heading);
        TearDown();
        ASSERT_EQ(viewerTagged(dir.path()), 0);
        BreviaLoc* loc = result(c.book, c.element, c.heading);
        ASSERT_NE(loc, nullptr);
        ASSERT_TRUE(launched(loc));
        ASSERT_TRUE(windowNamed(bookFrame(c.book)));
        std::string found;
        ASSERT_TRUE(pollOutput({"xdotool", "search", "--onlyvisible", "--name", bookFrame(c.book)},
                               &found));
        std::string frame = found.substr(0, found.find('\n'));
        runProgram({"import", "-window", "root",
                    shots + "/viewer-first-click-" + c.book + std::to_string(c.element) + ".png"});
        // From the text's first line into its next one.
        int textX = shownTextLeft(frame);
        EXPECT_GT(textX, 0);
        std::string left = std::to_string(textX + 45), right = std::to_string(textX + 82);
        for (std::vector<std::string> step :
             {std::vector<std::string> {"mousemove", "--sync", "--window", frame, left, "62"},
              {"mousedown", "1"},
              {"mousemove", "--sync", "--window", frame, right, "75"},
              {"mousemove", "--sync", "--window", frame, right, "88"},
              {"mouseup", "1"}}) {
            step.insert(step.begin(), "xdotool");
            EXPECT_TRUE(runProgram(step));
        }
        std::string text;
        EXPECT_TRUE(pollOutput({"xclip", "-o", "-selection", "primary"}, &text, c.heading));
        EXPECT_EQ(text.substr(0, strlen(c.heading)), c.heading) << text;
    }
}

} // namespace

namespace {

// The names a raw text would show: every word of a resource specification in the resource
// file, and every message name of the engine's catalogues.
std::set<std::string> resourceAndCatalogueNames()
{
    std::set<std::string> names;
    std::istringstream resources(readAll(VORDIX_SOURCE_DIR "/data/app-defaults/Vordix"));
    const std::regex word("[A-Za-z_][A-Za-z0-9_]*");
    for (std::string line; std::getline(resources, line);) {
        if (line.empty() || line[0] == '!' || line.find(':') == std::string::npos)
            continue;
        std::string spec = line.substr(0, line.find(':'));
        for (std::sregex_iterator w(spec.begin(), spec.end(), word), end; w != end; ++w)
            names.insert(w->str());
    }
    for (const char* catalogue : {"msgs.names", "errors.names"}) {
        std::istringstream lines(
            readAll(VORDIX_SOURCE_DIR "/data/jqr/config/" + std::string(catalogue)));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            std::string number, name;
            if (line[0] != '#' && fields >> number >> name)
                names.insert(name);
        }
    }
    return names;
}

// The texts a viewer's windows were given, in order.
std::vector<std::string> textsLogged(const std::string& path)
{
    std::string log = readAll(path);
    std::vector<std::string> texts;
    for (size_t start = 0, end; (end = log.find('\0', start)) != std::string::npos; start = end + 1)
        texts.push_back(log.substr(start, end - start));
    return texts;
}

// The text the resource file gives a resource set for every widget ("*name: text").
std::string resourceText(const std::string& name)
{
    std::istringstream resources(readAll(VORDIX_SOURCE_DIR "/data/app-defaults/Vordix"));
    std::string prefix = "*" + name + ": ";
    for (std::string line; std::getline(resources, line);)
        if (line.compare(0, prefix.size(), prefix) == 0)
            return line.substr(prefix.size());
    return "";
}

// The first shown window whose name matches; empty when none.
std::string firstWindow(const std::string& name)
{
    std::string found = windowsNamed(name);
    return found.substr(0, found.find('\n'));
}

// The names of the shown windows.
std::vector<std::string> windowNames()
{
    std::vector<std::string> names;
    std::istringstream ids(windowsNamed("."));
    for (std::string id; std::getline(ids, id);) {
        std::string name;
        SpawnStreams streams;
        streams.output = &name;
        streams.quietErrors = true;
        if (runProgramStatus({"xdotool", "getwindowname", id}, streams) == 0 && !name.empty())
            names.push_back(name.substr(0, name.find('\n')));
    }
    return names;
}

// A script in dir that runs the viewer with every text of its windows logged to `log`; the
// viewer's output goes to `terminal` when one is named.
// The data folder is the viewer's own unless one is named.
std::string loggedViewer(TempDir& dir, const std::string& log, const std::string& terminal = "",
                         const std::string& data = "")
{
    std::string script = "#!/bin/sh\n"
                         "export LD_PRELOAD=" VORDIX_MOTIF_TEXT_LOG "\n"
                         "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}"
                         "verify_asan_link_order=0\"\n"
                         "export VORDIX_TEXT_LOG='" +
                         log + "'\nexec " + kViewer + (data.empty() ? "" : " -d '" + data + "'") +
                         " \"$@\"";
    script += terminal.empty() ? "\n" : " >>'" + terminal + "' 2>&1\n";
    std::string viewer = dir.write("brevia-logged", script);
    chmod(viewer.c_str(), 0755);
    return viewer;
}

// The viewer on the sample library, every text of its windows logged; with and without a
// print scheduler.
class ViewerTextsTest : public ViewerMediaTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        if (access(VORDIX_MOTIF_TEXT_LOG, R_OK) != 0 || access(kSampleMedia, R_OK) != 0 ||
            !startTagged())
            GTEST_SKIP() << "no X server, no viewer program or no sample library";
        if (GetParam()) {
            if (const char* why = CupsScheduler::unavailable())
                GTEST_SKIP() << why;
            spool.reset(new PrintSpool(dir));
            ASSERT_EQ(spool->failure(), "");
        } else {
            // No scheduler answers there, whatever the machine runs.
            setenv("CUPS_SERVER", dir.file("no-scheduler.sock").c_str(), 1);
        }
        log = dir.file("texts");
        ASSERT_TRUE(initOnSamples(loggedViewer(dir, log)));
    }
    void TearDown() override
    {
        ViewerMediaTest::TearDown();
        spool.reset();
        unsetenv("CUPS_SERVER");
    }

    // The texts logged since the last look, and the titles of the windows shown, are words,
    // not names of resources or messages.
    void expectWords()
    {
        static const std::set<std::string> names = resourceAndCatalogueNames();
        std::vector<std::string> texts = textsLogged(log);
        EXPECT_GT(texts.size(), looked);
        for (size_t i = looked; i < texts.size(); i++)
            EXPECT_EQ(names.count(texts[i]), 0u) << "a text reads \"" << texts[i] << "\"";
        looked = texts.size();
        for (const std::string& title : windowNames()) {
            EXPECT_EQ(names.count(title), 0u) << "a window is titled \"" << title << "\"";
            EXPECT_EQ(title.find("_popup"), std::string::npos) << title;
        }
    }

    std::unique_ptr<PrintSpool> spool;
    std::string log;
    size_t looked = 0;
};

TEST_P(ViewerTextsTest, NoWindowOrMessageOfTheViewerShowsAResourceOrMessageName)
{
    std::string shots = VORDIX_BINARY_DIR "/test-artifacts/tools_brevia";
    std::string tag = GetParam() ? "-cups" : "-none";
    std::string frame = openedAt("A Vector Plot", shots + "/viewer-texts-book" + tag + ".png");
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(KWBBreviaLibraryMsg(), 1);
    EXPECT_TRUE(windowNamed("Library"));
    EXPECT_EQ(KWBBreviaBookMsg("media", "manuals", "idmatch(plot)", "", 0), 1);
    // Carried out after the Print Box showed, the request would raise the frame over it.
    ASSERT_TRUE(requestsHandedOver());
    // The figure's window, from its icon's button-3 menu.
    int left = shownTextLeft(frame);
    ASSERT_GT(left, 0);
    ASSERT_TRUE(openedFromIcon(frame, left, "195", "squares.cgm"));
    runProgram({"import", "-window", "root", shots + "/viewer-texts-figure" + tag + ".png"});
    // What the library window, the book's frame and the figure's window say so far.
    expectWords();
    std::string figure = firstWindow("squares.cgm");
    // Its Print... button, in the row along the window's bottom, opens the Print Box; without a
    // scheduler an error box says so above it, and is closed with its key.
    XWindowAttributes figureSize = {};
    ASSERT_TRUE(XGetWindowAttributes(theApplication->display(),
                                     (Window)strtoul(figure.c_str(), nullptr, 10), &figureSize));
    std::string printY = std::to_string(figureSize.height - 19);
    ASSERT_TRUE(runProgram(
        {"xdotool", "mousemove", "--sync", "--window", figure, "143", printY, "click", "1"}));
    ASSERT_TRUE(windowNamed("^Print"));
    std::string box = firstWindow("^Print");
    if (!GetParam()) {
        ASSERT_TRUE(windowNamed("^Error"));
        runProgram({"import", "-window", "root", shots + "/viewer-texts-printbox" + tag + ".png"});
        std::string error = firstWindow("^Error");
        runProgram({"xdotool", "windowfocus", "--sync", error, "key", "Return"});
        EXPECT_TRUE(windowNamed("^Error", true));
    }
    runProgram({"import", "-window", "root", shots + "/viewer-texts-printbox-open" + tag + ".png"});
    expectWords();
    // Nothing was printed yet, so nothing failed.
    std::string failed = resourceText("printErr");
    failed = failed.substr(0, failed.find('%'));
    for (const std::string& text : textsLogged(log))
        EXPECT_NE(text.compare(0, failed.size(), failed), 0) << text;

    // The picture sent to a command: the box's toggle, its command line and its Run button,
    // which stands left of the middle of the box's bottom row.
    XWindowAttributes size = {};
    ASSERT_TRUE(XGetWindowAttributes(theApplication->display(),
                                     (Window)strtoul(box.c_str(), nullptr, 10), &size));
    std::string runX = std::to_string(size.width / 2 - 56), runY = std::to_string(size.height - 21);
    std::string piped = dir.file("piped.ps");
    for (std::vector<std::string> step :
         {std::vector<std::string> {"mousemove", "--sync", "--window", box, "19", "46", "click",
                                    "1"},
          {"mousemove", "--sync", "--window", box, "284", "47", "click", "1"},
          {"type", "cat > " + piped},
          {"mousemove", "--sync", "--window", box, runX, runY, "click", "1"}}) {
        step.insert(step.begin(), "xdotool");
        EXPECT_TRUE(runProgram(step));
    }
    EXPECT_TRUE(windowNamed("^(Information|Error)"));
    runProgram({"import", "-window", "root", shots + "/viewer-texts-printed" + tag + ".png"});
    expectWords();
    runProgram(
        {"xdotool", "windowfocus", "--sync", firstWindow("^(Information|Error)"), "key", "Return"});
    EXPECT_TRUE(windowNamed("^(Information|Error)", true));

    // The library window's question before the viewer quits.
    std::string library = firstWindow("^Library$");
    runProgram({"xdotool", "windowraise", library, "windowfocus", library});
    runProgram({"xdotool", "key", "ctrl+q"});
    EXPECT_TRUE(windowNamed("Question"));
    runProgram({"import", "-window", "root", shots + "/viewer-texts-quit" + tag + ".png"});
    expectWords();

    std::vector<std::string> texts = textsLogged(log);
    auto said = [&](const char* resource) {
        return std::find(texts.begin(), texts.end(), resourceText(resource)) != texts.end();
    };
    // The Print Box lists the scheduler's printers, or says that none runs.
    EXPECT_EQ(said("printNoSchedulerErr"), !GetParam());
    bool listed = std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
        return text.compare(0, 6, "paper ") == 0;
    });
    EXPECT_EQ(listed, GetParam());
    // The outcome of the print run is said in words.
    EXPECT_TRUE(said("printPipeMsg") || said("printGrfxErr"));
}

// Any client of the display may ask for a book with a book or shelf name of 100 KB: the boxes
// name the book, and the path of each, cut short with its length, and say why it cannot be read.
TEST_P(ViewerTextsTest, ABookOrShelfNameOf100KilobytesIsShownCutWithTheReason)
{
    std::string shots = VORDIX_BINARY_DIR "/test-artifacts/tools_brevia";
    std::string tag = GetParam() ? "-cups" : "-none";
    ASSERT_FALSE(openedAt("A Vector Plot", shots + "/viewer-long-names" + tag + ".png").empty());
    const std::string longName(100 * 1024, 'n');
    EXPECT_EQ(KWBBreviaBookMsg(longName.c_str(), "manuals", "", "", 0), 1);
    EXPECT_EQ(KWBBreviaBookMsg("media", longName.c_str(), "", "", 0), 1);
    ASSERT_TRUE(requestsHandedOver());
    auto saying = [&](const std::string& head, const std::string& tail) {
        std::vector<std::string> texts = textsLogged(log);
        return std::count_if(texts.begin(), texts.end(), [&](const std::string& text) {
            return text.find(head) != std::string::npos && text.find(tail) != std::string::npos;
        });
    };
    const std::string bookCut =
        "nnnnnnnnnn... (" + std::to_string(longName.size()) + " characters)";
    EXPECT_TRUE(
        pumpUntil([&] { return saying("Cannot open the book nnnnn", bookCut) > 0; }, 60000));
    // The paths of the book on its shelf and of the book on the long shelf, in one box or two.
    auto pathsSaid = [&] {
        size_t said = 0;
        for (const std::string& text : textsLogged(log))
            for (size_t at = text.find("Cannot read the file /"); at != std::string::npos;
                 at = text.find("Cannot read the file /", at + 1))
                said += text.find(" characters): File name too long", at) != std::string::npos;
        return said;
    };
    EXPECT_TRUE(pumpUntil([&] { return pathsSaid() >= 2; }, 60000));
    EXPECT_EQ(saying("Cannot read the file :", ""), 0);
    // No text of the viewer holds the whole name.
    for (const std::string& text : textsLogged(log))
        EXPECT_LT(text.size(), 1000u);
}

INSTANTIATE_TEST_SUITE_P(Scheduler, ViewerTextsTest, ::testing::Values(false, true));

} // namespace

namespace {

// A window's child windows with their places, in the server's stacking order.
std::vector<std::pair<Window, XWindowAttributes>> childWindows(Window parent)
{
    Display* display = theApplication->display();
    Window root = 0, up = 0, *list = nullptr;
    unsigned count = 0;
    std::vector<std::pair<Window, XWindowAttributes>> children;
    if (!XQueryTree(display, parent, &root, &up, &list, &count))
        return children;
    for (unsigned i = 0; i < count; i++) {
        XWindowAttributes at = {};
        if (XGetWindowAttributes(display, list[i], &at))
            children.emplace_back(list[i], at);
    }
    if (list)
        XFree(list);
    return children;
}

// The child window standing highest (or lowest) in its parent; 0 when there is none.
Window childAt(Window parent, bool lowest)
{
    Window found = 0;
    int y = 0;
    for (const auto& [child, at] : childWindows(parent))
        if (!found || (lowest ? at.y > y : at.y < y)) {
            found = child;
            y = at.y;
        }
    return found;
}

// The runs of a window's rows (or columns) that hold ink, a colour other than the window's
// commonest, as first and last index.
std::vector<std::pair<int, int>> inkRuns(Window window, bool columns)
{
    XWindowAttributes at = {};
    if (!XGetWindowAttributes(theApplication->display(), window, &at))
        return {};
    std::vector<unsigned long> pixels = band(std::to_string(window), 0, 0, at.width, at.height);
    if (pixels.empty())
        return {};
    std::vector<unsigned long> sorted = pixels;
    std::sort(sorted.begin(), sorted.end());
    unsigned long ground = sorted[0];
    for (size_t at = 0, most = 0, next; at < sorted.size(); at = next) {
        next = std::upper_bound(sorted.begin() + at, sorted.end(), sorted[at]) - sorted.begin();
        if (next - at > most) {
            most = next - at;
            ground = sorted[at];
        }
    }
    std::vector<std::pair<int, int>> runs;
    int lines = columns ? at.width : at.height, across = columns ? at.height : at.width;
    for (int line = 0; line < lines; line++) {
        bool ink = false;
        for (int i = 0; i < across && !ink; i++)
            ink = pixels[columns ? (size_t)i * at.width + line : (size_t)line * at.width + i] !=
                  ground;
        if (ink && !runs.empty() && runs.back().second == line - 1)
            runs.back().second = line;
        else if (ink)
            runs.emplace_back(line, line);
    }
    return runs;
}

// The print dialog's section list, as a reader sees it each time File › Print… or File ›
// Export… opens it from a book's frame: several entries, however often the dialog was shown
// before and whatever the frame's size. The dialog holds the frame with the list at its top,
// the options, and its buttons at its bottom, Cancel second.
void expectSectionListsShow(const std::string& frame, const std::string& shot)
{
    struct Size {
        const char *width, *height;
    } sizes[] = {{"", ""}, {"900", "700"}, {"460", "340"}};
    for (const Size& size : sizes) {
        if (*size.width)
            runProgram({"xdotool", "windowsize", "--sync", frame, size.width, size.height});
        for (const char* item : {"e", "p"}) {
            std::string title = *item == 'e' ? "^Export$" : "^Print$";
            SCOPED_TRACE(title + " at " + size.width + "x" + size.height);
            // The File menu's item by its key; the menu is posted again until the dialog shows.
            bool shown = false;
            for (int tries = 0; tries < 3 && !shown; tries++) {
                runProgram({"xdotool", "mousemove", "--sync", "--window", frame, "25", "17",
                            "click", "1", "key", item});
                shown = windowNamed(title, false, 10);
            }
            ASSERT_TRUE(shown) << "the dialog did not open";
            Window dialog = strtoul(firstWindow(title).c_str(), nullptr, 10);
            Window form = childAt(dialog, false);
            // The list is the widest window of the scrolled window in the frame, beside its bar.
            Window list = 0;
            int listWidth = 0, listHeight = 0;
            for (const auto& [child, at] : childWindows(childAt(childAt(form, false), false)))
                if (at.width > listWidth) {
                    list = child;
                    listWidth = at.width;
                    listHeight = at.height;
                }
            size_t entries = 0;
            auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while ((entries = inkRuns(list, false).size()) < 4 &&
                   std::chrono::steady_clock::now() < end)
                pumpFor(100);
            runProgram(
                {"import", "-window", "root",
                 shot + "-" + item + (*size.width ? std::string("-") + size.width : "") + ".png"});
            EXPECT_GE(entries, 4u) << "the section list is " << listHeight << " pixels high";
            std::vector<std::pair<int, int>> buttons = inkRuns(childAt(form, true), true);
            ASSERT_GE(buttons.size(), 2u);
            std::string cancelX = std::to_string((buttons[1].first + buttons[1].second) / 2);
            runProgram({"xdotool", "mousemove", "--sync", "--window",
                        std::to_string(childAt(form, true)), cancelX, "15", "click", "1"});
            ASSERT_TRUE(windowNamed(title, true)) << "the dialog did not close";
        }
    }
}

TEST_F(ViewerMediaTest, ThePrintDialogsSectionListShowsSeveralEntriesEachTime)
{
    std::string shots = VORDIX_BINARY_DIR "/test-artifacts/tools_brevia";
    std::string frame = openedAt("A Picture with Hotspots", shots + "/viewer-dialogs.png");
    ASSERT_FALSE(frame.empty());
    expectSectionListsShow(frame, shots + "/viewer-dialogs-media");
    // A LinuxDoc guide of the sample library, in a frame of its own.
    EXPECT_EQ(KWBBreviaBookMsg("guide", "guides", "idmatch(1)", "", 0), 1);
    ASSERT_TRUE(windowNamed(bookFrame("guide")));
    expectSectionListsShow(firstWindow(bookFrame("guide")), shots + "/viewer-dialogs-guide");
}

TEST_F(ViewerDefaultSheetsTest, ThePrintDialogsSectionListShowsSeveralEntriesEachTime)
{
    BreviaLoc* loc = result("menu", 247, "The menu file");
    ASSERT_NE(loc, nullptr);
    ASSERT_TRUE(launched(loc));
    ASSERT_TRUE(windowNamed(bookFrame("menu")));
    std::string shots = VORDIX_BINARY_DIR "/test-artifacts/tools_brevia";
    expectSectionListsShow(firstWindow(bookFrame("menu")), shots + "/viewer-dialogs-menu");
}

} // namespace

namespace {

// A book printed to the default printer where there is none: no scheduler answers, or one
// answers with no printer. The print command's complaint is shown in the viewer's error box,
// and nothing of it reaches the terminal the viewer was started from.
class ViewerPrintComplaintTest : public ViewerMediaTest,
                                 public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        if (access(VORDIX_MOTIF_TEXT_LOG, R_OK) != 0 || access(kSampleMedia, R_OK) != 0 ||
            !startTagged())
            GTEST_SKIP() << "no X server, no viewer program or no sample library";
        if (GetParam()) {
            if (const char* why = CupsScheduler::unavailable())
                GTEST_SKIP() << why;
            scheduler.reset(new CupsScheduler(dir.path()));
            ASSERT_TRUE(scheduler->ready()) << scheduler->errorLog();
        } else {
            setenv("CUPS_SERVER", dir.file("no-scheduler.sock").c_str(), 1);
        }
        log = dir.file("texts");
        terminal = dir.file("terminal");
        ASSERT_TRUE(initOnSamples(loggedViewer(dir, log, terminal)));
    }
    void TearDown() override
    {
        ViewerMediaTest::TearDown();
        scheduler.reset();
        unsetenv("CUPS_SERVER");
    }

    std::unique_ptr<CupsScheduler> scheduler;
    std::string log, terminal;
};

TEST_P(ViewerPrintComplaintTest, TheSpoolersComplaintIsInTheErrorBoxNotOnTheTerminal)
{
    std::string shots = VORDIX_BINARY_DIR "/test-artifacts/tools_brevia";
    std::string tag = GetParam() ? "-no-printer" : "-no-scheduler";
    std::string frame = openedAt("A Sound Clip", shots + "/viewer-print" + tag + ".png");
    ASSERT_FALSE(frame.empty());
    bool shown = false;
    for (int tries = 0; tries < 3 && !shown; tries++) {
        runProgram({"xdotool", "mousemove", "--sync", "--window", frame, "25", "17", "click", "1",
                    "key", "p"});
        shown = windowNamed("^Print$", false, 10);
    }
    ASSERT_TRUE(shown) << "the print dialog did not open";
    // To the default printer, with the bar's first button.
    Window form = childAt(strtoul(firstWindow("^Print$").c_str(), nullptr, 10), false);
    std::vector<std::pair<int, int>> buttons = inkRuns(childAt(form, true), true);
    ASSERT_GE(buttons.size(), 2u);
    runProgram({"xdotool", "mousemove", "--sync", "--window", std::to_string(childAt(form, true)),
                std::to_string((buttons[0].first + buttons[0].second) / 2), "15", "click", "1"});
    ASSERT_TRUE(windowNamed("^Error$", false, 60)) << "no error box";
    runProgram({"import", "-window", "root", shots + "/viewer-print-error" + tag + ".png"});
    std::vector<std::string> texts = textsLogged(log);
    bool boxed = std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
        return text.rfind("Printing failed: the print command lp ended with status ", 0) == 0 &&
               text.find("It said: lp: ") != std::string::npos &&
               text.find("..") == std::string::npos;
    });
    EXPECT_TRUE(boxed);
    std::string said = readAll(terminal);
    EXPECT_EQ(said.find("lp:"), std::string::npos) << said;
    EXPECT_EQ(said.find("destination"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(Scheduler, ViewerPrintComplaintTest, ::testing::Values(false, true));

} // namespace

namespace {

// What the book engine reports while the viewer lists its library or opens a book reaches the
// viewer's own window, not only the terminal or the log file: a listed book that is not
// there, a folder of a shelf without a book list that holds no book, a damaged book, a cut
// picture opened from a book.
// Where the icon of the picture of the book of figures stands when its section is at the top.
const char kFigureIconY[] = "259";

struct NoticeCase {
    const char* name;
    // Changes the test's library; false when that failed.
    bool (*prepare)(const std::string& shelf);
    // The book then asked for, and where; the figure then opened from its icon, if any; what a
    // text of the viewer's windows then says (a pattern).
    const char* book;
    const char* at;
    const char* figure;
    const char* said;
    // When set, the viewer reads a copy of its data folder that this changes (false when that
    // failed); and a text that is shown besides (a pattern), if any.
    bool (*prepareData)(const std::string& data) = nullptr;
    const char* alsoSaid = nullptr;
    // Where the figure's icon stands when its section is at the top (the picture's by default).
    const char* iconY = kFigureIconY;
};

bool keepLibrary(const std::string&)
{
    return true;
}

// The folder of the viewer's menu files in a data folder.
std::string menuFolder(const std::string& data)
{
    return data + "/config/C/vordix";
}

bool removeFrameMenus(const std::string& data)
{
    return unlink((menuFolder(data) + "/ftwin.rc").c_str()) == 0;
}

bool pipeForLibraryMenus(const std::string& data)
{
    std::string menus = menuFolder(data) + "/bwin.rc";
    return unlink(menus.c_str()) == 0 && mkfifo(menus.c_str(), 0644) == 0;
}

bool folderForListButtons(const std::string& data)
{
    std::string menus = menuFolder(data) + "/lwin2.rc";
    return unlink(menus.c_str()) == 0 && mkdir(menus.c_str(), 0755) == 0;
}

// The frame's menu file, its second line an element that has no place there.
bool badFrameMenus(const std::string& data)
{
    std::string menus = menuFolder(data) + "/ftwin.rc";
    std::string text = readAll(menus);
    std::ofstream out(menus, std::ios::trunc);
    out << "\n<BOGUS>\n" << text;
    return !text.empty() && bool(out);
}

bool listMissingBook(const std::string& shelf)
{
    std::ofstream list(shelf + "/booklist.txt", std::ios::app);
    list << "<BOOK name=gone alias=\"Gone Book\">\n";
    return bool(list);
}

bool addFolderWithoutBook(const std::string& shelf)
{
    return unlink((shelf + "/booklist.txt").c_str()) == 0 &&
           runProgramStatus({"mkdir", "-p", shelf + "/books/notabook"}, SpawnStreams()) == 0;
}

// Cut short, the element directory of the book "broken" announces more records than it holds.
bool damageBook(const std::string& shelf)
{
    std::string directory = shelf + "/books/broken/jqr/broken.edr";
    struct stat st;
    return stat(directory.c_str(), &st) == 0 && truncate(directory.c_str(), st.st_size / 2) == 0;
}

// The head of the element directory of the book "broken" overwritten.
bool damageBookHead(const std::string& shelf)
{
    std::fstream directory(shelf + "/books/broken/jqr/broken.edr",
                           std::ios::in | std::ios::out | std::ios::binary);
    directory.write("XXXXXXXX", 8);
    return bool(directory);
}

// A file of the book "broken" (by its ending) made a thing of the kind, past the bound for one.
bool spoilBookFile(const std::string& shelf, const char* ending, FileKind kind, size_t bound = 0)
{
    makeFileKind(shelf + "/books/broken/jqr/broken" + ending, kind, "", bound);
    return !::testing::Test::HasFatalFailure();
}

// The user's settings file (in the viewer's home, the test's) made a thing of the kind.
bool spoilSettings(FileKind kind, size_t bound = 0)
{
    makeFileKind(std::string(getenv("HOME")) + "/.Xjqr", kind, "", bound);
    return !::testing::Test::HasFatalFailure();
}

// The sample book of figures on the shelf; its GIF picture's path.
std::string addBookOfFigures(const std::string& shelf)
{
    std::string book = shelf + "/books/media";
    std::ofstream list(shelf + "/booklist.txt", std::ios::app);
    list << "<BOOK name=media alias=\"Figures, Sounds and Movies\">\n";
    bool copied =
        list && access(kSampleMedia, R_OK) == 0 &&
        runProgramStatus({"cp", "-r",
                          VORDIX_BINARY_DIR "/samples/brevia/KWB_bookshelves/manuals/books/media",
                          book},
                         SpawnStreams()) == 0;
    return copied ? book + "/figures/penguin.gif" : "";
}

// The sample book of figures on the shelf, its GIF picture cut after half its bytes.
bool addBookWithCutPicture(const std::string& shelf)
{
    std::string picture = addBookOfFigures(shelf);
    struct stat st;
    return !picture.empty() && stat(picture.c_str(), &st) == 0 &&
           truncate(picture.c_str(), st.st_size / 2) == 0;
}

// The sample book of figures on the shelf, its figure file made a thing of the kind.
bool addBookWithFigureOfKind(const std::string& shelf, const char* file, FileKind kind)
{
    std::string picture = addBookOfFigures(shelf);
    if (picture.empty())
        return false;
    makeFileKind(picture.substr(0, picture.rfind('/') + 1) + file, kind, "", 4096);
    return !::testing::Test::HasFatalFailure();
}

// The sample book of figures on the shelf, its view's style sheet made a thing of the kind.
bool addBookWithSheetOfKind(const std::string& shelf, FileKind kind)
{
    std::string picture = addBookOfFigures(shelf);
    if (picture.empty())
        return false;
    makeFileKind(picture.substr(0, picture.rfind("/figures/")) + "/styles/fulltext.v", kind, "",
                 4096);
    return !::testing::Test::HasFatalFailure();
}

// The figures of the book of figures, and where the icons of the sound's section and of the
// plot's and the movie's stand when their section is at the top.
constexpr char kPicture[] = "penguin.gif";
constexpr char kPlot[] = "squares.cgm";
constexpr char kSound[] = "chime.aiff";
constexpr char kMovie[] = "testcard.mov";
const char kSoundIconY[] = "176";
const char kMediaIconY[] = "195";
// The window of a figure refused: the box.
const char kBox[] = "^(Error|Warning)$";

template <const char* File, FileKind Kind>
bool withFigure(const std::string& shelf)
{
    return addBookWithFigureOfKind(shelf, File, Kind);
}

// The book's query forms, their second line an element that has no place there.
bool addBadQueryForms(const std::string& shelf)
{
    std::ofstream forms(shelf + "/books/pguide/pguide.qrs");
    forms << "<FUNCTION name=\"AllWords\">\n<BOGUS>\n<FIELD variable=\"first\" title=\"Word:\">\n"
             "<QUERY>$first</QUERY>\n";
    return bool(forms);
}

// The viewer with every text of its windows logged.
class ViewerLoggedTest : public ViewerProgramTest {
protected:
    void SetUp() override
    {
        if (access(VORDIX_MOTIF_TEXT_LOG, R_OK) != 0)
            GTEST_SKIP() << "no text log";
        ViewerProgramTest::SetUp();
    }
    std::string viewerProgram() override
    {
        log = dir.file("texts");
        return loggedViewer(dir, log, dir.file("terminal"));
    }
    // A text of the viewer's windows matches the pattern, within a bound.
    bool shown(const std::string& pattern)
    {
        std::regex part(pattern);
        return pumpUntil(
            [&] {
                std::vector<std::string> texts = textsLogged(log);
                return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
                    return std::regex_search(text, part);
                });
            },
            30000);
    }

    std::string log;
};

class ViewerNoticesTest : public ViewerLoggedTest,
                          public ::testing::WithParamInterface<NoticeCase> {
protected:
    std::string viewerProgram() override
    {
        if (!GetParam().prepareData)
            return ViewerLoggedTest::viewerProgram();
        // The menu files copied, the rest left where the viewer finds it.
        log = dir.file("texts");
        std::string data = dir.file("jqr");
        dataPrepared = runProgramStatus({"cp", "-rL", VORDIX_BINARY_DIR "/data/jqr", data},
                                        SpawnStreams()) == 0 &&
                       GetParam().prepareData(data);
        return loggedViewer(dir, log, dir.file("terminal"), data);
    }

    bool dataPrepared = true;
};

TEST_P(ViewerNoticesTest, TheEnginesReportIsShownInTheViewersWindow)
{
    const NoticeCase& c = GetParam();
    ASSERT_TRUE(dataPrepared);
    std::string shelf = library + "/KWB_bookshelves/printing";
    // Made before the viewer reads its library; the navigator's side does not know it.
    ASSERT_TRUE(addBook("broken"));
    ASSERT_TRUE(c.prepare(shelf));
    ASSERT_TRUE(launched(section("Adding a Printer")));
    EXPECT_EQ(KWBBreviaBookMsg(c.book, "printing", c.at, "", 0), 1);
    if (c.figure) {
        ASSERT_TRUE(requestsHandedOver());
        ASSERT_TRUE(windowNamed(bookFrame(c.book)))
            << ::testing::PrintToString(windowNames())
            << "; on the terminal: " << readAll(dir.file("terminal"))
            << "; in the log: " << readAll(log);
        std::string frame = firstWindow(bookFrame(c.book));
        int left = shownTextLeft(frame);
        ASSERT_GT(left, 0);
        EXPECT_TRUE(openedFromIcon(frame, left, c.iconY, c.figure));
    }
    EXPECT_TRUE(shown(c.said)) << c.name << "; on the terminal: " << readAll(dir.file("terminal"))
                               << "; in the log: " << readAll(log);
    // And where the viewer was started, the box of a figure asked for as every other.
    std::string terminal = readAll(dir.file("terminal"));
    EXPECT_TRUE(std::regex_search(terminal, std::regex(c.said))) << c.name << ": " << terminal;
    if (c.alsoSaid) {
        EXPECT_TRUE(shown(c.alsoSaid)) << c.name << "; in the log: " << readAll(log);
    }
    std::string shots = VORDIX_BINARY_DIR "/test-artifacts/tools_brevia";
    runProgram({"mkdir", "-p", shots});
    runProgram({"import", "-window", "root", shots + "/viewer-notice-" + c.name + ".png"});
}

INSTANTIATE_TEST_SUITE_P(
    Reports, ViewerNoticesTest,
    ::testing::Values(
        NoticeCase {"ListedBookMissing", listMissingBook, "pguide", "idmatch(1)", nullptr,
                    "The book gone is not available"},
        NoticeCase {"FolderWithoutBook", addFolderWithoutBook, "pguide", "idmatch(1)", nullptr,
                    "The book notabook is not available"},
        NoticeCase {"DamagedBook", damageBook, "broken", "idmatch(1)", nullptr,
                    "Book broken in /.*/printing is damaged: its element directory holds"},
        NoticeCase {"DamagedBookHead", damageBookHead, "broken", "idmatch(1)", nullptr,
                    "/printing/books/broken/jqr/broken.edr is no compiled-book file"},
        // A file of the book that the reading door refuses: named with the reason.
        NoticeCase {
            "BookDataAPipe",
            [](const std::string& shelf) { return spoilBookFile(shelf, ".dat", FileKind::Fifo); },
            "broken", "idmatch(1)", nullptr,
            "Cannot read the file /.*/printing/books/broken/jqr/broken.dat: is a named "
            "pipe, not a file"},
        NoticeCase {
            "BookDirectoryAFolder",
            [](const std::string& shelf) { return spoilBookFile(shelf, ".edr", FileKind::Folder); },
            "broken", "idmatch(1)", nullptr,
            "Cannot read the file /.*/broken/jqr/broken.edr: is a folder"},
        NoticeCase {
            "BookTagsADevice",
            [](const std::string& shelf) { return spoilBookFile(shelf, ".tag", FileKind::Device); },
            "broken", "idmatch(1)", nullptr,
            "Cannot read the file /.*/broken/jqr/broken.tag: is a device, not a file"},
        NoticeCase {"BookTagsPastBound",
                    [](const std::string& shelf) {
                        return spoilBookFile(shelf, ".tag", FileKind::PastBound, 64u << 20);
                    },
                    "broken", "idmatch(1)", nullptr,
                    "Cannot read the file /.*/broken/jqr/broken.tag: larger than 67108864 bytes"},
        // The user's settings file that cannot be read: the viewer goes on with the defaults.
        NoticeCase {"SettingsAPipe",
                    [](const std::string&) { return spoilSettings(FileKind::Fifo); }, "pguide",
                    "idmatch(1)", nullptr,
                    "Cannot read the file /.*/\\.Xjqr: is a named pipe, not a file"},
        NoticeCase {"SettingsADevice",
                    [](const std::string&) { return spoilSettings(FileKind::Device); }, "pguide",
                    "idmatch(1)", nullptr,
                    "Cannot read the file /.*/\\.Xjqr: is a device, not a file"},
        NoticeCase {
            "SettingsPastBound",
            [](const std::string&) { return spoilSettings(FileKind::PastBound, 64ull << 30); },
            "pguide", "idmatch(1)", nullptr,
            "Cannot read the file /.*/\\.Xjqr: larger than 4194304 bytes"},
        // A style sheet of the book that is there but cannot be used: named with the reason.
        NoticeCase {
            "SheetAPipe",
            [](const std::string& shelf) { return addBookWithSheetOfKind(shelf, FileKind::Fifo); },
            "media", "idmatch(picture)", nullptr,
            "Cannot read the file /.*/media/styles/fulltext.v: is a named pipe, not a file"},
        NoticeCase {
            "SheetOfNuls",
            [](const std::string& shelf) { return addBookWithSheetOfKind(shelf, FileKind::Nuls); },
            "media", "idmatch(picture)", nullptr,
            "Cannot read the file /.*/media/styles/fulltext.v: holds no style sheet this "
            "viewer reads"},
        // A figure opened from its icon whose file cannot be used: named with the reason, in the
        // box and on the terminal, whatever its kind.
        NoticeCase {"PictureAPipe", withFigure<kPicture, FileKind::Fifo>, "media",
                    "idmatch(picture)", kBox,
                    "Cannot open /.*/media/figures/penguin.gif: is a named pipe, not a file"},
        NoticeCase {"PictureAFolder", withFigure<kPicture, FileKind::Folder>, "media",
                    "idmatch(picture)", kBox,
                    "Cannot open /.*/media/figures/penguin.gif: is a folder"},
        NoticeCase {"PictureADevice", withFigure<kPicture, FileKind::Device>, "media",
                    "idmatch(picture)", kBox,
                    "Cannot open /.*/media/figures/penguin.gif: is a device, not a file"},
        NoticeCase {"PictureOfNuls", withFigure<kPicture, FileKind::Nuls>, "media",
                    "idmatch(picture)", kBox,
                    "Cannot display /.*/media/figures/penguin.gif\\.\\n.*of no known image type"},
        NoticeCase {"PlotAPipe", withFigure<kPlot, FileKind::Fifo>, "media", "idmatch(plot)", kBox,
                    "Cannot open /.*/media/figures/squares.cgm: is a named pipe, not a file",
                    nullptr, nullptr, kMediaIconY},
        NoticeCase {"PlotOfNuls", withFigure<kPlot, FileKind::Nuls>, "media", "idmatch(plot)", kBox,
                    "Cannot display /.*/media/figures/squares.cgm\\.\\nThe file holds no vector "
                    "picture this viewer reads",
                    nullptr, nullptr, kMediaIconY},
        NoticeCase {"SoundAPipe", withFigure<kSound, FileKind::Fifo>, "media", "idmatch(sound)",
                    kBox, "Cannot open /.*/media/figures/chime.aiff: is a named pipe, not a file",
                    nullptr, nullptr, kSoundIconY},
        NoticeCase {"SoundAFolder", withFigure<kSound, FileKind::Folder>, "media", "idmatch(sound)",
                    kBox, "Cannot open /.*/media/figures/chime.aiff: is a folder", nullptr, nullptr,
                    kSoundIconY},
        NoticeCase {"MovieAPipe", withFigure<kMovie, FileKind::Fifo>, "media", "idmatch(movie)",
                    kBox, "Cannot open /.*/media/figures/testcard.mov: is a named pipe, not a file",
                    nullptr, nullptr, kMediaIconY},
        NoticeCase {"MovieAFolder", withFigure<kMovie, FileKind::Folder>, "media", "idmatch(movie)",
                    kBox, "Cannot open /.*/media/figures/testcard.mov: is a folder", nullptr,
                    nullptr, kMediaIconY},
        NoticeCase {"CutPicture", addBookWithCutPicture, "media", "idmatch(picture)", "penguin.gif",
                    "The Gif image data is damaged or cut short"},
        NoticeCase {"BadQueryForms", addBadQueryForms, "pguide", "idmatch(1)", nullptr,
                    "SGML error in entity /.*/printing/books/pguide/pguide.qrs, line 2"},
        // A menu file that cannot be opened leaves its window without those menus; one with
        // an element out of place is built but for that element.
        NoticeCase {
            "MenuFileMissing", keepLibrary, "pguide", "idmatch(1)", nullptr,
            "Cannot read the file /.*/jqr/config/C/vordix/ftwin.rc: No such file or directory",
            removeFrameMenus},
        NoticeCase {
            "MenuFileAPipe", keepLibrary, "pguide", "idmatch(1)", nullptr,
            "Cannot read the file /.*/jqr/config/C/vordix/bwin.rc: is a named pipe, not a file",
            pipeForLibraryMenus},
        NoticeCase {"MenuFileAFolder", keepLibrary, "pguide", "idmatch(1)", nullptr,
                    "Cannot read the file /.*/jqr/config/C/vordix/lwin2.rc: is a folder",
                    folderForListButtons},
        NoticeCase {"MenuFileBadMarkup", keepLibrary, "pguide", "idmatch(1)", nullptr,
                    "SGML error in entity /.*/jqr/config/C/vordix/ftwin.rc, line 2", badFrameMenus,
                    "^Save Query List As...$"}),
    [](const ::testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

// A book whose sheet puts a picture, a text and a vector picture in its page, each file a thing
// the viewer cannot read: each is said in the viewer's box and on the terminal with the file and
// the reason.
struct InlineCase {
    const char* name;
    // The thing in each figure's place (none: missing) and the reason it is refused (a pattern;
    // for what the door opens, that it holds nothing of the figure's kind).
    std::function<void(const std::string& path)> plant;
    const char* reason;
};

class ViewerInlineFiguresTest : public ViewerLoggedTest,
                                public ::testing::WithParamInterface<InlineCase> {
protected:
    // The book "figs" on the shelf, its three figures each planted; false when it was not made.
    bool addBookOfInlineFigures()
    {
        std::string shelf = library + "/KWB_bookshelves/printing";
        SpawnStreams quiet;
        quiet.quietErrors = true;
        std::string source = dir.write(
            "figs.sgml", "<!DOCTYPE doc [\n<!ELEMENT doc - - (title, p, fig, txt, vec, p)>\n"
                         "<!ELEMENT (title|p) - - (#PCDATA)>\n"
                         "<!ELEMENT (fig|txt|vec) - O EMPTY>\n]>\n"
                         "<doc><title>Figures Inline</title><p>Before the figures.</p>"
                         "<fig><txt><vec><p>After the figures.</p></doc>\n");
        if (runProgramStatus({VORDIX_BINARY_DIR "/bookc", "compile", shelf, "figs", source},
                             quiet) != 0 ||
            runProgramStatus({"mkdir", "-p", shelf + "/books/figs/styles", figures()},
                             SpawnStreams()) != 0)
            return false;
        std::string sheet = kSheet;
        std::string inlined;
        for (const char* const* f : kInlineFigures)
            inlined += std::string("<style name=\"") + f[0] + "\"><inline>" + f[1] +
                       " filename=" + f[2] +
                       "</><break-before>line</><break-after>line</></style>\n";
        sheet.insert(sheet.rfind("</sheet>"), inlined);
        dir.write("lib/KWB_bookshelves/printing/books/figs/styles/fulltext.v", sheet);
        for (const char* const* f : kInlineFigures)
            GetParam().plant(figures() + "/" + f[2]);
        std::ofstream list(shelf + "/booklist.txt", std::ios::app);
        list << "<BOOK name=figs alias=\"Figures Inline\">\n";
        return bool(list) && !HasFatalFailure();
    }
    std::string figures() const { return library + "/KWB_bookshelves/printing/books/figs/figures"; }

    // Each figure's element, its kind and its file.
    static constexpr const char* kInlineFigures[3][3] = {
        {"FIG", "raster", "f.gif"}, {"TXT", "text", "f.txt"}, {"VEC", "vector", "f.cgm"}};
};

TEST_P(ViewerInlineFiguresTest, EachFigureThatCannotBeReadIsSaidWithItsFileAndReason)
{
    ASSERT_TRUE(addBookOfInlineFigures());
    ASSERT_TRUE(launched(section("Adding a Printer")));
    EXPECT_EQ(KWBBreviaBookMsg("figs", "printing", "idmatch(1)", "", 0), 1);
    ASSERT_TRUE(requestsHandedOver());
    ASSERT_TRUE(windowNamed(bookFrame("figs")))
        << ::testing::PrintToString(windowNames())
        << "; on the terminal: " << readAll(dir.file("terminal"));
    for (const char* const* f : kInlineFigures) {
        SCOPED_TRACE(f[2]);
        std::string said =
            "Cannot read the file " + figures() + "/" + f[2] + ": " + GetParam().reason;
        EXPECT_TRUE(shown(said)) << "in the log: " << readAll(log);
        EXPECT_TRUE(std::regex_search(readAll(dir.file("terminal")), std::regex(said)))
            << readAll(dir.file("terminal"));
    }
    // And each leaves a line with its name where it would stand: the page's column holds more
    // lines of ink than the title and the two paragraphs alone would make. The window's last
    // hundred rows are its search field and buttons.
    std::string frame = firstWindow(bookFrame("figs"));
    XWindowAttributes size = {};
    ASSERT_TRUE(XGetWindowAttributes(theApplication->display(),
                                     (Window)strtoul(frame.c_str(), nullptr, 10), &size));
    ASSERT_GT(size.width, 300);
    EXPECT_TRUE(pumpUntil(
        [&] { return inkedRows(frame, 40, 0, 260, size.height - 100).size() >= 4; }, 10000))
        << inkedRows(frame, 40, 0, 260, size.height - 100).size();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ViewerInlineFiguresTest,
    ::testing::Values(
        InlineCase {"Pipe", [](const std::string& p) { makeFileKind(p, FileKind::Fifo); },
                    "is a named pipe, not a file"},
        InlineCase {"Folder", [](const std::string& p) { makeFileKind(p, FileKind::Folder); },
                    "is a folder"},
        InlineCase {"Device", [](const std::string& p) { makeFileKind(p, FileKind::Device); },
                    "is a device, not a file"},
        InlineCase {
            "SparseEightGigabytes",
            [](const std::string& p) { makeFileKind(p, FileKind::PastBound, "", 8ull << 30); },
            "(holds no|larger than)"},
        InlineCase {"Nuls", [](const std::string& p) { makeFileKind(p, FileKind::Nuls, "", 4096); },
                    "holds no"},
        InlineCase {"Missing", [](const std::string&) {}, "No such file"}),
    [](const ::testing::TestParamInfo<InlineCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The lookup panel's query lists, saved and opened through the dialogs of the book frame's
// Search menu as a reader does: a list that cannot be saved or read is said in the viewer's box
// with its path, and the dialog opens a good list afterwards.
struct QueryListCase {
    const char* name;
    // A change to the folder of the private query lists; false when that failed.
    bool (*prepare)(const std::string& folder);
    // The menu's item (its key) and the title of its dialog; the name typed there; what the box
    // then says (a pattern).
    const char* key;
    const char* title;
    const char* file;
    const char* said;
};

// A query list as the panel writes it, and its entry as the panel then lists it.
const char kQueryList[] = "AllWords(sgml,document)\n";
const char kQueryListed[] = "^AllWords\\(sgml,document\\)$";

bool folderAFile(const std::string& folder)
{
    return runProgramStatus({"mkdir", "-p", folder.substr(0, folder.rfind('/'))}, SpawnStreams()) ==
               0 &&
           bool(std::ofstream(folder) << "in the folder's place\n");
}

bool folderMade(const std::string& folder)
{
    return runProgramStatus({"mkdir", "-p", folder}, SpawnStreams()) == 0;
}

bool filePipe(const std::string& folder)
{
    return folderMade(folder) && mkfifo((folder + "/piped").c_str(), 0644) == 0;
}

// Text up to a NUL byte: no query list; its first line must not reach the panel.
bool queryListDamaged(const std::string& folder)
{
    std::string text = "Leaked(x)\n";
    text += '\0';
    text += "junk\n";
    return folderMade(folder) && bool(std::ofstream(folder + "/damaged") << text);
}

class ViewerQueryListTest : public ViewerLoggedTest,
                            public ::testing::WithParamInterface<QueryListCase> {
protected:
    // Posts a menu of the window at x with the pointer, then its item by the key, until the
    // titled window shows.
    bool posted(const std::string& window, const char* x, const char* key, const std::string& title)
    {
        for (int tries = 0; tries < 3; tries++) {
            // A move with --sync waits for motion, which never comes where the pointer already
            // stands (the last test's frame stood where this one does).
            runProgram({"xdotool", "mousemove", "--window", window, "0", "0"});
            runProgram({"xdotool", "mousemove", "--sync", "--window", window, x, "17", "click", "1",
                        "key", key});
            if (windowNamed(title, false, 5))
                return true;
            runProgram({"xdotool", "key", "Escape", "Escape"});
        }
        return false;
    }

    // The name typed over the dialog's last one and confirmed with Return; false when the
    // dialog did not close.
    bool answered(const std::string& title, const std::string& name)
    {
        std::string dialog = firstWindow(title);
        runProgram({"xdotool", "windowfocus", "--sync", dialog, "key", "End"});
        runProgram({"xdotool", "key", "--repeat", "64", "BackSpace"});
        runProgram({"xdotool", "windowfocus", "--sync", dialog, "type", "--delay", "20", name});
        runProgram({"xdotool", "windowfocus", "--sync", dialog, "key", "Return"});
        return windowNamed(title, true);
    }
    // The box closed with its button, which stands in the middle of its bottom.
    bool boxClosed()
    {
        const std::string box = "^(Warning|Error)$";
        if (!windowNamed(box))
            return false;
        std::string shown = firstWindow(box);
        XWindowAttributes size = {};
        if (!XGetWindowAttributes(theApplication->display(),
                                  (Window)strtoul(shown.c_str(), nullptr, 10), &size))
            return false;
        runProgram({"xdotool", "mousemove", "--sync", "--window", shown,
                    std::to_string(size.width / 2), std::to_string(size.height - 30), "click",
                    "1"});
        return windowNamed(box, true);
    }
};

TEST_P(ViewerQueryListTest, AListThatCannotBeSavedOrReadIsSaidWithItsPath)
{
    const QueryListCase& c = GetParam();
    std::string folder = dir.file(".jqrpriv/words");
    ASSERT_TRUE(c.prepare(folder));
    ASSERT_TRUE(launched(section("Adding a Printer")));
    ASSERT_TRUE(requestsHandedOver());
    ASSERT_TRUE(windowNamed(bookFrame("pguide")))
        << ::testing::PrintToString(windowNames())
        << "; on the terminal: " << readAll(dir.file("terminal"));
    // The frame's Search menu stands at 200 in its menu bar.
    std::string frame = firstWindow(bookFrame("pguide"));
    ASSERT_TRUE(posted(frame, "200", c.key, c.title)) << "the dialog did not open";
    ASSERT_TRUE(answered(c.title, c.file)) << "the dialog did not close";
    EXPECT_TRUE(shown(c.said)) << c.name << "; on the terminal: " << readAll(dir.file("terminal"))
                               << "; in the log: " << readAll(log);
    std::string shots = VORDIX_BINARY_DIR "/test-artifacts/tools_brevia";
    runProgram({"mkdir", "-p", shots});
    runProgram({"import", "-window", "root", shots + "/viewer-query-list-" + c.name + ".png"});
    ASSERT_TRUE(boxClosed());

    // The same dialog then opens a file that is there.
    ASSERT_EQ(runProgramStatus({"rm", "-rf", folder}, SpawnStreams()), 0);
    ASSERT_TRUE(folderMade(folder));
    ASSERT_TRUE(std::ofstream(folder + "/good") << kQueryList);
    ASSERT_TRUE(posted(frame, "200", "o", "^Open the list"));
    ASSERT_TRUE(answered("^Open the list", "good"));
    EXPECT_TRUE(shown(kQueryListed)) << "; in the log: " << readAll(log);
    // Nothing of a file refused reached the panel's list.
    std::vector<std::string> texts = textsLogged(log);
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Leaked(x)"), texts.end());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ViewerQueryListTest,
    ::testing::Values(QueryListCase {"SavedWhereTheFolderIsAFile", folderAFile, "a",
                                     "^Save the list as", "kept",
                                     "Cannot write the file /.*/\\.jqrpriv/words/kept: "},
                      QueryListCase {"OpenedMissing", folderMade, "o", "^Open the list", "absent",
                                     "Cannot read the file /.*/\\.jqrpriv/words/absent"},
                      QueryListCase {"OpenedAPipe", filePipe, "o", "^Open the list", "piped",
                                     "Cannot read the file /.*/\\.jqrpriv/words/piped"},
                      QueryListCase {"OpenedDamaged", queryListDamaged, "o", "^Open the list",
                                     "damaged",
                                     "Cannot read the file /.*/\\.jqrpriv/words/damaged"}),
    [](const ::testing::TestParamInfo<QueryListCase>& info) {
        return std::string(info.param.name);
    });

} // namespace

namespace {

// The words of a process's command line.
std::vector<std::string> commandLine(pid_t pid)
{
    std::string words = readAll("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> args;
    for (size_t start = 0, end; (end = words.find('\0', start)) != std::string::npos;
         start = end + 1)
        args.push_back(words.substr(start, end - start));
    return args;
}

// The sample library in a folder whose path holds every character a shelf list or the
// navigator's settings give a meaning to: the navigator's source starts the viewer on it, and
// the viewer's Library window lists its collections by their names, with their books.
TEST_F(ViewerMediaTest, ALibraryWhosePathHoldsTheShelfListsCharactersListsItsBooks)
{
    if (access(VORDIX_MOTIF_TEXT_LOG, R_OK) != 0)
        GTEST_SKIP() << "no text log";
    std::string library = dir.file("x;y=z: a|b") + "/brevia";
    ASSERT_EQ(runProgramStatus({"mkdir", "-p", library}, SpawnStreams()), 0);
    ASSERT_EQ(runProgramStatus({"cp", "-a", VORDIX_BINARY_DIR "/samples/brevia/.", library},
                               SpawnStreams()),
              0);
    std::string log = dir.file("texts");
    AttrValArray config;
    for (const std::pair<const char*, std::string>& setting :
         std::vector<std::pair<const char*, std::string>> {
             {"defaultLib", library},
             {"dataDir", VORDIX_SOURCE_DIR "/data/jqr"},
             {"privDir", dir.file("private")},
             {"publicDir", dir.file("public")},
             {"viewer", loggedViewer(dir, log)}})
        config.append(AttrVal(setting.first, setting.second.c_str()));
    BreviaLocMgr other;
    JmStr rep = config.rep('|');
    ASSERT_TRUE(other.init(nullptr, rep));
    AttrValArray attrs;
    attrs.append(AttrVal("Shelf", "guides"));
    attrs.append(AttrVal("Book", "guide"));
    attrs.append(AttrVal("StartEid", "0"));
    attrs.append(AttrVal("TitlePath", "Introduction"));
    auto click = [&] {
        InfoLoc* loc = other.create(InfoLoc::DYNAMIC_LOCID, nullptr, attrs);
        ASSERT_NE(loc, nullptr);
        loc->launchView();
        delete loc;
        ASSERT_TRUE(pumpUntil(
            [&] {
                return other.breviaStarted() && KWBBreviaPending() == 0 && !KWBBreviaStarting();
            },
            30000));
    };
    click();
    pid_t viewer = viewerTagged(dir.path());
    ASSERT_NE(viewer, 0);
    // The running-viewer check reads the library back from the viewer's command line, and
    // finds it serves this one: a second click asks the same viewer, without a warning.
    EXPECT_EQ(std::string(BreviaLocMgr::viewerLibrary(commandLine(viewer))), library);
    ASSERT_TRUE(windowNamed(bookFrame("guide")));
    click();
    EXPECT_FALSE(getTheWarningDialog()->isPosted());
    EXPECT_EQ(viewerTagged(dir.path()), viewer);
    EXPECT_EQ(KWBBreviaLibraryMsg(), 1);
    ASSERT_TRUE(windowNamed("Library"));
    pumpFor(1000);
    std::vector<std::string> texts = textsLogged(log);
    std::string all;
    for (const std::string& t : texts)
        all += "[" + t + "]";
    for (const char* shown : {"glossary", "guides", "helpcards", "manuals", "Character Glossary"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), shown), texts.end())
            << shown << " in " << all;
    for (const std::string& t : texts)
        EXPECT_EQ(t.find(dir.path()), std::string::npos) << "a row reads " << t;
}

// A DocBook manual of chapters, each starting a page of its own under the DocBook sheets, which
// number them ("Chapter 2. Going On"), its paragraphs with an inline element each.
std::string chaptersManual()
{
    return divisionsBook({"book", "chapter", "para", "emphasis"}, "Chapters Manual",
                         {"Starting", "Going On", "Ending"}, 30);
}

// The manual compiled and shelved as README says, with the DocBook sheets.
class ViewerChaptersTest : public ViewerTest {
protected:
    void SetUp() override
    {
        if (!startTagged())
            GTEST_SKIP() << "no X server or no viewer program";
        ASSERT_TRUE(shelved(dir.file("lib") + "/KWB_bookshelves/manuals", "chapters",
                            dir.write("chapters.sgml", chaptersManual()),
                            {"-t", "toc=chapter:10"}));
        dir.write("lib/KWB_bookshelves/manuals/booklist.txt",
                  "<BOOK name=chapters alias=\"Chapters Manual\">\n");
        ASSERT_TRUE(initOn(dir.file("lib"), kViewer));
    }
};

// The text area's pixels once they hold still, after they changed from `before`.
std::vector<unsigned long> textAfter(const std::string& frame, int textX,
                                     const std::vector<unsigned long>& before)
{
    auto now = [&] { return band(frame, textX, 40, 320, 260); };
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<unsigned long> shown = now();
    while ((shown == before || shown.empty()) && std::chrono::steady_clock::now() < end) {
        pumpFor(50);
        shown = now();
    }
    for (std::vector<unsigned long> again; (again = (pumpFor(200), now())) != shown;)
        shown = again;
    return shown;
}

// A search result's click and the chapter's contents entry show it from the same line, its
// heading; two paragraphs dragged over read back from PRIMARY as two lines, each paragraph's
// inline element inside its line.
TEST_F(ViewerChaptersTest, AResultAndItsContentsEntryOpenAChapterAtItsHeading)
{
    std::string shots = VORDIX_BINARY_DIR "/test-artifacts/tools_brevia";
    runProgram({"mkdir", "-p", shots});
    BreviaLoc* loc = sectionOf(mgr, "manuals", "chapters", 0, "Going On");
    ASSERT_NE(loc, nullptr);
    ASSERT_TRUE(launched(loc));
    ASSERT_TRUE(windowNamed(bookFrame("chapters")));
    std::string frame = firstWindow(bookFrame("chapters"));
    const int textX = shownTextLeft(frame);
    ASSERT_GT(textX, 0);
    std::vector<unsigned long> fromResult = textAfter(frame, textX, {});
    runProgram({"import", "-window", "root", shots + "/viewer-chapter-result.png"});

    // The contents: an entry for each chapter, whose titles start a little in.
    std::vector<std::pair<int, int>> entries = inkedRows(frame, 6, 45, textX - 42, 350);
    ASSERT_EQ(entries.size(), 3u);
    auto click = [&](size_t fromEnd) {
        const std::pair<int, int>& entry = entries[entries.size() - fromEnd];
        std::vector<unsigned long> before = band(frame, textX, 40, 320, 260);
        runProgram({"xdotool", "mousemove", "--sync", "--window", frame, "120",
                    std::to_string((entry.first + entry.second) / 2), "click", "1"});
        return textAfter(frame, textX, before);
    };
    std::vector<unsigned long> first = click(3);
    EXPECT_NE(first, fromResult);
    std::vector<unsigned long> fromContents = click(2);
    runProgram({"import", "-window", "root", shots + "/viewer-chapter-contents.png"});
    EXPECT_TRUE(fromContents == fromResult) << "the result and the entry show different lines";

    // The text's lines: the heading first, then a line for each paragraph.
    std::vector<std::pair<int, int>> lines = inkedRows(frame, textX + 20, 45, 300, 300);
    ASSERT_GE(lines.size(), 4u);
    // From the heading's first word into the second paragraph.
    auto middle = [](const std::pair<int, int>& line) {
        return std::to_string((line.first + line.second) / 2);
    };
    std::string left = std::to_string(textX + 50), right = std::to_string(textX + 200);
    for (std::vector<std::string> step :
         {std::vector<std::string> {"mousemove", "--sync", "--window", frame, left,
                                    middle(lines[0])},
          {"mousedown", "1"},
          {"mousemove", "--sync", "--window", frame, right, middle(lines[1])},
          {"mousemove", "--sync", "--window", frame, right, middle(lines[2])},
          {"mouseup", "1"}}) {
        step.insert(step.begin(), "xdotool");
        EXPECT_TRUE(runProgram(step));
    }
    std::string text;
    EXPECT_TRUE(pollOutput({"xclip", "-o", "-selection", "primary"}, &text, "paragraph 2"));
    runProgram({"import", "-window", "root", shots + "/viewer-chapter-selected.png"});
    EXPECT_NE(
        text.find("Going On\nGoing On paragraph 1 has one word set apart.\nGoing On paragraph 2"),
        std::string::npos)
        << text;
}

// The top row of the band a list draws its selected row in (dark across the list's width and
// as high as a line of text, unlike the thin frame of the list that has the keys), in the strip
// of a window from x to x + width; -1 when no row is drawn so.
int selectedRowTop(const std::string& window, int x, int width)
{
    Display* display = theApplication->display();
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, (Window)strtoul(window.c_str(), nullptr, 10), &attributes))
        return -1;
    std::vector<unsigned long> pixels = band(window, x, 0, width, attributes.height);
    if (pixels.empty())
        return -1;
    unsigned long black = BlackPixel(display, DefaultScreen(display));
    const int lineHeight = 8;
    for (int y = 0, run = 0; y < attributes.height; y++) {
        auto row = pixels.begin() + (long)y * width;
        run = std::count(row, row + width, black) > width / 2 ? run + 1 : 0;
        if (run == lineHeight)
            return y - lineHeight + 1;
    }
    return -1;
}

// The collections of both of the viewer's lists of books (the library window's and the Open
// Books dialog's): End and Home select the last and the first, and Page Down and Page Up do as
// well when fewer rows than a page are left (the library's four collections are all shown).
TEST_F(ViewerMediaTest, EndHomeAndPageKeysMoveTheSelectionInBothListsOfBooks)
{
    std::string shots = VORDIX_BINARY_DIR "/test-artifacts/tools_brevia";
    std::string frame = openedAt("A Sound Clip", shots + "/viewer-list-keys.png");
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(KWBBreviaLibraryMsg(), 1);
    ASSERT_TRUE(windowNamed("^Library$"));
    const int listX = 8, listWidth = 90;
    for (const char* name : {"^Library$", "^Open Books$"}) {
        SCOPED_TRACE(name);
        // The dialog holds every other window of the viewer from the keys while it is shown.
        if (name == std::string("^Open Books$")) {
            ASSERT_TRUE(runProgram({"xdotool", "windowraise", frame, "windowfocus", "--sync", frame,
                                    "key", "ctrl+o"}));
            ASSERT_TRUE(windowNamed(name));
        }
        std::string window = firstWindow(name);
        ASSERT_FALSE(window.empty());
        // The first collection starts selected; a click on it gives the list the keys. The
        // windows lie over one another without a window manager: the one read comes on top.
        ASSERT_TRUE(
            runProgram({"xdotool", "windowraise", window, "windowfocus", "--sync", window}));
        int first = -1;
        pumpUntil([&] { return (first = selectedRowTop(window, listX, listWidth)) > 0; }, 10000);
        ASSERT_GT(first, 0);
        ASSERT_TRUE(runProgram({"xdotool", "mousemove", "--sync", "--window", window,
                                std::to_string(listX + listWidth / 2), std::to_string(first + 4),
                                "click", "1"}));
        auto after = [&](const char* key, std::function<bool(int)> shown) {
            runProgram({"xdotool", "windowfocus", "--sync", window, "key", key});
            int row = -1;
            pumpUntil([&] { return shown(row = selectedRowTop(window, listX, listWidth)); }, 10000);
            return row;
        };
        const int last = after("End", [&](int row) { return row > first; });
        ASSERT_GT(last, first);
        EXPECT_EQ(after("Home", [&](int row) { return row == first; }), first);
        EXPECT_EQ(after("Next", [&](int row) { return row == last; }), last) << "Page Down";
        EXPECT_EQ(after("Prior", [&](int row) { return row == first; }), first) << "Page Up";
    }
}

// The scroll bar's arrows of a book opened from the library window: lines down, then more lines
// up than went down, bring back the text the book opened with, pixel for pixel (the space above
// its title included).
TEST_F(ViewerMediaTest, LinesUpPastTheStartShowTheTopTheBookOpenedAt)
{
    // The viewer started on the sample library by a reader's click.
    std::string shots = VORDIX_BINARY_DIR "/test-artifacts/tools_brevia";
    std::string media = openedAt("A Sound Clip", shots + "/viewer-lines-up-start.png");
    ASSERT_FALSE(media.empty());
    EXPECT_EQ(KWBBreviaLibraryMsg(), 1);
    ASSERT_TRUE(windowNamed("^Library$"));
    std::string library = firstWindow("^Library$");
    ASSERT_TRUE(runProgram({"xdotool", "windowraise", library, "windowfocus", "--sync", library}));
    const int listX = 8, listWidth = 90;
    int first = -1;
    pumpUntil([&] { return (first = selectedRowTop(library, listX, listWidth)) > 0; }, 10000);
    ASSERT_GT(first, 0);
    // The guides (the collection after the first), then their first book, opened.
    const std::string row = std::to_string(first + 4);
    ASSERT_TRUE(runProgram({"xdotool", "mousemove", "--sync", "--window", library,
                            std::to_string(listX + listWidth / 2), row, "click", "1"}));
    ASSERT_TRUE(runProgram({"xdotool", "windowfocus", "--sync", library, "key", "Down"}));
    ASSERT_TRUE(
        pumpUntil([&] { return selectedRowTop(library, listX, listWidth) > first; }, 10000));
    ASSERT_TRUE(runProgram({"xdotool", "mousemove", "--sync", "--window", library, "230", row,
                            "click", "--repeat", "2", "1"}));
    // The guides' first book by title (the console fonts' note where kbd is installed).
    const std::string guide =
        "^(Console Font Formats|LinuxDoc Example|LinuxDoc-Tools User's Guide v1.2): fulltext$";
    ASSERT_TRUE(windowNamed(guide));
    std::string frame = firstWindow(guide);
    ASSERT_TRUE(runProgram({"xdotool", "windowraise", frame}));
    const int left = shownTextLeft(frame);
    ASSERT_GT(left, 0);
    XWindowAttributes size;
    ASSERT_TRUE(XGetWindowAttributes(theApplication->display(),
                                     (Window)strtoul(frame.c_str(), nullptr, 10), &size));
    // The text between the frame's menu bar and its Words field; the arrows of the scroll bar
    // at its right, as a frame of the default size has them.
    const int textTop = 40, textHeight = 300, textWidth = size.width - 30 - left;
    const std::string arrowX = std::to_string(size.width - 17);
    auto text = [&] { return band(frame, left, textTop, textWidth, textHeight); };
    std::vector<unsigned long> opened;
    ASSERT_TRUE(pumpUntil([&] { return inked(opened = text()) > 0; }, 20000));
    auto clicks = [&](const char* y, int count) {
        runProgram({"xdotool", "mousemove", "--sync", "--window", frame, arrowX, y});
        for (int i = 0; i < count; i++)
            runProgram({"xdotool", "click", "1"});
    };
    clicks("354", 8);
    ASSERT_TRUE(pumpUntil([&] { return text() != opened; }, 20000)) << "the lines did not move";
    clicks("52", 25);
    EXPECT_TRUE(pumpUntil([&] { return text() == opened; }, 20000))
        << "the text stops short of where it opened";
    runProgram({"import", "-window", "root", shots + "/viewer-lines-up.png"});
}

} // namespace
