// Painting the outline: each entry's title through the renderer and the view's four
// callbacks, the mark left of it (hit count and plus or minus box), the highlighted active
// and selected entries, and the answers to expose and resize.
#include "jqr/toc/Toc.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <X11/StringDefs.h>

#include "engine/base/err.h"
#include "engine/base/path.h"
#include "engine/book/et.h"
#include "engine/index/ind_query.h"
#include "jqr/include/mgr.h"
#include "engine/styles/styles.h"
#include "jqr/pcolors/Pcolors.h"
#include "jqr/pdraw/Pdraw.h"
#include "jqr/pfonts/Pfont.h"
#include "jqr/pfonts/Pfonts.h"
#include "jqr/pg/Pg.h"
#include "engine/render/Render.h"

namespace {

// HIGHLIGHT goes into the flags handed to drawElement and is tested again in _drawText, so its bit
// must stay clear of the RENDER_ flags. ANNOT_FIELD is the width of a mark in characters,
// ANNOT_GAP the pixels kept between that field and the title, where the plus or minus box goes.
enum { HIGHLIGHT = 0x200, ANNOT_FIELD = 5, ANNOT_GAP = 20, ANNOT_ROW = 88 };
// Must hold ANNOT_FIELD characters, since extent is told to measure that many. Its width in the
// mark's font is the width of the count field.
const char FIELD_SAMPLE[] = "00000";

// A title tag that begins with # or a double quote names no child element: the container itself
// bears the title.
bool selfTitleTag(const char* tag)
{
    return tag && (tag[0] == '#' || tag[0] == '"');
}

} // namespace

// The result lives in a static buffer that the next call overwrites, so _updateHitText copies it
// at once. Bit 2 of kind is tested before bit 4 and gives a logarithmic grade: a count of 1 shows
// 1, a count of 100 shows 5 (4.6 plus 1, cut to a whole number). Without a query or a hit the text
// is one space.
const char* _TOCgetIndexString(_IndexQuery* query, unsigned long eid, int kind)
{
    static char text[32];
    long count = query ? INDEXgetFreq(query, eid) : 0;
    if (count < 1)
        return strcpy(text, " ");
    if (kind & 2)
        snprintf(text, sizeof text, "%ld", (long)(log((double)count) + 1));
    else if (kind & 4)
        strcpy(text, "|");
    else
        snprintf(text, sizeof text, "%ld", count);
    // Text too long for the field keeps its first five characters, with x over the first as a sign
    // of overflow: 123456 becomes x2345.
    if (strlen(text) > ANNOT_FIELD) {
        text[ANNOT_FIELD] = 0;
        text[0] = 'x';
    }
    return text;
}

// ---- titles ----

bool Toc::_containerIsOwnTitleBearer(unsigned long eid)
{
    _StyleStruct* style = styles && book ? STYLESqueryStyle(styles, nullptr, book, eid) : nullptr;
    const char* tag = style ? STYLESinqStringItem(style, STYLE_TITLE_TAG) : nullptr;
    return tag && *tag && selfTitleTag(tag);
}

// Gives the element to draw as the title, with *own set when the container is drawn as its own
// title. The result is 0 when no style is found, and the container itself when the style names no
// title tag.
unsigned long Toc::_getTitleElementByElement(unsigned long eid, char* own)
{
    *own = 0;
    _StyleStruct* style = styles && book ? STYLESqueryStyle(styles, nullptr, book, eid) : nullptr;
    if (!style)
        return 0;
    const char* tag = STYLESinqStringItem(style, STYLE_TITLE_TAG);
    if (!tag || !*tag)
        return eid;
    if (selfTitleTag(tag)) {
        *own = 1;
        return eid;
    }
    // A tag that starts with a positive number is taken as an element id; for other text atol
    // gives 0 and the tag is looked up as a child's name.
    long number = atol(tag);
    unsigned long title =
        number > 0 ? (unsigned long)number : ETgetNamedChild(book, (EtElement)eid, tag);
    if (title) {
        // A title element whose own style hides it with 'a' counts as no title, and control falls
        // through to the marker below.
        _StyleStruct* titleStyle = STYLESqueryStyle(styles, nullptr, book, title);
        if (!titleStyle || STYLESinqCharItem(titleStyle, STYLE_HIDE) != 'a')
            return title;
    }
    // No title: the container stands for itself, behind a marker text, on a line of its own.
    *own = 1;
    const char* marker = pg ? pg->lookupString(TOC_MSG_NO_TITLE, 1) : "---";
    STYLESsetStringItem(style, STYLE_TEXT_BEFORE, marker);
    STYLESsetCharItem(style, STYLE_HIDE, 'o');
    STYLESsetCharItem(style, STYLE_BREAK_BEFORE, 'l');
    STYLESsetCharItem(style, STYLE_BREAK_AFTER, 'l');
    return eid;
}

