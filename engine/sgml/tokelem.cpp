// Element and notation definitions, the stack of open elements with its loose validity test
// and end-tag inference, and the pending event.
#include <string.h>
#include "engine/base/os.h"
#include "engine/base/strfn.h"
#include "engine/sgml/tokpriv.h"

static const char* const modelSeparators = "() |&,+*?\r\n\t";

TokElement* _TOKlookupElement(_Tok* tok, const char* name)
{
    void* v = STRPOOLfind(tok->elements, name);
    return (uintptr_t)v == 1 ? nullptr : (TokElement*)v;
}

// A copy of the text folded with option 17; null for a null or empty text.
static char* foldedCopy(_Tok* tok, const char* text)
{
    if (!text || !*text)
        return nullptr;
    char* copy = strmake(text);
    if (copy)
        _TOKfoldIf(tok, 17, copy);
    return copy;
}

int _TOKdefineElement(_Tok* tok, const char* name, int contentType, char startOmissible,
                      char endOmissible, const char* model, const char* inclusions,
                      const char* exclusions)
{
    if (!tok || !tok->elements)
        return 0;
    char* key = strmake(name);
    if (!key) {
        ERRraise(tok->err, TOK_ERR_OUT_OF_MEMORY, "_TOKdefineElement.1");
        return 0;
    }
    _TOKfoldIf(tok, 17, key);
    TokElement* rec = _TOKlookupElement(tok, key);
    bool isNew = !rec;
    if (rec && rec->declared) {
        TOKERR(tok, "11.2", TOK_ERR_ELEMENT_TWICE, name);
        OSfree(key);
        return 0;
    }
    if (!rec)
        rec = (TokElement*)OScalloc(sizeof(TokElement));
    if (!rec) {
        ERRraise(tok->err, TOK_ERR_OUT_OF_MEMORY, "_TOKdefineElement.2");
        OSfree(key);
        return 0;
    }
    OSfree(rec->model);
    OSfree(rec->inclusions);
    OSfree(rec->exclusions);
    _TOKfreeModel(rec->compiled);
    rec->compiled = nullptr;
    rec->declared = model != nullptr;
    rec->contentType = contentType;
    rec->startOmissible = startOmissible;
    rec->endOmissible = endOmissible;
    rec->model = foldedCopy(tok, model);
    rec->modelAsked = nullptr;
    rec->inclusions = foldedCopy(tok, inclusions);
    rec->exclusions = foldedCopy(tok, exclusions);
    // Attribute definitions of an earlier attribute-list declaration stay with the element.
    rec->lastCloseLine = 0;
    if (isNew)
        STRPOOLadd(tok->elements, key, rec);
    if (contentType == SDCL_CDATA || contentType == SDCL_RCDATA)
        tok->cdataElements = 1;
    OSfree(key);
    return 1;
}

int _TOKdefineNotation(_Tok* tok, const char* name, const char* text)
{
    if (!tok || !tok->notations)
        return 0;
    char* key = strmake(name ? name : "");
    char* value = strmake(text ? text : "");
    int result = 0;
    if (!key || !value) {
        ERRraise(tok->err, TOK_ERR_OUT_OF_MEMORY, "_TOKdefineNotation.1");
    } else {
        _TOKfoldIf(tok, 17, key);
        int n = (int)strlen(value);
        if (n > 0 && (value[0] == '"' || value[0] == '\'')) {
            char q = value[0];
            memmove(value, value + 1, n--);
            if (n > 0 && value[n - 1] == q)
                value[--n] = 0;
        }
        if (STRPOOLfind(tok->notations, key)) {
            TOKERR(tok, "11.4", TOK_ERR_NOTATION_TWICE, key);
        } else {
            char* owned = strmake(value);
            if (!owned)
                ERRraise(tok->err, TOK_ERR_OUT_OF_MEMORY, "_TOKdefineNotation.2");
            else
                STRPOOLadd(tok->notations, key, owned);
            result = owned != nullptr;
        }
    }
    OSfree(key);
    OSfree(value);
    return result;
}

