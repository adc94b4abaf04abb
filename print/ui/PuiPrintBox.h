#ifndef PRINT_UI_PUIPRINTBOX_H
#define PRINT_UI_PUIPRINTBOX_H

// The print dialog: a Motif manager widget (a bulletin board) holding a list of the System V
// spooler's printers, a field for the files to print, the job options and a row of action
// buttons. It submits the job itself through the spooler library or leaves printing to the
// application, starts a printer's own option panel and saves the user's settings. An
// application may add one child of its own, the work area, shown above the controls.

#include <X11/Intrinsic.h>

#include "print/spool.h"
#pragma GCC visibility push(default)

// Points at the class record in PuiPrintBoxClass.cpp; the record itself is local to that file, so
// other code reaches the class through this pointer.
extern WidgetClass puiPrintBoxWidgetClass;

// Printing policy.
enum { PuiWIDGET_PRINTING = 1, PuiAPPLICATION_PRINTING = 2 };
// Placement of the action buttons.
enum { PuiBUTTONS_LEFT = 1, PuiBUTTONS_RIGHT = 2, PuiBUTTONS_CENTER = 3 };
// What Print submits.
enum { PuiJOB_FILENAME = 1, PuiJOB_FD = 2, PuiJOB_BUFFER = 3 };
// Children of PuiPrintBoxGetChild.
enum {
    // These numbers are compiled into applications, so changing one breaks programs already built.
    // They are not in button order: the third and fourth user buttons are 8 and 9, after the
    // separator.
    PuiDIALOG_PRINT_BUTTON = 1,
    PuiDIALOG_USER1_BUTTON = 2,
    PuiDIALOG_USER2_BUTTON = 3,
    PuiDIALOG_CANCEL_BUTTON = 4,
    PuiDIALOG_HELP_BUTTON = 5,
    PuiDIALOG_WORK_AREA = 6,
    PuiDIALOG_SEPARATOR = 7,
    PuiDIALOG_USER3_BUTTON = 8,
    PuiDIALOG_USER4_BUTTON = 9,
    PuiDIALOG_SAVE_BUTTON = 10,
    // The options button has no press reason of its own in the PuiCR list; PuiCR_OPTION_ERROR is
    // the nearest, and it reports a failure.
    PuiDIALOG_OPTIONS_BUTTON = 11
};
// Callback reasons.
enum {
    // A series of its own, not to be mixed with the child numbers: cancel is 4 in both, but save
    // is 10 as a child and 12 as a reason. It also overlaps Motif's XmCR values, where XmCR_HELP
    // is 1, so a procedure shared with other Motif callbacks can't tell them apart by reason
    // alone.
    PuiCR_PRINT = 1,
    PuiCR_USER1 = 2,
    PuiCR_USER2 = 3,
    PuiCR_CANCEL = 4,
    PuiCR_HELP = 5,
    PuiCR_JOB_INFO = 6,
    PuiCR_PRINTER_SELECT = 7,
    PuiCR_ERROR = 8,
    PuiCR_PRINTER_ACTION = 9,
    PuiCR_USER3 = 10,
    PuiCR_USER4 = 11,
    PuiCR_SAVE = 12,
    PuiCR_OPTION_ERROR = 13
};

// Starts with reason and event, the layout of Motif's XmAnyCallbackStruct, so a generic handler
// can read those two through that type. Look at reason first, since it decides which of the later
// members mean something.
typedef struct {
    int reason;
    XEvent* event;
    SLJob* job; // PuiCR_JOB_INFO: the spooler library's record
    char* printer; // printer selection: not the receiver's
    // Counted the way XmList counts, so the first item is 1 and the matching C array index is one
    // less.
    int position; // printer selection: 1-based
    int value; // PuiCR_ERROR, PuiCR_OPTION_ERROR: error number or exit status
} PuiPrintBoxCallbackStruct;

