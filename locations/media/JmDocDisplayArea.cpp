/*
 * Builds the widgets of a media window's display area and looks after the GL context of a GL
 * picture. For such a picture the order is buildGlDoc, then initGl, then makeGlCurrent once the
 * drawing area has a window; closeGlDoc undoes it all. The widgets are created unmanaged, and
 * managing them is left to the users of the class. The context can end by closing or by
 * destruction of the widgets, and both ways share one routine that may run twice.
 */
#include "locations/media/JmDocDisplayArea.h"

#include <Xm/Form.h>
#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>

#include "platform/wf/WfXErrorTrap.h"
#include "movie/playback/mvplay.h"
#include "movie/player/GLwMDrawA.h"

JmDocDisplayArea::JmDocDisplayArea(Widget parent, int kind, const char* name)
    : WfComponent(name), _glDoc(nullptr), _imgDoc(nullptr), _sgmlDoc(nullptr), _vsb(nullptr),
      _glCtx(nullptr), _glDisplay(nullptr)
{
    _w = XtVaCreateWidget(name, xmFormWidgetClass, parent, XmNtopAttachment, XmATTACH_FORM,
                          XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                          XmNrightAttachment, XmATTACH_FORM, nullptr);
    installDestroyHandler();
    if (kind == DOCUMENT) {
        // The scroll bar is created first because the document form names it as its right
        // neighbour.
        _vsb = XtVaCreateWidget("vertical_scroll_bar", xmScrollBarWidgetClass, _w, XmNtopAttachment,
                                XmATTACH_FORM, XmNtopOffset, 5, XmNbottomAttachment, XmATTACH_FORM,
                                XmNrightAttachment, XmATTACH_FORM, nullptr);
        _sgmlDoc =
            XtVaCreateWidget("sgmlDoc", xmFormWidgetClass, _w, XmNtopAttachment, XmATTACH_FORM,
                             XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                             XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget, _vsb, nullptr);
    } else if (kind == PICTURE) {
        // With automatic scrolling the scrolled window supplies its own scroll bars, and the
        // constant visual policy keeps the viewing area's size and clips a larger picture.
        _imgDoc =
            XtVaCreateWidget("imgScrolledW", xmScrolledWindowWidgetClass, _w, XmNtopAttachment,
                             XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment,
                             XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNscrollingPolicy,
                             XmAUTOMATIC, XmNvisualPolicy, XmCONSTANT, nullptr);
    }
}

JmDocDisplayArea::~JmDocDisplayArea()
{
    closeGlDoc();
}

const char* JmDocDisplayArea::className()
{
    return "JmDocDisplayArea";
}

void JmDocDisplayArea::widgetDestroyed()
{
    // Xt destroys the windows after the destroy callbacks.
    destroyGlContext();
    WfComponent::widgetDestroyed();
    // With these pointers cleared, later calls of buildGlDoc, initGl and makeGlCurrent return at
    // their null checks instead of touching destroyed widgets.
    _glDoc = _imgDoc = _sgmlDoc = _vsb = nullptr;
}

void JmDocDisplayArea::setTopAttachment(Widget w)
{
    // Attachments are constraint resources that the parent interprets, so they take effect only
    // when the area's parent is a form.
    XtVaSetValues(_w, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, w, nullptr);
}

void JmDocDisplayArea::setTopAttachment()
{
    XtVaSetValues(_w, XmNtopAttachment, XmATTACH_FORM, nullptr);
}

void JmDocDisplayArea::setBottomAttachment(Widget w)
{
    XtVaSetValues(_w, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, w, nullptr);
}

// Does nothing for a document area, which has no scrolled window, or when the drawing area exists
// already. This class never enlarges the 1 by 1 starting size.
void JmDocDisplayArea::buildGlDoc(int gl)
{
    if (!gl || !_imgDoc || _glDoc)
        return;
    // Any RGBA visual with at least one bit per colour.
    _glDoc = XtVaCreateWidget("glDoc", glwMDrawingAreaWidgetClass, _imgDoc, XmNwidth, 1, XmNheight,
                              1, GLwNrgba, True, GLwNredSize, 1, GLwNgreenSize, 1, GLwNblueSize, 1,
                              nullptr);
}

void JmDocDisplayArea::destroyGlContext()
{
    if (!_glCtx)
        return;
    // The display was stored by initGl, so it is known here even without a drawing area to ask.
    WfXErrorTrap trap(_glDisplay);
    mvDestroyOpenGLContext(_glDisplay, _glDoc ? XtWindow(_glDoc) : None, _glCtx);
    _glCtx = nullptr;
}

void JmDocDisplayArea::closeGlDoc()
{
    // The context goes first, while the drawing area still has the window that the call needs.
    destroyGlContext();
    // The widgets may already have gone with the window's tree.
    if (!_w)
        return;
    if (_imgDoc)
        XtUnmanageChild(_imgDoc);
    if (!_glDoc)
        return;
    XtUnmanageChild(_glDoc);
    XtDestroyWidget(_glDoc);
    // Clearing the pointer lets buildGlDoc create a new drawing area later.
    _glDoc = nullptr;
}

int JmDocDisplayArea::initGl()
{
    if (!_glDoc)
        return 0;
    if (_glCtx)
        return 1;
    XVisualInfo* visual = nullptr;
    XtVaGetValues(_glDoc, GLwNvisualInfo, &visual, nullptr);
    if (!visual)
        return 0;
    _glDisplay = XtDisplay(_glDoc);
    WfXErrorTrap trap(_glDisplay);
    // The context shares no display lists with another one, and True asks for direct rendering
    // where possible. After a failure the pointer stays null, so a later call tries again.
    _glCtx = glXCreateContext(_glDisplay, visual, nullptr, True);
    return _glCtx ? 1 : 0;
}

bool JmDocDisplayArea::makeGlCurrent()
{
    // XtWindow gives no window until the widget is realized, so a call before that answers false.
    if (!_glCtx || !_glDoc || !XtWindow(_glDoc))
        return false;
    WfXErrorTrap trap(XtDisplay(_glDoc));
    return glXMakeCurrent(XtDisplay(_glDoc), XtWindow(_glDoc), _glCtx);
}
