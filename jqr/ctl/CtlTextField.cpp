// Single-line text fields: contents, activation and the internal code set.
#include "jqr/ctl/CtlTextField.h"

#include <Xm/TextF.h>

#include <stdlib.h>
#include <string.h>

#include "engine/base/os.h"
#include "engine/base/strmb.h"
#include "jqr/mgr/Mgr.h"
#include "platform/fy/FyRefuseControls.h"

namespace {

// Runs on Return. The string from XmTextFieldGetString is freed as soon as the callback returns,
// so a receiver that wants to keep the text must copy it.
void _CTLfieldActivate(Widget w, XtPointer clientData, XtPointer)
{
    CtlTextField* control = static_cast<CtlTextField*>(clientData);
    char* text = XmTextFieldGetString(w);
    if (control->activateCallback.fn)
        control->activateCallback.fn(control, control->activateCallback.data, text, nullptr);
    XtFree(text);
}

} // namespace

// Takes over text in every case: equal code sets hand the same pointer back, otherwise the input
// is freed and a new buffer returned. When malloc fails the input is still freed and the result is
// null.
char* _CTLtoInternal(char* text)
{
    int locale = OSgetLocaleCodeset();
    int internal = OSgetInternalCodeset(OSgetCharsize(locale));
    if (locale == internal)
        return text;
    // Two bytes per input byte plus two more: a 3-byte text gets 8 bytes.
    char* converted = (char*)malloc(2 * strlen(text) + 2);
    if (converted) {
        char* result = STRmbs2mbs(text, locale, converted, internal);
        // The converter may answer with a pointer other than the buffer, or null; the caller must
        // still get a buffer it can free, so the result is copied in.
        if (result != converted)
            strcpy(converted, result ? result : "");
    }
    free(text);
    return converted;
}

CtlTextField::CtlTextField(Pg* pg) : Ctl(pg), text(nullptr)
{
}

CtlTextField::CtlTextField(const char* name, Pg* pg, Mgr* container) : Ctl(pg), text(nullptr)
{
    Arg args[1];
    XtSetArg(args[0], XmNblinkRate, 0);
    text = _build(name, xmTextFieldWidgetClass, container, args, 1, true, true);
    FyRefuseControls(text);
}

CtlTextField::~CtlTextField()
{
    // Passes the same pair, widget, resource and function as addCallback; change the two together.
    _clearCallback(activateCallback, text, XmNactivateCallback, _CTLfieldActivate);
}

void CtlTextField::addCallback(int kind, CtlCallback fn, void* data)
{
    if (kind == 0)
        _setCallback(activateCallback, fn, data, text, XmNactivateCallback, _CTLfieldActivate);
}

void CtlTextField::clear()
{
    setText("");
}

void CtlTextField::setText(const char* value)
{
    if (text)
        XmTextFieldSetString(text, (char*)(value ? value : ""));
}

void CtlTextField::selectAll()
{
    if (text)
        XmTextFieldSetSelection(text, 0, XmTextFieldGetLastPosition(text),
                                XtLastTimestampProcessed(XtDisplay(text)));
}

char* CtlTextField::getText()
{
    if (!text)
        return nullptr;
    char* motif = XmTextFieldGetString(text);
    // Motif's string must go back through XtFree, while callers use free(), hence the strdup copy.
    char* copy = strdup(motif ? motif : "");
    XtFree(motif);
    return copy;
}

char* CtlTextField::getTextICS()
{
    char* value = getText();
    // The null of a missing widget is caught here because _CTLtoInternal calls strlen on its
    // argument.
    return value ? _CTLtoInternal(value) : nullptr;
}

void CtlTextField::setMaxStringLength(int length)
{
    if (text)
        XtVaSetValues(text, XmNmaxLength, length, nullptr);
}

void CtlTextField::setColumns(int columns)
{
    if (text)
        XtVaSetValues(text, XmNcolumns, (short)columns, nullptr);
}
