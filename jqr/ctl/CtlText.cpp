// Multi-line texts: contents, files, the clipboard and bracket matching.
#include "jqr/ctl/CtlText.h"

#include <Xm/Text.h>

#include <stdlib.h>
#include <stdint.h>
#include <string.h>

#include "engine/base/os.h"
#include "jqr/ctl/CtlTextField.h"
#include "jqr/mgr/Mgr.h"
#include "jqr/pg/Pg.h"

namespace {

void _CTLtextActivate(Widget w, XtPointer clientData, XtPointer)
{
    CtlText* control = static_cast<CtlText*>(clientData);
    // The string belongs to this procedure and is freed after the call, so the function must copy
    // what it wants to keep.
    char* text = XmTextGetString(w);
    if (control->activateCallback.fn)
        control->activateCallback.fn(control, control->activateCallback.data, text, nullptr);
    XtFree(text);
}

void _CTLtextChange(Widget, XtPointer clientData, XtPointer)
{
    static_cast<CtlText*>(clientData)->_matchBracket();
}

// Zero means the character is not a closing bracket, which _CTLmatchingBracket takes as nothing to
// look for.
char openingOf(char c)
{
    switch (c) {
    case ')':
        return '(';
    case ']':
        return '[';
    case '}':
        return '{';
    default:
        return 0;
    }
}

Time now(Widget w)
{
    // Selection ownership is settled by server time, so the time of the last event handled is
    // used.
    return XtLastTimestampProcessed(XtDisplay(w));
}

} // namespace

// Walks back from the closing bracket and counts only brackets of its own kind. In "f(a(b))" with
// close 6, the ')' at 5 raises the depth to 2, the '(' at 3 lowers it to 1 and the '(' at 1 to 0,
// so the result is 1. A character that closes nothing gives -1.
long _CTLmatchingBracket(const char* text, long close)
{
    char opening = openingOf(text[close]);
    if (!opening)
        return -1;
    int depth = 1;
    long at = close - 1;
    for (; at > 0; at--) {
        if (text[at] == text[close])
            depth++;
        else if (text[at] == opening && --depth == 0)
            break;
    }
    return at < 0 ? 0 : at;
}

// For CtlScrolledText, which creates its own text widget and fills in the member afterwards.
CtlText::CtlText(Pg* pg) : Ctl(pg), text(nullptr)
{
}

CtlText::CtlText(const char* name, Pg* pg, Mgr* container) : Ctl(pg), text(nullptr)
{
    Arg args[5];
    Cardinal n = 0;
    XtSetArg(args[n], XmNeditMode, XmMULTI_LINE_EDIT), n++;
    XtSetArg(args[n], XmNeditable, True), n++;
    XtSetArg(args[n], XmNwordWrap, True), n++;
    XtSetArg(args[n], XmNautoShowCursorPosition, True), n++;
    XtSetArg(args[n], XmNblinkRate, 0), n++;
    text = _build(name, xmTextWidgetClass, container, args, n, true, true);
}

CtlText::~CtlText()
{
    _clearCallback(activateCallback, text, XmNactivateCallback, _CTLtextActivate);
    // No flag records whether bracket matching is on; removing a callback that was never added
    // does nothing.
    if (text)
        XtRemoveCallback(text, XmNvalueChangedCallback, _CTLtextChange, this);
}

void CtlText::addCallback(int kind, CtlCallback fn, void* data)
{
    if (kind == 0)
        _setCallback(activateCallback, fn, data, text, XmNactivateCallback, _CTLtextActivate);
}

void CtlText::setParenMode(char on)
{
    if (!text)
        return;
    // Removing first keeps repeated switching on from adding the callback twice, which would show
    // each match twice.
    XtRemoveCallback(text, XmNvalueChangedCallback, _CTLtextChange, this);
    if (on)
        XtAddCallback(text, XmNvalueChangedCallback, _CTLtextChange, this);
}

void CtlText::_matchBracket()
{
    // The cursor stands between characters, so the one just typed is at insert - 1; at position 0
    // there is none.
    XmTextPosition insert = XmTextGetInsertionPosition(text);
    if (insert <= 0)
        return;
    char* all = XmTextGetString(text);
    long partner = (long)insert - 1 < (long)strlen(all) ? _CTLmatchingBracket(all, insert - 1) : -1;
    XtFree(all);
    if (partner < 0)
        return;
    // Show the partner for a moment, then put the cursor back where the user types.
    XmTextSetInsertionPosition(text, partner);
    // The event loop does not run during this method, so the moved cursor has to be sent and drawn
    // before the pause. Moving the cursor does not change the value, so this method is not called
    // again.
    pg->flush();
    XmUpdateDisplay(text);
    OSsleep(0, 250);
    XmTextSetInsertionPosition(text, insert);
}

void CtlText::setEditable(char on)
{
    if (text)
        XtVaSetValues(text, XmNeditable, (Boolean)(on != 0), nullptr);
}

