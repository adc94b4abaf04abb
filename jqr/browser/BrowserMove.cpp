// Hidden elements, the element a line can start with, and moves of the top to an element or to
// a character offset in an element's text.
#include <string.h>

#include "engine/book/et.h"
#include "jqr/browser/browser_private.h"
#include "engine/styles/styles.h"

namespace {

// An element without a style counts as 'o', which none of the tests below treats as hidden.
char hideOf(_StyleStruct* style)
{
    return style ? STYLESinqCharItem(style, STYLE_HIDE) : 'o';
}

} // namespace

// The three tests nest: 'a' passes all of them, 'c' passes this one and the text test, and 't'
// passes the text test alone.
int Browser::_elementIsHidden(unsigned long eid)
{
    char h = hideOf(_style(eid));
    return h == 'c' || h == 'a';
}

int Browser::_elementIsAllHidden(unsigned long eid)
{
    return hideOf(_style(eid)) == 'a';
}

int Browser::_elementIsTextHidden(unsigned long eid)
{
    char h = hideOf(_style(eid));
    return h == 't' || h == 'c' || h == 'a';
}

// Climbs only while each parent is hidden too, so the result is the top of an unbroken hidden run.
// A hidden ancestor above a visible one is not reached, and an element that is not hidden comes
// back unchanged.
unsigned long Browser::_getFurthestHiddenAncestor(unsigned long eid)
{
    unsigned long furthest = eid;
    for (unsigned long e = eid; e && _elementIsHidden(e); e = ETgetParent(et, (EtElement)e))
        furthest = e;
    return furthest;
}

// The root counts as a line start whatever its style, so a backward search has a place to end.
int Browser::_startsLine(unsigned long eid)
{
    return eid == rootEid || _isBreakingElement(eid, nullptr, 0);
}

// The sign of `direction` gives the way to walk and its size says what happens at the end of the
// book. With 1 or -1 a failed search is tried again from the other end, with 2 or -2 it gives up
// and returns its starting element. That element need not start a line, so callers check the
// result with _startsLine.
unsigned long Browser::_getBreakingEid(unsigned long eid, int direction)
{
    if (!et || !eid)
        return eid;
    unsigned long start = _elementIsHidden(eid) ? _getFurthestHiddenAncestor(eid) : eid;
    int step = direction > 0 ? 1 : -1;
    _EtGen* walk = ETnewSequence(et, (EtElement)rootEid, (EtElement)start, 1, step, 1);
    EtElement el;
    int state;
    unsigned long found = 0;
    while (walk && ETnextSequence(walk, &el, &state)) {
        _StyleStruct* style = _style(el);
        if (state > 0) {
            // This test comes before the skip, so a 'c' element can itself be found although its
            // contents are passed over.
            if (style && hideOf(style) != 'a' && _startsLine(el)) {
                found = el;
                break;
            }
            if (step > 0 && style && _elementIsHidden(el))
                ETskipSequence(walk, el, -1);
        } else if (step < 0 && style && _elementIsHidden(el) && ETgetFChild(et, el)) {
            ETskipSequence(walk, el, 1);
        }
    }
    ETdestroySequence(walk);
    if (found)
        return found;
    // The second search uses size 2 and so cannot turn round again: the recursion is one level
    // deep.
    if (direction == 1)
        return _getBreakingEid(_lastEid(), -2);
    if (direction == -1)
        return _getBreakingEid(rootEid, 2);
    return start;
}

// Finds the nearest text that can be shown, outside columns and hidden subtrees. The result is 0
// when `eid` is itself in a column, when the walk runs out, or when it meets an element without a
// style.
unsigned long Browser::_getClosestCdata(unsigned long eid, char forward)
{
    if (_isColumn(_style(eid)))
        return 0;
    _EtGen* walk = ETnewSequence(et, (EtElement)rootEid, (EtElement)eid, 1, forward ? 1 : -1, 1);
    EtElement el;
    int state;
    unsigned long found = 0;
    while (walk && ETnextSequence(walk, &el, &state)) {
        _StyleStruct* style = _style(el);
        if (!style)
            break;
        if (_elementIsTextHidden(el)) {
            // A hidden subtree is skipped at the side the walk meets first: its start going
            // forward, its end going backward.
            if (forward && state > 0)
                ETskipSequence(walk, el, -1);
            else if (!forward && state < 0 && ETgetFChild(et, el))
                ETskipSequence(walk, el, 1);
            continue;
        }
        if (ETisCdata(et, el) && !_isColumn(style)) {
            found = el;
            break;
        }
    }
    ETdestroySequence(walk);
    return found;
}

unsigned long Browser::_getShownBreakingEid(unsigned long shown, int direction)
{
    // Shown at the owner's asking, an element whose first line starts inside it (a chapter at
    // its heading) is shown from there whichever way the view moves; a scroll up by a line
    // still goes to the line before.
    if (direction < 0 && moving) {
        // The search with 2 may return `shown` unchanged or an element past it, hence both checks
        // on the result.
        unsigned long inside = _getBreakingEid(shown, 2);
        if (ETisDescendant(et, (EtElement)inside, (EtElement)shown) && _startsLine(inside))
            return inside;
    }
    return _getBreakingEid(shown, direction);
}

