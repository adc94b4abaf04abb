// The redraw pass, exposes, resizes and repainting from the layout records.
#include <algorithm>
#include <string>

#include <string.h>

#include "engine/base/fal.h"
#include "engine/base/ili.h"
#include "engine/base/tree.h"
#include "engine/book/et.h"
#include "jqr/browser/browser_private.h"
#include "engine/styles/styles.h"
#include "jqr/pdraw/Pdraw.h"
#include "jqr/pfonts/Pfont.h"

// Paints the view, either by running the renderer over the element sequence or by replaying the
// records an earlier pass left. _handleExpose gathers exposed rectangles and, on the last one,
// calls _redraw for a first layout or _redrawArea once BROWSER_LAID_OUT is set. _keep puts one
// copy of each record in two trees: geomTree, walked from the top down, serves repaints of a band,
// and elementTree, walked in document order, serves _redrawRegion. Both kinds of repaint end in
// _redrawRecord, which draws text, rules and icons without recording them again.
void Browser::_redraw(int x, int y, int maxY, int topY, int bottomY, unsigned long eid,
                      int textOffset, int passFlags, RenderDrawObject resumeAt)
{
    if (!render || !et || !eid)
        return;
    // A negative offset means the element is drawn from its start and not continued. This must be
    // noted before the offset becomes 0, since 0 alone is also a place to continue from.
    bool fromStart = textOffset < 0;
    if (fromStart)
        textOffset = 0;
    render->startEvent();
    render->columnMode = 0;
    unsigned long lastShown = eid;
    int flagsUsed = passFlags;
    if (y < bottomY) {
        // When resuming at RENDER_TEXT_AFTER or a later part, the element's content is already
        // behind, so the walk enters at the element's end instead of its start.
        int state = resumeAt >= RENDER_TEXT_AFTER ? -1 : 1;
        _EtGen* walk = ETnewSequence(et, (EtElement)rootEid, (EtElement)eid, state, 1, 0);
        EtElement el;
        bool first = true;
        while (walk && ETnextSequence(walk, &el, &state)) {
            flagsUsed = passFlags;
            // The flags are rebuilt from passFlags on each turn, because they depend on whether
            // the walk is leaving an element or continuing the first one.
            if (state < 0)
                flagsUsed |= RENDER_END_ONLY;
            else if (first && !fromStart)
                flagsUsed |= RENDER_CONTINUE;
            // The offset and the resume point belong to the first element alone. x, y and maxY go
            // by address, so each element starts where the one before it stopped.
            unsigned long shown =
                render->drawElement(el, first ? textOffset : 0, topY, bottomY, BROWSER_MARGIN,
                                    contentWidth - BROWSER_MARGIN, flagsUsed, &x, &y, &maxY,
                                    first ? resumeAt : RENDER_ELEMENT);
            first = false;
            if (!(flagsUsed & RENDER_MEASURE) && shown && state > 0)
                lastShown = shown;
            if (y > bottomY)
                break;
        }
        ETdestroySequence(walk);
    }
    render->columnMode = 0;
    render->endEvent();
    // A pass that stopped at the bottom inside a text leaves the renderer's font set; repaints
    // from the records take each piece's font from its style.
    currentFont = nullptr;
    // The bottom element changes after a painting pass whose band reached the lower edge of the
    // window; a smaller band says nothing about it.
    if (!(flagsUsed & RENDER_MEASURE) && bottomY >= viewHeight)
        bottom.eid = lastShown;
    if (!(flagsUsed & RENDER_MEASURE))
        _showHits(topY, bottomY);
}

void Browser::_handleExpose(int x, int y, int width, int height, int count)
{
    // A negative value means that nothing has been gathered yet. While gathering, clipRect[2]
    // holds a right edge, not a width: exposes at x 10, width 20 and x 50, width 30 leave 10 and
    // 80.
    exposeTop = exposeTop < 0 ? y : std::min(exposeTop, y);
    exposeBottom = std::max(exposeBottom, y + height);
    clipRect[0] = clipRect[0] < 0 ? x : std::min(clipRect[0], x);
    clipRect[2] = std::max(clipRect[2], x + width);
    // More exposes of the same series follow, so painting waits for the last and covers their
    // union once.
    if (count > 0)
        return;
    if (inlineExposeOnly && activeRasterRec) {
        _redrawRecord(activeRasterRec, 0, 0);
    } else if (flags & BROWSER_LAID_OUT) {
        // Here the right edge becomes a width, so the 10 and 80 above turn into 10 and 70, with
        // top and height filled in beside them.
        int left = clipRect[0], right = clipRect[2];
        clipRect[0] = left;
        clipRect[1] = exposeTop;
        clipRect[2] = right - left;
        clipRect[3] = exposeBottom - exposeTop;
        _redrawArea(exposeTop, exposeBottom, 0);
    } else {
        // The first layout covers the whole window and not just the exposed part, so the gathered
        // rectangle is unset before drawing.
        for (int& c : clipRect)
            c = -1;
        _redraw(top.x1, top.lineTop, top.lineTop, 0, viewHeight, top.eid, (int)top.offset, 0,
                top.kind);
        flags |= BROWSER_LAID_OUT;
    }
    exposeTop = exposeBottom = -1;
    for (int& c : clipRect)
        c = -1;
}

