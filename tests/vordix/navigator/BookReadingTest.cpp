// The navigator as a reader of the sample online books, with a window manager on the screen
// and driven only by the pointer and the keyboard, as a person would: glossary terms and help
// cards chosen in the index tab; a word of a book searched for in the search tab and its
// section opened in the online-book viewer, its text read back through the selection, a query
// run there and its hits stepped, a figure opened and the book printed to a private queue.
// Pictures of each step are left in the build tree's test-artifacts/books.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cctype>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "NavigatorTestSupport.h"
#include "RunningNavigator.h"
#include "WindowManager.h"
#include "locations/brevia/uxtBroker.h"
#include "locations/sources/ProcessRunner.h"
#include "platform/wf/WfApp.h"
#include "support/CupsScheduler.h"
#include "support/Eventually.h"
#include "support/ReadFile.h"
#include "support/StandIn.h"
#include "support/TempDir.h"
#include "vordix_build_paths.h"

namespace {

// Where the main window, at the size its resources give it, shows what these tests press: the
// tab buttons under the tabs, the index tab's finder field and the search tab's word field.
struct Point {
    int x, y;
};
const Point kIndexTab = {93, 438};
const Point kSearchTab = {186, 438};
const Point kFinderField = {187, 80};
const Point kSearchField = {340, 77};
// Results are pressed on their titles, just right of where they begin (past the kind icons): a
// short title, "[1] numbat", ends left of 140.
const int kResultX = 90;
// The viewer's window, opened at the section "A Picture with Hotspots", its contents at the
// left: the section's first paragraph; the query field and the buttons below it; the first line
// of the text. Points in the text are given from the text's left edge (textLeft).
const Point kParagraphStart = {47, 125};
const Point kParagraphEnd = {95, 185};
const Point kWordsField = {322, 392};
const Point kNextHit = {121, 436};
const Point kPreviousHit = {69, 436};
const Point kFirstLineStart = {47, 58};
const Point kFirstLineEnd = {465, 58};
// Back at the query's first hit, the penguin's figure icon and its popup menu's Open.
const Point kHitFigureIcon = {32, 190};
const Point kHitPopupOpen = {40, 200};

// Where a book frame's text begins: right of the separator (a black line beside a white one)
// that the frame's pane draws between the contents and the text, read at a row of the pane; 0
// when none shows there.
int textLeft(Window frame)
{
    Display* display = theApplication->display();
    const int width = 800, row = 200;
    XImage* image = XGetImage(display, frame, 0, row, width, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    unsigned long black = BlackPixel(display, DefaultScreen(display));
    unsigned long white = WhitePixel(display, DefaultScreen(display));
    int left = 0;
    for (int x = 0; x + 1 < width && !left; x++)
        if (XGetPixel(image, x, 0) == black && XGetPixel(image, x + 1, 0) == white)
            left = x + 2;
    XDestroyImage(image);
    return left;
}

Point inText(int left, Point p)
{
    return {left + p.x, p.y};
}
// The viewer's print dialog: its Continue button, in the button bar at the dialog's foot (the
// list of the book's sections above it takes the room of several entries).
const Point kPrintContinueFromFoot = {37, 22};

// The whole screen as a PNG under test-artifacts/books.
bool screenshot(const std::string& name)
{
    std::string dir = VORDIX_BINARY_DIR "/test-artifacts";
    mkdir(dir.c_str(), 0755);
    dir += "/books";
    mkdir(dir.c_str(), 0755);
    std::string out;
    return ProcessRunner::run({"import", "-window", "root", dir + "/" + name + ".png"}, out,
                              20000) == 0;
}

class BookReading : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wm.running()) << "twm did not start";
        // The help server is a stand-in on the navigator's PATH that records its arguments.
        home.write(".vordixrc", "saveOnExit=0\nnetAvailable=0\n");
        std::vector<std::string> sample = sampleLibraryArgs();
        ASSERT_FALSE(sample.empty());
        title = "Vordixon -- Ostrel " + optionValue(sample, "-os");
        argv = {navigatorProgram};
        argv.insert(argv.end(), sample.begin(), sample.end());
        argv.insert(argv.end(), {"-xrm", "*watchLibrary: False"});
        env = {"PATH=" + home.file("bin") + ":" + std::getenv("PATH")};
    }

    // Presses a point of the main window (or of another) with a button.
    void press(RunningNavigator& nav, Point p) { pressIn(nav, nav.window(), p); }
    void pressIn(RunningNavigator& nav, Window w, Point p, const char* button = "1")
    {
        ASSERT_TRUE(nav.xdo({"mousemove", "--window", std::to_string(w), std::to_string(p.x),
                             std::to_string(p.y), "click", button}));
    }
    // Drags the pointer across the window's text from one point to another, selecting it, until
    // the PRIMARY selection holds the text expected once the button is let go (the view follows
    // the pointer's moves one after the other: the hand trembles at the end to give it a last
    // one); true when it came to hold it.
    bool selectText(RunningNavigator& nav, Window w, Point from, Point to,
                    const std::string& expected)
    {
        std::string id = std::to_string(w);
        auto at = [](int v) { return std::to_string(v); };
        return eventually([&] {
            nav.xdo({"mousemove",
                     "--window",
                     id,
                     at(from.x),
                     at(from.y),
                     "mousedown",
                     "1",
                     "mousemove",
                     "--window",
                     id,
                     at((from.x + to.x) / 2),
                     at((from.y + to.y) / 2),
                     "mousemove",
                     "--window",
                     id,
                     at(to.x),
                     at(to.y),
                     "mousemove",
                     "--window",
                     id,
                     at(to.x + 1),
                     at(to.y),
                     "mousemove",
                     "--window",
                     id,
                     at(to.x),
                     at(to.y),
                     "mouseup",
                     "1"});
            return primary().find(expected) != std::string::npos;
        });
    }
    // The text of the PRIMARY selection, as another program pastes it.
    static std::string primary()
    {
        std::string out;
        ProcessRunner::run({"xclip", "-o", "-selection", "primary"}, out, 10000);
        return out;
    }
    // The override-redirect windows the screen shows (popup menus among them).
    static std::set<Window> overrideWindows()
    {
        Display* dpy = theApplication->display();
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        std::set<Window> shownNow;
        if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count))
            return shownNow;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy, children[i], &a) && a.override_redirect &&
                a.map_state == IsViewable)
                shownNow.insert(children[i]);
        }
        XFree(children);
        return shownNow;
    }
    // Opens the popup menu at p and chooses the entry at `entry` as a person does: the third
    // button held down until the menu shows, the pointer moved onto the entry, the button let
    // go there. (A press and release sent at once can reach the server before the menu has
    // taken the pointer, and the release then closes it.) True when the menu showed.
    bool chooseFromPopup(RunningNavigator& nav, Window w, Point p, Point entry)
    {
        std::string id = std::to_string(w);
        std::set<Window> before = overrideWindows();
        if (!nav.xdo({"mousemove", "--window", id, std::to_string(p.x), std::to_string(p.y),
                      "mousedown", "3"}))
            return false;
        bool posted = pumpUntil(
            [&] {
                std::set<Window> now = overrideWindows();
                return std::any_of(now.begin(), now.end(),
                                   [&](Window x) { return before.count(x) == 0; });
            },
            20000);
        nav.xdo({"mousemove", "--window", id, std::to_string(entry.x), std::to_string(entry.y),
                 "mouseup", "3"});
        return posted;
    }
    // Waits until a window with this title shows (windows of that title may be hidden, as
    // dialogs are until they are posted); None when none does.
    static Window shown(const std::string& name)
    {
        Window w = None;
        pumpUntil(
            [&] {
                std::string out;
                ProcessRunner::run(
                    {"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"}, out, 10000);
                w = static_cast<Window>(std::strtoul(out.c_str(), nullptr, 10));
                return w != None;
            },
            60000);
        return w;
    }
    // Types the words into the field at p (of the main window, or of another) and presses
    // Return; then keys, one by one.
    void typeInto(RunningNavigator& nav, Point p, const std::string& words,
                  const std::vector<std::string>& keys = {})
    {
        typeIn(nav, nav.window(), p, words, keys);
    }
    void typeIn(RunningNavigator& nav, Window w, Point p, const std::string& words,
                const std::vector<std::string>& keys = {})
    {
        pressIn(nav, w, p);
        ASSERT_TRUE(nav.xdo({"type", "--delay", "20", words}));
        ASSERT_TRUE(nav.xdo({"key", "Return"}));
        for (const std::string& key : keys)
            ASSERT_TRUE(nav.xdo({"key", key}));
    }
    // The results pane's rows, once it shows at least that many (the rows are drawn one after
    // another).
    std::vector<int> rowsShown(RunningNavigator& nav, size_t atLeast = 1)
    {
        std::vector<int> rows;
        pumpUntil(
            [&] {
                rows = resultRows(theApplication->display(), nav.window());
                return rows.size() >= atLeast;
            },
            30000);
        return rows;
    }
    void openRow(RunningNavigator& nav, int y) { press(nav, {kResultX, y}); }
    // The rows the search tab lists for the words, once at least atLeast are shown: results
    // are listed as they come, so a busy machine can show the first before the others.
    std::vector<int> searched(RunningNavigator& nav, const std::string& words,
                              size_t atLeast = 1)
    {
        press(nav, kSearchTab);
        typeInto(nav, kSearchField, words);
        return rowsShown(nav, atLeast);
    }

    WindowManager wm;
    TempDir home;
    StandIn helpServer {home.path(), "bin/kwbhelp"};
    std::string title;
    std::vector<std::string> argv, env;
};

