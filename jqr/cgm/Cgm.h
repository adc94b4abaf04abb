// The engine's CGM graphics pane: one picture of a binary CGM file in a scrolled window, with
// zoom, picture paging, a rubber band reported to the owner and child views (magnified
// insets). Built without a window it draws a picture inline into a caller's Pdraw (render)
// and writes it as embedded EPS into a print job (print).
//
// The view does not read the file itself: it owns a zoom view over the metafile model, which
// replays the current picture through the view's drawing table (CgmDriver.cpp); the state of
// the drawing callbacks lives in the view's _CgmData record.
#ifndef VORDIX_JQR_CGM_CGM_H
#define VORDIX_JQR_CGM_CGM_H

#include "jqr/graphic/Graphic.h"
#pragma GCC visibility push(default)

class Pg;
class Pcolors;
class Pfonts;
class Pdraw;
class MgrCanvas;
struct _Print;
struct _CgmData;
struct _MgrEvent;

enum CgmMessage {
    CGM_POINT = 0, // x, y of the press, 1, 1
    CGM_REGION = 1, // x, y, width, height in canvas pixels
    CGM_PICTURE = 2, // current picture, number of pictures, 0, 0
    CGM_ZOOM = 3, // magnification x 100, 10000, 90, 0
    CGM_REPLAY_INCOMPLETE = 4, // a redraw did not reach the end of the metafile
};

class Cgm : public Graphic {
public:
    typedef void (*Callback)(Cgm* cgm, CgmMessage message, int a, int b, int c, int d);

    // Windowless: for inline drawing and printing.
    Cgm(Pg* pg, Pcolors* colors, Pfonts* fonts);
    // A pane in a scrolled window under parent, reporting to the callback.
    Cgm(Pg* pg, Pcolors* colors, Pfonts* fonts, WinObj* parent, Callback callback);
    ~Cgm() override;

    // 0; -1 model or view not built, -2 no path or unreadable, -3 not a CGM file (or an
    // extent without height), -4 out of memory.
    int loadFile(const char* path, int width, int height) override;
    // Makes this window view a child view of other (which has a file loaded); 0 or -1.
    int loadCgm(Cgm* other);
    int unloadCgm();
    int unloadFile();

    // Pictures.
    int nextPict();
    int prevPict();
    int firstPict();
    // -1 until the first complete replay.
    int inqNumPicts();
    int inqCurPict();
    char* inqMetaName();
    char* inqMetaDesc();
    char* inqPictName();

    // Display.
    void redraw();
    void zoom(double factor);
    int zoomToRegion(int x, int y, int w, int h);
    int zoomReset();
    int fitToWindow();
    void zoomToSize(int w, int h);
    void unZoom();
    double inqZoomFactor();
    void normalizeCoords(int x, int y, double* vx, double* vy);

    // The height drawn at width (0 without a picture, -1 when the replay fails); nothing is
    // drawn with a null target. The second form redraws only the clip rectangle.
    virtual int render(Pdraw* target, int x, int y, int width, int maxHeight);
    virtual int render(Pdraw* target, int x, int y, int width, int maxHeight, int clipX, int clipY,
                       int clipWidth, int clipHeight);
    // Fits the picture into width (and a non-zero *height), stores the height it takes, and
    // with a job (and y >= 0) writes it there as embedded EPS. 0.
    virtual int print(_Print* job, int x, int y, int width, int* height);

    // Canvas and scroll bar handlers (static trampolines) and the redraw of an exposed area.
    static void _CGMhandleDraw(Mgr* canvas, void* view, _MgrEvent* event);
    static void _CGMhandleSwin(Mgr* swin, void* view, long orientation, int kind, long value);
    void _handleExpose(int x, int y, int w, int h, int count);

    Pg* _pg;
    Pcolors* _colors;
    Pfonts* _fonts;
    _CgmData* _data;
    void* _clientData;
    Callback _callback;
    MgrCanvas* _canvas;
    WinObj* _parent;
    Pdraw* _pdraw;
    int _rubber[4];
    unsigned int _flags;

private:
    void init();
    void _loadPreferences();
    void _handleButton(int x, int y, int state);
    void _handleResize(int w, int h);
    long _scrollPageVertical(int down);
    long _scrollPageHorizontal(int right);
    void _scrollVertical(long value);
    void _scrollHorizontal(long value);
    void _scrollBarValues();
    void _drawParentRect();
    void _eraseParentRect();
    void _drawChildRects();
    void _eraseChildRects();
    void _updateDisplay();
    int _sizeChild(int x, int y, int w, int h);
    void _setWidthHeight(int w, int h);
    void _message(CgmMessage m, int a, int b, int c, int d);
    bool ended() const;
};

#pragma GCC visibility pop
#endif
