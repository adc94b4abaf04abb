#ifndef PRINT_UI_PUIOPTIONPANEL_H
#define PRINT_UI_PUIOPTIONPANEL_H

// A printer's own option panel: an X client, named after the printer, that shows the
// printer's special options and writes the chosen option text as a line on its standard
// output. The panel runs detached from the application on a pseudo-terminal of its own; its
// top-level window is found when it is mapped, withdrawn while the application's shell is
// unmapped and brought back when the shell is mapped again. Everything runs in the
// application's event loop.
//
// Programs lie in <spool root>/gui_interface/ELF/<printer>.gui, else in
// <spool root>/gui_interface/<printer>.gui (the spool root of the spooler library).

#include <X11/Intrinsic.h>
#include <X11/Xutil.h>
#include <sys/types.h>

enum { PuiPANEL_ERROR = 1, PuiPANEL_MAPPED = 2, PuiPANEL_DATA = 3, PuiPANEL_DEATH = 4 };
enum {
    PuiPANEL_ERROR_CALLBACK = 0,
    PuiPANEL_MAPPED_CALLBACK = 1,
    PuiPANEL_DEATH_CALLBACK = 2,
    PuiPANEL_DATA_CALLBACK = 3
};

typedef struct {
    int reason;
    int value; // error number or exit status
    Window window;
    char* data; // the program's output line, valid during the call
} PuiOptionPanelCallbackStruct;

struct PuiOptionPanel;
typedef void (*PuiOptionPanelProc)(PuiOptionPanel* panel, XtPointer clientData,
                                   PuiOptionPanelCallbackStruct* call);

typedef struct {
    char* user;
    char* files;
    char* options;
    char** extra;
    int numExtra;
} PuiOptionPanelArgs;

struct PuiOptionPanel {
    char* printerName;
    char* path;
    Widget parent;
    pid_t pid;
    int inputFd;
    int ptyFd;
    XtInputId inputId;
    Window window;
    Widget shell;
    Boolean searching;
    Boolean followParent;
    XSizeHints savedSizeHints;
    XWMHints savedWMHints;
    PuiOptionPanelProc errorProc, mappedProc, deathProc, dataProc;
    XtPointer errorData, mappedData, deathData, dataData;
};

Boolean _PuiOptionPanelExists(const char* printer);
Boolean _PuiOptionPanelAlive(PuiOptionPanel* panel);
// Null when the printer has no program, or its name could reach outside the panel folder.
PuiOptionPanel* _PuiOptionPanelCreate(Widget parent, const char* printerName, Boolean followParent);
void _PuiOptionPanelDestroy(PuiOptionPanel* panel);
void _PuiOptionPanelSetCallback(PuiOptionPanel* panel, int which, PuiOptionPanelProc proc,
                                XtPointer clientData);
// Starts the program, or raises its window when it runs (args may be null).
void _PuiOptionPanelExec(PuiOptionPanel* panel, PuiOptionPanelArgs* args);
void _PuiOptionPanelKill(PuiOptionPanel* panel, Boolean callDeath);

#endif
