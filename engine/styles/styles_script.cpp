// Field texts that hold a call are scripts evaluated against the element being styled, with
// the sheet's index and variables.
#include "engine/styles/styles_private.h"

#include <stdio.h>

#include "engine/script/scr.h"

int _STYLESevaluate(_Styles* sheet, _Et* book, unsigned long eid, const char* text, char* out,
                    int size)
{
    // The interpreter's result buffer is shared and overwritten by the next evaluation: copy it.
    const char* result = SCRIPTevaluate(book, (_Index*)sheet->indexId, sheet->vars, eid, text);
    snprintf(out, (size_t)size, "%s", result ? result : "");
    return SCRIPTlastDepend();
}
