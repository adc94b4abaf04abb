// The menu builder under X: menus and entries built from menu files, the code and name
// tables, activation by code, by name, by pointer and by accelerator, application items, and
// what happens to names whose widgets are gone.
#include <gtest/gtest.h>

#include <Xm/CascadeBG.h>
#include <Xm/PushBG.h>
#include <Xm/SeparatoG.h>
#include <Xm/ToggleBG.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "jqr/menu/Menu.h"
#include "jqr/menu/MenuBuilder.h"
#include "jqr/menu/MenuTestSupport.h"
#include "support/FileKind.h"
#include "support/Unprivileged.h"

namespace {

// The values index the builder's per-code tables, and CODES, 5 here, is the table size Recorder
// asks for by default. The expected logs print them as numbers, so "activate 1 1" is CLOSE with
// state 1 and "code 2 0" is WRAP switched off.
enum { OPEN, CLOSE, WRAP, BIG, SHOW, CODES };

// Only names listed here are reported by code; "plain", "other" and "help-more" are left out, so
// choosing them takes the path by name. "big" has a code but no entry in MENU_FILE, which gives
// the tests a code with no widget. The null name ends the table.
_MenuFunctionSpec table[] = {{"open", OPEN}, {"close", CLOSE}, {"wrap", WRAP}, {"big", BIG},
                             {"show", SHOW}, {"skipped", -1},  {nullptr, 0}};

// The parent attribute decides where an entry goes: into the pane of the menu of that name, or,
// without one, into the button row. "open" appears in both places to give one code two widgets,
// and "Help" beside "help" tests that the help menu is matched by exact case. The child counts in
// the tests follow from this text, so a line added here changes them.
const char* const MENU_FILE =
    "<MENU command=file label=File mnemonic=F>\n"
    "<ITEM command=open parent=file label=Open accel=o help='Opens a thing'>\n"
    "<ITEM parent=file genre=separator>\n"
    "<ITEM command=close parent=file label=Close accel=w>\n"
    "<MENU command=view label=View genre=exclusive>\n"
    "<ITEM command=wrap parent=view label=Wrap genre=radio>\n"
    "<ITEM command=plain parent=view label=Plain genre=radio>\n"
    "<MENU command=more parent=view label=More>\n"
    "<ITEM command=help-more parent=more label='About more'>\n"
    "<MENU command=Help label=NotHelp>\n"
    "<MENU command=help label=Help>\n"
    "<ITEM command=open label=OpenButton>\n"
    "<ITEM command=other label=Other genre=default>\n"
    "<ITEM genre=separator>\n";

// Every report of the builder, as one line each.
class Recorder : public MenuBuilder {
public:
    // The size bounds the codes the builder accepts, so a test can pass a smaller one to put a
    // table entry out of range.
    explicit Recorder(Pg* pg, int size = CODES) : MenuBuilder(pg, size) { }
    // For a coded choice the builder calls this override and then the callback given to startGen,
    // so one choice adds two lines: "activate 1 1", then "code 1 1". Tests that wait on the length
    // of the log count in these pairs.
    void activate(int code, int state) override { seen("activate " + std::to_string(code), state); }
    void activate(const char* name, int state) override
    {
        seen(std::string("activate ") + name, state);
    }
    void activate(MenuItem* item, int state) override
    {
        seen(std::string("activate item ") + item->name, state);
    }
    void statusHelp(const char* text) override
    {
        // Moving through a menu arms entries and would put help lines between the activations.
        // Tests that compare the whole log after real pointer input switch this off.
        if (keepHelp)
            log.push_back(std::string("help '") + text + "'");
    }
    void seen(const std::string& what, int state)
    {
        log.push_back(what + " " + std::to_string(state));
    }

    void start(WinObj* menubar, WinObj* buttonbar)
    {
        // The builder itself is passed as client data so that onCode and onName can check that it
        // comes back unchanged.
        startGen(table, this, onCode, onName, menubar, buttonbar);
    }
    static void onCode(MenuBuilder* b, void* data, int code, int state)
    {
        // The cast holds because these callbacks are only handed to builders that are Recorders. A
        // "!" is added when the client data is not the builder, which makes the line differ from
        // the expected log.
        static_cast<Recorder*>(b)->seen("code " + std::to_string(code) + (data == b ? "" : "!"),
                                        state);
    }
    static void onName(MenuBuilder* b, void* data, char* name, int state)
    {
        static_cast<Recorder*>(b)->seen(std::string("name ") + name + (data == b ? "" : "!"),
                                        state);
    }
    Widget item(const char* name) { return lookup("item.", name); }
    Widget header(const char* name) { return lookup("header.", name); }
    Widget body(const char* name) { return lookup("body.", name); }
    Widget lookup(const std::string& prefix, const char* name);

