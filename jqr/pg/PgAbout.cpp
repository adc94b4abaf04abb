// The about box and the splash box: the engine's picture from the data directory, with an
// optional text and OK button, centred on the screen.
#include "jqr/pg/Pg.h"

#include <X11/Shell.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <time.h>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/path.h"

namespace {

// The one splash box of the process and when it appeared.
Widget static_box = nullptr;
// When the current splash came up, on the OStime clock; it has meaning only while static_box is
// set.
long static_time = 0;

// How long showSplash keeps dispatching so that the box is drawn before start-up work.
const int SPLASH_PAINT_SECONDS = 2;

// What the destroy callback needs to free the picture. It carries the display because the callback
// is not given the Pg.
struct AboutPicture {
    Display* display;
    Pixmap pixmap;
};

// Destroying the shell also sets off _PGhandleAboutDESTROY, so the picture needs no freeing here.
void _PGhandleAboutOK(Widget, XtPointer shell, XtPointer)
{
    XtDestroyWidget((Widget)shell);
}

// Motif does not free a pixmap given to a label, so it is released when the box goes, however the
// box was closed.
void _PGhandleAboutDESTROY(Widget, XtPointer client, XtPointer)
{
    AboutPicture* picture = (AboutPicture*)client;
    XFreePixmap(picture->display, picture->pixmap);
    delete picture;
}

// Split because the nanosecond part must stay below one second: 1020 gives 1 second and 20000000
// nanoseconds. A signal can end the wait early.
void pause(long milliseconds)
{
    struct timespec step = {milliseconds / 1000, (milliseconds % 1000) * 1000000};
    nanosleep(&step, nullptr);
}

} // namespace

int Pg::_loadPixmap(const char* path, Pixmap* bitmap, unsigned* width, unsigned* height,
                    unsigned* depth_)
{
    if (!_readBitmap(path, bitmap, width, height))
        return 0;
    // A set bit should show black. On a one-plane screen where black is pixel 0, every bit is
    // flipped; the shared graphics context then goes back to plain copying for its other users.
    if (depth == 1 && BlackPixel(display, screen) != 1) {
        XSetFunction(display, gc, GXinvert);
        XFillRectangle(display, *bitmap, gc, 0, 0, *width, *height);
        XSetFunction(display, gc, GXcopy);
    }
    *depth_ = 1;
    return 1;
}

// Set bits take the foreground and clear bits the background. The caller owns the copy and still
// owns the bitmap; the shared graphics context keeps the new colours.
Pixmap Pg::_colourCopy(Pixmap bitmap, unsigned width, unsigned height, unsigned long foreground,
                       unsigned long background)
{
    Pixmap copy = XCreatePixmap(display, rootWindow, width, height, depth);
    XSetFunction(display, gc, GXcopy);
    XSetFillStyle(display, gc, FillSolid);
    XSetForeground(display, gc, foreground);
    XSetBackground(display, gc, background);
    XCopyPlane(display, bitmap, copy, gc, 0, 0, width, height, 0, 0, 1);
    return copy;
}

// Returns 0 when there is nothing to convert, on a one-plane screen or for a picture already at
// screen depth.
Pixmap Pg::_convertPixmapDepth(Pixmap bitmap, unsigned width, unsigned height, unsigned depth_,
                               unsigned long foreground, unsigned long background)
{
    if (depth == 1 || (unsigned)depth == depth_)
        return 0;
    return _colourCopy(bitmap, width, height, foreground, background);
}

