// The print box's class record: its resources, the synthetic get-values answers and the two
// type converters.
#include "print/ui/PuiPrintBoxMethods.h"

#include "print/ui/PuiDefaults.h"
#include "print/ui/PuiMessages.h"
#include "print/ui/PuiPrintBoxP.h"

#include <Xm/List.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <string.h>

// Xt counts resource offsets from the start of the whole widget record, not from the print box's
// part. Both the resource table and the synthetic table use this macro, so their offsets agree for
// the same field.
#define PUI_OFF(field) XtOffsetOf(PuiPrintBoxRec, print_box.field)
// The default is always carried as an XtPointer, and deftype decides how Xt reads it: XmRImmediate
// means the value itself, XmRString the address of text to convert, XtRCallProc a function to
// call. The size must match the field's C type, because Xt copies that many bytes to the offset.
#define PUI_RES(name, cls, type, size, field, deftype, def)                                        \
    {                                                                                              \
        const_cast<char*>(name), const_cast<char*>(cls), const_cast<char*>(type), size,            \
            PUI_OFF(field), const_cast<char*>(deftype), (XtPointer)(def)                           \
    }
// The default sits in the pointer value itself, so 8 for the button spacing is the number 8 and
// not an address.
#define PUI_INT(name, cls, field, def)                                                             \
    PUI_RES(name, cls, XmRInt, sizeof(int), field, XmRImmediate, def)
// The field has to be declared Boolean, Xt's own type. An int field would have only part of its
// bytes written.
#define PUI_BOOL(name, cls, field, def)                                                            \
    PUI_RES(name, cls, XmRBoolean, sizeof(Boolean), field, XmRImmediate, def)
// Xt stores the pointer it is given and doesn't copy the text. A field that is later freed, as
// synthPrinter frees printer, must by then hold null or a copy made with Xt's allocator.
#define PUI_STR(name, cls, field)                                                                  \
    PUI_RES(name, cls, XmRString, sizeof(char*), field, XmRImmediate, 0)
// Places each callback list in one array by its PuiK index: with 8-byte pointers, index 2 lies 16
// bytes past the start of callbacks. The array must be long enough for the highest index used
// here.
#define PUI_CB(name, index)                                                                        \
    {                                                                                              \
        const_cast<char*>(name), const_cast<char*>(XmCCallback), const_cast<char*>(XmRCallback),   \
            sizeof(XtCallbackList), PUI_OFF(callbacks) + (index) * sizeof(XtCallbackList),         \
            const_cast<char*>(XmRImmediate), nullptr                                               \
    }
// Labels share one array in the same way, indexed by PuiL values. The default's type depends on
// whether there is one: text is marked XmRString so that Xt converts it to an XmString, while null
// is marked XmRImmediate and stored as it is, with no conversion attempted.
#define PUI_LABEL(name, cls, index, def)                                                           \
    {                                                                                              \
        const_cast<char*>(name), const_cast<char*>(cls), const_cast<char*>(XmRXmString),           \
            sizeof(XmString), PUI_OFF(labels) + (index) * sizeof(XmString),                        \
            const_cast<char*>((def) ? XmRString : XmRImmediate), (XtPointer)(def)                  \
    }