    std::vector<std::string> log;
    bool keepHelp = true; // keyboard choices arm entries too
};

} // namespace

#include "engine/base/stp.h"

Widget Recorder::lookup(const std::string& prefix, const char* name)
{
    // Widgets are kept under a prefix and the command name, so item("open") looks for "item.open".
    // The result is null before startGen has made gen, for a name never built, and for a widget
    // since destroyed. When a command is built twice, the later widget is the one found.
    return gen ? static_cast<Widget>(STRPOOLfind(gen->widgets, (prefix + name).c_str())) : nullptr;
}

namespace {

// The window is a member of the fixture while the tests hold their builders in the test body, so a
// builder is destroyed before the menu bar and button row it was started on.
class MenuBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pg = menuPg();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use pg
        // without checking it.
        ASSERT_TRUE(pg);
        path = dir.write("test.rc", MENU_FILE);
    }
    // A builder over the window with the test's menu file loaded.
    Recorder* built(bool withButtons = true)
    {
        // The caller owns the result and puts it in a unique_ptr. The load is checked with EXPECT
        // because gtest's ASSERT macros return without a value and cannot be used in a function
        // that returns one. Lookups by name and further loads still work after endGen.
        Recorder* builder = new Recorder(pg);
        builder->start(window.menubar, withButtons ? window.buttonbar : nullptr);
        EXPECT_EQ(builder->loadFile(path.c_str()), 1);
        builder->endGen();
        return builder;
    }
    Pg* pg = nullptr;
    TempDir dir;
    std::string path;
    ToolkitReports reports;
    MenuWindow window;
};

} // namespace

TEST_F(MenuBuilderTest, BuildsMenusEntriesAndButtonsFromTheFile)
{
    std::unique_ptr<Recorder> b(built());
    Widget bar = window.menubar->inqWidget(), row = window.buttonbar->inqWidget();
    std::vector<Widget> headers = children(bar);
    // "more" names a parent, so its header sits in the pane of "view" and is not counted among the
    // menu bar's children.
    ASSERT_EQ(headers.size(), 4u); // file, view, Help, help
    for (Widget h : headers)
        EXPECT_STREQ(XtName(h), "menu_header");
    EXPECT_EQ(labelOf(headers[0]), "File");
    EXPECT_EQ(b->header("file"), headers[0]);
    EXPECT_STREQ(XtName(b->body("file")), "menu_body");
    EXPECT_EQ(subMenuOf(headers[0]), b->body("file"));

    std::vector<Widget> file = children(b->body("file"));
    ASSERT_EQ(file.size(), 3u);
    EXPECT_STREQ(XtName(file[0]), "menu_item");
    EXPECT_STREQ(XtName(file[1]), "separator");
    unsigned char orientation = 0;
    XtVaGetValues(file[1], XmNorientation, &orientation, nullptr);
    EXPECT_EQ(orientation, XmHORIZONTAL);
    EXPECT_EQ(labelOf(file[2]), "Close");
    // Motif returns a copy of a compound string resource from XtVaGetValues, so the test has to
    // free it.
    XmString accelText = nullptr;
    XtVaGetValues(file[2], XmNacceleratorText, &accelText, nullptr);
    EXPECT_TRUE(accelText);
    XmStringFree(accelText);

    // Radio entries in an exclusive pane; a submenu inside it.
    Boolean radio = False;
    XtVaGetValues(b->body("view"), XmNradioBehavior, &radio, nullptr);
    EXPECT_TRUE(radio);
    EXPECT_TRUE(XmIsToggleButtonGadget(b->item("wrap")));
    // A submenu's header is an ordinary child of the parent's pane, while its own entries are
    // children of its own pane.
    EXPECT_EQ(XtParent(b->header("more")), b->body("view"));
    EXPECT_EQ(XtParent(b->item("help-more")), b->body("more"));

    // Only the exactly named "help" menu is the help menu.
    Widget helpWidget = nullptr;
    XtVaGetValues(bar, XmNmenuHelpWidget, &helpWidget, nullptr);
    EXPECT_EQ(helpWidget, b->header("help"));
    EXPECT_NE(helpWidget, b->header("Help"));

    // Buttons in the row: the same command twice, a default button, a separator.
    std::vector<Widget> buttons = children(row);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_STREQ(XtName(buttons[0]), "button_item");
    Dimension shown = 0;
    XtVaGetValues(buttons[1], XmNshowAsDefault, &shown, nullptr);
    EXPECT_EQ(shown, 1);
    // The same separator markup gives a vertical line in the button row and a horizontal one in a
    // pane.
    XtVaGetValues(buttons[2], XmNorientation, &orientation, nullptr);
    EXPECT_EQ(orientation, XmVERTICAL);
    // A code has two slots: the first widget built goes to widgetsByCode and the second to
    // moreWidgetsByCode. The name table has a single place for each name, so "open" leads to the
    // button there.
    EXPECT_EQ(b->widgetsByCode[OPEN], file[0]);
    EXPECT_EQ(b->moreWidgetsByCode[OPEN], buttons[0]);
    EXPECT_EQ(b->item("open"), buttons[0]); // the last one built
    EXPECT_TRUE(reports.reports.empty());
}

