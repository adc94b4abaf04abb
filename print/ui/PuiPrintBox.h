#ifndef PRINT_UI_PUIPRINTBOX_H
#define PRINT_UI_PUIPRINTBOX_H

// The print dialog: a Motif manager widget (a bulletin board) holding a list of the System V
// spooler's printers, a field for the files to print, the job options and a row of action
// buttons. It submits the job itself through the spooler library or leaves printing to the
// application, starts a printer's own option panel and saves the user's settings. An
// application may add one child of its own, the work area, shown above the controls.

#include <X11/Intrinsic.h>

#include "print/spool.h"

extern WidgetClass puiPrintBoxWidgetClass;

// Printing policy.
enum { PuiWIDGET_PRINTING = 1, PuiAPPLICATION_PRINTING = 2 };
// Placement of the action buttons.
enum { PuiBUTTONS_LEFT = 1, PuiBUTTONS_RIGHT = 2, PuiBUTTONS_CENTER = 3 };
// What Print submits.
enum { PuiJOB_FILENAME = 1, PuiJOB_FD = 2, PuiJOB_BUFFER = 3 };
// Children of PuiPrintBoxGetChild.
enum {
    PuiDIALOG_PRINT_BUTTON = 1, PuiDIALOG_USER1_BUTTON = 2, PuiDIALOG_USER2_BUTTON = 3,
    PuiDIALOG_CANCEL_BUTTON = 4, PuiDIALOG_HELP_BUTTON = 5, PuiDIALOG_WORK_AREA = 6,
    PuiDIALOG_SEPARATOR = 7, PuiDIALOG_USER3_BUTTON = 8, PuiDIALOG_USER4_BUTTON = 9,
    PuiDIALOG_SAVE_BUTTON = 10, PuiDIALOG_OPTIONS_BUTTON = 11
};
// Callback reasons.
enum {
    PuiCR_PRINT = 1, PuiCR_USER1 = 2, PuiCR_USER2 = 3, PuiCR_CANCEL = 4, PuiCR_HELP = 5,
    PuiCR_JOB_INFO = 6, PuiCR_PRINTER_SELECT = 7, PuiCR_ERROR = 8, PuiCR_PRINTER_ACTION = 9,
    PuiCR_USER3 = 10, PuiCR_USER4 = 11, PuiCR_SAVE = 12, PuiCR_OPTION_ERROR = 13
};

typedef struct {
    int reason;
    XEvent* event;
    SLJob* job;      // PuiCR_JOB_INFO: the spooler library's record
    char* printer;   // printer selection: not the receiver's
    int position;    // printer selection: 1-based
    int value;       // PuiCR_ERROR, PuiCR_OPTION_ERROR: error number or exit status
} PuiPrintBoxCallbackStruct;

