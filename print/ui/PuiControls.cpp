// The print box's child tree: the printer/file form, the option form's frame, the action row,
// the label children and the editability of the text fields.
#include "print/ui/PuiPrintBoxP.h"
#include "print/ui/PuiUtil.h"
#include "platform/fy/FyRefuseControls.h"

#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ScrolledW.h>
#include <Xm/SelectioB.h>
#include <Xm/Separator.h>
#include <Xm/TextF.h>

#include <stdint.h>
#include <string.h>

#include <vector>

namespace {

// The characters a file name typed into the box may not hold.
const char* const forbiddenInFiles = "><&;|\"'`()^";

// Collects widget arguments in chained calls. Only the values are stored, so whatever a pointer
// refers to must live until make has run.
struct Args {
    std::vector<Arg> list;
    Args& add(const char* name, XtArgVal value)
    {
        Arg a;
        XtSetArg(a, const_cast<char*>(name), value);
        list.push_back(a);
        return *this;
    }
    // The box's label for the child, when the application gave one.
    Args& label(Widget box, int which)
    {
        // Without a label from the application, a Motif label or button shows its widget name
        // unless a resource sets the text. That is why some widget names here read as captions,
        // such as "Files to print:".
        if (PB(box).labels[which])
            add(XmNlabelString, XtArgVal(PB(box).labels[which]));
        return *this;
    }
    // The widget comes back unmanaged and stays invisible until its caller manages it.
    Widget make(const char* name, WidgetClass cls, Widget parent)
    {
        return XtCreateWidget(name, cls, parent, list.data(), Cardinal(list.size()));
    }
};

// Never unmanages: a newly created child is unmanaged already, so false needs no action.
void manageIf(Widget w, bool show)
{
    if (show)
        XtManageChild(w);
}

// Turns a press of an action button into the box's own callback. The button's userData picks the
// row, which gives the callback list to run and the reason to report.
void actionAreaCB(Widget button, XtPointer boxPtr, XtPointer call)
{
    Widget box = static_cast<Widget>(boxPtr);
    XtPointer data = nullptr;
    XtVaGetValues(button, XmNuserData, &data, nullptr);
    // The first column must agree with the userData values in _PuiCreateActionArea. Its values 10
    // and 11 have no row here, because those two buttons have handlers of their own.
    static const struct {
        int userData, list, reason;
    } table[] = {
        {1, PuiK_PRINT, PuiCR_PRINT},   {2, PuiK_USER1, PuiCR_USER1}, {3, PuiK_USER2, PuiCR_USER2},
        {4, PuiK_CANCEL, PuiCR_CANCEL}, {5, PuiK_HELP, PuiCR_HELP},   {8, PuiK_USER3, PuiCR_USER3},
        {9, PuiK_USER4, PuiCR_USER4},
    };
    // makeButton stored the number in a pointer-sized resource, so it is read into a pointer and
    // converted back through intptr_t.
    int which = int(reinterpret_cast<intptr_t>(data));
    for (const auto& row : table) {
        if (row.userData != which)
            continue;
        PuiPrintBoxCallbackStruct cbs;
        _PuiInitCallback(&cbs, row.reason);
        // Passes on the event that activated the button, so the application sees what the user
        // did.
        cbs.event = static_cast<XmAnyCallbackStruct*>(call)->event;
        XtCallCallbackList(box, PB(box).callbacks[row.list], &cbs);
    }
}

// Closes the box after Print or Cancel, but only if it sits directly in a dialog shell and
// autoUnmanage is set. A box built into a larger window stays up.
void unmanageCB(Widget, XtPointer boxPtr, XtPointer)
{
    Widget box = static_cast<Widget>(boxPtr);
    Boolean autoUnmanage = False;
    XtVaGetValues(box, XmNautoUnmanage, &autoUnmanage, nullptr);
    if (XmIsDialogShell(XtParent(box)) && autoUnmanage)
        XtUnmanageChild(box);
}

// The action row must exist already, since it is the parent.
Widget makeButton(Widget box, const char* name, int label, int userData)
{
    Widget b = Args()
                   .label(box, label)
                   .add(XmNuserData, XtArgVal(intptr_t(userData)))
                   .make(name, xmPushButtonWidgetClass, PB(box).actionRowC);
    return b;
}

// The list's fonts with the two tags its lines use.
void addPrinterFonts(Widget box)
{
    PuiPrintBoxPart& p = PB(box);
    XmFontList fonts = nullptr;
    XtVaGetValues(p.printerSelectionList, XmNfontList, &fonts, nullptr);
    // The list widget still owns the font list it returned, and appending consumes the list it is
    // given, so the work is done on a copy.
    XmFontList copy = fonts ? XmFontListCopy(fonts) : nullptr;
    if (p.printerFont) {
        XmFontListEntry e = XmFontListEntryCreate(const_cast<char*>("printerCharset"),
                                                  XmFONT_IS_FONT, p.printerFont);
        // Appending to a null list starts a new one, so this works even if the widget had no
        // fonts. The entry is copied into the list and can be freed at once.
        copy = XmFontListAppendEntry(copy, e);
        XmFontListEntryFree(&e);
    }
    if (p.defaultPrinterFont) {
        XmFontListEntry e = XmFontListEntryCreate(const_cast<char*>("defPrinterCharset"),
                                                  XmFONT_IS_FONT, p.defaultPrinterFont);
        copy = XmFontListAppendEntry(copy, e);
        XmFontListEntryFree(&e);
    }
    if (copy) {
        // The widget makes its own copy of the font list, so this one is freed afterwards.
        XtVaSetValues(p.printerSelectionList, XmNfontList, copy, nullptr);
        XmFontListFree(copy);
    }
}

} // namespace

