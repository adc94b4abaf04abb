/*
 * Turns colour names and RGB triples into X pixels. The numeric queries build a hex name and go
 * through the query by name, so every request passes the name cache first; on a miss the name is
 * parsed and a pixel is chosen by luminance, by XAllocColor or by nearest cell. Between
 * dedicateColormap and copyAndFreeColors the pixels XAllocColor grants are also recorded, so that
 * the second call can copy the cells to the private colormap, release the shared ones and switch
 * over. The static functions read colour names from a text database.
 */
#include "jqr/pcolors/Pcolors.h"

#include <new>
#include <stdio.h>
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/hsh.h"
#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/base/stp.h"
#include "jqr/pg/Pg.h"

namespace {

// Where the colour database is looked for, in order.
const char* const RGB_FILES[] = {"/usr/lib/X11/rgb.txt", "/usr/share/X11/rgb.txt"};
const int RGB_LINE_MAX = 256;
// dedicateColormap and copyAndFreeColors serve PseudoColor screens up to this depth.
const int PRIVATE_MAP_MAX_DEPTH = 12;

} // namespace

Pcolors::Pcolors(Pg* pg_)
    : pg(pg_), display(pg_->display), screen(pg_->screen), colorCache(STRPOOLnew(0)),
      colormap(DefaultColormap(pg_->display, pg_->screen)), privateColormap(0), allocColormap(0),
      allocatedPixels(nullptr), allocatedSet(nullptr), allocatedCount(0), depth(pg_->depth),
      blackPixel(BlackPixel(pg_->display, pg_->screen)),
      whitePixel(WhitePixel(pg_->display, pg_->screen))
{
}

Pcolors::~Pcolors()
{
    char* name;
    void* data;
    // The pool holds the colours as plain data pointers, so they are deleted here while the pool
    // can still be walked. Pointers handed out by query end with this object.
    STRPOOLstartSeq(colorCache);
    while (STRPOOLnextSeq(colorCache, &name, &data))
        delete (Pcolor*)data;
    // Runs before the clean-up below because it needs the recorded pixels; it leaves both
    // containers null.
    if (allocatedCount)
        freeColors();
    HASHdestroy(allocatedSet);
    OSfree(allocatedPixels);
    if (privateColormap)
        XFreeColormap(display, privateColormap);
    STRPOOLdestroy(colorCache);
}

// No name is as unparsable as an unknown one: it yields the black pixel.
Pcolor* Pcolors::query(const char* name)
{
    if (!name)
        name = "";
    Pcolor* cached = (Pcolor*)STRPOOLfind(colorCache, name);
    if (cached)
        return cached;
    Pcolor* colour = new (std::nothrow) Pcolor;
    if (!colour) {
        ERRraise(nullptr, ENGINE_ERR_CANNOT_ALLOCATE, "Pcolors color node");
        return nullptr;
    }
    if (strlen(name) > PCOLOR_NAME_MAX)
        ERRraise(nullptr, PG_ERR_COLOUR_NAME_CUT, name);
    strncpy(colour->name, name, PCOLOR_NAME_MAX);
    colour->name[PCOLOR_NAME_MAX] = 0;
    XColor wanted = {};
    wanted.pixel = blackPixel;
    if (!XParseColor(display, colormap, colour->name, &wanted)) {
        ERRraise(nullptr, PG_ERR_UNKNOWN_COLOUR, colour->name);
        wanted.red = wanted.green = wanted.blue = 0;
    }
    colour->pixel = _choosePixel(&wanted);
    STRPOOLadd(colorCache, colour->name, colour);
    return colour;
}

unsigned long Pcolors::_choosePixel(XColor* wanted)
{
    // The channels run to 65535 and the weights add up to 1, so the result lies between 0 and 1:
    // pure green gives 0.587 and becomes white, pure red gives 0.299 and becomes black. Nothing is
    // allocated.
    if (depth == 1) {
        double luminance =
            (0.299 * wanted->red + 0.587 * wanted->green + 0.114 * wanted->blue) / 65535;
        return luminance > 0.5 ? whitePixel : blackPixel;
    }
    wanted->flags = DoRed | DoGreen | DoBlue;
    if (XAllocColor(display, colormap, wanted)) {
        _record(wanted->pixel);
        return wanted->pixel;
    }
    // The fallback picks an existing cell without allocating it, so it is not recorded: freeColors
    // must release only what XAllocColor granted.
    return _PCOLORSkeepTrying(display, colormap, wanted);
}

// While a private colormap is dedicated, each allocated pixel is recorded once, so that the
// shared cells can be given back when the private colormap takes over.
void Pcolors::_record(unsigned long pixel)
{
    if (!allocatedPixels || !allocatedSet || HASHfind(allocatedSet, (long)pixel))
        return;
    // The array has room for 1 << depth pixels, 256 at depth 8.
    if (allocatedCount >= (1 << depth))
        return;
    HASHadd(allocatedSet, (long)pixel, (void*)1);
    allocatedPixels[allocatedCount++] = pixel;
}

Pcolor* Pcolors::query(int r, int g, int b)
{
    char name[8];
    auto clamp = [](int c) { return c > 255 ? 255 : (c < 0 ? 0 : c); };
    // Eight bytes hold the # sign, six digits and the terminator exactly, which relies on the
    // clamping: 300, -5, 16 becomes #ff0010.
    snprintf(name, sizeof name, "#%2.2x%2.2x%2.2x", clamp(r), clamp(g), clamp(b));
    return query(name);
}

Pcolor* Pcolors::query(double r, double g, double b)
{
    // Fractions are truncated, so 0.5 gives 127; products outside 0 to 255 are clamped by the
    // integer query.
    return query((int)(r * 255), (int)(g * 255), (int)(b * 255));
}

