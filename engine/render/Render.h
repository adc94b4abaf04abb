// The element renderer: lays out the elements of a compiled book with their resolved styles for
// any output. It walks each element's parts in a fixed order, breaks texts into lines that fit
// the element's box and hands every visible piece to the client's callbacks; it never draws or
// measures by itself. Positions are plain integers in the client's units; the text extent
// callback is the only source of sizes.
//
// Every part of an element has a number (RenderDrawObject). The callbacks receive it, and a pass
// can resume at it (and at a character offset inside the current text), so that a view draws
// from the element at the top of its window without laying out everything above it.
//
// One thread only: the table that blanks control characters is built on first use and shared.
#pragma once

#include <stddef.h>
#include <stdint.h>
#pragma GCC visibility push(default)

struct _Et;
struct _Styles;
struct _StyleStruct;
class Render;
struct RenderVisit;

// The parts of an element in layout order; also the points at which a pass can resume.
enum RenderDrawObject {
    RENDER_ELEMENT = 0,
    RENDER_RULE_ABOVE = 1,
    RENDER_BREAK_BEFORE = 2,
    RENDER_START = 3,
    RENDER_TEXT_BEFORE = 4,
    RENDER_TEXT = 5,
    RENDER_INLINE = 6,
    RENDER_ICON = 7,
    RENDER_CHILDREN = 8,
    RENDER_TEXT_AFTER = 9,
    RENDER_RULE_LEFT = 10,
    RENDER_RULE_RIGHT = 11,
    RENDER_RULE_BETWEEN = 12,
    RENDER_RULE_BELOW = 13,
    RENDER_BREAK_AFTER = 14
};

// Pass flags. 0x1, 0x2, 0x200 and 0x400 are the client's own and reach the callbacks unchanged.
enum RenderPassFlags {
    RENDER_MEASURE = 0x4, // the client measures, it does not draw
    RENDER_NO_BOTTOM = 0x8, // ignore the bottom: lay out everything (printing)
    RENDER_OWN_ONLY = 0x10, // stop before the children (column elements excepted)
    RENDER_END_ONLY = 0x20, // only the element's end, from the end tag or text after
    RENDER_CONTINUE = 0x40, // continue inside the text: skip start, break and rule above
    RENDER_TAG_TEXT = 0x80, // set on drawText calls for tag text
    RENDER_NO_BREAK_AFTER = 0x100, // stop after the end part, before the break after
    RENDER_IN_COLUMNS = 0x800, // a column run is open; layout goes on below the bottom
    RENDER_OVERFLOW_OWNED = 0x1000, // an enclosing element already ran past the bottom
    RENDER_CHILD_FLAGS = 0x1e0d // the bits that children inherit
};

// Renderer state bits (Render::flags).
enum RenderStateFlags { RENDER_ABORTED = 1, RENDER_SHOW_TAGS = 2, RENDER_FULL_TAGS = 4 };

// The callback slots.
enum RenderCallbackSlot {
    RENDER_CB_TEXT_EXTENT = 0,
    RENDER_CB_DRAW_TEXT = 1,
    RENDER_CB_DRAW_LINE = 2,
    RENDER_CB_DRAW_ICON = 3,
    RENDER_CB_INFO_HOOK = 4,
    RENDER_CB_PAGE_BREAK = 5,
    RENDER_CB_ELEMENT_START = 6,
    RENDER_CB_INLINE_OBJECT = 7,
    RENDER_CB_BREAK_BEFORE = 8,
    RENDER_CB_SET_FONT = 9,
    RENDER_CB_COUNT = 10
};

// Where the layout ends a line around an element under the styles (a line or page break, or
// space, there), and whether a text keeps its own line ends: ET_LINE_... and ET_KEEP_LINES
// (engine/book/et.h), or 0.
int RENDERlineEnds(_Et* book, _Styles* styles, unsigned long eid);
// The text the styles show before (which 1) or after (which -1) an element's own, as the screen
// draws it (a heading's number, a list's bullet, the character of an SDATA entity reference);
// null for character data, a hidden element or none.
const char* RENDERmadeText(_Et* book, _Styles* styles, unsigned long eid, int which);
// The text of an element's subtree, without the subtrees in without (ascending), in the lines the
// styles give it: its texts run on, a line ends where the layout ends one around a block or a
// verbatim text holds one, and each element's made texts stand before and after its own.
char* RENDERdupLines(_Et* book, _Styles* styles, unsigned long eid, int size,
                     const uint32_t* without, int withoutCount);

// Text kinds handed to drawText.
enum { RENDER_KIND_BEFORE = 1, RENDER_KIND_TEXT = 0, RENDER_KIND_AFTER = -1 };

