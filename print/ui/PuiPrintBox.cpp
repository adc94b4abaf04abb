// The print box's life: creation, set-values, destruction, and the public functions.
#include "print/ui/PuiPrintBoxMethods.h"

#include "print/ui/PuiMessages.h"
#include "print/ui/PuiPrintBoxP.h"
#include "print/ui/PuiUtil.h"

#include <Xm/DialogS.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>

#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Xt stores only the pointers the creator passed, so the box replaces them with copies of its own.
// takeString and _PuiBoxDestroy later free these fields and rely on that; a null stays null.
void ownStrings(PuiPrintBoxPart& p)
{
    p.printer = _PuiStrdup(p.printer);
    p.filename = _PuiStrdup(p.filename);
    p.jobTitle = _PuiStrdup(p.jobTitle);
    p.printerOptions = _PuiStrdup(p.printerOptions);
}

// Clears what no resource sets.
void clearState(PuiPrintBoxPart& p)
{
    p.printerList = nullptr;
    p.numPrinters = 0;
    p.defPrinter = nullptr;
    p.workArea = p.printerFileForm = p.optionForm = p.actionSeparator = p.actionForm = nullptr;
    for (Widget& b : p.buttons)
        b = nullptr;
    p.fileLabel = p.printerLabel = p.optionLabel = p.numCopiesLabel = p.bannerLabel = nullptr;
    p.completionLabel = p.handlingLabel = p.specOptionsLabel = nullptr;
    p.fileText = p.printerSelectionList = p.actionRowC = p.optionRowC = p.optionSWindow = nullptr;
    p.saveDialog = p.saveList = p.saveMessage = nullptr;
    // Positions in the printer list start at 0, so -1 stands for no selection.
    p.selected = -1;
    p.printerOptionsTable = nullptr;
    p.startupError = 0;
    p.optionPanels = nullptr;
    p.jobCopies = 1;
    p.jobCopyFiles = p.jobMail = 0;
    p.jobBannerTitle = p.jobOptions = nullptr;
    p.numCopiesText = p.defaultTitleToggle = p.customTitleToggle = p.bannerRadio = nullptr;
    p.bannerText = p.mailToggle = p.messageToggle = p.linkToggle = p.copyToggle = nullptr;
    p.specOptionsText = nullptr;
    for (Widget& m : p.optionModules)
        m = nullptr;
}

// The spooler, the saved settings and the printers, in that order: the settings are read
// through the System V spooler, which must be chosen first.
void loadSpooler(Widget w)
{
    PuiPrintBoxPart& p = PB(w);
    // A failure is kept in startupError instead of being reported, since callbacks may not have
    // been added during creation; _PuiBoxChangeManaged reports it later. The error number is saved
    // before the settings are read, and no printer list is requested on this path.
    if (SLSetSpooler(SL_SPOOLER_SYSV) < 0) {
        p.startupError = SLerrno;
        _PuiReadSpoolerOptionsFile(w);
        return;
    }
    _PuiReadSpoolerOptionsFile(w);
    p.startupError = _PuiSetPrinterList(w);
}

// Hands the layout that CalculateMySize and DoLayout share.
struct Margins {
    int mw, mh;
};

// Reads the bulletin board's margins, which serve both as the border around the contents and as
// the gap between the parts.
Margins margins(Widget w)
{
    XmBulletinBoardPart& bb = reinterpret_cast<PuiPrintBoxWidget>(w)->bulletin_board;
    return {bb.margin_width, bb.margin_height};
}

// Accepts null, so callers can pass the work area or separator even when the box has none or
// _PuiBoxDeleteChild has cleared it.
bool shown(Widget child)
{
    return child && XtIsManaged(child);
}