TEST_F(MenuBuilderTest, ItemsWithoutParentNeedAButtonRow)
{
    // With no button row, entries without a parent are left out, yet the load still succeeds:
    // built() expects loadFile to return 1. OPEN then has its menu entry only, and its second slot
    // stays null.
    std::unique_ptr<Recorder> b(built(false));
    EXPECT_TRUE(children(window.buttonbar->inqWidget()).empty());
    EXPECT_EQ(b->item("other"), nullptr);
    EXPECT_EQ(b->moreWidgetsByCode[OPEN], nullptr);
}

TEST_F(MenuBuilderTest, CodesAndNamesSteerTheEntries)
{
    std::unique_ptr<Recorder> b(built());
    Widget menuOpen = b->widgetsByCode[OPEN], buttonOpen = b->moreWidgetsByCode[OPEN];
    // Sensitivity set by code reaches both widgets of the code, but unmanageItem below hides the
    // menu entry and leaves the button managed.
    b->setSensitivity(OPEN, 0);
    EXPECT_FALSE(XtIsSensitive(menuOpen));
    EXPECT_FALSE(XtIsSensitive(buttonOpen));
    b->unmanageItem(OPEN);
    EXPECT_FALSE(XtIsManaged(menuOpen));
    EXPECT_TRUE(XtIsManaged(buttonOpen));
    b->manageItem(OPEN);
    EXPECT_TRUE(XtIsManaged(menuOpen));
    b->setSensitivity("open", 1); // the name leads to the button built last
    EXPECT_TRUE(XtIsSensitive(buttonOpen));
    EXPECT_FALSE(XtIsSensitive(menuOpen));

    // A push button has no on or off state and reads as 1, while a code without a widget reads as
    // 0, the same as a toggle that is off. The result alone does not tell those last two apart.
    EXPECT_EQ(b->getState(OPEN), 1); // a push button
    EXPECT_EQ(b->getState(WRAP), 0); // a toggle that is off
    EXPECT_EQ(b->getState(BIG), 0); // nothing built for it
    b->setState(WRAP, 1);
    EXPECT_EQ(b->getState(WRAP), 1);
    b->setState("plain", 1);
    EXPECT_TRUE(XmToggleButtonGadgetGetState(b->item("plain")));
    b->unmanageMenu("view");
    EXPECT_FALSE(XtIsManaged(b->header("view")));
    b->manageMenu("view");
    EXPECT_TRUE(XtIsManaged(b->header("view")));
    // Names and codes never built, or past the tables, do nothing.
    b->setSensitivity("nothing", 0);
    b->manageMenu("nothing");
    // The table holds codes 0 to 4, so 10 lies past its end and the -1 below lies before its
    // start. Both ends have to be checked before a slot is read.
    b->setSensitivity(CODES + 5, 0);
    b->setState(-1, 1);
    EXPECT_EQ(b->getState(CODES + 5), 0);
    EXPECT_TRUE(b->log.empty()); // states set in code call nothing
}

TEST_F(MenuBuilderTest, PerformMenuActionRunsTheCodePath)
{
    std::unique_ptr<Recorder> b(built());
    EXPECT_EQ(b->performMenuAction("close"), 0);
    // The toggle is switched on first, which calls nothing, so the log below starts with "close".
    // Performing "wrap" then reports the state 1 it already has, not a flipped 0.
    b->setState(WRAP, 1);
    EXPECT_EQ(b->performMenuAction("wrap"), 0);
    // The result tells the two failures apart: 3 for a name without a usable code, 150 for a code
    // that has no widget. Neither adds a line to the log.
    EXPECT_EQ(b->performMenuAction("other"), 3); // not in the table
    EXPECT_EQ(b->performMenuAction("big"), 150); // in the table, never built
    EXPECT_EQ(b->log,
              (std::vector<std::string> {"activate 1 1", "code 1 1", "activate 2 1", "code 2 1"}));
}