void _TOKfreeElements(_Tok* tok)
{
    if (!tok->elements)
        return;
    char* key;
    void* v;
    STRPOOLstartSeq(tok->elements);
    while (STRPOOLnextSeq(tok->elements, &key, &v)) {
        if (!v || (uintptr_t)v == 1)
            continue;
        TokElement* rec = (TokElement*)v;
        OSfree(rec->model);
        OSfree(rec->inclusions);
        OSfree(rec->exclusions);
        _TOKfreeModel(rec->compiled);
        if (rec->ownsAttrs)
            _TOKfreeAttrs(rec->attrDefs);
        OSfree(rec);
    }
    STRPOOLdestroy(tok->elements);
    tok->elements = nullptr;
}

void _TOKfreeNotations(_Tok* tok)
{
    if (!tok->notations)
        return;
    char* key;
    void* v;
    STRPOOLstartSeq(tok->notations);
    while (STRPOOLnextSeq(tok->notations, &key, &v)) {
        if ((uintptr_t)v == 1)
            ERRraise(tok->err, TOK_ERR_MARKER_AMONG_RECORDS);
        else
            OSfree(v);
    }
    STRPOOLdestroy(tok->notations);
    tok->notations = nullptr;
}

int TOKaddEmpty(_Tok* tok, const char* name)
{
    if (!tok || !tok->elements)
        return 0;
    _TOKdefineElement(tok, name, SDCL_EMPTY, 0, 1, nullptr, nullptr, nullptr);
    return 1;
}

int TOKaddCdata(_Tok* tok, const char* name, char rcdata)
{
    if (!tok || !tok->elements)
        return 0;
    _TOKdefineElement(tok, name, rcdata ? SDCL_RCDATA : SDCL_CDATA, 0, 1, nullptr, nullptr,
                      nullptr);
    return 1;
}

_Strpool* TOKinqElementList(_Tok* tok)
{
    return tok ? tok->elements : nullptr;
}

int TOKinqEndOmissible(_Tok* tok, const char* name)
{
    TokElement* decl = tok && name ? _TOKlookupElement(tok, name) : nullptr;
    if (!decl || !decl->declared)
        return -1;
    return decl->endOmissible ? 1 : 0;
}

// Tag stack.

int _TOKisTagOpen(_Tok* tok, const char* name)
{
    for (int i = tok->tagTop; i >= 0; i--)
        if (strcmp(tok->tagStack[i].name, name) == 0)
            return i;
    return -1;
}

static char settled(bool passed, char letter)
{
    return passed ? 'E' : letter;
}

// Whether d's model names the element `name` (declared by `decl`).
static bool modelNames(TokElement* d, const char* name, const TokElement* decl)
{
    if (d->modelAsked == decl)
        return d->modelNamesAsked;
    bool named = _TOKisWordOf(d->model, name, modelSeparators);
    d->modelAsked = decl;
    d->modelNamesAsked = named;
    return named;
}

char _TOKisValid(_Tok* tok, const char* name, TokElement* decl, int type)
{
    if (type == TOKEN_END) {
        int i = _TOKisTagOpen(tok, name);
        return i < 0 ? 'I' : i < tok->tagTop ? 'E' : 'P';
    }
    if (!decl || tok->tagTop < 0)
        return 'A';
    bool passed = false, endsOmissible = true;
    for (int i = tok->tagTop; i >= 0; i--) {
        TokTagEntry* e = &tok->tagStack[i];
        TokElement* d = e->decl;
        // An exclusion holds even where the model names the element: <NAME> -(EMAIL) ends
        // before an EMAIL that its inline model lists.
        if (e->exclusions && _TOKisWordOf(e->exclusions, name, modelSeparators)) {
            passed = true;
            endsOmissible = endsOmissible && d && d->endOmissible;
            continue;
        }
        if (d && d->contentType == SDCL_MODEL && d->model && modelNames(d, name, decl))
            return settled(passed, 'P');
        if (d && d->contentType == SDCL_ANY)
            return settled(passed, 'P');
        // An element that an exclusion keeps out of the inner elements but that an inclusion
        // admits here ends them first, where their end tags may be omitted (<T> -(IX) ends
        // before an IX that the document includes).
        if (e->inclusions && _TOKisWordOf(e->inclusions, name, modelSeparators))
            return passed && endsOmissible ? 'E' : 'V';
        if ((!d || !d->model) && (_TOKopt(tok, 7) || strcmp(e->name, name) != 0))
            return settled(passed, 'A');
        passed = true;
        endsOmissible = endsOmissible && d && d->endOmissible;
    }
    return 'I';
}

