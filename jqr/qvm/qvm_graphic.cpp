// Graphics: the engine interface's handle on one raster or CGM picture viewer, its window's
// and viewer's messages, and its callback slots.
#include <string.h>

#include <map>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "jqr/cgm/Cgm.h"
#include "jqr/mgr/MgrFrame.h"
#include "jqr/qvm/qvm_graphic.h"
#include "jqr/qvm/qvm_print.h"
#include "jqr/raster/Raster.h"
#include "jqr/rwin/Rwin.h"

namespace {

// Builds, drives and tears down a graphic: a heap record with at most one raster or CGM viewer,
// shown in a window of its own or inside a caller's widget. Viewer messages find their record
// through the map in graphicViewers, window messages through the window's ownerData; both end in a
// callback slot or in one of the public operations. Construction goes from window or host to
// record to viewer, and a failure unwinds it in the creating function. Destruction marks the stamp
// dead, raises slot 0, then drops viewers, window, host and record. The functions with Raster in
// their names forward to the Graphic ones.
enum { GRAPHIC_WINDOW_FLAGS = RWIN_HAS_PRINT | RWIN_HAS_ZOOM, GRAPHIC_NEW_KIND = 16 };

// The graphicViewers that report to a graphic through the built-in handlers.
std::map<const void*, _QvmGraphic*>& graphicViewers()
{
    // Being local to the function, the map is built on first use and does not depend on the
    // start-up order of other static objects.
    static std::map<const void*, _QvmGraphic*> map;
    return map;
}

// An empty slot is skipped silently. The index is not checked here, so kind must be 0, 1 or 2.
void graphicRaiseCallback(_QvmGraphic* graphic, int kind, int a, int b, int c, int d)
{
    _QvmGraphicCallback& slot = graphic->callbacks[kind];
    if (slot.callback)
        slot.callback(graphic, slot.data, a, b, c, d);
}

// Sits in slot 0 and fans one raise out to many callbacks: list is the vector kept as the slot's
// data, and each entry is called with the graphic, its own data and four zeros.
int graphicCallDestroyList(QvmGraphicId graphic, void* list, int, int, int, int)
{
    _QVMwalkCallbackVector(
        static_cast<_Ilist*>(list),
        [](_QvmVectorEntry* entry, void* data) {
            // Vector entries hold their callback under a generic type, so it must be cast back to
            // the exact type that graphic callbacks are registered with.
            reinterpret_cast<QvmGraphicCallbackProc>(entry->callback)(
                static_cast<_QvmGraphic*>(data), entry->data, 0, 0, 0, 0);
        },
        graphic);
    return 0;
}

// Both tests are strict, so a command goes off when its limit is reached: with current 100,
// maximum 400 and minimum 100, zooming in is enabled (100 < 400) and zooming out is disabled (100
// < 100 fails).
void graphicZoomItems(_QvmGraphic* graphic, int current, int maximum, int minimum)
{
    // Null for a viewer in the caller's widget, and for a moment while QVMnewGraphic maps a new
    // viewer.
    Rwin* window = graphic->graphicWindow;
    if (!window)
        return;
    if (current < maximum)
        window->enableZoomIn();
    else
        window->disableZoomIn();
    if (minimum < current)
        window->enableZoomOut();
    else
        window->disableZoomOut();
}

// A callback in slot 2 replaces the default action: the application then gets the rectangle and
// the picture stays as it is. With the slot empty the viewer zooms to the rectangle.
void graphicPickedRegion(_QvmGraphic* graphic, int x, int y, int width, int height)
{
    if (graphic->callbacks[2].callback)
        graphicRaiseCallback(graphic, 2, x, y, width, height);
    else
        QVMgraphicZoomToRegion(graphic, x, y, width, height);
}

// The meaning of a to d depends on the message: a point uses a and b, a region is x, y, width and
// height, and a zoom carries current, maximum and minimum in that order.
void graphicRasterMessage(Raster* raster, RasterMessage message, int a, int b, int c, int d)
{
    // The lookup fails while the viewer's constructor is still running, because graphicMakeViewer
    // registers it afterwards, and again once graphicDeleteViewers has erased it. Such early and
    // late messages are dropped.
    _QvmGraphic* graphic = _QVMgraphicOfViewer(raster);
    if (!graphic)
        return;
    if (message == RASTER_POINT)
        graphicRaiseCallback(graphic, 1, a, b, 0, 0);
    else if (message == RASTER_REGION)
        graphicPickedRegion(graphic, a, b, c, d);
    else if (message == RASTER_ZOOM)
        graphicZoomItems(graphic, a, b, c);
}

// Routes exactly as graphicRasterMessage does, so an application callback gets the same arguments
// for either kind of viewer.
void graphicCgmMessage(Cgm* cgm, CgmMessage message, int a, int b, int c, int d)
{
    _QvmGraphic* graphic = _QVMgraphicOfViewer(cgm);
    if (!graphic)
        return;
    if (message == CGM_POINT)
        graphicRaiseCallback(graphic, 1, a, b, 0, 0);
    else if (message == CGM_REGION)
        graphicPickedRegion(graphic, a, b, c, d);
    else if (message == CGM_ZOOM)
        graphicZoomItems(graphic, a, b, c);
}

// What argument holds depends on the message: a printer name for RWIN_PRINT, an integer stored in
// the pointer itself for RWIN_ZOOM, and a value handed on untouched for RWIN_APPLICATION.
void graphicHandleWindowMessage(Rwin* window, RwinMessage message, void* argument)
{
    auto* graphic = static_cast<_QvmGraphic*>(window->ownerData);
    // QVMdestroyGraphic marks the record dead before it runs the destroy callbacks, and clears
    // ownerData before it releases the window, so messages sent during the teardown stop here.
    if (!graphic || graphic->stamp != QVM_STAMP_ALIVE)
        return;
    switch (message) {
    case RWIN_CLOSE:
        // Frees the record, so nothing after this call may use graphic.
        QVMdestroyGraphic(graphic);
        break;
    case RWIN_PRINT:
        // The window's field names a printer, never a file.
        QVMsetOption(graphic->context, 0, nullptr);
        // The viewer pointer is passed untyped; the number beside it, 2 for a CGM and 1 for a
        // raster, tells which it is. Both are chosen by the same test and must stay in step.
        _QVMprintObject(graphic->context, graphic->cgm ? (void*)graphic->cgm : graphic->raster,
                        graphic->fileName, graphic->cgm ? 2 : 1,
                        static_cast<const char*>(argument));
        break;
    case RWIN_APPLICATION:
        _QVMcallApplicationCallback(graphic->context, 4, argument, graphic, nullptr, nullptr);
        break;
    case RWIN_RESET_ZOOM:
        QVMgraphicZoomReset(graphic);
        break;
    case RWIN_ZOOM:
        // The pointer value is a percentage: 150 becomes a factor of 1.5.
        QVMgraphicZoom(graphic, (double)(intptr_t)argument / 100.0);
        break;
    default:
        break;
    }
}

// A close message destroys the graphic and releases this very window while the window's own code
// is still on the call stack. The two dispatch calls mark that span, so they must stay paired,
// with no return between them.
void graphicWindowMessage(Rwin* window, RwinMessage message, void* argument)
{
    _QVMwindowDispatch(1);
    graphicHandleWindowMessage(window, message, argument);
    _QVMwindowDispatch(-1);
}

// The close hook set by QVMnewGraphic. It needs the same bracket as graphicWindowMessage, since it
// too releases the window that is calling it.
void graphicWindowClosed(void* graphic)
{
    _QVMwindowDispatch(1);
    QVMdestroyGraphic(static_cast<_QvmGraphic*>(graphic));
    _QVMwindowDispatch(-1);
}

// The result is null when the graphic has neither viewer, so callers test for one first.
WinObj* graphicViewerObject(_QvmGraphic* graphic)
{
    return graphic->raster ? static_cast<WinObj*>(graphic->raster)
                           : static_cast<WinObj*>(graphic->cgm);
}

// The viewer inside parent; -1 for type 2 or a viewer that was not made, 0 otherwise (other
// types make none). A viewer with the built-in handlers reports to the graphic.
int graphicMakeViewer(_QvmGraphic* graphic, WinObj* parent, int type, const _QvmViewerHandlers* own)
{
    _QvmContext* context = graphic->context;
    if (type == 0) {
        graphic->raster = new Raster(context->pg, parent, own ? own->raster : graphicRasterMessage);
        // A viewer without a widget counts as not made. It stays in the record, and the caller's
        // graphicDeleteViewers disposes of it.
        if (!graphic->raster->widget)
            return -1;
        if (!own)
            graphicViewers()[graphic->raster] = graphic;
    } else if (type == 1) {
        graphic->cgm = new Cgm(context->pg, context->colors, context->fonts, parent,
                               own ? own->cgm : graphicCgmMessage);
        if (!graphic->cgm->widget)
            return -1;
        if (!own)
            graphicViewers()[graphic->cgm] = graphic;
    } else if (type == 2) {
        return -1;
    }
    return 0;
}

// The map entries go first: a later viewer could be allocated at the same address, and a stale
// entry would send its messages to the wrong graphic. This also works on a half-built record,
// because erasing an absent key and deleting null do nothing.
void graphicDeleteViewers(_QvmGraphic* graphic)
{
    graphicViewers().erase(graphic->cgm);
    graphicViewers().erase(graphic->raster);
    delete graphic->cgm;
    delete graphic->raster;
    graphic->cgm = nullptr;
    graphic->raster = nullptr;
}

} // namespace