// Builds the printer and file form, then the option form. Form attachments name sibling widgets,
// so each widget has to be created before the one that hangs below it: file label, file field,
// printer label, printer list.
void _PuiCreateControlArea(Widget box)
{
    PuiPrintBoxPart& p = PB(box);
    p.printerFileForm = Args().make("printerFileForm", xmFormWidgetClass, box);
    // The file widgets are created in either case, so the other functions can rely on them; this
    // only decides whether they are shown.
    bool fileShown = p.jobType == PuiJOB_FILENAME && p.showFilename;
    p.fileLabel = Args()
                      .label(box, PuiL_FILENAME)
                      .add(XmNtopAttachment, XmATTACH_FORM)
                      .add(XmNleftAttachment, XmATTACH_FORM)
                      .make("Files to print:", xmLabelWidgetClass, p.printerFileForm);
    p.fileText = Args()
                     .add(XmNtopAttachment, XmATTACH_WIDGET)
                     .add(XmNtopWidget, XtArgVal(p.fileLabel))
                     .add(XmNleftAttachment, XmATTACH_FORM)
                     .add(XmNrightAttachment, XmATTACH_FORM)
                     .make("fileText", xmTextFieldWidgetClass, p.printerFileForm);
    manageIf(p.fileLabel, fileShown);
    manageIf(p.fileText, fileShown);
    XtAddCallback(p.fileText, XmNvalueChangedCallback, _PuiPrintSensitiveCB, box);
    FyRefuseControls(p.fileText);
    // The character set travels as client data and must outlive the field, which a file-level
    // constant does. The cast only removes const for the Xt signature.
    XtAddCallback(p.fileText, XmNmodifyVerifyCallback, _PuiCharacterVerifyCB,
                  const_cast<char*>(forbiddenInFiles));
    Args printerArgs;
    printerArgs.label(box, PuiL_PRINTER)
        .add(XmNleftAttachment, XmATTACH_FORM)
        .add(XmNalignment, XmALIGNMENT_BEGINNING);
    // The printer label hangs below the file field only when that field is shown, and otherwise
    // starts at the top of the form. With a margin height of 10 the gap is 6.
    if (fileShown)
        printerArgs.add(XmNtopAttachment, XmATTACH_WIDGET)
            .add(XmNtopWidget, XtArgVal(p.fileText))
            .add(XmNtopOffset,
                 reinterpret_cast<PuiPrintBoxWidget>(box)->bulletin_board.margin_height - 4);
    else
        printerArgs.add(XmNtopAttachment, XmATTACH_FORM);
    p.printerLabel = printerArgs.make("Available printers:", xmLabelWidgetClass, p.printerFileForm);
    XtManageChild(p.printerLabel);
    Args listArgs;
    listArgs.add(XmNtopAttachment, XmATTACH_WIDGET)
        .add(XmNtopWidget, XtArgVal(p.printerLabel))
        .add(XmNbottomAttachment, XmATTACH_FORM)
        .add(XmNleftAttachment, XmATTACH_FORM)
        .add(XmNrightAttachment, XmATTACH_FORM)
        .add(XmNvisibleItemCount, p.listVisibleItemCount);
    // Motif puts a scrolled window round the list and returns the list itself, so the list's
    // parent is that window and not the form. The attachments take effect on the window, which is
    // the form's child.
    p.printerSelectionList =
        XmCreateScrolledList(p.printerFileForm, const_cast<char*>("printerSelectionList"),
                             listArgs.list.data(), Cardinal(listArgs.list.size()));
    XtManageChild(p.printerSelectionList);
    XtAddCallback(p.printerSelectionList, XmNbrowseSelectionCallback, _PuiPrinterSelectedCB, box);
    // A double click goes to the same handler as a single selection.
    XtAddCallback(p.printerSelectionList, XmNdefaultActionCallback, _PuiPrinterSelectedCB, box);
    // Has to follow the creation of the list, whose current fonts it reads and extends.
    addPrinterFonts(box);
    XtManageChild(p.printerFileForm);

    p.optionForm = Args().make("optionForm", xmFormWidgetClass, box);
    p.optionLabel = Args()
                        .label(box, PuiL_OPTION)
                        .add(XmNalignment, XmALIGNMENT_BEGINNING)
                        .add(XmNtopAttachment, XmATTACH_FORM)
                        .add(XmNleftAttachment, XmATTACH_FORM)
                        .make("Options:", xmLabelWidgetClass, p.optionForm);
    XtManageChild(p.optionLabel);
    p.optionSWindow = Args()
                          .add(XmNscrollingPolicy, XmAUTOMATIC)
                          .add(XmNvisualPolicy, XmVARIABLE)
                          .add(XmNtopAttachment, XmATTACH_WIDGET)
                          .add(XmNtopWidget, XtArgVal(p.optionLabel))
                          .add(XmNbottomAttachment, XmATTACH_FORM)
                          .add(XmNleftAttachment, XmATTACH_FORM)
                          .add(XmNrightAttachment, XmATTACH_FORM)
                          .make("optionSWindow", xmScrolledWindowWidgetClass, p.optionForm);
    XtManageChild(p.optionSWindow);
    // Children keep their own margins and the last one is not stretched to fill the row column.
    p.optionRowC = Args()
                       .add(XmNorientation, XmVERTICAL)
                       .add(XmNpacking, XmPACK_TIGHT)
                       .add(XmNadjustMargin, False)
                       .add(XmNadjustLast, False)
                       .make("optionRowC", xmRowColumnWidgetClass, p.optionSWindow);
    XtManageChild(p.optionRowC);
    Widget clip = nullptr;
    Pixel background = 0;
    XtVaGetValues(p.optionSWindow, XmNclipWindow, &clip, nullptr);
    XtVaGetValues(p.optionRowC, XmNbackground, &background, nullptr);
    // Names the row column as the content to scroll.
    XtVaSetValues(p.optionSWindow, XmNworkWindow, p.optionRowC, nullptr);
    // The clip window is the area the content scrolls in. Giving it the row column's background
    // hides the edge where the content is smaller than the area.
    if (clip)
        XtVaSetValues(clip, XmNbackground, background, nullptr);
    _PuiCreateOptionArea(box);
    // The form is managed after its contents are built, so its first layout already counts them.
    manageIf(p.optionForm, p.showOptions);
}