// The index term "help cards" lists the sample help book's cards; one opens in the help server,
// named by its book and help id. The subterm "names" of "characters" lists glossary terms; one
// opens the glossary window at its entry.
TEST_F(BookReading, IndexOpensHelpCardsAndGlossaryTerms)
{
    RunningNavigator nav(home.path(), argv, env);
    ASSERT_TRUE(nav.waitWindow(title));
    press(nav, kIndexTab);

    typeInto(nav, kFinderField, "help cards");
    std::vector<int> rows = rowsShown(nav, 2);
    ASSERT_EQ(rows.size(), 2u) << "the two help cards of the sample library";
    openRow(nav, rows.front());
    std::vector<std::string> args = helpServer.args();
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[0], "-b");
    EXPECT_EQ(args[1], "pubhelp");
    EXPECT_EQ(args[2], "-k");
    EXPECT_TRUE(args[3] == "hellip" || args[3] == "mdash") << args[3];

    // The finder selects the term and opens it; the next row down is its subterm.
    typeInto(nav, kFinderField, "characters", {"Down", "Return"});
    ASSERT_TRUE(pumpUntil([&] { return rowsShown(nav).size() == 3; }, 30000))
        << "the three glossary terms of the sample library";
    openRow(nav, rowsShown(nav).front());
    ASSERT_NE(shown("Glossary"), static_cast<Window>(None)) << "no glossary window";
    EXPECT_TRUE(screenshot("glossary-term"));
    EXPECT_EQ(nav.close(), 0);
}

