// What the raster view shows: zooming, scrolling, exposure, the highlight, the locator in the
// master's window, and the pointer's rubber band.
#include "jqr/raster/Raster.h"

#include <stdlib.h>

#include <algorithm>

#include "engine/base/ili.h"
#include "jqr/include/mgr.h"

namespace {

const double kZoomMin = RASTER_ZOOM_MIN_PERCENT / 100.0;
const double kZoomMax = RASTER_ZOOM_MAX_PERCENT / 100.0;
// A released band must be larger than this in both directions to count as a region.
const int kBandMin = 10;

} // namespace

void Raster::_send(RasterMessage message, int a, int b, int c, int d)
{
    if (callback)
        callback(this, message, a, b, c, d);
}

// The view never shows more than the image from the origin on.
void Raster::_limitView()
{
    // With a 400-pixel-wide image, origin 300 and zoom 2, 200 window pixels remain, so a 500-pixel
    // view shrinks to 200.
    viewWidth = std::min(viewWidth, (int)((width - originX) * zoomFactor));
    viewHeight = std::min(viewHeight, (int)((height - originY) * zoomFactor));
}

void Raster::_updateScrollBars()
{
    // The bars count zoomed pixels while the origin is kept in image pixels, hence the
    // multiplication here and the division in _handleScroll.
    _setValues(MGR_HORIZONTAL, (long)(originX * zoomFactor), viewWidth, (long)(width * zoomFactor),
               -1);
    _setValues(MGR_VERTICAL, (long)(originY * zoomFactor), viewHeight, (long)(height * zoomFactor),
               -1);
}

// Multiplies the zoom, then brings view size, origin, scroll bars and locator into line with it.
// The other zoom methods and _handleResize set their state first and call this with 1.0, which
// leaves the factor as it is and does only the second part.
int Raster::zoom(double factor)
{
    _eraseLocator();
    // A step may end beyond a bound; the bound only refuses further steps.
    if ((factor < 1 && zoomFactor > kZoomMin) || (factor >= 1 && zoomFactor < kZoomMax))
        zoomFactor *= factor;
    _send(RASTER_ZOOM, (int)(zoomFactor * 100), RASTER_ZOOM_MAX_PERCENT, 0, 0);
    if (drawingArea) {
        // The pane is measured afresh because _limitView may have shrunk the stored size at an
        // earlier zoom. An image that now fits in a direction goes back to origin 0 there, before
        // the limits are worked out from the origin.
        drawingArea->getGeometry(nullptr, nullptr, &viewWidth, &viewHeight);
        if ((int)(width * zoomFactor) <= viewWidth)
            originX = 0;
        if ((int)(height * zoomFactor) <= viewHeight)
            originY = 0;
        _limitView();
        _updateScrollBars();
    }
    _showLocator();
    return 1;
}

int Raster::zoomToRegion(int x, int y, int w, int h)
{
    if (w < kBandMin || h < kBandMin || zoomFactor >= kZoomMax)
        return 0;
    // The part of the region left of or above the window is cut off: x -20 with w 100 becomes x 0
    // with w 80. The minimum size was tested on the uncut region.
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    // The new origin has to be worked out while zoomFactor and the old origin still describe what
    // the window shows.
    int newX = (int)(x / zoomFactor + originX), newY = (int)(y / zoomFactor + originY);
    if (newX >= width || newY >= height)
        return 0;
    int visibleWidth = x + w > viewWidth ? viewWidth - x : w;
    int visibleHeight = y + h > viewHeight ? viewHeight - y : h;
    if (visibleWidth <= 0 || visibleHeight <= 0)
        return 0;
    _eraseLocator();
    originX = newX;
    originY = newY;
    // The smaller ratio wins so that the whole region fits. In a 400 by 300 view at zoom 1, a 200
    // by 100 region allows 2 across and 3 down, so the zoom becomes 2.
    zoomFactor =
        std::min(zoomFactor * viewWidth / visibleWidth, zoomFactor * viewHeight / visibleHeight);
    zoom(1.0);
    return 1;
}

int Raster::zoomToSize(int w, int h)
{
    if ((w == 0 && h == 0) || zoomFactor >= kZoomMax)
        return 0;
    // A non-zero w decides alone; h counts only when w is 0. The test below keeps the division
    // from meeting an empty view.
    int view = w ? viewWidth : viewHeight;
    if (view <= 0)
        return 0;
    _eraseLocator();
    zoomFactor = (double)(w ? w : h) / view;
    zoom(1.0);
    return 1;
}

