// Scanners over the entity stack: data text with the record-end rules, names, groups,
// literals, and the skipping of separators, comments and bad markup.
#include <ctype.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include "engine/sgml/tokpriv.h"

static bool canStartDelim(_Tok* tok, int ch)
{
    if (ch < 0)
        return false;
    if (_TOKmode(tok) == MODE_CON)
        return _TOKtable(tok, CT_DELIMSTART)[ch] & 1;
    return _TOKis(tok, ch, DV_DELIMSTART);
}

static bool isSep(_Tok* tok, int ch)
{
    return _TOKis(tok, ch, DV_SEPARATOR);
}

// Parameter entity references at the cursor; true when one was read, whether it was opened
// or reported and dropped (undefined, or already open): either way the cursor has moved and
// the caller looks again, so the character after a dropped reference (a literal's closing
// quote) is not taken unseen.
static bool paramRefTaken(_Tok* tok, int ch)
{
    return ch == (unsigned char)delimList[DL_PERO].string[0] && _TOK_ENTparamSub(tok) != 0;
}

// Stores one character of data by the record-end rules; false when it is dropped. Inlined:
// the text scan calls it for every character that a plain run does not take.
static inline __attribute__((always_inline)) bool keepChar(_Tok* tok, int ch, int prev,
                                                           int* textClass)
{
    TokTagEntry* tag = _TOKinnerTag(tok);
    bool keep;
    if (!tag) {
        keep = !(ch == tok->rsChar && prev == tok->reChar);
    } else if (ch == tok->rsChar) {
        // A line feed ends a record of its own unless it follows a carriage return; only the
        // first of an element with nothing before it is dropped (the empty line after
        // "<p>" in "<p>\n\ntext" is data).
        keep = prev != tok->reChar && tag->contentMarks != 0;
        tag->contentMarks |= 1;
    } else if (ch == tok->reChar) {
        keep = tag->contentMarks != 0;
        tag->contentMarks |= 2;
    } else {
        keep = true;
        tag->contentMarks |= 4;
    }
    if (keep) {
        int cls = isSep(tok, ch) ? 32 : 97;
        if (cls > *textClass)
            *textClass = cls;
    }
    return keep;
}

// n is the length of the text in buf.
static void applyDataOptions(_Tok* tok, char* buf, int n)
{
    if (_TOKopt(tok, 4)) {
        int lead = 0;
        while (lead < n && isSep(tok, (unsigned char)buf[lead]))
            lead++;
        if (lead > 0)
            memmove(buf, buf + lead, n - lead + 1);
        n -= lead;
    }
    if (_TOKopt(tok, 5)) {
        int end = n;
        while (end > 0 && isSep(tok, (unsigned char)buf[end - 1]))
            end--;
        if (end < n) {
            buf[end] = tok->spaceChar;
            buf[end + 1] = 0;
        }
    }
    bool records = _TOKopt(tok, 2), tabs = _TOKopt(tok, 3);
    for (char* p = buf; (records || tabs) && *p; p++) {
        if (records && (*p == tok->reChar || *p == tok->rsChar))
            *p = tok->spaceChar;
        if (tabs && *p == '\t')
            *p = tok->spaceChar;
    }
}

// An entity reference met in data: true when the scan goes on.
static bool dataEntityRef(_Tok* tok, char* name)
{
    _TOKconsumeDelim(tok, DL_ERO);
    _TOKreadRefName(tok, name, tok->bufferSize, 1);
    _TokEntity* ent = nullptr;
    int r = _TOKidentifyGeneralEntity(tok, name, &ent);
    if (r == ENT_OPENED || r == ENT_DROPPED)
        return true;
    if (r == TOKEN_ENTREF || r == TOKEN_PI || r == TOKEN_SDATA || r == ENT_SUBDOC) {
        _TOKsetPendingEvent(tok, r, name, nullptr);
        return false;
    }
    if (r == TOKEN_NDATA) {
        _TOKsetPendingEvent(tok, r, name, ent ? ent->notation : nullptr);
        return false;
    }
    ERRraise(tok->err, TOK_ERR_UNEXPECTED_ENTITY);
    return true;
}

