// Finding the next token: raw data entities, comments, IGNORE marked sections, the text
// scan, the delimiter that ends a text, the pending event and entity references.
#include <string.h>
#include "engine/sgml/tokpriv.h"

int _TOKidentifyGeneralEntity(_Tok* tok, const char* name, _TokEntity** found)
{
    _TokEntity* ent = _TOKfindEntity(tok, name, 'G');
    *found = ent;
    if (!ent) {
        if (!STRPOOLfind(tok->undefinedEntities, name)) {
            TOKERR(tok, "9.4", TOK_ERR_ENTITY_UNDEFINED, name);
            STRPOOLadd(tok->undefinedEntities, name, TOK_MARK);
        }
        return ENT_DROPPED;
    }
    switch (ent->type) {
    case SDCL_NDATA:
        return TOKEN_NDATA;
    case SDCL_SUBDOC:
        return ENT_SUBDOC;
    case SDCL_SDATA:
        return TOKEN_SDATA;
    case SDCL_PI:
        return TOKEN_PI;
    }
    int type = ent->type >= 0 && ent->type <= SDCL_LAST ? ent->type : 0;
    if (!tok->expand[type])
        return TOKEN_ENTREF;
    // Its text is data as it stands: references in it are kept as written, not read.
    if (type == SDCL_CDATA && !ent->external && ent->text)
        _TOKtellWideCharRefs(tok, ent->text);
    return TOK_ENTopen(tok, name, 'G', ent, 1) ? ENT_OPENED : ENT_DROPPED;
}

int _TOKconvertSystemEntity(_Tok* tok, _TokEntity* ent, char* text, char* attrs, int size)
{
    if (!ent || !attrs) {
        ERRraise(tok->err, TOK_ERR_BAD_ARGUMENT);
        return 0;
    }
    const char* pub = ent->publicId ? ent->publicId : "";
    if (ent->type == SDCL_NDATA) {
        if (text)
            _TOKcopy(text, "#NDATA", tok->textMax);
        const char* notation = ent->notation ? ent->notation : "";
        const char* ident = (const char*)STRPOOLfind(tok->notations, notation);
        snprintf(attrs, size,
                 " nd.ent='%s' nd.pub='%s' nd.sys='%s' nn.not='%s' nn.pub='%s' nn.sys='%s'",
                 ent->name, pub, ent->text, notation, ident ? ident : "", "");
        return 1;
    }
    if (ent->type == SDCL_SUBDOC) {
        if (text)
            _TOKcopy(text, "#SUBDOC", tok->textMax);
        snprintf(attrs, size, " sd.ent='%s' sd.pub='%s' sd.sys='%s'", ent->name, pub, ent->text);
        return 1;
    }
    return 0;
}

static bool openRaw(_Tok* tok, int type, _TokEntity* ent)
{
    return tok->expand[type] && TOK_ENTopen(tok, ent->name, 'G', ent, 0);
}

int _TOKhandleEntity(_Tok* tok, int result, _TokEntity* ent, char* text, char* attrs)
{
    switch (result) {
    case TOKEN_PI:
        return openRaw(tok, SDCL_PI, ent) ? TOKEN_PI : TOKEN_ENTREF;
    case TOKEN_NDATA:
        if (openRaw(tok, SDCL_NDATA, ent)) {
            _TOKcopy(attrs, ent->notation ? ent->notation : "", tok->attrMax);
            return TOKEN_NDATA;
        }
        _TOKconvertSystemEntity(tok, ent, text, attrs, tok->attrMax);
        return TOKEN_ENTREF;
    case ENT_SUBDOC:
        _TOKconvertSystemEntity(tok, ent, text, attrs, tok->attrMax);
        return TOKEN_ENTREF;
    case TOKEN_SDATA:
        return openRaw(tok, SDCL_SDATA, ent) ? TOKEN_SDATA : TOKEN_ENTREF;
    default:
        return TOKEN_ENTREF;
    }
}