// Builds the box without popping it up, and returns null when the picture is absent or unreadable.
// The caller shows it.
Widget Pg::_createAboutBox(char withButton, const char* text)
{
    char path[4096];
    if (!dataDir || !PATHsnprintf(path, sizeof path, 37, dataDir, instanceName) ||
        OSfile(path) != 1)
        return nullptr;
    Pixmap picture;
    unsigned width, height, pictureDepth;
    if (!_loadPixmap(path, &picture, &width, &height, &pictureDepth))
        return nullptr;
    Widget box = XtVaCreatePopupShell("aboutbox", transientShellWidgetClass, shell, XmNtitle,
                                      instanceName, XmNiconName, instanceName, nullptr);
    if ((unsigned)depth != pictureDepth) {
        Pixel background;
        // The box's own background fills the clear bits, so the picture blends into the box.
        XtVaGetValues(box, XmNbackground, &background, nullptr);
        Pixmap converted = _convertPixmapDepth(picture, width, height, pictureDepth,
                                               BlackPixel(display, screen), background);
        XFreePixmap(display, picture);
        if (!converted) {
            XtDestroyWidget(box);
            return nullptr;
        }
        picture = converted;
    }
    Widget rc = XtVaCreateManagedWidget("rc", xmRowColumnWidgetClass, box, XmNorientation,
                                        XmVERTICAL, nullptr);
    XtVaCreateManagedWidget("label1", xmLabelWidgetClass, rc, XmNlabelType, XmPIXMAP,
                            XmNlabelPixmap, picture, nullptr);
    if (text) {
        Widget frame = XtVaCreateManagedWidget("frame", xmFrameWidgetClass, rc, nullptr);
        XmString label = XmStringCreateLtoR((char*)text, (char*)XmFONTLIST_DEFAULT_TAG);
        XtVaCreateManagedWidget("label2", xmLabelWidgetClass, frame, XmNlabelString, label,
                                XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
        // The label widget keeps its own copy of the string.
        XmStringFree(label);
    }
    if (withButton) {
        XmString label = XmStringCreateLocalized((char*)lookupString(TK_MSG_OK, 1));
        Widget button =
            XtVaCreateManagedWidget("button", xmPushButtonWidgetClass, rc, XmNlabelString, label,
                                    XmNalignment, XmALIGNMENT_CENTER, nullptr);
        XmStringFree(label);
        XtAddCallback(button, XmNactivateCallback, _PGhandleAboutOK, box);
    }
    // From here on the box owns the picture, and destroying the box frees it.
    XtAddCallback(box, XmNdestroyCallback, _PGhandleAboutDESTROY,
                  new AboutPicture {display, picture});
    // Centres by the picture's size alone: 400 wide on a 1280 screen gives x = 440. The casts to
    // int keep the subtraction signed, so an oversized picture gives a negative position instead
    // of a huge one.
    XtVaSetValues(box, XmNx, (Position)((screenWidth - (int)width) / 2), XmNy,
                  (Position)((screenHeight - (int)height) / 2), nullptr);
    return box;
}

// Takes no grab, so the other windows stay usable. Each call builds a new box.
void Pg::showAboutBox(const char* text)
{
    Widget box = _createAboutBox(1, text);
    if (box)
        XtPopup(box, XtGrabNone);
}

void Pg::showSplash(long)
{
    if (static_box) {
        XtDestroyWidget(static_box);
        static_box = nullptr;
    }
    Widget box = _createAboutBox(0, nullptr);
    if (!box)
        return;
    static_box = box;
    static_time = OStime();
    XtPopup(box, XtGrabNone);
    // Events must be dispatched for the box to get drawn. A splash started at 100 keeps this loop
    // going until the clock reads 102.
    while (OStime() < static_time + SPLASH_PAINT_SECONDS) {
        flush();
        nextEvent();
        pause(20);
    }
}

void Pg::closeBox()
{
    if (!static_box)
        return;
    // The setting is a minimum time on screen counted from the popup, so start-up work already
    // done counts towards it: with 5 and a start at 100, the box goes at 105, or at once if that
    // has passed. No events are dispatched during this wait.
    int splashTime = getResource("splashTime", (int*)nullptr);
    while (OStime() < static_time + splashTime)
        pause(50);
    XtDestroyWidget(static_box);
    static_box = nullptr;
    static_time = 0;
}
