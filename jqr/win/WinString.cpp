// Compound strings to text for the controls', selection boxes' and dialogs' read-backs.
#include "jqr/win/WinString.h"

WinString::~WinString()
{
    XtFree(_text);
}

char* WinString::convert(XmString value)
{
    // A pointer returned by an earlier call on this object dies here.
    XtFree(_text);
    _text = nullptr;
    if (value)
        _text = (char*)XmStringUnparse(value, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0,
                                       XmOUTPUT_ALL);
    // Allocated even when empty, so that the next XtFree can treat it like any other text.
    if (!_text)
        _text = XtNewString("");
    return _text;
}

char* WinString::fromResource(Widget w, const char* resource)
{
    XmString value = nullptr;
    if (w)
        XtVaGetValues(w, resource, &value, nullptr);
    char* text = convert(value);
    // Motif hands out a copy of the string, which has to be freed here.
    XmStringFree(value);
    return text;
}

XmString _WINxmString(const char* text)
{
    return XmStringCreateLocalized((char*)(text ? text : ""));
}
