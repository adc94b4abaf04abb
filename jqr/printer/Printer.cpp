// The printer's life, its public calls and the header and footer drawn at each page end.
#include "jqr/printer/Printer.h"

#include <string.h>

#include <algorithm>
#include <string>

#include "engine/base/path.h"
#include "engine/book/et.h"
#include "engine/print/prt.h"
#include "engine/styles/styles.h"
#include "jqr/pfonts/Pfonts.h"
#include "jqr/printer/printer_private.h"
#include "engine/render/Render.h"

// Runs from the writer at each page end, possibly in the middle of laying out an element, so
// headerFooter has to leave the print position as it found it.
static void _PRINTERendPage(_Print*, void* client, int pageNumber)
{
    Printer* printer = (Printer*)client;
    printer->headerFooter(true, pageNumber);
    printer->headerFooter(false, pageNumber);
}

// Without a Pg there are no fonts. When the writer cannot be made, the margins and the pen stay 0
// and print stays null, which the printing calls test before they draw.
Printer::Printer(Pg* pg, FILE* out, const char* psDir, const char* printerName)
    : pg(pg), print(nullptr), book(nullptr), styles(nullptr), fonts(nullptr), pendingText(0),
      renderer(nullptr), top(0), bottom(0), left(0), right(0), x(0), y(0), maxY(0),
      progress(nullptr), progressClient(nullptr), flags(PRINTER_RASTERS), headerElement(1),
      footerElement(1)
{
    if (pg)
        fonts = new Pfonts(pg);
    print = PRINTnew(out, psDir, printerName);
    if (!print)
        return;
    PRINTsetEndpageCallback(print, _PRINTERendPage, this);
    top = PRINTinqTop(print);
    bottom = PRINTinqBottom(print);
    left = PRINTinqLeft(print);
    right = PRINTinqRight(print);
    x = left;
    y = maxY = top;
}

Printer::~Printer()
{
    // The trailer's last page end still draws the footer through the renderer.
    if (print)
        PRINTdestroy(print);
    delete renderer;
    delete fonts;
}

// Keeps the bare name: "/a/b/pic.tif" is noted as "pic.tif". Files of the same name in different
// folders therefore share one entry.
void Printer::leaveOut(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (std::find(leftOut.begin(), leftOut.end(), name) == leftOut.end())
        leftOut.push_back(name);
}

void Printer::setCallback(PrinterProgressProc callback, void* client)
{
    progress = callback;
    progressClient = client;
}

// Asks the renderer to stop; without a renderer it does nothing. The printElement that leaves
// elements out looks at the resulting state between children.
void Printer::cancel()
{
    if (renderer)
        renderer->abort();
}

int Printer::startJob()
{
    if (flags & PRINTER_JOB_STARTED)
        return 1;
    if (!print)
        return 0;
    PRINTinit();
    flags |= PRINTER_JOB_STARTED;
    return 1;
}

// The renderer is made once and kept, so its callbacks are installed once; later calls only rebind
// it to another book and stylesheet through reset. The print position is not touched, so printing
// goes on below what is already there.
int Printer::setRenderer(_Et* et, _Styles* sheet)
{
    if (!renderer) {
        renderer = new Render(et, ETgetRoot(et), sheet, this);
        printerInstallCallbacks(renderer);
    }
    book = et;
    styles = sheet;
    renderer->reset(et, ETgetRoot(et), sheet);
    return 1;
}

void Printer::getRenderer(_Et** et, _Styles** sheet)
{
    if (et)
        *et = book;
    if (sheet)
        *sheet = styles;
}

// Without a writer (PRINTnew failed) there is no page to lay out onto.
int Printer::printElement(unsigned long eid)
{
    if (!renderer || !print)
        return 0;
    moved.clear();
    renderer->drawElement(eid, 0, top, bottom, left, right, RENDER_NO_BOTTOM, &x, &y, &maxY,
                          RENDER_ELEMENT);
    return 1;
}

namespace {

bool holdsAny(_Et* book, unsigned long eid, const unsigned long* without, int count)
{
    for (int i = 0; i < count; i++)
        if (ETisDescendant(book, (EtElement)without[i], (EtElement)eid))
            return true;
    return false;
}

} // namespace