// Builds the separator and the button row, then wires the buttons. The row must come before the
// buttons, which are its children, and the buttons before their callbacks.
void _PuiCreateActionArea(Widget box)
{
    PuiPrintBoxPart& p = PB(box);
    p.actionSeparator = Args().make("actionSeparator", xmSeparatorWidgetClass, box);
    XtManageChild(p.actionSeparator);
    p.actionForm = Args().make("actionForm", xmFormWidgetClass, box);
    Args row;
    row.add(XmNorientation, XmHORIZONTAL)
        .add(XmNpacking, XmPACK_COLUMN)
        .add(XmNentryAlignment, XmALIGNMENT_CENTER)
        .add(XmNmarginWidth, 0)
        .add(XmNmarginHeight, 0)
        .add(XmNspacing, p.buttonSpacing)
        .add(XmNtopAttachment, XmATTACH_FORM)
        .add(XmNbottomAttachment, XmATTACH_FORM);
    // The row is fixed to one side of the form, or else its left edge is put at position 50, which
    // is the middle under Motif's default fraction base of 100.
    if (p.buttonPlacement == PuiBUTTONS_LEFT)
        row.add(XmNleftAttachment, XmATTACH_FORM);
    else if (p.buttonPlacement == PuiBUTTONS_RIGHT)
        row.add(XmNrightAttachment, XmATTACH_FORM);
    else
        row.add(XmNleftAttachment, XmATTACH_POSITION).add(XmNleftPosition, 50);
    p.actionRowC = row.make("actionRowC", xmRowColumnWidgetClass, p.actionForm);

    // The order of the rows is the order in which the buttons are created and so the order in
    // which they stand in the action row. userData is not the button's index: User3 carries 8, the
    // value that actionAreaCB looks up.
    static const struct {
        int button;
        const char* name;
        int label, userData;
    } buttons[] = {
        {PuiB_PRINT, "Print", PuiL_PRINT, 1},
        {PuiB_USER1, "User1", PuiL_USER1, 2},
        {PuiB_USER2, "User2", PuiL_USER2, 3},
        {PuiB_USER3, "User3", PuiL_USER3, 8},
        {PuiB_USER4, "User4", PuiL_USER4, 9},
        {PuiB_OPTIONS, "More Options...", PuiL_OPTIONSB, 11},
        {PuiB_SAVE, "Save Options...", PuiL_SAVE, 10},
        {PuiB_CANCEL, "Cancel", PuiL_CANCEL, 4},
        {PuiB_HELP, "Help", PuiL_HELP, 5},
    };
    for (const auto& b : buttons)
        p.buttons[b.button] = makeButton(box, b.name, b.label, b.userData);
    // Starts greyed out, even when it is shown.
    XtSetSensitive(p.buttons[PuiB_OPTIONS], False);
    // The four user buttons exist but are left unmanaged here, as are the next two unless their
    // flags are set.
    for (int b : {PuiB_PRINT, PuiB_CANCEL, PuiB_HELP})
        XtManageChild(p.buttons[b]);
    manageIf(p.buttons[PuiB_OPTIONS], p.showOptionsButton);
    manageIf(p.buttons[PuiB_SAVE], p.showSaveButton);
    // Lets the bulletin board activate Cancel when the user presses the cancel key, normally
    // Escape.
    XtVaSetValues(box, XmNcancelButton, p.buttons[PuiB_CANCEL], nullptr);

    // Xt runs callbacks in the order they were added. For Print that means the application's
    // callbacks first, then the job submission, then the closing of the box, so moving these
    // blocks changes what happens on a press.
    for (int b :
         {PuiB_PRINT, PuiB_USER1, PuiB_USER2, PuiB_USER3, PuiB_USER4, PuiB_CANCEL, PuiB_HELP})
        XtAddCallback(p.buttons[b], XmNactivateCallback, actionAreaCB, box);
    XtAddCallback(p.buttons[PuiB_SAVE], XmNactivateCallback, _PuiQueryForSaveCB, box);
    XtAddCallback(p.buttons[PuiB_OPTIONS], XmNactivateCallback, _PuiOptionButtonCB, box);
    XtAddCallback(p.buttons[PuiB_PRINT], XmNactivateCallback, _PuiSubmitPrintJobCB, box);
    for (int b : {PuiB_PRINT, PuiB_CANCEL})
        XtAddCallback(p.buttons[b], XmNactivateCallback, unmanageCB, box);
    XtManageChild(p.actionRowC);
    XtManageChild(p.actionForm);
}

