// The renderer's callbacks of the view: they measure with the style's font and hand every piece
// to the drawing helpers, which draw it and keep its record.
#include "engine/base/err.h"
#include "jqr/browser/browser_private.h"
#include "engine/styles/styles.h"
#include "jqr/pdraw/Pdraw.h"
#include "jqr/pfonts/Pfont.h"

namespace {

// Connects the renderer to the view: each callback turns the client pointer back into a Browser
// and forwards to its drawing methods. _BROWSERinstallCallbacks registers them on a Render.
// Measuring and drawing both prefer the font that setFont leaves in currentFont, so that measured
// widths agree with what is painted. While BROWSER_RECORD_SEARCH is set, text, lines and breaks
// are also offered to _checkRecord before the measure flag is looked at, so a search works in a
// pass that paints nothing.
Browser* view(void* client)
{
    return static_cast<Browser*>(client);
}

void textExtent(Render*, void* client, _StyleStruct* style, const char* text, int length,
                int* ascent, int* descent, int* width)
{
    Browser* b = view(client);
    Pfont* font = b->currentFont ? b->currentFont : b->_inqFont(style);
    if (!font || !b->pdraw) {
        ERRraise(nullptr, ENGINE_ERR_CANNOT_GET, "font from style");
        return;
    }
    // A null text asks for the font's own metrics: the height comes from the letter n, and the
    // width is then overwritten with nWidth, so width must not be null here.
    if (!text) {
        b->pdraw->extent(font, (char*)"n", 1, ascent, descent, width, nullptr);
        *width = font->nWidth;
        return;
    }
    b->pdraw->extent(font, (char*)text, length, ascent, descent, width, nullptr);
}

RenderDrawObject textKind(int kind)
{
    return kind == RENDER_KIND_BEFORE  ? RENDER_TEXT_BEFORE
           : kind == RENDER_KIND_AFTER ? RENDER_TEXT_AFTER
                                       : RENDER_TEXT;
}

void drawText(Render*, void* client, _StyleStruct* style, const char* text, int length, int x,
              int baseline, unsigned long eid, int offset, int kind, int passFlags)
{
    Browser* b = view(client);
    RenderDrawObject part = textKind(kind);
    // A text file's pieces are not the element's text: the search meets the file as a whole.
    if ((b->flags & BROWSER_RECORD_SEARCH) && !(b->flags & BROWSER_INLINE_TEXT)) {
        int spacing = style ? STYLESinqIntegerItem(style, STYLE_LINE_SPACING) : 0;
        // With a line spacing of 14 and a baseline of 100 the piece is offered as 86 to 100, the
        // same span _drawText records.
        b->_checkRecord(eid, offset, part, (char)((passFlags & RENDER_IN_COLUMNS) != 0), x,
                        baseline - spacing, baseline, baseline - spacing, 0);
    }
    b->_drawText(style, text, length, x, baseline, eid, offset, part, 0, passFlags, 1);
}

void drawLine(Render*, void* client, _StyleStruct* style, unsigned long eid, int value, int x1,
              int y1, int x2, int y2, int passFlags, RenderDrawObject part)
{
    Browser* b = view(client);
    if (b->flags & BROWSER_RECORD_SEARCH)
        b->_checkRecord(eid, value, part, (char)((passFlags & RENDER_IN_COLUMNS) != 0),
                        x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, y1 < y2 ? y2 : y1, y1 < y2 ? y1 : y2,
                        0);
    // _drawLine also returns on a measuring pass; the search above has had the line by then.
    if (!(passFlags & RENDER_MEASURE))
        b->_drawLine(style, eid, value, x1, y1, x2, y2, 1, passFlags, part);
}

int drawIcon(Render*, void* client, _StyleStruct* style, unsigned long eid, int x, int baseline,
             const char* icon, int passFlags)
{
    return view(client)->_drawIcon(style, eid, x, baseline, icon, nullptr, 1, 1, passFlags);
}

void elementStart(Render*, void* client, unsigned long eid, int, int* x, int* y, int* maxY,
                  int lineSpacing, int passFlags)
{
    // The mark's baseline lies one line spacing below y: 50 with a spacing of 14 gives 64. x goes
    // on as a pointer because an inline mark pushes the following text to the right.
    view(client)->_drawAnnot(eid, x, *y + lineSpacing, maxY, 1, passFlags);
}

void breakBefore(Render*, void* client, unsigned long eid, int, int yBefore, int yAfter,
                 RenderDrawObject part, char derived, int passFlags)
{
    Browser* b = view(client);
    if (part == RENDER_BREAK_BEFORE && (b->flags & BROWSER_RECORD_SEARCH))
        b->_checkRecord(eid, 0, part, (char)((passFlags & RENDER_IN_COLUMNS) != 0), 0, yBefore,
                        yAfter, yBefore, 0);
    // A derived break can still meet the search above, but it does not enter the break list.
    if (!(passFlags & RENDER_MEASURE) && !derived)
        b->_addBreak(eid, yBefore, yAfter, part, passFlags);
}

void setFont(Render*, void* client, _StyleStruct* style)
{
    Browser* b = view(client);
    // A null style clears the font; textExtent and _drawText then look it up from the style they
    // are given.
    b->currentFont = style ? b->_inqFont(style) : nullptr;
}

} // namespace

void _BROWSERinstallCallbacks(Render* render)
{
    render->setCallback(RENDER_CB_TEXT_EXTENT, textExtent);
    render->setCallback(RENDER_CB_DRAW_TEXT, drawText);
    render->setCallback(RENDER_CB_DRAW_LINE, drawLine);
    render->setCallback(RENDER_CB_DRAW_ICON, drawIcon);
    render->setCallback(RENDER_CB_ELEMENT_START, elementStart);
    render->setCallback(RENDER_CB_INLINE_OBJECT, _BROWSERinline);
    render->setCallback(RENDER_CB_BREAK_BEFORE, breakBefore);
    render->setCallback(RENDER_CB_SET_FONT, setFont);
}