// Adds up the heights that doLayout later divides again, so a change in one needs its match in the
// other. With margins of 10, forms 200 and 180 wide and 150 high, an action area of 300 by 40, a
// separator of 2 and no work area, the width is 200 + 180 + 10 + 20 = 410 and the height 150 + 40
// + 10 + 12 + 20 = 232.
void calculateMySize(Widget w, Dimension* width, Dimension* height)
{
    PuiPrintBoxPart& p = PB(w);
    Margins m = margins(w);
    int rowW = p.printerFileForm->core.width, rowH = p.printerFileForm->core.height;
    // With options shown, the option form alone sets the height of the row; doLayout gives the
    // printer form that same height.
    if (p.showOptions) {
        rowW = p.printerFileForm->core.width + p.optionForm->core.width + m.mw;
        rowH = p.optionForm->core.height;
    }
    int workW = 0, workH = 0;
    if (shown(p.workArea)) {
        workW = p.workArea->core.width;
        workH = p.workArea->core.height + m.mh;
    }
    int actionW = p.actionForm->core.width, actionH = p.actionForm->core.height;
    int wid = std::max(workW, std::max(rowW, actionW)) + 2 * m.mw;
    int hei = workH + rowH + actionH + m.mh;
    if (shown(p.actionSeparator))
        hei += p.actionSeparator->core.height + m.mh;
    hei += 2 * m.mh;
    *width = Dimension(std::max(1, wid));
    *height = Dimension(std::max(1, hei));
}

// An unrealized widget has no window to map or unmap, so it is passed over and only its geometry
// matters.
void mapIfRealized(Widget child, bool map)
{
    if (!child || !XtIsRealized(child))
        return;
    if (map)
        XtMapWidget(child);
    else
        XtUnmapWidget(child);
}

// Works from the bottom up: the action area is fixed to the lower edge, the separator lies above
// it, the work area takes its full height at the top, and the forms share what is left. The
// variable left carries the height still free from step to step.
void doLayout(Widget w)
{
    PuiPrintBoxPart& p = PB(w);
    // clearState leaves actionForm null until the action area is built; until then there is
    // nothing to anchor the layout to.
    if (!p.actionForm)
        return;
    Margins m = margins(w);
    int width = w->core.width, height = w->core.height;
    // X rejects windows of zero width or height, so sizes are held at 1 or more here and in the
    // calls below.
    int iw = std::max(1, width - 2 * m.mw);
    int actionH = p.actionForm->core.height;
    int actionY = height - m.mh - actionH;
    XtConfigureWidget(p.actionForm, Position(m.mw), Position(actionY), Dimension(iw),
                      Dimension(std::max(1, actionH)), p.actionForm->core.border_width);
    // The three margins are those at the top, at the bottom and above the action area. A height of
    // 232 with margins of 10 and an action area of 40 leaves 162, and a separator of 2 with its
    // margin brings that to 150.
    int left = height - 3 * m.mh - actionH;
    if (shown(p.actionSeparator)) {
        int sh = p.actionSeparator->core.height;
        // The separator starts at 0 and takes the full width, so unlike the other parts it runs
        // through the side margins.
        XtConfigureWidget(p.actionSeparator, 0, Position(actionY - m.mh - sh),
                          Dimension(std::max(1, width)), Dimension(std::max(1, sh)),
                          p.actionSeparator->core.border_width);
        left -= sh + m.mh;
    }
    int y = m.mh;
    if (shown(p.workArea)) {
        int wh = p.workArea->core.height;
        // When the box is too low, the work area is moved up instead of being made smaller: its
        // top is cut off and its bottom stays clear of the parts below. With 60 left, a height of
        // 100 and a margin of 10, it starts at -30 and ends at 70.
        int wy = left < wh ? m.mh + (left - wh) : m.mh;
        XtConfigureWidget(p.workArea, Position(m.mw), Position(wy), Dimension(iw),
                          Dimension(std::max(1, wh)), p.workArea->core.border_width);
        y = wy + wh + m.mh;
        left -= wh + m.mh;
    }
    // With no height left the forms are unmapped, because they cannot be given a height of zero. A
    // later layout with enough room maps them again.
    if (left <= 0) {
        mapIfRealized(p.printerFileForm, false);
        if (p.showOptions)
            mapIfRealized(p.optionForm, false);
        return;
    }
    mapIfRealized(p.printerFileForm, true);
    if (!p.showOptions) {
        XtConfigureWidget(p.printerFileForm, Position(m.mw), Position(y), Dimension(iw),
                          Dimension(left), p.printerFileForm->core.border_width);
        return;
    }
    // The printer form keeps its own width and the option form gets the rest. With 390 inside the
    // margins, a form of 200 and a margin of 10, the option form is 180 wide and starts at 220.
    int fw = p.printerFileForm->core.width;
    XtConfigureWidget(p.printerFileForm, Position(m.mw), Position(y), Dimension(fw),
                      Dimension(left), p.printerFileForm->core.border_width);
    int rest = iw - fw - m.mw;
    if (rest > 0) {
        mapIfRealized(p.optionForm, true);
        XtConfigureWidget(p.optionForm, Position(2 * m.mw + fw), Position(y), Dimension(rest),
                          Dimension(left), p.optionForm->core.border_width);
    } else {
        mapIfRealized(p.optionForm, false);
    }
}

