#include "platform/fy/FyRefuseControls.h"

#include <Xm/Xm.h>

#include <cstdlib>
#include <cwchar>

namespace {

bool isControl(unsigned char c)
{
    return c < 0x20 || c == 0x7f;
}

bool isC1(wchar_t c)
{
    return c >= 0x80 && c <= 0x9f;
}

// The length of the character at text (at most left bytes) when it is a C1 control: in an
// 8-bit locale the byte itself, in a multibyte one the character it encodes; 0 otherwise.
int c1Length(const char* text, int left)
{
    if (MB_CUR_MAX == 1)
        return isC1(static_cast<unsigned char>(*text)) ? 1 : 0;
    std::mbstate_t state {};
    wchar_t c = 0;
    size_t n = std::mbrtowc(&c, text, static_cast<size_t>(left), &state);
    // A byte of that range that starts no character is taken as the control it would be in an
    // 8-bit locale.
    if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2))
        return isC1(static_cast<unsigned char>(*text)) ? 1 : 0;
    return n > 0 && isC1(c) ? static_cast<int>(n) : 0;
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
        if (int skip = c1Length(text->ptr + i, text->length - i)) {
            i += skip - 1;
            continue;
        }
        if (isSpacing(c))
            text->ptr[kept++] = ' ';
        else if (!isControl(c))
            text->ptr[kept++] = static_cast<char>(c);
    }
    if (kept == 0)
        change->endPos = change->startPos;
    // The toolkit measures a text set whole (XmTextFieldSetString) again by its end.
    if (kept < text->length)
        text->ptr[kept] = '\0';
    text->length = kept;
}

} // namespace

void FyRefuseControls(Widget field)
{
    if (field)
        XtAddCallback(field, XmNmodifyVerifyCallback, dropControls, nullptr);
}
