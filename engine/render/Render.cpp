// The renderer's set-up and the element visit: which parts of an element a pass lays out, in
// which order, and where a resumed pass enters that order.
#include "engine/render/Render.h"

#include <string.h>

#include <new>

#include "engine/base/err.h"
#include "engine/base/path.h"
#include "engine/book/et.h"
#include "engine/styles/styles.h"
#include "engine/render/render_private.h"

namespace {

// Lays out one element at a time by walking its parts as numbered steps, so that a pass can start
// in the middle of an element. drawElement stores the window and the pointers to the caller's pen,
// then _drawElement fills a RenderVisit through _enter and runs the steps from v.from on: breaks
// and rules, the text before, the own text, inline object, icon, children, the end part and the
// close. The steps share the pen (*x, *y, *maxY), the working buffer, the pending textOffset and
// the column state, so their order matters. _enter must come first, because it fixes the box, the
// breaks and the entry step that the rest read. Text goes through the working buffer to
// _renderAnyText, and rules, breaks and progress go to the client's callbacks.
enum { INITIAL_BUFFER = 2048 };

// The first step of a visit that resumes at a part.
int stepOf(int resumeAt)
{
    // The rules and the break after are mapped by name because their step order is not their part
    // order. Any other part serves as its own step number: RENDER_TEXT, 5, comes back as 5.
    switch (resumeAt) {
    case RENDER_RULE_LEFT:
        return STEP_RULE_LEFT;
    case RENDER_RULE_RIGHT:
        return STEP_RULE_RIGHT;
    case RENDER_RULE_BETWEEN:
        return STEP_RULE_BETWEEN;
    case RENDER_RULE_BELOW:
        return STEP_RULE_BELOW;
    case RENDER_BREAK_AFTER:
        return STEP_CLOSE;
    default:
        return resumeAt;
    }
}

} // namespace

// Reads the style once into plain values, so that a visit can change its own copy, as _enter does
// with hide, without touching the style. The style must not be null.
RenderStyleValues _RENDERstyleValues(_StyleStruct* style)
{
    RenderStyleValues s;
    s.leftIndent = STYLESinqIntegerItem(style, STYLE_LEFT_INDENT);
    s.rightIndent = STYLESinqIntegerItem(style, STYLE_RIGHT_INDENT);
    s.width = STYLESinqIntegerItem(style, STYLE_WIDTH);
    s.firstIndent = STYLESinqIntegerItem(style, STYLE_FIRST_INDENT);
    s.lineSpacing = STYLESinqIntegerItem(style, STYLE_LINE_SPACING);
    s.spaceBefore = STYLESinqIntegerItem(style, STYLE_SPACE_BEFORE);
    s.spaceAfter = STYLESinqIntegerItem(style, STYLE_SPACE_AFTER);
    s.hide = STYLESinqCharItem(style, STYLE_HIDE);
    s.hrule = STYLESinqCharItem(style, STYLE_HRULE);
    s.vrule = STYLESinqCharItem(style, STYLE_VRULE);
    s.breakBefore = STYLESinqCharItem(style, STYLE_BREAK_BEFORE);
    s.breakAfter = STYLESinqCharItem(style, STYLE_BREAK_AFTER);
    s.iconPosition = STYLESinqCharItem(style, STYLE_ICON_POSITION);
    s.justification = STYLESinqCharItem(style, STYLE_JUSTIFICATION);
    s.column = (style->flags >> STYLE_FLAG_COLUMN) & 1;
    return s;
}

// Space alone makes a line break: a letter that asks for none still breaks when the space is 1 or
// more, while zero or negative space does not.
bool _RENDERlineBreak(char breakLetter, int space)
{
    return breakLetter == 'l' || breakLetter == 't' || space > 0;
}

// Independent of the line break test: letter 'p' with a space of 12 is both a page break and a
// line break, and _start then performs both, the page break first.
bool _RENDERpageBreak(char breakLetter)
{
    return breakLetter == 'p' || breakLetter == 's';
}

