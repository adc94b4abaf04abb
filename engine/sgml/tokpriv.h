// Internal records and functions of the tokenizer, shared by its files only.
#pragma once
#include <stdint.h>
#include <stdio.h>
#include "engine/base/err.h"
#include "engine/base/fal.h"
#include "engine/sgml/sdcl.h"
#include "engine/base/stp.h"
#include "engine/sgml/tok.h"
#include "platform/ostrel/savedoor.h"

// Delimiter codes of the reference delimiter set.
enum TokDelim {
    DL_NONE,
    DL_AND,
    DL_COM,
    DL_CRO,
    DL_DSC,
    DL_DSO,
    DL_DTGC,
    DL_DTGO,
    DL_ERO,
    DL_ETAGO,
    DL_GRPC,
    DL_GRPO,
    DL_LIT,
    DL_LITA,
    DL_MDC,
    DL_MDO,
    DL_MINUS,
    DL_MSC,
    DL_NET,
    DL_OPT,
    DL_OR,
    DL_PERO,
    DL_PIC,
    DL_PIO,
    DL_PLUS,
    DL_REFC,
    DL_REP,
    DL_RNI,
    DL_SEQ,
    DL_STAGO,
    DL_TAGC,
    DL_VI,
    DL_COUNT
};

// Recognition modes, as bits.
enum TokMode {
    MODE_NONE = 0,
    MODE_CON = 1,
    MODE_CXT = 2,
    MODE_DS = 4,
    MODE_GRP = 8,
    MODE_LIT = 16,
    MODE_MD = 32,
    MODE_PI = 64,
    MODE_REF = 128,
    MODE_TAG = 256
};

// The six 256-byte character tables and the bits of the derived one.
enum TokTable { CT_BASIC, CT_FUNCTION, CT_NAMING, CT_DERIVED, CT_DELIMSTART, CT_UPPER };
enum TokDerived { DV_SEPARATOR = 1, DV_NAMECHAR = 8, DV_NAMESTART = 16, DV_DELIMSTART = 64 };

// Entity identification results besides the token types 5, 25, 29, 31.
enum TokIdentify { ENT_OPENED = 6, ENT_DROPPED = 8, ENT_SUBDOC = 33 };

struct TokDelimRow {
    const char* name;
    const char* string;
    int16_t priority;
    int16_t modes;
};
extern const TokDelimRow delimList[DL_COUNT];

struct _TokEntity {
    char* name;
    char* text;
    char* notation;
    char* publicId;
    int type;
    char kind;
    char external; // read from a file (the type alone cannot tell external CDATA/SDATA)
    char* baseDir; // folder of the file that declared it, for relative identifiers; pooled
};

struct TokFrame {
    TokFrame* outer;
    _TokEntity* entity;
    FILE* input;
    char* readAhead; // the input stream's buffer
    FILE* copy; // the stream of copySave
    _SaveDoor* copySave; // the entity's copy in the save folder, through the save door, or null
    char* copyPath; // its name, for the report of a copy not made
    int32_t ungotCount;
    char endDelimsAdded;
    int32_t chars;
    int32_t textOffset;
    int32_t line;
    int32_t length;
    char* buffer;
    char* cursor;
    int32_t available;
    char* path; // the file read, for identifiers relative to it; owned
};

struct TokAttrDef {
    TokAttrDef* next;
    char* attrName;
    int32_t declaredValue;
    int32_t defaultKind;
    char* group;
    char* defaultValue;
    char ownsDefault; // defaultValue is an owned copy (a CURRENT value)
};

struct TokElement {
    int32_t contentType;
    char declared;
    char startOmissible;
    char endOmissible;
    char ownsAttrs;
    char* model;
    char* inclusions;
    char* exclusions;
    TokAttrDef* attrDefs;
    int32_t lastCloseLine;
    // The element last asked about whether the model names it, and the answer: sisters of one
    // kind come in runs, and every start tag asks its parent.
    const TokElement* modelAsked;
    char modelNamesAsked;
    struct TokModel* compiled; // the model as an automaton, made when an instance first asks
};