// The first lookup is kept in titleEid. Zero there means not found so far, so an entry whose
// lookup gave 0 is looked up again on the next call.
unsigned long Toc::_getTitleElementByNode(_TocNode* node, char* own)
{
    if (node->titleEid) {
        *own = _containerIsOwnTitleBearer(node->eid);
        return node->titleEid;
    }
    node->titleEid = _getTitleElementByElement(node->eid, own);
    return node->titleEid;
}

// For callers that hold an element id and no node: nothing is cached and the own flag is dropped.
unsigned long Toc::getTitleElement(unsigned long eid)
{
    char own = 0;
    return _getTitleElementByElement(eid, &own);
}

// A title that is not a title element (the entry's first text, or the container standing for
// itself) may be a whole paragraph: the entry shows its first line only.
bool Toc::_isOneLineTitle(unsigned long title, char own)
{
    return own || (book && ETisCdata(book, (EtElement)title));
}

// For a one-line title the bottom limit is the starting y itself, which stops the layout after the
// first line. With y 40 and bottom 300 it gives 40 for such a title and 300 for others. A y
// already at or past bottom leaves bottom as it is.
int Toc::_titleBottom(unsigned long title, char own, int y, int bottom)
{
    return _isOneLineTitle(title, own) && y < bottom ? y : bottom;
}

// Every entry starts a line of its own, below all of the entry before it, whether or not its
// title breaks the line itself.
void Toc::_startEntryLine(int* y, int maxY)
{
    if (*y < maxY)
        *y = maxY;
}

// ---- the renderer's callbacks ----

Pfont* Toc::_inqFont(_StyleStruct* style)
{
    if (!fonts || !style)
        return nullptr;
    return fonts->queryWithComponents(STYLESinqStringItem(style, STYLE_FONT_FAMILY),
                                      STYLESinqStringItem(style, STYLE_CHARACTER_SET),
                                      STYLESinqCharItem(style, STYLE_FONT_WEIGHT),
                                      STYLESinqCharItem(style, STYLE_FONT_SLANT),
                                      STYLESinqIntegerItem(style, STYLE_FONT_SIZE));
}

// A colour that is unnamed or can't be found falls back to black. Without a colour table the
// foreground stays as it was. Callers must have checked pdraw.
void Toc::_useForeground(_StyleStruct* style)
{
    const char* name = style ? STYLESinqStringItem(style, STYLE_FOREGROUND) : nullptr;
    Pcolor* colour = colors && name ? colors->query(name) : nullptr;
    if (!colour && colors)
        colour = colors->inqBlack();
    if (colour)
        pdraw->setForeground(pdraw->verifyColor(colors, colour));
}

// Without a font the outputs are left untouched after the error is raised. A null text sets the
// width alone, from the font's nWidth.
void Toc::_textExtent(_StyleStruct* style, const char* text, int length, int* ascent, int* descent,
                      int* width)
{
    Pfont* font = _inqFont(style);
    if (!font) {
        ERRraise(nullptr, ENGINE_ERR_CANNOT_GET, "font from style");
        return;
    }
    // The window measures when there is one, so that layout agrees with what _drawText paints; the
    // bare font serves when there is none.
    if (text && pdraw) {
        int height = 0;
        pdraw->extent(font, (char*)text, length, ascent, descent, width, &height);
    } else if (text) {
        font->extent(text, length, ascent, descent, width, nullptr);
    } else {
        *width = font->nWidth;
    }
}