namespace {

const char* const saveMessageText =
    "Save spooler settings.\n\nIn addition, save printer specific settings for:";

// Not const, because Xt compiles the table in place when the class is initialized. The fonts and
// the insensitive background take their defaults from functions called when a box is created,
// whereas "watch" and "black" go through the string converters. The printing policy and button
// placement have integer defaults, so their word converters come into play only when a resource is
// given as text. A new entry whose live value is held by a control also needs a row in
// boxSynthetics, or XtGetValues returns the stored field.
XtResource boxResources[] = {
    PUI_STR(PuiNprinter, PuiCPrinter, printer),
    PUI_INT(PuiNjobType, PuiCJobType, jobType, PuiJOB_FILENAME),
    PUI_STR(PuiNfilename, PuiCFilename, filename),
    PUI_INT(PuiNfd, PuiCFd, fd, 0),
    PUI_RES(PuiNbuffer, PuiCBuffer, XmRPointer, sizeof(XtPointer), buffer, XmRImmediate, 0),
    PUI_INT(PuiNbufferSize, PuiCBufferSize, bufferSize, 0),
    PUI_RES(PuiNprintingPolicy, PuiCPrintingPolicy, PuiRPrintingPolicy, sizeof(int), printingPolicy,
            XmRImmediate, PuiWIDGET_PRINTING),
    PUI_RES(PuiNprinterList, PuiCPrinterList, XmRPointer, sizeof(XtPointer), printerList,
            XmRImmediate, 0),
    PUI_INT(PuiNnumPrinters, PuiCNumPrinters, numPrinters, 0),
    PUI_STR(PuiNdefPrinter, PuiCDefPrinter, defPrinter),
    PUI_BOOL(PuiNshowFilename, "ShowFilename", showFilename, True),
    PUI_BOOL(PuiNshowOptions, "ShowOptions", showOptions, True),
    PUI_BOOL(PuiNshowNumCopies, "ShowNumCopies", showNumCopies, True),
    PUI_BOOL(PuiNshowBannerTitle, "ShowBannerTitle", showBannerTitle, True),
    PUI_BOOL(PuiNshowCompletion, "ShowCompletion", showCompletion, True),
    PUI_BOOL(PuiNshowHandling, "ShowHandling", showHandling, True),
    PUI_BOOL(PuiNshowPrinterOptions, "ShowPrinterOptions", showPrinterOptions, True),
    PUI_BOOL(PuiNshowOptionsButton, "ShowOptionsButton", showOptionsButton, True),
    PUI_BOOL(PuiNshowSaveButton, "ShowSaveButton", showSaveButton, True),
    PUI_RES(PuiNbuttonPlacement, PuiCButtonPlacement, PuiRButtonPlacement, sizeof(int),
            buttonPlacement, XmRImmediate, PuiBUTTONS_CENTER),
    PUI_INT(PuiNbuttonSpacing, PuiCButtonSpacing, buttonSpacing, 8),
    PUI_INT(PuiNlistVisibleItemCount, XmCVisibleItemCount, listVisibleItemCount, 8),
    PUI_RES(PuiNprinterFont, XmCFont, XmRFontStruct, sizeof(XFontStruct*), printerFont, XtRCallProc,
            _PuiDefaultPrinterFont),
    PUI_RES(PuiNdefaultPrinterFont, XmCFont, XmRFontStruct, sizeof(XFontStruct*),
            defaultPrinterFont, XtRCallProc, _PuiDefaultBoldPrinterFont),
    PUI_RES(PuiNbusyCursor, XmCCursor, XmRCursor, sizeof(Cursor), busyCursor, XmRString, "watch"),
    PUI_RES(PuiNinsensitiveForeground, XmCForeground, XmRPixel, sizeof(Pixel),
            insensitiveForeground, XmRString, "black"),
    PUI_RES(PuiNinsensitiveBackground, XmCBackground, XmRPixel, sizeof(Pixel),
            insensitiveBackground, XtRCallProc, _PuiDefaultInsensitiveBackground),
    PUI_BOOL(PuiNfilenameSensitive, XmCSensitive, filenameSensitive, True),
    PUI_BOOL(PuiNnumCopiesSensitive, XmCSensitive, numCopiesSensitive, True),
    PUI_BOOL(PuiNprinterOptionsSensitive, XmCSensitive, printerOptionsSensitive, True),
    PUI_CB(PuiNprintCallback, PuiK_PRINT),
    PUI_CB(PuiNuser1Callback, PuiK_USER1),
    PUI_CB(PuiNuser2Callback, PuiK_USER2),
    PUI_CB(PuiNuser3Callback, PuiK_USER3),
    PUI_CB(PuiNuser4Callback, PuiK_USER4),
    PUI_CB(PuiNsaveCallback, PuiK_SAVE),
    PUI_CB(PuiNcancelCallback, PuiK_CANCEL),
    PUI_CB(PuiNhelpCallback, PuiK_HELP),
    PUI_CB(PuiNjobInfoCallback, PuiK_JOBINFO),
    PUI_CB(PuiNprinterSelectCallback, PuiK_PRINTERSELECT),
    PUI_CB(PuiNprinterActionCallback, PuiK_PRINTERACTION),
    PUI_CB(PuiNerrorCallback, PuiK_ERROR),
    PUI_CB(PuiNoptionErrorCallback, PuiK_OPTIONERROR),
    PUI_LABEL(PuiNprintLabelString, "PrintLabelString", PuiL_PRINT, nullptr),
    PUI_LABEL(PuiNuser1LabelString, "User1LabelString", PuiL_USER1, nullptr),
    PUI_LABEL(PuiNuser2LabelString, "User2LabelString", PuiL_USER2, nullptr),
    PUI_LABEL(PuiNuser3LabelString, "User3LabelString", PuiL_USER3, nullptr),
    PUI_LABEL(PuiNuser4LabelString, "User4LabelString", PuiL_USER4, nullptr),
    PUI_LABEL(PuiNoptionsbLabelString, "OptionsbLabelString", PuiL_OPTIONSB, nullptr),
    PUI_LABEL(PuiNsaveLabelString, "SaveLabelString", PuiL_SAVE, nullptr),
    PUI_LABEL(PuiNcancelLabelString, "CancelLabelString", PuiL_CANCEL, nullptr),
    PUI_LABEL(PuiNhelpLabelString, "HelpLabelString", PuiL_HELP, nullptr),
    PUI_LABEL(PuiNfilenameLabelString, "FilenameLabelString", PuiL_FILENAME, nullptr),
    PUI_LABEL(PuiNprinterLabelString, "PrinterLabelString", PuiL_PRINTER, nullptr),
    PUI_LABEL(PuiNoptionLabelString, "OptionLabelString", PuiL_OPTION, nullptr),
    PUI_LABEL(PuiNnumCopiesLabelString, "NumCopiesLabelString", PuiL_NUMCOPIES, nullptr),
    PUI_LABEL(PuiNjobTitleLabelString, "JobTitleLabelString", PuiL_JOBTITLE, nullptr),
    PUI_LABEL(PuiNjobDefTitleLabelString, "JobDefTitleLabelString", PuiL_JOBDEFTITLE, nullptr),
    PUI_LABEL(PuiNjobSpecTitleLabelString, "JobSpecTitleLabelString", PuiL_JOBSPECTITLE, nullptr),
    PUI_LABEL(PuiNcompletionLabelString, "CompletionLabelString", PuiL_COMPLETION, nullptr),
    PUI_LABEL(PuiNmailLabelString, "MailLabelString", PuiL_MAIL, nullptr),
    PUI_LABEL(PuiNmessageLabelString, "MessageLabelString", PuiL_MESSAGE, nullptr),
    PUI_LABEL(PuiNhandlingLabelString, "HandlingLabelString", PuiL_HANDLING, nullptr),
    PUI_LABEL(PuiNcopyJobLabelString, "CopyJobLabelString", PuiL_COPYJOB, nullptr),
    PUI_LABEL(PuiNlinkJobLabelString, "LinkJobLabelString", PuiL_LINKJOB, nullptr),
    PUI_LABEL(PuiNprinterSpecLabelString, "PrinterSpecLabelString", PuiL_PRINTERSPEC, nullptr),
    PUI_LABEL(PuiNsaveDlgTitleLabelString, "SaveDlgTitleLabelString", PuiL_SAVEDLGTITLE,
              "Save Settings"),
    PUI_LABEL(PuiNsaveDlgSaveLabelString, "SaveDlgSaveLabelString", PuiL_SAVEDLGSAVE, "Save"),
    PUI_LABEL(PuiNsaveDlgUserLabelString, "SaveDlgUserLabelString", PuiL_SAVEDLGUSER,
              "Save - Personal"),
    PUI_LABEL(PuiNsaveDlgAllLabelString, "SaveDlgAllLabelString", PuiL_SAVEDLGALL,
              "Save - All Users"),
    PUI_LABEL(PuiNsaveDlgCancelLabelString, "SaveDlgCancelLabelString", PuiL_SAVEDLGCANCEL,
              "Cancel"),
    PUI_LABEL(PuiNsaveDlgMsgLabelString, "SaveDlgMsgLabelString", PuiL_SAVEDLGMSG, saveMessageText),
    PUI_INT(PuiNnumCopies, PuiCNumCopies, numCopies, 1),
    PUI_BOOL(PuiNcopy, PuiCCopy, copy, False),
    PUI_BOOL(PuiNmail, PuiCMail, mail, False),
    PUI_BOOL(PuiNmessage, PuiCMessage, message, False),
    PUI_STR(PuiNjobTitle, PuiCJobTitle, jobTitle),
    PUI_STR(PuiNprinterOptions, PuiCPrinterOptions, printerOptions),
};

// Motif calls the synth functions during XtGetValues, with value holding the stored field, and
// hands back what they leave there. This one refreshes the field from the current selection first.
// The string returned belongs to the widget: the caller must not free it, and must copy it to keep
// it, since the next read of printer frees it.
void synthPrinter(Widget w, int, XtArgVal* value)
{
    // A reference, so the assignment below changes the widget itself.
    PuiPrintBoxPart& p = PB(w);
    // XtFree accepts null, so the first read and a read after an empty selection need no test.
    XtFree(p.printer);
    // selected is a 0-based index and a negative value means no selection: 2 returns the name of
    // printerList[2], -1 returns null. Code that replaces or shortens the list has to bring
    // selected into line, as the index isn't checked against the length here.
    p.printer = p.selected >= 0 ? XtNewString(p.printerList[p.selected].name) : nullptr;
    *value = XtArgVal(p.printer);
}

// XmTextFieldGetString allocates a new string for each call, so here, unlike with printer, the
// caller of XtGetValues owns the result and releases it with XtFree.
void synthFilename(Widget w, int, XtArgVal* value)
{
    *value = XtArgVal(XmTextFieldGetString(PB(w).fileText));
}

// Asks the button row itself, so the answer is the spacing in effect there and not the
// buttonSpacing field.
void synthButtonSpacing(Widget w, int, XtArgVal* value)
{
    // Motif's XmNspacing is a Dimension, and XtVaGetValues writes a value of that size through the
    // address. Passing an int would leave the number in only part of it; the widening to the
    // resource's int type comes afterwards.
    Dimension spacing = 0;
    XtVaGetValues(PB(w).actionRowC, XmNspacing, &spacing, nullptr);
    *value = XtArgVal(int(spacing));
}

// Reports the list's own count, which can differ from the stored field if the list was changed
// directly.
void synthVisibleItemCount(Widget w, int, XtArgVal* value)
{
    // An int, unlike the spacing above, because XmNvisibleItemCount is an int resource.
    int count = 0;
    XtVaGetValues(PB(w).printerSelectionList, XmNvisibleItemCount, &count, nullptr);
    *value = XtArgVal(count);
}

// The stored numCopies is not consulted here; _PuiReadNumCopies supplies the number.
void synthNumCopies(Widget w, int, XtArgVal* value)
{
    *value = XtArgVal(_PuiReadNumCopies(w));
}

// The link toggle alone decides: set gives False, unset gives True. The cast to Boolean fits the
// size declared in this resource's boxSynthetics row, as it does for the mail and message toggles.
void synthCopy(Widget w, int, XtArgVal* value)
{
    *value = XtArgVal(Boolean(!XmToggleButtonGetState(PB(w).linkToggle)));
}

void synthMail(Widget w, int, XtArgVal* value)
{
    *value = XtArgVal(Boolean(XmToggleButtonGetState(PB(w).mailToggle)));
}

void synthMessage(Widget w, int, XtArgVal* value)
{
    *value = XtArgVal(Boolean(XmToggleButtonGetState(PB(w).messageToggle)));
}

void synthJobTitle(Widget w, int, XtArgVal* value)
{
    *value = XtArgVal(_PuiSynthBannerTitle(w));
}

// Returns a newly allocated string as synthFilename does, to be released by the caller with
// XtFree.
void synthPrinterOptions(Widget w, int, XtArgVal* value)
{
    *value = XtArgVal(XmTextFieldGetString(PB(w).specOptionsText));
}

// Serves all the label rows. Motif passes the offset from the matching row, and that alone tells
// which label is wanted.
void synthLabel(Widget w, int offset, XtArgVal* value)
{
    // Reverses the arithmetic of PUI_SYN_LABEL: with 8-byte pointers, an offset 24 bytes past the
    // start of labels gives index 3. The offset must come from a label row, since one below the
    // start of the array would wrap around in the unsigned subtraction.
    int label = int((size_t(offset) - PUI_OFF(labels)) / sizeof(XmString));
    _PuiSynthGetLabel(w, label, value);
}

// The procedure given is the export one, run on reading. The null after it is the import
// procedure, so values being set reach the box unchanged.
#define PUI_SYN(name, size, field, proc)                                                           \
    {                                                                                              \
        const_cast<char*>(name), size, PUI_OFF(field), proc, nullptr                               \
    }
// Computes the offset exactly as PUI_LABEL does. The two must stay in step, because synthLabel
// works the index back out of it.
#define PUI_SYN_LABEL(name, index)                                                                 \
    {                                                                                              \
        const_cast<char*>(name), sizeof(XmString),                                                 \
            Cardinal(PUI_OFF(labels) + (index) * sizeof(XmString)), synthLabel, nullptr            \
    }

// Motif looks rows up by resource name, and the size tells it how many bytes to read and to store
// for the caller, so it has to equal the size in boxResources. Every label there has a row here,
// and a new one needs both. Resources without a row, such as fd or jobType, are returned straight
// from the widget record. The table can't be const, since Motif replaces the names with quarks.
XmSyntheticResource boxSynthetics[] = {
    PUI_SYN(PuiNprinter, sizeof(char*), printer, synthPrinter),
    PUI_SYN(PuiNfilename, sizeof(char*), filename, synthFilename),
    PUI_SYN(PuiNbuttonSpacing, sizeof(int), buttonSpacing, synthButtonSpacing),
    PUI_SYN(PuiNlistVisibleItemCount, sizeof(int), listVisibleItemCount, synthVisibleItemCount),
    PUI_SYN(PuiNnumCopies, sizeof(int), numCopies, synthNumCopies),
    PUI_SYN(PuiNcopy, sizeof(Boolean), copy, synthCopy),
    PUI_SYN(PuiNmail, sizeof(Boolean), mail, synthMail),
    PUI_SYN(PuiNmessage, sizeof(Boolean), message, synthMessage),
    PUI_SYN(PuiNjobTitle, sizeof(char*), jobTitle, synthJobTitle),
    PUI_SYN(PuiNprinterOptions, sizeof(char*), printerOptions, synthPrinterOptions),
    PUI_SYN_LABEL(PuiNprintLabelString, PuiL_PRINT),
    PUI_SYN_LABEL(PuiNuser1LabelString, PuiL_USER1),
    PUI_SYN_LABEL(PuiNuser2LabelString, PuiL_USER2),
    PUI_SYN_LABEL(PuiNuser3LabelString, PuiL_USER3),
    PUI_SYN_LABEL(PuiNuser4LabelString, PuiL_USER4),
    PUI_SYN_LABEL(PuiNoptionsbLabelString, PuiL_OPTIONSB),
    PUI_SYN_LABEL(PuiNsaveLabelString, PuiL_SAVE),
    PUI_SYN_LABEL(PuiNcancelLabelString, PuiL_CANCEL),
    PUI_SYN_LABEL(PuiNhelpLabelString, PuiL_HELP),
    PUI_SYN_LABEL(PuiNfilenameLabelString, PuiL_FILENAME),
    PUI_SYN_LABEL(PuiNprinterLabelString, PuiL_PRINTER),
    PUI_SYN_LABEL(PuiNoptionLabelString, PuiL_OPTION),
    PUI_SYN_LABEL(PuiNnumCopiesLabelString, PuiL_NUMCOPIES),
    PUI_SYN_LABEL(PuiNjobTitleLabelString, PuiL_JOBTITLE),
    PUI_SYN_LABEL(PuiNjobDefTitleLabelString, PuiL_JOBDEFTITLE),
    PUI_SYN_LABEL(PuiNjobSpecTitleLabelString, PuiL_JOBSPECTITLE),
    PUI_SYN_LABEL(PuiNcompletionLabelString, PuiL_COMPLETION),
    PUI_SYN_LABEL(PuiNmailLabelString, PuiL_MAIL),
    PUI_SYN_LABEL(PuiNmessageLabelString, PuiL_MESSAGE),
    PUI_SYN_LABEL(PuiNhandlingLabelString, PuiL_HANDLING),
    PUI_SYN_LABEL(PuiNcopyJobLabelString, PuiL_COPYJOB),
    PUI_SYN_LABEL(PuiNlinkJobLabelString, PuiL_LINKJOB),
    PUI_SYN_LABEL(PuiNprinterSpecLabelString, PuiL_PRINTERSPEC),
    PUI_SYN_LABEL(PuiNsaveDlgTitleLabelString, PuiL_SAVEDLGTITLE),
    PUI_SYN_LABEL(PuiNsaveDlgSaveLabelString, PuiL_SAVEDLGSAVE),
    PUI_SYN_LABEL(PuiNsaveDlgUserLabelString, PuiL_SAVEDLGUSER),
    PUI_SYN_LABEL(PuiNsaveDlgAllLabelString, PuiL_SAVEDLGALL),
    PUI_SYN_LABEL(PuiNsaveDlgCancelLabelString, PuiL_SAVEDLGCANCEL),
    PUI_SYN_LABEL(PuiNsaveDlgMsgLabelString, PuiL_SAVEDLGMSG),
};

// One row of a converter's table. The text has to be the enum name letter for letter, as
// convertWord makes no allowance for case or spaces.
struct Word {
    const char* text;
    int value;
};

// One converter over a table of words: exact match, the int stored in the caller's buffer
// or in the converter's own static.
Boolean convertWord(Display* display, Cardinal* numArgs, XrmValue* from, XrmValue* to,
                    const Word* words, int count, const char* type, int* stat,
                    const char* warningText)
{
    // Arguments are only warned about; the conversion then goes on as usual.
    if (*numArgs != 0)
        XtAppWarning(XtDisplayToApplicationContext(display), warningText);
    // The source is expected to be a terminated string. A null address skips the loop and ends in
    // the failure path.
    const char* text = static_cast<const char*>(static_cast<void*>(from->addr));
    // With the placement table, "PuiBUTTONS_RIGHT" fails against row 0, matches row 1 and yields
    // 2. The count comes from the caller and must not exceed the table's length.
    for (int i = 0; text && i < count; i++) {
        if (strcmp(text, words[i].text) != 0)
            continue;
        // An address supplied by the caller means the result goes into the caller's own storage;
        // null means the converter has to provide the storage.
        if (to->addr) {
            // Xt's rule for a buffer that is too small: report the size needed and return False
            // without writing. There is no warning, because the text itself was valid.
            if (to->size < sizeof(int)) {
                to->size = sizeof(int);
                return False;
            }
            *reinterpret_cast<int*>(to->addr) = words[i].value;
        } else {
            *stat = words[i].value;
            // Points the caller at the converter's static, which the next conversion of the same
            // type may overwrite, so the value has to be copied before then.
            to->addr = reinterpret_cast<XPointer>(stat);
        }
        // Set in both cases, so the caller learns the real size even when its buffer was larger.
        to->size = sizeof(int);
        return True;
    }
    // Reached for null or unknown text. The result is left untouched, and on False Xt falls back
    // to the resource's default. The empty string stands in for null, as the warning needs text to
    // print.
    XtDisplayStringConversionWarning(display, text ? text : "", type);
    return False;
}

// The parts follow the class chain: core, composite, constraint, manager, bulletin board, then the
// box's own. The initializers are positional, so a missing or extra entry shifts all that follow
// in its part. Xt chains initialize, set_values and destroy with the superclass, initialize from
// the top down and destroy from the bottom up. Resize, geometry_manager and change_managed aren't
// chained: the box's versions replace the bulletin board's. The XtInherit and XmInherit entries
// are markers swapped for the superclass's procedures when the class is initialized. The record
// can't be const, because that step writes to it.
PuiPrintBoxClassRec puiPrintBoxClassRec = {
    {
        reinterpret_cast<WidgetClass>(&xmBulletinBoardClassRec), // superclass
        const_cast<char*>("PuiPrintBox"), // class_name
        sizeof(PuiPrintBoxRec), // widget_size
        _PuiBoxClassInitialize, // class_initialize
        nullptr, // class_part_initialize
        False, // class_inited
        _PuiBoxInitialize, // initialize
        nullptr, // initialize_hook
        XtInheritRealize, // realize
        nullptr, // actions
        0, // num_actions
        boxResources, // resources
        XtNumber(boxResources), // num_resources
        NULLQUARK, // xrm_class
        True, // compress_motion
        XtExposeCompressSeries, // compress_exposure
        True, // compress_enterleave
        False, // visible_interest
        _PuiBoxDestroy, // destroy
        _PuiBoxResize, // resize
        XtInheritExpose, // expose
        _PuiBoxSetValues, // set_values
        nullptr, // set_values_hook
        XtInheritSetValuesAlmost, // set_values_almost
        nullptr, // get_values_hook
        XtInheritAcceptFocus, // accept_focus
        XtVersion, // version
        nullptr, // callback_private
        XtInheritTranslations, // tm_table
        _PuiBoxQueryGeometry, // query_geometry
        XtInheritDisplayAccelerator, // display_accelerator
        nullptr, // extension
    },
    {
        _PuiBoxGeometryManager, // geometry_manager
        _PuiBoxChangeManaged, // change_managed
        _PuiBoxInsertChild, // insert_child
        _PuiBoxDeleteChild, // delete_child
        nullptr, // extension
    },
    {
        nullptr, // constraint resources
        0, // num_resources
        0, // constraint_size
        nullptr, // initialize
        nullptr, // destroy
        nullptr, // set_values
        nullptr, // extension
    },
    {
        XtInheritTranslations, // translations
        boxSynthetics, // syn_resources
        XtNumber(boxSynthetics), // num_syn_resources
        nullptr, // syn_constraint_resources
        0, // num_syn_constraint_resources
        XmInheritParentProcess, // parent_process
        nullptr, // extension
    },
    {
        False, // always_install_accelerators
        XmInheritGeoMatrixCreate, // geo_matrix_create
        XmInheritFocusMovedProc, // focus_moved_proc
        nullptr, // extension
    },
    {nullptr},
};

} // namespace

