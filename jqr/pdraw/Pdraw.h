// The engine's drawing context: one X graphics context bound to one drawable, a widget's
// window (a view's canvas) or an off-screen pixmap, with the engine's current colours, draw
// mode, line and fill styles, clipping, font and selection highlight colour. Shapes take two
// corner points in the drawable's pixel coordinates. Every drawing call does nothing while
// there is no drawable (an unrealized widget, no pixmap).
//
// A context may borrow the GC and stipples of another one (flag PDRAW_BORROWED); the lender
// must outlive its borrowers.
#ifndef VORDIX_JQR_PDRAW_H
#define VORDIX_JQR_PDRAW_H

#include <X11/Intrinsic.h>
#pragma GCC visibility push(default)

class Pg;
class Pcolors;
class Pfont;
struct Pcolor;
struct _PgPixmap;
struct _Image;

// Any int is a value of these types (callers pass numbers), which the setters check.
enum PdrawDrawMode : int { PDRAW_COPY = 0, PDRAW_XOR = 1, PDRAW_INVERT = 2, PDRAW_CLEAR = 3 };
enum PdrawLineStyle : int {
    PDRAW_SOLID = 0,
    PDRAW_DASHED = 1,
    PDRAW_DOTTED = 2,
    PDRAW_DASH_DOT = 3,
    PDRAW_DASH_DOT_DOT = 4
};
// 0-6 stipple patterns, 7 solid.
enum PdrawFillStyle { PDRAW_FILL_SOLID = 7 };
// Callers may pass other values (they own nothing): the type holds any int.
enum PdrawSelection : int { PDRAW_PRIMARY = 0, PDRAW_CLIPBOARD = 1, PDRAW_SELECTIONS = 2 };

enum { PDRAW_BORROWED = 1, PDRAW_STIPPLES = 8 };

class Pdraw;

// Makes the pixmap (and possibly a colormap) of a loader context; 1 on success.
typedef int (*PdrawLoader)(void* data, char* name, Pixmap* pixmap, Colormap* colormap, int* width,
                           int* height, int* depth);
// Gives the selection's value for the target "STRING" or "COMPOUND_TEXT", allocated with
// XtMalloc (Xt frees it); non-zero when it produced one.
typedef char (*PdrawConvertProc)(Pdraw* pdraw, void* data, char* targetName, void** value,
                                 unsigned long* length, PdrawSelection which);
typedef void (*PdrawLoseProc)(Pdraw* pdraw, void* data, PdrawSelection which);

struct PdrawSelectionRec {
    PdrawConvertProc convertProc;
    PdrawLoseProc loseProc;
    PdrawSelection which;
    Pdraw* pdraw;
    void* data;
};

// Parameters of the zooming copy.
struct pdraw_hints {
    int skipBackground;
    unsigned long background;
    unsigned long foreground;
    float threshold;
    int ditherMode;
};

class Pdraw {
public:
    // On a widget's window (the canvas of a view).
    Pdraw(Pg* pg, Widget widget, Pdraw* share);
    // On a new off-screen pixmap filled with the screen's white pixel.
    Pdraw(Pg* pg, int width, int height, int depth, Pdraw* share);
    // On a pixmap that the loader makes.
    Pdraw(Pg* pg, char* name, PdrawLoader loader, void* data, int* width, int* height, int* depth,
          char* loaded);
    ~Pdraw();
    Pdraw(const Pdraw&) = delete;
    Pdraw& operator=(const Pdraw&) = delete;
    char loadProc(char* name, PdrawLoader loader, void* data);

    // ---- state ----
    void setForeground(Pcolor* c);
    void setBackground(Pcolor* c);
    void setForegroundHighlight(Pcolor* c);
    int setWindowBackground(Pcolor* c);
    void swapColors();
    void setDrawMode(PdrawDrawMode mode);
    void setLineStyle(PdrawLineStyle style);
    void setLineWidth(int width);
    void setFillStyle(int style);
    // Clips drawing to the rectangle; none when w or h is not positive.
    void setClipRect(int x, int y, int w, int h);
    // Clips drawing to the part of the rectangle inside the clip set now (nothing when they do
    // not meet); setClipRect with the clip kept from before puts that back.
    void clipWithin(int x, int y, int w, int h);
    void setFont(Pfont* f);
    Pcolor* verifyColor(Pcolors* pc, Pcolor* c);
    unsigned long _getSelectColor();

