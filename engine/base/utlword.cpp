/* Word scanners over the process-wide class table. */
#include "engine/base/utlword.h"

#include "engine/base/str.h"

#include <string.h>

namespace {

enum class WordRule {
    Plain, /* a run of non-separators */
    Wide, /* a two-byte character at the start of a word is the word */
    WidePairs /* ... together with the following character */
};

/* Where each scanner's next call with a null text goes on; null when its text is used up. */
const char* nextWordSaved;
const char* wordAndPuncSaved;
const char* mbSaved;
const char* mb2charSaved;

unsigned char classOf(char c)
{
    return (unsigned char)strItab_global[(unsigned char)c];
}
bool isSeparator(char c)
{
    return c != '\0' && (classOf(c) & (STR_PUNCT | STR_SPACE));
}
bool isSpace(char c)
{
    return c != '\0' && (classOf(c) & STR_SPACE);
}
bool isPunct(char c)
{
    return c != '\0' && (classOf(c) & STR_PUNCT);
}
bool isWordChar(char c)
{
    return c != '\0' && !isSeparator(c);
}
bool isHigh(char c)
{
    return (unsigned char)c >= 0x80;
}

const char* skipWhile(const char* p, bool (*keep)(char))
{
    while (keep(*p))
        p++;
    return p;
}

/* Copies [from, to) into a buffer of size bytes, leaving out white space when asked. */
void copyRun(char* out, int size, const char* from, const char* to, bool dropSpace)
{
    if (!out || size < 1)
        return;
    int n = 0;
    for (; from < to && n < size - 1; from++)
        if (!(dropSpace && isSpace(*from)))
            out[n++] = *from;
    out[n] = '\0';
}

struct WordSpan {
    const char* start;
    const char* end; /* the copy ends here */
    const char* resume; /* the trailing punctuation starts here */
};

/* A high-bit byte after single-byte word characters ends the word, so a mixed word yields its
   single-byte part first and the two-byte characters on the following calls. */
WordSpan scanWord(const char* p, WordRule rule)
{
    if (rule != WordRule::Plain && isHigh(*p)) {
        const char* after = p[1] ? p + 2 : p + 1;
        const char* end = after;
        if (rule == WordRule::WidePairs)
            for (int i = 0; i < 2 && *end; i++)
                end++;
        return {p, end, after};
    }
    const char* q = p;
    while (isWordChar(*q) && !(rule != WordRule::Plain && isHigh(*q)))
        q++;
    return {p, q, q};
}

/* The end of the trailing run that starts at p: when the run holds white space and text
   follows it, the run stops after its last white-space character. */
const char* trailingCut(const char* p)
{
    const char* end = skipWhile(p, isSeparator);
    if (*end == '\0')
        return end;
    const char* cut = nullptr;
    for (const char* q = p; q < end; q++)
        if (isSpace(*q))
            cut = q + 1;
    return cut ? cut : end;
}

const char* wordAndPunc(const char** saved, WordRule rule, const char* text, char* word,
                        int wordSize, char* leading, char* trailing, int puncSize)
{
    const char* p = text ? text : *saved;
    copyRun(word, wordSize, p, p, false);
    copyRun(leading, puncSize, p, p, false);
    copyRun(trailing, puncSize, p, p, false);
    if (!p)
        return nullptr;
    const char* start = skipWhile(p, isSpace);
    const char* lead = skipWhile(start, text ? isSeparator : isPunct);
    WordSpan w = scanWord(lead, rule);
    if (w.end == w.start) {
        *saved = nullptr;
        return nullptr;
    }
    const char* cut = trailingCut(w.resume);
    copyRun(leading, puncSize, start, lead, true);
    copyRun(word, wordSize, w.start, w.end, false);
    copyRun(trailing, puncSize, w.resume, cut, true);
    *saved = cut;
    return start;
}

} // namespace

const char* UTILgetNextWord(const char* text, char* word, int size)
{
    const char* p = text ? text : nextWordSaved;
    copyRun(word, size, p, p, false);
    if (!p)
        return nullptr;
    const char* start = skipWhile(p, isSeparator);
    if (!*start) {
        nextWordSaved = nullptr;
        return nullptr;
    }
    const char* end = skipWhile(start, isWordChar);
    copyRun(word, size, start, end, false);
    nextWordSaved = end;
    return start;
}

int UTILgetWordCount(const char* text)
{
    if (!text)
        return 0;
    /* One pass over the class table: the book compiler counts the words of every text. A word
       starts wherever a word character follows a separator or the start. Like the scanner, the
       count leaves the scanner's next call nothing to go on with. */
    int count = 0;
    bool inWord = false;
    for (const char* p = text; *p; p++) {
        bool word = !isSeparator(*p);
        count += word && !inWord;
        inWord = word;
    }
    nextWordSaved = nullptr;
    return count;
}

const char* UTILgetNextWordAndPunc(const char* text, char* word, int wordSize, char* leading,
                                   char* trailing, int puncSize)
{
    return wordAndPunc(&wordAndPuncSaved, WordRule::Plain, text, word, wordSize, leading, trailing,
                       puncSize);
}

const char* UTILmbGetNextWordAndPunc(const char* text, char* word, int wordSize, char* leading,
                                     char* trailing, int puncSize)
{
    return wordAndPunc(&mbSaved, WordRule::Wide, text, word, wordSize, leading, trailing, puncSize);
}

const char* UTILmb2charGetNextWordAndPunc(const char* text, char* word, int wordSize, char* leading,
                                          char* trailing, int puncSize)
{
    return wordAndPunc(&mb2charSaved, WordRule::WidePairs, text, word, wordSize, leading, trailing,
                       puncSize);
}
