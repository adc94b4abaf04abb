/*
 * Lays out the print box's widget records and declares the routines that its sources call on each
 * other. Nearly all of them take the box as a plain Widget and reach its state through PB(), so
 * the instance part is the shared store. A job's path runs from the printer list, through the
 * selected index and the option fields, to the job values given to the spooler. The printer list,
 * the option table and the option panels are parallel arrays indexed by printer, with numPrinters
 * as their common length.
 */
#ifndef PRINT_UI_PUIPRINTBOXP_H
#define PRINT_UI_PUIPRINTBOXP_H

// The print box's class and instance records and what its sources share. Private to print/ui.

#include "print/ui/PuiPrintBox.h"
#include "print/ui/PuiOptionPanel.h"

#include <Xm/BulletinBP.h>

// The label resources, in resource order.
enum {
    PuiL_PRINT,
    PuiL_USER1,
    PuiL_USER2,
    PuiL_USER3,
    PuiL_USER4,
    PuiL_OPTIONSB,
    PuiL_SAVE,
    PuiL_CANCEL,
    PuiL_HELP,
    PuiL_FILENAME,
    PuiL_PRINTER,
    PuiL_OPTION,
    PuiL_NUMCOPIES,
    PuiL_JOBTITLE,
    PuiL_JOBDEFTITLE,
    PuiL_JOBSPECTITLE,
    PuiL_COMPLETION,
    PuiL_MAIL,
    PuiL_MESSAGE,
    PuiL_HANDLING,
    PuiL_COPYJOB,
    PuiL_LINKJOB,
    PuiL_PRINTERSPEC,
    PuiL_SAVEDLGTITLE,
    // Ordinary users get this label on the save dialog's OK button; administrators get
    // PuiL_SAVEDLGUSER there and PuiL_SAVEDLGALL on Apply.
    PuiL_SAVEDLGSAVE,
    PuiL_SAVEDLGUSER,
    PuiL_SAVEDLGALL,
    PuiL_SAVEDLGCANCEL,
    PuiL_SAVEDLGMSG,
    // Sizes the labels array, so it has to stay last.
    PuiL_COUNT
};

// The callback lists, in resource order.
enum {
    PuiK_PRINT,
    PuiK_USER1,
    PuiK_USER2,
    PuiK_USER3,
    PuiK_USER4,
    PuiK_SAVE,
    PuiK_CANCEL,
    PuiK_HELP,
    // Called once per accepted job, so a file field naming three files can lead to three calls.
    PuiK_JOBINFO,
    PuiK_PRINTERSELECT,
    // Chosen over PuiK_PRINTERSELECT when the list reports its default action, such as a double
    // click.
    PuiK_PRINTERACTION,
    PuiK_ERROR,
    PuiK_OPTIONERROR,
    PuiK_COUNT
};

// The action buttons.
enum {
    PuiB_PRINT,
    PuiB_USER1,
    PuiB_USER2,
    PuiB_USER3,
    PuiB_USER4,
    PuiB_OPTIONS,
    PuiB_SAVE,
    PuiB_CANCEL,
    PuiB_HELP,
    PuiB_COUNT
};

// One printer's option text, at the same index as the printer in printerList.
struct PuiPrinterOption {
    // Set when the text in the field differs from options, and cleared once the spooler library
    // has saved it.
    Boolean changed;
    char* options; // never null once the list is loaded
};

struct PuiPrintBoxClassPart {
    XtPointer extension;
};

// Xt reaches the inherited parts by casting to the superclass records, so they must come first and
// in superclass order: Core, Composite, Constraint, Manager, BulletinBoard.
struct PuiPrintBoxClassRec {
    CoreClassPart core_class;
    CompositeClassPart composite_class;
    ConstraintClassPart constraint_class;
    XmManagerClassPart manager_class;
    XmBulletinBoardClassPart bulletin_board_class;
    PuiPrintBoxClassPart print_box_class;
};

struct PuiPrintBoxPart {
    // Also the length of printerOptionsTable and optionPanels. The routines that free the three
    // arrays loop up to it, so free them before changing it.
    int numPrinters;
    SLPentry* printerList;
    // The box's own copy of the name of the first printer marked as default, or null.
    char* defPrinter;
    char* printer;
    // Decides whether a job is taken from the file field, from fd, or from buffer and bufferSize.
    int jobType;
    char* filename;
    int fd;
    XtPointer buffer;
    int bufferSize;
    int printingPolicy;
    Boolean showFilename, showOptions, showNumCopies, showBannerTitle, showCompletion, showHandling,
        showPrinterOptions, showOptionsButton, showSaveButton;
    Boolean filenameSensitive, numCopiesSensitive, printerOptionsSensitive;
    int buttonPlacement;
    int buttonSpacing;
    int listVisibleItemCount;
    XFontStruct* printerFont;
    XFontStruct* defaultPrinterFont;
    Cursor busyCursor;
    XmString labels[PuiL_COUNT];
    XtCallbackList callbacks[PuiK_COUNT];
    int numCopies;
    char* jobTitle;
    Boolean mail, message, copy;
    // The text last put into specOptionsText from the table or a panel. What the user types goes
    // to printerOptionsTable instead.
    char* printerOptions;

