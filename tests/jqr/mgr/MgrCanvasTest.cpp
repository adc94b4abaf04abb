// The drawing canvas: what each X event becomes, double clicks, expose merging, keys, motion,
// focus border and the callback slots.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <Xm/DrawingA.h>

#include <string>
#include <vector>

#include "jqr/WidgetTestSupport.h"
#include "jqr/mgr/MgrBulletin.h"
#include "jqr/mgr/MgrCanvas.h"

namespace {

// One recorded callback. The text is copied into its own string, so a test doesn't depend on
// event.text still pointing to anything after the callback. hadText keeps a null text apart from
// an empty one, which text alone can't show.
struct Seen {
    _MgrEvent event;
    std::string text;
    bool hadText;
};

// data is the vector handed to addCallback, so two registrations can write to different vectors
// and a test can tell which one was called.
void record(Mgr*, void* data, _MgrEvent* event)
{
    static_cast<std::vector<Seen>*>(data)->push_back(
        {*event, event->text ? event->text : "", event->text != nullptr});
}

// Puts a mapped 200 by 150 canvas on a bulletin board and waits until it is shown, so that w has a
// window before a test sends events to it. The base SetUp has to come first, as pg and top are
// used right after it. Tests register record with &seen themselves; nothing is recorded until they
// do.
class CanvasTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        MgrBulletin* board = new MgrBulletin("board", pg, top);
        board->map();
        canvas = new MgrCanvas("canvas", pg, board);
        canvas->resize(200, 150);
        canvas->map();
        ASSERT_TRUE(show(canvas->widget));
        w = canvas->widget;
    }
    // The record types in order of arrival, so that a whole sequence can be compared in one step.
    std::vector<int> types() const
    {
        std::vector<int> t;
        for (const Seen& s : seen)
            t.push_back(s.event.type);
        return t;
    }
    // Sends an exposure through the server, so it arrives in the event queue as a real one does.
    // count is the number of exposures said to follow; 0 marks the last of a series.
    void sendExpose(int x, int y, int width, int height, int count)
    {
        XEvent ev = {};
        ev.xexpose.type = Expose;
        ev.xexpose.display = pg->display;
        ev.xexpose.window = XtWindow(w);
        ev.xexpose.x = x, ev.xexpose.y = y, ev.xexpose.width = width;
        ev.xexpose.height = height, ev.xexpose.count = count;
        XSendEvent(pg->display, XtWindow(w), False, ExposureMask, &ev);
    }

    MgrCanvas* canvas = nullptr;
    Widget w = nullptr;
    std::vector<Seen> seen;
};

} // namespace

TEST_F(CanvasTest, PressesOfOneButtonLessThan250msApartMakeADoubleClick)
{
    canvas->addCallback(MGR_KIND_BUTTON, record, &seen);
    // The gap lies between the two press times. 249 makes a double click and 250 doesn't, so the
    // limit itself is outside; a different second button never makes one, even at 1 ms.
    struct Case {
        Time gap;
        unsigned int second;
        std::vector<int> types;
    };
    for (const Case& c :
         {Case {249, Button1, {MGR_BUTTON, MGR_BUTTON, MGR_BUTTON, MGR_DOUBLE_CLICK}},
          Case {250, Button1, {MGR_BUTTON, MGR_BUTTON, MGR_BUTTON}},
          Case {1, Button1, {MGR_BUTTON, MGR_BUTTON, MGR_BUTTON, MGR_DOUBLE_CLICK}},
          Case {1, Button3, {MGR_BUTTON, MGR_BUTTON, MGR_BUTTON}}}) {
        seen.clear();
        // The gap is carried in the events' time stamps rather than by waiting, so the result
        // doesn't depend on how fast the test runs.
        Time first = nextTime(10000);
        sendButton(w, ButtonPress, Button1, 10, 20, 0, first);
        sendButton(w, ButtonRelease, Button1, 10, 20, Button1Mask, first);
        // The second press lies two pixels off the first and has no release after it: the double
        // click must come with the press itself and allow for the small move.
        sendButton(w, ButtonPress, c.second, 12, 22, ShiftMask, first + c.gap);
        // Waits for the fewest records that can be right; pumpPending then lets a surplus one
        // arrive, so that the exact comparison below would catch it.
        ASSERT_TRUE(pump([&] { return seen.size() >= c.types.size(); })) << c.gap;
        pumpPending();
        EXPECT_EQ(types(), c.types) << c.gap;
        // In button records a press has detail 1 and a release -1; a drag or a double click has 0.
        EXPECT_EQ(seen[0].event.detail, 1);
        EXPECT_EQ(seen[1].event.detail, -1);
        EXPECT_EQ(seen[2].event.modifiers, MGR_SHIFT);
        EXPECT_EQ(seen[2].event.time, (uint32_t)(first + c.gap));
        EXPECT_EQ(seen[2].event.x, 12);
        EXPECT_EQ(seen[2].event.buttons, MGR_ANY_BUTTON); // "multiMouse" unset
        // The press itself says whether it is the second of a double click.
        EXPECT_EQ(seen[0].event.count, 1);
        EXPECT_EQ(seen[2].event.count, (int)c.types.size() == 4 ? 2 : 1);
        if (c.types.size() == 4) {
            EXPECT_EQ(seen[3].event.detail, 0);
            EXPECT_EQ(seen[3].event.x, 12);
        }
    }
}