// Resource names and classes.
#define PuiNprinter "printer"
#define PuiCPrinter "Printer"
#define PuiNjobType "jobType"
#define PuiCJobType "JobType"
#define PuiNfilename "filename"
#define PuiCFilename "Filename"
#define PuiNfd "fd"
#define PuiCFd "Fd"
#define PuiNbuffer "buffer"
#define PuiCBuffer "Buffer"
#define PuiNbufferSize "bufferSize"
#define PuiCBufferSize "BufferSize"
#define PuiNprintingPolicy "printingPolicy"
#define PuiCPrintingPolicy "PrintingPolicy"
#define PuiRPrintingPolicy "PrintingPolicy"
#define PuiNprinterList "printerList"
#define PuiCPrinterList "PrinterList"
#define PuiNnumPrinters "numPrinters"
#define PuiCNumPrinters "NumPrinters"
#define PuiNdefPrinter "defPrinter"
#define PuiCDefPrinter "DefPrinter"
#define PuiNshowFilename "showFilename"
#define PuiNshowOptions "showOptions"
#define PuiNshowNumCopies "showNumCopies"
#define PuiNshowBannerTitle "showBannerTitle"
#define PuiNshowCompletion "showCompletion"
#define PuiNshowHandling "showHandling"
#define PuiNshowPrinterOptions "showPrinterOptions"
#define PuiNshowOptionsButton "showOptionsButton"
#define PuiNshowSaveButton "showSaveButton"
#define PuiNbuttonPlacement "buttonPlacement"
#define PuiCButtonPlacement "ButtonPlacement"
#define PuiRButtonPlacement "ButtonPlacement"
#define PuiNbuttonSpacing "buttonSpacing"
#define PuiCButtonSpacing "ButtonSpacing"
#define PuiNlistVisibleItemCount "listVisibleItemCount"
#define PuiNprinterFont "printerFont"
#define PuiNdefaultPrinterFont "defaultPrinterFont"
#define PuiNbusyCursor "busyCursor"
#define PuiNinsensitiveForeground "insensitiveForeground"
#define PuiNinsensitiveBackground "insensitiveBackground"
#define PuiNfilenameSensitive "filenameSensitive"
#define PuiNnumCopiesSensitive "numCopiesSensitive"
#define PuiNprinterOptionsSensitive "printerOptionsSensitive"
#define PuiNprintCallback "printCallback"
#define PuiNuser1Callback "user1Callback"
#define PuiNuser2Callback "user2Callback"
#define PuiNuser3Callback "user3Callback"
#define PuiNuser4Callback "user4Callback"
#define PuiNsaveCallback "saveCallback"
#define PuiNcancelCallback "cancelCallback"
#define PuiNhelpCallback "helpCallback"
#define PuiNjobInfoCallback "jobInfoCallback"
#define PuiNprinterSelectCallback "printerSelectCallback"
#define PuiNprinterActionCallback "printerActionCallback"
#define PuiNerrorCallback "errorCallback"
#define PuiNoptionErrorCallback "optionErrorCallback"
#define PuiNprintLabelString "printLabelString"
#define PuiNuser1LabelString "user1LabelString"
#define PuiNuser2LabelString "user2LabelString"
#define PuiNuser3LabelString "user3LabelString"
#define PuiNuser4LabelString "user4LabelString"
#define PuiNoptionsbLabelString "optionsbLabelString"
#define PuiNsaveLabelString "saveLabelString"
#define PuiNcancelLabelString "cancelLabelString"
#define PuiNhelpLabelString "helpLabelString"
#define PuiNfilenameLabelString "filenameLabelString"
#define PuiNprinterLabelString "printerLabelString"
#define PuiNoptionLabelString "optionLabelString"
#define PuiNnumCopiesLabelString "numCopiesLabelString"
#define PuiNjobTitleLabelString "jobTitleLabelString"
#define PuiNjobDefTitleLabelString "jobDefTitleLabelString"
#define PuiNjobSpecTitleLabelString "jobSpecTitleLabelString"
#define PuiNcompletionLabelString "completionLabelString"
#define PuiNmailLabelString "mailLabelString"
#define PuiNmessageLabelString "messageLabelString"
#define PuiNhandlingLabelString "handlingLabelString"
#define PuiNcopyJobLabelString "copyJobLabelString"
#define PuiNlinkJobLabelString "linkJobLabelString"
#define PuiNprinterSpecLabelString "printerSpecLabelString"
#define PuiNsaveDlgTitleLabelString "saveDlgTitleLabelString"
#define PuiNsaveDlgSaveLabelString "saveDlgSaveLabelString"
#define PuiNsaveDlgUserLabelString "saveDlgUserLabelString"
#define PuiNsaveDlgAllLabelString "saveDlgAllLabelString"
#define PuiNsaveDlgCancelLabelString "saveDlgCancelLabelString"
#define PuiNsaveDlgMsgLabelString "saveDlgMsgLabelString"
#define PuiNnumCopies "numCopies"
#define PuiCNumCopies "NumCopies"
#define PuiNcopy "copy"
#define PuiCCopy "Copy"
#define PuiNmail "mail"
#define PuiCMail "Mail"
#define PuiNmessage "message"
#define PuiCMessage "Message"
#define PuiNjobTitle "jobTitle"
#define PuiCJobTitle "JobTitle"
#define PuiNprinterOptions "printerOptions"
#define PuiCPrinterOptions "PrinterOptions"

Widget PuiCreatePrintBox(Widget parent, const char* name, ArgList args, Cardinal numArgs);
// A dialog shell named name + "_popup" holding an unmanaged print box named name; managing
// the box pops the dialog up, and destroying the box destroys the shell.
Widget PuiCreatePrintDialog(Widget parent, const char* name, ArgList args, Cardinal numArgs);
Widget PuiPrintBoxGetChild(Widget box, int child);
// Acts as a press of Print.
void PuiPrintBoxDoPrint(Widget box);

Boolean PuiCvtStringToPrintingPolicy(Display* display, XrmValue* args, Cardinal* numArgs,
                                     XrmValue* from, XrmValue* to, XtPointer* data);
Boolean PuiCvtStringToButtonPlacement(Display* display, XrmValue* args, Cardinal* numArgs,
                                      XrmValue* from, XrmValue* to, XtPointer* data);

#endif