// Three cases: an element holding none of the listed ones is printed whole, a listed one prints
// nothing, and any other is drawn in parts with a recursive call for each child. With element 5,
// children 6, 7 and 8 and 7 listed, this gives the start of 5, then 6, then 8, then the end of 5.
int Printer::printElement(unsigned long eid, const unsigned long* without, int count)
{
    if (!renderer || !print)
        return 0;
    if (!holdsAny(book, eid, without, count))
        return printElement(eid);
    // The binary search is why the list must be ascending.
    if (std::binary_search(without, without + count, eid))
        return 1;
    moved.clear();
    renderer->drawElement(eid, 0, top, bottom, left, right, RENDER_NO_BOTTOM | RENDER_OWN_ONLY, &x,
                          &y, &maxY, RENDER_ELEMENT);
    for (unsigned long child = ETgetFChild(book, (EtElement)eid); child;
         child = ETgetRSister(book, (EtElement)child)) {
        // After a cancel neither the remaining children nor the element's end are drawn, yet the
        // result is 1: 0 is kept for a missing renderer or writer.
        if (renderer->stateFlags() & RENDER_ABORTED)
            return 1;
        printElement(child, without, count);
    }
    if (renderer->stateFlags() & RENDER_ABORTED)
        return 1;
    // The children's drawing has used the list since the start was drawn, so it is emptied again
    // before the end.
    moved.clear();
    renderer->drawElement(eid, 0, top, bottom, left, right, RENDER_NO_BOTTOM | RENDER_END_ONLY, &x,
                          &y, &maxY, RENDER_ELEMENT);
    return 1;
}

// Draws at the current pen and moves it on, so the next element or text follows below.
// headerFooter uses it too, after placing the pen itself.
int Printer::drawText(unsigned long eid, _StyleStruct* style, char* text)
{
    if (!renderer || !print)
        return 0;
    renderer->drawText(style, eid, text, left, right, top, bottom, &x, &y, &maxY, RENDER_NO_BOTTOM);
    return 1;
}

void Printer::toggleGraphics(char on)
{
    if (on)
        flags |= PRINTER_RASTERS;
    else
        flags &= ~PRINTER_RASTERS;
}

// The break comes before the pen is reset because it ends the old page, whose header and footer
// are drawn with the printer's own position. The caller's pen is then set to the top margin; its x
// is left alone.
void Printer::newPage(int section, int* penY, int* penMaxY)
{
    if (section)
        PRINTsectionBreak(print);
    else
        PRINTpageBreak(print);
    pendingText = 0;
    *penY = *penMaxY = top;
}

// The text with every character of code 17 replaced by the page number.
static std::string withPageNumber(const char* text, int pageNumber)
{
    // The number may have several digits, so the text is built anew: a mark between two dashes
    // becomes "-12-" on page 12.
    std::string number = std::to_string(pageNumber), out;
    for (const char* c = text; *c; c++)
        if (*c == PRINTER_PAGE_NUMBER_MARK)
            out += number;
        else
            out += *c;
    return out;
}

// Borrows the printer's position to draw in the margin and puts it back afterwards, so the body's
// layout is not disturbed. A missing book, stylesheet, renderer or text means nothing is drawn.
void Printer::headerFooter(bool header, int pageNumber)
{
    if (!book || !styles || !renderer || !print)
        return;
    const char* pseudo = PATHget(header ? PRINTER_PATH_HEADER : PRINTER_PATH_FOOTER);
    // This style, queried for headerElement or footerElement, supplies only the text; the drawing
    // below uses the style queried for the book's root.
    _StyleStruct* style =
        STYLESqueryStyle(styles, pseudo, book, header ? headerElement : footerElement);
    const char* text = style ? STYLESinqStringItem(style, STYLE_TEXT_BEFORE) : nullptr;
    if (!text || !*text)
        return;
    std::string copy = withPageNumber(text, pageNumber);
    int savedX = x, savedY = y, savedMaxY = maxY, headerY = 0, footerY = 0;
    PRINTgetHeaderFooter(print, &headerY, &footerY);
    x = 0;
    y = maxY = header ? headerY : footerY;
    _StyleStruct* drawStyle = STYLESqueryStyle(styles, pseudo, book, ETgetRoot(book));
    renderer->lineBreak(drawStyle, left, right, &x, &y);
    // Element id 0 stands for no element, as the text comes from the stylesheet. The copy is
    // passed because drawText takes a writable string.
    drawText(0, drawStyle, &copy[0]);
    x = savedX;
    y = savedY;
    maxY = savedMaxY;
}

void Printer::addInlineRoot(const char* folder)
{
    inlineFiles.addRoot(folder);
}

// Resolves against the book bound by the last setRenderer, so a book has to be bound first.
bool Printer::inlineFile(unsigned long eid, const char* name, std::string* path) const
{
    return inlineFiles.resolve(book, eid, name, path);
}
