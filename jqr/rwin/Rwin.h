// The raster window: a top-level window that frames one graphic pane (a raster view or a
// vector picture) under a menu bar built from the menu file "rwin". The window decides nothing
// about the picture: it turns menu commands into numbered messages to its owner (RwinMessage),
// greys the zoom and frame-stepping entries on the owner's request, and runs a small print
// dialog whose answer it passes on. The owner creates the pane inside `frame`.
#ifndef VORDIX_JQR_RWIN_RWIN_H
#define VORDIX_JQR_RWIN_RWIN_H

#include "jqr/menu/MenuBuilder.h"
#include "jqr/win/WinBase.h"
#pragma GCC visibility push(default)

class CtlTextForm;
class MgrDialog;
class MgrFrame;
class MgrMainwin;
class Rwin;

enum RwinMessage {
    RWIN_CLOSE = 0, // argument 0
    RWIN_PRINT = 1, // null: the default printer; else the printer field's text
    RWIN_HELP = 2, // the command name after "help-"
    RWIN_VIEW = 3, // 0 "same-view", 1 "new-view"
    RWIN_APPLICATION = 4, // any other command: its name
    RWIN_RESET_ZOOM = 5, // 0
    RWIN_FIRST_FRAME = 6, // 0
    RWIN_PREVIOUS_FRAME = 7,
    RWIN_NEXT_FRAME = 8,
    RWIN_ZOOM = 9 // a percentage: 200 zooms in, 50 out
};

// What the window offers besides its pane; the owner's flags for a window (3 a plain graphics
// window, 7 an enlarged raster picture, 15 an enlarged vector picture with frames).
enum RwinFlags : long {
    RWIN_HAS_PRINT = 0x1,
    RWIN_HAS_ZOOM = 0x2,
    RWIN_HAS_OPTIONS = 0x4,
    RWIN_HAS_FRAMES = 0x8
};

typedef void (*RwinCallback)(Rwin* window, RwinMessage message, void* argument);

class Rwin : public WinBase, public MenuBuilder {
public:
    Rwin(Pg* pg, WinObj* parent, const char* name, const char* title, RwinCallback callback,
         long flags);
    // The print dialog first, then the builder part and the window with its widget tree.
    ~Rwin() override;

    void enableZoomIn();
    void disableZoomIn();
    void enableZoomOut();
    void disableZoomOut();
    // "first" and "previous" while current > 1, "next" while count > 1 and current < count.
    void enableFrameGadgets(int current, int count);

    RwinCallback callback;
    void* ownerData; // the owner's; never read here
    MgrFrame* frame; // receives the graphic pane
    MgrDialog* printDialog; // made on first use
    CtlTextForm* printerField;
    int printChoice; // 1 the default printer, 0 the printer in the field

    // The menus' and the print dialog's reports.
    void _item(int code, int state);
    void _entry(const char* name, int state);
    void _choosePrinter(int choice);
    void _answerPrint(int confirmed);

private:
    void _send(RwinMessage message, void* argument);
    void _openPrintDialog();
    void _createPrintDialog();

    MgrMainwin* _main;
};

#pragma GCC visibility pop
#endif
