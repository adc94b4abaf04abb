// The print box's printer list, the selection of a printer with its options and option panel,
// and the submission of the job.
#include "print/ui/PuiPrintBoxP.h"
#include "print/ui/PuiUtil.h"

#include <Xm/List.h>
#include <Xm/TextF.h>

#include <ctype.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// Names are cut to 14 characters and descriptions start at column 18, which leaves at least four
// blanks between them. With 40 characters of description, an ordinary line has at most 58.
const int nameColumns = 14;
const int descriptionColumn = 18;
const int descriptionColumns = 40;

// Duplicates the strings so that the box's list has its own to free. The string fields here and in
// freeEntry must match: one copied but not freed would leak.
SLPentry copyEntry(const SLPentry& e)
{
    SLPentry c = {};
    c.name = _PuiStrdup(e.name);
    c.description = _PuiStrdup(e.description);
    c.type = _PuiStrdup(e.type);
    c.device = _PuiStrdup(e.device);
    c.isDefault = e.isDefault;
    c.isClass = e.isClass;
    c.isRemote = e.isRemote;
    c.remoteHost = _PuiStrdup(e.remoteHost);
    c.remotePrinter = _PuiStrdup(e.remotePrinter);
    c.remoteType = _PuiStrdup(e.remoteType);
    return c;
}

// XtFree accepts null, so absent strings need no test. The entry keeps stale pointers, which is
// why the caller drops the whole array next.
void freeEntry(SLPentry& e)
{
    for (char* s :
         {e.name, e.description, e.type, e.device, e.remoteHost, e.remotePrinter, e.remoteType})
        XtFree(s);
}

int blankWidth(XmFontList fonts, const char* tag)
{
    XmString blank = XmStringCreate(const_cast<char*>(" "), const_cast<char*>(tag));
    int w = XmStringWidth(fonts, blank);
    XmStringFree(blank);
    return w;
}

// The column where the default printer's description starts, so that it lines up with the
// others although drawn in another font.
int defaultColumn(Widget list)
{
    XmFontList fonts = nullptr;
    XtVaGetValues(list, XmNfontList, &fonts, nullptr);
    int w1 = fonts ? blankWidth(fonts, "printerCharset") : 0;
    int w2 = fonts ? blankWidth(fonts, "defPrinterCharset") : 0;
    // Without a font list or usable widths there is nothing to scale by, so the ordinary column
    // serves.
    if (w1 <= 0 || w2 <= 0)
        return descriptionColumn;
    // Keeps the pixel distance equal. With blanks 7 pixels wide in the ordinary font and 6 in the
    // default printer's, 18 * 7 / 6 gives column 21, and both starts lie at 126 pixels.
    return int(float(descriptionColumn) * float(w1) / float(w2) + 0.5f);
}

// Overwrites the start of a blank line with the name, then appends the description at the given
// column. At column 18, "lp" is followed by 16 blanks. A printer class shows a fixed text in place
// of its description.
std::string listLine(const SLPentry& e, int column)
{
    std::string line(size_t(std::max(column, descriptionColumn)), ' ');
    std::string name = e.name ? std::string(e.name).substr(0, nameColumns) : std::string();
    line.replace(0, name.size(), name);
    std::string description = e.isClass ? "Printer Class" : (e.description ? e.description : "");
    description = description.substr(0, descriptionColumns);
    line.resize(size_t(column));
    return line + description;
}

void showSpecificOptions(Widget box)
{
    PuiPrintBoxPart& p = PB(box);
    XmTextFieldSetString(p.specOptionsText,
                         const_cast<char*>(p.printerOptions ? p.printerOptions : ""));
}

// Mode 0 shows the busy cursor and any other mode restores the inherited one. Before the box is
// realized its parent's window is used, and with neither realized nothing happens.
void setCursor(Widget box, int mode)
{
    Widget holder = XtIsRealized(box) ? box : XtParent(box);
    if (!XtIsRealized(holder))
        return;
    if (mode == 0)
        XDefineCursor(XtDisplay(holder), XtWindow(holder), PB(box).busyCursor);
    else
        XUndefineCursor(XtDisplay(holder), XtWindow(holder));
    // Sends the change now, since the caller may not return to the event loop for a while.
    XFlush(XtDisplay(holder));
}

void optionErrorCB(PuiOptionPanel*, XtPointer boxPtr, PuiOptionPanelCallbackStruct* call)
{
    Widget box = static_cast<Widget>(boxPtr);
    PuiPrintBoxCallbackStruct cbs;
    _PuiInitCallback(&cbs, PuiCR_OPTION_ERROR);
    cbs.value = call->value;
    XtCallCallbackList(box, PB(box).callbacks[PuiK_OPTIONERROR], &cbs);
}

