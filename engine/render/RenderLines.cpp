// Where the layout ends lines around an element, for texts taken out of a book (a copied range,
// an exported section) that keep the lines and paragraphs the reader sees.
#include "engine/book/et.h"
#include "engine/styles/styles.h"
#include "engine/render/Render.h"
#include "engine/render/render_private.h"

namespace {

// A text the layout makes before or after the element's own (" and ", a number), which the
// stored texts leave out.
bool madeText(_StyleStruct* style, int item)
{
    const char* text = STYLESinqStringItem(style, item);
    return text && *text;
}

int linesOf(void* data, _Et* book, EtElement el)
{
    return RENDERlineEnds(book, static_cast<_Styles*>(data), el);
}

} // namespace

int RENDERlineEnds(_Et* book, _Styles* styles, unsigned long eid)
{
    // A text runs on in its element's lines; a wholly hidden element is not laid out.
    if (!book || !styles || ETisCdata(book, (EtElement)eid))
        return 0;
    _StyleStruct* style = STYLESqueryStyle(styles, nullptr, book, (long)eid);
    if (!style || STYLESinqCharItem(style, STYLE_HIDE) == 'a')
        return 0;
    char before = STYLESinqCharItem(style, STYLE_BREAK_BEFORE);
    char after = STYLESinqCharItem(style, STYLE_BREAK_AFTER);
    bool lineBefore = _RENDERlineBreak(before, STYLESinqIntegerItem(style, STYLE_SPACE_BEFORE));
    bool lineAfter = _RENDERlineBreak(after, STYLESinqIntegerItem(style, STYLE_SPACE_AFTER));
    return (lineBefore || _RENDERpageBreak(before) ? ET_LINE_BEFORE : 0) |
           (lineAfter || _RENDERpageBreak(after) ? ET_LINE_AFTER : 0) |
           (madeText(style, STYLE_TEXT_BEFORE) ? ET_WORD_BEFORE : 0) |
           (madeText(style, STYLE_TEXT_AFTER) ? ET_WORD_AFTER : 0);
}

char* RENDERdupLines(_Et* book, _Styles* styles, unsigned long eid, int size,
                     const uint32_t* without, int withoutCount)
{
    if (!styles)
        return nullptr;
    return ETdupLinesWithout(book, (EtElement)eid, size, without, withoutCount, linesOf, styles);
}
