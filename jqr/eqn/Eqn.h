// One typeset equation, held as a TeX DVI document, drawn at a requested point size: on the
// screen into a drawing context with TeX's own Type 1 fonts where the font map names them
// (EqnFonts), else with the engine's X fonts (chosen by the DVI font names), or into a print
// job, where the same drawing goes into a one-bit off-screen bitmap as fine as the printer's
// raster that is then placed on the page at the asked size. An equation inside a text line
// (line mode) is moved so that its baseline sits on the line's.
#ifndef VORDIX_JQR_EQN_H
#define VORDIX_JQR_EQN_H

#include <stdint.h>
#pragma GCC visibility push(default)

class Pg;
class Pfonts;
class Pcolors;
class Pdraw;
class EqnFonts;
struct _Dvi;
struct _Bio;
struct _Print;

enum {
    EQN_LINE_MODE = 1, // aligned with a text line
    EQN_PRINT_MODE = 2 // no frame; the drawing context keeps plain text afterwards
};

class Eqn {
public:
    // The colour set is not kept.
    Eqn(Pg* pg, Pfonts* fonts, Pcolors* colors);
    ~Eqn();
    Eqn(const Eqn&) = delete;
    Eqn& operator=(const Eqn&) = delete;

    // 0, -1 when no reader can be made, -2 when the document does not load.
    int loadRegion(_Bio* data, long offset, long length);
    int loadFile(const char* path);
    int unloadFile();

    // Draws with the top-left corner at (x, y), or only measures without a drawing context.
    // A non-zero *height on entry is a text line's height (line mode). On return *height is
    // the height below y and *width the width (no more than a non-zero *width on entry).
    // 0, or -1 without a document.
    int render(Pdraw* pdraw, int size, int x, int y, int maxWidth, int* width, int* height);
    // Prints at (x, y) of the page, or only measures without a job. On entry *width is the
    // available width and *height a line height (0: a display equation); on return both are
    // what was used. 0, or -1 without a display context.
    int print(_Print* print, int size, int x, int y, int* width, int* height);

    // The pen position the DVI reader saves at every push.
    static void _pushCallback(_Dvi* dvi, void* client, double* h, double* v);

    Pg* pg;
    Pfonts* fonts;
    EqnFonts* texFonts;
    _Dvi* dvi;
    double penX, penY;
    uint16_t flags;

private:
    int _load(_Dvi* reader, int result);
    int _render(Pdraw* pdraw, int size, int x, int y, int maxWidth, int* width, int* height,
                int* offset);
    void _draw(Pdraw* pdraw, int size, int x, int y, int lineHeight);
    int _bitmapSize(int size, int w, int h);
    void _printBitmap(_Print* job, int size, int x, int bottom, int usedW, int usedH, int available,
                      int given);
};

#pragma GCC visibility pop
#endif
