// Reaching a place in a book from outside: locator strings resolved step by step, and word
// counts resolved to the text element that holds the word.
#include <stdlib.h>
#include <string.h>
#include "engine/base/str.h"
#include "engine/base/utlword.h"
#include "engine/book/etpriv.h"
#include "engine/book/etvd.h"

// Locators are read as pairs of a keyword and an argument, and each pair moves the current element
// on through the child searches of the tree; a pair or step that finds nothing leaves it where it
// was. Word positions work the other way round: ETgetWordPosition turns a count relative to an
// element into an absolute word number, walks the texts below that element until it meets the one
// holding the word, and then scans that text for the word's character offset.
enum { ET_LOC_WORD_MAX = 256 };

// Skips separators, copies the next word (at most ET_LOC_WORD_MAX - 1 characters; the rest of
// a longer word is skipped) and returns the place after its separator.
static const char* _ETteiGrab(char* out, const char* in, char separator)
{
    while (*in == separator)
        in++;
    size_t n = 0;
    while (*in && *in != separator) {
        if (n < ET_LOC_WORD_MAX - 1)
            out[n++] = *in;
        in++;
    }
    out[n] = 0;
    // At the end of the input this is the terminator itself and not the place after it, so the
    // callers' loops stop there.
    return *in ? in + 1 : in;
}

static EtElement steps(_Et* et, EtElement el, const char* arg, int kind)
{
    char step[ET_LOC_WORD_MAX], name[ET_LOC_WORD_MAX], value[ET_LOC_WORD_MAX];
    const char* p = arg;
    while (*p) {
        p = _ETteiGrab(step, p, '/');
        // Surplus separators at the end, as in "2//", leave one more pass with nothing to grab.
        if (!step[0])
            continue;
        EtElement found = 0;
        // A 'P' step is a child number, where -1 means the last child. A 'T' step such as "SEC=2"
        // asks for the second child named SEC, and without a number it becomes 0, which
        // ETgetNNamedChild answers with the first child of whatever name. An 'H' step such as
        // "ID=x" asks for the child whose attribute ID has the value x.
        if (kind == 'P') {
            found = ETgetNChild(et, el, atoi(step));
        } else {
            const char* rest = _ETteiGrab(name, step, '=');
            // The step was already split at '/', so this takes all that is left, further equals
            // signs included: "A=b=c" gives the value "b=c".
            _ETteiGrab(value, rest, '/');
            strxlate(strXtab_upper, name);
            found = kind == 'T' ? ETgetNNamedChild(et, el, atoi(value), name)
                                : ETgetAttrChild(et, el, name, value);
        }
        if (found)
            el = found;
    }
    return el;
}

EtElement ETgetTeiLoc(_Et* et, EtElement el, const char* locator)
{
    if (!et || !locator)
        return el;
    char keyword[ET_LOC_WORD_MAX], arg[ET_LOC_WORD_MAX];
    const char* p = locator;
    while (*p) {
        p = _ETteiGrab(keyword, p, ' ');
        p = _ETteiGrab(arg, p, ' ');
        if (!keyword[0])
            break;
        strxlate(strXtab_upper, keyword);
        EtElement found = 0;
        // Without an attribute name, the value of any attribute matches; only direct children of
        // the current element are searched.
        if (strcmp(keyword, "REF") == 0)
            found = ETgetAttrChild(et, el, nullptr, arg);
        else if (strcmp(keyword, "TPATH") == 0)
            found = steps(et, el, arg, 'T');
        else if (strcmp(keyword, "PATH") == 0)
            found = steps(et, el, arg, 'P');
        else if (strcmp(keyword, "HREF") == 0)
            found = steps(et, el, arg, 'H');
        if (found)
            el = found;
    }
    return el;
}

int ETgetWordCount(_Et* et, EtElement el)
{
    const char* text = ETgetText(et, el);
    return text ? UTILgetWordCount(text) : -1;
}

int ETgetWordPosition(_Et* et, EtElement el, int n, EtElement* textEl, int* wordInText,
                      int* charOffset, int toEnd)
{
    if (et && et->isVirtual)
        return _ETvdGetWordPosition(et, el, n, textEl, wordInText, charOffset, toEnd);
    int w0 = ETgetWordNum(et, el);
    if (w0 < 0)
        return -1;
    // n counts from 1 at the element's first word: if that is word 100, n = 5 aims at word 104.
    long target = (long)w0 + n - 1;
    _EtGen* walk = ETnewSequence(et, 1, el, 1, 1, 1);
    EtElement candidate = 0, e;
    long held = 0, last = 0;
    int state;
    while (walk && ETnextSequence(walk, &e, &state)) {
        if (state != 1 || !(ETgetElementType(et, e) & ET_KIND_TEXT))
            continue;
        long w = ETgetWordNum(et, e);
        last = w;
        // The first text is kept even if it starts past the target; after that, a text replaces it
        // only while it starts at or before the target. The walk can stop once a text starts at
        // the target or later.
        if (!candidate || w <= target) {
            candidate = e;
            held = w;
        }
        if (w >= target)
            break;
    }
    ETdestroySequence(walk);
    if (!candidate || (last < target && last + ETgetWordCount(et, candidate) < target))
        return -1;
    // The word's place in its own text, from 1: target 104 in a text that starts at word 102 gives
    // 3.
    int k = (int)(target - held + 1);
    if (textEl)
        *textEl = candidate;
    if (wordInText)
        *wordInText = k;
    if (!charOffset)
        return k;
    *charOffset = 0;
    const char* text = ETgetText(et, candidate);
    if (!text)
        return -1;
    // The text lives in a shared buffer; keep a copy while the scanner runs.
    char* copy = strdup(text);
    if (!copy)
        return -1;
    char word[ET_LOC_WORD_MAX];
    const char* at = UTILgetNextWord(copy, word, sizeof word);
    // The first call has already taken word 1, so k - 1 more are needed. A null text makes the
    // scanner go on from its own place in the copy.
    for (int i = 1; at && i < k; i++)
        at = UTILgetNextWord(nullptr, word, sizeof word);
    // If the scanner runs out of words first, the offset stays 0 and k is still returned.
    if (at) {
        *charOffset = (int)(at - copy);
        if (toEnd == 1) {
            const char* end = at;
            // The scan stops on the last character before a separator or the terminator, so the
            // offset for the end is that of a character inside the word.
            while (end[1] && !(strItab_global[(unsigned char)end[1]] & (4 | 8)))
                end++;
            *charOffset = (int)(end - copy);
        }
    }
    free(copy);
    return k;
}