// The first motion has no button in its state and must give nothing. The second holds Button2, so
// the one record has x 31, and its modifiers are 0 although Control was down.
TEST_F(CanvasTest, DragsReportOnlyWhileAButtonIsHeld)
{
    canvas->addCallback(MGR_KIND_BUTTON, record, &seen);
    sendMotion(w, 30, 40, 0, nextTime());
    sendMotion(w, 31, 41, Button2Mask | ControlMask, nextTime());
    ASSERT_TRUE(pump([&] { return !seen.empty(); }));
    pumpPending();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].event.type, MGR_BUTTON);
    EXPECT_EQ(seen[0].event.detail, 0);
    EXPECT_EQ(seen[0].event.buttons, MGR_ANY_BUTTON);
    EXPECT_EQ(seen[0].event.modifiers, 0);
    EXPECT_EQ(seen[0].event.x, 31);
}

TEST_F(CanvasTest, QueuedExposuresArriveAsOne)
{
    canvas->addCallback(MGR_KIND_EXPOSE, record, &seen);
    // Handles the exposures that showing the window caused and drops their records, so that only
    // the three sent below are counted.
    pumpPending();
    seen.clear();
    XGrabServer(pg->display); // all three queued before the first is handled
    sendExpose(0, 0, 10, 10, 0);
    sendExpose(20, 20, 10, 10, 0);
    sendExpose(5, 5, 1, 1, 0);
    XUngrabServer(pg->display);
    // Waits for the server's answer, by which time all three exposures are in the client's queue
    // for the canvas to merge.
    XSync(pg->display, False);
    ASSERT_TRUE(pump([&] { return !seen.empty(); }));
    pumpPending();
    ASSERT_EQ(seen.size(), 1u);
    const _MgrEvent& e = seen[0].event;
    EXPECT_EQ(e.type, MGR_EXPOSE);
    EXPECT_EQ(e.x, 0);
    EXPECT_EQ(e.y, 0);
    // The merged area is the box around all three: the second reaches 20 + 10 = 30 both ways, the
    // first starts at 0, and the third lies inside. Space between the rectangles is covered too.
    EXPECT_EQ(e.width, 30);
    EXPECT_EQ(e.height, 30);
}

