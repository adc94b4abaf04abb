// The five job-option modules of the print box: copies, banner title, completion, file
// handling and printer-specific options. Each builds its controls, shows its resources in
// them and fills the job fields from them.
#include "print/ui/PuiPrintBoxP.h"
#include "platform/fy/FyRefuseControls.h"

#include <Xm/ArrowB.h>
#include <Xm/BulletinB.h>
#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <ctype.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

// The row comes back unmanaged, which lets _PuiCreateOptionArea decide later whether its module
// appears. A negative spacing leaves the argument out, so the row column keeps its own default.
Widget makeRow(const char* name, Widget parent, unsigned char orientation, int spacing = -1)
{
    Arg args[3];
    Cardinal n = 0;
    XtSetArg(args[n], XmNorientation, orientation);
    n++;
    XtSetArg(args[n], XmNpacking, XmPACK_TIGHT);
    n++;
    if (spacing >= 0) {
        XtSetArg(args[n], XmNspacing, spacing);
        n++;
    }
    return XtCreateWidget(name, xmRowColumnWidgetClass, parent, args, n);
}

// Without a string in labels[label] no labelString is set, and Motif then shows the widget's name.
// Names such as "Number of copies:" are therefore visible text, and changing one changes what the
// user reads.
Widget makeLabel(Widget box, const char* name, int label, Widget parent)
{
    Arg args[1];
    Cardinal n = 0;
    if (PB(box).labels[label]) {
        XtSetArg(args[n], XmNlabelString, PB(box).labels[label]);
        n++;
    }
    Widget w = XtCreateManagedWidget(name, xmLabelWidgetClass, parent, args, n);
    return w;
}

// Zero margins let children sit right at the board's edge, so the x and y values given by the
// modules count from its corner.
Widget makeBoard(const char* name, Widget parent)
{
    Arg args[2];
    XtSetArg(args[0], XmNmarginWidth, 0);
    XtSetArg(args[1], XmNmarginHeight, 0);
    return XtCreateManagedWidget(name, xmBulletinBoardWidgetClass, parent, args, 2);
}

// The x of 30 indents the toggles below the module's title. Motif's create functions return
// unmanaged widgets, so the box is managed here.
Widget makeRadio(const char* name, Widget parent)
{
    Arg args[4];
    XtSetArg(args[0], XmNx, 30);
    XtSetArg(args[1], XmNmarginWidth, 0);
    XtSetArg(args[2], XmNmarginHeight, 0);
    XtSetArg(args[3], XmNspacing, 0);
    Widget radio = XmCreateRadioBox(parent, const_cast<char*>(name), args, 4);
    XtManageChild(radio);
    return radio;
}

// As in makeLabel, the name doubles as the visible text when labels[label] is null.
Widget makeToggle(Widget box, const char* name, int label, Widget parent)
{
    Arg args[3];
    Cardinal n = 0;
    XtSetArg(args[n], XmNmarginWidth, 0);
    n++;
    XtSetArg(args[n], XmNmarginHeight, 0);
    n++;
    if (PB(box).labels[label]) {
        XtSetArg(args[n], XmNlabelString, PB(box).labels[label]);
        n++;
    }
    return XtCreateManagedWidget(name, xmToggleButtonWidgetClass, parent, args, n);
}

// A negative x or y leaves that position to the parent, which suits a field in a row column; on a
// bulletin board the modules pass the coordinates they need.
Widget makeTextField(const char* name, Widget parent, int columns, int x = -1, int y = -1)
{
    Arg args[5];
    Cardinal n = 0;
    XtSetArg(args[n], XmNcolumns, columns);
    n++;
    XtSetArg(args[n], XmNmarginHeight, 2);
    n++;
    XtSetArg(args[n], XmNmarginWidth, 2);
    n++;
    if (x >= 0) {
        XtSetArg(args[n], XmNx, x);
        n++;
    }
    if (y >= 0) {
        XtSetArg(args[n], XmNy, y);
        n++;
    }
    Widget field = XtCreateManagedWidget(name, xmTextFieldWidgetClass, parent, args, n);
    FyRefuseControls(field);
    return field;
}

// Motif returns a copy of the text, which is freed here. An empty field gives 0 through atoi, so
// callers treat values of 0 and below as "no usable count".
int fieldNumber(Widget field)
{
    char* text = XmTextFieldGetString(field);
    int value = atoi(text);
    XtFree(text);
    return value;
}

void showNumber(Widget field, int value)
{
    char text[32];
    snprintf(text, sizeof text, "%d", value);
    XmTextFieldSetString(field, text);
}