// The cast is needed because Xt handles every class through a pointer to the core class type,
// whatever parts follow. The pointer is outside the unnamed namespace so that other files can link
// to it.
WidgetClass puiPrintBoxWidgetClass = reinterpret_cast<WidgetClass>(&puiPrintBoxClassRec);

// Leaves the matching to convertWord and supplies only the table, the type name and the storage.
Boolean PuiCvtStringToPrintingPolicy(Display* display, XrmValue*, Cardinal* numArgs, XrmValue* from,
                                     XrmValue* to, XtPointer*)
{
    // Static because the result may point here after the function has returned. Each converter has
    // its own, so converting a placement doesn't disturb a policy that has not been copied yet.
    static int stat_policy;
    static const Word words[] = {{"PuiWIDGET_PRINTING", PuiWIDGET_PRINTING},
                                 {"PuiAPPLICATION_PRINTING", PuiAPPLICATION_PRINTING}};
    // The 2 must equal the number of rows in words: too small hides a word, too large reads past
    // the end. The message text is fetched on each call, even when no warning follows.
    return convertWord(display, numArgs, from, to, words, 2, PuiRPrintingPolicy, &stat_policy,
                       _PuiMessageText(121, "PuiCvtStringToPrintingPolicy - no arguments needed"));
}

// The same scheme as the policy converter, with three words.
Boolean PuiCvtStringToButtonPlacement(Display* display, XrmValue*, Cardinal* numArgs,
                                      XrmValue* from, XrmValue* to, XtPointer*)
{
    // Shared by all placement conversions in the process, so it holds only the latest one.
    static int stat_placement;
    // Uses the enum constants for the values, so a renumbering in the header carries over, but a
    // renamed or added placement has to be entered here as text too.
    static const Word words[] = {{"PuiBUTTONS_LEFT", PuiBUTTONS_LEFT},
                                 {"PuiBUTTONS_RIGHT", PuiBUTTONS_RIGHT},
                                 {"PuiBUTTONS_CENTER", PuiBUTTONS_CENTER}};
    // The count goes up with each row added to words. The type name is the one that appears in the
    // warning for unknown text.
    return convertWord(display, numArgs, from, to, words, 3, PuiRButtonPlacement, &stat_placement,
                       _PuiMessageText(122, "PuiCvtStringToButtonPlacement - no arguments needed"));
}
