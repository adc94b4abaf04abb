// The element visit's later parts: inline object, icon, children with their column separators,
// the end part, the break after, and the close with its rules.
#include <string.h>
#include <strings.h>

#include <string>

#include "engine/book/et.h"
#include "engine/base/path.h"
#include "engine/styles/styles.h"
#include "engine/render/Render.h"
#include "engine/render/render_private.h"

namespace {

enum { ICON_GAP = 12 };

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool leftRule(char r)
{
    return r == 'b' || r == 'c' || r == 's';
}
bool rightRule(char r)
{
    return r == 'a' || r == 'c' || r == 's';
}

} // namespace

// Step 12, the inline object: equations are measured first so that a centred or right-aligned
// one, or one that no longer fits on the line, is placed as a whole.
const char* Render::splitInline(const char* field, size_t* nameLength, const char** rest)
{
    if (!field)
        return nullptr;
    while (isBlank(*field))
        field++;
    if (!*field)
        return nullptr;
    const char* end = field;
    while (*end && !isBlank(*end))
        end++;
    *nameLength = (size_t)(end - field);
    while (isBlank(*end))
        end++;
    *rest = end;
    return field;
}

void Render::_inline(RenderVisit& v)
{
    if (!callbacks.inlineObject)
        return;
    size_t length = 0;
    const char* after = nullptr;
    const char* word = splitInline(STYLESinqStringItem(v.style, STYLE_INLINE), &length, &after);
    if (!word)
        return;
    std::string name(word, length);
    std::string rest(after);
    int& f = v.passFlags;
    bool visible = _below(f);
    char just = v.s.justification;
    if (strcasecmp(name.c_str(), "equation") == 0 && v.resumeAt != RENDER_INLINE &&
        (!v.lineBefore || just == 'c' || just == 'r') && visible) {
        int mx = *x, my = *y, mMaxY = *maxY;
        callbacks.inlineObject(this, client, name.c_str(), rest.c_str(), v.eid, v.boxRight - *x,
                               &mx, &my, &mMaxY, 0, f | RENDER_MEASURE);
        if (v.lineBefore) {
            if (just == 'c')
                *x += (v.boxRight - mx) >> 1;
            if (just == 'r')
                *x += v.boxRight - mx;
        } else if (mx >= v.boxRight) {
            *x = v.boxLeft;
            *y += v.s.lineSpacing;
        }
    }
    if (!visible)
        return;
    int lowest = *maxY;
    callbacks.inlineObject(this, client, name.c_str(), rest.c_str(), v.eid, v.boxRight - *x, x, y,
                           &lowest, textOffset, f);
    *maxY = lowest;
}

// The icon: drawn when its line is inside the window. An icon in the text moves the pen by its
// width and a gap; one outside the window has no known width, so only the gap is kept, which
// leaves the lines below unchanged for any icon no wider than the gap.
void Render::_renderIcon(RenderVisit& v)
{
    int& f = v.passFlags;
    char position = v.s.iconPosition;
    if (position == 'o' || !_below(f) || !callbacks.drawIcon)
        return;
    int lineBottom = *y + v.s.lineSpacing;
    int width = 0;
    if ((top < lineBottom && (*y <= bottom || (f & RENDER_IN_COLUMNS))) || (f & RENDER_NO_BOTTOM)) {
        const char* icon = STYLESinqStringItem(v.style, STYLE_ICON_TYPE);
        width =
            callbacks.drawIcon(this, client, v.style, v.eid, *x, lineBottom, icon ? icon : "", f);
    }
    if (position != 'l' && position != 'r')
        *x += width + ICON_GAP;
    if (*maxY < lineBottom)
        *maxY = lineBottom;
    columnFilled = 1;
}

// Step 13, the children: false when the pen went below the bottom.
bool Render::_children(RenderVisit& v)
{
    if (v.s.hide == 'c')
        return true;
    int& f = v.passFlags;
    for (unsigned long child = ETgetFChild(book, v.eid); child; child = ETgetRSister(book, child)) {
        if (flags & RENDER_ABORTED)
            break;
        unsigned long last = _drawElement(child, f & RENDER_CHILD_FLAGS, RENDER_ELEMENT);
        f = columnMode ? (f | RENDER_IN_COLUMNS) : (f & ~RENDER_IN_COLUMNS);
        if (last)
            v.result = last;
        if (v.s.vrule == 'c')
            _addSeparator(v, child);
        if (!_below(f)) {
            if (*maxY < *y)
                *maxY = *y;
            return false;
        }
    }
    return true;
}

// Column k holds its right edge until column k + 1 comes, which turns it into the middle
// between that edge and its own left edge.
void Render::_addSeparator(RenderVisit& v, unsigned long child)
{
    _StyleStruct* style = STYLESqueryStyle(styles, nullptr, book, child);
    if (!style || STYLESinqCharItem(style, STYLE_HIDE) == 'a')
        return;
    int width = STYLESinqIntegerItem(style, STYLE_WIDTH);
    if (width <= 0)
        return;
    int columnLeft = left + STYLESinqIntegerItem(style, STYLE_LEFT_INDENT);
    int columnRight = right - STYLESinqIntegerItem(style, STYLE_RIGHT_INDENT);
    if (columnLeft + width < columnRight)
        columnRight = columnLeft + width;
    if (!v.separators.empty())
        v.separators.back() = (v.separators.back() + columnLeft) >> 1;
    v.separators.push_back(columnRight);
}

// A pass resumed after the children still draws the separators between them: they depend
// only on the children's styles, not on their layout.
void Render::_collectSeparators(RenderVisit& v)
{
    if (v.s.hide == 'c')
        return;
    for (unsigned long child = ETgetFChild(book, v.eid); child; child = ETgetRSister(book, child))
        _addSeparator(v, child);
}