// The panel is on the screen, so the wait that _PuiOptionButtonCB began is over. The option field
// stays locked until the panel ends.
void optionMappedCB(PuiOptionPanel*, XtPointer boxPtr, PuiOptionPanelCallbackStruct*)
{
    setCursor(static_cast<Widget>(boxPtr), 1);
}

// Takes over the panel's option text and shows it. The printer's table entry follows later, when
// _PuiUpdatePrinterOption compares it with the field.
void optionDataCB(PuiOptionPanel*, XtPointer boxPtr, PuiOptionPanelCallbackStruct* call)
{
    Widget box = static_cast<Widget>(boxPtr);
    setCursor(box, 1);
    _PuiReplaceString(&PB(box).printerOptions, call->data);
    showSpecificOptions(box);
}

// Reopens the option field that _PuiOptionButtonCB locked, and clears the busy cursor in case the
// panel ended before it was mapped.
void optionDeathCB(PuiOptionPanel*, XtPointer boxPtr, PuiOptionPanelCallbackStruct*)
{
    Widget box = static_cast<Widget>(boxPtr);
    setCursor(box, 1);
    _PuiSetTextFieldSensitivity(box, PB(box).specOptionsText, True);
}

// The panel handle of the newly selected printer and More Options...'s sensitivity.
void updatePanel(Widget box, int index)
{
    PuiPrintBoxPart& p = PB(box);
    if (!p.optionPanels)
        return;
    // A reference to the slot, so that creating or dropping the panel updates the array itself.
    PuiOptionPanel*& panel = p.optionPanels[index];
    if (_PuiOptionPanelExists(p.printerList[index].name)) {
        // A panel made on an earlier selection of this printer is reused with its callbacks in
        // place.
        if (!panel) {
            panel = _PuiOptionPanelCreate(p.actionForm, p.printerList[index].name, True);
            if (panel) {
                _PuiOptionPanelSetCallback(panel, PuiPANEL_ERROR_CALLBACK, optionErrorCB, box);
                _PuiOptionPanelSetCallback(panel, PuiPANEL_MAPPED_CALLBACK, optionMappedCB, box);
                _PuiOptionPanelSetCallback(panel, PuiPANEL_DATA_CALLBACK, optionDataCB, box);
                _PuiOptionPanelSetCallback(panel, PuiPANEL_DEATH_CALLBACK, optionDeathCB, box);
            }
        }
        // Creation can fail, in which case the button stays insensitive.
        XtSetSensitive(p.buttons[PuiB_OPTIONS], panel != nullptr);
    } else {
        _PuiOptionPanelDestroy(panel);
        panel = nullptr;
        XtSetSensitive(p.buttons[PuiB_OPTIONS], False);
    }
    XFlush(XtDisplay(box));
}

// The job's record to jobInfoCallback, or the spooler's error to errorCallback.
bool reportJob(Widget box, SLJob* job)
{
    if (!job) {
        _PuiHandleError(box, SLerrno);
        return false;
    }
    PuiPrintBoxCallbackStruct cbs;
    _PuiInitCallback(&cbs, PuiCR_JOB_INFO);
    cbs.job = job;
    XtCallCallbackList(box, PB(box).callbacks[PuiK_JOBINFO], &cbs);
    return true;
}

// The file field names files apart by blanks, and the spooler library takes one file a job
// (a name is never split again on its way to the spooler): one job per name, in order, up to
// the first the spooler refuses.
void submitFiles(Widget box, const char* printer)
{
    PuiPrintBoxPart& p = PB(box);
    char* text = XmTextFieldGetString(p.fileText);
    char* files = _PuiExpandFilenames(text);
    if (!files) {
        // No names came out of the field: one submission is still made, with a null name, and its
        // outcome is reported like the others.
        reportJob(box, SLSubmitJob(nullptr, printer, p.jobCopies, p.jobCopyFiles, p.jobMail,
                                   p.jobBannerTitle, p.jobOptions));
    } else {
        // strtok_r cuts the expanded list in place and skips runs of blanks, so "a.ps  b.ps" gives
        // two jobs. The buffer must therefore outlive the loop.
        char* save = nullptr;
        for (char* name = strtok_r(files, " ", &save); name; name = strtok_r(nullptr, " ", &save))
            if (!reportJob(box, SLSubmitJob(name, printer, p.jobCopies, p.jobCopyFiles, p.jobMail,
                                            p.jobBannerTitle, p.jobOptions)))
                break;
    }
    XtFree(files);
    XtFree(text);
}

} // namespace

// Needs numPrinters to be still the length of the list being freed, and leaves the count for the
// caller to reset.
void _PuiFreePrinterList(Widget box)
{
    PuiPrintBoxPart& p = PB(box);
    for (int i = 0; p.printerList && i < p.numPrinters; i++)
        freeEntry(p.printerList[i]);
    XtFree(reinterpret_cast<char*>(p.printerList));
    p.printerList = nullptr;
}