_QvmGraphic* _QVMnewGraphicFromObj(_QvmContext* context, WinObj* parent, int type, Rwin* window,
                                   const _QvmViewerHandlers* handlers)
{
    // The viewers, host, default size and callback slots are not set below, so this relies on the
    // memory arriving zeroed.
    auto* graphic = static_cast<_QvmGraphic*>(OScalloc(sizeof(_QvmGraphic)));
    if (!graphic)
        return nullptr;
    graphic->stamp = QVM_STAMP_ALIVE;
    graphic->context = context;
    graphic->graphicWindow = window;
    // Only the record and its viewer are undone here. The parent and the window belong to the
    // caller, which deletes them when it gets null.
    if (graphicMakeViewer(graphic, parent, type, handlers) != 0) {
        graphicDeleteViewers(graphic);
        OSfree(graphic);
        return nullptr;
    }
    // The viewer exists by now, but the creating function has yet to set the window's ownerData
    // and close hook, or the host.
    _QVMcallApplicationCallback(context, GRAPHIC_NEW_KIND, graphic, nullptr, nullptr, nullptr);
    return graphic;
}

_QvmGraphic* _QVMgraphicOfViewer(const void* viewer)
{
    auto found = graphicViewers().find(viewer);
    return found == graphicViewers().end() ? nullptr : found->second;
}