// A run of plain characters (none can start a delimiter, end a record or the entity) taken
// straight from the frame's buffer, with the bookkeeping _TOKnextchar and keepChar would do
// one character at a time. Nothing is taken while the source is being copied, so that the
// copy sees every character; the scan's stopping rule near the end of buf is left to the
// character-by-character path.
static int plainRun(_Tok* tok, char* buf, int n, int limit, int* textClass, int* prev)
{
    TokFrame* f = tok->entityStack;
    if (!f || f->available <= 0 || (tok->copyEcho && tok->saveDir && f->copy))
        return n;
    const unsigned char* stops = tok->plainStops[_TOKmode(tok) == MODE_CON ? 0 : 1];
    const unsigned char* p = (const unsigned char*)f->cursor;
    int bound = limit - n < f->available ? limit - n : f->available, taken = 0;
    while (taken < bound && !stops[p[taken]])
        taken++;
    if (taken <= 0)
        return n;
    memcpy(buf + n, p, taken);
    // The class can only rise to 97, at the first character that is not a separator.
    for (int i = 0; i < taken && *textClass < 97; i++)
        *textClass = isSep(tok, p[i]) ? 32 : 97;
    *prev = p[taken - 1];
    _TOKadvance(tok, f, taken, 0);
    if (TokTagEntry* tag = _TOKinnerTag(tok))
        tag->contentMarks |= 4;
    return n + taken;
}

// Stores a text that a reference stands for straight into the data, past the record-end
// rules; the new length, what fits of it.
static int storeReferenced(_Tok* tok, const std::string& text, char* buf, int n, int size,
                           int* textClass)
{
    for (char c : text) {
        if (n >= size - 1)
            break;
        buf[n++] = c;
        int cls = isSep(tok, (unsigned char)c) ? 32 : 97;
        if (cls > *textClass)
            *textClass = cls;
    }
    if (TokTagEntry* tag = _TOKinnerTag(tok))
        tag->contentMarks |= 4;
    return n;
}

// A character reference in data (CRO at the cursor). The character it stands for is pushed
// back, to be read as data (-1). Two are stored at once, and the new length of the text
// returned: a number no text can hold (beyond the 8-bit character set, or NUL), kept as
// written; and the record end
// given by name, which is the record-end function under its rules, and stands in the text
// as the line end the source's own lines hold (never as a bare carriage return).
static int dataCharReference(_Tok* tok, char* names, char* buf, int n, int size, int* textClass)
{
    _TOKconsumeDelim(tok, DL_CRO);
    bool closed = false;
    _TOKreadRefName(tok, names, tok->bufferSize, 1, &closed);
    if (_TOKcharRefKept(tok, names, true))
        return storeReferenced(tok, std::string("&#") + names + (closed ? ";" : ""), buf, n, size,
                               textClass);
    int ch = _TOKinterpretCharRef(tok, names);
    if (SDCLinqEnum(tok->reservedNames, names) == SDCL_RE) {
        if (keepChar(tok, tok->reChar, -1, textClass) && n < size - 1)
            buf[n++] = tok->rsChar;
        return n;
    }
    _TOKungetchar(tok, (unsigned char)ch);
    return -1;
}

// The text read so far leaves the innermost entity here (its end, or a reference).
static void noteTextSeam(_Tok* tok, int length)
{
    if (tok->textSeamCount >= TOK_TEXT_SEAMS || !tok->entityStack)
        return;
    _Tok::TokTextSeam& seam = tok->textSeams[tok->textSeamCount++];
    seam.length = length;
    seam.line = _TOKline(tok);
    seam.entity = tok->entityStack->entity;
}

// The record end before an end tag is no data: it is dropped from the text, now `n` long, and
// from the entity that the text left where it was read (a chapter file's last line end), so
// that places in that entity are counted without it.
static void dropRecordEndBeforeEndTag(_Tok* tok, char* buf, int n)
{
    for (int i = 0; i < tok->textSeamCount; i++)
        if (tok->textSeams[i].length > n) {
            tok->textSeams[i].length = n;
            tok->textSeams[i].line -= buf[n] == '\n';
        }
    buf[n] = 0;
}