// Digits only; deletions pass.
void numCopiesVerifyCB(Widget, XtPointer, XtPointer call)
{
    XmTextVerifyCallbackStruct* v = static_cast<XmTextVerifyCallbackStruct*>(call);
    if (!v->text || v->text->length <= 0 || !v->text->ptr)
        return;
    // One character that is not a digit refuses the whole insertion: pasting "1a2" leaves the
    // field as it was, instead of keeping the "12".
    for (int i = 0; i < v->text->length; i++)
        if (!isdigit(static_cast<unsigned char>(v->text->ptr[i])))
            v->doit = False;
}

// Serves both arrows, whose step of 1 or -1 travels in userData. The result stays at 1 or above:
// down from 1 gives 0, shown as 1, and in an empty field, read as 0, either arrow gives 1.
void numCopiesArrowCB(Widget arrow, XtPointer boxPtr, XtPointer)
{
    Widget box = static_cast<Widget>(boxPtr);
    XtPointer step = nullptr;
    XtVaGetValues(arrow, XmNuserData, &step, nullptr);
    int value = fieldNumber(PB(box).numCopiesText) + int(reinterpret_cast<intptr_t>(step));
    showNumber(PB(box).numCopiesText, value <= 0 ? 1 : value);
}

// A change of the title text, typed or set by the program, selects the custom title. Both toggles
// are set explicitly so that exactly one is on, and the last argument, True, also runs their
// value-changed callbacks.
void bannerTextCB(Widget, XtPointer boxPtr, XtPointer)
{
    PuiPrintBoxPart& p = PB(static_cast<Widget>(boxPtr));
    XmToggleButtonSetState(p.defaultTitleToggle, False, True);
    XmToggleButtonSetState(p.customTitleToggle, True, True);
}

// Appends to jobOptions with one space between pieces, so "-w" followed by -o"duplex" gives -w
// -o"duplex". A null jobOptions means nothing has been gathered yet, and the piece then stands
// alone without a leading space.
void addPrinterOptions(Widget box, const std::string& piece)
{
    PuiPrintBoxPart& p = PB(box);
    std::string joined = p.jobOptions ? std::string(p.jobOptions) + " " + piece : piece;
    _PuiReplaceString(&p.jobOptions, joined.c_str());
}

void createNumCopies(Widget box, Widget parent)
{
    PuiPrintBoxPart& p = PB(box);
    Widget row = makeRow("numCopiesRowC", parent, XmHORIZONTAL, 4);
    p.numCopiesLabel = makeLabel(box, "Number of copies:", PuiL_NUMCOPIES, row);
    p.numCopiesText = makeTextField("numCopiesText", row, 3);
    XtAddCallback(p.numCopiesText, XmNmodifyVerifyCallback, numCopiesVerifyCB, nullptr);
    static const struct {
        const char* name;
        int step;
        unsigned char direction;
    } arrows[] = {{"incButton", 1, XmARROW_UP}, {"decButton", -1, XmARROW_DOWN}};
    for (const auto& a : arrows) {
        Arg args[3];
        XtSetArg(args[0], XmNwidth, 17);
        // The step is stored as a pointer-sized integer, not as an address. numCopiesArrowCB
        // converts it back the same way, which keeps the sign of -1.
        XtSetArg(args[1], XmNuserData, XtArgVal(intptr_t(a.step)));
        XtSetArg(args[2], XmNarrowDirection, a.direction);
        Widget arrow = XtCreateManagedWidget(a.name, xmArrowButtonWidgetClass, row, args, 3);
        XtAddCallback(arrow, XmNactivateCallback, numCopiesArrowCB, box);
    }
    // The index is the module's place in the show table of _PuiCreateOptionArea; the two must stay
    // in step.
    p.optionModules[0] = row;
}

// A module of a title over a pair of toggles in a radio box on a bulletin board; the board
// is handed back for what else the module puts there.
struct ToggleModule {
    // The title and toggle strings are widget names and fallback texts at once, while the row,
    // board and radio strings only name containers. The int members index the box's labels, which
    // take precedence over the fallback texts.
    const char *row, *title;
    int titleLabel;
    const char *board, *radio;
    // False lets the two toggles be switched independently of each other.
    bool oneOf;
    const char* first;
    int firstLabel;
    const char* second;
    int secondLabel;
};