QvmGraphicId QVMnewGraphic(QvmContextId context, const char* title, int type)
{
    if (!context || !context->pg)
        return nullptr;
    // In frame mode the new window is given the frame window as its parent argument, so the frame
    // must have been made first. Outside that mode a null frame window is simply passed on.
    if ((context->flags & QVM_FRAME_MODE) && !context->frameWindow) {
        _QVMsetError(2);
        ERRraise(context->err, QVM_ERR_NO_FRAME_WINDOW);
        return nullptr;
    }
    if (!title)
        title = QVMlookupString(context, QVM_MSG_GRAPHIC_TITLE, 0);
    Rwin* window = new Rwin(context->pg, context->frameWindow, "graphic", title,
                            graphicWindowMessage, GRAPHIC_WINDOW_FLAGS);
    // A window without a widget skips the record altogether, so both kinds of failure meet in the
    // one cleanup below.
    _QvmGraphic* graphic =
        window->widget ? _QVMnewGraphicFromObj(context, window->frame, type, window, nullptr)
                       : nullptr;
    if (!graphic) {
        delete window;
        return nullptr;
    }
    // The window is constructed before its graphic exists, so the two links back to the graphic
    // can only be set here.
    window->setCloseInfo(graphicWindowClosed, graphic);
    window->ownerData = graphic;
    // Managed inside the work area now; the window stays hidden until the caller maps it.
    graphic->graphicWindow = nullptr;
    // With graphicWindow null, QVMmapGraphic takes its other branch and maps the viewer instead of
    // the window.
    QVMmapGraphic(graphic);
    graphic->graphicWindow = window;
    return graphic;
}