Dimension widthOf(Widget w)
{
    Dimension d = 0;
    XtVaGetValues(w, XmNwidth, &d, nullptr);
    return d;
}

Dimension heightOf(Widget w)
{
    Dimension d = 0;
    XtVaGetValues(w, XmNheight, &d, nullptr);
    return d;
}

Dimension spacingOf(Widget scrolled)
{
    Dimension d = 0;
    XtVaGetValues(scrolled, XmNspacing, &d, nullptr);
    return d;
}

// A scrolled window without a vertical bar counts as 0, so callers can add the result without a
// check.
Dimension vsbWidth(Widget scrolled)
{
    Widget vsb = nullptr;
    XtVaGetValues(scrolled, XmNverticalScrollBar, &vsb, nullptr);
    return vsb ? widthOf(vsb) : 0;
}

// Widens the form until the list, the gap and the scroll bar fit side by side; it does not narrow
// it. This happens only before realization, so a size the user has since chosen is left alone.
void setPrinterListSize(Widget w)
{
    PuiPrintBoxPart& p = PB(w);
    if (XtIsRealized(p.printerFileForm))
        return;
    Widget sw = XtParent(p.printerSelectionList);
    int want = widthOf(p.printerSelectionList) + spacingOf(sw) + vsbWidth(sw);
    if (want > p.printerFileForm->core.width)
        XtVaSetValues(p.printerFileForm, XmNwidth, Dimension(want), nullptr);
}

// Enlarges the option form by what the option row lacks in the clip window, so the options can be
// seen without scrolling at first. The gap and scroll bar width count as room the row can use: a
// row 300 wide with a clip of 200 and 20 for those two needs 80 more.
void setOptionsSize(Widget w)
{
    PuiPrintBoxPart& p = PB(w);
    if (!p.showOptions || XtIsRealized(p.optionForm))
        return;
    Widget clip = nullptr;
    XtVaGetValues(p.optionSWindow, XmNclipWindow, &clip, nullptr);
    int s = spacingOf(p.optionSWindow) + vsbWidth(p.optionSWindow);
    int clipW = clip ? widthOf(clip) : 0, clipH = clip ? heightOf(clip) : 0;
    int shortW = std::max(0, int(widthOf(p.optionRowC)) - clipW - s);
    int shortH = std::max(0, int(heightOf(p.optionRowC)) - clipH - s);
    int wantW = std::max(int(p.optionForm->core.width), int(widthOf(p.optionSWindow)) + shortW);
    XtVaSetValues(p.optionForm, XmNwidth, Dimension(wantW), XmNheight,
                  Dimension(p.optionForm->core.height + shortH), nullptr);
}

// Only centred buttons need this: the form is made as wide as the button row, whose offset
// _PuiBoxChangeManaged sets to half its width.
void setActionAreaSize(Widget w)
{
    PuiPrintBoxPart& p = PB(w);
    if (p.buttonPlacement != PuiBUTTONS_CENTER || XtIsRealized(p.actionForm))
        return;
    XtVaSetValues(p.actionForm, XmNwidth, widthOf(p.actionRowC), nullptr);
}