void Toc::_drawText(_StyleStruct* style, const char* text, int length, int x, int baseline,
                    int passFlags)
{
    // A null font doubles as the sign not to paint: in a measuring pass, without a window, or with
    // an empty outline.
    Pfont* font = (passFlags & RENDER_MEASURE) || !pdraw || !lineCount ? nullptr : _inqFont(style);
    if (!font)
        return;
    int ascent = 0, descent = 0, width = 0, height = 0;
    pdraw->extent(font, (char*)text, length, &ascent, &descent, &width, &height);
    // drawNode is set while _redraw paints an entry and null in _redrawElement, so a highlight
    // change leaves these bounds alone. _handleButton tests clicks against them.
    if (drawNode) {
        // The first piece of text fixes the top, and later pieces move just the bottom. The clamp
        // to 0 matters because -1 means unset: baseline 11 with height 12 would otherwise give -1.
        if (drawNode->textTop == -1)
            drawNode->textTop = (short)(baseline - height > 0 ? baseline - height : 0);
        drawNode->textBottom = (short)baseline;
        drawNode->flags |= TOC_NODE_DRAWN;
    }
    pdraw->setFont(font);
    _useForeground(style);
    // The swap must be paired with the one at the end, or whatever is painted next would come out
    // in exchanged colours.
    if (passFlags & HIGHLIGHT)
        pdraw->swapColors();
    pdraw->drawText((char*)text, length, x, baseline,
                    style ? STYLESinqIntegerItem(style, STYLE_LINE_SPACING) : 0);
    char score = STYLESinqCharItem(style, STYLE_SCORE);
    // With a baseline of 100 and an ascent of 12, 'u' draws at 100, 'o' at 88 and 't' at 96. A
    // multibyte font gets a rise of 0, which puts all three on the baseline. Other values give -1
    // and no line.
    int rise = (font->flags & PFONT_MULTIBYTE) ? 0 : ascent;
    int y = score == 'u'   ? baseline
            : score == 'o' ? baseline - rise
            : score == 't' ? baseline - rise / 3
                           : -1;
    if (y >= 0)
        pdraw->drawLine(x, y, x + width, y);
    if (passFlags & HIGHLIGHT)
        pdraw->swapColors();
}

// HIGHLIGHT is not consulted here: a rule inside a highlighted title keeps its style's foreground.
void Toc::_drawLine(_StyleStruct* style, int x1, int y1, int x2, int y2, int passFlags)
{
    if ((passFlags & RENDER_MEASURE) || !pdraw)
        return;
    _useForeground(style);
    pdraw->drawLine(x1, y1, x2, y2);
}

// _redraw arms hookNode once per entry. The first element to start draws the mark on the title's
// first line, at y plus the line spacing, and disarms it, so elements nested in the title add no
// further marks.
void Toc::_elementStart(int* y, int lineSpacing, int)
{
    if (!hookNode)
        return;
    _TocNode* node = hookNode;
    hookNode = nullptr;
    _drawAnnot(node, *y + lineSpacing);
}

// ---- marks ----

_StyleStruct* Toc::_annotStyle(_TocNode* node)
{
    // The style is asked for with the entry's container, not its title element. It is null without
    // styles or a book, so callers must allow for that.
    return styles && book ? STYLESqueryStyle(styles, PATHget(ANNOT_ROW), book, node->eid) : nullptr;
}

// Sets TOC_NODE_HITS_CURRENT so that later paints reuse the text; setQuery clears the flag when
// the count may have changed.
void Toc::_updateHitText(_TocNode* node)
{
    const char* text = _TOCgetIndexString(query, node->eid, mode & TOC_HITS_KIND);
    strncpy(node->hitText, text, sizeof node->hitText - 1);
    node->hitText[sizeof node->hitText - 1] = 0;
    node->flags |= TOC_NODE_HITS_CURRENT;
}

