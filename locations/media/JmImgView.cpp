/*
 * Carries a media view from its stored parameters to a built display and back to nothing. init
 * records the file, title and type; setUpInterface makes the form that openView then fills through
 * create, while an in-place view is given its parent directly. create checks the file, settles the
 * type and hands over to that type's builder, leaving the reason in _err on failure. The hotspot
 * list and its counter are shared by the stepping buttons and hit tests. closeView undoes it all
 * and, asked to remove, ends in the manager.
 */
#include "locations/media/JmImgView.h"

#include <fcntl.h>
#include <stdint.h>
#include <unistd.h>

#include <string>

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include "engine/base/os.h"
#include "locations/books/JmBookText.h"
#include "locations/media/JmDocDisplayArea.h"
#include "locations/media/JmImage.h"
#include "locations/media/JmImgViewMgr.h"
#include "locations/media/JmMediaText.h"
#include "movie/mv.h"
#include "movie/player/MovieController.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfIconButton.h"
#include "platform/wf/WfMessageDialog.h"
#include "platform/wf/WfSharedDialogs.h"
#include "platform/ostrel/readdoor.h"

// The null pointers matter: the destructor and closeView test them to learn what was built. A
// counter of -1 means that no hotspot is highlighted.
JmImgView::JmImgView(const char* name)
    : WfWindow(name), _bHasGl(0), _bWarned(0), _bInline(0), _errCode(0), _initializedTessaly(0),
      _vId(nullptr), _eid(0), _xId(nullptr), _imgViewMgr(nullptr), _audio(nullptr), _image(nullptr),
      _movie(nullptr), _inv(nullptr), _itype(UNKNOWN), _orgW(0), _orgH(0), _width(0), _height(0),
      _grfxform(nullptr), _ctlrc(nullptr), _grfxrc(nullptr), _highlightRC(nullptr),
      _highlightNext(nullptr), _highlightPrev(nullptr), _helpLabelW(nullptr), _print(nullptr),
      _close(nullptr), _docArea(nullptr), _hsCntr(-1),
      _printRun(this, this, JmPrintRun::Settings {"Brevia", "brvhelp_printinfo", true, true})
{
}

JmImgView::~JmImgView()
{
    // The manager is not told here (0), since the object is already being destroyed. After an
    // earlier closeView these pointers are normally null and the call is skipped.
    if (_audio || _image || _movie || _inv || _docArea)
        closeView(0);
}

const char* JmImgView::className()
{
    return "JmImgView";
}

void JmImgView::init(JmImgViewMgr* mgr, QvmViewId view, unsigned long eid, const char* path,
                     const char* title, int type, int width, int height, unsigned char inlineObj,
                     unsigned char hasGl, QvmExrefId xref)
{
    _imgViewMgr = mgr;
    _vId = view;
    _eid = eid;
    _fname = path ? path : "";
    // Needs _fname set first: a null or empty title falls back to the file name.
    _title = title && *title ? title : _fname.operator char*();
    // A negative type is allowed and makes create work it out from the file.
    _itype = type;
    _width = width;
    _height = height;
    _bInline = inlineObj;
    _bHasGl = hasGl;
    _xId = xref;
    _hsCntr = -1;
    _initializedTessaly = 0;
    _bWarned = 0;
}

Widget JmImgView::setUpInterface(Widget parent)
{
    _grfxform = XtVaCreateWidget("grfxForm", xmFormWidgetClass, parent, nullptr);
    return _grfxform;
}

void JmImgView::handleWmDeleteMessage()
{
    closeView(1);
}

void JmImgView::handleWmQuitMessage()
{
    closeView(1);
}

void JmImgView::quitCB(Widget, XtPointer view, XtPointer)
{
    static_cast<JmImgView*>(view)->closeView(1);
}

void JmImgView::originalCB(Widget, XtPointer view, XtPointer)
{
    static_cast<JmImgView*>(view)->original();
}

void JmImgView::highlightNextCB(Widget, XtPointer view, XtPointer)
{
    static_cast<JmImgView*>(view)->doHighlight(1);
}

void JmImgView::highlightPrevCB(Widget, XtPointer view, XtPointer)
{
    static_cast<JmImgView*>(view)->doHighlight(0);
}

