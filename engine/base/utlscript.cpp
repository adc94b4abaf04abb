/* Template variable expansion. */
#include "engine/base/utlscript.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

namespace {

// Copies a template into the caller's buffer in one left-to-right pass, replacing variable
// references with what the lookup returns. Literals and expansions share one output record, whose
// used count decides what still fits.
const size_t kMaxName = 255;
const size_t kMaxValue = UTIL_SCRIPT_VALUE_MAX;

struct Output {
    char* text;
    size_t used;
    size_t limit; /* characters that fit before the terminating zero */
};

void putChar(Output* out, char c)
{
    if (out->used < out->limit)
        out->text[out->used++] = c;
}

void putExpansion(Output* out, UTILlookupProc lookup, void* data, const char* name, size_t nameLen,
                  bool parenthesised)
{
    char key[kMaxName + 1];
    size_t n = nameLen < kMaxName ? nameLen : kMaxName;
    memcpy(key, name, n);
    key[n] = '\0';
    const char* value = lookup ? lookup(data, key) : nullptr;
    // A null value leaves nothing, while an empty one after # still gives ().
    if (!value)
        return;
    // Holds 251 characters, two parentheses and the zero, so the closing parenthesis is never cut
    // off.
    char text[kMaxValue + 3];
    snprintf(text, sizeof text, parenthesised ? "(%.*s)" : "%.*s", (int)kMaxValue, value);
    size_t len = strlen(text);
    // With limit 10 and 8 used, (x) needs 3 and is dropped; later single characters can still fill
    // the gap.
    if (out->used + len > out->limit)
        return;
    memcpy(out->text + out->used, text, len);
    out->used += len;
}

} // namespace

char* UTILscriptEvaluate(UTILlookupProc lookup, void* data, const char* text, char* output,
                         int size)
{
    if (!output || size < 1)
        return output;
    Output out = {output, 0, (size_t)size - 1};
    const char* t = text ? text : "";
    while (*t) {
        if (*t == '\\') {
            if (!*++t)
                break;
            putChar(&out, *t++);
        } else if (t[0] == '$' && t[1] == '(') {
            const char* name = t + 2;
            const char* end = strchr(name, ')');
            size_t len = end ? (size_t)(end - name) : strlen(name);
            putExpansion(&out, lookup, data, name, len, false);
            // Without a closing parenthesis the rest of the template is the name, so there is
            // nothing more to skip.
            t = name + len + (end ? 1 : 0);
        } else if (*t == '$' || *t == '#') {
            bool parenthesised = *t == '#';
            const char* name = ++t;
            // The cast keeps high-bit bytes from reaching isalnum as negative values.
            while (isalnum((unsigned char)*t))
                t++;
            putExpansion(&out, lookup, data, name, (size_t)(t - name), parenthesised);
        } else {
            putChar(&out, *t++);
        }
    }
    output[out.used] = '\0';
    return output;
}