TEST_F(CanvasTest, NavigationKeysGiveCodesAndOtherKeysTheirCharacter)
{
    canvas->addCallback(MGR_KIND_KEY, record, &seen);
    // Navigation keys give a code and a null text; other keys give detail -1 and a text. That text
    // may be empty, as for Shift, so a handler has to check detail or the text's length, not just
    // for null.
    struct Case {
        KeySym key;
        int detail;
        bool hasText;
        std::string text;
    };
    const Case cases[] = {
        {XK_Next, MGR_KEY_NEXT, false, ""},   {XK_R15, MGR_KEY_NEXT, false, ""},
        {XK_Prior, MGR_KEY_PRIOR, false, ""}, {XK_Home, MGR_KEY_HOME, false, ""},
        {XK_End, MGR_KEY_END, false, ""},     {XK_R7, MGR_KEY_HOME, false, ""},
        {XK_Left, MGR_KEY_LEFT, false, ""},   {XK_a, -1, true, "a"},
        {XK_Shift_L, -1, true, ""},
    };
    for (const Case& c : cases) {
        seen.clear();
        sendKey(w, c.key);
        ASSERT_TRUE(pump([&] { return !seen.empty(); })) << XKeysymToString(c.key);
        pumpPending();
        ASSERT_EQ(seen.size(), 1u) << XKeysymToString(c.key); // releases are not reported
        EXPECT_EQ(seen[0].event.type, MGR_KEY);
        EXPECT_EQ(seen[0].event.detail, c.detail) << XKeysymToString(c.key);
        EXPECT_EQ(seen[0].hadText, c.hasText) << XKeysymToString(c.key);
        EXPECT_EQ(seen[0].text, c.text);
    }
}

// Button and key records both come through the widget's XmNinputCallback. Removing one kind must
// leave it in place for the other, and it goes when neither is set.
TEST_F(CanvasTest, KeysKeepComingWhileTheirSlotIsSet)
{
    canvas->addCallback(MGR_KIND_BUTTON, record, &seen);
    canvas->addCallback(MGR_KIND_KEY, record, &seen);
    canvas->removeCallback(MGR_KIND_BUTTON, nullptr, nullptr);
    EXPECT_EQ(XtHasCallbacks(w, XmNinputCallback), XtCallbackHasSome);
    Time t = nextTime();
    sendButton(w, ButtonPress, Button1, 1, 1, 0, t);
    sendButton(w, ButtonRelease, Button1, 1, 1, Button1Mask, t);
    sendKey(w, XK_Up);
    ASSERT_TRUE(pump([&] { return !seen.empty(); }));
    pumpPending();
    // The press and release were sent before the key, so they have already been handled without a
    // record by the time the key's record is in.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].event.detail, MGR_KEY_UP);
    canvas->removeCallback(MGR_KIND_KEY, nullptr, nullptr);
    EXPECT_EQ(XtHasCallbacks(w, XmNinputCallback), XtCallbackHasNone);
    // 5 and -1 are not callback kinds; addCallback refuses them by returning 0.
    EXPECT_EQ(canvas->addCallback(5, record, &seen), 0);
    EXPECT_EQ(canvas->addCallback(-1, record, &seen), 0);
}

// There is one slot for each kind, so the second registration takes it over: the press and the
// release both go to other and seen stays empty.
TEST_F(CanvasTest, ASecondFunctionReplacesTheFirst)
{
    std::vector<Seen> other;
    canvas->addCallback(MGR_KIND_BUTTON, record, &seen);
    canvas->addCallback(MGR_KIND_BUTTON, record, &other);
    Time t = nextTime();
    sendButton(w, ButtonPress, Button3, 1, 1, 0, t);
    sendButton(w, ButtonRelease, Button3, 1, 1, Button3Mask, t);
    ASSERT_TRUE(pump([&] { return other.size() == 2; }));
    pumpPending();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(other.size(), 2u);
}