    Widget workArea;
    Widget printerFileForm, optionForm, actionSeparator, actionForm;
    Widget buttons[PuiB_COUNT];
    Widget fileLabel, printerLabel, optionLabel, numCopiesLabel, bannerLabel, completionLabel,
        handlingLabel, specOptionsLabel;
    Widget fileText, printerSelectionList, actionRowC, optionRowC, optionSWindow;
    Widget saveDialog, saveList, saveMessage;
    // Zero-based index of the current printer, negative while there is none. Motif list positions
    // are one higher.
    int selected;
    Boolean building;
    Pixel textForeground, textBackground, textTopShadow, textBottomShadow;
    Pixel insensitiveForeground, insensitiveBackground, insensitiveTopShadow,
        insensitiveBottomShadow;
    char* userName;
    PuiPrinterOption* printerOptionsTable;
    int startupError;
    // Null when no panels are kept. A slot stays null until its printer is selected and turns out
    // to have a panel.
    PuiOptionPanel** optionPanels;
    // The job values read at submission, after _PuiGetAllOptions has run.
    int jobCopies, jobCopyFiles, jobMail;
    char* jobBannerTitle;
    char* jobOptions;
    Widget numCopiesText, defaultTitleToggle, customTitleToggle, bannerRadio, bannerText,
        mailToggle, messageToggle, linkToggle, copyToggle, specOptionsText;
    Widget optionModules[5];
};

// As in the class record, the inherited parts come first in superclass order, so that Xt and Motif
// can treat the record as one of their own.
struct PuiPrintBoxRec {
    CorePart core;
    CompositePart composite;
    ConstraintPart constraint;
    XmManagerPart manager;
    XmBulletinBoardPart bulletin_board;
    PuiPrintBoxPart print_box;
};

typedef PuiPrintBoxRec* PuiPrintBoxWidget;

// The cast is unchecked: w has to be the print box itself, not one of its children. The result
// refers into the widget's record, so assignments take effect at once.
inline PuiPrintBoxPart& PB(Widget w)
{
    return reinterpret_cast<PuiPrintBoxWidget>(w)->print_box;
}

// A warning from the message catalogue.
void _PuiWarning(Widget w, int number, const char* text);
// Call it before filling in fields such as job, printer or event.
void _PuiInitCallback(PuiPrintBoxCallbackStruct* cbs, int reason);
// errorCallback with the spooler's error number.
void _PuiHandleError(Widget box, int error);
char* _PuiStrdup(const char* s);
void _PuiReplaceString(char** field, const char* value);

// The child tree (controls and action row).
void _PuiCreateControlArea(Widget box);
void _PuiCreateActionArea(Widget box);
void _PuiInitTextFieldColors(Widget box);
void _PuiSetTextFieldSensitivity(Widget box, Widget field, Boolean editable);
void _PuiApplyTextFieldSensitivities(Widget box);
// The child that shows a label resource and the child's resource that holds it.
Widget _PuiLabelChild(Widget box, int label, const char** resource);
void _PuiUpdateLabel(Widget box, int label);
// The Motif name of a label child's resource, as a get-values answer.
void _PuiSynthGetLabel(Widget box, int label, XtArgVal* value);

// The five job-option modules, in table order.
void _PuiCreateOptionArea(Widget box);
void _PuiSetOptionNumCopies(Widget box);
void _PuiSetOptionBanner(Widget box);
void _PuiSetOptionCompletion(Widget box);
void _PuiSetOptionJobHandling(Widget box);
void _PuiSetOptionPrinterSpecific(Widget box);
void _PuiSetAllOptions(Widget box);
void _PuiGetAllOptions(Widget box);
void _PuiClearPrinterOptions(Widget box);
int _PuiReadNumCopies(Widget box);
char* _PuiSynthBannerTitle(Widget box);

// The printer list and the job.
int _PuiSetPrinterList(Widget box);
void _PuiFreePrinterList(Widget box);
// Gives the zero-based index, or -1 for a null or unknown name.
int _PuiFindPrinter(Widget box, const char* name);
void _PuiSetPrinter(Widget box);
// Uses just the box argument, so it can be called directly with a null call structure.
void _PuiPrintSensitiveCB(Widget w, XtPointer box, XtPointer call);
void _PuiPrinterSelectedCB(Widget w, XtPointer box, XtPointer call);
void _PuiSubmitPrintJobCB(Widget w, XtPointer box, XtPointer call);
void _PuiOptionButtonCB(Widget w, XtPointer box, XtPointer call);
void _PuiDestroyOptionPanels(Widget box);

// Settings.
void _PuiCreateSaveDialog(Widget box);
void _PuiReadSpoolerOptionsFile(Widget box);
// The caller owns the result and releases it with XtFree.
char* _PuiReadPrinterOptionsFile(const char* printer);
void _PuiUpdatePrinterOption(Widget box);
void _PuiQueryForSaveCB(Widget w, XtPointer box, XtPointer call);
void _PuiFreePrinterOptionsTable(Widget box);

#endif