// The two texts joined by one blank, or a copy of whichever exists; false when out of memory.
static bool joinGroups(const char* a, const char* b, char** out)
{
    *out = nullptr;
    if (!a && !b)
        return true;
    size_t la = a ? strlen(a) : 0, lb = b ? strlen(b) : 0;
    char* s = (char*)OSmalloc(la + lb + 2);
    if (!s)
        return false;
    s[0] = 0;
    if (a)
        strcpy(s, a);
    if (a && b)
        strcat(s, " ");
    if (b)
        strcat(s, b);
    *out = s;
    return true;
}

// Puts the entry's name after its parent's qualified name in the joined names.
static bool qualifyEntry(_Tok* tok, const TokTagEntry* parent, TokTagEntry* e)
{
    size_t at = parent ? (size_t)parent->qualifiedLength + 1 : 0, length = strlen(e->name);
    if (at + length >= (size_t)INT32_MAX)
        return false;
    if ((int32_t)(at + length) >= tok->qualifiedCapacity) {
        int32_t capacity =
            (int32_t)(at + length < INT32_MAX / 2 ? (at + length + 1) * 2 : INT32_MAX);
        char* grown = (char*)OSrealloc(tok->qualified, (size_t)capacity);
        if (!grown)
            return false;
        tok->qualified = grown;
        tok->qualifiedCapacity = capacity;
    }
    if (parent)
        tok->qualified[at - 1] = ',';
    memcpy(tok->qualified + at, e->name, length);
    e->qualifiedLength = (int32_t)(at + length);
    return true;
}

int _TOKopenTag(_Tok* tok, const char* name, char net, char* pooled, TokElement* decl)
{
    if (tok->tagTop >= tok->tagCapacity - 1) {
        // The stack's counters are 16 bits wide: deeper nesting is refused, never wrapped.
        TokTagEntry* grown =
            tok->tagCapacity > INT16_MAX - 10
                ? nullptr
                : (TokTagEntry*)OSrealloc(tok->tagStack,
                                          sizeof(TokTagEntry) * (tok->tagCapacity + 10));
        if (!grown) {
            ERRraise(tok->err, TOK_ERR_OUT_OF_MEMORY, "_TOKopenTag");
            return 0;
        }
        tok->tagStack = grown;
        tok->tagCapacity += 10;
    }
    TokTagEntry* parent = _TOKinnerTag(tok);
    if (parent)
        parent->impliedEmpty = 0;
    TokTagEntry* e = &tok->tagStack[tok->tagTop + 1];
    memset(e, 0, sizeof *e);
    if (pooled) {
        e->name = pooled;
        e->decl = decl;
    } else {
        // One look-up: a name met before keeps its declaration, a new one is pooled with the
        // mark.
        void* v = nullptr;
        e->name = STRPOOLaddIfNotThere(tok->elements, name, TOK_MARK, &v);
        e->decl = (uintptr_t)v > 1 ? (TokElement*)v : nullptr;
    }
    const char* pin = parent ? parent->inclusions : nullptr;
    const char* pex = parent ? parent->exclusions : nullptr;
    bool ok = e->name && qualifyEntry(tok, parent, e) &&
              joinGroups(pin, e->decl ? e->decl->inclusions : nullptr, &e->inclusions) &&
              joinGroups(pex, e->decl ? e->decl->exclusions : nullptr, &e->exclusions);
    if (!ok || !e->name) {
        OSfree(e->inclusions);
        OSfree(e->exclusions);
        return 0;
    }
    e->netEnabled = net;
    if (net)
        tok->netCount++;
    e->state = _TOKhasModel(tok, e->decl) ? 0 : -1;
    // The parent's content goes on past the element, unless only an inclusion admits it there
    // or an exclusion keeps it out (ISO 8879 11.2.5).
    if (parent && parent->state >= 0 && !(pex && _TOKisWordOf(pex, e->name, modelSeparators))) {
        int32_t next = _TOKmodelMove(tok, parent->decl, parent->state, e->name);
        if (next >= 0)
            parent->state = next;
    }
    tok->tagTop++;
    return 1;
}

