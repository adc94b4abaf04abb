// The print box's saved settings: the user's spooler options and each printer's own option
// text, loaded at creation and saved from the save-settings dialog.
#include "print/ui/PuiPrintBoxP.h"
#include "print/ui/PuiUtil.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <string.h>

#include <string>
#include <vector>

namespace {

// Saves the state of the toggles, not the resource fields. Returns false after reporting a
// failure, so that the caller stops.
bool writeSpoolerOptionsFile(Widget box)
{
    PuiPrintBoxPart& p = PB(box);
    SLSpoolerOptions o = {};
    // The toggle shown is for linking, and copying is its opposite.
    o.copy = !XmToggleButtonGetState(p.linkToggle);
    o.mail = XmToggleButtonGetState(p.mailToggle);
    o.write = XmToggleButtonGetState(p.messageToggle);
    o.silent = 0;
    // A null title stands for the default one. Otherwise the field's text is allocated by Motif
    // and freed below.
    o.title =
        XmToggleButtonGetState(p.defaultTitleToggle) ? nullptr : XmTextFieldGetString(p.bannerText);
    int rc = SLSysVSaveSpoolerOptions(&o);
    XtFree(o.title);
    if (rc < 0) {
        _PuiHandleError(box, SLerrno);
        return false;
    }
    return true;
}

// Returns text that the caller frees with XtFree, or null if the item has no segment with the
// default tag. Items made by appendSelected carry that tag.
char* itemText(XmString item)
{
    char* text = nullptr;
    if (!XmStringGetLtoR(item, const_cast<char*>(XmFONTLIST_DEFAULT_TAG), &text))
        return nullptr;
    return text;
}

// Serves both buttons: OK saves for this user, Apply for all users. The general options go first,
// then the text of each selected printer. The first failure ends the work without the save
// callback, but printers saved before it stay saved and marked unchanged.
void saveOptionsCB(Widget, XtPointer boxPtr, XtPointer call)
{
    Widget box = static_cast<Widget>(boxPtr);
    PuiPrintBoxPart& p = PB(box);
    XmAnyCallbackStruct* any = static_cast<XmAnyCallbackStruct*>(call);
    bool allUsers = any->reason == XmCR_APPLY;
    // Motif takes a dialog down by itself after OK but not after Apply.
    if (allUsers)
        XtUnmanageChild(p.saveDialog);
    if (!writeSpoolerOptionsFile(box))
        return;
    XmString* items = nullptr;
    int count = 0;
    XtVaGetValues(p.saveList, XmNselectedItems, &items, XmNselectedItemCount, &count, nullptr);
    // The selection belongs to the list; it changes with the list, so it is read first.
    std::vector<std::string> names;
    for (int i = 0; i < count; i++) {
        char* text = itemText(items[i]);
        if (text)
            names.emplace_back(text);
        XtFree(text);
    }
    for (const std::string& name : names) {
        int index = _PuiFindPrinter(box, name.c_str());
        // A name that no longer matches a printer is passed over.
        if (index < 0 || !p.printerOptionsTable)
            continue;
        PuiPrinterOption& entry = p.printerOptionsTable[index];
        if (SLSysVSavePrinterOptions(name.c_str(), entry.options, allUsers ? 1 : 0) < 0) {
            _PuiHandleError(box, SLerrno);
            return;
        }
        entry.changed = False;
    }
    PuiPrintBoxCallbackStruct cbs;
    _PuiInitCallback(&cbs, PuiCR_SAVE);
    cbs.event = any->event;
    XtCallCallbackList(box, p.callbacks[PuiK_SAVE], &cbs);
}

void appendSelected(Widget list, const char* name)
{
    XmString item = XmStringCreateLocalized(const_cast<char*>(name));
    // Position 0 means the end of the list, so the new item's position equals the item count read
    // next. It is selected without notification, and the multiple-selection policy keeps the
    // earlier items selected.
    XmListAddItemUnselected(list, item, 0);
    XmStringFree(item);
    int count = 0;
    XtVaGetValues(list, XmNitemCount, &count, nullptr);
    XmListSelectPos(list, count, False);
}

} // namespace