// Step 14, the end part: the end tag or the text after. False when the element no longer
// resolves to a style.
bool Render::_endPart(RenderVisit& v)
{
    v.style = STYLESqueryStyle(styles, nullptr, book, v.eid);
    if (!v.style)
        return false;
    v.s = _RENDERstyleValues(v.style);
    if ((flags & RENDER_SHOW_TAGS) && v.tagged) {
        char tag[RENDER_END_TAG_BYTES];
        _StyleStruct* tagStyle = STYLESqueryStyle(styles, PATHget(RENDER_PATH_TAGS), book, v.eid);
        if (ETgetEndTag(book, v.eid, tag, sizeof tag) && *tag && tagStyle) {
            _copyText(tag, RENDER_END_TAG_BYTES);
            _renderAnyText(tagStyle, buffer, -1, 0, v.boxLeft, v.boxRight, top, bottom, x, y, maxY,
                           v.eid, 0, RENDER_KIND_AFTER, v.passFlags | RENDER_TAG_TEXT);
        }
        return true;
    }
    if (v.cdata)
        return true;
    _StyleStruct* textStyle = v.style;
    char* text = getDerivedText(v.eid, -1, &textStyle);
    if (!text)
        return true;
    _copyText(text, RENDER_DERIVED_MAX);
    if (v.resumeAt != RENDER_TEXT_AFTER)
        _derivedBreak(v, textStyle, true, false);
    _layoutBuffer(v, textStyle, RENDER_KIND_AFTER);
    _derivedBreak(v, textStyle, false, false);
    return true;
}

// Step 16, the break after; the next line starts at the parent's indent.
void Render::_breakAfter(RenderVisit& v)
{
    if (v.cdata)
        return;
    int& f = v.passFlags;
    if (v.pageAfter) {
        if (callbacks.pageBreak)
            callbacks.pageBreak(this, client, v.eid, y, maxY, v.s.breakAfter == 's', f);
        *x = 0;
        return;
    }
    if (!v.lineAfter)
        return;
    if (v.s.column)
        *y += v.s.lineSpacing;
    else if (*y < *maxY)
        *y = *maxY;
    int space = v.s.spaceAfter > 0 ? v.s.spaceAfter : 0;
    *y += space;
    if (!v.s.column) {
        if (callbacks.breakBefore)
            callbacks.breakBefore(this, client, v.eid, *x, *y - space, *y, RENDER_BREAK_AFTER, 0,
                                  f);
        _endColumnRun(v);
    }
    _StyleStruct* parentStyle =
        v.parent ? STYLESqueryStyle(styles, nullptr, book, v.parent) : nullptr;
    *x = left + (parentStyle ? STYLESinqIntegerItem(parentStyle, STYLE_LEFT_INDENT) : 0);
}

// Steps 17 and 18: column separators, the side rules and the rule between sisters, then a
// column hands the pen to its next sister beside it.
void Render::_close(RenderVisit& v, int from)
{
    _StyleStruct* style = STYLESqueryStyle(styles, nullptr, book, v.eid);
    if (style)
        v.style = style;
    v.elementBottom = v.s.column ? *y : (*y > *maxY ? *y : *maxY);
    int& f = v.passFlags;
    bool visible = _visibleStart(v) && callbacks.drawLine;
    int top = v.contentTop, bottom = v.elementBottom;
    if (visible && from <= STEP_CLOSE)
        for (size_t i = 0; i + 1 < v.separators.size(); i++)
            callbacks.drawLine(this, client, v.style, v.eid, 0, v.separators[i], top,
                               v.separators[i], bottom, f, RENDER_CHILDREN);
    v.separators.clear();
    if (visible && from <= STEP_RULE_LEFT && leftRule(v.s.vrule))
        callbacks.drawLine(this, client, v.style, v.eid, 0, v.boxLeft, top, v.boxLeft, bottom, f,
                           RENDER_RULE_LEFT);
    if (visible && from <= STEP_RULE_RIGHT && rightRule(v.s.vrule))
        callbacks.drawLine(this, client, v.style, v.eid, 0, v.boxRight, top, v.boxRight, bottom, f,
                           RENDER_RULE_RIGHT);
    if (visible && from <= STEP_RULE_BETWEEN && v.parent && ETgetRSister(book, v.eid)) {
        _StyleStruct* parentStyle = STYLESqueryStyle(styles, nullptr, book, v.parent);
        if (parentStyle && STYLESinqCharItem(parentStyle, STYLE_HRULE) == 'c')
            callbacks.drawLine(this, client, parentStyle, v.eid, 0, v.boxLeft, bottom, v.boxRight,
                               bottom, f, RENDER_RULE_BETWEEN);
    }
    if (v.ownsOverflow)
        f &= ~RENDER_OVERFLOW_OWNED;
    if (v.startsColumn && from <= STEP_RULE_BETWEEN) {
        *y = v.entryY;
        *x = v.boxRight;
    }
}

// Step 19: the rule below, and the report that the element ran past the bottom.
void Render::_ruleBelow(RenderVisit& v)
{
    int& f = v.passFlags;
    if (rightRule(v.s.hrule) && _visibleStart(v) && callbacks.drawLine)
        callbacks.drawLine(this, client, v.style, v.eid, 0, v.boxLeft, v.elementBottom, v.boxRight,
                           v.elementBottom, f, RENDER_RULE_BELOW);
    if (*maxY > bottom && !v.s.column && !(f & RENDER_OVERFLOW_OWNED) && callbacks.infoHook)
        callbacks.infoHook(this, client, v.eid, -1, v.entryX, v.contentTop, x, y, maxY, 0, f);
}
