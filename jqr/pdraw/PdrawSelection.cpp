// Owning PRIMARY and CLIPBOARD for a view. The context is kept as the widget's Motif userData,
// which is how the Xt selection procedures find it; the selection atom Xt passes picks the
// record, so each selection is served and lost as itself.
#include "jqr/pdraw/Pdraw.h"

#include <X11/Xatom.h>
#include <Xm/Xm.h>

#include <string.h>

#include "jqr/pg/Pg.h"

namespace {

Atom selectionAtom(Display* display, PdrawSelection which)
{
    return which == PDRAW_CLIPBOARD ? XInternAtom(display, "CLIPBOARD", False) : XA_PRIMARY;
}

bool isOwnable(PdrawSelection which)
{
    return which == PDRAW_PRIMARY || which == PDRAW_CLIPBOARD;
}

// Takes a selection's record out of its context; the widget forgets the context when it owns
// nothing more.
PdrawSelectionRec* takeRecord(Pdraw* pdraw, PdrawSelection which)
{
    PdrawSelectionRec* record = pdraw->selection[which];
    pdraw->selection[which] = nullptr;
    if (!pdraw->selection[PDRAW_PRIMARY] && !pdraw->selection[PDRAW_CLIPBOARD])
        XtVaSetValues(pdraw->widget, XmNuserData, (XtPointer) nullptr, nullptr);
    return record;
}

// The record of the selection Xt names, or null when the widget's context owns none such.
PdrawSelectionRec* recordOf(Widget w, Atom selection)
{
    XtPointer data = nullptr;
    XtVaGetValues(w, XmNuserData, &data, nullptr);
    Pdraw* pdraw = (Pdraw*)data;
    if (!pdraw)
        return nullptr;
    if (selection == XA_PRIMARY)
        return pdraw->selection[PDRAW_PRIMARY];
    if (selection == selectionAtom(XtDisplay(w), PDRAW_CLIPBOARD))
        return pdraw->selection[PDRAW_CLIPBOARD];
    return nullptr;
}

Boolean _PDRAWconvertSelection(Widget w, Atom* selection, Atom* target, Atom* type,
                               XtPointer* value, unsigned long* length, int* format)
{
    PdrawSelectionRec* record = recordOf(w, *selection);
    if (!record)
        return False;
    Display* display = XtDisplay(w);
    char* name = XGetAtomName(display, *target);
    if (!name)
        return False;
    Boolean accepted = False;
    if (!strcmp(name, "TARGETS")) {
        Atom* targets = (Atom*)XtMalloc(2 * sizeof(Atom));
        targets[0] = XInternAtom(display, "COMPOUND_TEXT", False);
        targets[1] = XA_STRING;
        *value = (XtPointer)targets;
        *length = 2;
        *type = XA_ATOM;
        *format = 32;
        accepted = True;
    } else if (!strcmp(name, "DELETE")) {
        *value = XtMalloc(1);
        *length = 0;
        *type = *target;
        *format = 8;
        accepted = True;
    } else if ((!strcmp(name, "STRING") || !strcmp(name, "COMPOUND_TEXT")) && record->convertProc) {
        void* data = nullptr;
        unsigned long size = 0;
        accepted = record->convertProc(record->pdraw, record->data, name, &data, &size,
                                       record->which) != 0;
        if (accepted) {
            *value = (XtPointer)data;
            *length = size;
            *type = *target;
            *format = 8;
        }
    }
    XFree(name);
    return accepted;
}

// The record leaves the context before the lose procedure runs: the selection is gone, and a
// lose procedure that gives it up again finds nothing to give.
void _PDRAWloseSelection(Widget w, Atom* selection)
{
    PdrawSelectionRec* record = recordOf(w, *selection);
    if (!record)
        return;
    takeRecord(record->pdraw, record->which);
    if (record->loseProc)
        record->loseProc(record->pdraw, record->data, record->which);
    delete record;
}

} // namespace

char Pdraw::ownSelection(PdrawSelection which, unsigned long time, PdrawConvertProc convertProc,
                         PdrawLoseProc loseProc, void* data)
{
    if (!widget)
        return 0;
    if (!isOwnable(which))
        return 1;
    if (!selection[which])
        selection[which] = new PdrawSelectionRec();
    *selection[which] = PdrawSelectionRec {convertProc, loseProc, which, this, data};
    XtVaSetValues(widget, XmNuserData, (XtPointer)this, nullptr);
    Time at = time ? (Time)time : Pg::eventTime();
    return XtOwnSelection(widget, selectionAtom(pg->display, which), at ? at : CurrentTime,
                          _PDRAWconvertSelection, _PDRAWloseSelection, nullptr);
}

void Pdraw::disownSelection(PdrawSelection which)
{
    if (!widget || !isOwnable(which) || !selection[which])
        return;
    // The record goes first: Xt calls the lose procedure when its owner gives a selection up,
    // and giving it up is no loss to report.
    PdrawSelectionRec* record = takeRecord(this, which);
    // Given up at the time of the event being handled: the server's "now" would refuse a new
    // ownership stamped with an event that was already queued.
    XtDisownSelection(widget, selectionAtom(pg->display, which),
                      XtLastTimestampProcessed(pg->display));
    delete record;
}