// Slot 0: the extent of a text; with a null text and length 1, one typical character. Required.
typedef void (*RenderTextExtentProc)(Render* r, void* client, _StyleStruct* style, const char* text,
                                     int length, int* ascent, int* descent, int* width);
// Slot 1: a line piece inside the window, at its baseline.
typedef void (*RenderDrawTextProc)(Render* r, void* client, _StyleStruct* style, const char* text,
                                   int length, int x, int baseline, unsigned long eid, int offset,
                                   int kind, int passFlags);
// Slot 2: a rule; the third argument is always 0.
typedef void (*RenderDrawLineProc)(Render* r, void* client, _StyleStruct* style, unsigned long eid,
                                   int zero, int x1, int y1, int x2, int y2, int passFlags,
                                   RenderDrawObject part);
// Slot 3: an icon at the line's baseline; returns its width.
typedef int (*RenderDrawIconProc)(Render* r, void* client, _StyleStruct* style, unsigned long eid,
                                  int x, int baseline, const char* icon, int passFlags);
// Slot 4: progress (phase 1) at an element's start, after its break before and at every new
// text line; phase 0 when the element ended below the bottom.
typedef void (*RenderInfoHookProc)(Render* r, void* client, unsigned long eid, int offset,
                                   int startX, int startY, int* x, int* y, int* maxY, int phase,
                                   int passFlags);
// Slot 5: a page (section 0) or section (section 1) break.
typedef void (*RenderPageBreakProc)(Render* r, void* client, unsigned long eid, int* y, int* maxY,
                                    int section, int passFlags);
// Slot 6: once per element, after its break before.
typedef void (*RenderElementStartProc)(Render* r, void* client, unsigned long eid, int textOffset,
                                       int* x, int* y, int* maxY, int lineSpacing, int passFlags);
// Slot 7: an element's inline object, measured (RENDER_MEASURE, on copies of the pen) or drawn.
typedef void (*RenderInlineObjectProc)(Render* r, void* client, const char* name, const char* rest,
                                       unsigned long eid, int width, int* x, int* y, int* maxY,
                                       int textOffset, int passFlags);
// Slot 8: after each line break with its space (derived 1 for the break of a text before).
typedef void (*RenderBreakBeforeProc)(Render* r, void* client, unsigned long eid, int x,
                                      int yBefore, int yAfter, RenderDrawObject part, char derived,
                                      int passFlags);
// Slot 9: the style of the text about to be laid out, null after it.
typedef void (*RenderSetFontProc)(Render* r, void* client, _StyleStruct* style);

class Render {
public:
    Render(_Et* book, unsigned long root, _Styles* styles, void* client);
    ~Render();
    Render(const Render&) = delete;
    Render& operator=(const Render&) = delete;

    void reset(_Et* book, unsigned long root, _Styles* styles);

    // Each stores the function when the slot is the one of its type; any other slot is ignored.
    void setCallback(int slot, RenderTextExtentProc fn);
    void setCallback(int slot, RenderDrawTextProc fn);
    void setCallback(int slot, RenderDrawLineProc fn);
    void setCallback(int slot, RenderDrawIconProc fn);
    void setCallback(int slot, RenderInfoHookProc fn);
    void setCallback(int slot, RenderPageBreakProc fn);
    void setCallback(int slot, RenderElementStartProc fn);
    void setCallback(int slot, RenderInlineObjectProc fn);
    void setCallback(int slot, RenderBreakBeforeProc fn);
    void setCallback(int slot, RenderSetFontProc fn);

    void showTags(char full);
    void hideTags();
    void abort();
    int startEvent();
    void endEvent();

    // Lays out the element (and its subtree unless the flags say otherwise) from the part
    // resumeAt; the last element, in document order, whose start or text lay at or above bottom.
    unsigned long drawElement(unsigned long eid, int textOffset, int top, int bottom, int left,
                              int right, int passFlags, int* x, int* y, int* maxY,
                              RenderDrawObject resumeAt);
    // A free text laid out with a style (text files, headers, footers).
    void drawText(_StyleStruct* style, unsigned long eid, char* text, int left, int right, int top,
                  int bottom, int* x, int* y, int* maxY, int passFlags);
    // The line-start position of a style.
    void lineBreak(_StyleStruct* style, int left, int right, int* x, int* y);
    // The generated text before (which 1) or after (-1) an element, and its style; null for none.
    char* getDerivedText(unsigned long eid, int which, _StyleStruct** style);
    // An element's inline field: its first word (returned, nameLength characters) and the rest
    // after the blanks that follow it; null for an empty or null field. Every user of the field
    // splits it so, and its objects are known by the two parts.
    static const char* splitInline(const char* field, size_t* nameLength, const char** rest);
    // Blanks control characters in place (the whole string when n is negative).
    static void fixstring(char* text, int n);

