// The player's mouse and key actions on its drawing area. Each finds its player through the
// drawing area's user data.

#include "movie/player/MovieController.h"

#include <Xm/Xm.h>

namespace {

// The procedures start out null because they are private members of MovieController, which this
// namespace cannot name; registerActions fills them in before the table goes to the toolkit.
XtActionsRec actionTable[] = {
    {const_cast<String>("ActivateButton1Down"), nullptr},
    {const_cast<String>("ActivateMouseMoved"), nullptr},
    {const_cast<String>("ActivateButton1Up"), nullptr},
    {const_cast<String>("ActivateButton2Down"), nullptr},
    {const_cast<String>("ActivateButton2Up"), nullptr},
    {const_cast<String>("ActivateM"), nullptr},
    {const_cast<String>("ActivateP"), nullptr},
    {const_cast<String>("ActivateS"), nullptr},
    {const_cast<String>("ActivateR"), nullptr},
    {const_cast<String>("ActivateLeft"), nullptr},
    {const_cast<String>("ActivateRight"), nullptr},
    {const_cast<String>("ActivateCopy"), nullptr},
    {const_cast<String>("ActivateZoomDown"), nullptr},
    {const_cast<String>("ActivateZoomUp"), nullptr},
};

} // namespace

void MovieController::registerActions(XtAppContext app)
{
    // Must keep the order of actionTable, since the loop pairs the two by index: entry 3 is
    // ActivateButton2Down in both. A new action needs a row at the same place in each; the loop's
    // bound comes from actionTable alone.
    XtActionProc procs[] = {ActivateButton1Down, ActivateMouseMoved, ActivateButton1Up,
                            ActivateButton2Down, ActivateButton2Up,  ActivateM,
                            ActivateP,           ActivateS,          ActivateR,
                            ActivateLeft,        ActivateRight,      ActivateCopy,
                            ActivateZoomDown,    ActivateZoomUp};
    for (size_t i = 0; i < XtNumber(actionTable); i++)
        actionTable[i].proc = procs[i];
    XtAppAddActions(app, actionTable, XtNumber(actionTable));
}

// Works only for a widget whose XmNuserData holds its player. The actions use the result without a
// null check, so bind them to no other widget.
MovieController* MovieController::playerOf(Widget w)
{
    XtPointer data = nullptr;
    XtVaGetValues(w, XmNuserData, &data, nullptr);
    return static_cast<MovieController*>(data);
}

void MovieController::ActivateButton1Down(Widget w, XEvent* event, String*, Cardinal*)
{
    MovieController* p = playerOf(w);
    p->button1Down = 1;
    p->drag_start_x = event->xbutton.x;
    // Reported before handleSelectionDown, which moves the thumb when a modifier is held, so the
    // host hears the frame shown before the press.
    if (p->frameCBFunc)
        p->frameCBFunc(p->currentFrame());
    p->handleSelectionDown(event);
}

void MovieController::ActivateMouseMoved(Widget w, XEvent* event, String*, Cardinal*)
{
    MovieController* p = playerOf(w);
    int x = event->xmotion.x, y = event->xmotion.y;
    // Button 2 takes precedence over a slider drag. Y grows downward, so moving up raises the
    // volume: with drag_start_y at 100 and the pointer at 80, the request is curVolume + 20.
    if (p->button2Down) {
        p->setCurVolume(p->curVolume + p->drag_start_y - y);
    } else if (p->button1Down && p->isLocated) {
        // Tells the release that this was a drag and not a click. While button 1 stays down
        // isLocated is not tested again, so the drag goes on when the pointer strays off the
        // thumb.
        p->dragging1 = 1;
        if (p->showSelection)
            p->handleSelectionDrag(x, p->drag_start_x);
        p->moveToMouse(x);
    } else {
        // Also reached with button 1 down but off the thumb: once the pointer crosses the thumb,
        // the next motion begins a drag.
        p->isLocated = p->overThumb(x, y);
    }
}

void MovieController::ActivateButton1Up(Widget w, XEvent* event, String*, Cardinal*)
{
    MovieController* p = playerOf(w);
    if (p->dragging1) {
        // The thumb is moved first, so the frame that own() records for PRIMARY is read after the
        // move. The region keeps the bounds of the last motion event.
        p->moveToMouse(event->xbutton.x);
        if (p->showSelection)
            p->handleSelectionUp(event);
    } else if (p->playing) {
        p->stop();
    } else {
        p->play();
    }
    p->dragging1 = p->button1Down = 0;
}

void MovieController::ActivateButton2Down(Widget w, XEvent* event, String*, Cardinal*)
{
    playerOf(w)->showVolumeShell(event);
}

void MovieController::ActivateButton2Up(Widget w, XEvent*, String*, Cardinal*)
{
    MovieController* p = playerOf(w);
    p->button2Down = 0;
    // The volume reached becomes the base that the next button 2 drag adds to.
    p->curVolume = p->getCurVolume();
    XtUnmapWidget(p->volShell);
}

void MovieController::ActivateM(Widget w, XEvent*, String*, Cardinal*)
{
    playerOf(w)->mute();
}

void MovieController::ActivateP(Widget w, XEvent*, String*, Cardinal*)
{
    playerOf(w)->play();
}

void MovieController::ActivateS(Widget w, XEvent*, String*, Cardinal*)
{
    playerOf(w)->stop();
}

void MovieController::ActivateR(Widget w, XEvent*, String*, Cardinal*)
{
    playerOf(w)->rewind();
}

void MovieController::ActivateLeft(Widget w, XEvent*, String*, Cardinal*)
{
    MovieController* p = playerOf(w);
    p->frmBack();
    // Read after the step, so the host gets the frame stepped to.
    if (p->frameCBFunc)
        p->frameCBFunc(p->currentFrame());
}

void MovieController::ActivateRight(Widget w, XEvent*, String*, Cardinal*)
{
    MovieController* p = playerOf(w);
    p->frmFwd();
    if (p->frameCBFunc)
        p->frameCBFunc(p->currentFrame());
}

void MovieController::ActivateCopy(Widget w, XEvent* event, String*, Cardinal*)
{
    // The key event's own time is passed on, as X expects of a selection claim.
    playerOf(w)->copyClipboard(event->xkey.time);
}

void MovieController::ActivateZoomDown(Widget w, XEvent*, String*, Cardinal*)
{
    MovieController* p = playerOf(w);
    // The player does not resize itself here; without a host callback the key does nothing.
    if (p->zoomDownCBFunc)
        p->zoomDownCBFunc();
}

void MovieController::ActivateZoomUp(Widget w, XEvent*, String*, Cardinal*)
{
    MovieController* p = playerOf(w);
    if (p->zoomUpCBFunc)
        p->zoomUpCBFunc();
}
