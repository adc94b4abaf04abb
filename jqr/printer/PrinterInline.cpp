// Inline objects on paper: raster images, vector pictures, text files and equations, placed at
// the print position across the width the renderer offers.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/utlattr.h"
#include "engine/book/et.h"
#include "engine/image/img.h"
#include "engine/print/prt.h"
#include "jqr/eqn/Eqn.h"
#include "engine/styles/styles.h"
#include "jqr/pcolors/Pcolors.h"
#include "jqr/cgm/Cgm.h"
#include "jqr/printer/Printer.h"
#include "jqr/printer/printer_private.h"
#include "engine/render/Render.h"
#include "platform/ostrel/readdoor.h"

namespace {

// Where one object goes: the element it belongs to, the width offered and the pen.
struct Placement {
    Printer* p;
    Render* r;
    unsigned long eid;
    int width;
    int *x, *y, *maxY;
    int passFlags;
    _StyleStruct* style; // the element's style, null for none
};

// A file that cannot be read is left out of the print, which the job's end names; what: a line
// that names it and the reason, when there is one.
int reportUnreadable(Printer* p, const std::string& path, const std::string& what = "")
{
    ERRraise(nullptr, ENGINE_ERR_FILE_UNREADABLE, (what.empty() ? path : what).c_str());
    p->leaveOut(path);
    return 0;
}

// An object below the pen's line never pushes the pen past the bottom: the page-overflow
// re-layout is for text, and a picture taller than a page would move it forever.
void lowerPen(Placement& at, int newY)
{
    *at.y = newY;
    *at.maxY = std::min(newY, at.p->bottom);
}

char justificationOf(const Placement& at)
{
    return at.style ? STYLESinqCharItem(at.style, STYLE_JUSTIFICATION) : 'l';
}

// A raster image file of the platform's own kind, which the engine's decoders do not read; 0 when
// the file is of another kind, -1 when it is of this kind and cannot be printed.
int printImageFile(Placement& at, const std::string& path)
{
    PrinterGreys greys;
    int read = printerReadImageFileGreys(path.c_str(), &greys);
    if (read == PRINTER_NOT_IMAGE_FILE)
        return 0;
    if (read == PRINTER_IMAGE_FILE_BAD)
        return -1;
    lowerPen(at, PRINTwriteBitmap(at.p->print, "", *at.x, *at.y, at.width, greys.bits.data(),
                                  greys.width, greys.height, 8, justificationOf(at)));
    return 1;
}

int printRaster(Placement& at, const std::string& path)
{
    if (int printed = printImageFile(at, path))
        return printed > 0 ? 1 : reportUnreadable(at.p, path);
    FILE* file = OSfopenChecked(path.c_str(), "rb");
    if (!file)
        return reportUnreadable(at.p, path);
    // Paper shows greys: each pixel's own, not those of a table of 256 colours.
    _Image* image = IMAGEnewGreys(file, 2);
    fclose(file);
    if (!image)
        return reportUnreadable(at.p, path);
    int newY = PRINTwriteImage(at.p->print, "", *at.x, *at.y, at.width, image, IMAGEinqWidth(image),
                               IMAGEinqHeight(image), justificationOf(at));
    IMAGEdestroy(image);
    lowerPen(at, newY);
    return 1;
}

int printVector(Placement& at, const std::string& path, Cgm* given)
{
    Printer* p = at.p;
    Cgm* view = given;
    if (!view) {
        view = new Cgm(p->pg, nullptr, p->fonts);
        if (view->loadFile(path.c_str(), at.width, p->bottom - p->top) != 0) {
            delete view;
            return reportUnreadable(at.p, path);
        }
    }
    int height = p->bottom - p->top;
    view->print(nullptr, *at.x, *at.y, at.width, &height);
    if (*at.y + height > p->bottom)
        p->newPage(0, at.y, at.maxY);
    if (height == 0 || *at.y + height > p->bottom)
        height = p->bottom - *at.y;
    view->print(p->print, *at.x, *at.y, at.width, &height);
    lowerPen(at, *at.y + height);
    if (view != given)
        delete view;
    return 1;
}

int printTextFile(Placement& at, const std::string& path)
{
    std::string text, why;
    if (!InlineFiles::readText(path, &text, &why))
        return reportUnreadable(at.p, path, why);
    // A text with a NUL ends there, as the renderer reads it.
    Printer* p = at.p;
    at.r->drawText(at.style, at.eid, &text[0], p->left, p->right, p->top, p->bottom, at.x, at.y,
                   at.maxY, at.passFlags);
    return 1;
}

// The equation's size and limits from the element's style; a display equation (one that
// starts its own line) keeps its natural height, an inline one the line spacing.
void equationLimits(_StyleStruct* style, int* size, int* lineHeight)
{
    if (!style) {
        *size = 10;
        *lineHeight = 10;
        return;
    }
    *size = STYLESinqIntegerItem(style, STYLE_FONT_SIZE);
    char before = STYLESinqCharItem(style, STYLE_BREAK_BEFORE);
    *lineHeight =
        before == 'l' || before == 't' ? 0 : STYLESinqIntegerItem(style, STYLE_LINE_SPACING);
}

// The equation of an element: its file, or the external data of the element that "target"
// names (the element itself without one).
int loadEquation(Placement& at, Eqn& eqn, const std::string& path, const char* rest)
{
    if (!path.empty())
        return eqn.loadFile(path.c_str()) == 0 ? 1 : reportUnreadable(at.p, path);
    _Bio* data = nullptr;
    long offset = 0;
    int length = 0;
    std::string target;
    if (!InlineFiles::elementData(at.p->book, at.eid, rest, &data, &offset, &length, &target))
        return 0;
    if (eqn.loadRegion(data, offset, length) != 0)
        return reportUnreadable(at.p, target);
    return 1;
}

// Places a loaded equation at the pen; 0 when it cannot be measured (no display: equations
// are drawn through the display's fonts), and then the pen stays.
int placeEquation(Placement& at, Eqn& eqn)
{
    Printer* p = at.p;
    int size, lineHeight;
    equationLimits(at.style, &size, &lineHeight);
    bool measuring = at.passFlags & RENDER_MEASURE;
    int width = at.width, height = lineHeight;
    if (eqn.print(nullptr, size, *at.x, *at.y, &width, &height) != 0)
        return 0;
    if (!measuring && *at.y + height > p->bottom && !p->pendingText)
        p->newPage(0, at.y, at.maxY);
    if (*at.y + height > p->bottom)
        return 1;
    if (!measuring) {
        int printedWidth = at.width, printedHeight = lineHeight;
        eqn.print(p->print, size, *at.x, *at.y, &printedWidth, &printedHeight);
    }
    *at.x += width;
    // A short equation inside a taller line keeps the line's depth.
    *at.maxY = std::max(*at.maxY, *at.y + height);
    return 1;
}

int printEquation(Placement& at, const std::string& path, const char* rest)
{
    std::unique_ptr<Pcolors> colors(at.p->pg ? new Pcolors(at.p->pg) : nullptr);
    Eqn eqn(at.p->pg, at.p->fonts, colors.get());
    return loadEquation(at, eqn, path, rest) && placeEquation(at, eqn);
}

// Dispatches one object by its inline name; a name without a file prints nothing (an
// equation then looks for its data in the book).
int placeObject(Placement& at, const char* name, const std::string& path, const char* rest,
                Cgm* given)
{
    if (strcasecmp(name, "raster") == 0)
        return (at.p->flags & PRINTER_RASTERS) && !path.empty() ? printRaster(at, path) : 0;
    if (strcasecmp(name, "vector") == 0)
        return !path.empty() || given ? printVector(at, path, given) : 0;
    if (strcasecmp(name, "text") == 0)
        return !path.empty() ? printTextFile(at, path) : 0;
    if (strcasecmp(name, "equation") == 0)
        return printEquation(at, path, rest);
    return 0;
}

_StyleStruct* elementStyle(Printer* p, unsigned long eid)
{
    return p->styles && p->book && eid ? STYLESqueryStyle(p->styles, nullptr, p->book, eid)
                                       : nullptr;
}

void _PRINTERinline(Render* r, void* client, const char* name, const char* rest, unsigned long eid,
                    int width, int* x, int* y, int* maxY, int, int passFlags)
{
    Printer* p = (Printer*)client;
    if (*y > p->bottom)
        return;
    char value[PRINTER_ATTR_MAX];
    std::string path;
    if (rest && UTILgetAttr(rest, "filename", value, sizeof value, nullptr) &&
        !p->inlineFile(eid, value, &path)) {
        reportUnreadable(p, value, RDwhy(value));
        return;
    }
    Placement at {p, r, eid, width, x, y, maxY, passFlags, elementStyle(p, eid)};
    placeObject(at, name, path, rest, nullptr);
}

} // namespace

void printerInstallInline(Render* renderer)
{
    renderer->setCallback(RENDER_CB_INLINE_OBJECT, _PRINTERinline);
}

int Printer::printObject(char* filename, char*, void* object, int type)
{
    static const char* const names[] = {"raster", "vector", "equation"};
    // Pictures need the page only: a job without a print sheet (a picture printed from its own
    // window) has no renderer.
    if (type < PRINTER_RASTER || type > PRINTER_EQUATION || !print)
        return 0;
    std::string path;
    // The caller names its own file: an absolute name stands; a relative one is a figure of
    // the bound book.
    if (filename && *filename) {
        if (filename[0] == '/')
            path = filename;
        else if (!inlineFile(0, filename, &path))
            return reportUnreadable(this, filename, RDwhy(filename));
    }
    // The pen may stand at a paragraph's indent: the picture takes the room from there to the
    // right margin.
    int from = std::max(x, left);
    Placement at {this, renderer, 0, right - from, &x, &y, &maxY, RENDER_NO_BOTTOM, nullptr};
    if (y > bottom)
        return 0;
    return placeObject(at, names[type - 1], path, nullptr, (Cgm*)object);
}