TEST_F(MenuBuilderTest, PointerAndAcceleratorsReachTheWindowByCodeAndByName)
{
    std::unique_ptr<Recorder> b(built());
    b->keepHelp = false;
    ASSERT_TRUE(window.show());
    ASSERT_TRUE(choose(b->header("file"), b->item("close")));
    // Input arrives as X events, so the test pumps until the log has grown by two lines for each
    // choice: 2, then 4, then 6.
    ASSERT_TRUE(pumpPg(pg, [&] { return b->log.size() >= 2; }));
    ASSERT_TRUE(clickOn(b->item("other")));
    ASSERT_TRUE(pumpPg(pg, [&] { return b->log.size() >= 4; }));
    // This reaches the menu entry through accel=o in the file. It is reported as code 0, exactly
    // as a click on the entry would be.
    ASSERT_TRUE(xdo({"key", "ctrl+o"}));
    ASSERT_TRUE(pumpPg(pg, [&] { return b->log.size() >= 6; }));
    EXPECT_EQ(b->log, (std::vector<std::string> {"activate 1 1", "code 1 1", "activate other 1",
                                                 "name other 1", "activate 0 1", "code 0 1"}));
    b->log.clear();
    ASSERT_TRUE(choose(b->header("view"), b->item("wrap")));
    ASSERT_TRUE(pumpPg(pg, [&] { return b->log.size() >= 2; }));
    ASSERT_TRUE(choose(b->header("view"), b->item("plain")));
    // Choosing "plain" adds four lines, not two: the exclusive pane first turns "wrap" off, which
    // is reported with state 0, and then "plain" comes on. With the two lines from "wrap" coming
    // on, that makes 6.
    ASSERT_TRUE(pumpPg(pg, [&] { return b->log.size() >= 6; }));
    EXPECT_EQ(b->log, (std::vector<std::string> {"activate 2 1", "code 2 1", "activate 2 0",
                                                 "code 2 0", "activate plain 1", "name plain 1"}));
}

TEST_F(MenuBuilderTest, HelpTextsGoToStatusHelpWhileArmed)
{
    std::unique_ptr<Recorder> b(built());
    // The callbacks are called directly, so the window need not be shown. Disarming sends an empty
    // text, which is how the status line learns to clear the help.
    XmAnyCallbackStruct call = {XmCR_ARM, nullptr};
    XtCallCallbacks(b->widgetsByCode[OPEN], XmNarmCallback, &call);
    XtCallCallbacks(b->widgetsByCode[OPEN], XmNdisarmCallback, &call);
    EXPECT_EQ(b->log, (std::vector<std::string> {"help 'Opens a thing'", "help ''"}));
}

TEST_F(MenuBuilderTest, PopupCallbackByNameRunsWhenTheMenuDrops)
{
    std::unique_ptr<Recorder> b(built());
    // The callbacks are plain function pointers, so their lambdas cannot capture; the counter has
    // to be static and is set to 0 again for each run.
    static int drops;
    drops = 0;
    b->setPopupCallback(
        "file", [](MenuBuilder*, void* data) { drops += *(int*)data; }, &drops);
    b->setPopupCallback(
        "nothing", [](MenuBuilder*, void*) { drops = -100; }, nullptr);
    static int step = 1;
    // A second callback for the same menu must not run ahead of the first. In the order they were
    // set, the sum is 0 + 0 + 1 = 1; in the reverse order, drops would be 1 when the first adds it
    // to itself, giving 2. The callback set for the unknown name would show as a value near -100.
    b->setPopupCallback(
        "file", [](MenuBuilder*, void*) { drops += step; }, nullptr);
    ASSERT_TRUE(window.show());
    ASSERT_TRUE(clickOn(b->header("file")));
    ASSERT_TRUE(pumpPg(pg, [] { return drops != 0; }));
    EXPECT_EQ(drops, 1); // the first adds drops (0), the second adds 1
}

