// The media window's picture builders: engine-drawn figures, raster image files drawn with GL,
// the unsupported-media notice, and the sizing and GL drawing of pictures.
#include "locations/media/JmImgView.h"

#include <unistd.h>

#include <GL/gl.h>
#include <GL/glx.h>

#include <algorithm>
#include <string>
#include <cstring>

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ScrolledW.h>

#include "locations/media/JmDocDisplayArea.h"
#include "locations/media/JmImage.h"
#include "locations/media/JmMediaText.h"
#include "platform/wf/WfXErrorTrap.h"
#include "movie/player/GLwMDrawA.h"
#include "platform/wf/WfApp.h"

namespace {

// The size taken when the image reports a width or height of 0; setViewSz tests each dimension on
// its own.
const int DEFAULT_PICTURE_W = 500;
const int DEFAULT_PICTURE_H = 400;
// What the window's form puts around its rows: margins and the spacing between them.
const int FORM_SPACING = 20;

// The height w asks for, 0 without w.
int preferredHeight(Widget w)
{
    if (!w)
        return 0;
    XtWidgetGeometry reply;
    XtQueryGeometry(w, nullptr, &reply);
    Dimension current = 0;
    XtVaGetValues(w, XmNheight, &current, nullptr);
    // The reply's height counts only when the CWHeight bit is set; otherwise the current height is
    // the one to go by. Taking the larger of the two covers a widget not yet laid out, whose
    // current height may still be smaller than what it wants.
    return std::max<int>(current, (reply.request_mode & CWHeight) ? reply.height : 0);
}

// Makes one GL unit one pixel, with the origin at the lower left of the window, and leaves the
// modelview matrix selected. It acts on the current context, so callers make theirs current first.
void glProjection(int w, int h)
{
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, w, 0, h, -1, 1);
    glMatrixMode(GL_MODELVIEW);
}

} // namespace

// Null when there is no view or the view has no book; callers pass the result on as it is.
QvmContextId JmImgView::bookContext() const
{
    QvmBookId book = _vId ? QVMinqBook(_vId) : nullptr;
    return book ? QVMinqContext(book) : nullptr;
}

// The button goes into _grfxrc, so that row must exist before the first call. The view itself is
// the client data, which the static callbacks cast back to JmImgView. A caller that needs the
// widget later passes store.
void JmImgView::addButton(const char* name, XtCallbackProc callback, Widget* store)
{
    Widget button = XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, _grfxrc, nullptr);
    XtAddCallback(button, XmNactivateCallback, callback, this);
    if (store)
        *store = button;
}

// Picks at most one note. An object in place gets none, and a damaged or reduced picture gets the
// damage note even if it has hotspots.
Widget JmImgView::createNote(Widget parent)
{
    if (_bInline)
        return nullptr;
    if (_image->damaged() || _image->reduction().length() > 0)
        return damageNote(parent);
    // The line about hotspots is for pictures that have some.
    if (_itype == RGB_FILE)
        return nullptr;
    // The hotspot file is opened only to learn whether there is one; a negative descriptor means
    // no help line.
    int hot = openHotFile();
    if (hot < 0)
        return nullptr;
    ::close(hot);
    return XtVaCreateManagedWidget("help", xmLabelWidgetClass, parent, XmNtopAttachment,
                                   XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, nullptr);
}

// The note goes above the picture once it is read: only then is its damage known.
void JmImgView::attachNote(Widget parent)
{
    _helpLabelW = createNote(parent);
    if (_helpLabelW)
        _docArea->setTopAttachment(_helpLabelW);
}