int Raster::zoomReset()
{
    _eraseLocator();
    originX = originY = 0;
    _setValues(MGR_HORIZONTAL, 0, -1, -1, -1);
    _setValues(MGR_VERTICAL, 0, -1, -1, -1);
    zoomFactor = 1.0;
    zoom(1.0);
    return 1;
}

void Raster::redraw()
{
    if (pdraw)
        pdraw->refreshWindow(1);
}

void Raster::normalizeCoords(int x, int y, double* imageX, double* imageY)
{
    if (imageX)
        *imageX = x / zoomFactor + originX;
    if (imageY)
        *imageY = y / zoomFactor + originY;
}

// Inverts the highlighted rectangle, turning its image coordinates into window corners. Calling it
// twice with the same origin, zoom and highlight restores the pixels, which is how
// unhighlightRegion removes the mark.
void Raster::_invertHighlight()
{
    if (!drawingArea || !pdraw)
        return;
    pdraw->invertRect((int)((highlightX - originX) * zoomFactor),
                      (int)((highlightY - originY) * zoomFactor),
                      (int)((highlightX - originX + highlightWidth) * zoomFactor),
                      (int)((highlightY - originY + highlightHeight) * zoomFactor));
}

void Raster::highlightRegion(int x, int y, int w, int h)
{
    unhighlightRegion();
    highlightX = x;
    highlightY = y;
    highlightWidth = w;
    highlightHeight = h;
    _invertHighlight();
}

void Raster::unhighlightRegion()
{
    if (highlightWidth && highlightHeight)
        _invertHighlight();
    highlightX = highlightY = highlightWidth = highlightHeight = 0;
}

void Raster::_handleExpose()
{
    if (!drawingArea || !pdraw)
        return;
    if (flags & RASTER_INSTALL_COLORMAP) {
        pdraw->installColormap();
        flags &= ~RASTER_INSTALL_COLORMAP;
    }
    pdraw->setForeground(nullptr);
    pdraw->setDrawMode(PDRAW_COPY);
    startDrawingWait();
    if (zoomFactor == 1.0)
        pdraw->copyTo(image, originX, originY, 0, 0, viewWidth, viewHeight);
    else
        pdraw->zoomCopyTo(image, originX, originY, (int)(viewWidth / zoomFactor),
                          (int)(viewHeight / zoomFactor), 0, 0, viewWidth, viewHeight);
    endDrawingWait();
    if (highlightWidth && highlightHeight) {
        // The copy above has painted over the inversion. The fields are cleared first so that
        // unhighlightRegion, called inside highlightRegion, finds nothing to remove; otherwise two
        // inversions would cancel out and the highlight would vanish.
        int x = highlightX, y = highlightY, w = highlightWidth, h = highlightHeight;
        highlightX = highlightY = highlightWidth = highlightHeight = 0;
        highlightRegion(x, y, w, h);
    }
    if (linkedViews) {
        ILISTstartSequence(linkedViews, 1);
        void* view;
        while (ILISTnextSequence(linkedViews, nullptr, &view)) {
            // The redraw has also wiped the locators drawn in this window. Clearing the flag
            // records that without drawing; an erase here would put a rectangle on the fresh
            // picture.
            static_cast<Raster*>(view)->flags &= ~RASTER_LOCATOR_DRAWN;
            static_cast<Raster*>(view)->_showLocator();
        }
    }
}

// Draws or removes the frame that marks this view's part of the master's picture. Both use the
// same drawFocusRect call, so the flag must tell whether the frame is there, and an erase must
// come before this view's origin, zoom or size changes, or it would miss the old frame.
void Raster::_drawLocator(char erase)
{
    if (!master || !master->pdraw)
        return;
    bool drawn = flags & RASTER_LOCATOR_DRAWN;
    if (erase ? !drawn : drawn)
        return;
    double masterZoom = master->zoomFactor;
    int x = (int)((originX - master->originX) * masterZoom);
    int y = (int)((originY - master->originY) * masterZoom);
    master->pdraw->setLineWidth(1);
    master->pdraw->drawFocusRect(x, y, x + (int)(masterZoom * viewWidth / zoomFactor),
                                 y + (int)(masterZoom * viewHeight / zoomFactor));
    if (erase)
        flags &= ~RASTER_LOCATOR_DRAWN;
    else
        flags |= RASTER_LOCATOR_DRAWN;
}