// The steps of README's "Compiling your own manual": the lines of its first code block.
std::string readmeSteps()
{
    std::string readme = readFile(VORDIX_SOURCE_DIR "/README.md");
    size_t at = readme.find("\n## Compiling your own manual\n");
    size_t block = at == std::string::npos ? at : readme.find("\n\n    ", at);
    std::string steps;
    std::istringstream lines(block == std::string::npos ? "" : readme.substr(block + 2));
    for (std::string line; std::getline(lines, line) && line.compare(0, 4, "    ") == 0;)
        steps += line.substr(4) + "\n";
    return steps;
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// A manual of one's own, as a user writes it: its book name in README's steps, its source
// under the home folder (each holds the word "marsupial", which no sample book holds), the
// book-list attribute its type needs, whether every step must succeed (the checker and the
// compiler may still complain of the DebianDoc and HTML DTDs, whose parsing is tested apart:
// here the book must open), and the title its book-list line gives it (README's form when
// empty).
struct OwnManual {
    std::string name, file, text, listed;
    bool strict;
    std::string alias;
};

const OwnManual kOwnManuals[] = {
    {"frob", "frob/frob.sgml",
     "<!DOCTYPE book PUBLIC \"-//OASIS//DTD DocBook V4.5//EN\">\n<book><title>Frob Manual</title>\n"
     "<chapter><title>Installing the Frobnicator</title>\n<para>To configure the marsupial "
     "frobnicator, edit its settings.</para>\n<sect1><title>Checking</title><para>Run it "
     "once.</para></sect1>\n"
     "</chapter>\n</book>\n",
     "", true},
    {"wombat", "wombat/wombat.sgml",
     "<!doctype debiandoc public \"-//DebianDoc//DTD DebianDoc//EN\">\n<debiandoc><book>\n"
     "<titlepag><title>Wombat Handbook</title><author><name>A. Keeper</name></author>"
     "</titlepag>\n<chapt><heading>Feeding</heading>\n<p>A marsupial eats grass.</p>\n"
     "</chapt>\n</book></debiandoc>\n",
     " titletag=HEADING", false},
    {"numbat", "numbat/numbat.html",
     "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" "
     "\"http://www.w3.org/TR/html4/strict.dtd\">\n<html><head><title>Numbat Notes</title></head>"
     "\n<body><h1>Numbat Notes</h1><p>A marsupial diet of termites.</p></body></html>\n",
     "", false, "numbat"},
};

// The title a manual's book-list line gives it: its own, or "Frob Manual" for frob, as in
// README's steps.
std::string listedTitle(const OwnManual& manual)
{
    if (!manual.alias.empty())
        return manual.alias;
    return char(toupper(manual.name[0])) + manual.name.substr(1) + " Manual";
}

// The book of the viewer's window that shows, as its title "TITLE: fulltext" names it (the
// title its book list gives it); empty when none shows within the bound.
std::string shownBook(int ms = 30000)
{
    std::string name;
    pumpUntil(
        [&] {
            std::string ids;
            ProcessRunner::run({"xdotool", "search", "--onlyvisible", "--name", ": fulltext$"}, ids,
                               10000);
            if (ids.empty())
                return false;
            ProcessRunner::run({"xdotool", "getwindowname", ids.substr(0, ids.find('\n'))}, name,
                               10000);
            name = name.substr(0, name.find(':'));
            return !name.empty();
        },
        ms);
    return name;
}

// Ends the viewers that serve the library (the navigator starts them in the background and
// they outlive it); true once none runs.
bool endViewersOf(const std::string& library)
{
    auto serving = [&] {
        std::vector<pid_t> found;
        std::error_code failed;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", failed)) {
            std::string dir = entry.path().string();
            std::string args = readFile(dir + "/cmdline");
            std::replace(args.begin(), args.end(), '\0', ' ');
            if (readFile(dir + "/comm") == "brevia\n" &&
                args.find(" -l " + library) != std::string::npos)
                found.push_back(static_cast<pid_t>(atol(entry.path().filename().c_str())));
        }
        return found;
    };
    for (pid_t pid : serving())
        kill(pid, SIGTERM);
    return pumpUntil([&] { return serving().empty(); }, 20000);
}