// Decides whether `shown` sits in the middle of running text, where the window must start at a
// line of that text and not at a breaking element. On 1 the outputs hold the text before it and
// its last character, or offset 0 when `shown` is the text itself.
int Browser::_canMoveToCdataElementOffset(unsigned long* outEid, long* outOffset, unsigned long eid,
                                          unsigned long shown, _StyleStruct* shownStyle,
                                          unsigned long breaking, char forward)
{
    // An element whose first line starts inside it (a chapter at its heading) is shown from
    // there, not from the text before it.
    if (shown == breaking || _isColumn(shownStyle) ||
        ETisDescendant(et, (EtElement)breaking, (EtElement)shown))
        return 0;
    if (forward && (!moving || ETisDescendant(et, (EtElement)eid, (EtElement)breaking)))
        return 0;
    unsigned long c = _getClosestCdata(shown, 0);
    // A break between the text and `shown` means the text belongs to an earlier line. With text
    // 10, break 12 and `shown` 14 the answer is 0; with text 13 it is that text's last character.
    if (!c || (shown >= breaking && breaking >= c))
        return 0;
    *outEid = c;
    *outOffset = c == shown ? 0 : ETgetDataLength(et, (EtElement)c) - 1;
    return 1;
}

void Browser::_moveToElement(unsigned long eid, char redraw_, char forward, char wrap)
{
    // Line and page moves pass the element before the top or after the last record, so at either
    // end of the book this quietly does nothing.
    if (!et || eid < rootEid || eid > _lastEid())
        return;
    unsigned long shown = _elementIsHidden(eid) ? _getFurthestHiddenAncestor(eid) : eid;
    int direction = forward ? (wrap ? 1 : 2) : (wrap ? -1 : -2);
    unsigned long breaking = _getShownBreakingEid(shown, direction);
    _StyleStruct* shownStyle = _style(shown);
    if (_elementIsAllHidden(breaking) || !_startsLine(breaking) || !shownStyle)
        return;
    unsigned long textEid;
    long textOffset;
    if (_canMoveToCdataElementOffset(&textEid, &textOffset, eid, shown, shownStyle, breaking,
                                     forward)) {
        // The top will be in the text before, but the owner is told of the element it asked for.
        // The text found is neither hidden nor in a column, so the call below does not come back
        // here.
        reportEid = shown;
        _moveToElement(textEid, (int)textOffset, redraw_, 0);
        return;
    }
    // When the window is already laid out from this element's start, its records are kept and only
    // the redraw follows.
    if (!(top.eid == breaking && top.kind == RENDER_ELEMENT && (flags & BROWSER_LAID_OUT))) {
        memset(&top, 0, sizeof top);
        top.eid = breaking;
        top.kind = RENDER_ELEMENT;
        top.offset = -1;
        _clear();
        bottom.eid = 0;
        bottom.offset = 0;
    }
    if (redraw_)
        redraw();
    _setVerticalValue();
}

// Puts the line holding the character at the top. The top is first set to a provisional value,
// which _lineCalc replaces during the measure with the start of that line.
void Browser::_moveToElement(unsigned long eid, int offset, char redraw_, char forward)
{
    if (!et || eid < rootEid || eid > _lastEid())
        return;
    if (_elementIsTextHidden(eid) || _isColumn(_style(eid))) {
        _moveToElement(eid, redraw_, forward, 1);
        return;
    }
    unsigned long breaking = _getBreakingEid(eid, forward ? 1 : -1);
    memset(&top, 0, sizeof top);
    top.eid = breaking;
    if (!ETgetData(et, (EtElement)eid, nullptr, nullptr, nullptr)) {
        top.kind = RENDER_ELEMENT;
        top.offset = -1;
    } else {
        // The offset just past the last character is accepted: in a text of 20, 20 stays and 21
        // becomes 0.
        if (offset > ETgetDataLength(et, (EtElement)eid))
            offset = 0;
        top.kind = RENDER_TEXT;
        top.offset = offset;
        _measureToLine(breaking, eid, offset);
        // The layout pass starts at the piece's element; without a piece found, at the start.
        if (top.kind == RENDER_TEXT && top.eid == breaking && !ETisCdata(et, (EtElement)breaking)) {
            top.kind = RENDER_ELEMENT;
            top.offset = -1;
        }
    }
    _clear();
    bottom.eid = 0;
    bottom.offset = 0;
    if (redraw_)
        redraw();
    _setVerticalValue();
}