int JmImgView::openView()
{
    _hsCntr = -1;
    _errCode = 0;
    // The form comes from setUpInterface, which must have run before. On failure the window is
    // never shown and errCode() is 1.
    if (!create(_grfxform)) {
        _errCode = 1;
        return 0;
    }
    show();
    if (_title.length() > 0) {
        // Title and icon name are resources of the shell, so climb from the base widget to the
        // nearest one.
        Widget shell = baseWidget();
        while (shell && !XtIsShell(shell))
            shell = XtParent(shell);
        if (shell)
            XtVaSetValues(shell, XmNtitle, static_cast<char*>(_title), XmNiconName,
                          static_cast<char*>(_title), nullptr);
    }
    if (_image && _image->gId()) {
        // Attached at the right and bottom too, the engine's window follows the form when the user
        // resizes it.
        QvmGui* gui = QVMinqGraphicGUI(_image->gId());
        if (gui && gui->window)
            XtVaSetValues(gui->window, XmNbottomAttachment, XmATTACH_FORM, XmNrightAttachment,
                          XmATTACH_FORM, nullptr);
    }
    // Read after show, so these are the laid-out sizes; original() returns the window to them.
    Dimension w = 0, h = 0;
    XtVaGetValues(baseWidget(), XmNwidth, &w, XmNheight, &h, nullptr);
    _orgW = w;
    _orgH = h;
    return 1;
}

// Whatever its kind, a figure whose file the reading door refuses (missing, a pipe, a folder, a
// device) is named with the door's reason before any reader of the kind waits on it or guesses.
bool JmImgView::openable()
{
    std::string why;
    // The descriptor serves as a test and is closed at once; readers open the file again
    // themselves.
    int fd = RDopen(_fname, &why);
    if (fd < 0) {
        _err = JmMediaFormat("objOpenErr", why.c_str());
        return false;
    }
    ::close(fd);
    return true;
}

Widget JmImgView::create(Widget parent)
{
    if (!openable()) {
        // A window gives up and lets openView report _err; an object in place has no window to
        // withhold, so it shows the notice instead.
        if (!_bInline)
            return nullptr;
        _itype = UNSUPPORTED;
        return updateNone(parent);
    }
    // A type given by the caller is trusted over the file's contents.
    if (_itype < 0)
        _itype = determineType();
    if (_itype < 0)
        return nullptr;
    Widget top = nullptr;
    switch (_itype) {
    case RGB_FILE:
        top = updateGl(parent);
        break;
    case AUDIO:
        top = updateAudio(parent);
        break;
    case MOVIE:
        top = updateMovie(parent);
        break;
    case SCENE:
        top = updateTessaly(parent);
        break;
    case UNSUPPORTED:
        top = updateNone(parent);
        break;
    default:
        top = update(parent);
        break;
    }
    // An object in place that failed shows the unsupported-media notice.
    if (!top && _bInline) {
        // A builder that failed halfway may leave a player or movie buttons behind; they go before
        // the notice takes their place.
        closePlayers();
        _itype = UNSUPPORTED;
        top = updateNone(parent);
    }
    return top;
}

int JmImgView::determineType()
{
    int fd = OSopenChecked(_fname, O_RDONLY);
    if (fd < 0) {
        _err = JmMediaFormat("objOpenErr", RDwhy(_fname).c_str());
        return UNKNOWN;
    }
    unsigned char word[4] = {0, 0, 0, 0};
    ssize_t got = ::read(fd, word, sizeof word);
    // A file shorter than four bytes skips the movie and signature tests and is left to the sound
    // test below.
    bool movie = got == 4 && isMovie(fd);
    ::close(fd);
    if (movie)
        return MOVIE;
    if (got == 4) {
        // Big-endian: bytes 1 and 218 give 1 * 256 + 218 = 474.
        unsigned magic = unsigned(word[0]) << 8 | word[1];
        if (magic == 474)
            return RGB_FILE;
        // Any BEGIN METAFILE command of a binary metafile, whatever its parameter length.
        if ((magic & 0xffe0) == 0x0020)
            return VECTOR;
    }
    // The fallback: what the audio library does not identify either goes to the engine as a raster
    // picture.
    return isSoundClip(_fname) ? AUDIO : ENGINE_RASTER;
}

// A movie, or a file the movie library knows as one it does not read (it names why when the
// window opens).
bool JmImgView::isMovie(int fd)
{
    mvErrno = 0;
    // The caller has already read four bytes, so go back to the start before the library looks.
    return lseek(fd, 0, SEEK_SET) == 0 && (mvIsMovieFD(fd) || *mvGetNotMovieReason());
}

void JmImgView::closeBook(QvmBookId book)
{
    // A null book closes the view whatever it shows; otherwise just a view of that book closes,
    // and one without a book view stays.
    if (!book || (_vId && QVMinqBook(_vId) == book))
        closeView(1);
}

void JmImgView::closePlayers()
{
    closeAudio();
    delete _movie;
    // Cleared, like the button list below, because create and closeView may both come through
    // here.
    _movie = nullptr;
    for (WfIconButton* button : _movieButtons)
        delete button;
    _movieButtons.clear();
    destroyScene();
}