int _TOKseparatorsAreData(_Tok* tok)
{
    TokTagEntry* tag = _TOKinnerTag(tok);
    if (!tag || !tag->decl)
        return 0;
    return tag->decl->contentType != SDCL_MODEL ||
           (tag->decl->model && _TOKisWordOf(tag->decl->model, "#PCDATA", "() |&,+*?\r\n\t"));
}

struct TokBuffers {
    char* keyword;
    char* text;
    char* attrs;
    char* idBuffer;
    const char* idToWrite;
};

// The name of the start tag whose STAGO stands at the cursor, peeked, folded; false when it
// does not fit `name` (size bytes) or the peek.
static bool peekedTagName(_Tok* tok, char* name, int size)
{
    int n = 0, at = (int)strlen(delimList[DL_STAGO].string) + 1;
    for (int ch; n < size - 1 && at + n <= TOK_PEEK_MAX &&
                 _TOKis(tok, ch = _TOKpeekChar(tok, at + n), DV_NAMECHAR);
         n++)
        name[n] = (char)ch;
    name[n] = 0;
    _TOKfoldIf(tok, 17, name);
    return n > 0 && n < size - 1 && at + n <= TOK_PEEK_MAX;
}

// The last record end of an element is no data of it: before a start tag that ends the
// element (its end tag left out) the text drops it, as it does before an end tag.
static void dropLastRecordEnd(_Tok* tok, char* text)
{
    size_t n = strlen(text);
    if (!n || (text[n - 1] != tok->reChar && text[n - 1] != tok->rsChar))
        return;
    char name[64];
    if (peekedTagName(tok, name, sizeof name) && _TOKstartEndsInnermost(tok, name))
        text[n - 1] = 0;
}

// Data waits as the pending event, behind a start tag inferred for it, or a reference to an
// SDATA or CDATA entity does, which stands for data.
static bool dataPending(_Tok* tok)
{
    const TokEvent* ev = tok->pendingEvent;
    if (ev && ev->type == TOKEN_DATA)
        return true;
    if (!ev || !ev->name || (ev->type != TOKEN_SDATA && ev->type != TOKEN_ENTREF))
        return false;
    const _TokEntity* ent = _TOKfindEntity(tok, ev->name, 'G');
    return ent && (ent->type == SDCL_SDATA || ent->type == SDCL_CDATA);
}

static void beginInstance(_Tok* tok);

// The start tag of the element `implied`, inferred before data, with its default attributes.
static int impliedStartTag(_Tok* tok, TokBuffers* b, const char* implied)
{
    TokElement* d = _TOKlookupElement(tok, implied);
    _TOKcopy(b->text, implied, tok->textMax);
    b->attrs[0] = 0;
    char conref = 0;
    _TOKexpandAttrs(tok, d, b->attrs, tok->attrMax, &conref);
    int token = _TOKhandleTagStack(tok, b->text, b->attrs, TOKEN_START, d, 0, 0);
    // The data may yet go further in, or end it before any comes.
    if (token == TOKEN_START && _TOKinnerTag(tok))
        _TOKinnerTag(tok)->impliedEmpty = 1;
    return token;
}

// The end tag of the innermost element, inferred before data.
static int impliedEndTag(_Tok* tok, TokBuffers* b)
{
    _TOKcopy(b->text, _TOKinnerTag(tok)->name, tok->textMax);
    b->attrs[0] = 0;
    return _TOKhandleTagStack(tok, b->text, b->attrs, TOKEN_END, nullptr, 0, 0);
}

