// The stylesheet's own records; only the files of engine/styles include this.
#pragma once
#include "engine/styles/styles.h"

struct _Err;
struct _Falloc;
struct _Hash;
struct _Tok;

// A text that begins with this byte is a kept reference to the entity named by the rest.
enum { STYLES_ENTITY_MARKER = 0x1C };
enum {
    STYLES_BUFFER_SIZE = 1024, // valueBuffer, nameBuffer, attrBuffer
    STYLES_NAME_MAX = 255, // longest style name the editing functions take
    STYLES_STACK_STEP = 30,
    STYLES_CLEAN_LIMIT = 4096
};

struct _Styles {
    double unitsPerPoint;
    double zoomFactor;
    _Err* err;
    void* indexId;
    _Strpool* vars;
    _Falloc* styleArena;
    _Falloc* arena;
    _Strpool* styleStrings;
    _Strpool* softStyles;
    _Strpool* groups;
    int styleCount;
    _Hash* styleCache;
    _StyleStruct* defaultStyle;
    _StyleStruct* plainDefaultStyle;
    int defaultDepend;
    _StyleSoftStruct* defaultSoftStyle;
    _Strpool* strings;
    _Ilist* entities;
    char* sheetComment;
    char* sheetAttributes;
    unsigned long revelatoryEid;
    char* valueBuffer;
    char* nameBuffer;
    char* attrBuffer;
    StylesVerifyProc verifyCallback;
    void* verifyData;
    unsigned long* elementStack;
    int stackSize;
};

// A named style's rows in one numbering: the fields, then the flags after them.
enum { STYLE_SLOT_COUNT = STYLE_FIELD_COUNT + STYLE_FLAG_COUNT };

struct _StyleSoftStruct {
    char* name; // upper case; null for a group record or a placeholder
    char* group; // a named style's group, or a group record's own name
    _Styles* styles;
    // The texts of the rows the style sets, in slot order, one per bit of textSlots: a style
    // sets a few of its 31 rows, and a large sheet holds tens of thousands of styles.
    uint32_t textSlots;
    char** texts;
    // The rows' comments by slot; null until one has a comment, as few have one.
    char** fieldComments;
    char* comment;
    _StyleSoftStruct* nextQualified;
};

// Field table helpers.
const StyleFieldEntry* _STYLESrowOf(int field, bool isFlag);
// A row's slot: its field, or STYLE_FIELD_COUNT and its flag.
int _STYLESslotOf(const StyleFieldEntry* row);
// A named style's text in a slot; null when it sets none.
char* _STYLESsoftText(const _StyleSoftStruct* style, int slot);
// Sets a slot's text (pooled by the caller, or null); false when memory ran out.
bool _STYLESsetSoftText(_StyleSoftStruct* style, int slot, char* text);
// Gives a style that sets no text yet the texts of an array by slot, in one allocation: those of
// the slots whose bits are set in touched, and not null. False when memory ran out.
bool _STYLESsetSoftTexts(_StyleSoftStruct* style, char* const texts[STYLE_SLOT_COUNT],
                         uint32_t touched);
char* _STYLESsoftComment(const _StyleSoftStruct* style, const StyleFieldEntry* row);
// Pools the comment into the row's slot; false when memory ran out.
bool _STYLESsetSoftComment(_StyleSoftStruct* style, const StyleFieldEntry* row,
                           const char* comment);
bool _STYLESinherited(const StyleFieldEntry* row);
void _STYLESinitPropValues(const char* dataDir);

// The handle.
char* _STYLESpool(_Styles* sheet, const char* text);
void _STYLESresetDefaults(_Styles* sheet);
int _STYLESgrowStack(_Styles* sheet);

// Resolution.
int _STYLESmergeStyles(_StyleStruct* style, _StyleStruct* parent, _StyleSoftStruct* named,
                       _Et* book, unsigned long eid);
// A number truncated toward zero into a 16-bit slot half.
int16_t _STYLESclamp16(double value);
void _STYLEScopyStyle(_StyleStruct* target, const _StyleStruct* source);
_StyleStruct* _STYLESqueryStyle(_Styles* sheet, _Et* book, unsigned long eid);
void _STYLESapplySplit(_Styles* sheet, _StyleStruct* style, _StyleSoftStruct* named, _Et* book,
                       unsigned long eid);
// Evaluates a field text for an element; the result is copied into out (size bytes). The
// dependency level of the evaluation, 0 when the text holds no call.
int _STYLESevaluate(_Styles* sheet, _Et* book, unsigned long eid, const char* text, char* out,
                    int size);
// The element's type name through the upper-case table into the sheet's name buffer.
char* _STYLEStypeName(_Styles* sheet, _Et* book, unsigned long eid);

// Named styles.
_StyleSoftStruct* _STYLESnewSoftStyle(_Styles* sheet, const char* name, const char* group);
_StyleSoftStruct* _STYLESfindSoftStyle(_Styles* sheet, const char* name);
// Starts fetching the pool's place for a named style that is made a while later.
void _STYLESprefetchSoftStyle(_Styles* sheet, const char* name);
void _STYLESsetupQualStyle(_Styles* sheet, _StyleSoftStruct* style);
int _STYLESsetupQualStyles(_Styles* sheet, char clearFirst);
void _STYLESremoveSoftStyle(_Styles* sheet, _StyleSoftStruct* style);
void _STYLEScopySoftStyle(_StyleSoftStruct* target, _StyleSoftStruct* source);
// Whether a pool entry holds a named style (not none, not a placeholder).
bool _STYLESisNamed(_StyleSoftStruct* style);

// Files.
_Styles* _STYLESnewStyleFromStream(_Tok* tok, char plain);
char* _STYLESstrstrip(char* text);
