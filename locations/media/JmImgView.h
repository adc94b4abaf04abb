// One media object of a book: a figure the engine draws, a raster image file drawn with GL, a
// sound clip, a movie or a 3D scene. In a window of its own (opened by the media viewer
// manager) or drawn in place inside a book view. It decides the media type when the reference
// does not say it, builds the type's display and controls, sizes itself to the picture, steps
// through the picture's hotspots, prints the picture, and releases players and pictures when
// it closes.
#ifndef LOCATIONS_MEDIA_JMIMGVIEW_H
#define LOCATIONS_MEDIA_JMIMGVIEW_H

#include <stdio.h>

#include <vector>

#include <X11/Intrinsic.h>

#include "jmds/JmStr.h"
#include "jmds/JmTypedArray.h"
#include "jqr/qvm/qvm.h"
#include "locations/media/JmHotspot.h"
#include "locations/media/JmPrintRun.h"
#include "platform/wf/WfWindow.h"
#pragma GCC visibility push(default)

class JmAifc;
class JmDocDisplayArea;
class JmImage;
class JmImgViewMgr;
class MovieController;
class WfIconButton;

class JmImgView : public WfWindow, public JmPrintRun::Source {
public:
    // Media type codes.
    enum {
        UNKNOWN = -1,
        ENGINE_RASTER = 0,
        VECTOR = 1,
        RGB_FILE = 2,
        AUDIO = 3,
        MOVIE = 4,
        SCENE = 5,
        ERROR_MESSAGE = 6,
        UNSUPPORTED = 7
    };

    explicit JmImgView(const char* name);
    ~JmImgView() override;
    const char* className() override;
    Widget setUpInterface(Widget parent) override;
    void handleWmDeleteMessage() override;
    void handleWmQuitMessage() override;

    void init(JmImgViewMgr* mgr, QvmViewId view, unsigned long eid, const char* path,
              const char* title, int type, int width, int height, unsigned char inlineObj,
              unsigned char hasGl, QvmExrefId xref);
    // Builds the display in the window's form and shows the window; 1, or 0 with err() set.
    int openView();
    // Builds the display for the type in parent; its top widget, or null with err() set.
    Widget create(Widget parent);
    // The type the file's first bytes, the movie library or the audio-file library tell; -1
    // when it cannot be read.
    int determineType();
    // Releases players, picture, hotspots and widgets; with remove the manager also takes the
    // window out of its list and destroys it.
    void closeView(unsigned char remove);
    void closeBook(QvmBookId book);

    void setViewSz();
    void setSz(int w, int h);
    void original();
    JmHotspot* hotSpot(int i);
    int isHotSpot(int x, int y);
    void doHighlight(unsigned char next);
    void drawGl();
    // What the print button prints: the element holding an engine-drawn picture as PostScript,
    // or a raster image file's bytes as they are.
    JmStr printTo(JmPrintRun& run, FILE* out, bool a4) override;

    static void quitCB(Widget, XtPointer view, XtPointer);
    static void originalCB(Widget, XtPointer view, XtPointer);
    static void highlightNextCB(Widget, XtPointer view, XtPointer);
    static void highlightPrevCB(Widget, XtPointer view, XtPointer);
    static void glxInitCB(Widget w, XtPointer view, XtPointer call);
    static void glxExposeCB(Widget w, XtPointer view, XtPointer call);
    static void glxResizeCB(Widget w, XtPointer view, XtPointer call);
    static void startAudioCB(Widget, XtPointer view, XtPointer);
    static void stopAudioCB(Widget, XtPointer view, XtPointer);
    static void MovieRewindCB(Widget, XtPointer view, XtPointer);
    static void MovieStopCB(Widget, XtPointer view, XtPointer);
    static void MoviePlayCB(Widget, XtPointer view, XtPointer);
    static void printCB(Widget, XtPointer view, XtPointer);