TEST_F(MenuBuilderTest, MissingFileBuildsNothingFromAnyFile)
{
    Recorder b(pg);
    b.start(window.menubar, window.buttonbar);
    const char* names[] = {path.c_str(), "/nonexistent/menu.rc", nullptr};
    // One missing file fails the whole list, so the good file named before it leaves nothing in
    // the menu bar. The null ends the list.
    EXPECT_EQ(b.loadFiles(names), 0);
    EXPECT_TRUE(children(window.menubar->inqWidget()).empty());
    EXPECT_TRUE(reports.said("/nonexistent/menu.rc"));
    // A bare name is looked up in the application's menu folder and given the ending ".rc", as the
    // path in the report shows; a name that is a path is used as it stands.
    EXPECT_EQ(b.loadFile("no-such-menu"), 0);
    EXPECT_TRUE(reports.said("/config/C/vordix/no-such-menu.rc"));
}

// A menu file that cannot be opened is named with the reason; nothing of the load is built.
TEST_F(MenuBuilderTest, AFileThatCannotBeOpenedIsNamedWithTheReason)
{
    const struct {
        FileKind kind;
        const char* reason;
    } cases[] = {{FileKind::Fifo, "is a named pipe, not a file"},
                 {FileKind::Folder, "is a folder"},
                 {FileKind::Unreadable, "Permission denied"},
                 {FileKind::Device, "is a device, not a file"},
                 {FileKind::PastBound, "larger than 16777216 bytes"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(fileKindName(c.kind));
        TempDir files;
        std::string good = files.write("good.rc", MENU_FILE);
        std::string bad = files.path() + "/bad.rc";
        // 16u << 20 is 16777216, the bound named in the reason for the PastBound case.
        makeFileKind(bad, c.kind, MENU_FILE, 16u << 20);
        // Root can read a file whatever its mode, so the Unreadable case needs the lesser rights.
        // They are taken only after the files are made, and the object is declared after the
        // folder so that it is destroyed first.
        UnprivilegedFiles asNobody(files.path());
        ASSERT_TRUE(asNobody.ok());
        // The reports belong to the fixture and would add up over the cases, while each case
        // expects exactly one file error.
        reports.reports.clear();
        Recorder b(pg);
        b.start(window.menubar, window.buttonbar);
        const char* names[] = {good.c_str(), bad.c_str(), nullptr};
        EXPECT_EQ(b.loadFiles(names), 0);
        EXPECT_TRUE(children(window.menubar->inqWidget()).empty());
        // The good file comes first in the list, so the empty menu bar shows that no file is built
        // before all of them have been opened.
        EXPECT_EQ(reports.count(2000), 1);
        EXPECT_TRUE(reports.said(bad + ": " + c.reason));
    }
}

// A file of NULs, as a crash leaves one, says so a few times and then how often, not once for
// each byte; the other files are built.
TEST_F(MenuBuilderTest, AFileOfNulsIsReportedAFewTimes)
{
    TempDir files;
    std::string nuls = files.path() + "/nuls.rc";
    // 1u << 20 asks for 1048576 bytes. The 1048573 left out in the report below, plus 3, make up
    // that number, so the count covers the whole file.
    makeFileKind(nuls, FileKind::Nuls, "", 1u << 20);
    Recorder b(pg);
    b.start(window.menubar, window.buttonbar);
    const char* names[] = {nuls.c_str(), path.c_str(), nullptr};
    EXPECT_EQ(b.loadFiles(names), 1);
    EXPECT_FALSE(children(window.menubar->inqWidget()).empty());
    // Each report comes with a line of where it was read.
    auto nulReports = std::count_if(reports.reports.begin(), reports.reports.end(), [](auto& r) {
        // Both the number and the text are tested, so that the lines telling where a report was
        // read are not counted as further reports.
        return r.first == 4592 && r.second.find("NUL character") != std::string::npos;
    });
    EXPECT_EQ(nulReports, 4);
    EXPECT_TRUE(reports.said("(and 1048573 more like it, left out)"));
}

// A file that opens but holds no markup is an error in that file: the others are built.
TEST_F(MenuBuilderTest, AFileWithoutMarkupIsReportedAndTheOthersBuilt)
{
    TempDir words;
    std::string plain = words.write("plain.rc", "no markup here\n");
    Recorder b(pg);
    b.start(window.menubar, window.buttonbar);
    const char* names[] = {plain.c_str(), path.c_str(), nullptr};
    EXPECT_EQ(b.loadFiles(names), 1);
    EXPECT_FALSE(children(window.menubar->inqWidget()).empty());
    // Error 2000 is for a file that cannot be opened, and this one can. It gets 4170 instead,
    // which does not stop the load, so loadFiles still returns 1.
    EXPECT_EQ(reports.count(2000), 0);
    EXPECT_EQ(reports.count(4170), 1);
    EXPECT_TRUE(reports.said(plain));
}

// A host that gives the display context a data directory of its own has the menu files read
// from there, not from the process's; one that is not there is the file error, by number.
TEST_F(MenuBuilderTest, MenuFilesComeFromTheContextsDataDirectory)
{
    TempDir data;
    // The folder below the data directory is named after the context's instance name, so the test
    // has to build the same path for its file to be found.
    std::string menus = data.path() + "/config/C/" + pg->instanceName;
    std::filesystem::create_directories(menus);
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the load reads it.
    std::ofstream(menus + "/mine.rc") << MENU_FILE;
    pg->setDataDir(const_cast<char*>(data.path().c_str()));
    Recorder b(pg);
    b.start(window.menubar, window.buttonbar);
    EXPECT_EQ(b.loadFile("mine"), 1);
    EXPECT_TRUE(reports.reports.empty());
    // "rwin" exists in the process's data directory, where another test loads it. A result of 0
    // here therefore shows that there is no falling back to it.
    EXPECT_EQ(b.loadFile("rwin"), 0) << "the process's data directory was read";
    // The context goes back to the process's data directory while the folder still exists, and
    // before the checks that follow.
    pg->setDataDir(nullptr);
    EXPECT_EQ(reports.count(2000), 1);
    EXPECT_TRUE(reports.said(menus + "/rwin.rc"));
}

TEST_F(MenuBuilderTest, RelativeNamesAreTheApplicationsMenuFiles)
{
    Recorder b(pg);
    _MenuFunctionSpec editTable[] = {
        {"cut", 2}, {"copy", 1}, {"paste", 3}, {"close", 0}, {nullptr, 0}};
    // The codes are the numbers in this table and not the fixture's enum, so "close" is 0 here. No
    // button row is given, so the four commands can only get their widgets from entries inside
    // menus.
    b.startGen(editTable, &b, Recorder::onCode, Recorder::onName, window.menubar, nullptr);
    EXPECT_EQ(b.loadFile("edit"), 1);
    EXPECT_TRUE(b.widgetsByCode[0] && b.widgetsByCode[1] && b.widgetsByCode[2] &&
                b.widgetsByCode[3]);
    EXPECT_TRUE(reports.reports.empty());
}

TEST_F(MenuBuilderTest, CodesPastTheTableAreRefused)
{
    // Room for two codes allows 0 and 1, so "wrap" with 2 is the first one past the end. The name
    // is reported and then treated as if it were not in the table: performMenuAction gives 3, and
    // the entry is still built and reports by name.
    Recorder b(pg, 2);
    _MenuFunctionSpec small[] = {{"open", 0}, {"close", 1}, {"wrap", 2}, {nullptr, 0}};
    b.startGen(small, &b, Recorder::onCode, Recorder::onName, window.menubar, window.buttonbar);
    EXPECT_EQ(b.loadFile(path.c_str()), 1);
    EXPECT_TRUE(reports.said("wrap"));
    EXPECT_EQ(reports.count(MENU_ERR_CODE_BEYOND_TABLE), 1); // reported by its own number
    EXPECT_EQ(b.performMenuAction("wrap"), 3);
    ASSERT_TRUE(b.item("wrap"));
    // The call data claims the toggle is set while the widget is off. The logged 0 shows that the
    // state is read from the widget and not from this struct.
    XmToggleButtonCallbackStruct call = {XmCR_VALUE_CHANGED, nullptr, 1};
    XtCallCallbacks(b.item("wrap"), XmNvalueChangedCallback, &call);
    EXPECT_EQ(b.log.back(), "name wrap 0"); // the name path; the state as the toggle has it
}

TEST_F(MenuBuilderTest, InqMenuAndSetMenuShareFileMenusWithCode)
{
    std::unique_ptr<Recorder> b(built());
    EXPECT_EQ(b->inqMenu("nothing"), nullptr);
    Menu* file = b->inqMenu("file");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->pane, b->body("file"));
    EXPECT_EQ(file->header, b->header("file"));
    static int chosen;
    chosen = 0;
    // An entry added through the shared Menu goes into the pane built from the file, making four
    // children of the three there.
    file->addItem(
        "Added", [](Menu*, void*, int) { chosen++; }, nullptr);
    EXPECT_EQ(children(b->body("file")).size(), 4u);

    // A menu made in code takes the entries of a later file.
    Menu* extra = new Menu(pg, window.menubar, "Extra", 0);
    // The name given here is what parent= in a later file refers to; the label "Extra" plays no
    // part in it.
    b->setMenu("extra", extra);
    std::string more = dir.write("more.rc", "<ITEM command=close parent=extra label=Shut>\n");
    EXPECT_EQ(b->loadFile(more.c_str()), 1);
    EXPECT_EQ(children(extra->pane).size(), 1u);
    // The first file's Close entry already holds the first slot for CLOSE, so the one built here
    // goes to the second.
    EXPECT_EQ(b->moreWidgetsByCode[CLOSE], children(extra->pane)[0]);

    // Deleting the menus destroys their widgets; the builder forgets them.
    delete file;
    delete extra;
    EXPECT_EQ(b->body("file"), nullptr);
    EXPECT_EQ(b->header("file"), nullptr);
    EXPECT_EQ(b->widgetsByCode[CLOSE], nullptr);
    EXPECT_EQ(b->moreWidgetsByCode[CLOSE], nullptr);
    b->setSensitivity(CLOSE, 0);
    b->setSensitivity("close", 0);
    EXPECT_EQ(b->performMenuAction("close"), 150);
    EXPECT_EQ(b->inqMenu("file"), nullptr);
}

