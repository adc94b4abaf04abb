/*
 * Turns edits of the text field into find strings and passes them to the callbacks under
 * newFindStringCallback. The text field runs modifyCB before it applies a change, so the new
 * string is put together from the old text and the insertion.
 */
#include "vordix/widgets/ActiveFinder.h"

#include <Xm/TextF.h>

const char* const ActiveFinder::newFindStringCallback = "afNewFindStringCallback";

ActiveFinder::ActiveFinder(const char* name, Widget parent)
    : ActiveFinderUI(name, parent), _ignoreModify(0)
{
}

ActiveFinder::ActiveFinder(const char* name) : ActiveFinderUI(name), _ignoreModify(0)
{
}

ActiveFinder::~ActiveFinder() = default;

const char* ActiveFinder::className()
{
    return "ActiveFinder";
}

void ActiveFinder::clear()
{
    // Setting the string also runs the modify callback; the flag makes modifyCB ignore that call.
    _ignoreModify = 1;
    XmTextFieldSetString(_entry, const_cast<char*>(""));
    _ignoreModify = 0;
}

JmStr ActiveFinder::entry()
{
    char* text = _entry ? XmTextFieldGetString(_entry) : nullptr;
    JmStr result(text ? text : "");
    XtFree(text);
    return result;
}

void ActiveFinder::modifyCB(Widget, XtPointer callData)
{
    if (_ignoreModify)
        return;
    JmStr find = entry();
    // With "ab" in the field, typing "c" announces "abc".
    XmTextVerifyCallbackStruct* change = static_cast<XmTextVerifyCallbackStruct*>(callData);
    if (change && change->text && change->text->length > 0)
        find.append(change->text->ptr, static_cast<unsigned int>(change->text->length));
    callCallbacks(newFindStringCallback, static_cast<char*>(find));
}