struct TokTagEntry {
    char* name;
    // The length of the qualified name that ends with this element (see _Tok::qualified).
    int32_t qualifiedLength;
    TokElement* decl;
    char* inclusions;
    char* exclusions;
    char netEnabled;
    unsigned char contentMarks;
    // Its start tag was left out and nothing has come in it yet: it may not end so.
    char impliedEmpty;
    // Where the element's content stands in its model (a state of decl's compiled model); -1
    // for an element without a model, whose content is not followed.
    int32_t state;
    // The short reference map that a USEMAP declaration in this element named (a pooled name
    // in upper case), or null.
    const char* usemap;
};

struct TokEvent {
    int type;
    char* name;
    char* text;
    char net; // a start tag's NET enabled its null end tag
    char unplaced; // a start tag that found no place and was told so: it is not tried again
    TokEvent* later; // the event that waits behind this one
};

enum { TOK_OPEN_FAULT_MAX = 512 };
enum { TOK_SCRATCH_MAX = 10, TOK_FIRST_SCRATCH = 5, TOK_MODE_DEPTH = 10 };

enum { TOK_TEXT_SEAMS = 8 };

struct _Tok {
    _Strpool* strings;
    TokFrame* entityStack;
    int16_t entityDepth;
    char expand[SDCL_LAST + 1];
    char* saveDir;
    char* entDataDir;
    char* entCollectionDir;
    char* entBookName;
    const char* initialPI;
    char* doctypeName;
    char* doctypePublicId;
    char* doctypeSystemId;
    char documentOpen;
    char instanceStarted;
    char documentElementEnded; // the document type's element has ended: nothing may follow
    char documentRefused; // a document of a type not read (XHTML): it ends after its type
    char prologEnded;
    char subsetSeen;
    char copyEcho;
    int32_t nameMax, textMax, attrMax, piMax;
    TokEvent* pendingEvent;
    int32_t pendingDelim;
    char* lastTagName;
    int16_t msTop, msCapacity;
    // The entity depth at which the innermost marked section began, the line it began on
    // there, and whether that entity's end inside it was told.
    int16_t msEntityDepth;
    int32_t msLine;
    char msCutTold;
    int32_t modeStack[TOK_MODE_DEPTH];
    int16_t modeTop;
    int16_t netCount;
    char inCommentDcl;
    char inComment;
    char inEnginePI;
    char tagUnplaced; // the start tag taken from the pending event is one told unplaced
    char cdataElements;
    _Err* err;
    _Strpool* generalEntities;
    _Strpool* paramEntities;
    _Strpool* undefinedEntities;
    _Strpool* undeclaredAttributes; // "ELEMENT ATTRIBUTE" of those already reported
    char wideReferenceTold; // a character reference beyond 255 was reported in this document
    char dtdWarningsTold; // a '>' in a declaration's literal was reported in this document
    char unclosedTold; // the elements left open at the document's end were reported
    // Where the markup that may still be open at the input's end began, for its report: the
    // comment last opened, the processing instruction last opened, the outermost marked
    // section and the document type's declaration subset (lines within their entities).
    int32_t commentLine, piLine, markedSectionLine, subsetLine;
    // The entity depth at which the markup declaration being read began: bad markup is not
    // skipped past the end of that entity.
    int16_t declarationDepth;
    const _TokEntity* declarationEntity; // that entity
    char declarationCutTold; // that entity's end inside the declaration was told
    int32_t declarationLine; // and the line it began on, within that entity
    struct TokShortRefs* shortRefs; // the short reference maps declared and their elements
    int32_t textEndLine; // the line where the last text read ends, within its entity
    const _TokEntity* textEndEntity; // that entity
    // Where the last text read passed from one entity to another: its length there, and the
    // entity it left with the line there; the first TOK_TEXT_SEAMS of them.
    struct TokTextSeam {
        int32_t length, line;
        const _TokEntity* entity;
    } textSeams[TOK_TEXT_SEAMS];
    int16_t textSeamCount;
    _Strpool* elements;
    _Strpool* notations;
    TokTagEntry* tagStack;
    int16_t tagTop, tagCapacity;
    // The open elements' names joined by commas, grown as elements open: the qualified name of
    // any open level is its first qualifiedLength characters, wanted for every tag.
    char* qualified;
    int32_t qualifiedCapacity;
    int32_t* msStack;
    int32_t totalChars;
    const char* isoClause;
    char rsChar, reChar, spaceChar;
    _Sdcl* reservedNames;
    char delimsReady;
    int32_t delimOrder[DL_COUNT];
    int16_t delimLength[DL_COUNT];
    char* delimStrings[DL_COUNT];
    unsigned char* charClasses;
    // Characters that end a run of plain data, in CON mode (0) and in the other modes (1):
    // those that can start a delimiter there, record ends, control-Z and NUL (derived with the
    // character tables).
    unsigned char plainStops[2][256];
    // By first character, the delimiter codes whose table string starts with it, in
    // recognition order and ended by 0: no character starts more than four.
    uint8_t delimsByFirst[256][5];
    // The name characters that a name's run takes straight from the buffer: all but PERO, TAGC,
    // control-Z and line feed, which the character-by-character path looks at.
    unsigned char nameRun[256];
    uint16_t options[4];
    int32_t option66, option67, option64, option65;
    _Falloc* arena;
    char* scratch[TOK_SCRATCH_MAX];
    int16_t scratchInUse;
    int16_t bufferSize;
    TokEntityResolver resolver;
    void* resolverData;
    char* documentBase; // pooled; see TOKsetDocumentBase
    char* missingEntity; // pooled name and system identifier of the first unreadable entity
    char* missingSystemId;
    char openFault[TOK_OPEN_FAULT_MAX]; // why the last TOKopenDocument failed, or empty
    long long firstNul; // file offset of the first NUL byte read since the document opened, or -1
    char stamp[8];
};