// The parent may refuse or alter the requested size. doLayout therefore runs afterwards in any
// case and works from the size the box really has.
void resizeToPreferred(Widget w)
{
    Dimension width, height;
    calculateMySize(w, &width, &height);
    if (width != w->core.width || height != w->core.height)
        XtMakeResizeRequest(w, width, height, nullptr, nullptr);
    doLayout(w);
}

// Describes a field of PuiPrintBoxPart by its place and size in bytes, so that keepFixed can
// compare and restore fields of different types in one loop. The number and text go to _PuiWarn.
struct FixedResource {
    size_t offset;
    size_t size;
    int number;
    const char* text;
};

// Takes the offset and size from the field itself, so an entry stays right when the field's type
// or position changes.
#define PUI_FIXED(field, number, text)                                                             \
    {                                                                                              \
        XtOffsetOf(PuiPrintBoxPart, field), sizeof(PuiPrintBoxPart::field), number, text           \
    }

const FixedResource fixedResources[] = {
    PUI_FIXED(printerList, 109, "PuiPrintBox - cannot change printerList (read-only)"),
    PUI_FIXED(numPrinters, 110, "PuiPrintBox - cannot change numPrinters (read-only)"),
    PUI_FIXED(defPrinter, 111, "PuiPrintBox - cannot change defPrinter (read-only)"),
    PUI_FIXED(jobType, 112, "PuiPrintBox - cannot change jobType after creation"),
    PUI_FIXED(showFilename, 113, "PuiPrintBox - cannot change showFilename after creation"),
    PUI_FIXED(showOptions, 114, "PuiPrintBox - cannot change showOptions after creation"),
    PUI_FIXED(showNumCopies, 212, "PuiPrintBox - cannot change showNumCopies after creation"),
    PUI_FIXED(showBannerTitle, 213, "PuiPrintBox - cannot change showBannerTitle after creation"),
    PUI_FIXED(showCompletion, 214, "PuiPrintBox - cannot change showCompletion after creation"),
    PUI_FIXED(showHandling, 215, "PuiPrintBox - cannot change showHandling after creation"),
    PUI_FIXED(showPrinterOptions, 216,
              "PuiPrintBox - cannot change showPrinterOptions after creation"),
    PUI_FIXED(showOptionsButton, 238,
              "PuiPrintBox - cannot change showOptionsButton after creation"),
    PUI_FIXED(showSaveButton, 237, "PuiPrintBox - cannot change showSaveButton after creation"),
    PUI_FIXED(buttonPlacement, 115, "PuiPrintBox - cannot change buttonPlacement after creation"),
    PUI_FIXED(buttonSpacing, 116, "PuiPrintBox - cannot change buttonSpacing after creation"),
    PUI_FIXED(listVisibleItemCount, 117,
              "PuiPrintBox - cannot change listVisibleItemCount after creation"),
    PUI_FIXED(printerFont, 211, "PuiPrintBox - cannot change printerFont after creation"),
    PUI_FIXED(defaultPrinterFont, 119,
              "PuiPrintBox - cannot change defaultPrinterFont after creation"),
};

// Puts back the fields that cannot change, with a warning for each that was asked to.
void keepFixed(Widget current, Widget w)
{
    // Compares raw bytes, so a pointer field such as printerList counts as changed when the
    // address differs, whatever it points to. current is the copy Xt made of the box before the
    // new values were stored.
    char* now = reinterpret_cast<char*>(&PB(w));
    const char* before = reinterpret_cast<const char*>(&PB(current));
    for (const FixedResource& f : fixedResources) {
        if (memcmp(now + f.offset, before + f.offset, f.size) == 0)
            continue;
        memcpy(now + f.offset, before + f.offset, f.size);
        _PuiWarn(w, f.number, f.text);
    }
}