    bool bound() const { return buffer != nullptr && book != nullptr && styles != nullptr; }
    unsigned int stateFlags() const { return flags; }

    // A run of column elements is open; the document browser clears it before a redraw that
    // starts at a new place.
    unsigned char columnMode = 0;

private:
    struct Callbacks {
        RenderTextExtentProc textExtent = nullptr;
        RenderDrawTextProc drawText = nullptr;
        RenderDrawLineProc drawLine = nullptr;
        RenderDrawIconProc drawIcon = nullptr;
        RenderInfoHookProc infoHook = nullptr;
        RenderPageBreakProc pageBreak = nullptr;
        RenderElementStartProc elementStart = nullptr;
        RenderInlineObjectProc inlineObject = nullptr;
        RenderBreakBeforeProc breakBefore = nullptr;
        RenderSetFontProc setFont = nullptr;
    };

    // Element visit (Render.cpp and RenderParts.cpp).
    unsigned long _drawElement(unsigned long eid, int passFlags, int resumeAt);
    bool _enter(RenderVisit& v);
    void _start(RenderVisit& v);
    void _ruleAbove(RenderVisit& v);
    void _progress(RenderVisit& v, bool hook);
    void _textBefore(RenderVisit& v);
    void _ownText(RenderVisit& v);
    void _inline(RenderVisit& v);
    bool _children(RenderVisit& v);
    bool _endPart(RenderVisit& v);
    void _breakAfter(RenderVisit& v);
    void _close(RenderVisit& v, int from);
    void _ruleBelow(RenderVisit& v);
    void _addSeparator(RenderVisit& v, unsigned long child);
    void _collectSeparators(RenderVisit& v);
    void _renderIcon(RenderVisit& v);
    void _derivedBreak(RenderVisit& v, _StyleStruct* textStyle, bool before, bool report);
    void _endColumnRun(RenderVisit& v);
    bool _below(int passFlags) const;
    bool _visibleStart(const RenderVisit& v) const;
    void _copyText(const char* text, int max);
    void _layoutBuffer(RenderVisit& v, _StyleStruct* style, int kind);
    int _takeOffset();

    // Text line layout (RenderText.cpp).
    void _renderAnyText(_StyleStruct* style, char* text, int length, int breakWords, int left,
                        int right, int top, int bottom, int* x, int* y, int* maxY,
                        unsigned long eid, int offset, int kind, int passFlags);
    void _renderText(_StyleStruct* style, char* text, int length, int breakWords, int left,
                     int right, int top, int bottom, int* x, int* y, int* maxY, unsigned long eid,
                     int offset, int kind, int passFlags);
    void _placePiece(_StyleStruct* style, const char* text, int n, int left, int right, int top,
                     int bottom, int* x, int* y, int* maxY, unsigned long eid, int offset, int kind,
                     int passFlags, bool last);
    int _findNumChars(const char* text, int length, _StyleStruct* style, int breakWords,
                      int available, int* width, int* descent, int* ascent);
    int _fitByCharacters(const char* text, int length, _StyleStruct* style, int estimate,
                         int available, int* width, int* descent, int* ascent);
    int _estimate(_StyleStruct* style, int length, int available);
    int _lookAhead(unsigned long eid, int kind, int available);
    int _measureAhead(unsigned long eid, _StyleStruct* style, int available, bool* whole);
    void _drawPiece(_StyleStruct* style, const char* text, int n, int x, int baseline,
                    unsigned long eid, int offset, int kind, int passFlags);
    void _measure(_StyleStruct* style, const char* text, int length, int* width, int* ascent,
                  int* descent);
    void _reportNoFit(unsigned long eid);
    bool _ensureBuffer(int size);

    _Et* book = nullptr;
    unsigned long root = 0;
    _Styles* styles = nullptr;
    Callbacks callbacks;
    void* client = nullptr;
    unsigned int flags = 0;
    char* buffer = nullptr;
    int bufferSize = 0;
    unsigned short eventDepth = 0;
    unsigned char warnedNoFit = 0;
    int textOffset = 0;
    int top = 0, bottom = 0, left = 0, right = 0;
    int* x = nullptr;
    int* y = nullptr;
    int* maxY = nullptr;
    int columnTop = 65535;
    unsigned char columnFilled = 0;
    int pieceWidth = 0, pieceAscent = 0, pieceDescent = 0;
    char startTag[64];
    char endTag[64];
};
#pragma GCC visibility pop