// The pool datum of a pooled text, and of an element name met without a declaration.
#define TOK_MARK ((void*)1)

// The small functions below run for nearly every character read; in a large unit the compiler
// would otherwise call some of them.
#define TOK_INLINE inline __attribute__((always_inline))

// Reports an error with the ISO 8879 clause it breaks, shown by the error context.
#define TOKERR(tok, clause, ...) ((tok)->isoClause = (clause), ERRraise((tok)->err, __VA_ARGS__))

TOK_INLINE bool _TOKopt(const _Tok* tok, int option)
{
    return (tok->options[option / 16] >> (option % 16)) & 1;
}
// Whether the element's start tag may be left out: as its declaration says, and never where
// its content is declared (EMPTY, CDATA, RCDATA: ISO 8879 7.3.1.1).
TOK_INLINE bool _TOKstartOmissible(const TokElement* d)
{
    return d->startOmissible && d->contentType != SDCL_EMPTY && d->contentType != SDCL_CDATA &&
           d->contentType != SDCL_RCDATA;
}
TOK_INLINE const unsigned char* _TOKtable(const _Tok* tok, int table)
{
    return tok->charClasses + 256 * table;
}
TOK_INLINE bool _TOKis(const _Tok* tok, int ch, int bits)
{
    return ch >= 0 && (_TOKtable(tok, CT_DERIVED)[ch] & bits);
}
TOK_INLINE int _TOKmode(const _Tok* tok)
{
    return tok->modeStack[tok->modeTop];
}
inline void _TOKfold(const _Tok* tok, char* s)
{
    const unsigned char* up = _TOKtable(tok, CT_UPPER);
    for (; *s; s++)
        *s = (char)up[(unsigned char)*s];
}
inline void _TOKfoldIf(const _Tok* tok, int option, char* s)
{
    if (_TOKopt(tok, option))
        _TOKfold(tok, s);
}
int _TOKisWordOf(const char* text, const char* word, const char* separators);
void _TOKcopy(char* dst, const char* src, int size);

// Scratch buffers of bufferSize bytes, taken and given back last first.
char* _TOKtakeScratch(_Tok* tok);
void _TOKgiveScratch(_Tok* tok, char* buffer);