TEST_F(MenuBuilderTest, ApplicationItemsMenuLivesWhileItemsExist)
{
    std::unique_ptr<Recorder> b(built());
    Widget bar = window.menubar->inqWidget();
    size_t before = children(bar).size();
    static std::vector<std::string> called;
    called.clear();
    int owner = 0;
    // The callbacks get the builder's clientData as their first argument. It is set to a real
    // address so that a missing one shows as a "!" in the recorded name.
    b->clientData = &owner;
    MenuItem* run = nullptr;
    MenuItem* check = nullptr;
    auto note = [](void* client, MenuItem* item, void*) {
        called.push_back(std::string(item->name) + (client ? "" : "!"));
    };
    // The first application item creates the "Tools" menu on the bar; later items and separators
    // go into the same pane.
    ASSERT_EQ(b->addMenuItem(&run, "Run", MENU_ITEM_COMMAND, note, nullptr), 0);
    ASSERT_TRUE(b->appMenu);
    EXPECT_EQ(children(bar).size(), before + 1);
    EXPECT_EQ(labelOf(b->appMenu), "Tools");
    b->addSeparator();
    ASSERT_EQ(b->addMenuItem(&check, "Check", MENU_ITEM_CHECKABLE, note, nullptr), 0);
    Widget pane = subMenuOf(b->appMenu);
    std::vector<Widget> entries = children(pane);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ((Widget)run->internalRep, entries[0]);
    EXPECT_TRUE(XmIsSeparatorGadget(entries[1]));
    EXPECT_TRUE(XmIsToggleButtonGadget(entries[2]));

    // Unlike setState on the builder, which calls nothing, setting the checked state through the
    // item runs its callback. That is why "Check" is the first name in called although nobody
    // clicked it.
    EXPECT_EQ(check->setState(MENU_ITEM_CHECKED, 1), 0); // notifies: the callback runs
    EXPECT_TRUE(XmToggleButtonGadgetGetState(entries[2]));
    EXPECT_EQ(run->setState(MENU_ITEM_ENABLED, 0), 0);
    EXPECT_FALSE(XtIsSensitive(entries[0]));
    EXPECT_EQ(run->setState(MENU_ITEM_ENABLED, 1), 0);
    // Renaming changes both the label on the widget and item->name, so the callback and the log
    // below see "Run now".
    EXPECT_EQ(run->setName("Run now"), 0);
    EXPECT_EQ(labelOf(entries[0]), "Run now");

    ASSERT_TRUE(window.show());
    ASSERT_TRUE(choose(b->appMenu, entries[0]));
    ASSERT_TRUE(pumpPg(pg, [] { return called.size() >= 2; }));
    EXPECT_EQ(called, (std::vector<std::string> {"Check", "Run now"}));
    EXPECT_EQ(b->log.back(), "activate item Run now 1");

    EXPECT_EQ(b->removeMenuItem(check), 0);
    EXPECT_TRUE(b->appMenu);
    // The separator is still in the pane at this point, but only items keep the menu alive:
    // removing the last one takes the header off the bar and sets appMenu to null.
    EXPECT_EQ(b->removeMenuItem(run), 0);
    EXPECT_EQ(b->appMenu, nullptr);
    EXPECT_EQ(children(bar).size(), before);
    // A new first item makes the menu again.
    ASSERT_EQ(b->addMenuItem(&run, "Again", MENU_ITEM_COMMAND, note, nullptr), 0);
    EXPECT_TRUE(b->appMenu);
}