Render::Render(_Et* book, unsigned long root, _Styles* styles, void* client)
{
    // Without a book or styles the members keep their null defaults, and a failed buffer
    // allocation leaves buffer null. In both cases bound() is false, and drawElement and
    // getDerivedText return at once.
    if (!book || !styles) {
        ERRraise(nullptr, RENDER_ERR_UNBOUND);
        return;
    }
    buffer = new (std::nothrow) char[INITIAL_BUFFER];
    if (buffer)
        bufferSize = INITIAL_BUFFER;
    this->book = book;
    this->root = root;
    this->styles = styles;
    this->client = client;
}

Render::~Render()
{
    delete[] buffer;
}

// The root is always replaced, but a null book or null styles keeps the present one. The buffer is
// not allocated here, so a renderer left without one by its constructor stays unbound.
void Render::reset(_Et* book, unsigned long root, _Styles* styles)
{
    this->root = root;
    if (book)
        this->book = book;
    if (styles)
        this->styles = styles;
    // A high value means no column has started yet, so the test of *y against columnTop in _start
    // fails for ordinary positions until _enter records a real top.
    columnTop = 65535;
}

void Render::setCallback(int slot, RenderTextExtentProc fn)
{
    // The overload is chosen by the function's type and the slot must agree with it. A null fn
    // takes the callback out again.
    if (slot == RENDER_CB_TEXT_EXTENT)
        callbacks.textExtent = fn;
}
void Render::setCallback(int slot, RenderDrawTextProc fn)
{
    if (slot == RENDER_CB_DRAW_TEXT)
        callbacks.drawText = fn;
}
void Render::setCallback(int slot, RenderDrawLineProc fn)
{
    if (slot == RENDER_CB_DRAW_LINE)
        callbacks.drawLine = fn;
}
void Render::setCallback(int slot, RenderDrawIconProc fn)
{
    if (slot == RENDER_CB_DRAW_ICON)
        callbacks.drawIcon = fn;
}
void Render::setCallback(int slot, RenderInfoHookProc fn)
{
    if (slot == RENDER_CB_INFO_HOOK)
        callbacks.infoHook = fn;
}
void Render::setCallback(int slot, RenderPageBreakProc fn)
{
    if (slot == RENDER_CB_PAGE_BREAK)
        callbacks.pageBreak = fn;
}
void Render::setCallback(int slot, RenderElementStartProc fn)
{
    if (slot == RENDER_CB_ELEMENT_START)
        callbacks.elementStart = fn;
}
void Render::setCallback(int slot, RenderInlineObjectProc fn)
{
    if (slot == RENDER_CB_INLINE_OBJECT)
        callbacks.inlineObject = fn;
}
void Render::setCallback(int slot, RenderBreakBeforeProc fn)
{
    if (slot == RENDER_CB_BREAK_BEFORE)
        callbacks.breakBefore = fn;
}
void Render::setCallback(int slot, RenderSetFontProc fn)
{
    if (slot == RENDER_CB_SET_FONT)
        callbacks.setFont = fn;
}

void Render::showTags(char full)
{
    // The last call decides between full and short tags, since a call without full also clears the
    // bit that an earlier one set.
    flags |= RENDER_SHOW_TAGS;
    if (full)
        flags |= RENDER_FULL_TAGS;
    else
        flags &= ~RENDER_FULL_TAGS;
}

void Render::hideTags()
{
    flags &= ~(RENDER_SHOW_TAGS | RENDER_FULL_TAGS);
}

void Render::abort()
{
    // Only sets a bit, which _drawElement tests on entry: elements visited afterwards return 0.
    // The next drawElement clears it, so an abort made between passes has no effect.
    flags |= RENDER_ABORTED;
}

int Render::startEvent()
{
    // Events nest, and only the outermost one re-arms the warning about text that does not fit.
    // The returned value is the depth before this call, 0 for the outermost.
    if (eventDepth == 0)
        warnedNoFit = 0;
    return eventDepth++;
}

