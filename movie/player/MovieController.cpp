// The movie player: construction, transport, the slider, engine events and the volume.

#include "movie/player/MovieController.h"

#include "audio/al.h"
#include "engine/base/os.h"
#include "movie/player/GLwMDrawA.h"
#include "movie/playback/mvplay.h"

#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ScrollBar.h>
#include <Xm/Xm.h>

#include <GL/gl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <utility>
#include <vector>

// Opens a movie file, shows it in a GL drawing area inside a Motif form, and lets the user play,
// step, drag and set the volume. Construction opens the movie first, because its size fixes the
// widgets; the GL context follows in gInitCB, once the drawing area has a window. Engine events
// come in through handleMovieEvents, which finds the player for each event, redraws it and tells
// its callbacks. The table of players, the mute and every-frame flags and the volume text are
// shared by all players, as is the audio device whose gains are read and set here.
int MovieController::curMaxObjOffset = 0;
// Entries 0 to curMaxObjOffset - 1 are in use with no gaps, and each player's objOffset equals its
// own index. The destructor keeps both rules when it takes a player out.
MovieController* MovieController::playerTable[MovieController::MAX_PLAYERS];
int MovieController::muted = 0;
int MovieController::playingEveryFrame = 0;
char MovieController::curVol[12];

namespace {

// A single slot, used by both gains and play, so the silenced stretches must not nest: a second
// save would store silentALerror as the handler to put back.
ALerrorHandler originalErrorHandler = nullptr;

void silentALerror(long, const char*, ...)
{
}

// Device gains 5 and 6 (left, right), 0..255, read or set with the error handler silenced.
void gains(int32_t* left, int32_t* right, bool set)
{
    // The audio library takes alternating parameter and value entries, so the gains sit at indexes
    // 1 and 3, and a read puts its results in the same places.
    int32_t pairs[4] = {AL_PARAM_LEFT_GAIN, *left, AL_PARAM_RIGHT_GAIN, *right};
    originalErrorHandler = ALseterrorhandler(silentALerror);
    if (set)
        ALsetparams(AL_DEVICE, pairs, 4);
    else
        ALgetparams(AL_DEVICE, pairs, 4);
    ALseterrorhandler(originalErrorHandler);
    *left = pairs[1];
    *right = pairs[3];
}

bool gainsInRange(int32_t left, int32_t right)
{
    return left >= 0 && left <= 255 && right >= 0 && right <= 255;
}

// The action names are bound to the procedures that registerActions supplies, so a name changed
// here must change there too. Button 3 is absent because postIt handles it as a plain event
// handler.
char transTableDraw[] = "<Btn1Down>: ActivateButton1Down()\n"
                        "<MouseMoved>: ActivateMouseMoved()\n"
                        "<Btn1Up>: ActivateButton1Up()\n"
                        "<Btn2Down>: ActivateButton2Down()\n"
                        "<Btn2Up>: ActivateButton2Up()\n"
                        "<Key>M: ActivateM()\n"
                        "<Key>P: ActivateP()\n"
                        "<Key>S: ActivateS()\n"
                        "<Key>R: ActivateR()\n"
                        "<Key>osfLeft: ActivateLeft()\n"
                        "<Key>less: ActivateLeft()\n"
                        "<Key>osfRight: ActivateRight()\n"
                        "<Key>greater: ActivateRight()\n"
                        "Ctrl<Key>c: ActivateCopy()\n"
                        "Ctrl<Key>d: ActivateZoomDown()\n"
                        "Ctrl<Key>z: ActivateZoomUp()";

// The popup buttons' 30 x 12 pictures: per row pair, the runs of set columns.
struct Run {
    int first, last;
};
// Thirty columns need 30 bits, padded to 4 whole bytes per row, which is the row layout
// XCreatePixmapFromBitmapData reads.
struct Bitmap {
    unsigned char bits[12 * 4];
};

// The leftmost pixel of each byte is its lowest bit, as X bitmap data requires. Column 11, for
// instance, is byte 1, bit 3 of its row, and a run of 5 to 7 sets 0xE0 in byte 0. Runs include
// both ends.
Bitmap makeBitmap(const std::vector<std::pair<std::vector<int>, std::vector<Run>>>& rows)
{
    Bitmap b = {};
    for (const auto& group : rows)
        for (int row : group.first)
            for (const Run& r : group.second)
                for (int c = r.first; c <= r.last; c++)
                    b.bits[row * 4 + c / 8] |= static_cast<unsigned char>(1 << (c % 8));
    return b;
}

// A bar at columns 5 to 7 followed by two triangles pointing left. Rows are paired around the
// middle, 2 with 9 down to 5 with 6, so each shape is symmetrical from top to bottom.
Bitmap resetBitmap()
{
    return makeBitmap({{{2, 9}, {{5, 7}, {14, 15}, {22, 23}}},
                       {{3, 8}, {{5, 7}, {12, 15}, {20, 23}}},
                       {{4, 7}, {{5, 7}, {10, 15}, {18, 23}}},
                       {{5, 6}, {{5, 23}}}});
}

Bitmap playBitmap()
{
    return makeBitmap(
        {{{2, 9}, {{11, 12}}}, {{3, 8}, {{11, 14}}}, {{4, 7}, {{11, 16}}}, {{5, 6}, {{11, 18}}}});
}

Bitmap stopBitmap()
{
    return makeBitmap({{{2, 3, 4, 5, 6, 7, 8, 9}, {{11, 18}}}});
}

} // namespace