// The x of the mark's text; the font of the mark through *font.
int Toc::_getAnnot(_TocNode* node, Pfont** font)
{
    if (!(node->flags & TOC_NODE_HITS_CURRENT))
        _updateHitText(node);
    *font = _inqFont(_annotStyle(node));
    int fieldWidth = 0;
    if (*font)
        (*font)->extent(FIELD_SAMPLE, ANNOT_FIELD, nullptr, nullptr, &fieldWidth, nullptr);
    char own = 0;
    unsigned long title = _getTitleElementByNode(node, &own);
    _StyleStruct* titleStyle = title ? STYLESqueryStyle(styles, nullptr, book, title) : nullptr;
    // The left edge of the title's first line. A negative first indent pulls it left, a positive
    // one is ignored: indent 30 with first indent -10 adds 20 to the margin, with first indent 10
    // it adds 30.
    int titleX = TITLE_MARGIN;
    if (titleStyle) {
        titleX += STYLESinqIntegerItem(titleStyle, STYLE_LEFT_INDENT);
        int first = STYLESinqIntegerItem(titleStyle, STYLE_FIRST_INDENT);
        if (first < 0)
            titleX += first;
    }
    // Kept because _handleButton tells a click on the title from one on the mark by it, and
    // _eraseAnnot clears up to it.
    node->titleX = (short)titleX;
    return titleX - fieldWidth - ANNOT_GAP;
}

// The baseline is recorded before the font is tested, since _redraw reads annotY back to place an
// entry that drew no text.
void Toc::_drawAnnot(_TocNode* node, int y)
{
    if (!pdraw)
        return;
    Pfont* font = nullptr;
    int x = _getAnnot(node, &font);
    node->annotY = (short)y;
    if (!font)
        return;
    pdraw->setFont(font);
    int fieldWidth = 0;
    font->extent(FIELD_SAMPLE, ANNOT_FIELD, nullptr, nullptr, &fieldWidth, nullptr);
    // The expanded flag is tested first, so an entry with both flags shows minus. With neither
    // there is no box.
    const char* box = (node->flags & TOC_NODE_EXPANDED)     ? "minus"
                      : (node->flags & TOC_NODE_EXPANDABLE) ? "plus"
                                                            : nullptr;
    _PgPixmap* bitmap = nullptr;
    if (box && colors) {
        pdraw->setForeground(colors->inqBlack());
        // The bitmap's bottom row sits on the baseline: height 9 at y 50 fills rows 42 to 50.
        if (pg->cacheBitmap(box, nullptr, &bitmap, 0, 0) && bitmap)
            pdraw->copyBitmap(bitmap, 0, 0, x + fieldWidth + 1, y - bitmap->height + 1,
                              bitmap->width, bitmap->height);
    }
    char field[ANNOT_FIELD + 1];
    // Right-aligned to five characters, so that counts line up in a column: 42 becomes three
    // spaces and 42.
    snprintf(field, sizeof field, "%*s", ANNOT_FIELD, node->hitText);
    // The box was painted in black, so the mark's own colour has to be set after it.
    _useForeground(_annotStyle(node));
    pdraw->drawText(field, ANNOT_FIELD, x, y);
}

// Clears from the left edge to the title, from one line above the baseline to just below it:
// baseline 50 and spacing 14 clear rows 36 to 52.
void Toc::_eraseAnnot(_TocNode* node)
{
    if (!pdraw || !_isShown(node))
        return;
    _StyleStruct* style = _annotStyle(node);
    int spacing = style ? STYLESinqIntegerItem(style, STYLE_LINE_SPACING) : 14;
    pdraw->clearArea(0, node->annotY - spacing, node->titleX, spacing + 3);
}

// Changes the hit kind bits of mode and keeps the rest, such as select mode. Marks in view are
// repainted now; other entries just lose their current flag and are counted again when next drawn.
void Toc::setQuery(_IndexQuery* query_, int kind)
{
    mode = (mode & ~TOC_HITS_KIND) | (kind & TOC_HITS_KIND);
    query = query_;
    for (_TocNode* node = root ? root->firstChild : nullptr; node; node = _findNextNode(node)) {
        // The last test leaves out entries without height, such as those _redraw gave -1
        // throughout for want of a title.
        bool onScreen = _isShown(node) && node->annotY >= node->top &&
                        node->annotY <= node->bottom && node->bottom > node->top;
        if (onScreen) {
            _eraseAnnot(node);
            _updateHitText(node);
            _drawAnnot(node, node->annotY);
        } else {
            node->flags &= ~TOC_NODE_HITS_CURRENT;
        }
    }
}

