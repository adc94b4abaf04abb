/*
 * Cuts a private copy of the text in place and appends each trimmed piece to the list in its
 * original order.
 */
#include "engine/plugin/pluginlist.h"

#include <ctype.h>
#include <string.h>

#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/base/strfn.h"

int PLUGINstringToIlist(_Ilist* list, const char* text)
{
    if (!list || !text)
        return 150;
    char* copy = strmake(text);
    if (!copy)
        return 150;
    int status = 0;
    // strsep advances rest and finally makes it null, so copy keeps the start of the buffer for
    // OSfree.
    char* rest = copy;
    for (char* entry = strsep(&rest, ";"); entry; entry = strsep(&rest, ";")) {
        while (isspace((unsigned char)*entry))
            entry++;
        char* end = entry + strlen(entry);
        while (end > entry && isspace((unsigned char)end[-1]))
            *--end = 0;
        if (!*entry)
            continue;
        if (!ILISTaddL(list, entry, nullptr)) {
            status = 1;
            break;
        }
    }
    OSfree(copy);
    return status;
}