// Data where the innermost element's content cannot take it: the tags left out before it are
// inferred (ISO 8879 7.3.1), the first returned and the data (null when it waits already, or
// an entity reference that stands for data does) put before the pending events; the next ones
// are inferred when the data is taken from there. Data that fits goes on in the model; data
// that finds no place stays where it is, told once an element.
static int inferTagsForData(_Tok* tok, TokBuffers* b, const char* data)
{
    TokTagEntry* e = _TOKinnerTag(tok);
    if ((e && e->state < 0) || _TOKmode(tok) != MODE_CON ||
        (tok->pendingEvent && !dataPending(tok)))
        return 0;
    char* implied = _TOKtakeScratch(tok);
    if (!implied)
        return 0;
    int step = _TOKomitStep(tok, nullptr, implied), token = 0;
    const TokElement* started = step == TOK_STEP_START ? _TOKlookupElement(tok, implied) : nullptr;
    if (step == TOK_STEP_FITS) {
        if (e)
            e->state = _TOKmodelMove(tok, e->decl, e->state, "#PCDATA");
    } else if (started && !_TOKstartOmissible(started)) {
        // The data stays where it stands rather than open what the document must name.
        TOKERR(tok, "7.3.1.1", TOK_ERR_START_TAG_NOT_OMISSIBLE, implied);
    } else if (step == TOK_STEP_FAIL) {
        // Data outside the document element was told as such.
        if (e && !(e->contentMarks & 16)) {
            TOKERR(tok, "7.3.1", TOK_ERR_DATA_NOT_ALLOWED, e->name);
            e->contentMarks |= 16;
        }
    } else {
        // Separators in element content are no data: the data starts after them.
        while (data && *data && _TOKis(tok, (unsigned char)*data, DV_SEPARATOR))
            data++;
        if (!e)
            beginInstance(tok);
        if (!data || _TOKdeferBeforePending(tok, TOKEN_DATA, nullptr, data))
            token =
                step == TOK_STEP_START ? impliedStartTag(tok, b, implied) : impliedEndTag(tok, b);
    }
    _TOKgiveScratch(tok, implied);
    return token;
}

static int usePendingEvent(_Tok* tok, TokBuffers* b)
{
    // Data that waits behind an inferred tag may need more (a section's heading, then the
    // heading's title).
    if (dataPending(tok))
        if (int tag = inferTagsForData(tok, b, nullptr))
            return tag;
    TokEvent* ev = tok->pendingEvent;
    int type = ev->type;
    char net = ev->net, unplaced = ev->unplaced;
    _TOKcopy(b->text, ev->name ? ev->name : "", tok->textMax);
    _TOKcopy(b->attrs, ev->text ? ev->text : "", tok->attrMax);
    _TOKdelPendingEvent(tok);
    switch (type) {
    case TOKEN_START:
    case TOKEN_EMPTY:
        tok->tagUnplaced = unplaced;
        return _TOKhandleTagStack(tok, b->text, b->attrs, type, _TOKlookupElement(tok, b->text), 0,
                                  net);
    case TOKEN_END:
        return _TOKhandleTagStack(tok, b->text, b->attrs, type, nullptr, 0, 0);
    case TOKEN_DATA: // data that waited behind an inferred start tag: it came as the text
        _TOKcopy(b->text, b->attrs, tok->textMax);
        b->attrs[0] = 0;
        if (tok->pendingDelim == DL_STAGO)
            dropLastRecordEnd(tok, b->text);
        return TOKEN_DATA;
    case TOKEN_ENTREF:
    case TOKEN_PI:
    case TOKEN_NDATA:
    case TOKEN_SDATA:
    case ENT_SUBDOC: {
        _TokEntity* ent = nullptr;
        int r = _TOKidentifyGeneralEntity(tok, b->text, &ent);
        if (r != type)
            ERRraise(tok->err, TOK_ERR_PENDING_ENTITY_CHANGED, "usePendingEvent eventType bad");
        return _TOKhandleEntity(tok, r, ent, b->text, b->attrs);
    }
    default:
        ERRraise(tok->err, TOK_ERR_BAD_ARGUMENT);
        return TOKEN_ERROR;
    }
}

// The text of an expanded NDATA, PI or SDATA entity, read as it stands.
static int rawEntityText(_Tok* tok, char* text)
{
    int type = tok->entityStack->entity->type;
    if (_TOKpeekChar(tok, 1) < 0) {
        _TOKnextchar(tok);
        return type == SDCL_NDATA ? TOKEN_NDATA_END
               : type == SDCL_PI  ? TOKEN_PI_END
                                  : TOKEN_SDATA_END;
    }
    int n = 0;
    while (n < tok->textMax - 1 && _TOKpeekChar(tok, 1) >= 0)
        text[n++] = (char)_TOKnextchar(tok);
    text[n] = 0;
    return TOKEN_DATA;
}