// Records the colours for editable and non-editable fields. It must run before
// _PuiSetTextFieldSensitivity first recolours the file field, or the greyed colours would be saved
// as the normal ones.
void _PuiInitTextFieldColors(Widget box)
{
    PuiPrintBoxPart& p = PB(box);
    XtVaGetValues(p.fileText, XmNforeground, &p.textForeground, XmNbackground, &p.textBackground,
                  nullptr);
    Colormap cmap = box->core.colormap;
    // Motif derives the shadows from the background; the null arguments skip the colours that are
    // not needed.
    XmGetColors(XtScreen(box), cmap, p.textBackground, nullptr, &p.textTopShadow,
                &p.textBottomShadow, nullptr);
    XmGetColors(XtScreen(box), cmap, p.insensitiveBackground, nullptr, &p.insensitiveTopShadow,
                &p.insensitiveBottomShadow, nullptr);
}

// Switches editing on or off and shows the state through colours. The field is not made
// insensitive in the Xt sense, so it still receives input events. A null field is skipped.
void _PuiSetTextFieldSensitivity(Widget box, Widget field, Boolean editable)
{
    if (!field)
        return;
    PuiPrintBoxPart& p = PB(box);
    XtVaSetValues(field, XmNeditable, editable, XmNforeground,
                  editable ? p.textForeground : p.insensitiveForeground, XmNbackground,
                  editable ? p.textBackground : p.insensitiveBackground, XmNtopShadowColor,
                  editable ? p.textTopShadow : p.insensitiveTopShadow, XmNbottomShadowColor,
                  editable ? p.textBottomShadow : p.insensitiveBottomShadow, nullptr);
}