// Builds the dialog from a Motif prompt whose own label and text field are hidden, with a form
// holding a message and a printer list as its work area. The labels, the user name and the action
// row must be in place, since all three are consulted here.
void _PuiCreateSaveDialog(Widget box)
{
    PuiPrintBoxPart& p = PB(box);
    bool admin = _PuiIsAdministrator(p.userName);
    Arg args[5];
    Cardinal n = 0;
    XtSetArg(args[n], XmNdialogTitle, p.labels[PuiL_SAVEDLGTITLE]);
    n++;
    XtSetArg(args[n], XmNcancelLabelString, p.labels[PuiL_SAVEDLGCANCEL]);
    n++;
    XtSetArg(args[n], XmNokLabelString, p.labels[admin ? PuiL_SAVEDLGUSER : PuiL_SAVEDLGSAVE]);
    n++;
    if (admin) {
        XtSetArg(args[n], XmNapplyLabelString, p.labels[PuiL_SAVEDLGALL]);
        n++;
    }
    p.saveDialog = XmCreatePromptDialog(box, const_cast<char*>("saveDialog"), args, n);
    // A prompt dialog creates its Apply button unmanaged, so ordinary users do not see it.
    if (admin)
        XtManageChild(XmSelectionBoxGetChild(p.saveDialog, XmDIALOG_APPLY_BUTTON));
    XtUnmanageChild(XmSelectionBoxGetChild(p.saveDialog, XmDIALOG_HELP_BUTTON));
    XtUnmanageChild(XmSelectionBoxGetChild(p.saveDialog, XmDIALOG_SELECTION_LABEL));
    XtUnmanageChild(XmSelectionBoxGetChild(p.saveDialog, XmDIALOG_TEXT));
    // Follows the main box: without a visible separator there, the dialog has none either.
    if (!(p.actionSeparator && XtIsManaged(p.actionSeparator)))
        XtUnmanageChild(XmSelectionBoxGetChild(p.saveDialog, XmDIALOG_SEPARATOR));
    Widget form = XtCreateManagedWidget("saveForm", xmFormWidgetClass, p.saveDialog, nullptr, 0);
    n = 0;
    XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(args[n], XmNlabelString, p.labels[PuiL_SAVEDLGMSG]);
    n++;
    p.saveMessage = XtCreateManagedWidget("saveMessage", xmLabelWidgetClass, form, args, n);
    // Exactly filled by the seven settings below, so another one needs a larger array.
    Arg listArgs[7];
    n = 0;
    XtSetArg(listArgs[n], XmNvisibleItemCount, 3);
    n++;
    XtSetArg(listArgs[n], XmNselectionPolicy, XmMULTIPLE_SELECT);
    n++;
    XtSetArg(listArgs[n], XmNleftAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(listArgs[n], XmNrightAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(listArgs[n], XmNbottomAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(listArgs[n], XmNtopAttachment, XmATTACH_WIDGET);
    n++;
    XtSetArg(listArgs[n], XmNtopWidget, p.saveMessage);
    n++;
    p.saveList = XmCreateScrolledList(form, const_cast<char*>("saveList"), listArgs, n);
    XtManageChild(p.saveList);
    XtAddCallback(p.saveDialog, XmNokCallback, saveOptionsCB, box);
    XtAddCallback(p.saveDialog, XmNapplyCallback, saveOptionsCB, box);
}

// Applies the saved options over the resource values. Flags can be turned on here but not off: if
// copy is already True and the saved copy is 0, it stays True. A failed read changes nothing.
void _PuiReadSpoolerOptionsFile(Widget box)
{
    PuiPrintBoxPart& p = PB(box);
    SLSpoolerOptions* o = nullptr;
    if (SLSysVGetSpoolerOptions(&o) < 0 || !o)
        return;
    if (o->copy) {
        p.copy = True;
        _PuiSetOptionJobHandling(box);
    }
    if (o->mail)
        p.mail = True;
    if (o->write)
        p.message = True;
    // Both flags are set before this, so the completion module is refreshed once for the two.
    if (o->mail || o->write)
        _PuiSetOptionCompletion(box);
    if (o->title) {
        _PuiReplaceString(&p.jobTitle, o->title);
        _PuiSetOptionBanner(box);
    }
}

// Gives an allocated empty string when nothing can be read, which keeps the table's options from
// being null.
char* _PuiReadPrinterOptionsFile(const char* printer)
{
    char* text = nullptr;
    if (SLSysVGetPrinterOptions(printer, &text) < 0 || !text)
        return XtNewString("");
    return XtNewString(text);
}

// Moves the option field's text into the selected printer's table entry. It must run while
// selected still names the printer the text was typed for. With "" stored and "-o landscape" in
// the field, the entry takes the new text and is marked; equal texts leave the mark as it was.
void _PuiUpdatePrinterOption(Widget box)
{
    PuiPrintBoxPart& p = PB(box);
    if (p.selected < 0 || p.selected >= p.numPrinters || !p.printerOptionsTable)
        return;
    PuiPrinterOption& entry = p.printerOptionsTable[p.selected];
    char* text = XmTextFieldGetString(p.specOptionsText);
    if (strcmp(text ? text : "", entry.options ? entry.options : "") != 0) {
        _PuiReplaceString(&entry.options, text ? text : "");
        entry.changed = True;
    }
    XtFree(text);
}

// Relies on numPrinters still matching the table, so call it before the count is changed.
void _PuiFreePrinterOptionsTable(Widget box)
{
    PuiPrintBoxPart& p = PB(box);
    for (int i = 0; p.printerOptionsTable && i < p.numPrinters; i++)
        XtFree(p.printerOptionsTable[i].options);
    XtFree(reinterpret_cast<char*>(p.printerOptionsTable));
    p.printerOptionsTable = nullptr;
}

void _PuiQueryForSaveCB(Widget, XtPointer boxPtr, XtPointer)
{
    Widget box = static_cast<Widget>(boxPtr);
    PuiPrintBoxPart& p = PB(box);
    // The dialog is already up; rebuilding the list would discard the user's choices in it.
    if (XtIsManaged(p.saveDialog))
        return;
    // Brings in text typed since the last selection, so the changed marks tested below are
    // current.
    _PuiUpdatePrinterOption(box);
    XmListDeleteAllItems(p.saveList);
    bool any = false;
    for (int i = 0; i < p.numPrinters && p.printerOptionsTable; i++) {
        // Printer classes are left out of the list, even with changed text.
        if (!p.printerOptionsTable[i].changed || p.printerList[i].isClass)
            continue;
        appendSelected(p.saveList, p.printerList[i].name);
        any = true;
    }
    // With nothing changed, the current printer is offered so that there is something to save. If
    // a and c were changed while b is selected, the list holds a and c; with no changes it holds b
    // alone.
    if (!any && p.selected >= 0 && p.selected < p.numPrinters && !p.printerList[p.selected].isClass)
        appendSelected(p.saveList, p.printerList[p.selected].name);
    XtManageChild(p.saveDialog);
}
