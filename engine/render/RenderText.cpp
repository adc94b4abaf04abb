// Text line layout: a run of text cleaned of control characters, broken into pieces that fit
// the box, justified and handed to the client piece by piece. Sizes come only from the
// client's text extent callback; words are fitted by growing or shrinking a first estimate
// rather than measuring character by character.
#include <string.h>

#include <string>

#include "engine/base/err.h"
#include "engine/base/str.h"
#include "engine/book/et.h"
#include "engine/styles/styles.h"
#include "engine/render/Render.h"
#include "engine/render/render_private.h"

namespace {

// A blank at which a line may break.
bool breakable(char c)
{
    int bits = strItab_global[(unsigned char)c];
    return (bits & STR_SPACE) && !(bits & STR_NOBREAK);
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// How many breakable blanks start at pos.
int blankRun(const char* text, int pos, int length)
{
    int end = pos;
    while (end < length && breakable(text[end]))
        end++;
    return end - pos;
}

// Outside verbatim text a run of blanks (a line end of the source and the indentation after
// it, most often) shows as one blank: the text as it is shown.
std::string shownBlanks(const char* text, int length)
{
    std::string out;
    out.reserve(length);
    for (int pos = 0; pos < length;) {
        int run = blankRun(text, pos, length);
        out += run ? ' ' : text[pos];
        pos += run ? run : 1;
    }
    return out;
}

bool hasBlankRun(const char* text, int length)
{
    for (int pos = 0; pos + 1 < length; pos++)
        if (breakable(text[pos]) && breakable(text[pos + 1]))
            return true;
    return false;
}

// The position after the breakable blanks at pos; a verbatim text keeps its blanks.
int skipBlanks(const char* text, int pos, int length, bool verbatim)
{
    if (!verbatim)
        while (pos < length && breakable(text[pos]))
            pos++;
    return pos;
}

} // namespace

bool _RENDERisVerbatim(_StyleStruct* style)
{
    return STYLESinqCharItem(style, STYLE_JUSTIFICATION) == 'v';
}

void Render::fixstring(char* text, int n)
{
    static char table[256];
    static bool built = false;
    if (!built) {
        for (int c = 0; c < 256; c++)
            table[c] = (char)c;
        for (char c : {'\n', '\r', '\t', '\f', '\v'})
            table[(unsigned char)c] = ' ';
        built = true;
    }
    if (!text)
        return;
    for (int i = 0; n < 0 ? text[i] != '\0' : i < n; i++)
        text[i] = table[(unsigned char)text[i]];
}

void Render::lineBreak(_StyleStruct* style, int left, int right, int* x, int* y)
{
    (void)y;
    int start = left + STYLESinqIntegerItem(style, STYLE_LEFT_INDENT);
    *x = *x > start ? right - STYLESinqIntegerItem(style, STYLE_RIGHT_INDENT) : start;
}

void Render::drawText(_StyleStruct* style, unsigned long eid, char* text, int left, int right,
                      int top, int bottom, int* x, int* y, int* maxY, int passFlags)
{
    if (!style || !text || !x || !y || !maxY || !buffer)
        return;
    RenderStyleValues s = _RENDERstyleValues(style);
    int boxLeft = left + s.leftIndent, boxRight = right - s.rightIndent;
    if (s.width > 0 && boxLeft + s.width < boxRight)
        boxRight = boxLeft + s.width;
    if (_RENDERlineBreak(s.breakBefore, s.spaceBefore)) {
        if (*y < *maxY)
            *y = *maxY;
        *x = boxLeft;
        if (s.spaceBefore > 0)
            *y += s.spaceBefore;
    }
    _copyText(text, -1);
    _renderAnyText(style, buffer, -1, 0, boxLeft, boxRight, top, bottom, x, y, maxY, eid, 0,
                   RENDER_KIND_TEXT, passFlags);
    if (_RENDERlineBreak(s.breakAfter, s.spaceAfter)) {
        if (*y < *maxY)
            *y = *maxY;
        *x = boxLeft;
        if (s.spaceAfter > 0)
            *y += s.spaceAfter;
    }
}

// A verbatim text keeps its line ends: each line after the first starts a new line of its own.
void Render::_renderAnyText(_StyleStruct* style, char* text, int length, int breakWords, int left,
                            int right, int top, int bottom, int* x, int* y, int* maxY,
                            unsigned long eid, int offset, int kind, int passFlags)
{
    if (length < 0)
        length = (int)strlen(text);
    if (callbacks.setFont)
        callbacks.setFont(this, client, style);
    if (!_RENDERisVerbatim(style)) {
        fixstring(text, length);
        _renderText(style, text, length, breakWords, left, right, top, bottom, x, y, maxY, eid,
                    offset, kind, passFlags);
    } else {
        bool column = (style->flags >> STYLE_FLAG_COLUMN) & 1;
        int lineSpacing = STYLESinqIntegerItem(style, STYLE_LINE_SPACING);
        for (int start = 0, first = 1;; first = 0) {
            if (*y > bottom && !(passFlags & (RENDER_NO_BOTTOM | RENDER_IN_COLUMNS)))
                break;
            int end = start;
            while (end < length && !isLineEnd(text[end]))
                end++;
            if (!first) {
                *y += lineSpacing;
                *x = left;
                if (!column && callbacks.infoHook)
                    callbacks.infoHook(this, client, eid, offset + start, 0, 0, x, y, maxY, 1,
                                       passFlags);
            }
            fixstring(text + start, end - start);
            _renderText(style, text + start, end - start, breakWords, left, right, top, bottom, x,
                        y, maxY, eid, offset + start, kind, passFlags);
            if (end >= length)
                break;
            start = end + 1;
        }
    }
    if (callbacks.setFont)
        callbacks.setFont(this, client, nullptr);
}

// One run without line ends: pieces that fit the rest of the line, then new lines.
void Render::_renderText(_StyleStruct* style, char* text, int length, int breakWords, int left,
                         int right, int top, int bottom, int* x, int* y, int* maxY,
                         unsigned long eid, int offset, int kind, int passFlags)
{
    bool verbatim = _RENDERisVerbatim(style);
    bool column = (style->flags >> STYLE_FLAG_COLUMN) & 1;
    int lineSpacing = STYLESinqIntegerItem(style, STYLE_LINE_SPACING);
    bool retried = false;
    int pos = 0;
    while (pos < length && (*y <= bottom || (passFlags & (RENDER_NO_BOTTOM | RENDER_IN_COLUMNS)))) {
        // A line never starts with a blank: not when a text that followed an inline element
        // found no room behind it, nor when a pass resumes at a line's start, which then lays
        // out the line as the first pass did.
        if (*x <= left)
            pos = skipBlanks(text, pos, length, verbatim);
        if (pos >= length)
            break;
        int width = 0, descent = 0, ascent = 0;
        int n = _findNumChars(text + pos, length - pos, style, *x <= left ? 1 : breakWords,
                              right - *x, &width, &descent, &ascent);
        if (n > 0) {
            retried = false;
            pieceWidth = width, pieceAscent = ascent, pieceDescent = descent;
            _placePiece(style, text + pos, n, left, right, top, bottom, x, y, maxY, eid,
                        offset + pos, kind, passFlags, pos + n >= length);
            pos = skipBlanks(text, pos + n, length, verbatim);
            if (pos >= length)
                break;
        } else if (retried) {
            _reportNoFit(eid);
            return;
        } else {
            retried = true;
        }
        *x = left;
        *y += lineSpacing;
        // The new line's report gives the offset of its first character.
        pos = skipBlanks(text, pos, length, verbatim);
        if (!column && callbacks.infoHook)
            callbacks.infoHook(this, client, eid, offset + pos, 0, 0, x, y, maxY, 1, passFlags);
    }
}

// Justifies and hands one piece to the client when its line is inside the window, then moves
// the pen past it. A centred or right-aligned last piece of a text shares its line with what
// follows it.
void Render::_placePiece(_StyleStruct* style, const char* text, int n, int left, int right, int top,
                         int bottom, int* x, int* y, int* maxY, unsigned long eid, int offset,
                         int kind, int passFlags, bool last)
{
    char just = STYLESinqCharItem(style, STYLE_JUSTIFICATION);
    int lineSpacing = STYLESinqIntegerItem(style, STYLE_LINE_SPACING);
    if (just != 'l' && just != 'v' && *x <= left) {
        int lineWidth = pieceWidth;
        if (last)
            lineWidth += _lookAhead(eid, kind, right - *x - pieceWidth);
        if (just == 'c')
            *x += (right - *x - lineWidth) / 2;
        if (just == 'r')
            *x = right - lineWidth;
    }
    int lineBottom = *y + lineSpacing + pieceDescent;
    if (*maxY < lineBottom)
        *maxY = lineBottom;
    columnFilled = 1;
    bool inside = (lineBottom >= top && (*y <= bottom || (passFlags & RENDER_IN_COLUMNS))) ||
                  (passFlags & RENDER_NO_BOTTOM);
    if (inside && callbacks.drawText)
        _drawPiece(style, text, n, *x,
                   *y + lineSpacing - STYLESinqIntegerItem(style, STYLE_VERTICAL_OFFSET), eid,
                   offset, kind, passFlags);
    *x += pieceWidth;
}

// A piece goes to the client in parts that end with the first blank of each run of blanks, each
// where it shows: the client draws (and records) the one blank shown, and the next part starts
// where the text before it, its runs taken as one blank, ends.
void Render::_drawPiece(_StyleStruct* style, const char* text, int n, int x, int baseline,
                        unsigned long eid, int offset, int kind, int passFlags)
{
    if (_RENDERisVerbatim(style) || !hasBlankRun(text, n)) {
        callbacks.drawText(this, client, style, text, n, x, baseline, eid, offset, kind,
                           passFlags);
        return;
    }
    int start = 0;
    for (int pos = 0; pos < n;) {
        int run = blankRun(text, pos, n);
        pos += run ? run : 1;
        bool ends = run >= 2 || pos >= n;
        if (!ends)
            continue;
        int before = 0, ascent, descent;
        _measure(style, text, start, &before, &ascent, &descent);
        int length = (run >= 2 ? pos - run + 1 : pos) - start;
        callbacks.drawText(this, client, style, text + start, length, x + before, baseline, eid,
                           offset + start, kind, passFlags);
        start = pos;
    }
}

void Render::_reportNoFit(unsigned long eid)
{
    if (warnedNoFit)
        return;
    warnedNoFit = 1;
    ERRraise(nullptr, RENDER_ERR_NO_FIT, eid);
}

void Render::_measure(_StyleStruct* style, const char* text, int length, int* width, int* ascent,
                      int* descent)
{
    *width = *ascent = *descent = 0;
    if (length <= 0 || !callbacks.textExtent)
        return;
    if (text && !_RENDERisVerbatim(style) && hasBlankRun(text, length)) {
        std::string shown = shownBlanks(text, length);
        callbacks.textExtent(this, client, style, shown.c_str(), (int)shown.size(), ascent,
                             descent, width);
        return;
    }
    callbacks.textExtent(this, client, style, text, length, ascent, descent, width);
}

// The first guess of how many characters fit: the available width over the width of a
// typical character.
int Render::_estimate(_StyleStruct* style, int length, int available)
{
    int ascent = 0, descent = 0, width = 0;
    if (callbacks.textExtent)
        callbacks.textExtent(this, client, style, nullptr, 1, &ascent, &descent, &width);
    if (width < 1)
        return length;
    int n = available / width;
    return n < length ? n : length;
}

// How many characters of the text fit into the available width, cut at a breakable blank
// (inside a word only when breakWords is set); 0 when none fit.
int Render::_findNumChars(const char* text, int length, _StyleStruct* style, int breakWords,
                          int available, int* width, int* descent, int* ascent)
{
    *width = *descent = *ascent = 0;
    if (available <= 0 || length <= 0)
        return 0;
    int estimate = _estimate(style, length, available);
    int n = estimate;
    if (n < length) {
        if (n > 0 && breakable(text[n - 1])) {
            while (n > 0 && breakable(text[n - 1]))
                n--;
        } else if (!breakable(text[n])) {
            while (n < length && !breakable(text[n]))
                n++;
        }
    }
    int w, a, d;
    _measure(style, text, n, &w, &a, &d);
    if (n < length || w > available) {
        while (w < available && n < length) {
            int end = n;
            while (end < length && breakable(text[end]))
                end++;
            while (end < length && !breakable(text[end]))
                end++;
            int more, ma, md;
            _measure(style, text + n, end - n, &more, &ma, &md);
            if (w + more > available)
                break;
            n = end, w += more;
            if (ma > a)
                a = ma;
            if (md > d)
                d = md;
        }
        while (w > available && n > 0) {
            int start = n;
            while (start > 0 && !breakable(text[start - 1]))
                start--;
            while (start > 0 && breakable(text[start - 1]))
                start--;
            int less, la, ld;
            _measure(style, text + start, n - start, &less, &la, &ld);
            n = start, w -= less;
        }
    }
    if (n == 0) {
        if (!breakWords)
            return 0;
        return _fitByCharacters(text, length, style, estimate, available, width, descent, ascent);
    }
    *width = w, *ascent = a, *descent = d;
    return n;
}

// Inside a word: the longest count of characters that fits, found by stepping from the
// estimate.
int Render::_fitByCharacters(const char* text, int length, _StyleStruct* style, int estimate,
                             int available, int* width, int* descent, int* ascent)
{
    int n = estimate > 0 && estimate < length ? estimate : length;
    int w, a, d;
    _measure(style, text, n, &w, &a, &d);
    while (n > 0 && w > available)
        _measure(style, text, --n, &w, &a, &d);
    if (n == 0)
        return 0;
    while (n < length) {
        int nw, na, nd;
        _measure(style, text, n + 1, &nw, &na, &nd);
        if (nw > available)
            break;
        n++, w = nw, a = na, d = nd;
    }
    *width = w, *ascent = a, *descent = d;
    return n;
}

// The width of what follows a text's last piece on the same line: the texts before (or own
// texts) of the elements after it, up to the first line break, within the available width.
int Render::_lookAhead(unsigned long eid, int kind, int available)
{
    unsigned long range = root ? root : ETgetRoot(book);
    _EtGen* walk = ETnewSequence(book, range, eid, kind == RENDER_KIND_BEFORE ? 1 : -1, 1, 1);
    if (!walk)
        return 0;
    int sum = 0;
    EtElement el;
    int state;
    while (ETnextSequence(walk, &el, &state)) {
        if (el == eid && state > 0)
            continue; // the element whose text before ends the piece
        _StyleStruct* style = STYLESqueryStyle(styles, nullptr, book, el);
        if (!style)
            continue;
        RenderStyleValues s = _RENDERstyleValues(style);
        if (state < 0) {
            if (_RENDERlineBreak(s.breakAfter, s.spaceAfter != 0 ? 1 : 0) ||
                _RENDERpageBreak(s.breakAfter))
                break;
            if (s.column) {
                unsigned long parent = ETgetParent(book, el);
                _StyleStruct* ps =
                    parent ? STYLESqueryStyle(styles, nullptr, book, parent) : nullptr;
                if (!ps || !((ps->flags >> STYLE_FLAG_COLUMN) & 1))
                    break;
            }
            continue;
        }
        if (_RENDERlineBreak(s.breakBefore, s.spaceBefore != 0 ? 1 : 0) ||
            _RENDERpageBreak(s.breakBefore))
            break;
        if (s.hide == 'a') {
            ETskipSequence(walk, el, -1);
            continue;
        }
        if (s.hide != 'o')
            continue;
        bool whole = false;
        sum += _measureAhead(el, style, available - sum, &whole);
        if (!whole)
            break;
    }
    ETdestroySequence(walk);
    return sum;
}

// The width of the part of an element's text before (its own text when it has none) that fits
// into the available width without breaking a word; whole tells whether all of it fits.
int Render::_measureAhead(unsigned long eid, _StyleStruct* style, int available, bool* whole)
{
    _StyleStruct* textStyle = style;
    const char* text = getDerivedText(eid, 1, &textStyle);
    if (!text) {
        text = ETgetText(book, eid);
        textStyle = style;
    }
    *whole = true;
    if (!text || !*text)
        return 0;
    std::string copy(text);
    fixstring(&copy[0], (int)copy.size());
    int width, descent, ascent;
    int n = _findNumChars(copy.c_str(), (int)copy.size(), textStyle, 0, available, &width, &descent,
                          &ascent);
    *whole = n == (int)copy.size();
    return n > 0 ? width : 0;
}