// Wraps the caller's widget in a WinObj that the graphic then owns: QVMdestroyGraphic deletes the
// wrapper, and a failure here deletes it at once.
QvmGraphicId QVMnewGraphicFromX(QvmContextId context, Widget widget, int type)
{
    if (!context || !context->pg || !widget)
        return nullptr;
    auto* host = new WinObj(context->pg, widget);
    _QvmGraphic* graphic = _QVMnewGraphicFromObj(context, host, type, nullptr, nullptr);
    if (!graphic) {
        delete host;
        return nullptr;
    }
    graphic->host = host;
    return graphic;
}

// Takes just the widget from the GUI record; its display and application context are not read.
// Unlike QVMnewGraphicFromX it also turns on the viewer's active display.
QvmGraphicId QVMnewGraphicFromGUI(QvmContextId context, QvmGui* gui, int type)
{
    _QvmGraphic* graphic = gui ? QVMnewGraphicFromX(context, gui->window, type) : nullptr;
    if (graphic && graphic->raster)
        graphic->raster->showActive(1);
    else if (graphic && graphic->cgm)
        graphic->cgm->showActive(1);
    return graphic;
}

// The result is 0 in every case, so it does not tell whether anything was destroyed. Null and an
// already dead graphic return quietly, while a stamp that is neither alive nor dead is reported by
// _QVMcheckStamp.
int QVMdestroyGraphic(QvmGraphicId graphic)
{
    if (!graphic || graphic->stamp == QVM_STAMP_DEAD)
        return 0;
    if (!_QVMcheckStamp(graphic->stamp, "QVMdestroyGraphic"))
        return 0;
    // Marked dead before the callbacks run, so a destroy callback that calls this function again
    // returns at the first test and the record is not freed twice.
    graphic->stamp = QVM_STAMP_DEAD;
    graphicRaiseCallback(graphic, 0, 0, 0, 0, 0);
    // The data of slot 0 is the vector the raise above has just walked, so it can be deleted only
    // after that.
    if (graphic->callbacks[0].callback)
        _QVMdeleteCallbackVector(static_cast<_Ilist*>(graphic->callbacks[0].data));
    graphicDeleteViewers(graphic);
    if (graphic->graphicWindow) {
        _QVMcleanupMenuItemList(graphic->graphicWindow);
        // Cut before the release, so a message the window still delivers finds no graphic.
        graphic->graphicWindow->ownerData = nullptr;
        _QVMreleaseWindow(graphic->context, graphic->graphicWindow);
    }
    // The wrapper goes after the viewer that was made inside it. It is null for a graphic with a
    // window of its own.
    delete graphic->host;
    graphic->stamp = 0;
    OSfree(graphic);
    return 0;
}

// Returns 0 when loaded, 2 when the CGM loader answers -2, and -1 for other failures, including a
// graphic without a viewer.
int QVMloadGraphicFile(QvmGraphicId graphic, const char* path)
{
    if (!graphic || !path || OSfile(path) != 1)
        return -1;
    // Kept for the print message, which passes it to _QVMprintObject. It is set before loading, so
    // it holds the last path tried.
    snprintf(graphic->fileName, sizeof graphic->fileName, "%s", path);
    if (graphic->raster) {
        if (graphic->raster->loadFile(path, 0, 0) != 0)
            return -1;
        graphic->raster->redraw();
        return 0;
    }
    if (graphic->cgm) {
        // The default geometry is used by this call alone; a raster is loaded without it.
        int loaded = graphic->cgm->loadFile(path, graphic->defaultWidth, graphic->defaultHeight);
        if (loaded == 0)
            graphic->cgm->redraw();
        return loaded == 0 ? 0 : loaded == -2 ? 2 : -1;
    }
    return -1;
}

// Works on rasters only, and neither stores a file name nor redraws. The loader's result is turned
// round: initFromFunction is nonzero on success, where this function returns 0.
int QVMloadGraphicFileFromProc(QvmGraphicId graphic, const char* name, QvmGraphicLoaderProc loader,
                               void* loaderData)
{
    if (!graphic || !graphic->raster || !loader)
        return -1;
    return graphic->raster->initFromFunction(loader, loaderData, const_cast<char*>(name)) ? 0 : -1;
}

