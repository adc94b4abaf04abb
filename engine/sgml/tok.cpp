// The tokenizer handle: creation, options, documents and destruction.
#include <string.h>
#include "engine/base/os.h"
#include "engine/sgml/tokpriv.h"

// Makes, configures and frees the tokenizer handle, and opens and closes documents on it. TOKnew
// creates an arena, places the handle in it and lets makeParts add the buffers and stacks; a
// failure there goes through TOKdestroy, so a half-built handle has the same way out as a full
// one. The setters change fields of the handle, and TOKopenDocument resets the state of the
// previous document before it reads. TOKcloseDocument keeps the handle and its options for another
// document.
enum { FIRST_SCRATCH_MIN = 1024, STACK_START = 10, QUALIFIED_START = 256, SIZE_MAX16 = 32767 };

// Looks for word as a whole item in a list such as "IDREF ID". Searching for "ID" with a blank as
// separator rejects the hit at 0, since "R" follows it, and accepts the one at 6. The text's two
// ends count as separators.
int _TOKisWordOf(const char* text, const char* word, const char* separators)
{
    size_t n = strlen(word);
    if (!text || !n)
        return 0;
    for (const char* p = strstr(text, word); p; p = strstr(p + 1, word)) {
        bool before = p == text || strchr(separators, p[-1]);
        bool after = !p[n] || strchr(separators, p[n]);
        if (before && after)
            return 1;
    }
    return 0;
}

// Copies at most size - 1 characters and always terminates, so "ABCDE" with size 4 becomes "ABC".
// A null src gives the empty text.
void _TOKcopy(char* dst, const char* src, int size)
{
    if (!dst || size <= 0)
        return;
    int n = 0;
    for (; src && src[n] && n < size - 1; n++)
        dst[n] = src[n];
    dst[n] = 0;
}

// Buffers are lent as a stack: scratchInUse is both the number lent and the next free slot. The
// first TOK_FIRST_SCRATCH stay allocated and come back with their old contents, so a user must not
// expect them to be empty. Null means the stack is full or memory ran out, and nothing is then
// counted as lent.
char* _TOKtakeScratch(_Tok* tok)
{
    int i = tok->scratchInUse;
    if (i >= TOK_SCRATCH_MAX)
        return nullptr;
    // Deeper nesting gets buffers of the same size, so that every user may rely on bufferSize.
    if (i >= TOK_FIRST_SCRATCH)
        tok->scratch[i] = (char*)OScalloc(tok->bufferSize);
    if (!tok->scratch[i])
        return nullptr;
    tok->scratchInUse++;
    return tok->scratch[i];
}

void _TOKgiveScratch(_Tok* tok, char* buffer)
{
    if (!buffer || tok->scratchInUse <= 0)
        return;
    // The newest slot is released whatever buffer was passed, so buffers must be given back in the
    // reverse order of taking.
    int i = --tok->scratchInUse;
    if (i >= TOK_FIRST_SCRATCH) {
        OSfree(tok->scratch[i]);
        tok->scratch[i] = nullptr;
    }
}

// Returns 0 on success, else a number that tells which step failed. It frees nothing itself, since
// TOKnew then calls TOKdestroy.
static int makeParts(_Tok* tok)
{
    for (int i = 0; i < TOK_FIRST_SCRATCH; i++) {
        tok->scratch[i] = (char*)OScalloc(tok->bufferSize);
        if (!tok->scratch[i])
            return 10;
    }
    tok->charClasses = (unsigned char*)OScalloc(256 * 6);
    if (!tok->charClasses)
        return 30;
    tok->err = ERRnew("Tok");
    if (!tok->err)
        return 90;
    ERRsetPackageCallback(tok->err, _TOKerrorContext, tok);
    tok->tagStack = (TokTagEntry*)OScalloc(sizeof(TokTagEntry) * STACK_START);
    if (!tok->tagStack)
        return 100;
    tok->tagCapacity = STACK_START;
    // -1 marks an empty stack, as tagTop is the index of the top entry, not a count.
    tok->tagTop = -1;
    tok->qualified = (char*)OSmalloc(QUALIFIED_START);
    if (!tok->qualified)
        return 105;
    tok->qualifiedCapacity = QUALIFIED_START;
    tok->msStack = (int32_t*)OScalloc(sizeof(int32_t) * STACK_START);
    if (!tok->msStack)
        return 110;
    tok->msCapacity = STACK_START;
    tok->msTop = -1;
    tok->strings = STRPOOLnew(8);
    if (!tok->strings)
        return 120;
    if (!_TOKinitDelims(tok))
        return 130;
    return 0;
}