void Render::endEvent()
{
    if (eventDepth > 0)
        eventDepth--;
}

unsigned long Render::drawElement(unsigned long eid, int textOffset, int top, int bottom, int left,
                                  int right, int passFlags, int* x, int* y, int* maxY,
                                  RenderDrawObject resumeAt)
{
    flags &= ~RENDER_ABORTED;
    if (!bound() || !x || !y || !maxY)
        return 0;
    // The pen is kept as pointers, so every step and nested visit moves the caller's own
    // variables. They must stay valid until this call returns.
    this->textOffset = textOffset;
    this->top = top;
    this->bottom = bottom;
    this->left = left;
    this->right = right;
    this->x = x;
    this->y = y;
    this->maxY = maxY;
    startEvent();
    unsigned long result = _drawElement(eid, passFlags, resumeAt);
    endEvent();
    return result;
}

// The visit walks the steps from the resume point on; a stop (the pen went below the bottom)
// skips to the close, which still draws the element's rules.
unsigned long Render::_drawElement(unsigned long eid, int passFlags, int resumeAt)
{
    if (flags & RENDER_ABORTED)
        return 0;
    RenderVisit v;
    v.eid = eid;
    v.passFlags = passFlags;
    // Numbers outside the parts 0 to 14 count as RENDER_ELEMENT, an ordinary visit from the start.
    v.resumeAt = resumeAt >= 15 || resumeAt < 0 ? 0 : resumeAt;
    if (!_enter(v))
        return 0;
    if (v.from <= STEP_START)
        _start(v);
    if (v.from <= STEP_ELEMENT_START)
        _progress(v, v.from <= STEP_BREAK);
    if (v.from <= STEP_TEXT_BEFORE) {
        _textBefore(v);
        // The outermost element whose text before runs past the bottom takes ownership of the
        // overflow. The flag is among RENDER_CHILD_FLAGS, so elements inside it see that the
        // overflow already has an owner.
        if (*maxY > bottom && !v.s.column && !(v.passFlags & RENDER_OVERFLOW_OWNED)) {
            v.passFlags |= RENDER_OVERFLOW_OWNED;
            v.ownsOverflow = true;
        }
    }
    if (v.from <= STEP_TEXT)
        _ownText(v);
    if (v.from <= STEP_INLINE)
        _inline(v);
    if (v.from <= STEP_ICON) {
        _renderIcon(v);
        // Below the bottom, children and end part are skipped but the close still runs, and *maxY
        // is first raised to the pen so that it covers everything laid out. An own-only pass that
        // is still above the bottom returns here instead, without close or rule below.
        if (!_below(v.passFlags)) {
            if (*maxY < *y)
                *maxY = *y;
            v.stopped = true;
        } else if ((v.passFlags & RENDER_OWN_ONLY) && !v.s.column) {
            return v.result;
        }
    }
    if (!v.stopped && v.from <= STEP_CHILDREN)
        v.stopped = !_children(v);
    if (!v.stopped && v.from <= STEP_TEXT_AFTER) {
        if (!_endPart(v))
            return v.result;
        // Counts as a stop: the close still runs, but neither the break after nor the rule below
        // follows.
        if (v.passFlags & RENDER_NO_BREAK_AFTER)
            v.stopped = true;
        else
            _breakAfter(v);
    }
    // A visit that enters past the children never ran _children, so the separators between them
    // have to be gathered here before the close.
    if (v.from > STEP_CHILDREN && v.from <= STEP_CLOSE && v.s.vrule == 'c')
        _collectSeparators(v);
    _close(v, v.from);
    if (v.stopped)
        return v.result;
    _ruleBelow(v);
    return v.result;
}