// Resource names and classes.
#define PuiNprinter const_cast<char*>("printer")
// Xt takes resource names as plain char pointers, and the casts let the literals be passed to
// XtSetArg directly. The text behind them must not be written to.
#define PuiCPrinter const_cast<char*>("Printer")
// An integer resource without a word converter here: a resource file has to give the number, such
// as 2 for PuiJOB_FD.
#define PuiNjobType const_cast<char*>("jobType")
#define PuiCJobType const_cast<char*>("JobType")
#define PuiNfilename const_cast<char*>("filename")
#define PuiCFilename const_cast<char*>("Filename")
#define PuiNfd const_cast<char*>("fd")
#define PuiCFd const_cast<char*>("Fd")
// The buffer travels as an untyped pointer, which carries no length, so bufferSize has to be given
// along with it.
#define PuiNbuffer const_cast<char*>("buffer")
#define PuiCBuffer const_cast<char*>("Buffer")
#define PuiNbufferSize const_cast<char*>("bufferSize")
#define PuiCBufferSize const_cast<char*>("BufferSize")
#define PuiNprintingPolicy const_cast<char*>("printingPolicy")
#define PuiCPrintingPolicy const_cast<char*>("PrintingPolicy")
// The representation type, not the resource class, although both have the same spelling.
// PuiCvtStringToPrintingPolicy must be registered with Xt for this target type, or a word in a
// resource file can't be converted.
#define PuiRPrintingPolicy const_cast<char*>("PrintingPolicy")
#define PuiNprinterList const_cast<char*>("printerList")
#define PuiCPrinterList const_cast<char*>("PrinterList")
#define PuiNnumPrinters const_cast<char*>("numPrinters")
#define PuiCNumPrinters const_cast<char*>("NumPrinters")
#define PuiNdefPrinter const_cast<char*>("defPrinter")
#define PuiCDefPrinter const_cast<char*>("DefPrinter")
// The show switches have no PuiC macros; their class names, such as ShowFilename, are spelled out
// in the resource table. They all default to True.
#define PuiNshowFilename const_cast<char*>("showFilename")
#define PuiNshowOptions const_cast<char*>("showOptions")
#define PuiNshowNumCopies const_cast<char*>("showNumCopies")
#define PuiNshowBannerTitle const_cast<char*>("showBannerTitle")
#define PuiNshowCompletion const_cast<char*>("showCompletion")
#define PuiNshowHandling const_cast<char*>("showHandling")
#define PuiNshowPrinterOptions const_cast<char*>("showPrinterOptions")
#define PuiNshowOptionsButton const_cast<char*>("showOptionsButton")
#define PuiNshowSaveButton const_cast<char*>("showSaveButton")
#define PuiNbuttonPlacement const_cast<char*>("buttonPlacement")
#define PuiCButtonPlacement const_cast<char*>("ButtonPlacement")
#define PuiRButtonPlacement const_cast<char*>("ButtonPlacement")
#define PuiNbuttonSpacing const_cast<char*>("buttonSpacing")
#define PuiCButtonSpacing const_cast<char*>("ButtonSpacing")
#define PuiNlistVisibleItemCount const_cast<char*>("listVisibleItemCount")
#define PuiNprinterFont const_cast<char*>("printerFont")
#define PuiNdefaultPrinterFont const_cast<char*>("defaultPrinterFont")
#define PuiNbusyCursor const_cast<char*>("busyCursor")
#define PuiNinsensitiveForeground const_cast<char*>("insensitiveForeground")
#define PuiNinsensitiveBackground const_cast<char*>("insensitiveBackground")
// These three use Motif's class Sensitive, so a resource file line for that class also reaches the
// box's own sensitive resource. Use the instance name to set just one.
#define PuiNfilenameSensitive const_cast<char*>("filenameSensitive")
#define PuiNnumCopiesSensitive const_cast<char*>("numCopiesSensitive")
#define PuiNprinterOptionsSensitive const_cast<char*>("printerOptionsSensitive")
#define PuiNprintCallback const_cast<char*>("printCallback")
#define PuiNuser1Callback const_cast<char*>("user1Callback")
#define PuiNuser2Callback const_cast<char*>("user2Callback")
#define PuiNuser3Callback const_cast<char*>("user3Callback")
#define PuiNuser4Callback const_cast<char*>("user4Callback")
#define PuiNsaveCallback const_cast<char*>("saveCallback")
#define PuiNcancelCallback const_cast<char*>("cancelCallback")
#define PuiNhelpCallback const_cast<char*>("helpCallback")
#define PuiNjobInfoCallback const_cast<char*>("jobInfoCallback")
#define PuiNprinterSelectCallback const_cast<char*>("printerSelectCallback")
#define PuiNprinterActionCallback const_cast<char*>("printerActionCallback")
#define PuiNerrorCallback const_cast<char*>("errorCallback")
#define PuiNoptionErrorCallback const_cast<char*>("optionErrorCallback")
// Labels are compound strings: a program passes an XmString, not a char pointer, while resource
// file text goes through Motif's converter.
#define PuiNprintLabelString const_cast<char*>("printLabelString")
#define PuiNuser1LabelString const_cast<char*>("user1LabelString")
#define PuiNuser2LabelString const_cast<char*>("user2LabelString")
#define PuiNuser3LabelString const_cast<char*>("user3LabelString")
#define PuiNuser4LabelString const_cast<char*>("user4LabelString")
#define PuiNoptionsbLabelString const_cast<char*>("optionsbLabelString")
#define PuiNsaveLabelString const_cast<char*>("saveLabelString")
#define PuiNcancelLabelString const_cast<char*>("cancelLabelString")
#define PuiNhelpLabelString const_cast<char*>("helpLabelString")
#define PuiNfilenameLabelString const_cast<char*>("filenameLabelString")
#define PuiNprinterLabelString const_cast<char*>("printerLabelString")
#define PuiNoptionLabelString const_cast<char*>("optionLabelString")
#define PuiNnumCopiesLabelString const_cast<char*>("numCopiesLabelString")
#define PuiNjobTitleLabelString const_cast<char*>("jobTitleLabelString")
#define PuiNjobDefTitleLabelString const_cast<char*>("jobDefTitleLabelString")
#define PuiNjobSpecTitleLabelString const_cast<char*>("jobSpecTitleLabelString")
#define PuiNcompletionLabelString const_cast<char*>("completionLabelString")
#define PuiNmailLabelString const_cast<char*>("mailLabelString")
#define PuiNmessageLabelString const_cast<char*>("messageLabelString")
#define PuiNhandlingLabelString const_cast<char*>("handlingLabelString")
#define PuiNcopyJobLabelString const_cast<char*>("copyJobLabelString")
#define PuiNlinkJobLabelString const_cast<char*>("linkJobLabelString")
#define PuiNprinterSpecLabelString const_cast<char*>("printerSpecLabelString")
// The six save dialog labels are the ones with default text in the class table; the labels before
// them default to null.
#define PuiNsaveDlgTitleLabelString const_cast<char*>("saveDlgTitleLabelString")
#define PuiNsaveDlgSaveLabelString const_cast<char*>("saveDlgSaveLabelString")
#define PuiNsaveDlgUserLabelString const_cast<char*>("saveDlgUserLabelString")
#define PuiNsaveDlgAllLabelString const_cast<char*>("saveDlgAllLabelString")
#define PuiNsaveDlgCancelLabelString const_cast<char*>("saveDlgCancelLabelString")
#define PuiNsaveDlgMsgLabelString const_cast<char*>("saveDlgMsgLabelString")
#define PuiNnumCopies const_cast<char*>("numCopies")
#define PuiCNumCopies const_cast<char*>("NumCopies")
// Shown through the link toggle, with the sense reversed: copy is True when that toggle is off.
#define PuiNcopy const_cast<char*>("copy")
#define PuiCCopy const_cast<char*>("Copy")
#define PuiNmail const_cast<char*>("mail")
#define PuiCMail const_cast<char*>("Mail")
#define PuiNmessage const_cast<char*>("message")
#define PuiCMessage const_cast<char*>("Message")
#define PuiNjobTitle const_cast<char*>("jobTitle")
#define PuiCJobTitle const_cast<char*>("JobTitle")
#define PuiNprinterOptions const_cast<char*>("printerOptions")
#define PuiCPrinterOptions const_cast<char*>("PrinterOptions")

Widget PuiCreatePrintBox(Widget parent, const char* name, ArgList args, Cardinal numArgs);
// A dialog shell named name + "_popup" holding an unmanaged print box named name; managing
// the box pops the dialog up, and destroying the box destroys the shell.
Widget PuiCreatePrintDialog(Widget parent, const char* name, ArgList args, Cardinal numArgs);
// Takes a PuiDIALOG value, not a PuiCR reason.
Widget PuiPrintBoxGetChild(Widget box, int child);
// Acts as a press of Print.
void PuiPrintBoxDoPrint(Widget box);

// Has the signature of an Xt type converter. The text must match an enum name exactly, case
// included: "PuiAPPLICATION_PRINTING" stores 2, and anything unknown gives a warning and False.
Boolean PuiCvtStringToPrintingPolicy(Display* display, XrmValue* args, Cardinal* numArgs,
                                     XrmValue* from, XrmValue* to, XtPointer* data);
// Follows the same rules: "PuiBUTTONS_RIGHT" stores 2, while "right" is refused.
Boolean PuiCvtStringToButtonPlacement(Display* display, XrmValue* args, Cardinal* numArgs,
                                      XrmValue* from, XrmValue* to, XtPointer* data);

#pragma GCC visibility pop
#endif