static int continuedComment(_Tok* tok, char* text)
{
    int mode = _TOKmode(tok);
    if (mode != MODE_MD && mode != MODE_DS)
        ERRraise(tok->err, TOK_ERR_COMMENT_OUTSIDE, tok->entityStack->entity->type, 0);
    _TOKgrabToString(tok, text, tok->textMax - 2, delimList[DL_COM].string, 1);
    if (_TOKpeekChar(tok, 1) == -1)
        return TOKEN_EOD;
    if (_TOKat(tok, DL_COM)) {
        _TOKconsumeDelim(tok, DL_COM);
        tok->inComment = 0;
    }
    return TOKEN_COMMENT;
}

static bool atMarkedSectionEnd(_Tok* tok)
{
    return _TOKat(tok, DL_MSC) &&
           _TOKpeekCompareOffset(nullptr, tok, delimList[DL_MDC].string,
                                 (int)strlen(delimList[DL_MSC].string) + 1) == 0;
}

static int endMarkedSection(_Tok* tok)
{
    _TOKconsumeDelim(tok, DL_MSC);
    if (_TOKat(tok, DL_MDC))
        _TOKconsumeDelim(tok, DL_MDC);
    tok->pendingDelim = 0;
    tok->msTop--;
    return TOKEN_MS_END;
}

static bool atMarkedSectionStart(_Tok* tok)
{
    return _TOKat(tok, DL_MDO) &&
           _TOKpeekCompareOffset(nullptr, tok, delimList[DL_DSO].string,
                                 (int)strlen(delimList[DL_MDO].string) + 1) == 0;
}

// Skips the content of an ignored marked section. Marked sections nested in it are counted,
// as ISO 8879 10.4 wants, so that the section ends at its own MSC.
static int ignoredSection(_Tok* tok)
{
    if (atMarkedSectionEnd(tok))
        return endMarkedSection(tok);
    int line = _TOKline(tok), depth = 0;
    for (;;) {
        int ch = _TOKpeekChar(tok, 1);
        if (ch == -1) {
            TOKERR(tok, "10.4", TOK_ERR_IGNORED_SECTION_UNENDED, line);
            return TOKEN_EOD;
        }
        if (ch == (unsigned char)delimList[DL_MSC].string[0] && atMarkedSectionEnd(tok)) {
            if (depth == 0)
                return TOKEN_NOTHING;
            depth--;
            _TOKconsumeDelim(tok, DL_MSC);
            continue;
        }
        if (ch == (unsigned char)delimList[DL_MDO].string[0] && atMarkedSectionStart(tok)) {
            depth++;
            _TOKconsumeDelim(tok, DL_MDO);
            continue;
        }
        if (ch == -2)
            _TOKentityEndInMarkedSection(tok);
        _TOKnextchar(tok);
    }
}

static int endTag(_Tok* tok, TokBuffers* b)
{
    _TOKconsumeDelim(tok, DL_ETAGO);
    _TOKpushMode(tok, MODE_TAG);
    _TOKgrabName(tok, b->text, tok->textMax);
    _TOKfoldIf(tok, 17, b->text);
    if (_TOKskipAny(tok, _TOKtable(tok, CT_DERIVED), DV_SEPARATOR, 1) == -2)
        TOKERR(tok, "7.5", TOK_ERR_ENTITY_ENDS_IN_END_TAG, tok->entityStack->entity->name);
    else if (_TOKat(tok, DL_TAGC))
        _TOKconsumeDelim(tok, DL_TAGC);
    else if (!_TOKopt(tok, 35) || !_TOKat(tok, DL_STAGO))
        TOKERR(tok, "7.5", TOK_ERR_END_TAG_NOT_CLOSED, b->text);
    _TOKpopMode(tok);
    return _TOKhandleTagStack(tok, b->text, b->attrs, TOKEN_END, nullptr, 0, 0);
}

