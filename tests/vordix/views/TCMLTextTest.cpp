/*
 * Checks how TCMLText wraps words, maps pixels to character positions, groups link words into hot
 * regions, draws underlines and serves the PRIMARY selection. The fixture measures everything in
 * characters of the "fixed" font, so expected places follow from columns and lines. Layout tests
 * only set a width and call resize(), while tests with pointer events or drawing first need a
 * realized window. Link procedures append to a global list that SetUp empties. The selection test
 * runs a child program and keeps the event loop going, because this process has to answer the
 * child's request.
 */
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <Xm/Form.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "vordix/widgets/HotStuff.h"
#include "vordix/widgets/TCMLText.h"
#include "ViewsTestSupport.h"
#include "platform/wf/WfApp.h"

namespace {

struct Heard {
    std::string what;
    void* clientData;
    void* callData;
};
// Global because the link procedures are plain functions with no fixture to write to; SetUp
// empties it for each test.
std::vector<Heard> heard;

void onEnter(void* cd, void* data)
{
    heard.push_back({"enter", cd, data});
}
void onLeave(void* cd, void* data)
{
    heard.push_back({"leave", cd, data});
}
void onActivate(void* cd, void* data)
{
    heard.push_back({"activate", cd, data});
}

// Only the addresses matter: they show which client and call data came back.
int clientA, clientB, dataA;

class TCMLTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        heard.clear();
        Display* dpy = theApplication->display();
        font = XLoadQueryFont(dpy, "fixed");
        ASSERT_NE(nullptr, font);
        shell = makeShell("tcmlShell", 400, 300);
        form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell, XmNwidth, 400, XmNheight,
                                       300, nullptr);
    }
    void TearDown() override
    {
        // Deleted before its parent shell is destroyed. A test that has already deleted its text
        // must leave the pointer null.
        delete text;
        XtDestroyWidget(shell);
        XFreeFont(theApplication->display(), font);
    }
    void make(int width)
    {
        text = new TCMLText("hint", form);
        // XmRESIZE_NONE keeps the widget from fitting itself to its children, so the width under
        // test stays as set.
        XtVaSetValues(text->baseWidget(), XmNwidth, width, XmNheight, 20, XmNresizePolicy,
                      XmRESIZE_NONE, nullptr);
    }
    void realize()
    {
        XtRealizeWidget(shell);
        ASSERT_TRUE(waitViewable(text->baseWidget()));
        // Draws at once instead of relying on an expose event having been handled.
        text->expose();
    }
    void plain(const char* s)
    {
        text->addText(s, font, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    int lineHeight() const { return font->ascent + font->descent; }
    int charWidth() const { return XTextWidth(font, "m", 1); }
    // Middle of character position p on line l, for a text of single-width characters.
    int xOf(int column) const { return column * charWidth() + charWidth() / 2; }
    int yOf(int line) const { return line * (lineHeight() + 2) + lineHeight() / 2; }

    XFontStruct* font = nullptr;
    Widget shell = nullptr;
    Widget form = nullptr;
    TCMLText* text = nullptr;
};

TEST_F(TCMLTextTest, WrapsAtTheWidgetsWidthAndFollowsItWithItsHeight)
{
    // Words of 4 characters with single blanks; a line holds as many as fit before the edge.
    struct Case {
        // The ten words and nine blanks take 49 columns. In 20 columns four words fit (4 * 4 + 3 =
        // 19), giving lines of 4, 4 and 2 words. In 3 columns no word fits, yet each still gets a
        // line of its own, hence 10.
        int columns;
        int lines;
    } cases[] = {{100, 1}, {29, 2}, {20, 3}, {10, 5}, {3, 10}};
    make(600);
    plain("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj");
    for (const Case& c : cases) {
        XtVaSetValues(text->baseWidget(), XmNwidth, c.columns * charWidth(), nullptr);
        text->resize();
        // The first ascent, one line step for each further line, the last descent and one extra
        // pixel. Three lines of 13 pixels give 13 + 2 * 15 + 1 = 44.
        int expected = font->ascent + (c.lines - 1) * (lineHeight() + 2) + font->descent + 1;
        EXPECT_EQ(expected, text->layoutHeight()) << c.columns;
        Dimension h = 0;
        XtVaGetValues(text->baseWidget(), XmNheight, &h, nullptr);
        EXPECT_EQ(expected, h) << c.columns;
    }
}

TEST_F(TCMLTextTest, BlankThatWouldBeginALineIsDroppedButCounted)
{
    make(0);
    XtVaSetValues(text->baseWidget(), XmNwidth, 10 * charWidth(), nullptr);
    plain("aaaa bbbb cccc");
    text->resize();
    // The blank after bbbb reaches the edge: it is dropped and cccc begins line 2 at x 0.
    EXPECT_EQ(10, text->pixel2CharPos(xOf(0), yOf(1)));
    // Positions 0 to 3 are aaaa and 4 is the blank, so column 5 is the first b.
    EXPECT_EQ(5, text->pixel2CharPos(xOf(0) + 5 * charWidth(), yOf(0)));
    EXPECT_EQ(-1, text->pixel2CharPos(xOf(8), yOf(1)));
}

TEST_F(TCMLTextTest, LeadingBlankMakesAnEmptySegmentThatCounts)
{
    make(600);
    plain(" word");
    text->resize();
    // Positions: the empty segment (0 chars), the separator (1), "word" (4).
    EXPECT_EQ(0, text->pixel2CharPos(0, yOf(0)));
    // The separator fills column 0, so the w in column 1 is position 1 and the d in column 4 is
    // position 4.
    EXPECT_EQ(1, text->pixel2CharPos(charWidth() + charWidth() / 2, yOf(0)));
    EXPECT_EQ(4, text->pixel2CharPos(4 * charWidth() + 1, yOf(0)));
}

TEST_F(TCMLTextTest, HotRegionsJoinWordsOfOneLinkOnOneLine)
{
    struct Case {
        int columns;
        // In 80 columns all words share a line: one region for "the manual", one for "index". In
        // 10 columns "see the", "manual" and "index" take a line each, so the first link splits
        // and the count is 3.
        size_t regions;
    } cases[] = {{80, 2}, {10, 3}};
    make(600);
    plain("see");
    text->addText("the manual", font, onEnter, onLeave, onActivate, &dataA, &clientA);
    text->addText("index", font, onEnter, onLeave, onActivate, &dataA, &clientB);
    for (const Case& c : cases) {
        XtVaSetValues(text->baseWidget(), XmNwidth, c.columns * charWidth(), nullptr);
        text->resize();
        EXPECT_EQ(c.regions, text->hotRegions().length()) << c.columns;
    }
}

TEST_F(TCMLTextTest, ClickOnALinkRunsItsActivateProcedure)
{
    make(400);
    plain("see");
    text->addText("the manual", font, onEnter, onLeave, onActivate, &dataA, &clientA);
    realize();
    ASSERT_EQ(1u, text->hotRegions().length());
    HotStuff* hot = text->hotRegions()[0];
    // The middle of the region's box, taken after layout, hits the link whatever the font's size.
    int x = (hot->x0 + hot->x1) / 2;
    int y = (hot->y0 + hot->y1) / 2;

    // The order matters: the motion enters the link, press and release activate it, and the last
    // motion to x 1, over "see", leaves it.
    sendMotion(text->baseWidget(), x, y, 0);
    sendButton(text->baseWidget(), ButtonPress, Button1, x, y);
    sendButton(text->baseWidget(), ButtonRelease, Button1, x, y, Button1Mask);
    sendMotion(text->baseWidget(), 1, y, 0);
    ASSERT_TRUE(pumpUntil([] { return heard.size() >= 3; }));
    ASSERT_EQ(3u, heard.size());
    EXPECT_EQ("enter", heard[0].what);
    EXPECT_EQ("activate", heard[1].what);
    EXPECT_EQ(&clientA, heard[1].clientData);
    EXPECT_EQ(&dataA, heard[1].callData);
    EXPECT_EQ("leave", heard[2].what);
    // The click on a link selects nothing.
    EXPECT_EQ(-1, text->selectionAnchor());
}

TEST_F(TCMLTextTest, UnderlineFollowsTheResource)
{
    struct Case {
        // The case of the letters does not matter, but "yes" gives no underline, although Xt's own
        // string to Boolean conversion would accept it.
        const char* setting;
        bool underlined;
    } cases[] = {{"True", true}, {"TRUE", true}, {"false", false}, {"yes", false}};
    Display* dpy = theApplication->display();
    XrmDatabase db = XtDatabase(dpy);
    XColor blue, exact;
    XAllocNamedColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), "blue", &blue, &exact);
    XtRealizeWidget(shell);
    for (const Case& c : cases) {
        std::string line = std::string("*underlineLink: ") + c.setting;
        // Put before the text is made, so that each new TCMLText is built under the setting of its
        // case.
        XrmPutLineResource(&db, line.c_str());
        make(400);
        text->addText("link", font, nullptr, nullptr, onActivate, nullptr, &clientA);
        ASSERT_TRUE(waitViewable(text->baseWidget()));
        text->expose();
        ASSERT_EQ(1u, text->hotRegions().length());
        HotStuff* hot = text->hotRegions()[0];
        // The pixel row two below the baseline, where the underline is expected; one row, four
        // characters wide, is read back.
        int y = hot->y0 + font->ascent + 2;
        XImage* image = XGetImage(dpy, XtWindow(text->baseWidget()), 0, y, 4 * charWidth(), 1,
                                  AllPlanes, ZPixmap);
        ASSERT_NE(nullptr, image);
        // One pixel of another colour makes this false, so only an unbroken line under the whole
        // word counts.
        bool blueLine = true;
        for (int x = 0; x < 4 * charWidth(); x++)
            blueLine = blueLine && XGetPixel(image, x, 0) == blue.pixel;
        XDestroyImage(image);
        EXPECT_EQ(c.underlined, blueLine) << c.setting;
        delete text;
        // Keeps TearDown from deleting the same text again.
        text = nullptr;
    }
    // The database belongs to the display and outlives the test, so the setting is put back for
    // later tests.
    XrmPutLineResource(&db, "*underlineLink: True");
}