// The values are stored unchecked and take effect at the next CGM load; a picture already shown
// keeps its size.
int QVMsetDefaultGraphicGeometry(QvmGraphicId graphic, int width, int height)
{
    if (!graphic)
        return -1;
    graphic->defaultWidth = width;
    graphic->defaultHeight = height;
    return 0;
}

// A CGM graphic gives -1 and leaves the outputs untouched. Either output may be null.
int QVMgetGraphicDimensions(QvmGraphicId graphic, int* width, int* height)
{
    if (!graphic || !graphic->raster)
        return -1;
    if (width)
        *width = graphic->raster->width;
    if (height)
        *height = graphic->raster->height;
    return 0;
}

int QVMnormalizeGraphicCoords(QvmGraphicId graphic, int x, int y, double* px, double* py)
{
    double ignoredX, ignoredY;
    // Null outputs are pointed at locals, so the code below can write through both without
    // testing. Without a viewer the outputs stay 0.0 and the result is 2.
    px = px ? px : &ignoredX;
    py = py ? py : &ignoredY;
    *px = *py = 0.0;
    if (graphic && graphic->cgm)
        graphic->cgm->normalizeCoords(x, y, px, py);
    else if (graphic && graphic->raster)
        graphic->raster->normalizeCoords(x, y, px, py);
    else
        return 2;
    return 0;
}

// The factor goes to the viewer unchecked. A graphic without a viewer still returns 0; only a null
// graphic is an error.
int QVMgraphicZoom(QvmGraphicId graphic, double factor)
{
    if (!graphic)
        return -1;
    if (graphic->raster) {
        graphic->raster->zoom(factor);
        graphic->raster->redraw();
    }
    if (graphic->cgm) {
        graphic->cgm->zoom(factor);
        graphic->cgm->redraw();
    }
    return 0;
}

// Also the default action for a region picked in the viewer when slot 2 is empty.
int QVMgraphicZoomToRegion(QvmGraphicId graphic, int x, int y, int width, int height)
{
    if (!graphic)
        return -1;
    if (graphic->raster) {
        graphic->raster->zoomToRegion(x, y, width, height);
        graphic->raster->redraw();
    }
    if (graphic->cgm) {
        graphic->cgm->zoomToRegion(x, y, width, height);
        graphic->cgm->redraw();
    }
    return 0;
}

// For a CGM, resetting means fitting the picture to the window; a raster has a reset of its own.
int QVMgraphicZoomReset(QvmGraphicId graphic)
{
    if (!graphic)
        return -1;
    if (graphic->raster) {
        graphic->raster->zoomReset();
        graphic->raster->redraw();
    }
    if (graphic->cgm) {
        graphic->cgm->fitToWindow();
        graphic->cgm->redraw();
    }
    return 0;
}

int QVMhighlightGraphicRegion(QvmGraphicId graphic, int x, int y, int width, int height)
{
    if (!graphic || !graphic->raster)
        return -1;
    graphic->raster->highlightRegion(x, y, width, height);
    return 0;
}

int QVMunhighlightGraphicRegion(QvmGraphicId graphic)
{
    if (!graphic || !graphic->raster)
        return -1;
    graphic->raster->unhighlightRegion();
    return 0;
}

// Kinds 0 to 2 are accepted. Kind 0 is set up as a list, with graphicCallDestroyList as the
// function that runs it, so several destroy callbacks can live side by side.
int QVMaddGraphicCallback(QvmGraphicId graphic, int kind, QvmGraphicCallbackProc callback,
                          void* data)
{
    if (!graphic || kind < 0 || kind >= QVM_GRAPHIC_CALLBACKS)
        return -1;
    _QVMsetCallbackSlot(graphic->callbacks[kind], kind == 0, callback, data,
                        static_cast<QvmGraphicCallbackProc>(graphicCallDestroyList));
    return 0;
}

int QVMinqGraphicCallback(QvmGraphicId graphic, int kind, QvmGraphicCallbackProc* callback,
                          void** data)
{
    if (!graphic || kind < 0 || kind >= QVM_GRAPHIC_CALLBACKS)
        return -1;
    if (callback)
        *callback = graphic->callbacks[kind].callback;
    if (data)
        *data = graphic->callbacks[kind].data;
    return 0;
}