static void writeToCopy(_Tok* tok, const char* marker, const char* text)
{
    TokFrame* f = tok->entityStack;
    if (tok->copyEcho && tok->saveDir && f && f->copy)
        fprintf(f->copy, "%s%s%s%s", tok->delimStrings[DL_PIO], marker, text,
                tok->delimStrings[DL_PIC]);
}

// The first start tag, or data that the document element's omitted start tag comes before,
// begins the instance.
static void beginInstance(_Tok* tok)
{
    if (!tok->instanceStarted) {
        tok->instanceStarted = 1;
        if (tok->initialPI)
            writeToCopy(tok, "JQR:", tok->initialPI);
    }
}

// An identifier processing instruction right after a start tag goes to the id buffer.
static void identifierPI(_Tok* tok, TokBuffers* b)
{
    if (_TOKpeekCompare(nullptr, tok, delimList[DL_PIO].string) != 0 ||
        _TOKpeekCompareOffset(nullptr, tok, "@", (int)strlen(delimList[DL_PIO].string) + 1) != 0)
        return;
    char save = tok->copyEcho;
    tok->copyEcho = 0;
    _TOKconsumeDelim(tok, DL_PIO);
    _TOKnextchar(tok);
    _TOKgrabToString(tok, b->idBuffer, tok->piMax, delimList[DL_PIC].string, 1);
    if (_TOKat(tok, DL_PIC))
        _TOKconsumeDelim(tok, DL_PIC);
    tok->copyEcho = save;
}

static int startTag(_Tok* tok, TokBuffers* b)
{
    beginInstance(tok);
    _TOKconsumeDelim(tok, DL_STAGO);
    _TOKpushMode(tok, MODE_TAG);
    _TOKgrabName(tok, b->text, tok->textMax);
    _TOKfoldIf(tok, 17, b->text);
    _TOKnameEmptyStartTag(tok, b->text);
    // One look-up for the tag: a name met for the first time is pooled with the mark of a name
    // without a declaration, and told once when undeclared names are.
    void* found = nullptr;
    char* pooled = STRPOOLaddIfNotThere(tok->elements, b->text, TOK_MARK, &found);
    TokElement* decl = (uintptr_t)found > 1 ? (TokElement*)found : nullptr;
    if (!found && _TOKopt(tok, 48))
        TOKERR(tok, "7.8", TOK_ERR_ELEMENT_UNDECLARED, b->text);
    b->attrs[0] = 0;
    char conref = 0;
    int net = _TOKparseAttrs(tok, decl, b->attrs, tok->attrMax, &conref, b->text);
    int token =
        _TOKhandleTagStack(tok, b->text, b->attrs, TOKEN_START, decl, conref, (char)net, pooled);
    _TOKpopMode(tok);
    if (_TOKopt(tok, 6))
        identifierPI(tok, b);
    writeToCopy(tok, "@", b->idToWrite);
    return token;
}

static int nullEndTag(_Tok* tok, TokBuffers* b)
{
    _TOKconsumeDelim(tok, DL_NET);
    int i = tok->tagTop;
    while (i >= 0 && !tok->tagStack[i].netEnabled)
        i--;
    if (i > 0 && tok->netCount >= 0) {
        _TOKcopy(b->text, _TOKinnerTag(tok)->name, tok->textMax);
        return _TOKhandleTagStack(tok, b->text, b->attrs, TOKEN_END, nullptr, 0, 1);
    }
    TOKERR(tok, "7.5", TOK_ERR_NET_WITHOUT_ELEMENT);
    return TOKEN_ERROR;
}

static int processingInstruction(_Tok* tok)
{
    int pio = (int)strlen(delimList[DL_PIO].string);
    tok->piLine = _TOKline(tok);
    if (_TOKpeekCompareOffset(nullptr, tok, "JQR:", pio + 1) != 0) {
        _TOKconsumeDelim(tok, DL_PIO);
        _TOKpushMode(tok, MODE_PI);
        tok->inEnginePI = 0;
        return TOKEN_PI;
    }
    tok->copyEcho = 0;
    tok->inEnginePI = 1;
    _TOKconsumeDelim(tok, DL_PIO);
    _TOKpushMode(tok, MODE_PI);
    for (int i = 0; i < 4; i++)
        _TOKnextchar(tok);
    return TOKEN_ENGINE_PI;
}