// ---- the active section ----

void Toc::setActiveSection(unsigned long eid)
{
    if (!lineCount || !eid)
        return;
    _TocNode* node = _nodeAtOrBefore(eid);
    // Keeps the element as asked for, while activeRecord holds the id of the entry found for it.
    // It is set even when the same entry stays active and nothing is repainted.
    activeSection = eid;
    if (!node || (activeNode == node && activeRecord == node->eid))
        return;
    _TocNode* previous = activeNode;
    // Must be cleared before the old entry is repainted, because _passFlags highlights whatever
    // node equals activeNode.
    activeRecord = 0;
    activeNode = nullptr;
    if (previous && _isShown(previous))
        _redrawElement(previous);
    activeRecord = node->eid;
    activeNode = node;
    if (_isWhollyVisible(node))
        _redrawElement(node);
    else
        _moveTo(_fullPageTop(_findLineByNode(node)));
}

long Toc::getActiveRecord()
{
    _TocNode* node = activeRecord ? _findNodeByEID(activeRecord, nullptr, nullptr) : nullptr;
    return node ? _findLineByNode(node) : 0;
}

// A line without an entry changes nothing. topNode has to be set before redraw(), which paints
// from it.
void Toc::_moveTo(long line)
{
    _TocNode* node = _findNodeByLine(line);
    if (!node)
        return;
    topNode = node;
    _setScroll(line);
    redraw();
}

// ---- painting ----

int Toc::_passFlags(_TocNode* node, char own)
{
    int flags = own ? RENDER_OWN_ONLY : 0;
    if ((node->flags & TOC_NODE_SELECTED) || node == activeNode)
        flags |= HIGHLIGHT;
    return flags;
}

void Toc::redraw()
{
    if (!pdraw)
        return;
    pdraw->clearWindow();
    _redraw(0, 0, viewHeight, -1, -1, 0);
}

// Paints entries from firstLine to lastLine, starting at startY, and records their positions for
// clicks, scrolling and marks. A firstLine of -1 means the top entry, a lastLine of -1 the
// outline's last. y is the current line, running the lowest point reached so far.
void Toc::_redraw(int startY, int clipTop, int clipBottom, long firstLine, long lastLine,
                  int startOffset)
{
    if (!viewWidth || !render || !root)
        return;
    // An open-ended paint down to the view's edge finds the bottom entry afresh. A paint of one
    // line, as in _incrUp, keeps the one known.
    if (lastLine == -1 && clipBottom >= viewHeight)
        bottomNode = topNode;
    _TocNode* first = firstLine < 0 ? topNode : _findNodeByLine(firstLine);
    _TocNode* last =
        _findNodeByLine(lastLine < 0 || lastLine >= lineCount ? lineCount - 1 : lastLine);
    if (!first || !last)
        return;
    render->startEvent();
    int x = 0, y = startY, running = startY + startOffset;
    for (_TocNode* node = first; node && node->eid <= last->eid; node = _findNextNode(node)) {
        char own = 0;
        unsigned long title = _getTitleElementByNode(node, &own);
        if (!title) {
            // Bounds of -1 keep an untitled entry out of reach of clicks.
            node->top = node->bottom = node->textTop = node->textBottom = -1;
            continue;
        }
        node->top = (short)running;
        // Saved because an expose may paint no text of this entry; the old bounds are put back
        // below if none was drawn.
        short savedTop = node->textTop, savedBottom = node->textBottom;
        node->textTop = node->textBottom = -1;
        _startEntryLine(&y, running);
        node->annotY = (short)y;
        drawNode = hookNode = node;
        // An entry whose text began above the clip is drawn from its own top: old top 80 with clip
        // top 100 gives 80.
        int top = savedTop >= 0 && savedTop < clipTop ? savedTop : clipTop;
        x = 0;
        render->drawElement(title, 0, top, _titleBottom(title, own, y, clipBottom), TITLE_MARGIN,
                            viewWidth - TITLE_MARGIN, _passFlags(node, own), &x, &y, &running,
                            RENDER_ELEMENT);
        drawNode = hookNode = nullptr;
        // An entry that has never drawn text ends on the line of its mark, so the next one starts
        // from there.
        if (!(node->flags & TOC_NODE_DRAWN) && y < viewHeight) {
            node->textTop = node->top;
            y = running = node->bottom = node->textBottom = node->annotY;
        }
        if (running < y)
            running = y;
        node->bottom = (short)running;
        if (node->textTop == -1)
            node->textTop = savedTop;
        if (node->textBottom == -1)
            node->textBottom = savedBottom;
        if (node->bottom < viewHeight)
            lastVisibleNode = node;
        if (!bottomNode || node->eid > bottomNode->eid)
            bottomNode = node;
        if (y >= clipBottom || running >= clipBottom || running > drawLimit)
            break;
    }
    render->endEvent();
}