// Steps 1 to 5: the style, the column state, the bottom and hide tests, the box and the breaks.
bool Render::_enter(RenderVisit& v)
{
    STYLESclean(styles);
    v.style = STYLESqueryStyle(styles, nullptr, book, v.eid);
    if (!v.style)
        return false;
    v.s = _RENDERstyleValues(v.style);
    v.parent = ETgetParent(book, v.eid);
    _StyleStruct* parentStyle =
        v.parent ? STYLESqueryStyle(styles, nullptr, book, v.parent) : nullptr;
    v.parentStyled = parentStyle != nullptr;
    v.parentColumn = parentStyle && ((parentStyle->flags >> STYLE_FLAG_COLUMN) & 1);
    v.parentHide = parentStyle ? STYLESinqCharItem(parentStyle, STYLE_HIDE) : 'o';

    int& f = v.passFlags;
    // The flag follows columnMode, not what the caller passed, because a column run may have been
    // opened or ended by an element visited earlier.
    f = columnMode ? (f | RENDER_IN_COLUMNS) : (f & ~RENDER_IN_COLUMNS);
    if (v.s.column) {
        if (!columnMode) {
            columnMode = 1;
            f |= RENDER_IN_COLUMNS;
        }
        // Only a column element whose parent is not one starts a new column and records its top.
        // Nested column elements keep measuring against that same top.
        if (!v.parentColumn) {
            v.startsColumn = true;
            columnTop = *y;
            columnFilled = 0;
        }
    }
    // Has to follow the column set-up: a column element that has just opened a run carries
    // RENDER_IN_COLUMNS and so passes even with the pen below the bottom.
    if (!_below(f))
        return false;
    // 'c' hides an element only beneath a parent whose style says 'c' or 'a'. A 'c' under 'o' is
    // laid out, a 'c' under 'c' becomes 'a' and ends the visit with nothing drawn.
    if (v.s.hide == 'c' && (v.parentHide == 'c' || v.parentHide == 'a'))
        v.s.hide = 'a';
    if (v.s.hide == 'a')
        return false;

    v.entryX = *x;
    v.entryY = *y;
    if ((f & (RENDER_OWN_ONLY | RENDER_END_ONLY)) && v.s.column &&
        (v.parentColumn || !v.parentStyled))
        return false;
    // The width can only narrow the box. With edges 0 and 600 and indents of 50 the box is 50 to
    // 550; a width of 300 moves the right edge to 350, while a width of 600 would reach 650 and is
    // ignored.
    v.boxLeft = left + v.s.leftIndent;
    v.boxRight = right - v.s.rightIndent;
    if (v.s.width > 0 && v.boxLeft + v.s.width < v.boxRight)
        v.boxRight = v.boxLeft + v.s.width;
    v.lineBefore = _RENDERlineBreak(v.s.breakBefore, v.s.spaceBefore);
    v.pageBefore = _RENDERpageBreak(v.s.breakBefore);
    v.lineAfter = _RENDERlineBreak(v.s.breakAfter, v.s.spaceAfter);
    v.pageAfter = _RENDERpageBreak(v.s.breakAfter);
    v.contentTop = *y;
    int kind = ETgetElementType(book, v.eid);
    v.cdata = ETisCdata(book, v.eid) != 0;
    v.tagged = (kind & ET_KIND_TAGGED) != 0;

    v.from = stepOf(v.resumeAt);
    // The pass flags choose the entry only when no part was named, and end-only wins over
    // continue. A fresh start drops any pending text offset, while a continued one keeps it for
    // the text it resumes.
    if (v.resumeAt == RENDER_ELEMENT) {
        if (f & RENDER_END_ONLY) {
            v.from = STEP_TEXT_AFTER;
        } else if (f & RENDER_CONTINUE) {
            v.from = STEP_BREAK;
        } else {
            v.from = STEP_START;
            textOffset = 0;
        }
    }
    return true;
}

bool Render::_below(int passFlags) const
{
    // The bottom itself still counts as inside. An open column run ignores it, since a later
    // column may have to go back up to the top.
    return *y <= bottom || (passFlags & (RENDER_NO_BOTTOM | RENDER_IN_COLUMNS));
}

