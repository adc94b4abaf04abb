/*
 * Tells a report line from the context after it by number and final full stop, remembering the
 * previous call, so texts must come once each, in order.
 */
#include "tools/bookc/ReportStream.h"

#include <string.h>
#include "engine/base/err.h"

bool ReportStream::isContext(const char* text, int number)
{
    size_t length = strlen(text);
    bool context = contextMayFollow && number == lastNumber && length && text[length - 1] != '.';
    contextMayFollow = !context;
    lastNumber = number;
    return context;
}

bool ReportStream::shortReferenceDeclaration(const char* text, int number)
{
    return number == TOK_ERR_DECLARATION_SKIPPED &&
           (strstr(text, "SHORTREF") || strstr(text, "USEMAP"));
}