// A string resource given anew: the box's own copy replaces the old one. True when it changed.
bool takeString(char* PuiPrintBoxPart::*field, Widget current, Widget w)
{
    // Compares addresses, not text: equal text at another address counts as a change. The copy is
    // made before the old string is freed, as the new pointer may lead into it. Afterwards the
    // field in current still holds the freed address and must not be read through.
    char* old = PB(current).*field;
    char*& now = PB(w).*field;
    if (now == old)
        return false;
    now = _PuiStrdup(now);
    XtFree(old);
    return true;
}

// Panels watch windows through widgets of the box (the action form, the root window's
// stand-in below it); Xt frees those children before the box's destroy method runs, so the
// panels end here, in the box's destroy callback, while the children are still there.
void endPanelsCB(Widget box, XtPointer, XtPointer)
{
    _PuiDestroyOptionPanels(box);
}

// When destruction began at the shell, the shell is already marked and needs no second request;
// when it began at the box, the shell has to be destroyed here.
void destroyParentCB(Widget, XtPointer shell, XtPointer)
{
    Widget s = static_cast<Widget>(shell);
    if (!s->core.being_destroyed)
        XtDestroyWidget(s);
}

} // namespace

// The result comes from Xt's allocator and is released with XtFree. Null passes through, so
// optional strings need no test at the call.
char* _PuiStrdup(const char* s)
{
    return s ? XtNewString(s) : nullptr;
}

// Copies first and frees second, so value may be the field's present string or a part of it.
void _PuiReplaceString(char** field, const char* value)
{
    char* copy = _PuiStrdup(value);
    XtFree(*field);
    *field = copy;
}

void _PuiInitCallback(PuiPrintBoxCallbackStruct* cbs, int reason)
{
    memset(cbs, 0, sizeof *cbs);
    cbs->reason = reason;
}

// The callback structure lives on the stack, so a callback that needs the error number later has
// to copy it.
void _PuiHandleError(Widget box, int error)
{
    PuiPrintBoxCallbackStruct cbs;
    _PuiInitCallback(&cbs, PuiCR_ERROR);
    cbs.value = error;
    XtCallCallbackList(box, PB(box).callbacks[PuiK_ERROR], &cbs);
}

// With XtCacheAll, Xt keeps the converted values and reuses them when the same string is converted
// again.
void _PuiBoxClassInitialize()
{
    XtSetTypeConverter(XmRString, PuiRPrintingPolicy, PuiCvtStringToPrintingPolicy, nullptr, 0,
                       XtCacheAll, nullptr);
    XtSetTypeConverter(XmRString, PuiRButtonPlacement, PuiCvtStringToButtonPlacement, nullptr, 0,
                       XtCacheAll, nullptr);
}

void _PuiBoxInitialize(Widget, Widget w, ArgList, Cardinal*)
{
    PuiPrintBoxPart& p = PB(w);
    // Xt cannot realize a widget of zero size, so a box created without a size starts at 5 by 5
    // and grows once its children are managed.
    if (w->core.width == 0)
        w->core.width = 5;
    if (w->core.height == 0)
        w->core.height = 5;
    p.userName = XtNewString(_PuiRealUserName().c_str());
    // Resets only fields that no resource sets, so it can run after the resources have been
    // stored; userName, filled just above, is not among the fields it clears.
    clearState(p);
    ownStrings(p);
    // While this is set, _PuiBoxInsertChild takes new children for the box's own parts. Without
    // it, the first form built here would be recorded as the application's work area.
    p.building = True;
    _PuiCreateControlArea(w);
    _PuiCreateActionArea(w);
    _PuiCreateSaveDialog(w);
    p.building = False;
    _PuiInitTextFieldColors(w);
    _PuiApplyTextFieldSensitivities(w);
    _PuiSetAllOptions(w);
    loadSpooler(w);
    // One slot per printer, zeroed so that null means no panel yet. The number of printers is
    // known only after loadSpooler, which fixes the order of these steps.
    if (p.showOptionsButton && p.numPrinters > 0)
        p.optionPanels = reinterpret_cast<PuiOptionPanel**>(
            XtCalloc(Cardinal(p.numPrinters), sizeof(PuiOptionPanel*)));
    XtAddCallback(w, XmNdestroyCallback, endPanelsCB, nullptr);
    _PuiSetPrinter(w);
    XmTextFieldSetString(p.fileText, const_cast<char*>(p.filename ? p.filename : ""));
    // ownStrings does not copy the labels, so their pointers are dropped once the controls have
    // been built. A label given later to _PuiBoxSetValues then differs from null and is recognised
    // as new.
    for (XmString& label : p.labels)
        label = nullptr;
}