// The flag is stored before build runs because makeWidgets reads it to choose the visual. A failed
// build still leaves an object, with valid_ false, and the destructor then releases only what was
// obtained.
MovieController::MovieController(Widget parent, const char* name, const char* movieFile, int zoom,
                                 char doubleBufferFlag)
{
    doubleBuffer = doubleBufferFlag;
    valid_ = build(parent, name, movieFile, zoom);
}

// The steps depend on each other: openMovie supplies the size that zoom scales, and makeWidgets
// uses the scaled size. The player enters playerTable last, so one that failed to build is never
// found there by handleMovieEvents.
bool MovieController::build(Widget parent, const char* name, const char* movieFile, int zoom)
{
    if (curMaxObjOffset >= MAX_PLAYERS) {
        error("MovieController: maximum movies open, cannot open another.\n");
        return false;
    }
    dpy = XtDisplay(parent);
    if (!openMovie(movieFile))
        return false;
    if (zoom < 1 || zoom > 4) {
        error("zoom must be <=4 and >=1");
        return false;
    }
    // Width and height are raised to the minimum separately, so a small movie's view need not keep
    // the movie's proportions.
    mvWidth = std::max(mvWidth * zoom, static_cast<int>(MIN_VIEW));
    mvHeight = std::max(mvHeight * zoom, static_cast<int>(MIN_VIEW));
    // This is the thumb's travel, not the slider's width: its left edge runs from 0 to
    // maxScrollWidth, and the SLIDER_HEIGHT pixels beyond leave room for its body at the last
    // frame. resizedCB must apply the same formula.
    maxScrollWidth = mvWidth - SLIDER_HEIGHT;
    registerActions(XtWidgetToApplicationContext(parent));
    makeWidgets(parent, name);
    initSelections();
    inputId = XtAppAddInput(XtWidgetToApplicationContext(parent), moviefd,
                            reinterpret_cast<XtPointer>(XtInputReadMask), handleMovieEvents, this);
    objOffset = curMaxObjOffset;
    playerTable[curMaxObjOffset++] = this;
    return true;
}

bool MovieController::openMovie(const char* movieFile)
{
    if (!movieFile) {
        error("You must supply a movie file\n");
        return false;
    }
    // A private copy, so the caller's string may go away; the destructor frees it.
    movieFileName = strdup(movieFile);
    if (!movieFileName) {
        error("could not malloc");
        return false;
    }
    // A name the media window checked opens only while it leads to the file checked.
    movieFileFD = OSopenChecked(movieFileName, O_RDONLY);
    if (movieFileFD < 0) {
        fprintf(stdout, "Could not open: %s: %s\n", movieFileName, strerror(errno));
        error("could not open movie file\n");
        return false;
    }
    if (mvOpenFD(movieFileFD, &mvid) != 0) {
        // Zero means no open movie, and the destructor calls mvClose only for a nonzero mvid.
        mvid = 0;
        error("could not open movie\n");
        return false;
    }
    if (mvGetEventFD(&moviefd) != 0) {
        error("could not get movie fd\n");
        return false;
    }
    curVolume = getCurVolume();
    if (mvFindTrackByMedium(mvid, DM_IMAGE, &imageTrack) != 0) {
        error("could not open movie\n");
        return false;
    }
    mvWidth = mvGetImageWidth(imageTrack);
    mvHeight = mvGetImageHeight(imageTrack);
    totalFrames = mvGetTrackLength(imageTrack);
    audioPresent = mvFindTrackByMedium(mvid, DM_AUDIO, &audioTrack) == 0;
    audioRate = audioPresent ? static_cast<int>(mvGetAudioRate(audioTrack)) : 0;
    mvSetSelectEvents(MV_EVENT_MASK_FRAME | MV_EVENT_MASK_STOP | MV_EVENT_MASK_ERROR |
                      MV_EVENT_MASK_SLOW);
    // With the library's own display off, a frame reaches the window only when a frame event leads
    // to drawCurrentImage, which then paints the slider over it.
    mvSetFrameDisplay(0);
    return true;
}