void Browser::_handleResize(int width, int height)
{
    int oldWidth = layoutWidth, oldHeight = viewHeight;
    long minWidth = 0;
    getMinMax(&minWidth, nullptr, nullptr, nullptr);
    viewHeight = height;
    // The layout never gets narrower than the minimum: a window of 200 with a minimum of 300 is
    // laid out at 300.
    layoutWidth = std::max(width, (int)minWidth);
    if (!pdraw || !et)
        return;
    if (resizeCallback)
        resizeCallback(this, clientData, layoutWidth - 2 * BROWSER_MARGIN, viewHeight);
    STYLESreset(styles);
    _setupHScroll();
    _clear();
    _resetInlines(1, 0);
    // A new width moves the line ends, so a top position inside a text cannot be kept. The view
    // restarts at the beginning of an element, which _getBreakingEid finds from the old top; the
    // root needs no such search.
    top.offset = -1;
    top.x1 = top.y1 = top.lineTop = 0;
    if (top.eid > rootEid) {
        top.eid = _getBreakingEid(top.eid, -1);
        top.kind = RENDER_ELEMENT;
    }
    if (layoutWidth < oldWidth || viewHeight < oldHeight)
        pdraw->refreshWindow(true);
    else
        pdraw->clearWindow();
}

void Browser::_redrawArea(int topY, int bottomY, int passFlags)
{
    TREEstartSeq(geomTree, nullptr);
    void* item;
    while (TREEnextSeq(geomTree, &item)) {
        _BrowserGeomRec* r = (_BrowserGeomRec*)item;
        // The walk is ordered by y1. A record ending above the band is passed over because a later
        // one may reach into it, while the first one starting below the band ends the walk.
        if (_BROWSERrecordBottom(r) < topY)
            continue;
        if (r->y1 > bottomY)
            break;
        _redrawRecord(r, 0, passFlags);
    }
    _showHits(topY, bottomY);
}

void Browser::_redrawRecord(_BrowserGeomRec* rec, int skip, int passFlags)
{
    if (!rec)
        return;
    _StyleStruct* style = _style(rec->eid);
    switch (rec->kind) {
    case RENDER_RULE_ABOVE:
    case RENDER_CHILDREN:
    case RENDER_RULE_LEFT:
    case RENDER_RULE_RIGHT:
    case RENDER_RULE_BETWEEN:
    case RENDER_RULE_BELOW:
        _drawLine(style, rec->eid, 0, rec->x1, rec->y1, rec->x2, rec->y2, 0, passFlags, rec->kind);
        break;
    case RENDER_START: {
        int x = rec->x1;
        // The recorded x1 is the final left edge. Without BROWSER_PASS_AT_X, _drawIcon would apply
        // the style's position to it again and shift the mark.
        _drawAnnot(rec->eid, &x, rec->y2, nullptr, 0, passFlags | BROWSER_PASS_AT_X);
        break;
    }
    case RENDER_TEXT_BEFORE:
    case RENDER_TEXT:
    case RENDER_TEXT_AFTER: {
        _StyleStruct* textStyle = nullptr;
        const char* text = nullptr;
        if (rec->kind == RENDER_TEXT) {
            text = ETgetText(et, (EtElement)rec->eid);
            textStyle = style;
        } else {
            // The renderer's own buffer or the sheet's string: not ours to free.
            text = render->getDerivedText(rec->eid, rec->kind == RENDER_TEXT_BEFORE ? 1 : -1,
                                          &textStyle);
        }
        // The record is checked against the text as it is now; one that reaches past its end draws
        // nothing. skip must leave at least one character.
        if (text && textStyle && rec->offset >= 0 && skip >= 0 && skip < rec->length &&
            rec->offset + rec->length <= (long)strlen(text)) {
            // Line ends and tabs are blanks on the screen, as the renderer laid them out, and
            // the characters skipped are measured as they were drawn.
            std::string piece(text + rec->offset, (size_t)rec->length);
            Render::fixstring(&piece[0], rec->length);
            int x = rec->x1;
            Pfont* font = skip > 0 ? _inqFont(textStyle) : nullptr;
            if (font) {
                int w = 0;
                pdraw->extent(font, &piece[0], skip, nullptr, nullptr, &w, nullptr);
                x += w;
            }
            // The offset moves along with the skipped characters, so that _drawText compares true
            // positions with the selection: a record at 100 with 5 skipped is drawn as 105.
            _drawText(textStyle, piece.data() + skip, rec->length - skip, x, rec->y2, rec->eid,
                      (int)(rec->offset + skip), rec->kind, 1, passFlags, 0);
        }
        break;
    }
    case RENDER_INLINE:
        _redrawInline(rec, passFlags);
        break;
    case RENDER_ICON:
        if (style)
            _drawIcon(style, rec->eid, rec->x1, rec->y2,
                      STYLESinqStringItem(style, STYLE_ICON_TYPE), nullptr, 1, 0,
                      passFlags | BROWSER_PASS_AT_X);
        break;
    default:
        break;
    }
}