int _TOKgrabText(_Tok* tok, char* buf, int size, int* textClass)
{
    tok->textSeamCount = 0;
    *textClass = 0;
    buf[0] = 0;
    if (size <= 1)
        return 0;
    // The buffer for a reference's name is taken at the first reference: most texts hold none.
    char* names = nullptr;
    int n = 0, delim = 0, prev = -1;
    int32_t start = tok->totalChars;
    bool stop = false;
    while (!stop) {
        n = plainRun(tok, buf, n, size - 20, textClass, &prev);
        int ch = _TOKpeekChar(tok, 1);
        if (ch == -1)
            break;
        if (ch == -2) {
            // A processing instruction ends in the entity it began in.
            if (_TOKmode(tok) == MODE_PI)
                break;
            _TOKentityEndInMarkedSection(tok);
            noteTextSeam(tok, n);
            _TOKnextchar(tok);
            if (_TOKinRawEntity(tok)) {
                ERRraise(tok->err, TOK_ERR_BAD_ARGUMENT);
                break;
            }
            continue;
        }
        int d = canStartDelim(tok, ch) ? _TOKmatchDelim(tok) : 0;
        if ((d == DL_ERO || d == DL_CRO) && !names && !(names = _TOKtakeScratch(tok)))
            break;
        if (d == DL_ERO) {
            noteTextSeam(tok, n);
            if (!dataEntityRef(tok, names))
                break;
            continue;
        }
        if (d == DL_CRO) {
            int kept = dataCharReference(tok, names, buf, n, size, textClass);
            if (kept >= 0) {
                n = kept;
                prev = -1;
                stop = n >= size - 1;
                continue;
            }
        } else if (d == DL_PERO) {
            // A reference that failed to open is dropped; the scan goes on after it.
            if (_TOK_ENTparamSub(tok) != 0)
                continue;
        } else if (d) {
            delim = d;
            break;
        }
        ch = _TOKnextchar(tok);
        if (ch < 0)
            continue;
        if (keepChar(tok, ch, prev, textClass)) {
            buf[n++] = (char)ch;
            stop = n >= size - 1 || (n >= size - 20 && isSep(tok, ch));
        }
        prev = ch;
    }
    buf[n] = 0;
    bool trimmed =
        delim == DL_ETAGO && n > 0 && (buf[n - 1] == tok->reChar || buf[n - 1] == tok->rsChar);
    if (trimmed)
        dropRecordEndBeforeEndTag(tok, buf, --n);
    tok->textEndLine = _TOKline(tok) - (trimmed ? 1 : 0);
    tok->textEndEntity = tok->entityStack ? tok->entityStack->entity : nullptr;
    if (_TOKmode(tok) == MODE_CON &&
        (*textClass == 97 || (*textClass == 32 && _TOKseparatorsAreData(tok))))
        _TOKcheckShortRefs(tok, buf, start);
    // Separators trimmed away by the options still make a text of separators (class 32), so
    // that class 0 keeps meaning that nothing was read.
    applyDataOptions(tok, buf, n);
    _TOKgiveScratch(tok, names);
    return delim;
}

// The name characters that stand in the frame's buffer, taken at once up to the last one that
// fits: those that the loop below would take one by one without a question (the handle's
// nameRun: no PERO, TAGC, control-Z or line feed; nothing while the source is being copied).
static int takeNameRun(_Tok* tok, char* buf, int n, int size)
{
    TokFrame* f = tok->entityStack;
    if (!f || f->copy || size - 1 <= n)
        return n;
    const unsigned char* p = (const unsigned char*)f->cursor;
    int bound = size - 1 - n < f->available ? size - 1 - n : f->available, taken = 0;
    while (taken < bound && tok->nameRun[p[taken]])
        taken++;
    memcpy(buf + n, p, taken);
    _TOKadvance(tok, f, taken, 0);
    return n + taken;
}

int _TOKgrabName(_Tok* tok, char* buf, int size)
{
    const unsigned char* table = _TOKtable(tok, CT_DERIVED);
    int n = 0;
    for (;;) {
        n = takeNameRun(tok, buf, n, size);
        int ch = _TOKpeekChar(tok, 1);
        if (ch == -1 || (ch == -2 && _TOKmode(tok) == MODE_TAG))
            break;
        if (ch == -2) {
            _TOKentityEndInDeclaration(tok);
            _TOKnextchar(tok);
            continue;
        }
        if (paramRefTaken(tok, ch))
            continue;
        if (!(table[ch] & DV_NAMECHAR) || (ch == '>' && _TOKat(tok, DL_TAGC)))
            break;
        if (n >= size - 1) {
            TOKERR(tok, "Fig. 6", TOK_ERR_NAME_TOO_LONG, size);
            break;
        }
        buf[n++] = (char)_TOKnextchar(tok);
    }
    if (size > 0)
        buf[n < size ? n : size - 1] = 0;
    return _TOKpeekChar(tok, 1);
}