// Replaces the list, the option table and the items on display with what the spooler reports now.
// Returns 0, also for an empty list, or the spooler's error number. It does not select a printer;
// _PuiSetPrinter does that.
int _PuiSetPrinterList(Widget box)
{
    PuiPrintBoxPart& p = PB(box);
    XtFree(p.defPrinter);
    p.defPrinter = nullptr;
    // Both calls loop up to the old numPrinters, so the count may be cleared only after them.
    _PuiFreePrinterOptionsTable(box);
    _PuiFreePrinterList(box);
    p.numPrinters = 0;
    SLPentry* list = nullptr;
    int count = 0;
    int rc = SLGetPrinterList(&list, &count);
    if (rc < 0) {
        // With the count at zero this makes Print insensitive.
        _PuiPrintSensitiveCB(p.fileText, box, nullptr);
        return SLerrno;
    }
    p.numPrinters = count;
    _PuiPrintSensitiveCB(p.fileText, box, nullptr);
    if (count <= 0)
        return 0;
    p.printerList = reinterpret_cast<SLPentry*>(XtCalloc(Cardinal(count), sizeof(SLPentry)));
    p.printerOptionsTable =
        reinterpret_cast<PuiPrinterOption*>(XtCalloc(Cardinal(count), sizeof(PuiPrinterOption)));
    for (int i = 0; i < count; i++) {
        p.printerList[i] = copyEntry(list[i]);
        p.printerOptionsTable[i].options = _PuiReadPrinterOptionsFile(p.printerList[i].name);
        p.printerOptionsTable[i].changed = False;
    }
    // Never less than the ordinary column, so a default font with wide blanks cannot pull the
    // description into the name.
    int column = std::max(defaultColumn(p.printerSelectionList), descriptionColumn);
    std::vector<XmString> items;
    for (int i = 0; i < count; i++) {
        const SLPentry& e = p.printerList[i];
        bool isDefault = e.isDefault;
        // If several entries are marked as default, the first one counts.
        if (isDefault && !p.defPrinter)
            p.defPrinter = _PuiStrdup(e.name);
        std::string line = listLine(e, isDefault ? column : descriptionColumn);
        items.push_back(
            XmStringCreate(const_cast<char*>(line.c_str()),
                           const_cast<char*>(isDefault ? "defPrinterCharset" : "printerCharset")));
    }
    // The list widget copies the items, so the strings can be freed right after.
    XtVaSetValues(p.printerSelectionList, XmNitems, items.data(), XmNitemCount, count, nullptr);
    for (XmString s : items)
        XmStringFree(s);
    return 0;
}

int _PuiFindPrinter(Widget box, const char* name)
{
    PuiPrintBoxPart& p = PB(box);
    for (int i = 0; name && i < p.numPrinters; i++)
        if (p.printerList[i].name && !strcmp(p.printerList[i].name, name))
            return i;
    return -1;
}

// Picks the printer to show: the current selection, else the one named by the printer field, else
// the default, else the first.
void _PuiSetPrinter(Widget box)
{
    PuiPrintBoxPart& p = PB(box);
    if (p.numPrinters <= 0)
        return;
    int index = p.selected;
    if (index < 0)
        index = _PuiFindPrinter(box, p.printer);
    if (index < 0)
        index = _PuiFindPrinter(box, p.defPrinter);
    if (index < 0)
        index = 0;
    // Positions count from 1. True makes the list run its selection callback, as if the user had
    // chosen the item.
    XmListSelectPos(p.printerSelectionList, index + 1, True);
    XmListSetBottomPos(p.printerSelectionList, index + 1);
}

// Switches the box to another printer: keeps the old printer's text, loads the new one's text and
// panel, then tells the application.
void _PuiPrinterSelectedCB(Widget list, XtPointer boxPtr, XtPointer call)
{
    Widget box = static_cast<Widget>(boxPtr);
    PuiPrintBoxPart& p = PB(box);
    XmListCallbackStruct* cb = static_cast<XmListCallbackStruct*>(call);
    if (p.numPrinters <= 0)
        return;
    int previous = p.selected;
    // Must come before selected changes and the field is refilled, because it stores the field's
    // text under the index in selected.
    if (previous >= 0 && previous < p.numPrinters)
        _PuiUpdatePrinterOption(box);
    int index = cb->item_position - 1;
    if (index < 0 || index >= p.numPrinters)
        return;
    // A panel belongs to one printer, so it is ended when another is chosen. Selecting the same
    // printer again leaves it running.
    if (p.showOptionsButton && p.optionPanels && previous >= 0 && previous != index &&
        p.optionPanels[previous])
        _PuiOptionPanelKill(p.optionPanels[previous], True);
    p.selected = index;
    const char* saved = p.printerOptionsTable ? p.printerOptionsTable[index].options : nullptr;
    _PuiReplaceString(&p.printerOptions, saved);
    showSpecificOptions(box);
    if (p.showOptionsButton)
        updatePanel(box, index);
    PuiPrintBoxCallbackStruct cbs;
    bool action = cb->reason == XmCR_DEFAULT_ACTION;
    _PuiInitCallback(&cbs, action ? PuiCR_PRINTER_ACTION : PuiCR_PRINTER_SELECT);
    cbs.event = cb->event;
    // Points into printerList, so the name is valid just as long as the list is not reloaded.
    cbs.printer = p.printerList[index].name;
    cbs.position = cb->item_position;
    XtCallCallbackList(list, p.callbacks[action ? PuiK_PRINTERACTION : PuiK_PRINTERSELECT], &cbs);
}

