// The renderer's callbacks for paper: fonts and text, rules, breaks, element starts and the
// re-layout of an element that ran past the bottom of a page.
#include <algorithm>

#include "engine/book/et.h"
#include "engine/print/prt.h"
#include "engine/styles/styles.h"
#include "jqr/printer/Printer.h"
#include "jqr/printer/printer_private.h"
#include "engine/render/Render.h"

static Printer* _PRINTERself(void* client)
{
    return (Printer*)client;
}

static void _PRINTERsetFont(Printer* p, _StyleStruct* style)
{
    PRINTsetFont(p->print, STYLESinqStringItem(style, STYLE_FONT_FAMILY),
                 STYLESinqStringItem(style, STYLE_CHARACTER_SET),
                 STYLESinqCharItem(style, STYLE_FONT_WEIGHT),
                 STYLESinqCharItem(style, STYLE_FONT_SLANT),
                 STYLESinqIntegerItem(style, STYLE_FONT_SIZE));
}

static void _PRINTERtextExtent(Render*, void* client, _StyleStruct* style, const char* text,
                               int length, int* ascent, int* descent, int* width)
{
    Printer* p = _PRINTERself(client);
    _PRINTERsetFont(p, style);
    if (!text) {
        text = "n";
        length = 1;
    }
    PRINTtextExtent(p->print, text, length, ascent, descent, width);
}

static void _PRINTERdrawText(Render*, void* client, _StyleStruct* style, const char* text,
                             int length, int x, int baseline, unsigned long, int, int, int)
{
    Printer* p = _PRINTERself(client);
    _PRINTERsetFont(p, style);
    PRINTsetForeground(p->print, STYLESinqStringItem(style, STYLE_FOREGROUND));
    PRINTdrawText(p->print, text, length, x, baseline);
    char score = STYLESinqCharItem(style, STYLE_SCORE);
    if (score != 'u' && score != 'o' && score != 't')
        return;
    int ascent = 0, descent = 0, width = 0;
    PRINTtextExtent(p->print, text, length, &ascent, &descent, &width);
    int lineY = score == 'u' ? baseline : score == 'o' ? baseline - ascent : baseline - ascent / 3;
    PRINTdrawLine(p->print, x, lineY, x + width, lineY);
}

static void _PRINTERdrawLine(Render*, void* client, _StyleStruct*, unsigned long, int, int x1,
                             int y1, int x2, int y2, int, RenderDrawObject)
{
    PRINTdrawLine(_PRINTERself(client)->print, x1, y1, x2, y2);
}

static void _PRINTERpageBreak(Render*, void* client, unsigned long, int* y, int* maxY, int section,
                              int)
{
    _PRINTERself(client)->newPage(section, y, maxY);
}

static void _PRINTERhandleEidStart(Render*, void* client, unsigned long eid, int, int*, int*, int*,
                                   int, int)
{
    Printer* p = _PRINTERself(client);
    p->headerElement = p->footerElement = ETgetContainer(p->book, eid);
    if (p->progress)
        p->progress(p->progressClient, eid);
}

// How far up an element's earlier pages lie: one page height for each element moved inside
// it since the last of its own moves (the most recent moves come first).
static int _PRINTERmovedAbove(Printer* p, unsigned long eid)
{
    int count = 0;
    for (unsigned long m : p->moved) {
        if (m == eid || !ETisDescendant(p->book, m, eid))
            break;
        count++;
    }
    return count * (p->bottom - p->top);
}

// The final report (phase 0) that an element ended below the bottom. Character data waits
// for its container to be moved, so that a paragraph is never split away from its start.
static void _PRINTERinfoHook(Render* r, void* client, unsigned long eid, int, int startX,
                             int startY, int* x, int* y, int* maxY, int phase, int passFlags)
{
    Printer* p = _PRINTERself(client);
    if (phase != 0)
        return;
    if (ETisCdata(p->book, eid)) {
        if (!p->pendingText)
            p->pendingText = eid;
        return;
    }
    if (p->pendingText && !ETisDescendant(p->book, p->pendingText, eid))
        return;
    PRINTpageBreak(p->print);
    int shift = _PRINTERmovedAbove(p, eid);
    p->moved.insert(p->moved.begin(), eid);
    p->pendingText = 0;
    *x = startX;
    *y = *maxY = startY + p->top - p->bottom - shift;
    // A part of an element printed apart (its start or its end) moves as that part only.
    int part = passFlags & (RENDER_OWN_ONLY | RENDER_END_ONLY);
    r->drawElement(eid, 0, p->top, p->bottom, p->left, p->right, RENDER_NO_BOTTOM | part, x, y,
                   maxY, RENDER_ELEMENT);
}

void printerInstallCallbacks(Render* renderer)
{
    renderer->setCallback(RENDER_CB_TEXT_EXTENT, _PRINTERtextExtent);
    renderer->setCallback(RENDER_CB_DRAW_TEXT, _PRINTERdrawText);
    renderer->setCallback(RENDER_CB_DRAW_LINE, _PRINTERdrawLine);
    renderer->setCallback(RENDER_CB_INFO_HOOK, _PRINTERinfoHook);
    renderer->setCallback(RENDER_CB_ELEMENT_START, _PRINTERhandleEidStart);
    renderer->setCallback(RENDER_CB_PAGE_BREAK, _PRINTERpageBreak);
    printerInstallInline(renderer);
}