// Entity stack and reading. A character already in the innermost frame's buffer is read
// inline, since every scanner reads that way character by character; reloading, control-Z,
// copies and entity ends go the long way.
enum { TOK_FRAME_BUFFER = 512, TOK_RELOAD_MAX = 256, TOK_PEEK_MAX = 256, TOK_CTRL_Z = 26 };
int _TOKnextcharRefill(_Tok* tok);
int _TOKpeekCharRefill(_Tok* tok, int n);
TOK_INLINE int _TOKnextchar(_Tok* tok)
{
    TokFrame* f = tok->entityStack;
    if (f && f->available > 0 && !f->copy) {
        int ch = (unsigned char)*f->cursor;
        if (ch != TOK_CTRL_Z) {
            f->cursor++;
            f->available--;
            f->chars++;
            tok->totalChars++;
            if (ch == '\n')
                f->line++;
            if (f->ungotCount > 0)
                f->ungotCount--;
            return ch;
        }
    }
    return _TOKnextcharRefill(tok);
}
TOK_INLINE int _TOKpeekChar(_Tok* tok, int n)
{
    TokFrame* f = tok->entityStack;
    if (f && n >= 1 && n <= TOK_PEEK_MAX && n <= f->available) {
        int ch = (unsigned char)f->cursor[n - 1];
        if (ch != TOK_CTRL_Z)
            return ch;
    }
    return _TOKpeekCharRefill(tok, n);
}
// Moves the cursor over characters taken straight from the frame's buffer (none of them
// control-Z; `lines` of them line feeds), with the bookkeeping _TOKnextchar does for each.
TOK_INLINE void _TOKadvance(_Tok* tok, TokFrame* f, int taken, int lines)
{
    f->cursor += taken;
    f->available -= taken;
    f->chars += taken;
    f->line += lines;
    tok->totalChars += taken;
    f->ungotCount = f->ungotCount > taken ? f->ungotCount - taken : 0;
}
int _TOKungetchar(_Tok* tok, int ch);
// The line of the cursor within the innermost entity; 0 with none open.
TOK_INLINE int _TOKline(const _Tok* tok)
{
    return tok->entityStack ? tok->entityStack->line : 0;
}
int _TOKpeekCompare(const unsigned char* table, _Tok* tok, const char* s);
int _TOKpeekCompareOffset(const unsigned char* table, _Tok* tok, const char* s, int offset);
char* _TOKprevChars(_Tok* tok, char* dst, int len);
char* _TOKnextChars(_Tok* tok, char* dst, int len);
int _TOK_ENTparamSub(_Tok* tok);
int _TOKinRawEntity(const _Tok* tok);
_TokEntity* _TOKfindEntity(_Tok* tok, const char* name, int kind);
void _TOKfreeEntities(_Tok* tok, _Strpool* pool);

// Delimiters and modes.
int _TOKinitDelims(_Tok* tok);
void _TOKkillDelims(_Tok* tok);
int _TOKmatchDelim(_Tok* tok);
// Passes the delimiter at the cursor; the character after it. Inlined: most tokens pass one
// or two.
TOK_INLINE int _TOKconsumeDelim(_Tok* tok, int code)
{
    int n = code > 0 && code < DL_COUNT && tok->delimStrings[code] ? tok->delimLength[code] : 0;
    for (; n > 0; n--)
        _TOKnextchar(tok);
    return _TOKpeekChar(tok, 1);
}
int _TOKtestContext(_Tok* tok, int code);
// Whether the delimiter's table string stands at the cursor. Asked for at almost every
// character of markup: answered inline when the frame's buffer holds the string (none is
// longer than two characters), else the long way, which reloads.
int _TOKatReloading(_Tok* tok, int code);
TOK_INLINE int _TOKat(_Tok* tok, int code)
{
    const TokFrame* f = tok->entityStack;
    const char* s = delimList[code].string;
    if (f && f->available >= 2 && s[0]) {
        if (f->cursor[0] != s[0])
            return 0;
        if (!s[1])
            return 1;
        if (f->cursor[1] != s[1])
            return 0;
        if (!s[2])
            return 1;
    }
    return _TOKatReloading(tok, code);
}
void _TOKpushMode(_Tok* tok, int mode);
void _TOKpopMode(_Tok* tok);
char* _TOKmode2Name(int mode, char* dst, int size);