// A graphic with a window maps that window, its viewer having been mapped when it was made; one in
// a caller's widget maps the viewer itself.
int QVMmapGraphic(QvmGraphicId graphic)
{
    if (!graphic)
        return 0;
    if (graphic->graphicWindow) {
        graphic->graphicWindow->map();
    } else {
        if (graphic->raster)
            graphic->raster->map();
        if (graphic->cgm)
            graphic->cgm->map();
    }
    return 0;
}

int QVMunmapGraphic(QvmGraphicId graphic)
{
    if (!graphic)
        return 0;
    if (graphic->graphicWindow) {
        graphic->graphicWindow->unmap();
    } else {
        if (graphic->raster)
            graphic->raster->unmap();
        if (graphic->cgm)
            graphic->cgm->unmap();
    }
    return 0;
}

// Does nothing for a graphic in a caller's widget, as there is no window to restack, and still
// returns 0.
int QVMraiseGraphic(QvmGraphicId graphic)
{
    if (graphic && graphic->graphicWindow)
        graphic->graphicWindow->raise();
    return 0;
}

int QVMlowerGraphic(QvmGraphicId graphic)
{
    if (graphic && graphic->graphicWindow)
        graphic->graphicWindow->lower();
    return 0;
}

int QVMenableGraphic(QvmGraphicId graphic, int active)
{
    if (!graphic || (!graphic->cgm && !graphic->raster))
        return -1;
    if (graphic->cgm)
        graphic->cgm->showActive((char)active);
    else
        graphic->raster->showActive((char)active);
    return 0;
}

int QVMremoveGraphicScrollbars(QvmGraphicId graphic)
{
    if (!graphic || (!graphic->cgm && !graphic->raster))
        return -1;
    if (graphic->cgm)
        graphic->cgm->removeScrollbars();
    else
        graphic->raster->removeScrollbars();
    return 0;
}

Widget QVMinqGraphicWidget(QvmGraphicId graphic)
{
    if (!graphic || (!graphic->cgm && !graphic->raster))
        return 0;
    return graphicViewerObject(graphic)->widget;
}

// The record is static and shared by all graphics, so a caller must use or copy it before the next
// call. Only the widget is filled in; display and application context are null.
QvmGui* QVMinqGraphicGUI(QvmGraphicId graphic)
{
    static QvmGui gui;
    Widget widget = QVMinqGraphicWidget(graphic);
    if (!widget)
        return nullptr;
    gui = {nullptr, nullptr, widget};
    return &gui;
}

// The raster names fix the type to 0 when creating. The remaining ones forward their arguments
// unchanged and do not check that the graphic is a raster.
QvmGraphicId QVMnewRaster(QvmContextId context, const char* title)
{
    return QVMnewGraphic(context, title, 0);
}
QvmGraphicId QVMnewRasterFromX(QvmContextId context, Widget widget)
{
    return QVMnewGraphicFromX(context, widget, 0);
}
int QVMdestroyRaster(QvmGraphicId graphic)
{
    return QVMdestroyGraphic(graphic);
}
int QVMloadRasterFile(QvmGraphicId graphic, const char* path)
{
    return QVMloadGraphicFile(graphic, path);
}
Widget QVMinqRasterWidget(QvmGraphicId graphic)
{
    return QVMinqGraphicWidget(graphic);
}
int QVMmapRaster(QvmGraphicId graphic)
{
    return QVMmapGraphic(graphic);
}
int QVMunmapRaster(QvmGraphicId graphic)
{
    return QVMunmapGraphic(graphic);
}
int QVMraiseRaster(QvmGraphicId graphic)
{
    return QVMraiseGraphic(graphic);
}
int QVMlowerRaster(QvmGraphicId graphic)
{
    return QVMlowerGraphic(graphic);
}
int QVMaddRasterCallback(QvmGraphicId graphic, int kind, QvmGraphicCallbackProc callback,
                         void* data)
{
    return QVMaddGraphicCallback(graphic, kind, callback, data);
}
int QVMhighlightRasterRegion(QvmGraphicId graphic, int x, int y, int width, int height)
{
    return QVMhighlightGraphicRegion(graphic, x, y, width, height);
}
int QVMunhighlightRasterRegion(QvmGraphicId graphic)
{
    return QVMunhighlightGraphicRegion(graphic);
}