// Repaints one title in place after its highlight changed. drawNode is null and hookNode is not
// armed, so recorded bounds and the mark stay as they are.
void Toc::_redrawElement(_TocNode* node)
{
    if (!viewWidth || !render || !node)
        return;
    char own = 0;
    unsigned long title = _getTitleElementByNode(node, &own);
    if (!title)
        return;
    bool oneLine = _isOneLineTitle(title, own);
    int flags = (oneLine ? 0 : RENDER_NO_BOTTOM) | _passFlags(node, own);
    _TocNode* previous = _findPrevNode(node);
    // The entry before the top one is out of view and its bottom can't be relied on, so there the
    // layout starts from the entry's own top.
    bool fromTop = !previous || !topNode || node->eid <= topNode->eid;
    int x = 0, y = node->top, maxY = fromTop ? node->top : previous->bottom;
    drawNode = nullptr;
    render->startEvent();
    render->drawElement(title, 0, 0, oneLine ? y : 0, TITLE_MARGIN, viewWidth - TITLE_MARGIN,
                        flags, &x, &y, &maxY, RENDER_ELEMENT);
    render->endEvent();
}

void Toc::_expose(_MgrEvent* event)
{
    if (!pdraw)
        return;
    pdraw->setClipRect(event->x, event->y, event->width, event->height);
    // Layout starts at the top entry even for a small rectangle, since positions follow from the
    // entries above; the clip confines the painting.
    _redraw(0, event->y, event->y + event->height, -1, -1, 0);
    pdraw->setClipRect(0, 0, 0, 0);
}

void Toc::_resize(_MgrEvent* event)
{
    resizeWidth = event->width;
    viewHeight = drawLimit = event->height;
    // Titles are laid out for the canvas the user sees; only a pane narrowed below the view's
    // minimum clips them, at the canvas width that minimum leaves.
    long minWidth = MIN_WIDTH;
    getMinMax(&minWidth, nullptr, nullptr, nullptr);
    int bars = 0; // the scrolled window's width beside its canvas
    if (widget) {
        // XtVaGetValues writes through the pointer in the resource's own type, so this must be a
        // Dimension and not an int.
        Dimension outer = 0;
        XtVaGetValues(widget, XtNwidth, &outer, nullptr);
        bars = outer > event->width ? outer - event->width : 0;
    }
    // With a minimum of 200 and bars of 20 the titles get at least 180: a canvas of 150 is laid
    // out as 180, one of 300 as 300.
    int minCanvas = (int)minWidth - bars;
    viewWidth = event->width > minCanvas ? event->width : minCanvas;
    // The old marks belong to the old size. They restart at the top entry, and painting moves them
    // down again.
    bottomNode = lastVisibleNode = topNode;
    if (pdraw)
        pdraw->refreshWindow(1);
    _setScroll(topNode ? _findLineByNode(topNode) : 0);
    _changed();
}