unsigned long Pcolors::allocColor(unsigned char r, unsigned char g, unsigned char b)
{
    Pcolor* colour = query((int)r, (int)g, (int)b);
    return colour ? colour->pixel : 0;
}

Pcolor* Pcolors::inqBlack()
{
    return query("black");
}

Pcolor* Pcolors::inqWhite()
{
    return query("white");
}

bool Pcolors::_pseudoColor(int maxDepth) const
{
    Visual* visual = DefaultVisual(display, screen);
    return depth <= maxDepth && visual->c_class == PseudoColor;
}

int Pcolors::_mapEntries() const
{
    int entries = DefaultVisual(display, screen)->map_entries;
    int cells = 1 << DefaultDepth(display, screen);
    return entries < cells ? entries : cells;
}

void Pcolors::dedicateColormap(Pcolors* share)
{
    if (depth < 2 || !_pseudoColor(PRIVATE_MAP_MAX_DEPTH))
        return;
    if (allocatedCount) {
        HASHdestroy(allocatedSet);
        allocatedSet = nullptr;
        freeColors();
    }
    // Matters when an earlier call left containers in which nothing was recorded; after freeColors
    // both are null already.
    HASHdestroy(allocatedSet);
    OSfree(allocatedPixels);
    // Shifting the element size by the depth gives one entry per pixel value: with 8-byte longs at
    // depth 8, 2048 bytes for 256 pixels.
    allocatedPixels = (unsigned long*)OScalloc(sizeof(unsigned long) << depth);
    allocatedSet = HASHnew(1 << depth);
    if (share) {
        colormap = share->colormap;
    } else {
        if (privateColormap)
            XFreeColormap(display, privateColormap);
        // AllocAll makes the cells writable by this client, which XStoreColors in
        // copyAndFreeColors requires.
        privateColormap = XCreateColormap(display, RootWindow(display, screen),
                                          DefaultVisual(display, screen), AllocAll);
        colormap = DefaultColormap(display, screen);
    }
    allocColormap = colormap;
}

void Pcolors::copyAndFreeColors()
{
    if (!_pseudoColor(PRIVATE_MAP_MAX_DEPTH) || !privateColormap)
        return;
    if (colormap) {
        int cells = _mapEntries();
        XColor* table = (XColor*)OScalloc(sizeof(XColor) * cells);
        if (!table)
            return;
        for (int i = 0; i < cells; i++) {
            table[i].pixel = i;
            table[i].flags = DoRed | DoGreen | DoBlue;
        }
        // Each cell keeps its index, so pixels already drawn or cached show the same colour in the
        // private map. The copy has to precede freeColors, since released shared cells may be
        // given other colours by other clients.
        XQueryColors(display, colormap, table, cells);
        XStoreColors(display, privateColormap, table, cells);
        OSfree(table);
    }
    if (allocatedCount)
        freeColors();
    colormap = privateColormap;
}

int Pcolors::freeColors()
{
    if (!allocatedCount || !allocColormap)
        return 0;
    XFreeColors(display, allocColormap, allocatedPixels, allocatedCount, 0);
    OSfree(allocatedPixels);
    allocatedPixels = nullptr;
    allocColormap = 0;
    allocatedCount = 0;
    HASHdestroy(allocatedSet);
    allocatedSet = nullptr;
    return 1;
}

const char* Pcolors::rgbFile()
{
    for (const char* path : RGB_FILES)
        if (OSfile(path) == 1)
            return path;
    return nullptr;
}

int Pcolors::enumerateAvailableColors(_Ilist* list)
{
    const char* path = rgbFile();
    return path ? enumerateColorsIn(path, list) : 0;
}

int Pcolors::enumerateColorsIn(const char* path, _Ilist* list)
{
    if (!list || !path)
        return 0;
    FILE* in = OSfopen(path, "r");
    if (!in)
        return 0;
    char line[RGB_LINE_MAX];
    while (OSreadLineCut(in, line, sizeof line) >= 0) {
        int r, g, b;
        char name[RGB_LINE_MAX];
        // Lines without three numbers and a word are skipped; the width 255 leaves a byte of name
        // for the terminator.
        if (line[0] && sscanf(line, "%d %d %d %255s", &r, &g, &b, name) == 4)
            ILISTaddL(list, name, nullptr);
    }
    OSfclose(in);
    return 1;
}

unsigned long _PCOLORSkeepTrying(Display* display, Colormap colormap, XColor* wanted)
{
    int screen = DefaultScreen(display);
    int entries = DefaultVisual(display, screen)->map_entries;
    int cells = 1 << DefaultDepth(display, screen);
    if (entries < cells)
        cells = entries;
    XColor* table = (XColor*)OScalloc(sizeof(XColor) * cells);
    if (!table)
        return BlackPixel(display, screen);
    for (int i = 0; i < cells; i++)
        table[i].pixel = i;
    XQueryColors(display, colormap, table, cells);
    // -1 means no cell has been compared yet, so the first is taken whatever its distance.
    long best = -1;
    unsigned long pixel = 0;
    // Compares in 8 bits a channel: for a wanted 255,0,0 a cell 250,0,0 lies at 25 and a cell
    // 255,4,0 at 16, so the second wins.
    int r = wanted->red >> 8, g = wanted->green >> 8, b = wanted->blue >> 8;
    for (int i = 0; i < cells; i++) {
        long dr = (table[i].red >> 8) - r, dg = (table[i].green >> 8) - g,
             db = (table[i].blue >> 8) - b;
        long distance = dr * dr + dg * dg + db * db;
        if (best < 0 || distance < best) {
            best = distance;
            pixel = table[i].pixel;
        }
    }
    OSfree(table);
    return pixel;
}