// The text broken into lines of at most `width` characters at its spaces (a longer word keeps
// a line of its own), so that a note never widens the window past a readable line.
static std::string wrapped(const char* text, size_t width)
{
    // With width 5, "aaa bbb ccc" becomes three lines: at i = 5 the line would hold six
    // characters, so the space at 3 turns into a newline and the next line starts at 4; at i = 9
    // the space at 7 follows.
    std::string out(text);
    size_t lineStart = 0, lastSpace = std::string::npos;
    for (size_t i = 0; i < out.size(); i++) {
        if (out[i] == '\n') {
            lineStart = i + 1;
            lastSpace = std::string::npos;
        } else if (out[i] == ' ') {
            lastSpace = i;
        }
        // Right after a newline lineStart is i + 1 and the unsigned difference wraps to a huge
        // value; the npos test is what stops a break there. Requiring lastSpace > lineStart keeps
        // a leading space from producing an empty line.
        if (i - lineStart >= width && lastSpace != std::string::npos && lastSpace > lineStart) {
            out[lastSpace] = '\n';
            lineStart = lastSpace + 1;
            lastSpace = std::string::npos;
        }
    }
    return out;
}

// A picture with rows missing, or shown in fewer colours than it has, says so above what is
// shown, in place of the help: both, each its own lines, when both hold.
Widget JmImgView::damageNote(Widget parent)
{
    // Only the part after the last slash is shown, so "/figs/a.rgb" is named "a.rgb".
    const char* path = _fname;
    const char* slash = strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    JmStr said;
    if (_image->damaged())
        said = JmMediaFormat(_itype == RGB_FILE ? "objRGBDamaged" : "objDamaged", name);
    if (_image->reduction().length() > 0) {
        JmStr reduced = JmMediaFormat("objReduced", _image->reduction());
        said = said.length() > 0 ? JmStr(said | "\n" | reduced) : reduced;
    }
    const size_t NOTE_LINE = 64;
    std::string lines = wrapped(said, NOTE_LINE);
    XmString text = XmStringCreateLocalized(&lines[0]);
    // The widget is named for the damage when both conditions hold, so resources set for "reduced"
    // apply only to a picture that is whole.
    Widget note = XtVaCreateManagedWidget(
        _image->damaged() ? "damaged" : "reduced", xmLabelWidgetClass, parent, XmNlabelString, text,
        XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNalignment,
        XmALIGNMENT_BEGINNING, nullptr);
    // The label keeps its own copy of the string.
    XmStringFree(text);
    return note;
}

// Builds the picture area and, for a window of its own, the control row below it. _grfxrc is
// created here inside _ctlrc, so addButton may be called only after this. In place there are no
// rows, and both stay as they were.
Widget JmImgView::createGrfxWnd(Widget parent)
{
    _docArea = new JmDocDisplayArea(parent, JmDocDisplayArea::PICTURE, "displayArea");
    Widget base = _docArea->baseWidget();
    if (!base)
        return nullptr;
    if (_itype == RGB_FILE)
        XtManageChild(_docArea->imgDoc());
    if (!_bInline) {
        _docArea->show();
        XtManageChild(base);
        _ctlrc = XtVaCreateManagedWidget("ctlrc", xmRowColumnWidgetClass, parent, XmNleftAttachment,
                                         XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                                         XmNorientation, XmHORIZONTAL, XmNentryAlignment,
                                         XmALIGNMENT_CENTER, XmNpacking, XmPACK_COLUMN, nullptr);
        // The picture ends where the control row begins, so the buttons are not covered when the
        // form is resized.
        _docArea->setBottomAttachment(_ctlrc);
        _grfxrc = XtVaCreateManagedWidget("grfxrc", xmRowColumnWidgetClass, _ctlrc, XmNorientation,
                                          XmHORIZONTAL, XmNentryAlignment, XmALIGNMENT_CENTER,
                                          XmNpacking, XmPACK_COLUMN, nullptr);
    }
    return base;
}

JmStr JmImgView::holdsNone(const char* kind) const
{
    return JmMediaFormat("objHoldsNone", kind);
}