TEST_F(MenuBuilderTest, ApplicationItemsNeedAMenuBar)
{
    Recorder b(pg);
    // The pointer starts out non-null so that the check below can tell that a failed addMenuItem
    // clears it. The builder was never started, so it has no menu bar to put the item on.
    MenuItem* item = reinterpret_cast<MenuItem*>(1);
    EXPECT_EQ(b.addMenuItem(&item, "x", MENU_ITEM_COMMAND, nullptr, nullptr), 150);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(b.inqNumItems(), 0);
}

TEST_F(MenuBuilderTest, BitmapsShowOnHeadersAndEntriesWithoutLabels)
{
    std::string xbm = dir.write("star.xbm", "#define s_width 8\n#define s_height 4\n"
                                            "static unsigned char s_bits[] = {\n"
                                            "0x01, 0x02, 0x04, 0xff};\n");
    std::string file = dir.write(
        "pictures.rc", "<MENU command=pics bitmap='" + xbm +
                           "'>\n"
                           "<ITEM command=open parent=pics bitmap='" +
                           xbm +
                           "'>\n"
                           "<ITEM command=close parent=pics label=Words bitmap='" +
                           xbm +
                           "'>\n"
                           "<ITEM command=wrap parent=pics bitmap='/nonexistent/none.xbm'>\n");
    Recorder b(pg);
    b.start(window.menubar, nullptr);
    // A picture that cannot be read is reported but does not fail the load, and its entry is built
    // all the same.
    ASSERT_EQ(b.loadFile(file.c_str()), 1);
    struct Case {
        Widget w;
        unsigned char type;
        bool picture;
    } cases[] = {{b.header("pics"), XmPIXMAP, true},
                 {b.item("open"), XmPIXMAP, true},
                 {b.item("close"), XmSTRING, false},
                 {b.item("wrap"), XmPIXMAP, false}};
    for (const Case& c : cases) {
        unsigned char type = 0;
        Pixmap picture = XmUNSPECIFIED_PIXMAP, insensitive = XmUNSPECIFIED_PIXMAP;
        XtVaGetValues(c.w, XmNlabelType, &type, XmNlabelPixmap, &picture, XmNlabelInsensitivePixmap,
                      &insensitive, nullptr);
        EXPECT_EQ(type, c.type) << XtName(c.w);
        EXPECT_EQ(picture != XmUNSPECIFIED_PIXMAP, c.picture) << XtName(c.w);
        // The same pixmap is set for the greyed state, so an insensitive entry still shows its
        // picture. Without a picture both stay unspecified and are equal too.
        EXPECT_EQ(insensitive, picture);
    }
    EXPECT_TRUE(reports.said("none.xbm"));
}