void CtlText::setColumns(int columns)
{
    if (text)
        XtVaSetValues(text, XmNcolumns, (short)columns, nullptr);
}

void CtlText::setRows(int rows)
{
    if (text)
        XtVaSetValues(text, XmNrows, (short)rows, nullptr);
}

void CtlText::clear()
{
    setText("");
}

void CtlText::setText(const char* value)
{
    if (text)
        XmTextSetString(text, (char*)(value ? value : ""));
}

void CtlText::appendText(const char* value)
{
    if (!text || !value)
        return;
    XmTextPosition end = XmTextGetLastPosition(text);
    XmTextInsert(text, end, (char*)value);
    // The end is asked for again because the insertion moved it; the cursor then goes there and
    // the new text scrolls into view.
    XmTextPosition after = XmTextGetLastPosition(text);
    XmTextSetInsertionPosition(text, after);
    XmTextShowPosition(text, after);
}

char* CtlText::getText()
{
    if (!text)
        return nullptr;
    char* motif = XmTextGetString(text);
    // The copy comes from malloc, so the caller releases it with free(), while Motif's string goes
    // back through XtFree.
    char* copy = strdup(motif ? motif : "");
    XtFree(motif);
    return copy;
}

char* CtlText::getTextICS()
{
    char* value = getText();
    return value ? _CTLtoInternal(value) : nullptr;
}

// The whole of a stream in a malloc'd, terminated buffer, its length in *size; null when memory
// runs out.
static char* readAll(FILE* file, size_t* length)
{
    size_t size = 0, capacity = 8192;
    char* contents = (char*)malloc(capacity);
    // A null file skips the loop and gives an empty, terminated buffer.
    while (contents && file) {
        // Two free bytes are needed, one for data and one for the terminator. The first block of
        // 8192 takes 8191 bytes; then one is left and the buffer grows to 16384.
        if (capacity - size < 2) {
            char* bigger =
                capacity <= SIZE_MAX / 2 ? (char*)realloc(contents, capacity * 2) : nullptr;
            // A failed realloc leaves the old block allocated, so it is freed here. The size test
            // before it keeps the doubling from overflowing.
            if (!bigger) {
                free(contents);
                return nullptr;
            }
            contents = bigger;
            capacity *= 2;
        }
        size_t got = fread(contents + size, 1, capacity - size - 1, file);
        if (got == 0)
            break;
        size += got;
    }
    if (contents)
        contents[size] = 0;
    *length = size;
    return contents;
}

// A text widget ends its text at a zero byte: each one becomes a blank, so that what follows is
// shown and saved.
static void blankZeroBytes(char* contents, size_t length)
{
    // The found byte is already a blank when the search resumes from it, so the loop moves on:
    // "a", zero, "b" becomes "a b".
    for (char* zero = (char*)memchr(contents, 0, length); zero;
         zero = (char*)memchr(zero, 0, length - (size_t)(zero - contents)))
        *zero = ' ';
}

// Inserts contents (terminated, length bytes before the end) at the cursor and frees them;
// without memory for them (null) nothing is inserted and the text stays as it was.
static void insertAtCursor(Widget text, char* contents, size_t length)
{
    if (contents) {
        blankZeroBytes(contents, length);
        XmTextInsert(text, XmTextGetInsertionPosition(text), contents);
    }
    free(contents);
}

int CtlText::load(FILE* file)
{
    if (!text)
        return 0;
    size_t length = 0;
    char* contents = readAll(file, &length);
    insertAtCursor(text, contents, length);
    return 1;
}

int CtlText::load(const char* bytes, size_t length)
{
    if (!text)
        return 0;
    // One byte is added for the terminator, and the largest possible length would wrap to 0.
    char* contents = length < SIZE_MAX ? (char*)malloc(length + 1) : nullptr;
    if (contents) {
        memcpy(contents, bytes, length);
        contents[length] = 0;
    }
    insertAtCursor(text, contents, length);
    return 1;
}

int CtlText::save(FILE* file)
{
    if (!file)
        return 0;
    char* value = text ? XmTextGetString(text) : nullptr;
    // Without a widget or text the length is 0, nothing is written and the comparison still holds.
    size_t length = value ? strlen(value) : 0;
    bool written = fwrite(value ? value : "", 1, length, file) == length;
    XtFree(value);
    // A full disk shows only when the data is flushed.
    return written && fflush(file) == 0 ? 1 : 0;
}

int CtlText::clearSelection()
{
    if (!text)
        return 0;
    XmTextClearSelection(text, now(text));
    // The 1 says that there is a text widget, not that anything was selected; copying, cutting and
    // pasting answer the same way.
    return 1;
}

int CtlText::copySelection()
{
    if (!text)
        return 0;
    XmTextCopy(text, now(text));
    return 1;
}

int CtlText::cutSelection()
{
    if (!text)
        return 0;
    XmTextCut(text, now(text));
    return 1;
}

int CtlText::pasteClipboard()
{
    if (!text)
        return 0;
    XmTextPaste(text);
    return 1;
}
