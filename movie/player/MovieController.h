#ifndef MOVIE_PLAYER_MOVIECONTROLLER_H
#define MOVIE_PLAYER_MOVIECONTROLLER_H

// A movie player to embed under a Motif widget: one movie file shown in a GL drawing area
// through the playback engine, with a frame slider along its bottom 25 pixel rows, keys and a
// popup menu for the transport, button 2 for the volume, and the frame, the sound or a frame
// region exported to other clients through PRIMARY and CLIPBOARD.
//
// A player that cannot be built (no such movie, a broken one, too many players) reports why
// on standard output and through failure(), and is not valid(): the host goes on and deletes
// it. Up to 25 players exist at once; they share the engine's event descriptor.

#include "movie/mv.h"

#include <GL/glx.h>
#include <X11/Intrinsic.h>

#include <string>
#pragma GCC visibility push(default)

class MovieController {
public:
    enum { MAX_PLAYERS = 25, SLIDER_HEIGHT = 25, THUMB_WIDTH = 40 };
    // The smallest view, each way: the slider's thumb and a row of three buttons below need the
    // room, and a few pixels are no picture. A smaller movie is drawn magnified to fit it.
    enum { MIN_VIEW = 3 * THUMB_WIDTH };
    // How the slider looks: the groove's grey and top edge, the thumb's width (it fits the
    // drawing at the last frame) and colour.
    enum { SLIDER_GROOVE = 64, SLIDER_EDGE = 200, THUMB_DRAWN = 24 };
    enum { THUMB_RED = 255, THUMB_GREEN = 208, THUMB_BLUE = 0 };

    MovieController(Widget parent, const char* name, const char* movieFile, int zoom,
                    char doubleBuffer);
    virtual ~MovieController();
    MovieController(const MovieController&) = delete;
    MovieController& operator=(const MovieController&) = delete;

    bool valid() const { return valid_; }
    const std::string& failure() const { return failure_; }

    virtual void show();
    // Reports a failure to build the player; the host decides what follows.
    virtual void error(const char* message);
    virtual void setPlayRevSpeed(double speed);
    virtual void setSelectedRegion(long start, long length);
    virtual void getSelectedRegion(long& start, long& length);
    virtual void copyPrimary(unsigned long time);
    virtual void copyClipboard(unsigned long time);
    virtual void giveUpPrimary(unsigned long time);
    virtual void giveUpClipboard(unsigned long time);

    void play();
    void stop();
    void rewind();
    void forwardPlay();
    void reversePlay();
    void reset();
    void gotoFrame(long frame);
    void frmBack();
    void frmFwd();
    void playEveryFrame();
    const char* mute();
    void resetIfAtEnd();
    void wrapIfAtBeginning();

    int getCurVolume();
    const char* getCurVol();
    void setCurVolume(int volume);
    static void volUpCB(Widget w, XtPointer player, XtPointer call);
    static void volDownCB(Widget w, XtPointer player, XtPointer call);

    int frameToPixel(long frame) const;
    long pixelToFrame(int x) const;

    Widget baseWidget() const { return _baseWidget; }
    Widget drawingArea() const { return glDraw; }
    MVid getMvid() const { return mvid; }
    // The view's size: the movie's, magnified, and at least MIN_VIEW each way.
    int getMvWidth() const { return mvWidth; }
    int getMvHeight() const { return mvHeight; }
    int isPlaying() const { return playing; }
    int thumbPosition() const { return _curTrianglePos; }
    long currentFrame() const;
    static int playerCount() { return curMaxObjOffset; }
    // Where the player stands in the table of open players (0 is the first).
    int tableSlot() const { return objOffset; }

    typedef void (*FrameCB)(long frame);
    typedef void (*VoidCB)();
    void setFrameCB(FrameCB f) { frameCBFunc = f; }
    void setgInitCB(VoidCB f) { gInitCBFunc = f; }
    void setZoomUpCB(VoidCB f) { zoomUpCBFunc = f; }
    void setZoomDownCB(VoidCB f) { zoomDownCBFunc = f; }
    void setExposeCB(VoidCB f) { exposeCBFunc = f; }
    void setStopCB(VoidCB f) { stopCBFunc = f; }
    void setPrimaryGainedCB(VoidCB f) { primaryGainedCBFunc = f; }
    void setPrimaryLostCB(VoidCB f) { primaryLostCBFunc = f; }