bool _TOKdocumentElement(_Tok* tok, char* name)
{
    if (!tok->doctypeName)
        return false;
    _TOKcopy(name, tok->doctypeName, tok->textMax);
    _TOKfoldIf(tok, 17, name);
    return true;
}

static bool isDocumentElement(_Tok* tok, const char* name)
{
    char* root = _TOKtakeScratch(tok);
    bool is = root && _TOKdocumentElement(tok, root) && strcmp(root, name) == 0;
    _TOKgiveScratch(tok, root);
    return is;
}

int _TOKcloseTag(_Tok* tok, char net)
{
    TokTagEntry* e = _TOKinnerTag(tok);
    if (!e)
        return 0;
    OSfree(e->inclusions);
    OSfree(e->exclusions);
    if (e->netEnabled) {
        if (!net)
            ERRraise(tok->err, TOK_ERR_NET_ELEMENT_CLOSED, e->name);
        tok->netCount--;
    }
    if (e->decl)
        e->decl->lastCloseLine = _TOKline(tok);
    if (e->state >= 0 && !_TOKmodelFinal(tok, e->decl, e->state))
        TOKERR(tok, "7.3.1", TOK_ERR_CONTENT_UNFINISHED, e->name);
    // A start tag may be left out only before content (ISO 8879 7.3.1.1).
    if (e->impliedEmpty && !(e->contentMarks & 4))
        TOKERR(tok, "7.3.1.1", TOK_ERR_IMPLIED_ELEMENT_EMPTY, e->name);
    tok->tagTop--;
    if (tok->tagTop < 0 && isDocumentElement(tok, e->name))
        tok->documentElementEnded = 1;
    if (tok->tagCapacity > 10 && tok->tagTop < tok->tagCapacity - 13) {
        TokTagEntry* shrunk =
            (TokTagEntry*)OSrealloc(tok->tagStack, sizeof(TokTagEntry) * (tok->tagCapacity - 10));
        if (!shrunk) {
            ERRraise(tok->err, TOK_ERR_OUT_OF_MEMORY, "_TOKcloseTag");
            return 0;
        }
        tok->tagStack = shrunk;
        tok->tagCapacity -= 10;
    }
    return 1;
}

char* _TOKcollectFQGI(_Tok* tok, char* buf, int size, const char* sep)
{
    if (!buf)
        return nullptr;
    if (size <= 0)
        return buf;
    buf[0] = 0;
    size_t n = 0, room = (size_t)size - 1, sepLength = strlen(sep);
    // Commas are what every tag asks for: the joined names hold the answer already.
    if (strcmp(sep, ",") == 0 && tok->tagTop >= 0) {
        n = (size_t)tok->tagStack[tok->tagTop].qualifiedLength;
        if (n > room)
            n = room;
        memcpy(buf, tok->qualified, n);
        buf[n] = 0;
        return buf;
    }
    for (int i = 0; i <= tok->tagTop && n < room; i++) {
        const char* parts[2] = {i > 0 ? sep : "", tok->tagStack[i].name};
        size_t lengths[2] = {i > 0 ? sepLength : 0, strlen(tok->tagStack[i].name)};
        for (int k = 0; k < 2 && n < room; k++) {
            size_t take = lengths[k] < room - n ? lengths[k] : room - n;
            memcpy(buf + n, parts[k], take);
            n += take;
        }
    }
    buf[n] = 0;
    return buf;
}