static int endProcessingInstruction(_Tok* tok)
{
    _TOKpopMode(tok);
    int token = tok->inEnginePI ? TOKEN_ENGINE_PI_END : TOKEN_PI_END;
    tok->inEnginePI = 0;
    tok->copyEcho = 1;
    return token;
}

// The entity that a processing instruction began in ended inside it: the instruction ends
// there, and what follows the reference is read as it stands.
static int processingInstructionCut(_Tok* tok)
{
    TOKERR(tok, "8", TOK_ERR_ENTITY_ENDS_IN_PI, tok->entityStack->entity->name, tok->piLine);
    return endProcessingInstruction(tok);
}

static int dataEntityReference(_Tok* tok, TokBuffers* b)
{
    _TOKconsumeDelim(tok, DL_ERO);
    char name[256];
    _TOKreadRefName(tok, name, sizeof name, 1);
    _TokEntity* ent = nullptr;
    int r = _TOKidentifyGeneralEntity(tok, name, &ent);
    return _TOKhandleEntity(tok, r, ent, b->text, b->attrs);
}

static int handleDelim(_Tok* tok, int d, TokBuffers* b)
{
    switch (d) {
    case DL_COM:
        tok->commentLine = _TOKline(tok);
        _TOKconsumeDelim(tok, DL_COM);
        _TOKgrabToString(tok, b->text, tok->textMax, delimList[DL_COM].string, 1);
        tok->inComment = !_TOKat(tok, DL_COM);
        if (!tok->inComment)
            _TOKconsumeDelim(tok, DL_COM);
        return TOKEN_COMMENT;
    case DL_CRO:
    case DL_PERO:
        _TOKconsumeDelim(tok, d);
        return TOKEN_ERROR;
    case DL_DSC:
        tok->subsetSeen = 1;
        if (!tok->prologEnded) {
            tok->prologEnded = 1;
            return TOKEN_PROLOG_END;
        }
        _TOKconsumeDelim(tok, DL_DSC);
        _TOKpopMode(tok);
        return TOKEN_MDC;
    case DL_ERO:
        return dataEntityReference(tok, b);
    case DL_ETAGO:
        return endTag(tok, b);
    case DL_MDC: {
        int token = tok->inCommentDcl ? TOKEN_COMDCL_END : TOKEN_MDC;
        tok->inCommentDcl = 0;
        _TOKconsumeDelim(tok, DL_MDC);
        _TOKpopMode(tok);
        return token;
    }
    case DL_MDO:
        _TOKconsumeDelim(tok, DL_MDO);
        return _TOKparseDcl(tok, b->keyword, b->text, b->attrs);
    case DL_MSC:
        if (tok->msTop <= 0) {
            TOKERR(tok, "10.4", TOK_ERR_MARKED_SECTION_END);
            _TOKconsumeDelim(tok, DL_MSC);
            return TOKEN_ERROR;
        }
        return endMarkedSection(tok);
    case DL_NET:
        return nullEndTag(tok, b);
    case DL_PIC:
        _TOKconsumeDelim(tok, DL_PIC);
        return endProcessingInstruction(tok);
    case DL_PIO:
        return processingInstruction(tok);
    case DL_STAGO:
        return startTag(tok, b);
    default: {
        char delim[64], mode[64];
        ERRraise(tok->err, TOK_ERR_DELIMITER_IN_MODE, TOKdelim2Name(d, delim, sizeof delim),
                 _TOKmode2Name(_TOKmode(tok), mode, sizeof mode));
        char first[2] = {0, 0};
        int ch = _TOKnextchar(tok);
        if (ch > 0)
            first[0] = (char)ch;
        _TOKcopy(b->text, first, tok->textMax);
        return TOKEN_DATA;
    }
    }
}