static void setDefaultOptions(_Tok* tok)
{
    static const int on[] = {1, 4, 5, 6, 7, 17, 35};
    // These go through TOKsetOption, while the four numeric options below are plain fields.
    for (int option : on)
        TOKsetOption(tok, option, 1);
    tok->option64 = 32767;
    tok->option65 = 0;
    tok->option66 = 128;
    tok->option67 = 128;
}

_Tok* TOKnew(int nameMax, int textMax, int attrMax, int piMax)
{
    _Falloc* arena = FALLOCnew();
    if (!arena)
        return nullptr;
    // Every size must fit the 16-bit buffer size; a larger one is refused, never wrapped.
    int sizes[4] = {nameMax, textMax, attrMax, piMax};
    // One buffer size serves all four limits: sizes of 300, 5000, 0 and 100 give 5000, and four
    // small ones give 1024. Zero is accepted.
    int largest = FIRST_SCRATCH_MIN;
    for (int s : sizes) {
        if (s < 0 || s > SIZE_MAX16) {
            ERRraise(nullptr, TOK_ERR_BUFFER_SIZE);
            FALLOCdestroy(arena);
            return nullptr;
        }
        if (s > largest)
            largest = s;
    }
    _Tok* tok = (_Tok*)FALLOCalloc(arena, sizeof(_Tok), 1);
    if (!tok) {
        FALLOCdestroy(arena);
        return nullptr;
    }
    tok->arena = arena;
    tok->bufferSize = (int16_t)largest;
    if (int step = makeParts(tok)) {
        char where[32];
        // The failed step becomes part of the report, as in "_TOKnew.30" for the character
        // classes.
        snprintf(where, sizeof where, "_TOKnew.%d", step);
        ERRraise(tok->err, TOK_ERR_OUT_OF_MEMORY, where);
        TOKdestroy(tok);
        return nullptr;
    }
    memcpy(tok->stamp, "TOK****", 8);
    tok->nameMax = nameMax;
    tok->textMax = textMax;
    tok->attrMax = attrMax;
    tok->piMax = piMax;
    setDefaultOptions(tok);
    tok->generalEntities = STRPOOLnew(6);
    tok->paramEntities = STRPOOLnew(6);
    tok->elements = STRPOOLnew(4);
    tok->notations = STRPOOLnew(3);
    tok->undefinedEntities = STRPOOLnew(2);
    tok->undeclaredAttributes = STRPOOLnew(2);
    tok->reservedNames = SDCLnew();
    // The SDCL lookups and SDCLdestroy accept a null table, so a handle without reserved names can
    // still be used with them.
    if (!tok->reservedNames)
        ERRraise(tok->err, TOK_ERR_RESERVED_NAMES_NOT_MADE);
    memset(tok->expand, 1, sizeof tok->expand);
    tok->modeStack[0] = MODE_CON;
    return tok;
}

int TOKsanity(_Tok* tok, const char* procedure)
{
    (void)tok;
    (void)procedure;
    return 1;
}

void TOKdestroy(_Tok* tok)
{
    if (!tok)
        return;
    TOKsanity(tok, "TOKdestroy");
    // The document is closed first, while the pools, stacks and error record it may need still
    // exist.
    TOKcloseDocument(tok);
    _TOKdropPendingEvents(tok);
    if (tok->generalEntities)
        TOK_ENTdestroy(tok);
    tok->delimsReady = 0;
    _TOKfreeElements(tok);
    if (tok->paramEntities)
        _TOKfreeEntities(tok, tok->paramEntities);
    _TOKfreeNotations(tok);
    STRPOOLdestroy(tok->undefinedEntities);
    STRPOOLdestroy(tok->undeclaredAttributes);
    _TOKfreeShortRefs(tok);
    // The lists belong to the entries up to tagTop and must go before the array that holds them.
    // tagStack is null when makeParts failed before making it.
    for (int i = 0; tok->tagStack && i <= tok->tagTop; i++) {
        OSfree(tok->tagStack[i].inclusions);
        OSfree(tok->tagStack[i].exclusions);
    }
    OSfree(tok->tagStack);
    OSfree(tok->qualified);
    OSfree(tok->msStack);
    _TOKkillDelims(tok);
    OSfree(tok->charClasses);
    // Covers all slots, so deeper buffers that were never given back are freed as well.
    for (int i = 0; i < TOK_SCRATCH_MAX; i++)
        OSfree(tok->scratch[i]);
    // saveDir points into the strings pool, which is destroyed next.
    tok->saveDir = nullptr;
    tok->copyEcho = 0;
    STRPOOLdestroy(tok->strings);
    SDCLdestroy(tok->reservedNames);
    ERRdestroy(tok->err);
    // The handle itself lives in this arena, so this must come last and tok is dead afterwards.
    FALLOCdestroy(tok->arena);
}

