// ENTIFY: writes "<" and "&" as entity references where they could start markup.
#include <string.h>
#include "engine/script/scrpriv.h"

// Copies the argument into result character by character and swaps in a reference only where the
// next character could make markup, so the sign in a<b is replaced while the one in a < b stays.
static int _scriptIsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char* _scriptEntify(char* result, int size, int n, char** argv)
{
    _scriptCheckCount(argv, n, 1, 1);
    const char* text = _scriptArgOr(n, argv, 1, "");
    int length = 0;
    for (const char* p = text; *p && length < size - 1; p++) {
        const char next = p[1];
        const char* reference = nullptr;
        // The end of the text counts as a possible start, because text put after the result could
        // complete the markup. Testing it first also keeps strchr from matching its own
        // terminator.
        if (*p == '<' && (!next || _scriptIsLetter(next) || strchr("!?/", next)))
            reference = "&lt;";
        else if (*p == '&' && (!next || _scriptIsLetter(next)))
            reference = "&amp;";
        int referenceLength = reference ? (int)strlen(reference) : 0;
        if (reference && length + referenceLength <= size - 1) {
            memcpy(result + length, reference, referenceLength);
            length += referenceLength;
        } else {
            result[length++] = *p;
        }
    }
    result[length] = 0;
    return result;
}