// Brings the three fields in line with the box's flags; call it again after changing a flag.
void _PuiApplyTextFieldSensitivities(Widget box)
{
    PuiPrintBoxPart& p = PB(box);
    _PuiSetTextFieldSensitivity(box, p.fileText, p.filenameSensitive);
    _PuiSetTextFieldSensitivity(box, p.numCopiesText, p.numCopiesSensitive);
    _PuiSetTextFieldSensitivity(box, p.specOptionsText, p.printerOptionsSensitive);
}

// Finds the widget that displays a label and the name of the resource that holds it. Null means
// that no widget shows this label now, either because it was not created or because the label does
// not apply to this user.
Widget _PuiLabelChild(Widget box, int label, const char** resource)
{
    PuiPrintBoxPart& p = PB(box);
    *resource = XmNlabelString;
    switch (label) {
    case PuiL_PRINT:
        return p.buttons[PuiB_PRINT];
    case PuiL_USER1:
        return p.buttons[PuiB_USER1];
    case PuiL_USER2:
        return p.buttons[PuiB_USER2];
    case PuiL_USER3:
        return p.buttons[PuiB_USER3];
    case PuiL_USER4:
        return p.buttons[PuiB_USER4];
    case PuiL_OPTIONSB:
        return p.buttons[PuiB_OPTIONS];
    case PuiL_SAVE:
        return p.buttons[PuiB_SAVE];
    case PuiL_CANCEL:
        return p.buttons[PuiB_CANCEL];
    case PuiL_HELP:
        return p.buttons[PuiB_HELP];
    case PuiL_FILENAME:
        return p.fileLabel;
    case PuiL_PRINTER:
        return p.printerLabel;
    case PuiL_OPTION:
        return p.optionLabel;
    case PuiL_NUMCOPIES:
        return p.numCopiesLabel;
    case PuiL_JOBTITLE:
        return p.bannerLabel;
    case PuiL_JOBDEFTITLE:
        return p.defaultTitleToggle;
    case PuiL_JOBSPECTITLE:
        return p.customTitleToggle;
    case PuiL_COMPLETION:
        return p.completionLabel;
    case PuiL_MAIL:
        return p.mailToggle;
    case PuiL_MESSAGE:
        return p.messageToggle;
    case PuiL_HANDLING:
        return p.handlingLabel;
    case PuiL_COPYJOB:
        return p.copyToggle;
    case PuiL_LINKJOB:
        return p.linkToggle;
    case PuiL_PRINTERSPEC:
        return p.specOptionsLabel;
    case PuiL_SAVEDLGTITLE:
        *resource = XmNdialogTitle;
        return p.saveDialog;
    case PuiL_SAVEDLGSAVE:
        *resource = XmNokLabelString;
        // The save dialog's OK button serves two labels. An ordinary user sees this one on it; for
        // an administrator it has no widget, and PuiL_SAVEDLGUSER takes the button instead.
        return _PuiIsAdministrator(p.userName) ? nullptr : p.saveDialog;
    case PuiL_SAVEDLGUSER:
        *resource = XmNokLabelString;
        return _PuiIsAdministrator(p.userName) ? p.saveDialog : nullptr;
    case PuiL_SAVEDLGALL:
        *resource = XmNapplyLabelString;
        return p.saveDialog;
    case PuiL_SAVEDLGCANCEL:
        *resource = XmNcancelLabelString;
        return p.saveDialog;
    case PuiL_SAVEDLGMSG:
        return p.saveMessage;
    default:
        return nullptr;
    }
}

// Passes a newly set label on to its widget. The label must be a valid index into the box's
// labels.
void _PuiUpdateLabel(Widget box, int label)
{
    PuiPrintBoxPart& p = PB(box);
    const char* resource;
    Widget child = _PuiLabelChild(box, label, &resource);
    if (child)
        XtVaSetValues(child, resource, p.labels[label], nullptr);
    // Cleared whether or not a widget took the label, so the box keeps no pointer to a string the
    // application may free. From then on the widget holds the text.
    p.labels[label] = nullptr;
}

// Answers a query for a label from the widget that shows it, since the box's own entry is null
// after _PuiUpdateLabel. The answer is null when there is no widget.
void _PuiSynthGetLabel(Widget box, int label, XtArgVal* value)
{
    const char* resource;
    Widget child = _PuiLabelChild(box, label, &resource);
    XmString text = nullptr;
    // For a label string Motif returns a copy, which whoever asked has to free with XmStringFree.
    if (child)
        XtVaGetValues(child, resource, &text, nullptr);
    *value = XtArgVal(text);
}
