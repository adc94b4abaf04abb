/*
 * Asks for keywords in a single field and keeps the last ones entered. The OK button and the
 * field's activate action both go through copyEntry, so lastKeywords is current either way. The
 * field's destroy callback clears the widget pointers, and the methods that use them test for
 * null.
 */
#include "vordix/dialogs/NarrowDialog.h"

#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>

#include "platform/fy/FyRefuseControls.h"
#include "platform/wf/WfGetResource.h"

NarrowDialog::NarrowDialog(const char* name) : WfGenericDialog(name)
{
}

NarrowDialog::~NarrowDialog()
{
    // The base class destroys the widgets after this object is gone.
    if (_keywordEntry)
        XtRemoveCallback(_keywordEntry, XmNdestroyCallback, entryGone, this);
}

Widget NarrowDialog::createDialog(Widget parent)
{
    Widget dialog = WfGenericDialog::createDialog(parent);
    Widget rc = XtVaCreateManagedWidget("dialogRC", xmRowColumnWidgetClass, dialog, XmNorientation,
                                        XmVERTICAL, nullptr);
    _label = XtVaCreateManagedWidget("dialogLabel", xmLabelWidgetClass, rc, nullptr);
    _keywordEntry = XtVaCreateManagedWidget("keywordEntry", xmTextFieldWidgetClass, rc, nullptr);
    FyRefuseControls(_keywordEntry);
    XtAddCallback(_keywordEntry, XmNactivateCallback, checkEntryCB, this);
    // The widgets can go before this object does; the destructor removes this callback for the
    // opposite order.
    XtAddCallback(_keywordEntry, XmNdestroyCallback, entryGone, this);
    XtVaSetValues(dialog, XmNinitialFocus, rc, nullptr);
    XtVaSetValues(rc, XmNinitialFocus, _keywordEntry, nullptr);
    return dialog;
}

// A null message leaves the label as it was. After Cancel lastKeywords may still hold an earlier
// entry, so the returned answer decides whether to use it.
int NarrowDialog::myPost(const char* message)
{
    prepost();
    // Each narrowing starts from an empty field: words typed into one that still held the last
    // ones were run on together with them ("fontsfonts"), and nothing matched.
    if (_keywordEntry)
        XmTextFieldSetString(_keywordEntry, const_cast<char*>(""));
    if (message && _label) {
        XmString text = XmStringCreateLocalized(const_cast<char*>(WfResolveMessage(message)));
        XtVaSetValues(_label, XmNlabelString, text, nullptr);
        XmStringFree(text);
    }
    return postAndWait(nullptr, 1, 1, 0);
}

void NarrowDialog::ok(Widget w, XtPointer callData)
{
    // Copied before the base class handles the button, so the keywords are in place when the wait
    // in myPost ends.
    copyEntry();
    WfGenericDialog::ok(w, callData);
}

void NarrowDialog::copyEntry()
{
    if (!_keywordEntry)
        return;
    char* text = XmTextFieldGetString(_keywordEntry);
    _lastKeywords = text;
    // Motif hands out a fresh copy of the field's text, which the caller must free.
    XtFree(text);
}

void NarrowDialog::checkEntryCB(Widget, XtPointer clientData, XtPointer)
{
    static_cast<NarrowDialog*>(clientData)->copyEntry();
}

void NarrowDialog::entryGone(Widget, XtPointer clientData, XtPointer)
{
    NarrowDialog* self = static_cast<NarrowDialog*>(clientData);
    self->_keywordEntry = nullptr;
    self->_label = nullptr;
}
