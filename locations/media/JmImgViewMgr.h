// The engine-facing side of the media viewer: registers the media scripts and the custom
// inline handler with one engine context, turns each script call into a media window or an
// object drawn in place, keeps the list of open media windows (a second request for a file
// raises its window) and turns a click inside a picture hotspot into an action.
#ifndef LOCATIONS_MEDIA_JMIMGVIEWMGR_H
#define LOCATIONS_MEDIA_JMIMGVIEWMGR_H

#include "jqr/qvm/qvm.h"
#include "locations/media/JmImgView.h"
#pragma GCC visibility push(default)

class JmImgViewMgr {
public:
    explicit JmImgViewMgr(QvmContextId context);
    // Forgets the windows; it does not close them.
    virtual ~JmImgViewMgr();

    // Hooks for derived managers: an engine text a hotspot names, and a notice in place.
    virtual void processHotElement(QvmViewId view, char* text);
    virtual void createHelpLabel(QvmViewId view, QvmGui* gui, QvmGui* outGui);
    virtual const char* className();

    unsigned char hasGlExt() const { return _hasGlExt; }
    const JmImgViewArray& images() const { return _images; }

    JmImgView* showGraphic(QvmViewId view, QvmExrefId xref, unsigned long eid,
                           const char* attributes, int type);
    // showGraphic for the element's figure script, the figure recorded in the histories.
    JmImgView* showFigure(QvmViewId view, QvmExrefId xref, unsigned long eid,
                          const char* attributes, int type, const char* script);
    JmImgView* createObj(QvmViewId view, QvmExrefId xref, unsigned long eid, const char* path,
                         const char* title, int type);
    void processHotSpot(QvmGraphicId graphic, int x, int y);
    void closeBook(QvmBookId book);
    void removeImg(JmImgView* window);
    JmImgView* findImg(const char* path);
    JmImgView* findImg(QvmGraphicId graphic);

    // Engine handlers.
    static void* grfxView(QvmViewId view, void* mgr, QvmExrefId xref, unsigned long eid,
                          const char* attributes);
    static void* vectorView(QvmViewId view, void* mgr, QvmExrefId xref, unsigned long eid,
                            const char* attributes);
    static void* audioView(QvmViewId view, void* mgr, QvmExrefId xref, unsigned long eid,
                           const char* attributes);
    static void* mediaView(QvmViewId view, void* mgr, QvmExrefId xref, unsigned long eid,
                           const char* attributes);
    static void grfxRefresh(QvmViewId view, void* window, QvmExrefId xref, unsigned long eid);
    static void grfxDestroy(QvmViewId view, void* window, QvmExrefId xref, unsigned long eid);
    static int cr(QvmViewId view, void* mgr, const char* attributes, QvmGui* gui, int width,
                  QvmGui* outGui, void** outData);
    static void ds(QvmViewId view, void* mgr, QvmGui* gui, void* data);
    static int grfxHot(QvmGraphicId graphic, void* mgr, int x, int y, int, int);
    // A book view is going: the windows it opened without an engine reference go with it.
    static int viewGone(QvmViewId view, void* mgr, void*, void*, void*);

private:
    // The custom object of attributes: the window, or (gui given) the object in place.
    JmImgView* customObject(QvmViewId view, const char* attributes, QvmGui* gui, int width,
                            QvmGui* outGui, void** outData);
    void refuse(QvmViewId view, const JmStr& message, QvmGui* gui, QvmGui* outGui, void** outData);
    void warn(QvmViewId view, const char* message);
    void closeView(QvmViewId view);

    JmImgViewArray _images;
    unsigned char _hasGlExt;
};

#pragma GCC visibility pop
#endif
