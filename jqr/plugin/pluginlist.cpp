/*
 * Cuts a semicolon-separated text into trimmed pieces and adds the non-empty ones to a list,
 * working on a copy because strsep writes into the text it cuts.
 */
#include "jqr/plugin/pluginlist.h"

#include <ctype.h>
#include <string.h>

#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/base/strfn.h"

// Returns 0 on success, 150 for a null argument or a failed copy, and 1 when an add fails; pieces
// added before that stay in the list. The text " a ;; b" adds "a" and "b".
int PLUGINstringToIlist(_Ilist* list, const char* text)
{
    if (!list || !text)
        return 150;
    char* copy = strmake(text);
    if (!copy)
        return 150;
    int status = 0;
    char* rest = copy;
    for (char* piece = strsep(&rest, ";"); piece; piece = strsep(&rest, ";")) {
        while (isspace((unsigned char)*piece))
            piece++;
        char* end = piece + strlen(piece);
        while (end > piece && isspace((unsigned char)end[-1]))
            *--end = 0;
        if (!*piece)
            continue;
        if (!ILISTaddL(list, piece, nullptr)) {
            status = 1;
            break;
        }
    }
    OSfree(copy);
    return status;
}
