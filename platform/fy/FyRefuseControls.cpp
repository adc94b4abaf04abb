#include "platform/fy/FyRefuseControls.h"

#include <Xm/Xm.h>

namespace {

bool isControl(unsigned char c)
{
    return c < 0x20 || c == 0x7f;
}

bool isSpacing(unsigned char c)
{
    return c == '\t' || c == '\n' || c == '\r';
}

// Compacts the inserted text in place; an insertion left empty replaces nothing, so that a
// control key does not replace a selection by nothing. (Refusing the change instead loses the
// toolkit's copy of the text.)
void dropControls(Widget, XtPointer, XtPointer callData)
{
    XmTextVerifyCallbackStruct* change = static_cast<XmTextVerifyCallbackStruct*>(callData);
    XmTextBlock text = change ? change->text : nullptr;
    if (!text || !text->ptr || text->length <= 0)
        return;
    int kept = 0;
    for (int i = 0; i < text->length; i++) {
        unsigned char c = static_cast<unsigned char>(text->ptr[i]);
        if (isSpacing(c))
            text->ptr[kept++] = ' ';
        else if (!isControl(c))
            text->ptr[kept++] = static_cast<char>(c);
    }
    if (kept == 0)
        change->endPos = change->startPos;
    text->length = kept;
}

} // namespace

void FyRefuseControls(Widget field)
{
    if (field)
        XtAddCallback(field, XmNmodifyVerifyCallback, dropControls, nullptr);
}