    // ---- shapes ----
    void drawLine(int x1, int y1, int x2, int y2);
    void drawRect(int x1, int y1, int x2, int y2);
    void fillRect(int x1, int y1, int x2, int y2);
    void invertRect(int x1, int y1, int x2, int y2);
    void drawPolyline(XPoint* p, int n);
    void drawPolygon(XPoint* p, int n);
    void drawLines(XSegment* s, int n);
    // Single pixels in the foreground (a glyph's bitmap).
    void drawPoints(XPoint* p, int n);
    void fillPolygon(XPoint* p, int n);
    void drawEllipse(int x1, int y1, int x2, int y2);
    void fillEllipse(int x1, int y1, int x2, int y2);
    void drawArc(int x1, int y1, int x2, int y2, double start, double extent);
    void fillArc(int x1, int y1, int x2, int y2, double start, double extent);
    void fillChord(int x1, int y1, int x2, int y2, double start, double extent);
    void drawFocusRect(int x1, int y1, int x2, int y2);
    void fillHighlightRect(int x1, int y1, int x2, int y2);
    void highlightRect(int x1, int y1, int x2, int y2, char on);

    // ---- text ----
    // lineSpacing, when given, is the distance between the baselines of the text's lines: an
    // image text's background then stays within its own line.
    void drawText(char* text, int len, int x, int y, int lineSpacing = 0);
    void extent(Pfont* f, char* text, int len, int* ascent, int* descent, int* width, int* height);

    // ---- clearing and refreshing (windows) ----
    void clearArea(int x, int y, int w, int h);
    void clearWindow() { clearArea(0, 0, 0, 0); }
    void refreshArea(int x, int y, int w, int h, char clear);
    void refreshWindow(char clear) { refreshArea(0, 0, 0, 0, clear); }
    void flush();

    // ---- colormaps, images, copies ----
    void setColors(Pcolors* pc);
    void installColormap();
    unsigned long allocColor(Pcolors* pc, unsigned char r, unsigned char g, unsigned char b);
    void copyImage(_Image* image, unsigned char* data, int width, int height, int bitsPerPixel,
                   int srcX, int srcY, int dstX, int dstY, int w, int h);
    int copyBitmap(_PgPixmap* bm, int srcX, int srcY, int dstX, int dstY, int w, int h);
    int getImage(unsigned char** data, int* depth, int x, int y, int w, int h);
    void copyTo(Pdraw* src, int srcX, int srcY, int dstX, int dstY, int w, int h);
    int zoomCopyTo(Pdraw* src, int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh);

    // ---- selections ----
    char ownSelection(PdrawSelection which, unsigned long time, PdrawConvertProc convertProc,
                      PdrawLoseProc loseProc, void* data);
    // Gives up one selection; the other one stays owned and served.
    void disownSelection(PdrawSelection which);

    // The drawable: the widget's window, else the pixmap; 0 when there is none yet.
    Drawable inqDrawable() const;

    // Record.
    Pg* pg;
    GC gc;
    Widget widget;
    Pixmap pixmap;
    Pfont* font;
    int fillShape;
    Colormap colormap;
    Pixmap* stipples;
    int flags;
    int depth;
    int imageText;
    const char* charMap;
    // One record per selection owned, indexed by PdrawSelection: PRIMARY and CLIPBOARD are served
    // and lost each as itself.
    PdrawSelectionRec* selection[PDRAW_SELECTIONS];
    unsigned long selectPixel;
    // The clip rectangle last set through this context (width 0: none).
    XRectangle clip;

    // Text buffers shared by every context, for translated copies of text.
    static char* charbuf;
    static char* mbbuf;

private:
    void _init(Pg* pg);
    void _newStipples();
    void _borrow(Pdraw* share);
    void _ownPixmapGC();
    void _gcForLoadedPixmap();
    unsigned long _gcValue(unsigned long mask);
    const char* _translated(const char* map, const char* text, int len);
    void _fillTextBand(const char* text, int len, int x, int y, int lineSpacing);
};

#pragma GCC visibility pop
#endif
