// STRIP: removes a class of characters from the ends of a text and, on request, shrinks each
// run of them inside it to one character.
#include <string.h>
#include <string>
#include "engine/script/scrpriv.h"

// Strips the ends of argv[1] and can shrink its inner runs, handing the result to _scriptPut.
// _scriptStripMode turns the mode letters into flags; _scriptStrip applies them in a fixed order:
// left end, right end, inner runs. An empty argv[2] selects the characters below.
const char* const SCR_DELIMITERS = " \t\r\n\f";

enum { STRIP_LEFT = 1, STRIP_RIGHT = 2, STRIP_NORMALISE = 4 };

static int _scriptStripMode(int n, const char* mode)
{
    if (n < 3)
        return STRIP_LEFT | STRIP_RIGHT;
    // N outranks the other letters and brings both ends with it, so the inner pass meets no run at
    // an end.
    if (strpbrk(mode, "nN"))
        return STRIP_LEFT | STRIP_RIGHT | STRIP_NORMALISE;
    int flags = 0;
    if (strpbrk(mode, "lLbB"))
        flags |= STRIP_LEFT;
    if (strpbrk(mode, "rRbB"))
        flags |= STRIP_RIGHT;
    return flags;
}

char* _scriptStrip(char* result, int size, int n, char** argv)
{
    const char* given = argv[2];
    const char* strip = *given ? given : SCR_DELIMITERS;
    int mode = _scriptStripMode(n, argv[3]);
    const char* start = argv[1];
    if (mode & STRIP_LEFT)
        start += strspn(start, strip);
    std::string text = start;
    if (mode & STRIP_RIGHT)
        while (!text.empty() && strchr(strip, text.back()))
            text.pop_back();
    if (mode & STRIP_NORMALISE) {
        char replacement = *given ? given[0] : ' ';
        std::string out;
        for (size_t i = 0; i < text.size(); i++) {
            // The test looks back into text, not out, so only the first of a run is replaced: with
            // "-+" as the set, "a+-b" becomes "a-b".
            if (!strchr(strip, text[i])) {
                out += text[i];
            } else if (out.empty() || i == 0 || !strchr(strip, text[i - 1])) {
                out += replacement;
            }
        }
        text = out;
    }
    return _scriptPut(result, size, text.c_str());
}