// The title and the board are stacked in the row, the radio box lies on the board and the toggles
// in the radio box. All but the row are managed here, so managing the returned row is enough to
// show the whole module.
Widget createToggleModule(Widget box, Widget parent, const ToggleModule& m, Widget* title,
                          Widget* radio, Widget* first, Widget* second, Widget* board)
{
    Widget row = makeRow(m.row, parent, XmVERTICAL);
    *title = makeLabel(box, m.title, m.titleLabel, row);
    *board = makeBoard(m.board, row);
    *radio = makeRadio(m.radio, *board);
    // XmCreateRadioBox turns radio behaviour on itself, so it has to be switched off after
    // creation.
    if (!m.oneOf)
        XtVaSetValues(*radio, XmNradioBehavior, False, nullptr);
    *first = makeToggle(box, m.first, m.firstLabel, *radio);
    *second = makeToggle(box, m.second, m.secondLabel, *radio);
    return row;
}

// The title field is a child of the board, not of the radio box, so the radio box does not arrange
// it as another entry. That is why its position has to be worked out by hand.
void createBanner(Widget box, Widget parent)
{
    PuiPrintBoxPart& p = PB(box);
    static const ToggleModule m = {
        "bannerRowC", "Banner page title:", PuiL_JOBTITLE, "bannerRadioBB",  "bannerRadio", true,
        "Default",    PuiL_JOBDEFTITLE,     "Custom:",     PuiL_JOBSPECTITLE};
    Widget board;
    p.optionModules[1] = createToggleModule(box, parent, m, &p.bannerLabel, &p.bannerRadio,
                                            &p.defaultTitleToggle, &p.customTitleToggle, &board);
    // The field goes beside the second toggle, so that toggle is measured first. Its x is the 30
    // of indent, the toggle's width and a gap of 4; its y is one toggle height, the top of the
    // second line. A toggle of 70 by 20 puts the field at 104, 20.
    Dimension width = 0, height = 0;
    XtVaGetValues(p.customTitleToggle, XmNwidth, &width, XmNheight, &height, nullptr);
    p.bannerText = makeTextField("bannerText", board, 15, width + 34, height);
    XtAddCallback(p.bannerText, XmNvalueChangedCallback, bannerTextCB, box);
}

void createCompletion(Widget box, Widget parent)
{
    PuiPrintBoxPart& p = PB(box);
    // Both may be on: a radio box without radio behaviour.
    static const ToggleModule m = {"completeRowC",
                                   "When job is complete:",
                                   PuiL_COMPLETION,
                                   "completeCheckBB",
                                   "completeCheck",
                                   false,
                                   "Send mail",
                                   PuiL_MAIL,
                                   "Send message to console",
                                   PuiL_MESSAGE};
    Widget radio, board;
    p.optionModules[2] = createToggleModule(box, parent, m, &p.completionLabel, &radio,
                                            &p.mailToggle, &p.messageToggle, &board);
}

// The two toggles show one choice, and _PuiGetAllOptions reads back only linkToggle.
void createJobHandling(Widget box, Widget parent)
{
    PuiPrintBoxPart& p = PB(box);
    static const ToggleModule m = {"handlingRowC",
                                   "Print file handling:",
                                   PuiL_HANDLING,
                                   "completeCheckBB",
                                   "handlingRadio",
                                   true,
                                   "Link in spool directory",
                                   PuiL_LINKJOB,
                                   "Copy to spool directory",
                                   PuiL_COPYJOB};
    Widget radio, board;
    p.optionModules[3] = createToggleModule(box, parent, m, &p.handlingLabel, &radio, &p.linkToggle,
                                            &p.copyToggle, &board);
}

void createPrinterSpecific(Widget box, Widget parent)
{
    PuiPrintBoxPart& p = PB(box);
    Widget row = makeRow("specOptionsRowC", parent, XmVERTICAL);
    p.specOptionsLabel = makeLabel(box, "Printer-specific options:", PuiL_PRINTERSPEC, row);
    Widget board = makeBoard("specOptionsBB", row);
    // The x of 30 lines the field up with the toggles of the modules above, which makeRadio
    // indents by the same amount.
    p.specOptionsText = makeTextField("specOptionsText", board, 25, 30);
    p.optionModules[4] = row;
}

} // namespace

// All five modules are built even when hidden. The functions that set and read the options use
// their widgets without null checks, so a hidden module still supplies its values to the job.
void _PuiCreateOptionArea(Widget box)
{
    PuiPrintBoxPart& p = PB(box);
    createNumCopies(box, p.optionRowC);
    createBanner(box, p.optionRowC);
    createCompletion(box, p.optionRowC);
    createJobHandling(box, p.optionRowC);
    createPrinterSpecific(box, p.optionRowC);
    // The order must match the optionModules indexes: show[2] is the completion flag because
    // createCompletion stores its row at index 2.
    const Boolean show[] = {p.showNumCopies, p.showBannerTitle, p.showCompletion, p.showHandling,
                            p.showPrinterOptions};
    for (int i = 0; i < 5; i++)
        if (show[i])
            XtManageChild(p.optionModules[i]);
}