    unsigned char bHasGl() const { return _bHasGl; }
    unsigned char bInline() const { return _bInline; }
    unsigned char errCode() const { return _errCode; }
    QvmViewId vId() const { return _vId; }
    unsigned long eid() const { return _eid; }
    QvmExrefId xId() const { return _xId; }
    void setXId(QvmExrefId xref) { _xId = xref; }
    const JmStr& fname() const { return _fname; }
    const JmStr& title() const { return _title; }
    const JmStr& err() const { return _err; }
    JmImage* image() const { return _image; }
    JmAifc* audio() const { return _audio; }
    MovieController* movie() const { return _movie; }
    void* inv() const { return _inv; }
    int itype() const { return _itype; }
    JmDocDisplayArea* docArea() const { return _docArea; }
    const JmHotspotArray& hotSpots() const { return _hotSpots; }
    int hsCntr() const { return _hsCntr; }
    Widget grfxform() const { return _grfxform; }
    Widget ctlrc() const { return _ctlrc; }
    Widget grfxrc() const { return _grfxrc; }
    Widget highlightRC() const { return _highlightRC; }
    Widget highlightNext() const { return _highlightNext; }
    Widget highlightPrev() const { return _highlightPrev; }
    Widget helpLabelW() const { return _helpLabelW; }
    Widget printButton() const { return _print; }
    Widget closeButton() const { return _close; }
    JmPrintRun& printRun() { return _printRun; }

private:
    // Builders by type.
    // The label above the picture: that the picture is damaged, or else the help of an engine
    // picture with hotspots; null for a whole one without and in place.
    void attachNote(Widget parent);
    Widget createNote(Widget parent);
    Widget damageNote(Widget parent);
    Widget createGrfxWnd(Widget parent);
    // Whether the reading door opens the file; else err() names it with the door's reason.
    bool openable();
    // Why a file the door opens showed nothing, when its reader gave no reason (a sentence).
    JmStr holdsNone(const char* kind) const;
    Widget update(Widget parent);
    Widget updateGl(Widget parent);
    Widget updateNone(Widget parent);
    Widget updateAudio(Widget parent);
    Widget updateMovie(Widget parent);
    Widget movieSoundNotice(Widget board, Dimension y);
    Widget updateTessaly(Widget parent);
    // The 3D scene of path, or null with the reason (a sentence) it is not shown.
    void* readSceneGraph(const char* path, JmStr& reason);
    // The picture's hotspots file, opened only in the picture's own folder; -1 when none.
    int openHotFile() const;
    void loadHotSpots();
    void addButton(const char* name, XtCallbackProc callback, Widget* store = nullptr);
    QvmContextId bookContext() const;
    void closePlayers();
    void closeAudio();
    void destroyScene();
    // The audio-file library identifies path as a playable sound clip.
    static bool isSoundClip(const char* path);
    // The movie library knows the file open on fd as a movie (read from its start).
    static bool isMovie(int fd);

    unsigned char _bHasGl;
    unsigned char _bWarned;
    unsigned char _bInline;
    unsigned char _errCode;
    int _initializedTessaly;
    QvmViewId _vId;
    unsigned long _eid;
    QvmExrefId _xId;
    JmStr _fname;
    JmStr _title;
    JmStr _err;
    JmImgViewMgr* _imgViewMgr;
    JmAifc* _audio;
    JmImage* _image;
    MovieController* _movie;
    void* _inv;
    int _itype;
    unsigned short _orgW, _orgH;
    int _width, _height;
    Widget _grfxform;
    Widget _ctlrc, _grfxrc;
    Widget _highlightRC, _highlightNext, _highlightPrev;
    Widget _helpLabelW;
    Widget _print, _close;
    JmDocDisplayArea* _docArea;
    JmHotspotArray _hotSpots;
    int _hsCntr;
    std::vector<WfIconButton*> _movieButtons;
    JmPrintRun _printRun;
};

JM_POINTER_ARRAY(JmImgViewArray, JmImgView*, "JmImgViewArray")

#pragma GCC visibility pop
#endif