int _TOKsetPendingEvent(_Tok* tok, int type, const char* name, const char* text)
{
    if (tok->pendingEvent) {
        ERRraise(tok->err, TOK_ERR_PENDING_EVENT_REPLACED,
                 tok->pendingEvent->name ? tok->pendingEvent->name : "", text ? text : "");
        _TOKdropPendingEvents(tok);
    }
    TokEvent* ev = (TokEvent*)OScalloc(sizeof(TokEvent));
    if (!ev) {
        ERRraise(tok->err, TOK_ERR_OUT_OF_MEMORY, "_TOKsetPendingEvent.1");
        return 0;
    }
    ev->type = type;
    ev->name = name ? STRPOOLadd(tok->strings, name, TOK_MARK) : nullptr;
    if (name && !ev->name) {
        ERRraise(tok->err, TOK_ERR_OUT_OF_MEMORY, "_TOKsetPendingEvent.2");
        OSfree(ev);
        return 0;
    }
    ev->text = text ? strmake(text) : nullptr;
    if (text && !ev->text) {
        ERRraise(tok->err, TOK_ERR_OUT_OF_MEMORY, "_TOKsetPendingEvent.3");
        OSfree(ev);
        return 0;
    }
    tok->pendingEvent = ev;
    return 1;
}

int _TOKdeferBeforePending(_Tok* tok, int type, const char* name, const char* text)
{
    TokEvent* later = tok->pendingEvent;
    tok->pendingEvent = nullptr;
    int made = _TOKsetPendingEvent(tok, type, name, text);
    if (made)
        tok->pendingEvent->later = later;
    else
        tok->pendingEvent = later;
    return made;
}

void _TOKdelPendingEvent(_Tok* tok)
{
    if (!tok || !tok->pendingEvent)
        return;
    TokEvent* later = tok->pendingEvent->later;
    OSfree(tok->pendingEvent->text);
    OSfree(tok->pendingEvent);
    tok->pendingEvent = later;
}

void _TOKdropPendingEvents(_Tok* tok)
{
    while (tok && tok->pendingEvent)
        _TOKdelPendingEvent(tok);
}

// Handling tags.

static void innermostName(_Tok* tok, char* name)
{
    TokTagEntry* e = _TOKinnerTag(tok);
    _TOKcopy(name, e ? e->name : "", tok->textMax);
}

void _TOKnameEmptyStartTag(_Tok* tok, char* name)
{
    if (*name)
        return;
    if (_TOKopt(tok, 33) || !tok->lastTagName)
        innermostName(tok, name);
    else
        _TOKcopy(name, tok->lastTagName, tok->textMax);
    if (!*name && tok->doctypeName) {
        _TOKcopy(name, tok->doctypeName, tok->textMax);
        _TOKfoldIf(tok, 17, name);
    }
}

// The innermost element is closed to make room for a tag that fits further out: an error
// where its declaration requires the end tag, else told when inferred end tags are asked for.
static void inferEnd(_Tok* tok, char* name)
{
    TokTagEntry* e = _TOKinnerTag(tok);
    innermostName(tok, name);
    bool omissible = e->decl && e->decl->endOmissible;
    if (_TOKopt(tok, 8) && (!_TOKopt(tok, 33) || !omissible))
        TOKERR(tok, "7.3.1", TOK_ERR_END_TAG_INFERRED, e->name);
    else if (e->decl && e->decl->declared && !omissible)
        TOKERR(tok, "7.3.1.2", TOK_ERR_END_TAG_OMITTED, e->name);
}

bool _TOKstartEndsInnermost(_Tok* tok, const char* name)
{
    TokElement* decl = _TOKlookupElement(tok, name);
    char* implied = decl && tok->tagTop >= 0 ? _TOKtakeScratch(tok) : nullptr;
    bool ends = implied && _TOKomitStep(tok, name, implied) == TOK_STEP_END;
    _TOKgiveScratch(tok, implied);
    return ends;
}

// A start tag that waits behind inferred tags, with the null end tag its NET enabled, and
// before whatever waits already (the data after it).
static void deferStartTag(_Tok* tok, int token, const char* name, const char* attrs, char net,
                          char unplaced)
{
    if (_TOKdeferBeforePending(tok, token, name, attrs)) {
        tok->pendingEvent->net = net;
        tok->pendingEvent->unplaced = unplaced;
    }
}