// README's steps followed on a scratch copy of the quick start's tree: its tools are this
// build's, its sample library a copy of this build's, the scripts and data the checkout's, and
// "cmake" a stand-in (the tools are built already). The manual's name, source and book-list
// line are README's for the first manual; the others take their own in the same steps.
bool followReadme(const std::string& clone, const std::string& home, const OwnManual& manual,
                  std::string* output)
{
    std::string steps = readmeSteps();
    std::string folder = manual.file.substr(0, manual.file.find('/'));
    steps = replaced(steps, "~/frob/frob.sgml", "~/" + manual.file);
    steps = replaced(steps, "~/frob/frobpic.gif", "~/" + folder + "/frobpic.gif");
    steps = replaced(steps, "/books/frob/", "/books/" + manual.name + "/");
    // Each manual listed under a title of its own, which titles its viewer window.
    steps = replaced(steps, "name=frob alias=\"Frob Manual\"",
                     "name=" + manual.name + " alias=\"" + listedTitle(manual) + "\"" +
                         manual.listed);
    steps = replaced(steps, " frob ", " " + manual.name + " ");
    std::string script = clone + "/steps-" + manual.name + ".sh";
    std::ofstream(script) << (manual.strict ? "set -e -o pipefail\n" : "") << "cd \"$1\"\n{\n"
                          << steps << "} 2>&1\n";
    return ProcessRunner::run({"bash", script, clone}, *output, 120000,
                              {"HOME=" + home, "PATH=" + home + "/bin:" + std::getenv("PATH")}) ==
           0;
}