// In a normal destruction endPanelsCB has already ended the panels, so _PuiDestroyOptionPanels has
// to bear a second call. The strings freed below are the box's own copies and the job fields;
// XtFree accepts those that are null.
void _PuiBoxDestroy(Widget w)
{
    PuiPrintBoxPart& p = PB(w);
    _PuiDestroyOptionPanels(w);
    _PuiFreePrinterOptionsTable(w);
    _PuiFreePrinterList(w);
    for (char** s : {&p.defPrinter, &p.printer, &p.filename, &p.jobTitle, &p.printerOptions,
                     &p.userName, &p.jobBannerTitle, &p.jobOptions}) {
        XtFree(*s);
        *s = nullptr;
    }
}

// The bulletin board's own resize runs first, so doLayout has the last word on where the parts go.
void _PuiBoxResize(Widget w)
{
    XtWidgetProc resize = xmBulletinBoardClassRec.core_class.resize;
    if (resize)
        resize(w);
    doLayout(w);
}

// Xt passes the old values in current and the new ones in w, and each step below acts only on a
// difference. The changes are shown by child widgets that redraw themselves, so False is returned
// and the box itself is not redrawn.
Boolean _PuiBoxSetValues(Widget current, Widget, Widget w, ArgList, Cardinal*)
{
    PuiPrintBoxPart& p = PB(w);
    PuiPrintBoxPart& old = PB(current);
    keepFixed(current, w);
    if (takeString(&PuiPrintBoxPart::filename, current, w))
        XmTextFieldSetString(p.fileText, const_cast<char*>(p.filename ? p.filename : ""));
    // New insensitive colours have to be worked out before they are applied, and applying them
    // covers sensitivity changes too. The else branch is for changes of sensitivity alone.
    if (p.insensitiveForeground != old.insensitiveForeground ||
        p.insensitiveBackground != old.insensitiveBackground) {
        _PuiInitTextFieldColors(w);
        _PuiApplyTextFieldSensitivities(w);
    } else if (p.filenameSensitive != old.filenameSensitive ||
               p.numCopiesSensitive != old.numCopiesSensitive ||
               p.printerOptionsSensitive != old.printerOptionsSensitive) {
        _PuiApplyTextFieldSensitivities(w);
    }
    for (int label = 0; label < PuiL_COUNT; label++)
        if (p.labels[label] != old.labels[label])
            _PuiUpdateLabel(w, label);
    if (p.numCopies != old.numCopies)
        _PuiSetOptionNumCopies(w);
    if (takeString(&PuiPrintBoxPart::jobTitle, current, w))
        _PuiSetOptionBanner(w);
    if (p.mail != old.mail || p.message != old.message)
        _PuiSetOptionCompletion(w);
    if (p.copy != old.copy)
        _PuiSetOptionJobHandling(w);
    if (takeString(&PuiPrintBoxPart::printerOptions, current, w)) {
        _PuiSetOptionPrinterSpecific(w);
        _PuiUpdatePrinterOption(w);
    }
    // Last: selecting a printer replaces the box's own strings, which current still names.
    if (p.printer != old.printer) {
        // A null name is refused by putting the old pointer back; the box still owns that string,
        // so nothing is copied or freed.
        if (!p.printer) {
            p.printer = old.printer;
            _PuiWarn(w, 118, "PuiPrintBox - printer name cannot be NULL");
        } else {
            takeString(&PuiPrintBoxPart::printer, current, w);
            p.selected = _PuiFindPrinter(w, p.printer);
            // A box that is not managed only records the new name and its position in the list.
            if (XtIsManaged(w))
                _PuiSetPrinter(w);
        }
    }
    return False;
}

