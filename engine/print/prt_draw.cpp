/* Text runs and lines, kept inside the margins except while headers and footers are drawn. */
#include <string.h>

#include "engine/base/os.h"
#include "engine/print/prt_private.h"

/* A PostScript string body: parentheses and backslash escaped, bytes from 128 in octal. */
static void writeString(FILE* out, const char* text, int length)
{
    for (int i = 0; i < length && text[i]; i++) {
        // Unsigned, so that a byte such as 233 passes the test for 128 and is written as \351; a
        // signed char would be negative there.
        unsigned char c = (unsigned char)text[i];
        if (c == '(' || c == ')' || c == '\\')
            fprintf(out, "\\%c", c);
        else if (c >= 128)
            fprintf(out, "\\%03o", c);
        else
            fputc(c, out);
    }
}

void PRINTdrawText(_Print* print, const char* text, int length, int x, int y)
{
    if (!text || length <= 0 || !print->fonts)
        return;
    // Judges the whole run by its y alone; a run exactly on either margin is still drawn.
    if (!print->inEndPage && (y > PRINTinqBottom(print) || y < print->topMargin))
        return;
    // Has to come before the moveto, so that the text belongs to the page being opened.
    if (!print->pageOpen)
        _PRINTstartPage(print);
    char* buffer = (char*)OSmalloc((size_t)length + 1);
    // Without memory for the buffer the text goes out untranslated instead of being lost.
    const char* shown = buffer ? _PRINTtranslate(print, text, length, buffer) : text;
    _PRINTline(print, "%d %d moveto", x, _PRINTpsY(print, y));
    fputc('(', print->out);
    writeString(print->out, shown, length);
    fputs(") show\n", print->out);
    OSfree(buffer);
}

void PRINTdrawLine(_Print* print, int x1, int y1, int x2, int y2)
{
    if (!print->inEndPage) {
        int top = print->topMargin, bottom = PRINTinqBottom(print);
        if ((y1 > bottom && y2 > bottom) || (y1 < top && y2 < top))
            return;
        // Only vertical lines are shortened: with margins at 50 and 700, one from y 20 to 300
        // starts at 50. Any other line with an end outside is dropped whole.
        if (x1 == x2) {
            y1 = y1 < top ? top : y1 > bottom ? bottom : y1;
            y2 = y2 < top ? top : y2 > bottom ? bottom : y2;
        } else if (y1 < top || y1 > bottom || y2 < top || y2 > bottom) {
            return;
        }
    }
    _PRINTline(print, "newpath");
    _PRINTline(print, "%d %d moveto", x1, _PRINTpsY(print, y1));
    _PRINTline(print, "%d %d lineto", x2, _PRINTpsY(print, y2));
    _PRINTline(print, "stroke");
}
