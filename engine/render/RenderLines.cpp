// Where the layout ends lines around an element and what it writes beside the book's texts, for
// texts taken out of a book (a copied range, an exported section) that keep the lines,
// paragraphs and numbers the reader sees.
#include "engine/book/et.h"
#include "engine/styles/styles.h"
#include "engine/render/Render.h"
#include "engine/render/render_private.h"

namespace {

int linesOf(void* data, _Et* book, EtElement el)
{
    return RENDERlineEnds(book, static_cast<_Styles*>(data), el);
}

const char* shownOf(void* data, _Et* book, EtElement el, int which)
{
    return RENDERmadeText(book, static_cast<_Styles*>(data), el, which);
}

} // namespace

int RENDERlineEnds(_Et* book, _Styles* styles, unsigned long eid)
{
    if (!book || !styles)
        return 0;
    // A wholly hidden element is not laid out.
    _StyleStruct* style = STYLESqueryStyle(styles, nullptr, book, (long)eid);
    if (!style || STYLESinqCharItem(style, STYLE_HIDE) == 'a')
        return 0;
    // A text runs on in its element's lines, and a verbatim block shows its own line ends.
    int kind = ETgetElementType(book, (EtElement)eid);
    if (kind & ET_KIND_TEXT)
        return _RENDERisVerbatim(style) ? ET_KEEP_LINES : 0;
    char before = STYLESinqCharItem(style, STYLE_BREAK_BEFORE);
    char after = STYLESinqCharItem(style, STYLE_BREAK_AFTER);
    bool lineBefore = _RENDERlineBreak(before, STYLESinqIntegerItem(style, STYLE_SPACE_BEFORE));
    bool lineAfter = _RENDERlineBreak(after, STYLESinqIntegerItem(style, STYLE_SPACE_AFTER));
    return (lineBefore || _RENDERpageBreak(before) ? ET_LINE_BEFORE : 0) |
           (lineAfter || _RENDERpageBreak(after) ? ET_LINE_AFTER : 0);
}

const char* RENDERmadeText(_Et* book, _Styles* styles, unsigned long eid, int which)
{
    // Character data has no texts of the sheet's; the layout makes them for the other kinds.
    if (!book || !styles || ETisCdata(book, (EtElement)eid))
        return nullptr;
    _StyleStruct* style = STYLESqueryStyle(styles, nullptr, book, (long)eid);
    if (!style || STYLESinqCharItem(style, STYLE_HIDE) == 'a')
        return nullptr;
    const char* text = STYLESinqStringItem(style, which > 0 ? STYLE_TEXT_BEFORE : STYLE_TEXT_AFTER);
    return text && *text ? text : nullptr;
}

char* RENDERdupLines(_Et* book, _Styles* styles, unsigned long eid, int size,
                     const uint32_t* without, int withoutCount)
{
    if (!styles)
        return nullptr;
    return ETdupLinesWithout(book, (EtElement)eid, size, without, withoutCount, linesOf, shownOf,
                             styles);
}