// Lays out from `breaking` up to `eid` without painting. It changes `top` and `target` as it goes,
// so a caller that only wants the measure must save and restore both, as the page-up code does.
bool Browser::_measureToLine(unsigned long breaking, unsigned long eid, int offset)
{
    target.state = 0;
    target.wantedEid = eid;
    target.wantedOffset = offset;
    target.hitX = target.hitY = target.lineX = target.lineY = target.lineBottom = -1;
    target.lineEid = 0;
    target.lineOffset = 0;
    flags &= ~(unsigned long)(BROWSER_LINE_FOUND | BROWSER_OFFSET_REACHED);
    if (layoutWidth <= 0 || !render)
        return false;
    render->columnMode = 0;
    _EtGen* walk = ETnewSequence(et, (EtElement)rootEid, (EtElement)breaking, 1, 1, 0);
    EtElement el;
    int state;
    // The pen runs on from element to element, as in a layout from the line start.
    int x = 0, y = 0, maxY = 0;
    while (walk && ETnextSequence(walk, &el, &state) && el <= eid) {
        // An element the walk climbs out of ends here (its text after, its space after), as
        // it does in the layout.
        int pass = state < 0 ? RENDER_END_ONLY : 0;
        render->drawElement(el, 0, 0, 0, BROWSER_MARGIN, layoutWidth - BROWSER_MARGIN,
                            RENDER_MEASURE | RENDER_NO_BOTTOM | BROWSER_PASS_LINE_CALC | pass, &x,
                            &y, &maxY, RENDER_ELEMENT);
        if (flags & BROWSER_LINE_FOUND)
            break;
    }
    ETdestroySequence(walk);
    render->columnMode = 0;
    // Reaching the element is enough, even if its pieces ended before the wanted offset.
    return (flags & BROWSER_OFFSET_REACHED) != 0;
}

// Takes the pieces in layout order. State 0 means no piece seen yet, 1 a line being followed, 2
// the search is over.
void Browser::_lineCalc(unsigned long eid, int offset, short length, short x, short baseline,
                        short descent)
{
    if (target.state == 2) {
        flags |= BROWSER_LINE_FOUND;
        return;
    }
    if (target.state == 0) {
        target.lineEid = eid;
        target.lineOffset = offset;
        target.lineLength = length;
        target.lineX = x;
        target.lineY = baseline;
        target.lineBottom = baseline + descent;
        target.state = 1;
    }
    // Tested before a new line is recorded, so the line fields still describe the wanted line when
    // the search stops.
    if ((flags & BROWSER_OFFSET_REACHED) && eid > target.wantedEid) {
        target.state = 2;
        flags |= BROWSER_LINE_FOUND;
        return;
    }
    // A piece starts a new line when its baseline lies below the current line's bottom. With
    // baseline 20 and descent 5 the bottom is 25: a piece at 22 is on the same line, one at 40
    // begins the next.
    if (target.lineBottom < baseline) {
        target.lineEid = eid;
        target.lineOffset = offset;
        target.lineLength = length;
        target.lineX = x;
        target.lineY = baseline;
        target.lineBottom = baseline + descent;
    }
    // A line starts without the blanks before its first piece: a wanted offset among them,
    // before the element's first piece, is on that piece's line.
    bool reached = offset <= target.wantedOffset || !(flags & BROWSER_OFFSET_REACHED);
    // Each piece up to the wanted offset moves the top to its own line. For offset 30 and pieces
    // of length 12 at 0, 13 and 26, all three set it and the last ends the search, since 30 is
    // within 38.
    if (eid == target.wantedEid && reached) {
        flags |= BROWSER_OFFSET_REACHED;
        target.hitX = x;
        target.hitY = baseline;
        target.hitLength = length;
        top.kind = RENDER_TEXT;
        top.eid = target.lineEid;
        top.offset = target.lineOffset;
        top.x1 = target.lineX;
        if (target.wantedOffset <= offset + length) {
            target.state = 2;
            flags |= BROWSER_LINE_FOUND;
        }
    }
}

int Browser::_notifyTop(unsigned long eid, int how)
{
    return topCallback ? topCallback(this, clientData, eid, how) : 0;
}

// `moving` stays set through the callback and makes _getShownBreakingEid prefer a line start
// inside the element. The callback runs even when the top did not change.
int Browser::moveToElement(unsigned long eid, char redraw_, char forward)
{
    reportEid = 0;
    moving = 1;
    if (render)
        render->startEvent();
    _moveToElement(eid, redraw_, forward, 1);
    if (render)
        render->endEvent();
    int result = _notifyTop(reportEid ? reportEid : top.eid, 0);
    reportEid = 0;
    moving = 0;
    return result;
}

// Leaves `moving` alone, so a fall back to the element move does not ask for that preference.
// `reportEid` can still be set on that path.
int Browser::moveToElement(unsigned long eid, int offset, char redraw_, char forward)
{
    reportEid = 0;
    if (render)
        render->startEvent();
    _moveToElement(eid, offset, redraw_, forward);
    if (render)
        render->endEvent();
    int result = _notifyTop(reportEid ? reportEid : top.eid, 0);
    reportEid = 0;
    return result;
}
