/*
 * Turns XPM data into pixmaps on the live X server and reads single pixels back to see which
 * colours came out. The fixture swaps in a counting callback as the icon failure procedure and
 * puts the previous one back afterwards, so a test can tell whether a failure was reported. Two
 * tests call WfCreatePixmapWithBG directly; the other two go through WfSetHighlightingPixmap and
 * read the resources it leaves on a toggle or push button.
 */
#include <gtest/gtest.h>

#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/ToggleB.h>

#include "ViewsTestSupport.h"
#include "platform/wf/WfApp.h"
#include "vordix/widgets/WfCreatePixmapWithBG.h"
#include "vordix/widgets/WfSetHighlightingPixmap.h"
#include "vordix/icons/document.xpm"

namespace {

// Kept outside the fixture because the callback takes no argument through which it could reach
// one; SetUp zeroes it so that counts do not carry over between tests.
int failures = 0;
void countFailure()
{
    failures++;
}

// Two colours, one that no server can allocate: the colour table is broken.
const char* brokenXpm[] = {
    "2 1 2 1",
    "a c #nocolour",
    "b c #000000 s foreground",
    "ab",
};

// Fetches a one-by-one image, so the wanted pixel is at 0,0 of the image whatever x and y are. The
// point must lie inside the pixmap, or the server answers with an error.
Pixel pixelAt(Pixmap p, int x, int y)
{
    Display* dpy = theApplication->display();
    XImage* image = XGetImage(dpy, p, x, y, 1, 1, AllPlanes, ZPixmap);
    Pixel value = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return value;
}

class PixmapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        failures = 0;
        previous = WfSetIconFailureProc(countFailure);
        shell = makeShell("pixmapShell", 100, 100);
        Display* dpy = theApplication->display();
        Screen* screen = DefaultScreenOfDisplay(dpy);
        white = WhitePixelOfScreen(screen);
        black = BlackPixelOfScreen(screen);
    }
    void TearDown() override
    {
        WfSetIconFailureProc(previous);
        XtDestroyWidget(shell);
    }
    Pixel colour(const char* name)
    {
        XColor shown, exact;
        Display* dpy = theApplication->display();
        // The pixel comes from the colour the screen can actually show, so it compares directly
        // with what pixelAt reads.
        XAllocNamedColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), name, &shown, &exact);
        return shown.pixel;
    }
    WfIconFailureProc previous = nullptr;
    Widget shell = nullptr;
    Pixel white = 0, black = 0;
};

TEST_F(PixmapTest, SymbolicColoursTakeTheGivenPixels)
{
    Widget label = XtVaCreateManagedWidget("label", xmLabelWidgetClass, shell, nullptr);
    // Four different colours, so that two swapped arguments show up as a wrong pixel below.
    Pixel bg = colour("red"), fg = colour("green"), top = colour("blue"), bottom = colour("yellow");
    Pixmap p = WfCreatePixmapWithBG(label, const_cast<char**>(document_xpm), bg, fg, top, bottom);
    // Fatal, because the probes would otherwise read from a value that names no pixmap.
    ASSERT_NE(static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP), p);
    struct Probe {
        int x, y;
        Pixel expected;
    } probes[] = {
        {0, 0, bg}, // background
        {2, 1, fg}, // outline
        {3, 2, top}, // top shadow
        {3, 13, bottom}, // bottom shadow
        {4, 3, white}, // a fixed colour stays
    };
    for (const Probe& pr : probes)
        EXPECT_EQ(pr.expected, pixelAt(p, pr.x, pr.y)) << pr.x << "," << pr.y;
    XFreePixmap(theApplication->display(), p);
    EXPECT_EQ(0, failures);
}

TEST_F(PixmapTest, UnallocatableColoursSwitchIconsOff)
{
    Widget label = XtVaCreateManagedWidget("label", xmLabelWidgetClass, shell, nullptr);
    Pixmap p =
        WfCreatePixmapWithBG(label, const_cast<char**>(brokenXpm), white, black, white, black);
    EXPECT_EQ(static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP), p);
    // Exactly one report for the whole icon, which checks against both silence and repeated calls.
    EXPECT_EQ(1, failures);
}

TEST_F(PixmapTest, HighlightingPixmapsByResource)
{
    // label -1: Motif itself may show the select pixmap as the label; not checked.
    struct Case {
        const char* resource;
        // 1 means the label pixmap must be set, 0 that it must stay unspecified.
        int label;
        bool select;
    } cases[] = {
        {nullptr, 1, false},
        {XmNlabelPixmap, 1, false},
        {XmNselectPixmap, -1, true},
        {XmNlabelString, 0, false},
    };
    for (const Case& c : cases) {
        // A new toggle for each case, so a pixmap set by one case cannot satisfy the next.
        Widget toggle = XtVaCreateManagedWidget("toggle", xmToggleButtonWidgetClass, shell,
                                                XmNlabelType, XmPIXMAP, nullptr);
        WfSetHighlightingPixmap(toggle, const_cast<char**>(document_xpm), c.resource);
        Pixmap label = XmUNSPECIFIED_PIXMAP, select = XmUNSPECIFIED_PIXMAP;
        XtVaGetValues(toggle, XmNlabelPixmap, &label, XmNselectPixmap, &select, nullptr);
        const char* name = c.resource ? c.resource : "null";
        if (c.label >= 0) {
            EXPECT_EQ(c.label == 1, label != static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP)) << name;
        }
        EXPECT_EQ(c.select, select != static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP)) << name;
        XtDestroyWidget(toggle);
    }
    EXPECT_EQ(0, failures);
}

TEST_F(PixmapTest, ArmedLookOfAButtonUsesItsArmColour)
{
    // The corner of the icon takes the background colour, so at 0,0 the normal pixmap must show
    // the button's background and the armed one this red.
    Pixel arm = colour("red");
    Widget button = XtVaCreateManagedWidget("button", xmPushButtonWidgetClass, shell, XmNlabelType,
                                            XmPIXMAP, XmNarmColor, arm, nullptr);
    WfSetHighlightingPixmap(button, const_cast<char**>(document_xpm), nullptr);
    Pixmap normal = XmUNSPECIFIED_PIXMAP, armed = XmUNSPECIFIED_PIXMAP;
    Pixel background = 0;
    XtVaGetValues(button, XmNlabelPixmap, &normal, XmNarmPixmap, &armed, XmNbackground, &background,
                  nullptr);
    ASSERT_NE(static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP), normal);
    ASSERT_NE(static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP), armed);
    EXPECT_EQ(background, pixelAt(normal, 0, 0));
    EXPECT_EQ(arm, pixelAt(armed, 0, 0));
}

} // namespace