TEST_F(CanvasTest, MotionAndResizeRecords)
{
    canvas->addCallback(MGR_KIND_MOTION, record, &seen);
    canvas->addCallback(MGR_KIND_RESIZE, record, &seen);
    sendMotion(w, 33, 44, 0, nextTime());
    ASSERT_TRUE(pump([&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].event.type, MGR_MOTION);
    EXPECT_EQ(seen[0].event.detail, 1);
    EXPECT_EQ(seen[0].event.x, 33);
    EXPECT_EQ(seen[0].event.y, 44);
    seen.clear();
    canvas->resize(123, 77);
    ASSERT_TRUE(pump([&] { return !seen.empty(); }));
    // Checks the last record, so the test also holds if the resize arrives in more than one step.
    EXPECT_EQ(seen.back().event.type, MGR_RESIZE);
    EXPECT_EQ(seen.back().event.width, 123);
    EXPECT_EQ(seen.back().event.height, 77);
}

TEST_F(CanvasTest, TheBorderShowsTheKeyboardFocus)
{
    // The two start out different, so they can't compare equal unless XtVaGetValues really filled
    // them in.
    Pixel border = 0, background = 1;
    XtVaGetValues(w, XmNborderColor, &border, XmNbackground, &background, nullptr);
    // Without the focus the border has the background's colour and so can't be seen.
    EXPECT_EQ(border, background);
    XEvent ev = {};
    ev.xfocus.type = FocusIn;
    ev.xfocus.display = pg->display;
    ev.xfocus.window = XtWindow(w);
    ev.xfocus.mode = NotifyNormal;
    ev.xfocus.detail = NotifyNonlinear;
    // The focus event is sent by hand, so the test doesn't need the real keyboard focus. The same
    // structure, with only its type changed, serves for FocusOut below.
    XSendEvent(pg->display, XtWindow(w), False, FocusChangeMask, &ev);
    ASSERT_TRUE(pump([&] {
        XtVaGetValues(w, XmNborderColor, &border, nullptr);
        return border == black();
    }));
    ev.xfocus.type = FocusOut;
    XSendEvent(pg->display, XtWindow(w), False, FocusChangeMask, &ev);
    ASSERT_TRUE(pump([&] {
        XtVaGetValues(w, XmNborderColor, &border, nullptr);
        return border == background;
    }));
}

TEST_F(CanvasTest, BackgroundAndPointerQueries)
{
    // An unknown colour name is refused with 0.
    EXPECT_EQ(canvas->setBackground("no such colour"), 0);
    ASSERT_EQ(canvas->setBackground("red"), 1);
    Pixel background = 0;
    XtVaGetValues(w, XmNbackground, &background, nullptr);
    // Pure red as a pixel value of a 24-bit visual with red in the top byte.
    EXPECT_EQ(background, 0xff0000ul);
    _MgrEvent event = {};
    event.buttons = MGR_BUTTON1 | MGR_BUTTON2 | MGR_BUTTON3;
    event.x = 5;
    EXPECT_EQ(canvas->getMouse(&event), 0); // no button is held
    // When getMouse returns 0, the position in the event is left as it was.
    EXPECT_EQ(event.x, 5);
}

// "multiMouse" is read once per process, at the first button event: a fresh process of this
// program (the threadsafe death-test style runs one) sees it set.
TEST_F(CanvasTest, MultiMouseTellsTheButtonsApart)
{
    // The child process runs the test from its start, so the canvas is set up there too, and it
    // reports through its exit code and the count on stderr. With the resource set, Button2 gives
    // 4 and a drag with buttons 1 and 3 held gives 2 | 8, in place of MGR_ANY_BUTTON.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            pg->setResource("multiMouse", 1);
            canvas->addCallback(MGR_KIND_BUTTON, record, &seen);
            Time t = nextTime();
            sendButton(w, ButtonPress, Button2, 3, 3, 0, t);
            sendButton(w, ButtonRelease, Button2, 3, 3, Button2Mask, t);
            sendMotion(w, 4, 4, Button1Mask | Button3Mask, nextTime());
            bool ok = pump([&] { return seen.size() == 3; }) && seen[0].event.buttons == 4 &&
                      seen[1].event.buttons == 4 && seen[2].event.buttons == (2 | 8);
            fprintf(stderr, "buttons seen: %zu\n", seen.size());
            exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "buttons seen: 3");
}

// Uses real input through xdotool: getMouse asks for the pointer's present state, which events
// sent by hand don't change.
TEST_F(CanvasTest, GetMouseFollowsAHeldButton)
{
    const std::string& display = context->screen.server.display();
    int rootX = 0, rootY = 0;
    Window child;
    // xdotool moves the pointer in root coordinates here, so the canvas point (40, 30) is
    // translated first; getMouse must give it back relative to the canvas.
    XTranslateCoordinates(pg->display, XtWindow(w), RootWindow(pg->display, pg->screen), 40, 30,
                          &rootX, &rootY, &child);
    runOnDisplay(display, {"xdotool", "mousemove", std::to_string(rootX), std::to_string(rootY),
                           "keydown", "shift", "mousedown", "3"});
    _MgrEvent event = {};
    // buttons is the question on the way in: getMouse returns 1 if one of these is held, and fills
    // in the position and modifiers.
    event.buttons = MGR_BUTTON3;
    bool held = pump([&] { return canvas->getMouse(&event) == 1; });
    _MgrEvent other = {};
    other.buttons = MGR_BUTTON1;
    int button1 = canvas->getMouse(&other);
    // Comes before the assertion on purpose: a failed ASSERT leaves the test, and button 3 and
    // Shift would then stay down on the server.
    runOnDisplay(display, {"xdotool", "mouseup", "3", "keyup", "shift"});
    ASSERT_TRUE(held);
    EXPECT_EQ(event.x, 40);
    EXPECT_EQ(event.y, 30);
    EXPECT_EQ(event.modifiers, MGR_SHIFT);
    EXPECT_EQ(button1, 0); // not one of the buttons asked about
}