// The characters that stand in the frame's buffer and that the loop below would take one by
// one without a question: none can start the stop string, be a TAGC (unless the text crosses
// it) or a PERO, or be control-Z; nothing while the source is being copied.
static int stringRun(_Tok* tok, char* buf, int n, int size, const char* stop, char crossMarkupEnd)
{
    TokFrame* f = tok->entityStack;
    if (!f || f->copy || size - 1 <= n || !stop[0])
        return n;
    const unsigned char* p = (const unsigned char*)f->cursor;
    int first = (unsigned char)stop[0], pero = (unsigned char)delimList[DL_PERO].string[0];
    int tagc = crossMarkupEnd ? -1 : (unsigned char)delimList[DL_TAGC].string[0];
    int bound = size - 1 - n < f->available ? size - 1 - n : f->available, taken = 0, lines = 0;
    for (; taken < bound; taken++) {
        int ch = p[taken];
        if (ch == first || ch == tagc || ch == pero || ch == TOK_CTRL_Z)
            break;
        lines += ch == '\n';
    }
    memcpy(buf + n, p, taken);
    _TOKadvance(tok, f, taken, lines);
    return n + taken;
}

int _TOKgrabToString(_Tok* tok, char* buf, int size, const char* stop, char crossMarkupEnd)
{
    int n = 0;
    for (;;) {
        n = stringRun(tok, buf, n, size, stop, crossMarkupEnd);
        int ch = _TOKpeekChar(tok, 1);
        if (ch == -1)
            break;
        if (ch == -2) {
            _TOKentityEndInDeclaration(tok);
            _TOKnextchar(tok);
            continue;
        }
        if (_TOKpeekCompare(nullptr, tok, stop) == 0)
            break;
        if (!crossMarkupEnd && ch == '>' && _TOKat(tok, DL_TAGC))
            break;
        if (n >= size - 1)
            break;
        if (!tok->inCommentDcl && paramRefTaken(tok, ch))
            continue;
        buf[n++] = (char)_TOKnextchar(tok);
    }
    buf[n] = 0;
    return _TOKpeekChar(tok, 1);
}

// Skips to the next recognised delimiter when a group has no room left; 0 at a TAGC.
static int skipToDelim(_Tok* tok)
{
    for (;;) {
        int ch = _TOKpeekChar(tok, 1);
        if (ch == -1)
            return 0;
        if (ch == '>' && _TOKat(tok, DL_TAGC)) {
            ERRraise(tok->err, TOK_ERR_TAGC_IN_GROUP);
            return -1;
        }
        int d = canStartDelim(tok, ch) ? _TOKmatchDelim(tok) : 0;
        if (d)
            return d;
        _TOKnextchar(tok);
    }
}

int _TOKgrabGroup(_Tok* tok, char* buf, int size)
{
    buf[0] = 0;
    if (!_TOKat(tok, DL_GRPO)) {
        ERRraise(tok->err, TOK_ERR_GROUP_EXPECTED);
        return _TOKpeekChar(tok, 1);
    }
    _TOKpushMode(tok, MODE_GRP);
    int n = 0, depth = 0, overflowLine = 0, textClass;
    for (;;) {
        if (_TOKpeekChar(tok, 1) == -1)
            break;
        int before = tok->totalChars, d;
        if (size - 1 - n > 0) {
            d = _TOKgrabText(tok, buf + n, size - n, &textClass);
            bool bad = strchr(buf + n, '>') != nullptr;
            n += (int)strlen(buf + n);
            if (bad) {
                ERRraise(tok->err, TOK_ERR_TAGC_IN_GROUP);
                break;
            }
        } else {
            d = skipToDelim(tok);
            if (d < 0)
                break;
        }
        if (!d) {
            if (tok->totalChars == before)
                break;
            continue;
        }
        _TOKconsumeDelim(tok, d);
        int len = (int)strlen(delimList[d].string);
        if (n + len < size) {
            strcpy(buf + n, delimList[d].string);
            n += len;
        } else if (!overflowLine) {
            overflowLine = tok->entityStack ? _TOKline(tok) : 1;
        }
        if (d == DL_GRPO)
            depth++;
        if (d == DL_GRPC && --depth < 1)
            break;
    }
    if (overflowLine || n >= size - 1)
        TOKERR(tok, "13.4.8", TOK_ERR_GROUP_TOO_LONG);
    _TOKpopMode(tok);
    return _TOKpeekChar(tok, 1);
}

static int openingQuote(_Tok* tok)
{
    if (_TOKat(tok, DL_LIT))
        return DL_LIT;
    if (_TOKat(tok, DL_LITA))
        return DL_LITA;
    return 0;
}