// The raster window hides and greys these by name and code: the file must keep them.
TEST_F(MenuBuilderTest, RasterWindowMenuFileHoldsEveryCommandAndMenu)
{
    _MenuFunctionSpec rwin[] = {{"print", 0},   {"close", 1},    {"same-view", 2}, {"new-view", 3},
                                {"reset", 4},   {"first", 5},    {"previous", 6},  {"next", 7},
                                {"zoom-in", 8}, {"zoom-out", 9}, {nullptr, 0}};
    Recorder b(pg, 10);
    // No button row is passed, so a command has a widget only if the file puts it in a menu.
    b.startGen(rwin, &b, Recorder::onCode, Recorder::onName, window.menubar, nullptr);
    ASSERT_EQ(b.loadFile("rwin"), 1);
    EXPECT_TRUE(reports.reports.empty());
    for (int code = 0; code < 10; code++)
        EXPECT_TRUE(b.widgetsByCode[code]) << rwin[code].name;
    for (const char* menu : {"zoom", "frame", "options", "help"})
        EXPECT_TRUE(b.header(menu)) << menu;
    Boolean radio = False;
    XtVaGetValues(b.body("options"), XmNradioBehavior, &radio, nullptr);
    EXPECT_TRUE(radio);
    EXPECT_TRUE(XmIsToggleButtonGadget(b.item("same-view")));
}
