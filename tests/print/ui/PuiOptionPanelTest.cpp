// Printer option panels: found by the printer's name, started detached on a pty, their
// window found when twm maps it, withdrawn and brought back with the dialog, their line of
// output read, their end noticed. The panel program is this test program itself
// (TestPanel.cpp), reached through links named for the printers.

#include "PrintUiFixture.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <Xm/Form.h>
#include <Xm/List.h>
#include <Xm/TextF.h>

#include <fstream>
#include <signal.h>
#include <sys/stat.h>

namespace {

// The string is built from the count readlink returns, because readlink writes no terminating
// null. On failure the result is empty, and install() then fails at its symlink call, which
// refuses an empty target.
std::string selfPath()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

// What the callbacks of one panel reported: reasons grows with each call, so the order of events
// can be compared, while window and value keep the latest. The logs are locals of the tests and
// are gone when TearDown destroys the panels, which works because destroying a panel calls no
// callback.
struct PanelLog {
    std::vector<int> reasons;
    std::vector<std::string> data;
    Window window = 0;
    int value = 0;
};

// One function serves the four callbacks, so their calls land in one sequence. A null line is
// logged as "<null>", since building a std::string from a null pointer is undefined.
void logPanel(PuiOptionPanel*, XtPointer logPtr, PuiOptionPanelCallbackStruct* call)
{
    PanelLog* log = static_cast<PanelLog*>(logPtr);
    log->reasons.push_back(call->reason);
    if (call->reason == PuiPANEL_DATA)
        log->data.push_back(call->data ? call->data : "<null>");
    // Set by a mapped call alone, so a test can wait for window to become nonzero as the sign that
    // the panel was found.
    if (call->reason == PuiPANEL_MAPPED)
        log->window = call->window;
    log->value = call->value;
}

class PuiOptionPanelTest : public PrintBoxTest {
protected:
    // Both printers exist for each test, but their panel programs do not: a printer without an
    // install() has no panel, which is how "beta" serves as the refused or panel-less printer in
    // some tests.
    void SetUp() override
    {
        PrintBoxTest::SetUp();
        panelDir = getenv(puiPanelVariable);
        printer("alpha", "First queue");
        printer("beta", "Second queue");
    }
    // Destroys what create() recorded, before the base class takes down the rest. A test that
    // destroys such a panel itself has to take it out of panels first, or it would be destroyed
    // twice. Panels made by a print box belong to the box and are not listed here.
    void TearDown() override
    {
        for (PuiOptionPanel* p : panels)
            _PuiOptionPanelDestroy(p);
        panels.clear();
        for (const std::string& f : leftovers)
            unlink(f.c_str());
        PrintBoxTest::TearDown();
    }
    // The test program as the printer's panel, in the ELF folder or the plain one.
    void install(const std::string& printer, const std::string& order = "", bool elf = false)
    {
        std::string link = root + "/gui_interface/" + (elf ? "ELF/" : "") + printer + ".gui";
        // A failed assertion leaves install() only; the calling test goes on and fails at its own
        // checks.
        ASSERT_EQ(symlink(selfPath().c_str(), link.c_str()), 0);
        std::string orderFile = panelDir + "/" + printer + ".panel";
        // The temporary stream is closed at the end of this statement, so the order is complete on
        // disk before a test starts the program.
        std::ofstream(orderFile) << order;
        leftovers.push_back(orderFile);
        leftovers.push_back(seenFile(printer));
        // A file left by an earlier run would otherwise be read as the report of this one.
        unlink(seenFile(printer).c_str());
    }
    std::string seenFile(const std::string& printer) { return panelDir + "/" + printer + ".seen"; }
    // What the panel program wrote about itself, one entry a line, or nothing if the file is not
    // there. The tests read it after the window was reported mapped, not right after starting the
    // program.
    std::vector<std::string> seen(const std::string& printer)
    {
        std::ifstream in(seenFile(printer));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // Makes a panel without starting its program and sends its four callbacks to one log. The
    // panel is recorded for TearDown at once; a refused one gives null and is not recorded.
    PuiOptionPanel* create(const char* printer, Widget parent, PanelLog* log)
    {
        PuiOptionPanel* panel = _PuiOptionPanelCreate(parent, printer, True);
        if (!panel)
            return nullptr;
        panels.push_back(panel);
        for (int which : {PuiPANEL_ERROR_CALLBACK, PuiPANEL_MAPPED_CALLBACK,
                          PuiPANEL_DEATH_CALLBACK, PuiPANEL_DATA_CALLBACK})
            _PuiOptionPanelSetCallback(panel, which, logPanel, log);
        return panel;
    }
    // A shell on screen for panels to follow, at a place of the test's choosing.
    Widget showShell(const char* geometry = "+100+100")
    {
        Arg a[3];
        XtSetArg(a[0], XmNwidth, 300);
        XtSetArg(a[1], XmNheight, 200);
        XtSetArg(a[2], XmNgeometry, geometry);
        Widget shell =
            XtAppCreateShell("panelOwner", "PrintUi", topLevelShellWidgetClass, puiDisplay(), a, 3);
        shells.push_back(shell);
        Widget form = XtCreateManagedWidget("form", xmFormWidgetClass, shell, nullptr, 0);
        XtRealizeWidget(shell);
        // An EXPECT, because an ASSERT returns without a value and cannot stand in a function that
        // returns a Widget.
        EXPECT_TRUE(puiPump([&] { return viewable(XtWindow(shell)); }));
        return form;
    }
    // IsViewable asks that the window and its ancestors are mapped, so a window inside an unmapped
    // window manager frame counts as not viewable. A window that no longer exists gives false,
    // provided the X error it raises does not end the program.
    static bool viewable(Window w)
    {
        XWindowAttributes a;
        return XGetWindowAttributes(puiDisplay(), w, &a) && a.map_state == IsViewable;
    }
    // The first element of WM_STATE, the state the window manager set, or -1 without the property.
    // The ICCCM states are 0 withdrawn, 1 normal and 3 iconic, so -1 cannot be mistaken for one of
    // them.
    static long wmState(Window w)
    {
        Atom state = XInternAtom(puiDisplay(), "WM_STATE", False);
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        long value = -1;
        // Asks for two 32-bit units, the state and the icon window. Xlib delivers format 32 data
        // as an array of long, 8 bytes each on a 64-bit system, which is why the result is read
        // through a long pointer and not an int one.
        if (XGetWindowProperty(puiDisplay(), w, state, 0, 2, False, state, &type, &format, &n,
                               &after, &data) == Success &&
            data && n >= 1)
            value = reinterpret_cast<long*>(data)[0];
        // Xlib can hand out a buffer even for an empty property, so it is freed whether or not a
        // value was read.
        if (data)
            XFree(data);
        return value;
    }

    // The folder of the order and seen files, named by the environment variable that
    // puiPanelVariable holds.
    std::string panelDir;
    std::vector<PuiOptionPanel*> panels;
    std::vector<std::string> leftovers;
};

// Both links for "alpha" run, so the path alone tells which folder won. The refused names point at
// programs that do exist, so a false answer comes from the name and not from a missing file.
TEST_F(PuiOptionPanelTest, TheElfFolderWinsAndNamesThatLeaveTheFolderAreRefused)
{
    install("alpha", "", true);
    install("alpha");
    EXPECT_TRUE(_PuiOptionPanelExists("alpha"));
    PanelLog log;
    PuiOptionPanel* panel = create("alpha", puiTop(), &log);
    ASSERT_TRUE(panel);
    EXPECT_EQ(std::string(panel->path), root + "/gui_interface/ELF/alpha.gui");
    // The values of a panel that was made but not started: no process and no descriptors. The
    // tests below expect the same values again after a kill or a death.
    EXPECT_EQ(panel->pid, 0);
    EXPECT_EQ(panel->inputFd, -1);
    EXPECT_EQ(panel->ptyFd, -1);
    EXPECT_FALSE(_PuiOptionPanelAlive(panel));

    // Programs one folder up, which a name with ".." or "/" would reach.
    ASSERT_EQ(symlink(selfPath().c_str(), (root + "/escape.gui").c_str()), 0);
    mkdir((root + "/gui_interface/sub").c_str(), 0755);
    ASSERT_EQ(symlink(selfPath().c_str(), (root + "/gui_interface/sub/x.gui").c_str()), 0);
    // "../escape" would resolve to escape.gui in root and "sub/x" to x.gui in the folder made
    // above, both runnable links. "beta" is a proper name without a program.
    for (const char* name : {"../escape", "sub/x", "..", "", "beta"}) {
        EXPECT_FALSE(_PuiOptionPanelExists(name)) << name;
        EXPECT_EQ(_PuiOptionPanelCreate(puiTop(), name, True), nullptr) << name;
    }
    // Neither readable and executable: no program.
    std::string plain = root + "/gui_interface/gamma.gui";
    std::ofstream(plain) << "#!/bin/sh\n";
    // With no execute bit for anyone, not even root may run the file, so the answer does not
    // depend on who runs the tests.
    chmod(plain.c_str(), 0644);
    EXPECT_FALSE(_PuiOptionPanelExists("gamma"));
}

// Follows one panel through its life: started with full arguments, found by its window, raised by
// a second exec and killed without a callback. The program's own report shows what reached it.
TEST_F(PuiOptionPanelTest, AStartedPanelIsDetachedOnItsOwnPtyAndItsWindowIsFound)
{
    install("alpha", "geometry=+700+100\n");
    Widget owner = showShell();
    PanelLog log;
    PuiOptionPanel* panel = create("alpha", owner, &log);
    ASSERT_TRUE(panel);
    // Set just for the start and removed right after it. The program has to get its search path
    // inside _PuiOptionPanelExec, and the former value must come out behind the printer's own
    // folder.
    setenv("XUSERFILESEARCHPATH", "/old/%N", 1);
    char user[] = "someone", files[] = "a.ps b.ps", options[] = "duplex";
    char extra1[] = "x1";
    char* extra[] = {extra1, nullptr};
    // Two extra arguments of which the second is null. It reaches the program as an empty
    // argument, "arg=" in the report, so the positions of the arguments hold.
    PuiOptionPanelArgs args = {user, files, options, extra, 2};
    _PuiOptionPanelExec(panel, &args);
    unsetenv("XUSERFILESEARCHPATH");
    ASSERT_TRUE(puiPump([&] { return log.window != 0; })) << ::testing::PrintToString(log.reasons);
    EXPECT_EQ(log.reasons, std::vector<int> {PuiPANEL_MAPPED});
    EXPECT_TRUE(_PuiOptionPanelAlive(panel));
    EXPECT_FALSE(panel->searching);
    EXPECT_GE(panel->ptyFd, 0);
    std::vector<std::string> lines = seen("alpha");
    // The report's order is printer, user, files, options, extras. The last line ties panel->pid
    // to the program itself, not to a process in between that started it.
    std::vector<std::string> expected = {"arg=alpha",
                                         "arg=someone",
                                         "arg=a.ps b.ps",
                                         "arg=duplex",
                                         "arg=x1",
                                         "arg=",
                                         "XUSERFILESEARCHPATH=" + root +
                                             "/app-defaults/alpha/%N:/old/%N",
                                         "tty=yes",
                                         "session=own",
                                         "pid=" + std::to_string(panel->pid)};
    EXPECT_EQ(lines, expected);
    XClassHint hint;
    ASSERT_TRUE(XGetClassHint(puiDisplay(), log.window, &hint));
    EXPECT_STREQ(hint.res_name, "alpha");
    XFree(hint.res_name);
    XFree(hint.res_class);
    // The program is no child of ours: nothing here waits for it.
    EXPECT_EQ(waitpid(panel->pid, nullptr, WNOHANG), -1);

    // Exec on a running panel raises it instead of starting a second program.
    pid_t pid = panel->pid;
    log.reasons.clear();
    // The mapped call arrives inside this call, as nothing is pumped before the check. The
    // arguments may be null.
    _PuiOptionPanelExec(panel, nullptr);
    EXPECT_EQ(log.reasons, std::vector<int> {PuiPANEL_MAPPED});
    EXPECT_EQ(panel->pid, pid);
    puiScreenshot("panel-started");

    // With False the kill is silent. The panel's fields are reset at once, but the process ends in
    // its own time, hence the saved pid and the wait below.
    _PuiOptionPanelKill(panel, False);
    EXPECT_EQ(log.reasons, std::vector<int> {PuiPANEL_MAPPED});
    EXPECT_EQ(panel->pid, 0);
    EXPECT_EQ(panel->ptyFd, -1);
    // Signal 0 sends nothing and only asks whether the process exists. This works because the
    // program is not our child: a dead child would still be found until it was waited for.
    EXPECT_TRUE(puiPump([&] { return kill(pid, 0) != 0; }));
}

TEST_F(PuiOptionPanelTest, WatchingTheScreenKeepsTheApplicationsOwnSelectionsOnTheRoot)
{
    install("alpha");
    Window root = DefaultRootWindow(puiDisplay());
    // your_event_mask holds this client's selection on the root and not that of others, so what
    // the window manager selected there does not show up.
    auto mask = [&] {
        XWindowAttributes a;
        XGetWindowAttributes(puiDisplay(), root, &a);
        return a.your_event_mask;
    };
    // XSelectInput replaces the client's whole mask for a window. A panel that selected its own
    // event without the bits already there would silently end the application's selection.
    XSelectInput(puiDisplay(), root, PropertyChangeMask);
    PanelLog log;
    PuiOptionPanel* panel = create("alpha", showShell(), &log);
    _PuiOptionPanelExec(panel, nullptr);
    // Bit 22 and bit 19, 0x400000 | 0x80000 = 0x480000, while the window is being looked for. Once
    // it is found only 0x400000 may be left.
    EXPECT_EQ(mask(), PropertyChangeMask | SubstructureNotifyMask);
    ASSERT_TRUE(puiPump([&] { return log.window != 0; }));
    EXPECT_EQ(mask(), PropertyChangeMask);
    XSelectInput(puiDisplay(), root, 0);
}

TEST_F(PuiOptionPanelTest, AWindowNamedOnlyByItsIconNameIsStillFound)
{
    install("beta", "icononly\n");
    PanelLog log;
    PuiOptionPanel* panel = create("beta", showShell(), &log);
    _PuiOptionPanelExec(panel, nullptr);
    ASSERT_TRUE(puiPump([&] { return log.window != 0; }));
    XClassHint hint;
    ASSERT_TRUE(XGetClassHint(puiDisplay(), log.window, &hint));
    // The class hint does not name the printer, so the window cannot have been found by it.
    EXPECT_STREQ(hint.res_name, "elsewhere");
    XFree(hint.res_name);
    XFree(hint.res_class);
    std::vector<std::string> lines = seen("beta");
    // Guards the indexing below, which would read past the end of a shorter report.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[2], "arg="); // no arguments: no files
    // rfind from position 0 is a test for a prefix. The search path follows the files argument
    // directly, so there is no options argument between them.
    EXPECT_EQ(lines[3].rfind("XUSERFILESEARCHPATH=", 0), 0u); // nor options
}

// Xlib's default error handler ends the process on a request for a window that is gone. The test
// makes the panel code work on such a window twice, by raising the panel and by iconifying the
// shell it follows.
TEST_F(PuiOptionPanelTest, AWindowThatVanishedDoesNotEndTheApplication)
{
    install("alpha");
    Widget owner = showShell();
    PanelLog log;
    PuiOptionPanel* panel = create("alpha", owner, &log);
    _PuiOptionPanelExec(panel, nullptr);
    ASSERT_TRUE(puiPump([&] { return log.window != 0; }));
    // Gone behind the dialog's back (any client may destroy any window).
    XDestroyWindow(puiDisplay(), log.window);
    // The server has carried out the destruction when this returns, so the exec below surely meets
    // a vanished window.
    XSync(puiDisplay(), False);
    _PuiOptionPanelExec(panel, nullptr); // raises: asks the vanished window for its state
    XIconifyWindow(puiDisplay(), XtWindow(XtParent(owner)), DefaultScreen(puiDisplay()));
    EXPECT_TRUE(puiPump([&] { return !viewable(XtWindow(XtParent(owner))); }));
    // The panel program may die of drawing into the window it lost; the dialog goes on.
    std::vector<int> reasons = log.reasons;
    // A death is accepted at the end alone; anywhere else it fails the comparison, which expects
    // one mapped call for the search and one for the raise.
    if (!reasons.empty() && reasons.back() == PuiPANEL_DEATH)
        reasons.pop_back();
    EXPECT_EQ(reasons, (std::vector<int> {PuiPANEL_MAPPED, PuiPANEL_MAPPED}));
}

TEST_F(PuiOptionPanelTest, OnlyTheFirstLineOfAWriteIsDataAndTheEndIsDeath)
{
    // The doubled backslashes leave the two characters \n in the order file, within the one "say"
    // line, while the real newlines separate the orders.
    install("alpha", "say=-o\"tray 2\"\\nsecond line\\n\nexit\n");
    PanelLog log;
    PuiOptionPanel* panel = create("alpha", showShell(), &log);
    _PuiOptionPanelExec(panel, nullptr);
    // Death is waited for as the last reason, so the data that came before it is complete when
    // compared.
    ASSERT_TRUE(
        puiPump([&] { return !log.reasons.empty() && log.reasons.back() == PuiPANEL_DEATH; }));
    EXPECT_EQ(log.data, std::vector<std::string> {"-o\"tray 2\""});
    EXPECT_FALSE(_PuiOptionPanelAlive(panel));
    EXPECT_EQ(panel->inputFd, -1);
    EXPECT_EQ(panel->ptyFd, -1);
    // An Xt input left registered would keep the event loop watching a closed descriptor, so it
    // has to go together with it.
    EXPECT_EQ(panel->inputId, XtInputId(0));
}

TEST_F(PuiOptionPanelTest, AProgramThatCannotRunEndsWithDeathOnly)
{
    std::string path = root + "/gui_interface/alpha.gui";
    // The file is executable, so the panel can be made. The start fails later, when the system
    // finds no interpreter for it, and that shows as the end of the program, not as an error
    // callback.
    std::ofstream(path) << "#!/nonexistent/interpreter\n";
    chmod(path.c_str(), 0755);
    PanelLog log;
    PuiOptionPanel* panel = create("alpha", showShell(), &log);
    ASSERT_TRUE(panel);
    _PuiOptionPanelExec(panel, nullptr);
    ASSERT_TRUE(puiPump([&] { return !log.reasons.empty(); }));
    EXPECT_EQ(log.reasons, std::vector<int> {PuiPANEL_DEATH});
    EXPECT_EQ(panel->pid, 0);
}

TEST_F(PuiOptionPanelTest, KillCallsDeathOnlyWhenAskedAndDestroyNever)
{
    install("alpha");
    install("beta");
    Widget owner = showShell();
    PanelLog a, b;
    PuiOptionPanel* first = create("alpha", owner, &a);
    PuiOptionPanel* second = create("beta", owner, &b);
    _PuiOptionPanelExec(first, nullptr);
    _PuiOptionPanelExec(second, nullptr);
    ASSERT_TRUE(puiPump([&] { return a.window && b.window; }));
    // Saved here because the panel must not be read after it is destroyed.
    pid_t secondPid = second->pid;
    // With True the death callback runs within the call, as the check follows without pumping.
    _PuiOptionPanelKill(first, True);
    EXPECT_EQ(a.reasons, (std::vector<int> {PuiPANEL_MAPPED, PuiPANEL_DEATH}));
    _PuiOptionPanelKill(first, True); // not alive: nothing
    EXPECT_EQ(a.reasons.size(), 2u);
    // The last one recorded is second. It is destroyed by hand on the next line, so TearDown must
    // not find it.
    panels.pop_back();
    _PuiOptionPanelDestroy(second);
    EXPECT_EQ(b.reasons, std::vector<int> {PuiPANEL_MAPPED});
    EXPECT_TRUE(puiPump([&] { return kill(secondPid, 0) != 0; }));
    _PuiOptionPanelDestroy(nullptr);
}

TEST_F(PuiOptionPanelTest, ThePanelAppearsBesideTheDialogAndFollowsItsShell)
{
    install("alpha");
    Arg arg;
    // Keeps the dialog from centring itself over its parent, so that the position set below holds.
    XtSetArg(arg, XmNdefaultPosition, False);
    Widget box = makeBox({arg});
    Widget shell = XtParent(box);
    XtVaSetValues(shell, XmNx, 40, XmNy, 60, nullptr);
    XtManageChild(box);
    ASSERT_TRUE(puiPump([&] { return viewable(XtWindow(shell)); }));
    int dx, dy;
    // Measured on the root window, since the window manager's frame can shift the shell from where
    // it was put. A shell found at 45 and 500 wide gives right = 545, and the panel asks for +565.
    puiRootPosition(puiDisplay(), XtWindow(shell), &dx, &dy);
    int right = dx + shell->core.width;
    // Replaces the empty order install() wrote, now that the dialog's place is known. It has to
    // come before the press that starts the program.
    std::ofstream(panelDir + "/alpha.panel") << "geometry=+" << right + 20 << "+" << dy << "\n";
    XmListSelectPos(PB(box).printerSelectionList, 1, True);
    Widget more = PuiPrintBoxGetChild(box, PuiDIALOG_OPTIONS_BUTTON);
    ASSERT_TRUE(XtIsSensitive(more));
    press(more);
    // Position 1 in the Motif list is index 0 here; "alpha" is first.
    PuiOptionPanel* panel = PB(box).optionPanels[0];
    ASSERT_TRUE(panel);
    ASSERT_TRUE(puiPump([&] { return panel->window && viewable(panel->window); }));
    // Starts as True so that the False below is seen to come from the widget.
    Boolean editable = True;
    XtVaGetValues(PB(box).specOptionsText, XmNeditable, &editable, nullptr);
    EXPECT_FALSE(editable);
    int px, py;
    puiRootPosition(puiDisplay(), panel->window, &px, &py);
    EXPECT_GT(px, right);
    XWindowAttributes before;
    ASSERT_TRUE(XGetWindowAttributes(puiDisplay(), panel->window, &before));
    puiScreenshot("panel-beside-dialog");

    // The dialog's shell iconified: the panel is withdrawn; back: so is the panel, where it was.
    XIconifyWindow(puiDisplay(), XtWindow(shell), DefaultScreen(puiDisplay()));
    // Withdrawn: unmapped at once, and so marked (or unmarked) once twm has seen it.
    EXPECT_TRUE(
        puiPump([&] { return !viewable(panel->window) && wmState(panel->window) != NormalState; }));
    puiScreenshot("panel-withdrawn-with-dialog");
    // Mapping the window is how a client leaves the iconic state under the ICCCM; the window
    // manager does the rest.
    XMapWindow(puiDisplay(), XtWindow(shell));
    ASSERT_TRUE(puiPump([&] { return viewable(XtWindow(shell)) && viewable(panel->window); }));
    int qx, qy;
    // Polled, because the window manager may need a while to put the panel back where it was.
    EXPECT_TRUE(puiPump([&] {
        puiRootPosition(puiDisplay(), panel->window, &qx, &qy);
        return qx == px && qy == py;
    })) << px
        << "," << py << " became " << qx << "," << qy;
    XWindowAttributes after;
    ASSERT_TRUE(XGetWindowAttributes(puiDisplay(), panel->window, &after));
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    puiScreenshot("panel-back-with-dialog");

    // Another printer: the panel is killed and the options field is the user's again.
    XmListSelectPos(PB(box).printerSelectionList, 2, True);
    // Selecting a printer ends the old panel's program within the callback. The panel itself stays
    // valid to ask, with no program running.
    EXPECT_FALSE(_PuiOptionPanelAlive(panel));
    XtVaGetValues(PB(box).specOptionsText, XmNeditable, &editable, nullptr);
    EXPECT_TRUE(editable);
    EXPECT_FALSE(XtIsSensitive(more));
}

TEST_F(PuiOptionPanelTest, ADialogDestroyedWhileItsPanelStartsEndsThePanel)
{
    install("alpha");
    Widget box = makeBox();
    XtManageChild(box);
    XmListSelectPos(PB(box).printerSelectionList, 1, True);
    press(PuiPrintBoxGetChild(box, PuiDIALOG_OPTIONS_BUTTON));
    PuiOptionPanel* panel = PB(box).optionPanels[0];
    // Still searching: the program was started and its window has not been found, the moment at
    // which the dialog goes away.
    ASSERT_TRUE(panel && panel->searching);
    pid_t pid = panel->pid;
    XtDestroyWidget(XtParent(box));
    // The shell is already destroyed, so it must not stay in the list of shells.
    shells.clear();
    EXPECT_TRUE(puiPump([&] { return kill(pid, 0) != 0; }));
}

// The quotes and the blank within them must survive the way from the program to the field and the
// resource. The line's newline is dropped.
TEST_F(PuiOptionPanelTest, ThePanelsLineBecomesThePrinterOptions)
{
    install("alpha", "say=-o\"tray 2\"\\n\n");
    Widget box = makeBox();
    XtManageChild(box);
    XmListSelectPos(PB(box).printerSelectionList, 1, True);
    press(PuiPrintBoxGetChild(box, PuiDIALOG_OPTIONS_BUTTON));
    ASSERT_TRUE(puiPump([&] { return fieldText(PB(box).specOptionsText) == "-o\"tray 2\""; }));
    char* options = nullptr;
    XtVaGetValues(box, PuiNprinterOptions, &options, nullptr);
    EXPECT_STREQ(options, "-o\"tray 2\"");
    // The resource hands out a copy that belongs to the caller.
    XtFree(options);
}

} // namespace
