// Owning PRIMARY or CLIPBOARD for a view. The record is kept as the widget's Motif userData,
// which is how the Xt selection procedures find the view's convert and lose procedures.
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

PdrawSelectionRec* recordOf(Widget w)
{
    XtPointer data = nullptr;
    XtVaGetValues(w, XmNuserData, &data, nullptr);
    return (PdrawSelectionRec*)data;
}

Boolean _PDRAWconvertSelection(Widget w, Atom*, Atom* target, Atom* type, XtPointer* value,
                               unsigned long* length, int* format)
{
    PdrawSelectionRec* record = recordOf(w);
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

void _PDRAWloseSelection(Widget w, Atom*)
{
    PdrawSelectionRec* record = recordOf(w);
    if (record && record->loseProc)
        record->loseProc(record->pdraw, record->data, record->which);
}

} // namespace

char Pdraw::ownSelection(PdrawSelection which, unsigned long time, PdrawConvertProc convertProc,
                         PdrawLoseProc loseProc, void* data)
{
    if (!widget)
        return 0;
    if (!selection)
        selection = new PdrawSelectionRec();
    *selection = PdrawSelectionRec {convertProc, loseProc, which, this, data};
    XtVaSetValues(widget, XmNuserData, (XtPointer)selection, nullptr);
    if (which != PDRAW_PRIMARY && which != PDRAW_CLIPBOARD)
        return 1;
    Time at = time ? (Time)time : Pg::eventTime();
    return XtOwnSelection(widget, selectionAtom(pg->display, which), at ? at : CurrentTime,
                          _PDRAWconvertSelection, _PDRAWloseSelection, nullptr);
}

void Pdraw::disownSelection()
{
    if (!widget || !selection)
        return;
    // The record goes first: Xt calls the lose procedure when its owner gives a selection up,
    // and giving it up is no loss to report.
    XtVaSetValues(widget, XmNuserData, (XtPointer) nullptr, nullptr);
    // Given up at the time of the event being handled: the server's "now" would refuse a new
    // ownership stamped with an event that was already queued.
    if (selection->which == PDRAW_PRIMARY || selection->which == PDRAW_CLIPBOARD)
        XtDisownSelection(widget, selectionAtom(pg->display, selection->which),
                          XtLastTimestampProcessed(pg->display));
    delete selection;
    selection = nullptr;
}