// The scratch tree of the quick start: build-run with this build's tools and a copy of its
// sample library, and the checkout's scripts and data.
bool makeClone(const std::string& clone)
{
    namespace fs = std::filesystem;
    std::error_code failed;
    fs::create_directories(clone + "/build-run/samples", failed);
    for (const char* tool : {"bookc", "idxquery", "markvet"})
        fs::create_symlink(std::string(VORDIX_BINARY_DIR "/") + tool, clone + "/build-run/" + tool,
                           failed);
    for (const char* folder : {"scripts", "data"})
        fs::create_directory_symlink(std::string(VORDIX_SOURCE_DIR "/") + folder,
                                     clone + "/" + folder, failed);
    fs::copy(VORDIX_BINARY_DIR "/samples/brevia", clone + "/build-run/samples/brevia",
             fs::copy_options::recursive, failed);
    return !failed;
}

// Manuals of one's own, put on a shelf of the sample library as README says, each found by a
// word of its own in the search tab and opened in the viewer: a DocBook manual, a DebianDoc
// book and an HTML 4.01 page (the last two of document types without stylesheets of their
// own, shown with the default one).
TEST_F(BookReading, OwnManualsAddedAsReadmeSaysAreFoundAndOpened)
{
    std::string clone = home.file("clone");
    ASSERT_TRUE(makeClone(clone));
    StandIn cmake {home.path(), "bin/cmake"};
    for (const OwnManual& manual : kOwnManuals) {
        home.write(manual.file, manual.text);
        // The picture README's steps put in the book's figures folder.
        std::string folder = manual.file.substr(0, manual.file.find('/'));
        std::string made;
        ASSERT_EQ(ProcessRunner::run({"convert", "-size", "16x16", "xc:navy",
                                      "GIF87:" + home.file(folder + "/frobpic.gif")},
                                     made, 30000),
                  0)
            << made;
        std::string output;
        bool followed = followReadme(clone, home.path(), manual, &output);
        EXPECT_TRUE(followed || !manual.strict) << manual.name << "\n" << output;
    }
    EXPECT_EQ(cmake.args(), (std::vector<std::string> {"--build", "build-run", "--target", "bookc",
                                                       "idxquery", "markvet"}));
    std::string library = clone + "/build-run/samples/brevia";
    argv.insert(argv.end(), {"-xrm", "*defaultBreviaLib: " + library, "-xrm",
                             "*idxFile: " + library + "/kwbidx.config"});
    RunningNavigator nav(home.path(), argv, env);
    ASSERT_TRUE(nav.waitWindow(title));
    std::vector<int> rows = searched(nav, "marsupial", 3);
    ASSERT_EQ(rows.size(), 3u) << "a section of each manual";
    EXPECT_TRUE(screenshot("own-manuals-results"));
    // Each result opens its book in the viewer; its views are closed before the next click,
    // asked for as the navigator asks the viewer.
    KWBBreviaInit(theApplication->display());
    std::set<std::string> opened;
    for (int row : rows) {
        openRow(nav, row);
        std::string book = shownBook();
        EXPECT_FALSE(book.empty()) << "the viewer showed no window of a book";
        EXPECT_TRUE(screenshot("own-" + book + "-viewer"));
        opened.insert(book);
        EXPECT_EQ(KWBBreviaCloseViewersMsg(0), 1);
        EXPECT_TRUE(pumpUntil([] { return shownBook(100).empty(); }, 20000));
    }
    std::set<std::string> all;
    for (const OwnManual& manual : kOwnManuals)
        all.insert(listedTitle(manual));
    EXPECT_EQ(opened, all);
    EXPECT_EQ(nav.close(), 0);
    EXPECT_TRUE(endViewersOf(library));
}