// A character reference at the cursor of a literal, consumed and replaced into out (room
// bytes): the number of bytes stored, -1 when they do not fit. A number beyond the 8-bit
// character set stays as written rather than become a blank, and is told when `tell` says
// (a declaration's is told where its entity is used). `function` receives the reserved-name
// code of a function character named by the reference (RE, RS, SPACE), else 0.
static int charReference(_Tok* tok, char* out, int room, bool tell, int* function = nullptr)
{
    _TOKconsumeDelim(tok, DL_CRO);
    char name[256];
    bool closed = false;
    _TOKreadRefName(tok, name, sizeof name, 0, &closed);
    std::string text(1, '\0');
    if (_TOKcharRefKept(tok, name, tell)) {
        text = std::string("&#") + name + (closed ? ";" : "");
    } else {
        text[0] = (char)_TOKinterpretCharRef(tok, name);
        if (function && !isdigit((unsigned char)name[0]))
            *function = SDCLinqEnum(tok->reservedNames, name);
    }
    if ((int)text.size() > room)
        return -1;
    memcpy(out, text.data(), text.size());
    return (int)text.size();
}

// What a general entity reference in a literal stands for: the text of an internal entity
// that holds characters; null for one that does not exist, comes from a file or stands for
// something other than characters (those keep the reference as written).
static const char* literalEntityText(_Tok* tok, const char* name)
{
    _TokEntity* ent = _TOKfindEntity(tok, name, 'G');
    if (!ent) {
        if (!STRPOOLfind(tok->undefinedEntities, name)) {
            TOKERR(tok, "9.4", TOK_ERR_ENTITY_UNDEFINED, name);
            STRPOOLadd(tok->undefinedEntities, name, TOK_MARK);
        }
        return nullptr;
    }
    bool characters = ent->type != SDCL_NDATA && ent->type != SDCL_SUBDOC && ent->type != SDCL_PI;
    if (!characters || ent->external || !ent->text)
        return nullptr;
    _TOKtellWideCharRefs(tok, ent->text);
    return ent->text;
}

// The delimiter of a character or entity reference at the cursor of a literal, 0 for none.
static int literalReferenceDelim(_Tok* tok)
{
    return _TOKat(tok, DL_CRO) && _TOKtestContext(tok, DL_CRO)   ? DL_CRO
           : _TOKat(tok, DL_ERO) && _TOKtestContext(tok, DL_ERO) ? DL_ERO
                                                                 : 0;
}

// The reference that `delim` opens at the cursor of a literal, replaced into out (room bytes):
// the number of bytes stored (0 for an entity whose text is empty), -1 when the replacement
// does not fit.
static int literalReference(_Tok* tok, int delim, char* out, int room, int* function)
{
    if (delim == DL_CRO)
        return charReference(tok, out, room, true, function);
    _TOKconsumeDelim(tok, DL_ERO);
    char name[256];
    bool closed = false;
    _TOKreadRefName(tok, name, sizeof name, 0, &closed);
    std::string written;
    const char* text;
    if (!(text = literalEntityText(tok, name))) {
        written = std::string("&") + name + (closed ? ";" : "");
        text = written.c_str();
    }
    int n = (int)strlen(text);
    if (n > room)
        return -1;
    memcpy(out, text, n);
    return n;
}

// A '>' inside an attribute value literal of a document (a quote left out may have run the
// literal over the tag's end): in a start tag each one is told; in the declarations, where a
// DTD may hold many on purpose, the first only. The engine's own files, which have no
// document type, hold them on purpose: a converter's command line that redirects its output.
static void tagcInLiteral(_Tok* tok)
{
    if (!tok->doctypeName)
        return;
    if (tok->instanceStarted)
        ERRraise(tok->err, TOK_ERR_TAGC_IN_LITERAL);
    else if (!tok->dtdWarningsTold)
        ERRraise(tok->err, TOK_ERR_TAGC_IN_DECLARATION_LITERAL);
    if (!tok->instanceStarted)
        tok->dtdWarningsTold = 1;
}

// A separator of an attribute value literal: a blank, unless blanks are normalised and one
// stands before it already (or nothing does). The new length.
static int separatorOf(_Tok* tok, char* buf, int n, char keepBlanks)
{
    if (keepBlanks || (n > 0 && buf[n - 1] != tok->spaceChar))
        buf[n++] = tok->spaceChar;
    return n;
}

// A run of a literal's characters that need no care of their own (none can end the literal,
// start a reference, be a separator or a TAGC, or be control-Z) taken straight from the
// frame's buffer, with the bookkeeping _TOKnextchar does for each; the new length.
static int literalRun(_Tok* tok, const TokFrame* noted, int quote, char* buf, int n, int size)
{
    TokFrame* f = tok->entityStack;
    if (f != noted || f->available <= 0 || f->copy)
        return n;
    const unsigned char* p = (const unsigned char*)f->cursor;
    int closing = (unsigned char)delimList[quote].string[0];
    int bound = size - 1 - n < f->available ? size - 1 - n : f->available, taken = 0;
    for (; taken < bound; taken++) {
        int ch = p[taken];
        if (ch == closing || ch == '&' || ch == '>' || ch == TOK_CTRL_Z || isSep(tok, ch))
            break;
    }
    memcpy(buf + n, p, taken);
    _TOKadvance(tok, f, taken, 0);
    return n + taken;
}