// The start of the element `implied`, inferred before the start tag, which comes back as the
// pending event: its name and default attributes go to name and attrs; its declaration
// returned.
static TokElement* inferStart(_Tok* tok, char* name, char* attrs, int token, char net,
                              const char* implied)
{
    TokElement* d = _TOKlookupElement(tok, implied);
    deferStartTag(tok, token, name, attrs, net, 0);
    _TOKcopy(name, implied, tok->textMax);
    attrs[0] = 0;
    char conref;
    _TOKexpandAttrs(tok, d, attrs, tok->attrMax, &conref);
    if (!_TOKstartOmissible(d))
        TOKERR(tok, "7.3.1.1", TOK_ERR_START_TAG_OMITTED, name);
    return d;
}

static void qualify(_Tok* tok, char* name)
{
    if (!_TOKopt(tok, 1))
        return;
    _TOKcollectFQGI(tok, name, tok->textMax, ",");
    if (!*name)
        ERRraise(tok->err, TOK_ERR_QUALIFIED_NAME_EMPTY);
}

// A start tag where no element is open, in a document whose type declares its element: that
// element, once, or one that its omitted start tag comes before. Any other lies outside the
// document element (before it, or after it ended) and is told; true then.
static bool outsideDocumentElement(_Tok* tok, const char* name, const TokElement* decl)
{
    char* root = tok->tagTop < 0 ? _TOKtakeScratch(tok) : nullptr;
    TokElement* rootDecl =
        root && _TOKdocumentElement(tok, root) ? _TOKlookupElement(tok, root) : nullptr;
    bool outside = rootDecl && (tok->documentElementEnded ||
                                (strcmp(root, name) != 0 && !(decl && rootDecl->startOmissible)));
    if (outside)
        TOKERR(tok, "7.1", TOK_ERR_ELEMENT_OUTSIDE_ROOT, name, root);
    _TOKgiveScratch(tok, root);
    return outside;
}

// The loose test of the tag stack, where the innermost element's content is not followed (it
// has no model) or a start tag found no place and was told so (`told`): the tag goes further
// out when an open element excludes it or only an outer one names it ('E': the elements above
// end first, told where their end tags may not be omitted), else in the innermost element.
static int looseFit(_Tok* tok, char* name, char* attrs, int token, TokElement* decl, int type,
                    char net, bool told)
{
    char v = _TOKisValid(tok, name, decl, type);
    if (v == 'E') {
        deferStartTag(tok, token, name, attrs, net, told);
        inferEnd(tok, name);
        attrs[0] = 0;
        return TOKEN_END;
    }
    TokTagEntry* e = _TOKinnerTag(tok);
    if (told)
        return token;
    if (v == 'I')
        ERRraise(tok->err, TOK_ERR_START_TAG_NOT_ALLOWED, name);
    else if (v == 'V' && e && e->exclusions && _TOKisWordOf(e->exclusions, name, modelSeparators))
        TOKERR(tok, "11.2.5.2", TOK_ERR_EXCLUDED_KEPT_INSIDE, name, e->name);
    else if (e && (v == 'A' || v == 'P'))
        e->contentMarks |= 8;
    return token;
}

