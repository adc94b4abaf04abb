// The graphic record: one picture viewer (raster or CGM), in a raster window of its own or in
// a widget of the caller's.
#ifndef VORDIX_JQR_QVM_GRAPHIC_H
#define VORDIX_JQR_QVM_GRAPHIC_H

#include "jqr/qvm/qvm_private.h"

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
    Rwin* graphicWindow;  // null for a viewer in the caller's widget
    WinObj* host;         // the wrapper of the caller's widget; not self-destroying
    Raster* raster;
    Cgm* cgm;
    int defaultWidth, defaultHeight;
    char fileName[QVM_GRAPHIC_FILE];
    _QvmGraphicCallback callbacks[QVM_GRAPHIC_CALLBACKS];  // 0 destroy list, 1 point, 2 region
};

// The graphic whose viewer reports through the built-in handlers; null for a viewer of an
// inline figure.
_QvmGraphic* _QVMgraphicOfViewer(const void* viewer);

#endif