int _TOKgrabAttributeValueLiteral(_Tok* tok, char* buf, int size, char keepBlanks)
{
    buf[0] = 0;
    int quote = openingQuote(tok);
    if (!quote)
        return _TOKpeekChar(tok, 1);
    _TOKconsumeDelim(tok, quote);
    _TOKpushMode(tok, MODE_LIT);
    TokFrame* noted = tok->entityStack;
    int startLine = _TOKline(tok), n = 0;
    for (;;) {
        n = literalRun(tok, noted, quote, buf, n, size);
        int ch = _TOKpeekChar(tok, 1);
        if (ch == -1) {
            TOKERR(tok, "10.5.2", TOK_ERR_LITERAL_UNENDED, startLine);
            break;
        }
        if (ch == -2) {
            TOKERR(tok, "9.1", TOK_ERR_ENTITY_ENDS_IN_LITERAL, startLine);
            break;
        }
        if (tok->entityStack == noted && _TOKat(tok, quote)) {
            _TOKconsumeDelim(tok, quote);
            break;
        }
        if (n >= size - 1) {
            TOKERR(tok, "Fig. 6", TOK_ERR_ATTRIBUTE_LITERAL_TOO_LONG, startLine, _TOKline(tok),
                   size);
            break;
        }
        int delim = _TOKopt(tok, 9) && ch == '&' ? literalReferenceDelim(tok) : 0;
        if (delim) {
            int function = 0;
            int taken = literalReference(tok, delim, buf + n, size - 1 - n, &function);
            if (taken < 0) {
                TOKERR(tok, "Fig. 6", TOK_ERR_ATTRIBUTE_LITERAL_TOO_LONG, startLine,
                       _TOKline(tok), size);
                break;
            }
            // A record start named by reference is no data of the literal; a record end or a
            // space so named is a separator, as if it stood in the literal itself.
            if (function == SDCL_RE || function == SDCL_SPACE)
                n = separatorOf(tok, buf, n, keepBlanks);
            else if (function != SDCL_RS)
                n += taken;
            continue;
        }
        ch = _TOKnextchar(tok);
        if (isSep(tok, ch)) {
            n = separatorOf(tok, buf, n, keepBlanks);
        } else {
            if (ch == '>')
                tagcInLiteral(tok);
            buf[n++] = (char)ch;
        }
    }
    if (!keepBlanks)
        while (n > 0 && buf[n - 1] == tok->spaceChar)
            n--;
    buf[n] = 0;
    _TOKpopMode(tok);
    return _TOKpeekChar(tok, 1);
}

// Drops separators at the start and every separator that follows another.
static int squeeze(_Tok* tok, char* buf, int n)
{
    int out = 0;
    for (int i = 0; i < n; i++) {
        bool sep = isSep(tok, (unsigned char)buf[i]);
        if (sep && (out == 0 || isSep(tok, (unsigned char)buf[out - 1])))
            continue;
        buf[out++] = buf[i];
    }
    return out;
}

int _TOKgrabParameterLiteral(_Tok* tok, char* buf, int size)
{
    buf[0] = 0;
    int quote = openingQuote(tok);
    if (!quote)
        return _TOKpeekChar(tok, 1);
    _TOKconsumeDelim(tok, quote);
    TokFrame* noted = tok->entityStack;
    int startLine = _TOKline(tok), n = 0;
    bool squeezed = false;
    for (;;) {
        int ch = _TOKpeekChar(tok, 1);
        if (ch == -1) {
            TOKERR(tok, "10.5.2", TOK_ERR_LITERAL_UNENDED, startLine);
            break;
        }
        if (ch == -2) {
            if (tok->entityStack == noted) {
                TOKERR(tok, "9.1", TOK_ERR_ENTITY_ENDS_IN_LITERAL, startLine);
                break;
            }
            _TOKnextchar(tok);
            continue;
        }
        if (tok->entityStack == noted && _TOKat(tok, quote)) {
            _TOKconsumeDelim(tok, quote);
            break;
        }
        if (n >= size - 1) {
            int kept = squeeze(tok, buf, n);
            if (kept < n) {
                n = kept;
                squeezed = true;
                continue;
            }
            TOKERR(tok, "Fig. 6", TOK_ERR_PARAMETER_LITERAL_CUT, startLine, _TOKline(tok), size);
            squeezed = false;
            break;
        }
        if (paramRefTaken(tok, ch))
            continue;
        if (_TOKopt(tok, 9) && _TOKat(tok, DL_CRO) && _TOKtestContext(tok, DL_CRO)) {
            int taken = charReference(tok, buf + n, size - 1 - n, false);
            if (taken < 0) {
                TOKERR(tok, "Fig. 6", TOK_ERR_PARAMETER_LITERAL_CUT, startLine, _TOKline(tok),
                       size);
                break;
            }
            n += taken;
            continue;
        }
        buf[n++] = (char)_TOKnextchar(tok);
    }
    buf[n] = 0;
    if (squeezed)
        TOKERR(tok, "Fig. 6", TOK_ERR_PARAMETER_LITERAL_SQUEEZED, startLine, _TOKline(tok),
               size);
    return _TOKpeekChar(tok, 1);
}