// Output of a child program, read as the event loop notices it.
struct ChildOutput {
    int fd;
    bool eof;
    std::string text;
    XtInputId id;
};

void readChild(XtPointer clientData, int*, XtInputId* id)
{
    ChildOutput* out = static_cast<ChildOutput*>(clientData);
    char buf[256];
    // One read for each call: the loop calls again while more output waits. Zero or an error ends
    // the collection.
    ssize_t n = read(out->fd, buf, sizeof buf);
    if (n > 0) {
        out->text.append(buf, static_cast<size_t>(n));
        return;
    }
    out->eof = true;
    // A pipe at its end stays readable, so without this the loop would keep calling.
    XtRemoveInput(*id);
}

// Runs a program with an argument vector and collects its output while the event loop keeps
// serving the selection it asks for.
std::string runServed(const std::vector<std::string>& args)
{
    int fds[2];
    if (pipe(fds) != 0)
        return "<pipe failed>";
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers inherited from the parent,
        // which shares its X connection with this process.
        _exit(127);
    }
    // While the parent holds a write end, the read end never reports the end of the output.
    close(fds[1]);
    ChildOutput out = {fds[0], false, std::string(), 0};
    out.id = XtAppAddInput(theApplication->appContext(), fds[0],
                           reinterpret_cast<XtPointer>(XtInputReadMask), readChild, &out);
    // The callback holds the address of the local record, so on a timeout the input is removed
    // before returning. The child is killed first because waitpid would otherwise wait for it.
    if (!pumpUntil([&] { return out.eof; }, 10000)) {
        XtRemoveInput(out.id);
        kill(pid, SIGKILL);
        out.text = "<timed out>";
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    return out.text;
}