// Moves the origin along one axis; value is in zoomed pixels. Unknown actions return before the
// locator is touched.
void Raster::_handleScroll(long orientation, int action, long value)
{
    bool horizontal = orientation == MGR_HORIZONTAL;
    int& origin = horizontal ? originX : originY;
    int view = horizontal ? viewWidth : viewHeight;
    long scaled = (long)((horizontal ? width : height) * zoomFactor);
    switch (action) {
    case MGR_SCROLL_PAGE_BACK:
    case MGR_SCROLL_PAGE_FORWARD:
        value = (long)(origin * zoomFactor) + (action == MGR_SCROLL_PAGE_BACK ? -view : view);
        // The page ends where the view meets the image's far edge: with 2000 zoomed pixels, a view
        // of 500 and position 1600, a page forward gives 2100, held to 1500. The inner maximum
        // keeps the limit from going negative when the image is smaller than the view.
        value = std::min(std::max(value, 0L), std::max(scaled - view, 0L));
        break;
    case MGR_SCROLL_JUMP:
    case MGR_SCROLL_LINE_BACK:
    case MGR_SCROLL_LINE_FORWARD:
    case MGR_SCROLL_DRAG:
        break;
    default:
        return;
    }
    _eraseLocator();
    origin = (int)(value / zoomFactor);
    _setValues(orientation, value, -1, -1, -1);
    // During a drag only the origin, the bar and the locator follow; the picture is not redrawn
    // from here.
    if (action != MGR_SCROLL_DRAG)
        redraw();
    _showLocator();
}

void Raster::_handleResize(int w, int h)
{
    _eraseLocator();
    viewWidth = w;
    viewHeight = h;
    if (pdraw) {
        _limitView();
        zoom(1.0);
    }
}

void Raster::_handleEvent(_MgrEvent* event)
{
    switch (event->type) {
    case MGR_RESIZE:
        _handleResize(event->width, event->height);
        break;
    case MGR_EXPOSE:
        _handleExpose();
        break;
    case MGR_BUTTON:
        _handlePointer(event);
        break;
    default:
        break;
    }
}

void Raster::_drawBand()
{
    if (pdraw)
        pdraw->drawFocusRect(bandX, bandY, bandX + bandWidth, bandY + bandHeight);
}

// Follows one press, drag and release: detail 1 starts a band, 0 resizes it, and other values end
// it. The point is reported in image coordinates, the region in window coordinates, as
// zoomToRegion takes them.
void Raster::_handlePointer(_MgrEvent* event)
{
    if (!callback)
        return;
    if (event->detail == 1) {
        double x, y;
        normalizeCoords(event->x, event->y, &x, &y);
        _send(RASTER_POINT, (int)x, (int)y, 0, 0);
        bandX = event->x;
        bandY = event->y;
        bandWidth = bandHeight = 1;
        _drawBand();
        return;
    }
    // Both are -1 after a release, so motion without a press draws nothing.
    if (bandX < 0 && bandWidth < 0)
        return;
    // Drawing the band again with unchanged values removes it, so this must come before its size
    // changes.
    _drawBand();
    if (event->detail == 0) {
        bandWidth = event->x - bandX;
        bandHeight = event->y - bandY;
        // The width alone then sets the height: 100 across in a 400 by 300 view gives 75.
        if ((flags & RASTER_BAND_ASPECT) && viewWidth > 0)
            bandHeight = bandWidth * viewHeight / viewWidth;
        _drawBand();
        return;
    }
    // A band pulled left or up has negative sizes; x 120 with width -50 becomes x 70 with width
    // 50.
    if (bandWidth < 0) {
        bandX += bandWidth;
        bandWidth = -bandWidth;
    }
    if (bandHeight < 0) {
        bandY += bandHeight;
        bandHeight = -bandHeight;
    }
    if (bandWidth > kBandMin && bandHeight > kBandMin)
        _send(RASTER_REGION, bandX, bandY, bandWidth, bandHeight);
    bandX = bandY = bandWidth = bandHeight = -1;
}