// Print needs a printer and something to print. For file jobs the field must hold a character that
// is neither blank nor control: " \t" does not count, " a" does. Descriptor and buffer jobs always
// count as something.
void _PuiPrintSensitiveCB(Widget, XtPointer boxPtr, XtPointer)
{
    Widget box = static_cast<Widget>(boxPtr);
    PuiPrintBoxPart& p = PB(box);
    bool something = p.jobType != PuiJOB_FILENAME;
    if (!something) {
        char* text = XmTextFieldGetString(p.fileText);
        for (const char* c = text; c && *c && !something; c++)
            something = !isspace(static_cast<unsigned char>(*c)) &&
                        !iscntrl(static_cast<unsigned char>(*c));
        XtFree(text);
    }
    XtSetSensitive(p.buttons[PuiB_PRINT], p.numPrinters > 0 && something);
}

void _PuiSubmitPrintJobCB(Widget, XtPointer boxPtr, XtPointer)
{
    Widget box = static_cast<Widget>(boxPtr);
    PuiPrintBoxPart& p = PB(box);
    // Under this policy the box submits nothing itself.
    if (p.printingPolicy == PuiAPPLICATION_PRINTING)
        return;
    // Print can be reached without a printer (PuiPrintBoxDoPrint): nothing to submit to, which
    // the spooler calls an invalid printer name (20).
    if (p.selected < 0 || p.selected >= p.numPrinters) {
        _PuiHandleError(box, 20);
        return;
    }
    // The job values must be gathered before any branch below reads them.
    _PuiClearPrinterOptions(box);
    _PuiGetAllOptions(box);
    const char* printer = p.printerList[p.selected].name;
    SLJob* job = nullptr;
    switch (p.jobType) {
    case PuiJOB_FILENAME:
        // Reports each job itself, so the common report at the end is skipped.
        submitFiles(box, printer);
        return;
    case PuiJOB_FD:
        job = SLSubmitJobFd(p.fd, printer, p.jobCopies, p.jobCopyFiles, p.jobMail, p.jobBannerTitle,
                            p.jobOptions);
        break;
    case PuiJOB_BUFFER:
        // A negative size would turn into a huge size_t, so it is raised to 0.
        job = SLSubmitJobBuf(p.buffer, size_t(std::max(0, p.bufferSize)), printer, p.jobCopies,
                             p.jobCopyFiles, p.jobMail, p.jobBannerTitle, p.jobOptions);
        break;
    default:
        // No such job type: nothing is submitted, and the spooler's "invalid function" (11)
        // says why.
        _PuiHandleError(box, 11);
        return;
    }
    reportJob(box, job);
}

// Starts the selected printer's panel with the user, the files and the current option text. The
// busy cursor and the locked field are undone by the panel's callbacks, not here.
void _PuiOptionButtonCB(Widget, XtPointer boxPtr, XtPointer)
{
    Widget box = static_cast<Widget>(boxPtr);
    PuiPrintBoxPart& p = PB(box);
    if (!p.optionPanels || p.selected < 0 || !p.optionPanels[p.selected])
        return;
    setCursor(box, 0);
    _PuiSetTextFieldSensitivity(box, p.specOptionsText, False);
    PuiOptionPanelArgs args = {};
    args.user = p.userName;
    args.files = XmTextFieldGetString(p.fileText);
    args.options = XmTextFieldGetString(p.specOptionsText);
    _PuiOptionPanelExec(p.optionPanels[p.selected], &args);
    // The panel call gets these strings just for its duration.
    XtFree(args.files);
    XtFree(args.options);
}

// Loops up to numPrinters, so it has to run before the printer count changes.
void _PuiDestroyOptionPanels(Widget box)
{
    PuiPrintBoxPart& p = PB(box);
    for (int i = 0; p.optionPanels && i < p.numPrinters; i++)
        _PuiOptionPanelDestroy(p.optionPanels[i]);
    XtFree(reinterpret_cast<char*>(p.optionPanels));
    p.optionPanels = nullptr;
}
