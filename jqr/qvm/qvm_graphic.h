// The graphic record: one picture viewer (raster or CGM), in a raster window of its own or in
// a widget of the caller's.
#ifndef VORDIX_JQR_QVM_GRAPHIC_H
#define VORDIX_JQR_QVM_GRAPHIC_H

#include "jqr/cgm/Cgm.h"
#include "jqr/qvm/qvm_private.h"
#include "jqr/raster/Raster.h"

class Raster;
class Cgm;
class Rwin;

enum { QVM_GRAPHIC_CALLBACKS = 3, QVM_GRAPHIC_FILE = 256 };

struct _QvmGraphicCallback {
    QvmGraphicCallbackProc callback;
    void* data;
};

struct _QvmGraphic {
    _QvmContext* context;
    uint32_t stamp;
    Rwin* graphicWindow; // null for a viewer in the caller's widget
    WinObj* host; // the wrapper of the caller's widget; not self-destroying
    Raster* raster;
    Cgm* cgm;
    int defaultWidth, defaultHeight;
    char fileName[QVM_GRAPHIC_FILE];
    _QvmGraphicCallback callbacks[QVM_GRAPHIC_CALLBACKS]; // 0 destroy list, 1 point, 2 region
};

// Viewer handlers that replace the built-in ones (the inline figures').
struct _QvmViewerHandlers {
    void (*raster)(Raster* raster, enum RasterMessage message, int a, int b, int c, int d);
    void (*cgm)(Cgm* cgm, enum CgmMessage message, int a, int b, int c, int d);
};

// A graphic whose viewer is made inside parent, held by window when given; handlers null for
// the built-in ones. Null for type 2 or a viewer that was not made.
_QvmGraphic* _QVMnewGraphicFromObj(_QvmContext* context, WinObj* parent, int type, Rwin* window,
                                   const _QvmViewerHandlers* handlers);

// The graphic whose viewer reports through the built-in handlers; null for a viewer of an
// inline figure.
_QvmGraphic* _QVMgraphicOfViewer(const void* viewer);

#endif