// Accepts any size of at least 5 in both directions. A proposal of 3 by 100 is answered with
// Almost and a width of 5; the height is left out of the reply because it was acceptable.
XtGeometryResult _PuiBoxQueryGeometry(Widget, XtWidgetGeometry* proposed,
                                      XtWidgetGeometry* preferred)
{
    if (!(proposed->request_mode & (CWWidth | CWHeight)))
        return XtGeometryYes;
    XtGeometryResult result = XtGeometryYes;
    preferred->request_mode = 0;
    if ((proposed->request_mode & CWWidth) && proposed->width < 5) {
        preferred->request_mode |= CWWidth;
        preferred->width = 5;
        result = XtGeometryAlmost;
    }
    if ((proposed->request_mode & CWHeight) && proposed->height < 5) {
        preferred->request_mode |= CWHeight;
        preferred->height = 5;
        result = XtGeometryAlmost;
    }
    return result;
}

XtGeometryResult _PuiBoxGeometryManager(Widget child, XtWidgetGeometry* request, XtWidgetGeometry*)
{
    XtGeometryMask mode = request->request_mode;
    // Requests that only ask, or that concern stacking alone, are answered with Yes and change
    // nothing.
    if (!(mode & (CWX | CWY | CWWidth | CWHeight | CWBorderWidth)) || (mode & XtCWQueryOnly))
        return XtGeometryYes;
    // A geometry manager that answers Yes must have stored the granted values in the child's core
    // fields itself, as Xt then configures the child's window from them.
    if (mode & CWX)
        child->core.x = request->x;
    if (mode & CWY)
        child->core.y = request->y;
    if (mode & CWWidth)
        child->core.width = request->width;
    if (mode & CWHeight)
        child->core.height = request->height;
    if (mode & CWBorderWidth)
        child->core.border_width = request->border_width;
    // The child's new size may change what the box needs, so the box is measured and laid out
    // again. For the parts doLayout places, this can replace the position and size granted just
    // above.
    resizeToPreferred(XtParent(child));
    return XtGeometryYes;
}

// Xt calls this when the set of managed children changes. Before realization it also settles the
// first sizes of the forms, which must happen ahead of resizeToPreferred because that measures
// them.
void _PuiBoxChangeManaged(Widget w)
{
    PuiPrintBoxPart& p = PB(w);
    // A negative offset of half the width puts the middle of the button row on its left attachment
    // point: a row 200 wide is moved 100 to the left.
    if (p.buttonPlacement == PuiBUTTONS_CENTER)
        XtVaSetValues(p.actionRowC, XmNleftOffset, -int(widthOf(p.actionRowC)) / 2, nullptr);
    if (!XtIsRealized(w)) {
        // Reports the error kept by loadSpooler. The field is cleared before the callbacks run, so
        // a callback that manages another child does not cause a second report.
        if (p.startupError) {
            int error = p.startupError;
            p.startupError = 0;
            _PuiHandleError(w, error);
        }
        setPrinterListSize(w);
        setOptionsSize(w);
        setActionAreaSize(w);
    }
    resizeToPreferred(w);
    // Motif's keyboard traversal has to learn of the new set of managed children.
    XmeNavigChangeManaged(w);
}

// A child added once the box is built, unless it is a shell, becomes the work area. A second one
// while the first still exists ends the program, since XtError does not return.
void _PuiBoxInsertChild(Widget child)
{
    Widget box = XtParent(child);
    PuiPrintBoxPart& p = PB(box);
    if (!p.building && !XtIsShell(child)) {
        if (p.workArea)
            XtError(_PuiMessageText(108, "PuiPrintBox - only one work area child widget allowed"));
        p.workArea = child;
    }
    xmBulletinBoardClassRec.composite_class.insert_child(child);
}