// Shows the resource as it stands. A count of 0 would be displayed as 0 and corrected to 1 when
// _PuiReadNumCopies reads the field.
void _PuiSetOptionNumCopies(Widget box)
{
    showNumber(PB(box).numCopiesText, PB(box).numCopies);
}

void _PuiSetOptionBanner(Widget box)
{
    PuiPrintBoxPart& p = PB(box);
    if (p.jobTitle) {
        XmTextFieldSetString(p.bannerText, p.jobTitle);
        // Setting the same text again changes nothing, so the toggles are set here too.
        bannerTextCB(p.bannerText, box, nullptr);
    } else {
        // Without a job title the text in the field is left alone; it goes unused while the
        // default toggle is on.
        XmToggleButtonSetState(p.defaultTitleToggle, True, True);
        XmToggleButtonSetState(p.customTitleToggle, False, True);
    }
}

void _PuiSetOptionCompletion(Widget box)
{
    PuiPrintBoxPart& p = PB(box);
    XmToggleButtonSetState(p.mailToggle, p.mail, True);
    XmToggleButtonSetState(p.messageToggle, p.message, True);
}

// Both toggles derive from the one copy flag, so they always end up opposite to each other.
void _PuiSetOptionJobHandling(Widget box)
{
    PuiPrintBoxPart& p = PB(box);
    XmToggleButtonSetState(p.linkToggle, !p.copy, True);
    XmToggleButtonSetState(p.copyToggle, p.copy, True);
}

void _PuiSetOptionPrinterSpecific(Widget box)
{
    PuiPrintBoxPart& p = PB(box);
    XmTextFieldSetString(p.specOptionsText,
                         const_cast<char*>(p.printerOptions ? p.printerOptions : ""));
}

// Needs the controls from _PuiCreateOptionArea, and replaces what the user has entered with the
// resource values, except title text when jobTitle is null.
void _PuiSetAllOptions(Widget box)
{
    _PuiSetOptionNumCopies(box);
    _PuiSetOptionBanner(box);
    _PuiSetOptionCompletion(box);
    _PuiSetOptionJobHandling(box);
    _PuiSetOptionPrinterSpecific(box);
}

// A missing or zero count becomes 1 and is written back, so the user sees the number the job will
// use.
int _PuiReadNumCopies(Widget box)
{
    int value = fieldNumber(PB(box).numCopiesText);
    if (value <= 0) {
        value = 1;
        showNumber(PB(box).numCopiesText, 1);
    }
    return value;
}

// Null asks for the default title. Otherwise the caller owns the returned string and frees it with
// XtFree; an empty custom title comes back as "", not as null.
char* _PuiSynthBannerTitle(Widget box)
{
    PuiPrintBoxPart& p = PB(box);
    if (XmToggleButtonGetState(p.defaultTitleToggle))
        return nullptr;
    return XmTextFieldGetString(p.bannerText);
}

// Resetting the pointer to null matters as much as freeing it, because addPrinterOptions takes a
// null jobOptions as the empty start.
void _PuiClearPrinterOptions(Widget box)
{
    XtFree(PB(box).jobOptions);
    PB(box).jobOptions = nullptr;
}

// Options are appended to whatever jobOptions already holds. Without _PuiClearPrinterOptions
// between two calls, the second would repeat the "-w" and "-o" pieces. The other job fields are
// simply overwritten.
void _PuiGetAllOptions(Widget box)
{
    PuiPrintBoxPart& p = PB(box);
    p.jobCopies = _PuiReadNumCopies(box);
    // jobBannerTitle is owned by the box, so the title of the previous job is freed before the new
    // one takes its place.
    XtFree(p.jobBannerTitle);
    p.jobBannerTitle = _PuiSynthBannerTitle(box);
    p.jobMail = XmToggleButtonGetState(p.mailToggle);
    if (XmToggleButtonGetState(p.messageToggle))
        addPrinterOptions(box, "-w");
    p.jobCopyFiles = XmToggleButtonGetState(p.linkToggle) ? 0 : 1;
    char* spec = XmTextFieldGetString(p.specOptionsText);
    // An empty field adds nothing; the text duplex adds -o"duplex" as a single piece.
    if (spec && *spec)
        addPrinterOptions(box, std::string("-o\"") + spec + "\"");
    XtFree(spec);
}