_BrowserGeomRec* Browser::_keep(const _BrowserGeomRec& rec)
{
    // The copy lives in the arena, so callers may pass a record from the stack. On a failed
    // allocation neither tree is touched.
    _BrowserGeomRec* kept = (_BrowserGeomRec*)FALLOCalloc(arena, (int)sizeof rec, 0);
    if (!kept)
        return nullptr;
    *kept = rec;
    TREEinsert(geomTree, kept);
    TREEinsert(elementTree, kept);
    return kept;
}

void Browser::_clearBand(int x, int y, int width, int height)
{
    if (pdraw && width > 0 && height > 0)
        pdraw->clearArea(x, y, width, height);
}

namespace {

// A position lies inside a record: same element and part, its offset among the record's.
bool inside(const _BrowserGeomRec* pos, const _BrowserGeomRec* r)
{
    return pos->eid == r->eid && pos->kind == r->kind && pos->offset >= r->offset &&
           pos->offset < r->offset + r->length;
}

} // namespace

void Browser::_redrawRegion(_BrowserGeomRec* from, _BrowserGeomRec* to)
{
    if (!from || !to)
        return;
    long f = from->offset, t = to->offset;
    int lowest = -1; // the lowest bottom repainted
    _BrowserGeomRec* next = nullptr;
    TREEstartSeq(elementTree, nullptr);
    void* item;
    while (TREEnextSeq(elementTree, &item)) {
        _BrowserGeomRec* r = (_BrowserGeomRec*)item;
        long s = r->offset, n = r->length;
        // Offsets below -1 at both ends do not name characters: the first record found for the
        // element is repainted and nothing else.
        if (from->eid == r->eid && f < -1 && t < -1) {
            _redrawRecord(r, 0, 0);
            return;
        }
        bool hasFrom = inside(from, r), hasTo = inside(to, r);
        if (_BROWSERecomp(r, to, et) > 0) {
            next = r;
            break;
        }
        // A record that starts before the range still counts when the start lies inside it, hence
        // the tests beside the plain order.
        if (!hasTo && !hasFrom && _BROWSERecomp(r, from, et) < 0)
            continue;
        lowest = std::max(lowest, _BROWSERrecordBottom(r));
        if (!hasTo || t >= s + n - 1) {
            _redrawRecord(r, hasFrom ? (int)(f - s) : 0, 0);
            if (hasTo)
                break;
            continue;
        }
        // The range ends inside this record. For a record of 20 characters at offset 100 and an
        // end at 109, part gets 10 characters and the second call draws the other 10.
        _BrowserGeomRec part = *r;
        part.length = (int)(t - s + 1);
        _redrawRecord(&part, hasFrom ? (int)(f - s) : 0, 0);
        // The rest of the record goes over the descent of what was repainted above it again.
        _redrawRecord(r, (int)(t - s + 1), 0);
        break;
    }
    _redrawLineBelow(next, lowest);
}

// A layout draws each line after the one above it, over that line's descent: the records that
// follow a repainted range (from next on, or on in the element tree's walk) and reach up into it
// are drawn again, as they stand.
void Browser::_redrawLineBelow(_BrowserGeomRec* next, int lowest)
{
    void* item = next;
    // Without a record in hand the loop goes on from where the caller's walk of elementTree
    // stands, so another walk of that tree started in between would lose the place.
    while (item || TREEnextSeq(elementTree, &item)) {
        _BrowserGeomRec* r = (_BrowserGeomRec*)item;
        item = nullptr;
        if (r->y1 >= lowest)
            break;
        _redrawRecord(r, 0, 0);
    }
}