void MovieController::makeWidgets(Widget parent, const char* name)
{
    Pixel background;
    XtVaGetValues(parent, XmNbackground, &background, nullptr);
    _baseWidget = XtVaCreateWidget(
        name, xmFormWidgetClass, parent, XmNbackground, background, XmNborderWidth, 0, XmNwidth,
        mvWidth, XmNheight, mvHeight, XmNmarginWidth, 0, XmNmarginHeight, 0, XmNhorizontalSpacing,
        0, XmNverticalSpacing, 0, XmNshadowThickness, 0, XmNfractionBase, 100, nullptr);
    // Fifteen of the 16 slots are filled, so a second extra resource needs a larger array. The
    // index is raised in a statement of its own because XtSetArg is a macro that evaluates its
    // first argument twice.
    Arg args[16];
    Cardinal n = 0;
    XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(args[n], XmNbottomAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(args[n], XmNx, 0);
    n++;
    XtSetArg(args[n], XmNy, 0);
    n++;
    XtSetArg(args[n], XmNborderWidth, 0);
    n++;
    XtSetArg(args[n], XmNwidth, mvWidth);
    n++;
    XtSetArg(args[n], XmNheight, mvHeight);
    n++;
    XtSetArg(args[n], GLwNrgba, True);
    n++;
    XtSetArg(args[n], GLwNredSize, 1);
    n++;
    XtSetArg(args[n], GLwNgreenSize, 1);
    n++;
    XtSetArg(args[n], GLwNblueSize, 1);
    n++;
    XtSetArg(args[n], GLwNdoublebuffer, doubleBuffer ? True : False);
    n++;
    XtSetArg(args[n], XmNuserData, this);
    n++;
    glDraw = GLwCreateMDrawingArea(_baseWidget, const_cast<char*>("movieDraw"), args, n);
    // The new form is not realized yet, so managing its child creates no window. That leaves time
    // to add the ginit callback below before it can fire.
    XtManageChild(glDraw);
    XtOverrideTranslations(glDraw, XtParseTranslationTable(transTableDraw));
    XtAddCallback(glDraw, GLwNexposeCallback, exposed, this);
    XtAddCallback(glDraw, GLwNginitCallback, gInitCB, this);
    XtAddCallback(glDraw, GLwNresizeCallback, resizedCB, this);
    XtAddEventHandler(glDraw, LeaveWindowMask, False, focusLeftWindow, this);

    // Not mapped when managed, so the shell stays hidden until showVolumeShell has placed it and
    // maps it explicitly.
    volShell = XtVaCreatePopupShell("volShell", xmDialogShellWidgetClass, _baseWidget, XmNx, 100,
                                    XmNy, 100, XmNmappedWhenManaged, False, nullptr);
    // A scroll bar's value stops at maximum minus slider size, here 110 - 10, so it covers 0 to
    // 100. The value is 100 minus the volume, which puts the loudest setting at the top: volume 70
    // is value 30.
    volSB = XtVaCreateManagedWidget("volSB", xmScrollBarWidgetClass, volShell, XmNheight, 100,
                                    XmNminimum, 0, XmNmaximum, 110, XmNsliderSize, 10, nullptr);
    makePopup();
}

void MovieController::makePopup()
{
    popup = XmCreatePopupMenu(_baseWidget, const_cast<char*>("popup"), nullptr, 0);
    XtAddEventHandler(_baseWidget, ButtonPressMask, False, postIt, this);
    XtAddEventHandler(glDraw, ButtonPressMask, False, postIt, this);
    rewindW = XtCreateManagedWidget("Reset", xmPushButtonWidgetClass, popup, nullptr, 0);
    stopW = XtCreateManagedWidget("Stop", xmPushButtonWidgetClass, popup, nullptr, 0);
    playW = XtCreateManagedWidget("Play", xmPushButtonWidgetClass, popup, nullptr, 0);
    XtAddCallback(rewindW, XmNactivateCallback, resetCB, this);
    XtAddCallback(stopW, XmNactivateCallback, stopCB, this);
    XtAddCallback(playW, XmNactivateCallback, playCB, this);
    XtAddEventHandler(playW, StructureNotifyMask, False, makeVolume, this);
}

// The fd the movie was read from is ours to close once the movie is.
MovieController::~MovieController()
{
    for (int i = 0; i < curMaxObjOffset; i++)
        if (playerTable[i] == this) {
            // Later players move down one place to close the gap. With three players, removing
            // index 0 moves 1 and 2 to 0 and 1, and the loop below renumbers their objOffset to
            // match.
            std::copy(playerTable + i + 1, playerTable + curMaxObjOffset, playerTable + i);
            curMaxObjOffset--;
            for (int j = i; j < curMaxObjOffset; j++)
                playerTable[j]->objOffset = j;
            break;
        }
    giveUpPrimary(CurrentTime);
    giveUpClipboard(CurrentTime);
    removeAllExports();
    free(movieFileName);
    if (mvid)
        mvClose(mvid);
    if (movieFileFD >= 0)
        close(movieFileFD);
    if (inputId)
        XtRemoveInput(inputId);
    // This needs the drawing area's window, so it must come before _baseWidget and its children
    // are destroyed.
    if (retconfig)
        mvDestroyOpenGLContext(dpy, XtWindow(glDraw), retconfig);
    if (popup)
        XtDestroyWidget(popup);
    if (_baseWidget)
        XtDestroyWidget(_baseWidget);
}

void MovieController::show()
{
    XtManageChild(_baseWidget);
}

void MovieController::error(const char* message)
{
    failure_ = message;
    fputs(message, stdout);
    fputs("\n", stdout);
    fflush(stdout);
}

long MovieController::currentFrame() const
{
    return mvGetCurrentFrame(mvid);
}

// Frame 0 maps to 0 and the last frame to maxScrollWidth. With 101 frames and a travel of 300,
// frame 50 gives 50 * 300 / 100 = 150. Fewer than two frames would divide by zero or less, hence
// the early 0.
int MovieController::frameToPixel(long frame) const
{
    if (maxScrollWidth <= 0 || totalFrames < 2)
        return 0;
    return static_cast<int>(frame * maxScrollWidth / (totalFrames - 1));
}

// A movie without frames has only frame 0.
long MovieController::pixelToFrame(int x) const
{
    if (maxScrollWidth <= 0 || totalFrames <= 0)
        return 0;
    x = std::max(0, std::min(x, maxScrollWidth));
    // Half a frame's width is added so that the division rounds to the nearest frame instead of
    // down. With 101 frames and a travel of 300 the addition is 1, so x = 149 gives 150 * 100 /
    // 300 = 50. At the right end it is too small to pass the last frame.
    return static_cast<long>(x + maxScrollWidth / totalFrames / 2) * (totalFrames - 1) /
           maxScrollWidth;
}

// The stored position serves the hit test in overThumb. drawSlider works out its own place from
// the current frame, so code that moves the frame must call this too or the thumb is grabbed where
// it no longer is.
void MovieController::setThumb(long frame)
{
    _curTrianglePos = frameToPixel(frame);
}

// Changes only the flags; starting or stopping the movie itself is left to the caller.
void MovieController::setPlaying(int on)
{
    playing = on;
    _triangleVisible = !on;
}

// The sign of the speed gives the direction: rewind passes -2 and forwardPlay 2, while play and
// reversePlay force the sign of playRevSpeed with fabs.
void MovieController::playAt(double speed)
{
    mvSetPlaySpeed(mvid, speed);
    mvPlay(mvid);
    setPlaying(1);
}

// The output rate belongs to the audio device, not to the movie, so it is set again at each start
// in case something else changed it.
void MovieController::play()
{
    if (audioPresent) {
        int32_t pair[2] = {AL_PARAM_OUTPUT_RATE, audioRate};
        originalErrorHandler = ALseterrorhandler(silentALerror);
        ALsetparams(AL_DEVICE, pair, 2);
        ALseterrorhandler(originalErrorHandler);
    }
    playAt(std::fabs(playRevSpeed));
}

void MovieController::stop()
{
    mvStop(mvid);
    setPlaying(0);
    setThumb(currentFrame());
}

void MovieController::rewind()
{
    playAt(-2.0);
}

void MovieController::forwardPlay()
{
    playAt(2.0);
}

void MovieController::reversePlay()
{
    playAt(-std::fabs(playRevSpeed));
}

void MovieController::reset()
{
    mvStop(mvid);
    setPlaying(0);
    mvSetCurrentFrame(mvid, 0);
    MVevent e;
    // Discards queued events, so that a frame event from before the reset cannot move the thumb
    // away from 0 later.
    while (mvPendingEvents() > 0 && mvNextEvent(&e) == 0) { }
    _curTrianglePos = 0;
}

// Neither stops playback nor calls frameCBFunc; stepTo adds both for a step made by the user.
void MovieController::gotoFrame(long frame)
{
    mvSetCurrentFrame(mvid, static_cast<int>(frame));
    setThumb(frame);
}

void MovieController::stepTo(long frame)
{
    if (playing)
        stop();
    gotoFrame(frame);
    if (frameCBFunc)
        frameCBFunc(frame);
}

// Wraps around, as frmFwd does the other way: in a 10-frame movie, stepping back from frame 0
// shows frame 9.
void MovieController::frmBack()
{
    long f = currentFrame();
    stepTo(f <= 0 ? totalFrames - 1 : f - 1);
}

void MovieController::frmFwd()
{
    long f = currentFrame();
    stepTo(f >= totalFrames - 1 ? 0 : f + 1);
}

void MovieController::setPlayRevSpeed(double speed)
{
    playRevSpeed = speed;
}

void MovieController::playEveryFrame()
{
    playingEveryFrame = !playingEveryFrame;
    mvSetPlayEveryFrame(mvid, playingEveryFrame);
}

const char* MovieController::mute()
{
    muted = !muted;
    mvSetEnableAudio(mvid, muted ? 0 : 1);
    return getCurVol();
}

void MovieController::resetIfAtEnd()
{
    if (currentFrame() == totalFrames - 1)
        gotoFrame(0);
}

void MovieController::wrapIfAtBeginning()
{
    if (currentFrame() == 0)
        gotoFrame(totalFrames - 1);
}

// Gives a percentage of the mean gain, or 0 if either gain is out of range. Both divisions
// truncate, so a set volume can read back one lower: 70 is stored as gain 178, which reads as 69.
int MovieController::getCurVolume()
{
    int32_t left = 0, right = 0;
    gains(&left, &right, false);
    return gainsInRange(left, right) ? (left + right) / 2 * 100 / 255 : 0;
}

// Gives the mean gain on the device's 0 to 255 scale, not the percentage of getCurVolume. The text
// lives in the shared curVol, so the next call from any player overwrites it.
const char* MovieController::getCurVol()
{
    int32_t left = 0, right = 0;
    gains(&left, &right, false);
    snprintf(curVol, sizeof curVol, "%d", gainsInRange(left, right) ? (left + right) / 2 : 0);
    return curVol;
}

// Accepts 0 to 99 and ignores other values. Both channels get the same gain, so any earlier
// difference between left and right is lost.
void MovieController::setCurVolume(int volume)
{
    if (volume < 0 || volume >= 100)
        return;
    int32_t left = volume * 255 / 100, right = left;
    gains(&left, &right, true);
    if (volume >= 3 && volSB)
        XtVaSetValues(volSB, XmNvalue, 100 - volume, nullptr);
}

namespace {

void stepVolume(Widget label, int direction)
{
    int32_t left = 0, right = 0;
    gains(&left, &right, false);
    int limit = direction > 0 ? 255 : 0;
    if (left == limit && right == limit)
        return;
    // Quiet levels move by 1 and louder ones by 5. Both channels get the same step, which keeps
    // their balance until one is clamped: 253 and 200 go up to 255 and 205.
    int step = (left + right) / 2 <= 50 ? 1 : 5;
    left = std::max(0, std::min(255, left + direction * step));
    right = std::max(0, std::min(255, right + direction * step));
    gains(&left, &right, true);
    if (label) {
        char text[12];
        snprintf(text, sizeof text, "%d", (left + right) / 2);
        XmString s = XmStringCreateLocalized(text);
        XtVaSetValues(label, XmNlabelString, s, nullptr);
        XmStringFree(s);
    }
}

} // namespace

void MovieController::volUpCB(Widget, XtPointer player, XtPointer)
{
    MovieController* p = static_cast<MovieController*>(player);
    // mute is a toggle, so it is called only while muted; the volume change then becomes audible.
    if (muted)
        p->mute();
    stepVolume(p->curVolLbl, 1);
}

void MovieController::volDownCB(Widget, XtPointer player, XtPointer)
{
    MovieController* p = static_cast<MovieController*>(player);
    if (muted)
        p->mute();
    stepVolume(p->curVolLbl, -1);
}

// Here y counts down from the window's top, so the slider is the last SLIDER_HEIGHT rows, whereas
// the GL drawing code counts up from the bottom.
bool MovieController::overThumb(int x, int y) const
{
    return _curTrianglePos < x && x < _curTrianglePos + THUMB_WIDTH && y > mvHeight - SLIDER_HEIGHT;
}

void MovieController::moveToMouse(int x)
{
    long f = pixelToFrame(x);
    // The thumb goes to the chosen frame's place, not to the raw mouse position, so in a short
    // movie it moves in visible jumps.
    setThumb(f);
    atEnd = f >= totalFrames - 1;
    mvSetCurrentFrame(mvid, static_cast<int>(f));
    if (frameCBFunc)
        frameCBFunc(f);
}

// The order sets what ends up on top: the frame first, then the slider, then the selection. When
// stopped, the thumb position is also refreshed from the movie, so a redraw brings overThumb back
// in line.
void MovieController::drawCurrentImage()
{
    mvShowCurrentFrame(mvid);
    if (playing) {
        drawSlider();
        return;
    }
    _triangleVisible = 1;
    setThumb(currentFrame());
    drawSlider();
    if (showSelection)
        drawSelectedRegion();
    if (doubleBuffer && retconfig) {
        mvGrabUlmoGL();
        glXMakeCurrent(dpy, XtWindow(glDraw), retconfig);
        glXSwapBuffers(dpy, XtWindow(glDraw));
        glXMakeCurrent(dpy, None, nullptr);
        mvReleaseUlmoGL();
    }
}

void MovieController::drawSelectedRegion()
{
    static GLubyte halftone[128];
    for (int row = 0; row < 32; row++)
        for (int b = 0; b < 4; b++)
            halftone[row * 4 + b] = row % 2 ? 0x55 : 0xAA;
    if (!retconfig)
        return;
    float x1 = static_cast<float>(frameToPixel(regionStart));
    float x2 = static_cast<float>(frameToPixel(regionStart + regionLength));
    mvGrabUlmoGL();
    glXMakeCurrent(dpy, XtWindow(glDraw), retconfig);
    glEnable(GL_POLYGON_STIPPLE);
    glPolygonStipple(halftone);
    glColor3ub(255, 255, 0);
    glRectf(x1, 9, x2, 15);
    glDisable(GL_POLYGON_STIPPLE);
    glColor4ub(255, 0, 0, 0);
    glLineWidth(2);
    glBegin(GL_LINE_LOOP);
    glVertex2i(static_cast<int>(x1), 9);
    glVertex2i(static_cast<int>(x2), 9);
    glVertex2i(static_cast<int>(x2), 15);
    glVertex2i(static_cast<int>(x1), 15);
    glEnd();
    glLineWidth(1);
    glFlush();
    glXMakeCurrent(dpy, None, nullptr);
    mvReleaseUlmoGL();
}

// The slider over the picture's bottom rows: a groove across the width and an upward
// triangle at the current frame's place, the left part of the zone that takes a drag. Frames
// are drawn only through drawCurrentImage, so the slider stays on top of them while playing.
void MovieController::drawSlider()
{
    // Tested before the grab, so this return cannot leave the GL lock held. Every grab needs its
    // release, and the context is dropped first because a GLX context can be current in only one
    // thread at a time.
    if (!retconfig)
        return;
    int right = mvWidth - 1;
    int x = frameToPixel(currentFrame()), tip = x + THUMB_DRAWN / 2;
    mvGrabUlmoGL();
    glXMakeCurrent(dpy, XtWindow(glDraw), retconfig);
    glColor3ub(SLIDER_GROOVE, SLIDER_GROOVE, SLIDER_GROOVE);
    glRecti(0, 10, right + 1, 15);
    glColor3ub(SLIDER_EDGE, SLIDER_EDGE, SLIDER_EDGE);
    glBegin(GL_LINES);
    glVertex2i(0, 15);
    glVertex2i(right + 1, 15);
    glEnd();
    glColor3ub(THUMB_RED, THUMB_GREEN, THUMB_BLUE);
    glBegin(GL_TRIANGLES);
    glVertex2i(x, 2);
    glVertex2i(x + THUMB_DRAWN, 2);
    glVertex2i(tip, 22);
    glEnd();
    glColor3ub(0, 0, 0);
    glBegin(GL_LINE_LOOP);
    glVertex2i(x, 2);
    glVertex2i(x + THUMB_DRAWN, 2);
    glVertex2i(tip, 22);
    glEnd();
    glFlush();
    glXMakeCurrent(dpy, None, nullptr);
    mvReleaseUlmoGL();
}

// Every player that got events of this batch is brought up to date, not only the last.
void MovieController::handleMovieEvents(XtPointer player, int*, XtInputId* id)
{
    MovieController* self = static_cast<MovieController*>(player);
    // Each player registers its own input with this handler, and one call drains the events of all
    // players.
    if (*id != self->inputId)
        return;
    // Both arrays are indexed by place in playerTable, so the callbacks run from here must not
    // destroy a player: that would shift the entries during the batch.
    bool touched[MAX_PLAYERS] = {};
    long frames[MAX_PLAYERS] = {};
    while (mvPendingEvents() > 0) {
        MVevent e;
        if (mvNextEvent(&e) != 0)
            break;
        int found = -1;
        for (int i = 0; i < curMaxObjOffset; i++)
            if (playerTable[i]->mvid == e.movie)
                found = i;
        if (found < 0)
            continue;
        MovieController* p = playerTable[found];
        if (e.type == MV_EVENT_FRAME) {
            // Read again because the track's length may have changed since the movie was opened,
            // and the slider's scale depends on it.
            p->totalFrames = mvGetTrackLength(p->imageTrack);
        } else if (e.type == MV_EVENT_STOP) {
            // Playback that ends by itself is noticed only here. Clearing the flag now makes the
            // redraw below treat the movie as stopped.
            p->setPlaying(0);
            if (p->stopCBFunc)
                p->stopCBFunc();
        } else {
            continue;
        }
        touched[found] = true;
        // Later events overwrite earlier ones, so queued frames 10, 11 and 12 cost one redraw and
        // report only 12.
        frames[found] = e.frame;
    }
    for (int i = 0; i < curMaxObjOffset; i++) {
        if (!touched[i])
            continue;
        MovieController* p = playerTable[i];
        p->drawCurrentImage();
        // While playing, the counter runs 1, 2, 0, so frameCBFunc hears of every third batch. When
        // stopped it stays 0 and every batch is reported.
        p->frameUpdateHack = p->playing ? (p->frameUpdateHack + 1) % 3 : 0;
        if (p->frameUpdateHack == 0 && p->frameCBFunc)
            p->frameCBFunc(frames[i]);
        p->setThumb(frames[i]);
    }
}

void MovieController::gInitCB(Widget w, XtPointer player, XtPointer)
{
    MovieController* p = static_cast<MovieController*>(player);
    if (p->initialized)
        return;
    XVisualInfo* vi = nullptr;
    // The context must be made with the visual the widget chose for its window, so that visual is
    // read back instead of being chosen again. If anything fails, initialized stays 0, and exposed
    // and resizedCB leave the movie alone.
    XtVaGetValues(w, GLwNvisualInfo, &vi, nullptr);
    p->retconfig = vi ? glXCreateContext(p->dpy, vi, nullptr, True) : nullptr;
    if (!p->retconfig || mvBindOpenGLWindow(p->mvid, p->dpy, XtWindow(w), p->retconfig) != 0) {
        p->error(mvGetErrorStr(mvGetErrno()));
        return;
    }
    p->initialized = 1;
    mvResizeOpenGLWindow(p->dpy, XtWindow(w), p->retconfig);
    mvSetViewSize(p->mvid, p->mvWidth, p->mvHeight);
    XMapWindow(p->dpy, XtWindow(w));
    XFlush(p->dpy);
    if (p->gInitCBFunc)
        p->gInitCBFunc();
}

void MovieController::exposed(Widget, XtPointer player, XtPointer)
{
    MovieController* p = static_cast<MovieController*>(player);
    // A playing movie is skipped because its next frame event repaints the window anyway.
    if (!p->playing && p->initialized)
        p->drawCurrentImage();
    if (p->exposeCBFunc)
        p->exposeCBFunc();
}

void MovieController::resizedCB(Widget w, XtPointer player, XtPointer call)
{
    MovieController* p = static_cast<MovieController*>(player);
    GLwDrawingAreaCallbackStruct* cb = static_cast<GLwDrawingAreaCallbackStruct*>(call);
    if (!p->initialized)
        return;
    mvResizeOpenGLWindow(p->dpy, XtWindow(w), p->retconfig);
    p->mvWidth = cb->width;
    p->mvHeight = cb->height;
    mvSetViewSize(p->mvid, p->mvWidth, p->mvHeight);
    p->maxScrollWidth = cb->width - SLIDER_HEIGHT;
    mvGrabUlmoGL();
    mvReleaseUlmoGL();
}

void MovieController::playCB(Widget, XtPointer player, XtPointer)
{
    static_cast<MovieController*>(player)->play();
}

void MovieController::stopCB(Widget, XtPointer player, XtPointer)
{
    static_cast<MovieController*>(player)->stop();
}

void MovieController::resetCB(Widget, XtPointer player, XtPointer)
{
    static_cast<MovieController*>(player)->reset();
}

void MovieController::postIt(Widget, XtPointer player, XEvent* event, Boolean*)
{
    MovieController* p = static_cast<MovieController*>(player);
    if (event->type != ButtonPress || event->xbutton.button != Button3)
        return;
    // The menu is placed from the button event before it is managed, so it appears at the pointer.
    XmMenuPosition(p->popup, &event->xbutton);
    XtManageChild(p->popup);
}

void MovieController::makeVolume(Widget w, XtPointer player, XEvent*, Boolean*)
{
    MovieController* p = static_cast<MovieController*>(player);
    // Without a window there is nothing to do yet; the handler stays installed and tries again at
    // the next structure event.
    if (!XtWindow(w))
        return;
    Pixel background;
    XtVaGetValues(w, XmNbackground, &background, nullptr);
    Screen* screen = XtScreen(w);
    struct {
        Widget button;
        Bitmap bits;
    } labels[] = {{p->rewindW, resetBitmap()}, {p->stopW, stopBitmap()}, {p->playW, playBitmap()}};
    for (auto& l : labels) {
        // Set bits get pixel 0 and clear bits the button's own background, so the picture blends
        // into the menu.
        Pixmap pm = XCreatePixmapFromBitmapData(
            p->dpy, RootWindowOfScreen(screen), reinterpret_cast<char*>(l.bits.bits), 30, 12, 0,
            background, static_cast<unsigned>(DefaultDepthOfScreen(screen)));
        if (!pm) {
            p->error("Error: Could not create Pixmap");
            return;
        }
        XtVaSetValues(l.button, XmNlabelType, XmPIXMAP, XmNlabelPixmap, pm, nullptr);
    }
    // The pictures are needed once. Xt removes a handler only if the procedure and the client data
    // match those given in makePopup.
    XtRemoveEventHandler(w, StructureNotifyMask, False, makeVolume, player);
}

void MovieController::focusLeftWindow(Widget, XtPointer player, XEvent*, Boolean*)
{
    MovieController* p = static_cast<MovieController*>(player);
    if (p->_triangleVisible && !p->dragging1)
        p->isLocated = 0;
}

void MovieController::showVolumeShell(XEvent* event)
{
    curVolume = getCurVolume();
    button2Down = 1;
    drag_start_y = event->xbutton.y;
    // Places the shell so that the slider lies about under the pointer. At volume 70 with the
    // pointer at y 500, the shell starts at 470 and the slider, at value 30, sits roughly 30
    // pixels down.
    XtVaSetValues(volShell, XmNx, event->xbutton.x_root - 15, XmNy,
                  event->xbutton.y_root + curVolume - 100, nullptr);
    XtVaSetValues(volSB, XmNvalue, 100 - curVolume, nullptr);
    XtManageChild(volSB);
    // The shell must be realized before XtWindow can return a window to raise.
    XtRealizeWidget(volShell);
    XtMapWidget(volShell);
    XRaiseWindow(dpy, XtWindow(volShell));
}
