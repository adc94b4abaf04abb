// The context printed after every report of a tokenizer: the ISO 8879 clause broken, the
// open entities with their lines, the text around the cursor and the open elements.
#include <string.h>
#include "engine/sgml/tokpriv.h"

// Builds the context text in a caller's buffer of fixed size. _TOKerrorContext is the entry: it
// borrows one scratch buffer, and each step formats its piece there and appends it before the next
// step overwrites it. The order is clause, entities, cursor text, open elements, so what comes
// first has first claim on the room.
enum { AROUND = 60, SHOWN_MAX = 255 };

struct ContextText {
    char* dst;
    int size;
    int len;
};

// The strict comparison keeps a byte for the terminator: with size 10 and len 4, five more
// characters fit and six do not.
static bool fits(ContextText* c, const char* s)
{
    return c->len + (int)strlen(s) < c->size;
}

// A text that does not fit is dropped whole, never cut, and a shorter one after it may still go
// in.
static void append(ContextText* c, const char* s)
{
    if (!fits(c, s))
        return;
    strcpy(c->dst + c->len, s);
    c->len += (int)strlen(s);
}

// A catalogue text, or the built-in one when the catalogue lacks it.
static const char* catalogue(int number, const char* builtIn)
{
    char* text = nullptr;
    ERRlookup(nullptr, number, &text, nullptr);
    // A result that begins with "Error Number" counts as no text found, so the built-in wording is
    // used.
    return text && strncmp(text, "Error Number", 12) != 0 ? text : builtIn;
}

static void clauseLine(_Tok* tok, ContextText* c, char* tmp)
{
    if (!tok->isoClause || !*tok->isoClause)
        return;
    const char* fmt = catalogue(TOK_ERR_CLAUSE, "ISO 8879, clause %s");
    if ((int)(strlen(fmt) + strlen(tok->isoClause)) > tok->bufferSize - 6)
        snprintf(tmp, tok->bufferSize, "ISO 8879, cf %s", tok->isoClause);
    else
        snprintf(tmp, tok->bufferSize, fmt, tok->isoClause);
    append(c, tmp);
    append(c, "\n");
    // Cleared once used, so that a later report without a clause of its own does not repeat this
    // one.
    tok->isoClause = nullptr;
}

static void entityLines(_Tok* tok, ContextText* c, char* tmp)
{
    // Walks from the innermost open entity outwards and stops when the buffer is full.
    for (TokFrame* f = tok->entityStack; f && c->len < c->size - 1; f = f->outer) {
        const char* fmt =
            f == tok->entityStack
                ? catalogue(TOK_ERR_CONTEXT_LINE, "  line %ld of entity '%s'")
                : catalogue(TOK_ERR_CONTEXT_FROM_LINE, "  from line %ld of entity '%s'");
        int n = snprintf(tmp, tok->bufferSize, fmt, (long)f->line, f->entity->name);
        if (n < 0 || n >= tok->bufferSize)
            snprintf(tmp, tok->bufferSize, "  L # %ld, '%s'", (long)f->line, f->entity->name);
        append(c, tmp);
        append(c, "\n");
    }
}

// Letters, digits, punctuation, blanks and tabs stay; other characters become references.
static void printable(const char* from, char* to)
{
    int n = 0;
    // Read as unsigned, so a byte above 127 gives a positive number such as &#233;.
    for (const unsigned char* p = (const unsigned char*)from; *p; p++) {
        char ref[16];
        if ((*p >= 32 && *p < 127) || *p == '\t')
            snprintf(ref, sizeof ref, "%c", *p);
        else if (*p == '\n')
            strcpy(ref, "&#RS;");
        else if (*p == '\r')
            strcpy(ref, "&#RE;");
        else
            snprintf(ref, sizeof ref, "&#%d;", *p);
        int len = (int)strlen(ref);
        // Stops before a reference that would be split: 42 references of six characters make 252,
        // and a 43rd would pass 255.
        if (n + len > SHOWN_MAX)
            break;
        memcpy(to + n, ref, len);
        n += len;
    }
    to[n] = 0;
}

static void cursorLine(_Tok* tok, ContextText* c, char* tmp)
{
    char before[AROUND], after[AROUND], shownBefore[SHOWN_MAX + 1], shownAfter[SHOWN_MAX + 1];
    _TOKprevChars(tok, before, AROUND);
    _TOKnextChars(tok, after, AROUND);
    printable(before, shownBefore);
    printable(after, shownAfter);
    snprintf(tmp, tok->bufferSize, catalogue(TOK_ERR_CONTEXT_HERE, "  text: '%s' <-> '%s'"),
             shownBefore, shownAfter);
    append(c, tmp);
}

static void openElements(_Tok* tok, ContextText* c, char* tmp)
{
    if (!tok->subsetSeen && !tok->instanceStarted)
        return;
    // The cursor text ends without a line break, so this one starts the new line.
    append(c, "\n");
    append(c, "  FQGI:      ");
    _TOKcollectFQGI(tok, tmp, tok->bufferSize, ",");
    append(c, tmp);
}

void _TOKerrorContext(_Err* err, void* data, int number, char* buffer, int size)
{
    (void)err;
    (void)number;
    _Tok* tok = (_Tok*)data;
    if (!tok || !buffer || size <= 0)
        return;
    // Emptied first, so the caller gets an empty string if no scratch buffer can be had.
    buffer[0] = 0;
    char* tmp = _TOKtakeScratch(tok);
    if (!tmp)
        return;
    ContextText c = {buffer, size, 0};
    append(&c, "  ");
    clauseLine(tok, &c, tmp);
    entityLines(tok, &c, tmp);
    cursorLine(tok, &c, tmp);
    openElements(tok, &c, tmp);
    append(&c, "\n");
    _TOKgiveScratch(tok, tmp);
}