int _TOKskipAny(_Tok* tok, const unsigned char* table, int bits, char comments)
{
    bool inComment = false;
    for (;;) {
        int ch = _TOKpeekChar(tok, 1);
        if (ch == -1)
            return -1;
        // A tag ends in the entity it began in; that entity's end is left for the caller.
        if (ch == -2 && _TOKmode(tok) == MODE_TAG)
            return -2;
        if (ch == -2) {
            _TOKentityEndInDeclaration(tok);
            _TOKnextchar(tok);
            continue;
        }
        if (comments && _TOKat(tok, DL_COM)) {
            _TOKconsumeDelim(tok, DL_COM);
            inComment = !inComment;
            continue;
        }
        if (inComment) {
            _TOKnextchar(tok);
            continue;
        }
        if (paramRefTaken(tok, ch))
            continue;
        if (!(table[ch] & bits))
            return ch;
        _TOKnextchar(tok);
    }
}

int _TOKskip(_Tok* tok)
{
    return _TOKskipAny(tok, _TOKtable(tok, CT_DERIVED), DV_SEPARATOR, 1);
}

int _TOKskipSep(_Tok* tok, char* buf, int size)
{
    if (!tok) {
        ERRraise(nullptr, TOK_ERR_NO_TOKENIZER);
        return -1;
    }
    int n = 0, ch;
    while ((ch = _TOKpeekChar(tok, 1)) >= 0 && isSep(tok, ch)) {
        _TOKnextchar(tok);
        if (buf && n < size - 1)
            buf[n++] = (char)ch;
    }
    if (buf && size > 0)
        buf[n] = 0;
    return ch;
}

int _TOKskipToName(_Tok* tok, char nameChars, int delim, char report)
{
    if (report) {
        int c = _TOKpeekChar(tok, 1);
        if (nameChars)
            TOKERR(tok, "9.2.1, 9.3", TOK_ERR_NAME_EXPECTED, c, c);
        else
            TOKERR(tok, "9.2.1, 9.3", TOK_ERR_NAME_START_EXPECTED, c, c);
    }
    for (;;) {
        int ch = _TOKpeekChar(tok, 1);
        if (ch == -1)
            return 0;
        if (ch == -2) {
            _TOKnextchar(tok);
            continue;
        }
        if (_TOKis(tok, ch, nameChars ? DV_NAMECHAR : DV_NAMESTART))
            return 1;
        if (delim && _TOKat(tok, delim))
            return 0;
        _TOKnextchar(tok);
    }
}

// Whether a tag starts at the cursor: in the document instance no markup declaration holds
// one, so bad markup there ends before it rather than take the element with it.
static bool tagAhead(_Tok* tok)
{
    int code = _TOKat(tok, DL_ETAGO) ? DL_ETAGO : _TOKat(tok, DL_STAGO) ? DL_STAGO : 0;
    return code && _TOKis(tok, _TOKpeekChar(tok, (int)strlen(delimList[code].string) + 1),
                          DV_NAMESTART);
}

// The entity that a markup declaration began in ended inside it: told once a declaration.
static void tellDeclarationCut(_Tok* tok)
{
    if (tok->declarationCutTold)
        return;
    tok->declarationCutTold = 1;
    const _TokEntity* ent = tok->declarationEntity;
    TOKERR(tok, "10", TOK_ERR_ENTITY_ENDS_IN_DECLARATION, ent ? ent->name : "",
           tok->declarationLine);
}