TEST_F(TCMLTextTest, DragSelectsAndServesPrimaryUntilAnotherClientTakesIt)
{
    make(400);
    plain("select some words here");
    realize();
    Widget w = text->baseWidget();
    Display* dpy = XtDisplay(w);

    // A press on plain text takes PRIMARY at once, with an empty text.
    sendButton(w, ButtonPress, Button1, xOf(7), yOf(0));
    ASSERT_TRUE(pumpUntil([&] { return XGetSelectionOwner(dpy, XA_PRIMARY) == XtWindow(w); }));
    EXPECT_EQ(7, text->selectionAnchor());
    EXPECT_STREQ("", TCMLText::selection);

    // In "select some words here" the s of "some" is position 7 and the last s of "words" is 16.
    // Both ends are included, so the selection has 10 characters.
    sendMotion(w, xOf(16), yOf(0), Button1Mask);
    sendButton(w, ButtonRelease, Button1, xOf(16), yOf(0), Button1Mask);
    // The pointer is tested before the text, as it can be null when nothing is selected.
    ASSERT_TRUE(pumpUntil([] { return TCMLText::selection && *TCMLText::selection; }));
    EXPECT_STREQ("some words", TCMLText::selection);
    EXPECT_EQ(16, text->selectionEnd());

    const char* display = DisplayString(dpy);
    EXPECT_EQ("some words", runServed({"xclip", "-display", display, "-o", "-selection", "primary",
                                       "-t", "STRING"}));
    std::string targets =
        runServed({"xclip", "-display", display, "-o", "-selection", "primary", "-t", "TARGETS"});
    EXPECT_NE(std::string::npos, targets.find("STRING")) << targets;
    EXPECT_NE(std::string::npos, targets.find("TIMESTAMP")) << targets;

    // Another client takes PRIMARY: the range is dropped.
    Display* other = XOpenDisplay(display);
    ASSERT_NE(nullptr, other);
    Window win = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(other, XA_PRIMARY, win, CurrentTime);
    // Makes the server handle the ownership change before the wait; the old owner then learns of
    // it through its own event loop.
    XSync(other, False);
    EXPECT_TRUE(pumpUntil([this] { return text->selectionAnchor() == -1; }));
    EXPECT_EQ(-1, text->selectionEnd());
    XCloseDisplay(other);
}

} // namespace