bool Render::_visibleStart(const RenderVisit& v) const
{
    return v.contentTop <= bottom || (v.passFlags & (RENDER_NO_BOTTOM | RENDER_IN_COLUMNS));
}

// A break before or after that is not inside a column ends a run of columns.
void Render::_endColumnRun(RenderVisit& v)
{
    // Both copies must be cleared: the visit's flag governs the rest of this element, and
    // columnMode would otherwise set the flag again in the next _enter.
    if (v.passFlags & RENDER_IN_COLUMNS) {
        v.passFlags &= ~RENDER_IN_COLUMNS;
        columnMode = 0;
    }
}

// The text offset of a resumed pass applies to the first text laid out, and only to it.
int Render::_takeOffset()
{
    int offset = textOffset;
    textOffset = 0;
    return offset;
}

bool Render::_ensureBuffer(int size)
{
    // Grows by doubling, so a request for 5000 bytes takes 2048 to 8192. The old contents are not
    // carried over. On failure the old buffer stays in place and usable.
    if (size <= bufferSize)
        return true;
    int grown = bufferSize > 0 ? bufferSize : INITIAL_BUFFER;
    while (grown < size) {
        // Stops before the doubling could overflow an int; the largest size reached is 1 << 30.
        if (grown > (1 << 29))
            return false;
        grown *= 2;
    }
    char* bigger = new (std::nothrow) char[grown];
    if (!bigger)
        return false;
    delete[] buffer;
    buffer = bigger;
    bufferSize = grown;
    return true;
}

// Copies a text into the working buffer, at most max characters (all when max is negative), so
// that blanking its control characters never touches the book's own text.
void Render::_copyText(const char* text, int max)
{
    size_t length = strlen(text);
    if (max >= 0 && length > (size_t)max)
        length = max;
    // When the buffer cannot grow, the text is cut to what the present one holds, leaving one byte
    // for the terminator.
    if (length >= (size_t)(1 << 30) || !_ensureBuffer((int)length + 1))
        length = bufferSize - 1;
    memcpy(buffer, text, length);
    buffer[length] = '\0';
}

char* Render::getDerivedText(unsigned long eid, int which, _StyleStruct** style)
{
    if (!bound())
        return nullptr;
    // *style works both ways: a style passed in saves the query for the element's own, and on
    // success it is replaced by the style to draw the text with. When null is returned it is left
    // as it was.
    _StyleStruct* own = style && *style ? *style : STYLESqueryStyle(styles, nullptr, book, eid);
    if (!own)
        return nullptr;
    bool tags = flags & RENDER_SHOW_TAGS;
    bool full = flags & RENDER_FULL_TAGS;
    char* text = nullptr;
    if (which == 1)
        text = !tags  ? STYLESinqStringItem(own, STYLE_TEXT_BEFORE)
               : full ? ETgetStartTag(book, eid, startTag, RENDER_TAG_BYTES)
                      : ETgetShortStartTag(book, eid, startTag, RENDER_TAG_BYTES);
    else if (which == -1)
        text = tags ? ETgetEndTag(book, eid, endTag, RENDER_TAG_BYTES)
                    : STYLESinqStringItem(own, STYLE_TEXT_AFTER);
    if (!text || !*text)
        return nullptr;
    if (style) {
        int row = tags         ? RENDER_PATH_TAGS
                  : which == 1 ? RENDER_PATH_TEXT_BEFORE
                               : RENDER_PATH_TEXT_AFTER;
        // The text's own look comes from a pseudo element's path. With tags shown, start and end
        // tag share one path. Without a style there, the element's own is used.
        _StyleStruct* pseudo = STYLESqueryStyle(styles, PATHget(row), book, eid);
        *style = pseudo ? pseudo : own;
    }
    return text;
}