    // Selection requests answered for the player's form (the toolkit's conversion and loss
    // procedures).
    static Boolean SelectionRequestCB(Widget w, Atom* selection, Atom* target, Atom* type,
                                      XtPointer* value, unsigned long* length, int* format);
    static void LostOwnershipCB(Widget w, Atom* selection);

private:
    bool build(Widget parent, const char* name, const char* movieFile, int zoom);
    bool openMovie(const char* movieFile);
    void makeWidgets(Widget parent, const char* name);
    void makePopup();
    void drawCurrentImage();
    void drawSelectedRegion();
    void drawSlider();
    void moveToMouse(int x);
    void setThumb(long frame);
    void setPlaying(int on);
    void playAt(double speed);
    void stepTo(long frame);
    bool overThumb(int x, int y) const;
    void showVolumeShell(XEvent* event);
    static void handleMovieEvents(XtPointer player, int* fd, XtInputId* id);
    static void postIt(Widget w, XtPointer player, XEvent* event, Boolean* go);
    static void makeVolume(Widget w, XtPointer player, XEvent* event, Boolean* go);
    static void focusLeftWindow(Widget w, XtPointer player, XEvent* event, Boolean* go);
    static void gInitCB(Widget w, XtPointer player, XtPointer call);
    static void exposed(Widget w, XtPointer player, XtPointer call);
    static void resizedCB(Widget w, XtPointer player, XtPointer call);
    static void playCB(Widget w, XtPointer player, XtPointer call);
    static void stopCB(Widget w, XtPointer player, XtPointer call);
    static void resetCB(Widget w, XtPointer player, XtPointer call);
    static MovieController* playerOf(Widget w);
    static void registerActions(XtAppContext app);
    static void ActivateButton1Down(Widget w, XEvent* event, String*, Cardinal*);
    static void ActivateMouseMoved(Widget w, XEvent* event, String*, Cardinal*);
    static void ActivateButton1Up(Widget w, XEvent* event, String*, Cardinal*);
    static void ActivateButton2Down(Widget w, XEvent* event, String*, Cardinal*);
    static void ActivateButton2Up(Widget w, XEvent* event, String*, Cardinal*);
    static void ActivateM(Widget w, XEvent* event, String*, Cardinal*);
    static void ActivateP(Widget w, XEvent* event, String*, Cardinal*);
    static void ActivateS(Widget w, XEvent* event, String*, Cardinal*);
    static void ActivateR(Widget w, XEvent* event, String*, Cardinal*);
    static void ActivateLeft(Widget w, XEvent* event, String*, Cardinal*);
    static void ActivateRight(Widget w, XEvent* event, String*, Cardinal*);
    static void ActivateCopy(Widget w, XEvent* event, String*, Cardinal*);
    static void ActivateZoomDown(Widget w, XEvent* event, String*, Cardinal*);
    static void ActivateZoomUp(Widget w, XEvent* event, String*, Cardinal*);

    // Selections (MovieControllerSelection.cpp).
    void initSelections();
    void handleSelectionDown(XEvent* event);
    void handleSelectionDrag(int x, int startX);
    void handleSelectionUp(XEvent* event);
    char* extractImageFile(Atom selection);
    char* extractAudioFile(Atom selection);
    char* extractMovieFile(Atom selection);
    bool own(Atom selection, unsigned long time, long& frame);
    void disown(Atom selection, unsigned long time, long& frame);
    // The export file of a selection and target: made once, written again for later requests.
    std::string& exportName(Atom selection, int target);
    // Removes the export files of a selection nobody can ask this player for any more.
    void removeExports(Atom selection);
    void removeAllExports();

    FrameCB frameCBFunc = nullptr;
    VoidCB gInitCBFunc = nullptr;
    VoidCB zoomUpCBFunc = nullptr, zoomDownCBFunc = nullptr;
    VoidCB exposeCBFunc = nullptr;
    VoidCB stopCBFunc = nullptr;
    int initialized = 0;
    char doubleBuffer = 0;
    double playRevSpeed = 1.0;
    int playing = 0;
    int dragging1 = 0;
    int button1Down = 0;
    int atEnd = 0;
    int drag_start_x = 0;
    char isLocated = 0;
    int button2Down = 0;
    int drag_start_y = 0;
    int frameUpdateHack = 0;
    Widget _baseWidget = nullptr;
    Widget glDraw = nullptr;
    Widget popup = nullptr;
    Widget curVolLbl = nullptr;
    Widget rewindW = nullptr, stopW = nullptr, playW = nullptr;
    Widget volShell = nullptr, volSB = nullptr;
    XtInputId inputId = 0;
    Display* dpy = nullptr;
    GLXContext retconfig = nullptr;
    int maxScrollWidth = 0;
    int curVolume = 0;
    char* movieFileName = nullptr;
    MVid mvid = 0;
    int mvWidth = 0, mvHeight = 0;
    int moviefd = -1;
    int movieFileFD = -1;
    int audioPresent = 0;
    int audioRate = 0;
    MVid imageTrack = 0, audioTrack = 0;
    int totalFrames = 0;
    int objOffset = -1;
    int _curTrianglePos = 0;
    int _triangleVisible = 1;
    long primarySelectionFrame = 0, clipboardSelectionFrame = 0;
    long regionStart = 0, regionLength = 0;
    int showSelection = 0;
    VoidCB primaryGainedCBFunc = nullptr, primaryLostCBFunc = nullptr;
    std::string exportNames_[2][3];
    bool valid_ = false;
    std::string failure_;

    static int curMaxObjOffset;
    static MovieController* playerTable[MAX_PLAYERS];
    static int muted;
    static int playingEveryFrame;
    static char curVol[12];
};

#pragma GCC visibility pop
#endif