// While the pointer shape is tracked the window asks for motion hints, so a drag arrives as
// one hint for all the steps the server saw before the view caught up.
TEST_F(CanvasTest, AHintedDragReportsWhereTheHeldPointerIsNow)
{
    struct Case {
        const char* name;
        bool releasedFirst; // the button goes up and the pointer moves on before the hint is read
        int x, y; // where the drag record says the pointer is
    };
    const Case cases[] = {
        // Button still held: the drag is where the pointer is now, not at the hint.
        {"held", false, 90, 60},
        // Released and moved on: the drag stays at the hint's place; the release gives the last.
        {"released, moved on", true, 30, 20},
    };
    canvas->addCallback(MGR_KIND_BUTTON, record, &seen);
    // The empty motion callback is there for its effect alone: with it set, the window asks for
    // motion hints.
    canvas->addCallback(
        MGR_KIND_MOTION, [](Mgr*, void*, _MgrEvent*) {}, nullptr);
    pumpPending(); // the server selects the hints before xdotool moves
    const std::string& display = context->screen.server.display();
    std::string window = std::to_string(XtWindow(w));
    std::vector<std::string> argv;
    // Collects all steps into one argument list, so that a single xdotool run makes the whole
    // gesture while the canvas handles no events in between.
    auto add = [&](std::vector<std::string> words) {
        argv.insert(argv.end(), words.begin(), words.end());
    };
    // With --window the coordinates are relative to the canvas, so they can be compared with the
    // records directly.
    auto moveTo = [&](int x, int y) {
        add({"mousemove", "--window", window, std::to_string(x), std::to_string(y)});
    };
    for (const Case& c : cases) {
        seen.clear();
        // Nothing is taken from the queue while xdotool runs: the first step gives the one
        // hint, the later ones nothing.
        argv = {"xdotool"};
        moveTo(10, 10);
        // The pause of 300 ms is longer than the 250 ms double-click limit, so the second case's
        // press can't pair up with the press of the first.
        add({"sleep", "0.3", "mousedown", "1"});
        moveTo(30, 20);
        moveTo(60, 40);
        moveTo(90, 60);
        // The release happens at (90, 60), and the pointer then goes on to (150, 120). That place
        // belongs to no drag and must not turn up in a record.
        if (c.releasedFirst) {
            add({"mouseup", "1"});
            moveTo(150, 120);
        }
        runOnDisplay(display, argv);
        pumpPending();
        // In the held case the button may go up only after the hint was handled, or the canvas
        // would find it released, as in the other case.
        if (!c.releasedFirst)
            runOnDisplay(display, {"xdotool", "mouseup", "1"});
        // The release is the last record of the gesture; once it is there, the drags before it can
        // be counted.
        ASSERT_TRUE(pump([&] { return !seen.empty() && seen.back().event.detail == -1; }))
            << c.name;
        std::vector<Seen> drags;
        for (const Seen& s : seen)
            if (s.event.type == MGR_BUTTON && s.event.detail == 0)
                drags.push_back(s);
        ASSERT_EQ(drags.size(), 1u) << c.name;
        EXPECT_EQ(drags[0].event.x, c.x) << c.name;
        EXPECT_EQ(drags[0].event.y, c.y) << c.name;
        // The release carries the place where it happened, so both cases end at (90, 60), even if
        // the pointer has moved on since.
        EXPECT_EQ(seen.back().event.x, 90) << c.name;
        EXPECT_EQ(seen.back().event.y, 60) << c.name;
    }
}