// Valid options are 1 to 67: those below 64 are single bits, and 64 to 67 hold whole numbers.
static bool badOption(int option)
{
    return option <= 0 || option >= 68;
}

int TOKsetOption(_Tok* tok, int option, int value)
{
    if (!tok)
        return 0;
    if (badOption(option)) {
        ERRraise(tok->err, TOK_ERR_OPTION_NOT_SET, value);
        return 0;
    }
    if (option >= 64) {
        int32_t* numeric[4] = {&tok->option64, &tok->option65, &tok->option66, &tok->option67};
        *numeric[option - 64] = value;
        return 1;
    }
    // Sixteen options share one word: option 35 is bit 3 of options[2], with mask 8.
    uint16_t bit = (uint16_t)(1u << (option % 16));
    if (value)
        tok->options[option / 16] |= bit;
    else
        tok->options[option / 16] &= (uint16_t)~bit;
    return 1;
}

// A bit option that is on gives its mask, not 1, so option 35 answers 8; test for nonzero. -1
// reports a null handle or a bad number, though a numeric option may also hold that value.
int TOKinqOption(_Tok* tok, int option)
{
    if (!tok)
        return -1;
    if (badOption(option)) {
        ERRraise(tok->err, TOK_ERR_OPTION_NOT_ASKED);
        return -1;
    }
    if (option >= 64) {
        int32_t numeric[4] = {tok->option64, tok->option65, tok->option66, tok->option67};
        return numeric[option - 64];
    }
    return tok->options[option / 16] & (1u << (option % 16));
}

int TOKsetExpand(_Tok* tok, int type, char flag)
{
    if (!tok)
        return 0;
    // Only these codes may be set. The list also keeps type within the expand array.
    static const int allowed[] = {SDCL_ENDTAG, SDCL_MD,         SDCL_MS,       SDCL_NDATA,
                                  SDCL_PI,     SDCL_SDATA,      SDCL_STARTTAG, SDCL_SUBDOC,
                                  SDCL_CDATA,  SDCL_ENUMERATED, SDCL_LITERAL};
    for (int a : allowed) {
        if (a == type) {
            tok->expand[type] = flag;
            return 1;
        }
    }
    ERRraise(tok->err, TOK_ERR_BAD_PARAMETER, "TOKsetExpand param");
    return 0;
}

int TOKsetSaveDir(_Tok* tok, const char* dir, const char* initialPI)
{
    if (!tok) {
        ERRraise(nullptr, TOK_ERR_BAD_ARGUMENT);
        return 0;
    }
    // Stored before the directory is checked, so it takes effect even when the call goes on to
    // return 0.
    tok->initialPI = initialPI;
    if (!dir || !*dir) {
        ERRraise(tok->err, TOK_ERR_BAD_ARGUMENT);
        return 0;
    }
    // The directory can be set once per handle, and only while no document is open.
    if (tok->saveDir) {
        ERRraise(tok->err, TOK_ERR_SAVE_DIRECTORY_SET, tok->saveDir);
        return 0;
    }
    if (tok->documentOpen) {
        ERRraise(tok->err, TOK_ERR_SAVE_DIRECTORY_OPEN_DOCUMENT);
        return 0;
    }
    // Checked without making a file by a name another user could plant a link at first.
    char why[SAVEDOOR_WHY_MAX];
    if (!SAVEDOORcheckFolder(dir, why, sizeof why)) {
        ERRraise(tok->err, TOK_ERR_SAVE_DIRECTORY_NOT_WRITABLE, why);
        return 0;
    }
    tok->saveDir = STRPOOLadd(tok->strings, dir, TOK_MARK);
    tok->copyEcho = 1;
    return 1;
}

int TOKsetDocCodeset(_Tok* tok, const char* codeset)
{
    (void)codeset;
    return tok ? 1 : 0;
}

int TOKsetOutputCodeset(_Tok* tok, const char* codeset)
{
    (void)codeset;
    return tok ? 1 : 0;
}

// Drops the old pooled text before storing the new one; a null value just clears the field.
static void replacePooled(_Tok* tok, char** field, const char* value)
{
    if (*field)
        STRPOOLdelete(tok->strings, *field);
    *field = value ? STRPOOLadd(tok->strings, value, TOK_MARK) : nullptr;
}

