/* Separator-splitting string parser. */
#include "engine/base/utlparse.h"

#include "engine/base/os.h"

#include <ctype.h>
#include <string.h>

// Both blocks have the size of the whole text, so any piece fits the buffer. Pieces are cut in the
// buffer and never in the copy, which leaves the text ahead of position intact.
struct _UtilParser {
    char separator;
    char* copy;
    char* buffer; /* the current piece */
    char* position; /* where the next piece begins; null when none remains */
};

namespace {

char* skipSpace(char* p)
{
    // isspace is undefined for negative char values, hence the cast.
    while (isspace((unsigned char)*p))
        p++;
    return p;
}

void trimEnd(char* text)
{
    size_t n = strlen(text);
    while (n > 0 && isspace((unsigned char)text[n - 1]))
        text[--n] = '\0';
}

} // namespace

_UtilParser* UTILnewParser(const char* text, char separator)
{
    const char* source = text ? text : "";
    size_t size = strlen(source) + 1;
    _UtilParser* p = (_UtilParser*)OScalloc(sizeof(_UtilParser));
    if (!p)
        return nullptr;
    p->copy = (char*)OSmalloc(size);
    p->buffer = (char*)OSmalloc(size);
    if (!p->copy || !p->buffer) {
        UTILdestroyParser(p);
        return nullptr;
    }
    memcpy(p->copy, source, size);
    p->separator = separator;
    p->position = skipSpace(p->copy);
    return p;
}

char* UTILnextString(_UtilParser* parser, int rest)
{
    if (!parser || !parser->position)
        return nullptr;
    strcpy(parser->buffer, parser->position);
    // For a zero separator strchr would find the terminator and position would pass the end;
    // skipping the search makes the whole text one piece.
    char* sep = parser->separator ? strchr(parser->position, parser->separator) : nullptr;
    if (!rest && sep)
        parser->buffer[sep - parser->position] = '\0';
    // Null only when no separator was found, so "a," gives "a", then an empty piece, then null.
    // With rest set, position still moves past just one separator.
    parser->position = sep ? skipSpace(sep + 1) : nullptr;
    trimEnd(parser->buffer);
    return parser->buffer;
}

void UTILdestroyParser(_UtilParser* parser)
{
    if (!parser)
        return;
    OSfree(parser->copy);
    OSfree(parser->buffer);
    OSfree(parser);
}