// Data in a document's instance where no element is open, before the document element or
// after it ended, belongs to no element: it is told (its first words) and dropped.
static bool dataOutsideElement(_Tok* tok, const char* text)
{
    if (!tok->doctypeName || tok->tagTop >= 0 || tok->pendingEvent)
        return false;
    // Data that the document element's omitted start tag comes before is inside it.
    char* implied = _TOKtakeScratch(tok);
    bool starts = implied && _TOKomitStep(tok, nullptr, implied) == TOK_STEP_START;
    _TOKgiveScratch(tok, implied);
    if (starts)
        return false;
    while (*text && _TOKis(tok, (unsigned char)*text, DV_SEPARATOR))
        text++;
    char words[48];
    _TOKcopy(words, text, sizeof words);
    for (char* p = words; *p; p++)
        if (*p == tok->reChar || *p == tok->rsChar)
            *p = ' ';
    for (size_t n = strlen(words); n && words[n - 1] == ' '; n--)
        words[n - 1] = 0;
    TOKERR(tok, "7.1", TOK_ERR_DATA_OUTSIDE_ELEMENT, words);
    return true;
}

// The text scan and what ends it.
static int scannedToken(_Tok* tok, TokBuffers* b)
{
    for (;;) {
        int ch = _TOKpeekChar(tok, 1);
        if (ch == -1)
            return TOKEN_EOD;
        if (ch == -2 && _TOKmode(tok) == MODE_PI)
            return processingInstructionCut(tok);
        int before = tok->totalChars, textClass;
        int d = _TOKgrabText(tok, b->text, tok->textMax, &textClass);
        int mode = _TOKmode(tok);
        // Comment declarations and processing instructions may stand before the document
        // type declaration (an XML declaration, say): neither ends the prolog.
        if (!tok->subsetSeen && !tok->prologEnded && mode == MODE_CON &&
            (textClass == 97 || (d && d != DL_MDO && d != DL_PIO))) {
            tok->prologEnded = 1;
            if (textClass == 97)
                dataOutsideElement(tok, b->text);
            return TOKEN_PROLOG_END;
        }
        if (textClass == 97 && mode == MODE_CON && dataOutsideElement(tok, b->text))
            textClass = 32; // dropped: what ends it is read as after separators
        if (textClass == 97) {
            if (tok->inCommentDcl && !tok->inComment)
                TOKERR(tok, "10.3", TOK_ERR_DATA_IN_COMMENT);
            else if (mode == MODE_DS)
                TOKERR(tok, "11.1", TOK_ERR_DATA_IN_SUBSET, b->text);
            tok->pendingDelim = d;
            // Data that waits behind an inferred tag ends in the element it opens.
            int start = inferTagsForData(tok, b, b->text);
            if (!start && mode == MODE_CON && d == DL_STAGO)
                dropLastRecordEnd(tok, b->text);
            return start ? start : TOKEN_DATA;
        }
        if (textClass == 32 && mode == MODE_CON && _TOKseparatorsAreData(tok)) {
            if (d == DL_STAGO)
                dropLastRecordEnd(tok, b->text);
            if (b->text[0]) {
                tok->pendingDelim = d;
                return TOKEN_DATA;
            }
        }
        b->text[0] = 0;
        if (tok->pendingEvent)
            return usePendingEvent(tok, b);
        if (d)
            return handleDelim(tok, d, b);
        // Separators that filled the buffer: the document goes on.
        if (tok->totalChars == before && tok->entityStack && _TOKpeekChar(tok, 1) >= 0)
            return TOKEN_EOD;
    }
}

static int nextToken(_Tok* tok, TokBuffers* b)
{
    if (tok->documentRefused)
        return TOKEN_EOD;
    if (tok->pendingEvent)
        return usePendingEvent(tok, b);
    _TokEntity* ent = tok->entityStack->entity;
    if (ent->kind == 'G' &&
        (ent->type == SDCL_NDATA || ent->type == SDCL_PI || ent->type == SDCL_SDATA))
        return rawEntityText(tok, b->text);
    if (tok->inComment)
        return continuedComment(tok, b->text);
    if (tok->msTop > 0 && tok->msStack[tok->msTop] == SDCL_IGNORE)
        return ignoredSection(tok);
    if (tok->pendingDelim) {
        int d = tok->pendingDelim;
        tok->pendingDelim = 0;
        return handleDelim(tok, d, b);
    }
    return scannedToken(tok, b);
}