// The picture area comes first because createGID is handed its base widget as the window to draw
// in. On failure _err holds the message and the result is null.
Widget JmImgView::update(Widget parent)
{
    _image = new JmImage;
    Widget base = createGrfxWnd(parent);
    QvmGui gui = {theApplication->display(), theApplication->appContext(), base};
    if (!base || !_image->createGID(bookContext(), &gui, _fname, _itype == VECTOR)) {
        const JmStr& reason = _image->reason();
        // The image's own reason comes first. Without one, a base means createGID ran and failed,
        // so the file is said to hold no such picture; with no base, no reason is added.
        _err = JmMediaWithReason(JmMediaFormat("objDispErr", _fname),
                                 reason.length() > 0 ? reason
                                 : base ? holdsNone(_itype == VECTOR ? "vector picture" : "picture")
                                        : JmStr());
        return nullptr;
    }
    attachNote(parent);
    if (!_bInline) {
        loadHotSpots();
        addButton("original", originalCB);
        addButton("print", printCB, &_print);
        addButton("close", quitCB, &_close);
    }
    // Sizing comes after the note, the hotspots and the buttons: it subtracts the heights of the
    // note and the control row, and widens the window when hotspots were loaded.
    setViewSz();
    QVMmapGraphic(_image->gId());
    return base;
}

// Unlike update, this reads the file before making any widget, so an unreadable file leaves no
// picture area behind.
Widget JmImgView::updateGl(Widget parent)
{
    _image = new JmImage;
    if (!_bHasGl) {
        _err = JmMediaText("objNoRGBErr");
        return nullptr;
    }
    if (!_image->read(_fname)) {
        const JmStr& reason = _image->reason();
        _err = reason.length() > 0 ? JmMediaWithReason(JmMediaFormat("objDispErr", _fname), reason)
                                   : JmMediaFormat("objRGBReadErr", _fname);
        return nullptr;
    }
    Widget base = createGrfxWnd(parent);
    if (!base) {
        _err = JmMediaFormat("objDispErr", _fname);
        return nullptr;
    }
    _docArea->buildGlDoc(_bHasGl);
    attachNote(parent);
    if (!_bInline) {
        loadHotSpots();
        addButton("print", printCB, &_print);
        addButton("close", quitCB, &_close);
    }
    setViewSz();
    Widget gl = _docArea->glDoc();
    // The callbacks are added before the widget is managed, since managing it under a realized
    // parent realizes it at once and the init callback runs then.
    XtAddCallback(gl, GLwNginitCallback, glxInitCB, this);
    XtAddCallback(gl, GLwNexposeCallback, glxExposeCB, this);
    XtAddCallback(gl, GLwNresizeCallback, glxResizeCB, this);
    XtManageChild(gl);
    if (_bInline)
        setSz(_width, _height);
    return base;
}

// The notice of an object that cannot be shown: the reason, when one was found.
Widget JmImgView::updateNone(Widget parent)
{
    // The notice is passed as the widget's name: a Motif label with no label string set shows its
    // name.
    JmStr notice = _err.length() > 0 ? _err : JmMediaText("objUnsupMediaErr");
    _helpLabelW = XtVaCreateManagedWidget(static_cast<char*>(notice), xmLabelWidgetClass, parent,
                                          XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                                          XmATTACH_FORM, nullptr);
    return _helpLabelW;
}

