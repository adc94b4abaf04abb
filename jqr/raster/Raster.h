// The raster image view: one image decoded through the image library, converted for the
// display's visual and kept in an off-screen pixmap at zoom 1, of which the visible part is
// copied (or stretched) into the pane's window. It zooms between 0.1 and 10, scrolls under the
// owner's control, draws a rubber band chosen with the pointer and an inverted highlight, and
// shows, in a view it was made from (its master), the rectangle that it displays (the locator).
//
// Two forms: a pane inside a window (the owner gets RasterMessage callbacks), and a windowless
// one that the document browser uses to load an inline image and copy it into its own drawing
// context with render().
#ifndef VORDIX_JQR_RASTER_RASTER_H
#define VORDIX_JQR_RASTER_RASTER_H

#include <stdio.h>

#include "jqr/graphic/Graphic.h"
#include "jqr/pdraw/Pdraw.h"
#pragma GCC visibility push(default)

class Pcolors;
struct _Ilist;
struct _MgrEvent;

enum RasterMessage {
    RASTER_POINT = 0, // x, y in image coordinates
    RASTER_REGION = 1, // x, y, width, height of a released rubber band, window coordinates
    RASTER_ZOOM = 2 // zoom percentage, largest and smallest percentage
};

// Raster::flags
enum RasterFlags {
    RASTER_SHARED_IMAGE = 0x1, // image and colours belong to the master
    RASTER_INSTALL_COLORMAP = 0x2, // install the colour map at the next expose
    RASTER_LOCATOR_DRAWN = 0x4,
    RASTER_HOST_PDRAW = 0x8, // pdraw belongs to the host
    RASTER_BAND_ASPECT = 0x10 // the rubber band keeps the window's aspect ratio
};

class Raster;
typedef void (*RasterProc)(Raster* raster, RasterMessage message, int a, int b, int c, int d);

class Raster : public Graphic {
public:
    Raster(Pg* pg, WinObj* parent, RasterProc callback);
    // Windowless: draws through the host's context and colours.
    Raster(Pg* pg, Pcolors* hostColors, Pdraw* hostPdraw);
    ~Raster() override;

    void getMinMax(long* minWidth, long* minHeight, long* maxWidth, long* maxHeight) override;
    char showActive(char active) override;
    char showActive(char active, char);
    // 0 on success, -1 when the file cannot be read or decoded; the integers are not used.
    int loadFile(const char* path, int, int) override;

    // 1 on success, 0 on failure.
    int initFromStream(FILE* file);
    int initFromFunction(PdrawLoader loader, void* clientData, char* name);
    int initFromRaster(Raster* other);

    // 1 when applied, 0 when refused.
    int zoom(double factor);
    int zoomToRegion(int x, int y, int w, int h);
    int zoomToSize(int w, int h);
    int zoomReset();

    void redraw();
    void highlightRegion(int x, int y, int w, int h);
    void unhighlightRegion();
    void normalizeCoords(int x, int y, double* imageX, double* imageY);
    // Copies the image into target; a width (height) of 0 or less, or beyond the image, means
    // the whole. The height used.
    int render(Pdraw* target, int x, int y, int w, int h);
    void scaleAndSave(int maxWidth, int maxHeight);

    Pcolors* imageColors;
    Pcolors* hostColors;
    int width, height;
    int depth;
    int originX, originY;
    int viewWidth, viewHeight;
    double zoomFactor;
    WinObj* drawingArea;
    Pdraw* image;
    Pdraw* pdraw;
    int flags;
    char shallowDisplay;
    int bandX, bandY, bandWidth, bandHeight;
    int highlightX, highlightY, highlightWidth, highlightHeight;
    void* ownerData;
    RasterProc callback;
    _Ilist* linkedViews;
    Raster* master;

    // From the pane's callbacks.
    void _handleScroll(long orientation, int action, long value);
    void _handleEvent(_MgrEvent* event);

private:
    void _init(Pg* pg);
    int _buildRaster(FILE* file);
    int _loadImage(FILE* file);
    void _handleExpose();
    void _handleResize(int width, int height);
    void _handlePointer(_MgrEvent* event);
    void _drawLocator(char erase);
    void _eraseLocator() { _drawLocator(1); }
    void _showLocator() { _drawLocator(0); }
    void _drawBand();
    void _invertHighlight();
    void _limitView();
    void _updateScrollBars();
    void _send(RasterMessage message, int a, int b, int c, int d);
};

// The zoom limits.
enum { RASTER_ZOOM_MIN_PERCENT = 10, RASTER_ZOOM_MAX_PERCENT = 1000 };

#pragma GCC visibility pop
#endif