// What the viewers wrote to their logs in the home folder's private folder (one a process).
std::string viewerLogs(const TempDir& home)
{
    std::string logs;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(home.file(".jqrpriv"), failed))
        if (entry.path().filename().string().rfind("lexo.", 0) == 0)
            logs += entry.path().string() + ":\n" + readFile(entry.path().string());
    return logs;
}

// A queue of the private scheduler that keeps what it prints in a file, as the default.
struct PaperQueue {
    explicit PaperQueue(const std::string& dir)
        : scheduler(dir + "/cups"), file(dir + "/cups/paper.prn")
    {
        ready = scheduler.ready() && scheduler.addPostScriptQueue("paper", file) &&
                scheduler.admin({"-d", "paper"});
    }
    CupsScheduler scheduler;
    std::string file;
    bool ready = false;
};

// A word that only one section of the sample books holds is found by the online-book source;
// its result opens the viewer at that section, whose text reads back through the selection.
// A query in the viewer finds a word of two sections and steps from the one to the other; the
// section's picture opens in a window of its own; the book prints to the default queue.
TEST_F(BookReading, ASectionFoundBySearchIsReadQueriedAndPrintedInTheViewer)
{
    std::unique_ptr<PaperQueue> paper;
    if (!CupsScheduler::unavailable()) {
        // The scheduler's directory, and the queue's file in it, are reached by the spooler's
        // own user; CUPS_SERVER names it to the navigator and the viewer it starts.
        std::filesystem::create_directories(home.file("spool/cups"));
        chmod(home.path().c_str(), 0711);
        chmod(home.file("spool").c_str(), 0711);
        paper = std::make_unique<PaperQueue>(home.file("spool"));
        ASSERT_TRUE(paper->ready) << paper->scheduler.errorLog();
    }
    RunningNavigator nav(home.path(), argv, env);
    ASSERT_TRUE(nav.waitWindow(title));
    std::vector<int> rows = searched(nav, "belly");
    ASSERT_EQ(rows.size(), 1u) << "the picture's section of the media book";
    EXPECT_TRUE(screenshot("search-result"));
    openRow(nav, rows.front());
    Window viewer = shown("Figures, Sounds and Movies: fulltext");
    ASSERT_NE(viewer, static_cast<Window>(None)) << "the viewer showed no window of the book";
    EXPECT_TRUE(screenshot("viewer-section"));
    int left = 0;
    EXPECT_TRUE(pumpUntil([&] { return (left = textLeft(viewer)) > 0; }, 20000))
        << "no separator between the viewer's contents and text";

    // The section's first paragraph, selected with the pointer, is what other programs paste.
    EXPECT_TRUE(selectText(nav, viewer, inText(left, kParagraphStart), inText(left, kParagraphEnd),
                           "its belly opens the plot of squares, its head leads to the section on "
                           "sound, and its feet look for the paragraph that names the"))
        << primary();

    // The query's first hit is in this section; the next one begins the 3D scene's.
    typeIn(nav, viewer, kWordsField, "shamrock");
    pressIn(nav, viewer, kNextHit);
    EXPECT_TRUE(selectText(nav, viewer, inText(left, kFirstLineStart), inText(left, kFirstLineEnd),
                           "The shamrock of the Inventor sample models, turning in an"))
        << primary();
    EXPECT_TRUE(screenshot("viewer-next-hit"));

    // Back at the first hit, the picture's icon offers its object in a popup menu.
    pressIn(nav, viewer, kPreviousHit);
    EXPECT_TRUE(selectText(nav, viewer, inText(left, kFirstLineStart), inText(left, kFirstLineEnd),
                           "The penguin of the LinuxDoc example document"))
        << primary();
    ASSERT_TRUE(
        chooseFromPopup(nav, viewer, inText(left, kHitFigureIcon), inText(left, kHitPopupOpen)))
        << "no popup menu on the figure's icon";
    EXPECT_NE(shown("penguin.gif"), static_cast<Window>(None)) << "the picture did not open";
    EXPECT_TRUE(screenshot("viewer-figure"));

    if (!paper) {
        EXPECT_EQ(nav.close(), 0);
        GTEST_SKIP() << CupsScheduler::unavailable();
    }
    // File > Print... (its accelerator) over the text, then Continue on the default printer.
    ASSERT_TRUE(nav.xdo({"mousemove", "--window", std::to_string(viewer), "400", "300"}));
    ASSERT_TRUE(nav.xdo({"key", "--window", std::to_string(viewer), "ctrl+p"}));
    Window dialog = shown("Print");
    ASSERT_NE(dialog, static_cast<Window>(None)) << "no print dialog";
    EXPECT_TRUE(screenshot("viewer-print-dialog"));
    // Continue, clicked. Nothing is typed after it: a key would reach the Cancel button of the
    // progress dialog that the print puts up, and a slow print would stop part way.
    XWindowAttributes dialogSize;
    ASSERT_TRUE(XGetWindowAttributes(theApplication->display(), dialog, &dialogSize));
    pressIn(nav, dialog, {kPrintContinueFromFoot.x, dialogSize.height - kPrintContinueFromFoot.y});
    EXPECT_TRUE(eventually(
        [&] { return readFile(paper->file).find("%%Trailer") != std::string::npos; }, 60000))
        << readFile(paper->file).size() << " bytes\n"
        << paper->scheduler.errorLog();
    // The job is the book's pages, the section's picture on the first.
    std::filesystem::copy_file(paper->file, VORDIX_BINARY_DIR "/test-artifacts/books/printed.ps",
                               std::filesystem::copy_options::overwrite_existing);
    std::string job = readFile(paper->file);
    EXPECT_EQ(job.compare(0, 11, "%!PS-Adobe-"), 0);
    size_t page = job.find("%%Page: 1 1");
    ASSERT_NE(page, std::string::npos);
    EXPECT_NE(job.find("136 160 scale", page), std::string::npos)
        << "the penguin, 136 by 160, on the first page:\n"
        << job.substr(page, job.find("%%Trailer", page) - page).substr(0, 3000) << "\n"
        << viewerLogs(home);

    // Its text, as Ghostscript reads it back, holds the section.
    std::string text;
    ProcessRunner::run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite",
                        "-sOutputFile=-", paper->file},
                       text, 60000);
    EXPECT_NE(text.find("A Picture with Hotspots"), std::string::npos) << text;
    EXPECT_NE(text.find("Three hotspots lie on it: its belly"), std::string::npos) << text;
    EXPECT_EQ(nav.close(), 0);
}

} // namespace