// On a 1280 by 1024 screen, a 2000 by 1500 engine picture without hotspots is cut to 640 by 1014,
// then the control row adds 70 to the height. With a 40 pixel row and no note the area becomes 667
// wide and min(1111, 954) = 954 high.
void JmImgView::setViewSz()
{
    Widget base = _docArea ? _docArea->baseWidget() : nullptr;
    if (!base || !_image)
        return;
    Screen* screen = XtScreen(base);
    int screenW = WidthOfScreen(screen), screenH = HeightOfScreen(screen);
    int w = _image->width() ? _image->width() : DEFAULT_PICTURE_W;
    int h = _image->height() ? _image->height() : DEFAULT_PICTURE_H;
    Widget gl = _docArea->glDoc();
    // The GL widget takes the picture's full size; the limits below apply to the area around it.
    if (gl)
        XtVaSetValues(gl, XmNwidth, Dimension(w), XmNheight, Dimension(h), nullptr);
    if (_bInline)
        return;
    w = std::min(w, screenW / 2);
    if (screenH < h)
        h = screenH - 10;
    if (_ctlrc) {
        // The minimum is applied after the half-screen limit and wins over it: with hotspots on a
        // 1000 pixel wide screen, 500 becomes 530.
        w = std::max(w, _hotSpots.length() > 0 ? 530 : 200);
        h += 70;
    }
    // For GL the -20 and the 27 added below leave 7 pixels around the picture, the same allowance
    // setSz makes.
    int margin = gl ? -20 : 0;
    Widget target = gl ? _docArea->imgDoc() : base;
    // A tall picture scrolls rather than push the buttons below the bottom of the screen.
    int areaH = std::min(h + margin + 27, screenH - 10 - FORM_SPACING - preferredHeight(_ctlrc) -
                                              preferredHeight(_helpLabelW));
    // Dimension is unsigned, so a negative height from a very low screen would wrap to a huge one;
    // the floor of 50 prevents that.
    XtVaSetValues(target, XmNwidth, Dimension(w + margin + 27), XmNheight,
                  Dimension(std::max(areaH, 50)), nullptr);
}

// Fits an object in place to the smaller of the space offered and the picture plus 7 pixels: a 200
// by 500 picture offered 400 by 300 becomes 207 by 300. If either result is zero or negative, the
// size stays as it was.
void JmImgView::setSz(int w, int h)
{
    if (!_docArea || !_docArea->baseWidget() || !_image)
        return;
    int width = std::min(w, _image->width() + 7);
    int height = std::min(h, _image->height() + 7);
    if (width > 0 && height > 0)
        XtVaSetValues(_docArea->baseWidget(), XmNwidth, Dimension(width), XmNheight,
                      Dimension(height), nullptr);
}

void JmImgView::glxInitCB(Widget w, XtPointer view, XtPointer)
{
    auto* self = static_cast<JmImgView*>(view);
    JmDocDisplayArea* area = self->_docArea;
    // The GL calls below need a current context, so nothing is set up when it cannot be made or
    // made current.
    if (!area || !area->initGl() || !area->makeGlCurrent())
        return;
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
    glProjection(width, height);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

void JmImgView::glxExposeCB(Widget, XtPointer view, XtPointer)
{
    auto* self = static_cast<JmImgView*>(view);
    if (self->_docArea && self->_docArea->makeGlCurrent())
        self->drawGl();
}

// The projection must follow the new size before the picture is redrawn, or it would be scaled to
// the old window. Without call data only the redraw happens.
void JmImgView::glxResizeCB(Widget, XtPointer view, XtPointer call)
{
    auto* self = static_cast<JmImgView*>(view);
    auto* data = static_cast<GLwDrawingAreaCallbackStruct*>(call);
    if (!self->_docArea || !self->_docArea->makeGlCurrent())
        return;
    if (data)
        glProjection(data->width, data->height);
    self->drawGl();
}

// Expects the caller to have made the context current, as the expose and resize callbacks do.
void JmImgView::drawGl()
{
    if (_itype != RGB_FILE || !_image || !_image->bits() || !_docArea || !_docArea->glDoc())
        return;
    // A software renderer reads the window back with GetImage, which the server refuses while
    // part of the window lies off the screen.
    WfXErrorTrap trap(XtDisplay(_docArea->glDoc()));
    glClear(GL_COLOR_BUFFER_BIT);
    // The raster position is the lower left corner, and glDrawPixels works upward from it, so the
    // first row of bits is the bottom row of the picture.
    glRasterPos2i(0, 0);
    glDrawPixels(_image->width(), _image->height(), GL_RGBA, GL_UNSIGNED_BYTE, _image->bits());
    glFlush();
}