// Scanners.
int _TOKgrabText(_Tok* tok, char* buf, int size, int* textClass);
int _TOKgrabName(_Tok* tok, char* buf, int size);
int _TOKgrabToString(_Tok* tok, char* buf, int size, const char* stop, char crossMarkupEnd);
int _TOKgrabGroup(_Tok* tok, char* buf, int size);
int _TOKgrabAttributeValueLiteral(_Tok* tok, char* buf, int size, char keepBlanks);
int _TOKgrabParameterLiteral(_Tok* tok, char* buf, int size);
int _TOKskipAny(_Tok* tok, const unsigned char* table, int bits, char comments);
int _TOKskip(_Tok* tok);
int _TOKskipSep(_Tok* tok, char* buf, int size);
int _TOKskipToName(_Tok* tok, char nameChars, int delim, char report);
int _TOKbypass(_Tok* tok);
// At an entity end inside a markup declaration (a comment declaration too): the end of the
// entity that the declaration began in is told; one referenced inside it may end there.
void _TOKentityEndInDeclaration(_Tok* tok);
// At an entity end inside a marked section whose content is character data or ignored: it can
// be none but that of the entity the section began in, which is told.
void _TOKentityEndInMarkedSection(_Tok* tok);
int _TOKinterpretCharRef(_Tok* tok, char* name);
// Whether the character reference names a number that no text can hold as a character: one
// beyond the 8-bit character set, or NUL, which would end the text. Such a reference is kept as
// written; when `tell` says, each NUL is reported and the first wide one of a document.
bool _TOKcharRefKept(_Tok* tok, const char* name, bool tell);
// Reports the first such reference that a text kept as written holds, unless one was told.
void _TOKtellWideCharRefs(_Tok* tok, const char* text);
// closed, when given, tells whether a REFC ";" ended the reference.
int _TOKreadRefName(_Tok* tok, char* buf, int size, char recordEnd, bool* closed = nullptr);
int _TOKfindEntityFile(_Tok* tok, _TokEntity* entity, char* path, int size, char report);
// The entity's file opened for reading, unpacked when gzip-compressed; null, reported, when it
// cannot be read: not a file that can be read (5513), or compressed and cut short, damaged, too
// large to unpack or not unpacked (6525 to 6528).
FILE* _TOKopenInput(_Tok* tok, const char* path, const char* entity);
// The gzip-compressed file `path` unpacked into an anonymous temporary file (TOKunpackTo);
// null, reported, when it cannot be unpacked whole.
FILE* _TOKunpack(_Tok* tok, const char* path, long long bound);
// Keeps why the document being opened cannot be read, for TOKopenFault; a name in it is cut
// when long.
void _TOKsetOpenFault(_Tok* tok, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Short references: kept, not replaced.
// A SHORTREF declaration after its keyword: refused as such (error 4507), its map kept.
int _TOKparseShortref(_Tok* tok, char* keyword);
// The element or group of elements after a USEMAP declaration's map name.
void _TOKnoteUsemap(_Tok* tok, const char* map);
// A USEMAP declaration in the instance: the map (or #EMPTY) is in force in the innermost open
// element, and in it alone. False, and nothing changed, when no map of that name is declared.
bool _TOKuseMapHere(_Tok* tok, const char* map);
// Reports each delimiter of the map in force that the data text holds, once a document: the
// text as read, before the data options change it; start is the count of characters read
// where it began.
void _TOKcheckShortRefs(_Tok* tok, const char* text, int32_t start);
void _TOKfreeShortRefs(_Tok* tok);

// Token dispatch.
int _TOKidentifyGeneralEntity(_Tok* tok, const char* name, _TokEntity** found);
int _TOKhandleEntity(_Tok* tok, int result, _TokEntity* entity, char* text, char* attrs);
int _TOKconvertSystemEntity(_Tok* tok, _TokEntity* entity, char* text, char* attrs, int size);
int _TOKseparatorsAreData(_Tok* tok);

// Declarations, attributes, elements and the tag stack.
int _TOKparseDcl(_Tok* tok, char* keyword, char* text, char* attrs);
int _TOKparseMarkedSection(_Tok* tok, char* keyword, char* text, char* attrs);
int _TOKparseElement(_Tok* tok, char* keyword, char* text, char* attrs);
int _TOKparseEntity(_Tok* tok, char* keyword, char* text, char* attrs);
int _TOKparseAttlist(_Tok* tok, char* keyword, char* text, char* attrs);
int _TOKparseSuffix(_Tok* tok, char* notation, int size);
int _TOKparseExternalIdent(_Tok* tok, char* publicId, char* systemId, int size);
int _TOKmskeyPriority(int code);
TokAttrDef* _TOKdefineAttr(_Tok* tok, TokAttrDef* next, const char* name, int declaredValue,
                           int defaultKind, const char* group, const char* defaultValue);
void _TOKfreeAttrs(TokAttrDef* chain);
int _TOKfindAttrFromToken(TokElement* decl, const char* token, char* dst, int size);
int _TOKexpandAttrs(_Tok* tok, TokElement* decl, char* attrs, int size, char* conref);
// element names the tag, for the report of an attribute its declaration lacks.
int _TOKparseAttrs(_Tok* tok, TokElement* decl, char* attrs, int size, char* conref,
                   const char* element = nullptr);
TokElement* _TOKlookupElement(_Tok* tok, const char* name);
int _TOKdefineElement(_Tok* tok, const char* name, int contentType, char startOmissible,
                      char endOmissible, const char* model, const char* inclusions,
                      const char* exclusions);
int _TOKdefineNotation(_Tok* tok, const char* name, const char* text);
void _TOKfreeElements(_Tok* tok);
void _TOKfreeNotations(_Tok* tok);
// pooled, when given, is a start tag's name as the element pool holds it, with decl its
// declaration: the tag is opened without a look-up of its own unless another is inferred first.
int _TOKhandleTagStack(_Tok* tok, char* name, char* attrs, int type, TokElement* decl, char conref,
                       char net, char* pooled = nullptr);
char _TOKisValid(_Tok* tok, const char* name, TokElement* decl, int type);
// pooled and decl as for _TOKhandleTagStack; without pooled the name is looked up (and pooled
// with the mark when met for the first time).
int _TOKopenTag(_Tok* tok, const char* name, char net, char* pooled = nullptr,
                TokElement* decl = nullptr);
int _TOKcloseTag(_Tok* tok, char net);
int _TOKisTagOpen(_Tok* tok, const char* name);
// The element an empty start tag names, into name when it is empty: the innermost open one
// with option 33, else the one ended last; before any has ended the innermost open one, and
// before any is open the document element.
void _TOKnameEmptyStartTag(_Tok* tok, char* name);
// Whether a start tag of the element ends the innermost element (its end tag left out).
bool _TOKstartEndsInnermost(_Tok* tok, const char* name);
// The document type's element: its name (folded) into `name` (textMax bytes); false without
// a document type.
bool _TOKdocumentElement(_Tok* tok, char* name);

// Content models as automata (tokmodel.cpp). A state is a number within the element's model,
// 0 where its content begins; -1 is no state (a token the model does not take there).
struct TokModel;
void _TOKfreeModel(TokModel* model);
// Whether the element has a content model that can be followed.
bool _TOKhasModel(_Tok* tok, TokElement* d);
// The state after the token `name` (an element's name, or #PCDATA for data); -1 when the
// model does not take it there.
int32_t _TOKmodelMove(_Tok* tok, TokElement* d, int32_t state, const char* name);
// Whether the content may end in that state.
bool _TOKmodelFinal(_Tok* tok, TokElement* d, int32_t state);
// The element the model contextually requires in that state, or null.
const char* _TOKmodelRequired(_Tok* tok, TokElement* d, int32_t state);

// Omitted tags (tokomit.cpp): the first step towards a place for the start tag `name`, or
// for data when name is null: it fits where it is, the innermost element ends first, the
// element named in `implied` (textMax bytes) starts first, or it fits nowhere.
enum { TOK_STEP_FITS, TOK_STEP_END, TOK_STEP_START, TOK_STEP_FAIL };
int _TOKomitStep(_Tok* tok, const char* name, char* implied);
char* _TOKcollectFQGI(_Tok* tok, char* buf, int size, const char* sep);
int _TOKsetPendingEvent(_Tok* tok, int type, const char* name, const char* text);
// Defers an event in front of the one pending, which then waits behind it.
int _TOKdeferBeforePending(_Tok* tok, int type, const char* name, const char* text);
// Deletes the pending event; the one behind it, if any, is pending next.
void _TOKdelPendingEvent(_Tok* tok);
void _TOKdropPendingEvents(_Tok* tok);
TOK_INLINE TokTagEntry* _TOKinnerTag(_Tok* tok)
{
    return tok->tagTop >= 0 ? &tok->tagStack[tok->tagTop] : nullptr;
}

// Error context shown after every report of the handle.
void _TOKerrorContext(_Err* err, void* data, int number, char* buffer, int size);