// Steps 7 and 8: the first progress report, the page or line break before and the rule above.
void Render::_start(RenderVisit& v)
{
    int& f = v.passFlags;
    // The offset -1 sets this report apart from the one in _progress, which carries the real text
    // offset. Column elements are not reported.
    if (!v.s.column && callbacks.infoHook)
        callbacks.infoHook(this, client, v.eid, -1, 0, 0, x, y, maxY, 1, f);
    // Taken before any break moves the pen, so an element that began at or above the bottom counts
    // even if its break pushes it below.
    if (*y <= bottom)
        v.result = v.eid;
    if (v.cdata)
        return;
    if (v.pageBefore) {
        if (callbacks.pageBreak)
            callbacks.pageBreak(this, client, v.eid, y, maxY, v.s.breakBefore == 's', f);
        *x = 0;
    }
    if (v.lineBefore) {
        *x = v.boxLeft + v.s.firstIndent;
        // In a column a line is added only when something already stands above: the first element
        // of an empty column stays at its top.
        if (v.s.column) {
            if (*y > columnTop || columnFilled)
                *y += v.s.lineSpacing;
        } else {
            // *maxY is the lowest point reached so far, so the new line clears everything on the
            // old one: with *y at 100 and *maxY at 130 it starts at 130.
            if (*y < *maxY)
                *y = *maxY;
            v.contentTop = *y;
        }
    } else if (*x < v.boxLeft && v.s.firstIndent >= 0) {
        *x = v.boxLeft;
    }
    _ruleAbove(v);
}

void Render::_ruleAbove(RenderVisit& v)
{
    // The rule is drawn before the space is added and therefore lies above the space. Its position
    // also becomes contentTop, which _visibleStart tests.
    v.contentTop = *y;
    char rule = v.s.hrule;
    if ((rule == 'b' || rule == 's' || rule == 'c') && _visibleStart(v) && callbacks.drawLine)
        callbacks.drawLine(this, client, v.style, v.eid, 0, v.boxLeft, v.contentTop, v.boxRight,
                           v.contentTop, v.passFlags, RENDER_RULE_ABOVE);
    int space = v.s.spaceBefore > 0 ? v.s.spaceBefore : 0;
    *y += space;
    // The callback runs before the column run is closed, so it still receives the flags of the run
    // that this break ends.
    if (v.lineBefore && !v.s.column) {
        if (callbacks.breakBefore)
            callbacks.breakBefore(this, client, v.eid, *x, *y - space, *y, RENDER_BREAK_BEFORE, 0,
                                  v.passFlags);
        _endColumnRun(v);
    }
}

// Step 9: the report after the break before (when hook) and the element's start.
void Render::_progress(RenderVisit& v, bool hook)
{
    if (hook && !v.s.column && callbacks.infoHook)
        callbacks.infoHook(this, client, v.eid, textOffset, 0, 0, x, y, maxY, 1, v.passFlags);
    // Unlike _below, this test makes no exception for columns: an element starting below the
    // bottom is announced only when the bottom is ignored.
    if ((*y <= bottom || (v.passFlags & RENDER_NO_BOTTOM)) && callbacks.elementStart)
        callbacks.elementStart(this, client, v.eid, textOffset, x, y, maxY, v.s.lineSpacing,
                               v.passFlags);
}