int TOKsetPublicDir(_Tok* tok, const char* dataDir, const char* collectionDir, const char* bookName)
{
    if (!tok)
        return 0;
    replacePooled(tok, &tok->entDataDir, dataDir);
    replacePooled(tok, &tok->entCollectionDir, collectionDir);
    replacePooled(tok, &tok->entBookName, bookName);
    return 1;
}

// A document that is no SGML text: a file of NUL bytes (a damaged disk's, or a sparse file) is
// told as such, not as a text without markup.
static void noMarkupFault(_Tok* tok, const char* plain)
{
    // Offset 0 is a real hit, which is why "none" is kept as -1.
    if (tok->firstNul >= 0)
        _TOKsetOpenFault(tok, "it is no SGML text: it holds NUL bytes from offset %lld",
                         tok->firstNul);
    else
        _TOKsetOpenFault(tok, "%s", plain);
}

int TOKopenDocument(_Tok* tok, const char* path)
{
    // With a document already open, the call returns before any of its state is touched.
    if (!tok || tok->documentOpen)
        return 0;
    tok->modeTop = 0;
    tok->modeStack[0] = MODE_CON;
    tok->inCommentDcl = tok->inComment = tok->inEnginePI = 0;
    tok->msTop = 0;
    tok->lastTagName = nullptr;
    _TOKdropPendingEvents(tok);
    tok->pendingDelim = 0;
    tok->netCount = 0;
    tok->wideReferenceTold = tok->dtdWarningsTold = tok->unclosedTold = 0;
    // Cleared before the file is opened, so the fault text never describes an earlier attempt.
    tok->openFault[0] = '\0';
    tok->firstNul = -1;
    if (!path || !TOK_ENTnew(tok, path))
        return 0;
    tok->totalChars = 0;
    // Leading separators are skipped before the test for markup, so a text of nothing but
    // separators is reported as empty.
    _TOKskipSep(tok, nullptr, 0);
    if (_TOKpeekChar(tok, 1) == -1) {
        TOKERR(tok, "7", TOK_ERR_DOCUMENT_EMPTY);
        noMarkupFault(tok, "it is empty");
        TOK_ENTcloseAll(tok);
        return 0;
    }
    // A document must start with a declaration or a tag. documentOpen is set only here, after the
    // other checks have passed.
    if (_TOKat(tok, DL_MDO) || _TOKat(tok, DL_STAGO)) {
        tok->documentOpen = 1;
        tok->instanceStarted = 0;
        tok->documentElementEnded = 0;
        tok->documentRefused = 0;
        return 1;
    }
    TOKERR(tok, "7", TOK_ERR_NO_LEADING_MARKUP);
    noMarkupFault(tok, "it does not begin with markup (\"<\")");
    TOK_ENTcloseAll(tok);
    return 0;
}

const char* TOKopenFault(_Tok* tok)
{
    // The text belongs to the handle: the next TOKopenDocument overwrites it and TOKdestroy ends
    // it.
    return tok ? tok->openFault : "";
}

int TOKcloseDocument(_Tok* tok)
{
    // The entity stack is tested too, so entities left open without an open document are still
    // closed.
    if (!tok || (!tok->documentOpen && !tok->entityStack))
        return 0;
    TOK_ENTcloseAll(tok);
    tok->documentOpen = 0;
    tok->instanceStarted = 0;
    // The reports of this document left out are counted in its own, not the next one's.
    ERRtellLeftOut(tok->err);
    return 1;
}

char* TOKtype2Name(int type, char* dst, int size)
{
    if (!dst || size < 1)
        return nullptr;
    // Types start at 1 and map to consecutive messages: type 1 is TOK_MSG_START_TAG itself and
    // type 3 is two further on.
    if (type < 1 || type > 34) {
        snprintf(dst, size, "%s", "Unknown Token Type");
        return dst;
    }
    char* text = nullptr;
    ERRmessage(nullptr, TOK_MSG_START_TAG - 1 + type, &text, nullptr);
    // A text containing "%" is a pattern that needs arguments, so its number is shown instead, as
    // it is when no text was found.
    if (text && !strchr(text, '%'))
        snprintf(dst, size, "%s", text);
    else
        snprintf(dst, size, "Message %d", TOK_MSG_START_TAG - 1 + type);
    return dst;
}

char* TOKtype2Descr(int type, char* dst, int size)
{
    return TOKtype2Name(type, dst, size);
}