// Clears the box's pointers to the child, so the layout does not touch a destroyed widget. Once
// its work area has been destroyed, the application can add another.
void _PuiBoxDeleteChild(Widget child)
{
    PuiPrintBoxPart& p = PB(XtParent(child));
    if (child == p.workArea)
        p.workArea = nullptr;
    if (child == p.actionSeparator)
        p.actionSeparator = nullptr;
    xmBulletinBoardClassRec.composite_class.delete_child(child);
}

Widget PuiCreatePrintBox(Widget parent, const char* name, ArgList args, Cardinal numArgs)
{
    return XtCreateWidget(name, puiPrintBoxWidgetClass, parent, args, numArgs);
}

// The same arguments go to the shell and to the box, and the function returns the box, unmanaged.
// For the name "print" the shell is called "print_popup".
Widget PuiCreatePrintDialog(Widget parent, const char* name, ArgList args, Cardinal numArgs)
{
    std::vector<Arg> shellArgs(args, args + numArgs);
    Arg resize;
    // Lets the shell follow when resizeToPreferred asks for a new size after the dialog has
    // appeared.
    XtSetArg(resize, XmNallowShellResize, True);
    shellArgs.push_back(resize);
    std::string shellName = std::string(name) + "_popup";
    Widget shell = XmCreateDialogShell(parent, const_cast<char*>(shellName.c_str()),
                                       shellArgs.data(), Cardinal(shellArgs.size()));
    std::vector<Arg> boxArgs(args, args + numArgs);
    Widget box = XtCreateWidget(name, puiPrintBoxWidgetClass, shell, boxArgs.data(),
                                Cardinal(boxArgs.size()));
    // Callers hold only the box, so destroying it has to take the shell along.
    XtAddCallback(box, XmNdestroyCallback, destroyParentCB, shell);
    return box;
}

// The result is null for a part the box does not have, such as a work area that was not added. An
// unknown token gives null as well, but with a warning.
Widget PuiPrintBoxGetChild(Widget box, int child)
{
    PuiPrintBoxPart& p = PB(box);
    switch (child) {
    case PuiDIALOG_PRINT_BUTTON:
        return p.buttons[PuiB_PRINT];
    case PuiDIALOG_USER1_BUTTON:
        return p.buttons[PuiB_USER1];
    case PuiDIALOG_USER2_BUTTON:
        return p.buttons[PuiB_USER2];
    case PuiDIALOG_USER3_BUTTON:
        return p.buttons[PuiB_USER3];
    case PuiDIALOG_USER4_BUTTON:
        return p.buttons[PuiB_USER4];
    case PuiDIALOG_CANCEL_BUTTON:
        return p.buttons[PuiB_CANCEL];
    case PuiDIALOG_HELP_BUTTON:
        return p.buttons[PuiB_HELP];
    case PuiDIALOG_SAVE_BUTTON:
        return p.buttons[PuiB_SAVE];
    case PuiDIALOG_OPTIONS_BUTTON:
        return p.buttons[PuiB_OPTIONS];
    case PuiDIALOG_WORK_AREA:
        return p.workArea;
    case PuiDIALOG_SEPARATOR:
        return p.actionSeparator;
    default:
        _PuiWarn(box, 120, "PuiPrintBoxGetChild - invalid child token");
        return nullptr;
    }
}

// Calls the print button's activate callbacks directly, so it works whether or not the button is
// managed or sensitive. The event is null, and callbacks on that button must allow for it.
void PuiPrintBoxDoPrint(Widget box)
{
    XmPushButtonCallbackStruct cbs = {};
    cbs.reason = XmCR_ACTIVATE;
    cbs.event = nullptr;
    cbs.click_count = 1;
    XtCallCallbacks(PB(box).buttons[PuiB_PRINT], XmNactivateCallback, &cbs);
}