// The break and space around a generated text, from the style of its pseudo element: before
// the text (report: tell the client, as for a text before) or after it.
void Render::_derivedBreak(RenderVisit& v, _StyleStruct* textStyle, bool before, bool report)
{
    if (before) {
        int space = STYLESinqIntegerItem(textStyle, STYLE_SPACE_BEFORE);
        char letter = STYLESinqCharItem(textStyle, STYLE_BREAK_BEFORE);
        // Negative space breaks the line only when report is false. With no break letter, *y at
        // 100, *maxY at 120 and a space of -5, a reported break leaves the pen alone, while an
        // unreported one moves it to 115.
        bool lineBreak = letter == 'l' || letter == 't' || (report ? space > 0 : space != 0);
        if (!lineBreak)
            return;
        if (*y < *maxY)
            *y = *maxY;
        *x = v.boxLeft;
        int yBefore = *y;
        *y += space;
        if (report && !v.s.column && callbacks.breakBefore)
            callbacks.breakBefore(this, client, v.eid, *x, yBefore, *y, RENDER_BREAK_BEFORE, 1,
                                  v.passFlags);
        return;
    }
    int space = STYLESinqIntegerItem(textStyle, STYLE_SPACE_AFTER);
    char letter = STYLESinqCharItem(textStyle, STYLE_BREAK_AFTER);
    // With neither letter nor space the pen stays at the end of the text, so what follows runs on
    // in the same line.
    if (letter == 'l' || letter == 't' || space != 0) {
        if (*y < *maxY)
            *y = *maxY;
        *x = v.boxLeft;
    }
    *y += space;
    if (*x < v.boxLeft)
        *x = v.boxLeft;
}

// Step 10: the start tag, or the text before.
void Render::_textBefore(RenderVisit& v)
{
    // A shown tag takes the place of the text before, and the step ends here even when no tag
    // could be laid out. The tag uses offset 0 and leaves textOffset for a later text.
    if ((flags & RENDER_SHOW_TAGS) && v.tagged) {
        char* tag = (flags & RENDER_FULL_TAGS)
                        ? ETgetStartTag(book, v.eid, startTag, RENDER_TAG_BYTES)
                        : ETgetShortStartTag(book, v.eid, startTag, RENDER_TAG_BYTES);
        _StyleStruct* tagStyle = STYLESqueryStyle(styles, PATHget(RENDER_PATH_TAGS), book, v.eid);
        if (tag && *tag && tagStyle) {
            _copyText(tag, RENDER_TAG_BYTES);
            _renderAnyText(tagStyle, buffer, -1, 0, v.boxLeft, v.boxRight, top, bottom, x, y, maxY,
                           v.eid, 0, RENDER_KIND_BEFORE, v.passFlags | RENDER_TAG_TEXT);
        }
        return;
    }
    if (v.cdata)
        return;
    _StyleStruct* textStyle = v.style;
    char* text = getDerivedText(v.eid, 1, &textStyle);
    if (!text)
        return;
    _copyText(text, RENDER_DERIVED_MAX);
    // A pass resuming inside this text skips its break and space, which belong ahead of its first
    // character.
    if (v.resumeAt != RENDER_TEXT_BEFORE)
        _derivedBreak(v, textStyle, true, true);
    _layoutBuffer(v, textStyle, RENDER_KIND_BEFORE);
    _derivedBreak(v, textStyle, false, false);
}

// Lays out the working buffer from the pass's text offset, which it uses up.
void Render::_layoutBuffer(RenderVisit& v, _StyleStruct* style, int kind)
{
    int length = (int)strlen(buffer);
    // An offset outside the text is clamped: 25 in a text of 10 characters becomes 10 and lays out
    // nothing. The offset is also handed on, so that positions reported to the client count from
    // the start of the whole text.
    int offset = _takeOffset();
    if (offset < 0 || offset > length)
        offset = offset < 0 ? 0 : length;
    _renderAnyText(style, buffer + offset, length - offset, 0, v.boxLeft, v.boxRight, top, bottom,
                   x, y, maxY, v.eid, offset, kind, v.passFlags);
}

// Step 12, the text: the element's own text.
void Render::_ownText(RenderVisit& v)
{
    if (v.s.hide == 't')
        return;
    const char* text = ETgetText(book, v.eid);
    if (!text || !*text)
        return;
    _copyText(text, -1);
    _layoutBuffer(v, v.style, RENDER_KIND_TEXT);
    // Tested after the layout, when *y may have moved. In a continued pass, which skips _start,
    // this is where the element first becomes the result.
    if (*y <= bottom)
        v.result = v.eid;
}