void JmImgView::closeView(unsigned char remove)
{
    // Printing draws on this view as its source, so it stops before anything is released.
    if (!_bInline && _printRun.started())
        _printRun.cancel();
    closePlayers();
    if (_image) {
        // The GL document is closed while the picture still exists.
        if (_docArea && _docArea->glDoc())
            _docArea->closeGlDoc();
        _image->close();
        delete _image;
        _image = nullptr;
        for (unsigned int i = _hotSpots.length(); i > 0; i--)
            JmHotspot::destroy(_hotSpots[i - 1]);
        _hotSpots.removeAll();
    }
    // The area's GL context goes with it; its widgets go with the form.
    delete _docArea;
    _docArea = nullptr;
    // An in-place view leaves the form alone.
    if (!_bInline && _grfxform) {
        XtUnmanageChild(_grfxform);
        XtDestroyWidget(_grfxform);
        _grfxform = nullptr;
    }
    // Must stay last: the manager destroys this view, so no member may be touched afterwards, here
    // or in the callers.
    if (remove && _imgViewMgr)
        _imgViewMgr->removeImg(this);
}

void JmImgView::original()
{
    // Pixel pictures have no engine zoom to reset, so nothing happens for them.
    if (!_image || !_image->gId())
        return;
    XtVaSetValues(baseWidget(), XmNwidth, _orgW, XmNheight, _orgH, nullptr);
    QVMgraphicZoomReset(_image->gId());
}

JmHotspot* JmImgView::hotSpot(int i)
{
    if (i < 0 || static_cast<unsigned int>(i) >= _hotSpots.length())
        return nullptr;
    return _hotSpots[i];
}

int JmImgView::isHotSpot(int x, int y)
{
    // Where regions overlap, the earliest line of the hotspots file wins.
    for (unsigned int i = 0; i < _hotSpots.length(); i++)
        if (_hotSpots[i]->isHotSpot(x, y))
            return static_cast<int>(i);
    return -1;
}

void JmImgView::doHighlight(unsigned char next)
{
    int count = static_cast<int>(_hotSpots.length());
    if (count == 0)
        return;
    // With three hotspots, next goes 0, 1, 2, then -1 (none), then 0 again. Previous skips the
    // empty step: from -1 or 0 it lands on 2.
    _hsCntr += next ? 1 : -1;
    if (_hsCntr >= count)
        _hsCntr = -1;
    else if (_hsCntr < 0 && !next)
        _hsCntr = count - 1;
    QvmGraphicId graphic = _image ? _image->gId() : nullptr;
    if (_hsCntr == -1) {
        if (graphic)
            QVMunhighlightGraphicRegion(graphic);
        // Reached by stepping forward past the last hotspot; the bell and message come once until
        // init resets the flag.
        if (!_bWarned) {
            XBell(XtDisplay(baseWidget()), 50);
            _err = JmMediaText("hotspotMsg");
            getTheInfoDialog()->post(_err, nullptr, nullptr, nullptr, nullptr, nullptr, this);
            _bWarned = 1;
        }
        return;
    }
    if (!graphic)
        return;
    JmHotspot* hot = _hotSpots[_hsCntr];
    // Clear the old region before marking the new one. The engine takes a corner and a size: x
    // from 10 to 50 is passed as 10 and 40.
    QVMunhighlightGraphicRegion(graphic);
    QVMhighlightGraphicRegion(graphic, hot->x1(), hot->y1(), hot->width(), hot->height());
}

int JmImgView::openHotFile() const
{
    // A link out of the folder, or one swapped in after the picture was checked, is no file of
    // the book.
    return OSopenBeside(_fname, ".hot");
}

void JmImgView::loadHotSpots()
{
    JmStr text;
    bool read = jmReadWholeFd(openHotFile(), _fname | ".hot", text);
    // Without a usable line no buttons are made, and the highlight widgets stay null.
    if (!read || JmHotspot::appendLines(text, _hotSpots) == 0)
        return;
    // The row is a child of _ctlrc, which the caller must have built already.
    _highlightRC =
        XtVaCreateManagedWidget("highlightrc", xmRowColumnWidgetClass, _ctlrc, XmNorientation,
                                XmHORIZONTAL, XmNentryAlignment, XmALIGNMENT_CENTER, XmNpacking,
                                XmPACK_COLUMN, XmNborderWidth, 1, nullptr);
    XtVaCreateManagedWidget("hotspots", xmLabelWidgetClass, _highlightRC, nullptr);
    _highlightPrev =
        XtVaCreateManagedWidget("prev", xmPushButtonWidgetClass, _highlightRC, nullptr);
    XtAddCallback(_highlightPrev, XmNactivateCallback, highlightPrevCB, this);
    _highlightNext =
        XtVaCreateManagedWidget("next", xmPushButtonWidgetClass, _highlightRC, nullptr);
    XtAddCallback(_highlightNext, XmNactivateCallback, highlightNextCB, this);
}