// Markup that the input ended inside: what it held was read as part of it, so the rest of the
// document is lost. An ignored marked section was told where its skipping ended.
static void reportUnfinishedMarkup(_Tok* tok)
{
    if (tok->inComment)
        TOKERR(tok, "10.3", TOK_ERR_COMMENT_UNENDED, tok->commentLine);
    else if (tok->inCommentDcl)
        TOKERR(tok, "10.3", TOK_ERR_MARKUP_UNENDED, tok->declarationLine);
    if (_TOKmode(tok) == MODE_PI)
        TOKERR(tok, "8", TOK_ERR_PI_UNENDED, tok->piLine);
    else if (_TOKmode(tok) == MODE_DS)
        TOKERR(tok, "11.1", TOK_ERR_SUBSET_UNENDED, tok->subsetLine);
    if (tok->msTop > 0 && tok->msStack[tok->msTop] != SDCL_IGNORE) {
        const char* keyword = SDCLinqKey(tok->reservedNames, tok->msStack[1]);
        TOKERR(tok, "10.4", TOK_ERR_MARKED_SECTION_UNENDED, keyword ? keyword : "",
               tok->markedSectionLine);
    }
}

// The document ends with elements open: each whose end tag may not be omitted is in error
// (the document was cut short, or its end tags are missing); told once, after the markup the
// input ended inside.
static void reportUnclosed(_Tok* tok)
{
    if (tok->unclosedTold)
        return;
    tok->unclosedTold = 1;
    reportUnfinishedMarkup(tok);
    // A document type was declared, but no element of it came.
    if (tok->doctypeName && !tok->instanceStarted)
        TOKERR(tok, "7.1", TOK_ERR_NO_DOCUMENT_ELEMENT);
    for (int i = tok->tagTop; i >= 0; i--) {
        const TokElement* d = tok->tagStack[i].decl;
        if (d && d->declared && !d->endOmissible)
            TOKERR(tok, "7.3.1.2", TOK_ERR_END_TAG_MISSING_AT_END, tok->tagStack[i].name);
        else if (!_TOKmodelFinal(tok, tok->tagStack[i].decl, tok->tagStack[i].state))
            TOKERR(tok, "7.3.1", TOK_ERR_CONTENT_UNFINISHED, tok->tagStack[i].name);
    }
}

int TOKnextWithPI(_Tok* tok, char* keyword, char* text, char* attrs, char* idBuffer,
                  const char* idToWrite, int* offset)
{
    if (!tok || !keyword || !text || !attrs || !idBuffer || !idToWrite || !offset) {
        ERRraise(tok ? tok->err : nullptr, TOK_ERR_NULL_ARGUMENT);
        return TOKEN_ERROR;
    }
    keyword[0] = text[0] = attrs[0] = idBuffer[0] = 0;
    if (!tok->entityStack)
        return TOKEN_EOD;
    *offset = tok->entityStack->chars;
    TokBuffers b = {keyword, text, attrs, idBuffer, idToWrite};
    int token = nextToken(tok, &b);
    // Data, however it came (waiting behind inferred tags, from an entity), is content of the
    // innermost element.
    bool data = token == TOKEN_DATA || token == TOKEN_SDATA || token == TOKEN_NDATA ||
                token == TOKEN_ENTREF;
    if (data && _TOKinnerTag(tok))
        _TOKinnerTag(tok)->impliedEmpty = 0;
    if (token == TOKEN_EOD && !tok->documentRefused)
        reportUnclosed(tok);
    return token;
}

int TOKnext(_Tok* tok, char* keyword, char* text, char* attrs, int* offset)
{
    if (tok && tok->piMax > 256)
        tok->piMax = 256;
    char id[260];
    return TOKnextWithPI(tok, keyword, text, attrs, id, "", offset);
}