void _TOKentityEndInDeclaration(_Tok* tok)
{
    if (_TOKmode(tok) == MODE_MD && tok->entityDepth <= tok->declarationDepth)
        tellDeclarationCut(tok);
}

void _TOKentityEndInMarkedSection(_Tok* tok)
{
    int code = tok->msTop > 0 ? tok->msStack[tok->msTop] : 0;
    if ((code != SDCL_CDATA && code != SDCL_RCDATA && code != SDCL_IGNORE) || tok->msCutTold ||
        tok->entityDepth > tok->msEntityDepth)
        return;
    tok->msCutTold = 1;
    const char* keyword = SDCLinqKey(tok->reservedNames, code);
    TOKERR(tok, "10.4", TOK_ERR_ENTITY_ENDS_IN_MARKED_SECTION, tok->entityStack->entity->name,
           keyword ? keyword : "", tok->msLine);
}

int _TOKbypass(_Tok* tok)
{
    int startLine = _TOKline(tok), count = 0, level = 0;
    // Bad markup does not run on past the end of the entity it began in: the rest of a DTD
    // cut short would take the document with it.
    if (tok->entityDepth < tok->declarationDepth) {
        tellDeclarationCut(tok);
        return _TOKpeekChar(tok, 1);
    }
    for (;;) {
        int ch = _TOKpeekChar(tok, 1);
        if (ch == -1) {
            TOKERR(tok, "10", TOK_ERR_MARKUP_UNENDED, tok->declarationLine);
            return ch;
        }
        if (ch == -2 && tok->entityDepth <= tok->declarationDepth) {
            tellDeclarationCut(tok);
            break;
        }
        if (ch == -2) {
            _TOKnextchar(tok);
            continue;
        }
        if (ch == '>' && _TOKat(tok, DL_TAGC)) {
            if (level == 0)
                break;
            level--;
        } else if (tok->instanceStarted && tagAhead(tok)) {
            TOKERR(tok, "10", TOK_ERR_MARKUP_BEFORE_TAG, tok->declarationLine, _TOKline(tok));
            return ch;
        } else if (_TOKat(tok, DL_STAGO)) {
            level++;
        }
        _TOKnextchar(tok);
        count++;
    }
    // In the instance whatever is skipped is lost from the document.
    if (count > 1024 || (count > 0 && tok->instanceStarted))
        ERRraise(tok->err, TOK_ERR_MARKUP_SKIPPED, startLine, _TOKline(tok));
    return _TOKpeekChar(tok, 1);
}

bool _TOKcharRefKept(_Tok* tok, const char* name, bool tell)
{
    if (!*name || strspn(name, "0123456789") != strlen(name))
        return false;
    long value = strtol(name, nullptr, 10);
    if (value == 0) {
        if (tell)
            TOKERR(tok, "9.5", TOK_ERR_NUL_REFERENCE_KEPT, name);
        return true;
    }
    if (value <= 255)
        return false;
    if (tell && !tok->wideReferenceTold) {
        TOKERR(tok, "9.5", TOK_ERR_WIDE_CHARACTER_KEPT, name);
        tok->wideReferenceTold = 1;
    }
    return true;
}

void _TOKtellWideCharRefs(_Tok* tok, const char* text)
{
    for (const char* at = text; !tok->wideReferenceTold && (at = strstr(at, "&#"));) {
        at += 2;
        std::string digits(at, strspn(at, "0123456789"));
        _TOKcharRefKept(tok, digits.c_str(), true);
    }
}

int _TOKinterpretCharRef(_Tok* tok, char* name)
{
    if (*name && strspn(name, "0123456789") == strlen(name)) {
        long value = strtol(name, nullptr, 10);
        if (value >= 1 && value <= 255)
            return (int)value;
        if (value >= 256) {
            TOKERR(tok, "9.5", TOK_ERR_CHARACTER_REFERENCE_RANGE, name,
                   (int)(value > 0x7fffffff ? 0x7fffffff : value));
            return (unsigned char)tok->spaceChar;
        }
    }
    _TOKfold(tok, name);
    switch (SDCLinqEnum(tok->reservedNames, name)) {
    case SDCL_RE:
        return (unsigned char)tok->reChar;
    case SDCL_RS:
        return (unsigned char)tok->rsChar;
    case SDCL_SPACE:
        return (unsigned char)tok->spaceChar;
    }
    // TAB is the fourth function of the reference concrete syntax, a separator character.
    if (strcmp(name, "TAB") == 0)
        return '\t';
    TOKERR(tok, "9.5", TOK_ERR_CHARACTER_NAME_UNKNOWN, name);
    return (unsigned char)tok->spaceChar;
}
