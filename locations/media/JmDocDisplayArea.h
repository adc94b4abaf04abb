// What a media window shows: a form filling its parent that holds either a scrolled window for
// a picture (the engine draws into the form; a GL picture gets a GL drawing area inside the
// scrolled window) or a document area with a vertical scroll bar.
#ifndef LOCATIONS_MEDIA_JMDOCDISPLAYAREA_H
#define LOCATIONS_MEDIA_JMDOCDISPLAYAREA_H

#include <GL/glx.h>
#include <X11/Intrinsic.h>

#include "platform/wf/WfComponent.h"
#pragma GCC visibility push(default)

class JmDocDisplayArea : public WfComponent {
public:
    enum { DOCUMENT = 0, PICTURE = 1 };

    JmDocDisplayArea(Widget parent, int kind, const char* name);
    // Destroys the GL context with the area.
    ~JmDocDisplayArea() override;
    const char* className() override;
    // The children go with the form, and the GL context with them while their windows are
    // still there.
    void widgetDestroyed() override;

    void setTopAttachment(Widget w);
    void setTopAttachment();
    void setBottomAttachment(Widget w);
    // Creates the GL drawing area "glDoc" (unmanaged) when gl is non-zero.
    void buildGlDoc(int gl);
    // Removes the GL drawing area and its GL context; the scrolled window stays, unmanaged.
    void closeGlDoc();
    // The area's own GL context, made on the drawing area's visual once its window exists;
    // 0 when it cannot be made.
    int initGl();
    // Makes the area's context current on the drawing area's window; false without one.
    bool makeGlCurrent();

    Widget glDoc() const { return _glDoc; }
    Widget imgDoc() const { return _imgDoc; }
    Widget sgmlDoc() const { return _sgmlDoc; }
    Widget vsb() const { return _vsb; }
    GLXContext glContext() const { return _glCtx; }

private:
    void destroyGlContext();

    Widget _glDoc;
    Widget _imgDoc;
    Widget _sgmlDoc;
    Widget _vsb;
    GLXContext _glCtx;
    Display* _glDisplay;
};

#pragma GCC visibility pop
#endif