static int handleStartTag(_Tok* tok, char* name, char* attrs, int type, TokElement* decl,
                          char conref, char net, char* pooled)
{
    _TOKnameEmptyStartTag(tok, name);
    // A CONREF element has no content: a start tag deferred behind inferred tags keeps that.
    int token = (type == TOKEN_EMPTY || conref || (decl && decl->contentType == SDCL_EMPTY))
                    ? TOKEN_EMPTY
                    : TOKEN_START;
    bool unplaced = tok->tagUnplaced;
    tok->tagUnplaced = 0;
    bool outside = outsideDocumentElement(tok, name, decl);
    char* implied = decl && !outside ? _TOKtakeScratch(tok) : nullptr;
    TokTagEntry* inner = _TOKinnerTag(tok);
    bool loose = implied && (unplaced || (inner && inner->state < 0));
    int step = !implied || loose ? TOK_STEP_FITS : _TOKomitStep(tok, name, implied);
    bool started = step == TOK_STEP_START;
    if (started) {
        decl = inferStart(tok, name, attrs, token, net, implied);
        token = decl->contentType == SDCL_EMPTY ? TOKEN_EMPTY : TOKEN_START;
        net = 0;
    } else if (step == TOK_STEP_END) {
        deferStartTag(tok, token, name, attrs, net, 0);
        inferEnd(tok, name);
        attrs[0] = 0;
        token = TOKEN_END;
    } else if (step == TOK_STEP_FAIL) {
        if (inner && inner->exclusions && _TOKisWordOf(inner->exclusions, name, modelSeparators))
            TOKERR(tok, "11.2.5.2", TOK_ERR_EXCLUDED_KEPT_INSIDE, name, inner->name);
        else
            ERRraise(tok->err, TOK_ERR_START_TAG_NOT_ALLOWED, name);
        token = looseFit(tok, name, attrs, token, decl, type, net, true);
    } else if (loose) {
        token = looseFit(tok, name, attrs, token, decl, type, net, unplaced);
    } else if (implied && inner) {
        inner->contentMarks |= 8;
    }
    _TOKgiveScratch(tok, implied);
    // An element without content has no end tag for a null end tag to stand for: its start
    // tag's NET enables nothing (as in <br/>, whose ">" is then data), and closing it at once
    // is no end tag of another kind.
    if (token != TOKEN_END &&
        !_TOKopenTag(tok, name, token == TOKEN_START ? net : 0, started ? nullptr : pooled, decl)) {
        ERRraise(tok->err, TOK_ERR_TAG_NOT_OPENED);
        return TOKEN_ERROR;
    }
    // Where the start tag may not be left out, that was told already.
    if (started && token == TOKEN_START && _TOKstartOmissible(decl))
        _TOKinnerTag(tok)->impliedEmpty = 1;
    qualify(tok, name);
    if (token != TOKEN_START && !_TOKcloseTag(tok, 0))
        ERRraise(tok->err, TOK_ERR_FAILED_IN, "_TOKcloseTag", "_TOKhandleStartTag");
    return token;
}

static int handleEndTag(_Tok* tok, char* name, char net)
{
    // An empty end tag ends the innermost element, when one is open.
    bool empty = !*name;
    if (empty)
        innermostName(tok, name);
    char v = empty && tok->tagTop >= 0 ? 'P' : _TOKisValid(tok, name, nullptr, TOKEN_END);
    if (v == 'I' && _TOKopt(tok, 10))
        return TOKEN_NOTHING;
    if (v == 'I') {
        TokElement* d = _TOKlookupElement(tok, name);
        // One never closed has no line to name: the report keeps its number, in other words.
        if (d && d->lastCloseLine > 0)
            ERRraise(tok->err, TOK_ERR_END_TAG_NOT_OPEN, name, d->lastCloseLine);
        else
            ERRerrNumText(tok->err, TOK_ERR_END_TAG_NOT_OPEN,
                          "End tag %s of an element that is not open", name);
        return TOKEN_ERROR;
    }
    if (v == 'E') {
        _TOKdeferBeforePending(tok, TOKEN_END, name, nullptr);
        inferEnd(tok, name);
        net = 0;
    }
    // The innermost element is the one that ends: its name is pooled already, for as long
    // as the handle lives.
    tok->lastTagName = _TOKinnerTag(tok)->name;
    qualify(tok, name);
    if (!_TOKcloseTag(tok, net))
        ERRraise(tok->err, TOK_ERR_FAILED_IN, "_TOKcloseTag", "_TOKhandleEndTag");
    return TOKEN_END;
}

int _TOKhandleTagStack(_Tok* tok, char* name, char* attrs, int type, TokElement* decl, char conref,
                       char net, char* pooled)
{
    if (!tok) {
        ERRraise(nullptr, TOK_ERR_NO_TOKENIZER);
        return TOKEN_ERROR;
    }
    if (type == TOKEN_START || type == TOKEN_EMPTY)
        return handleStartTag(tok, name, attrs, type, decl, conref, net, pooled);
    if (type == TOKEN_END)
        return handleEndTag(tok, name, net);
    ERRraise(tok->err, TOK_ERR_BAD_PARAMETER, "_TOKhandleTagStack");
    return TOKEN_ERROR;
}
