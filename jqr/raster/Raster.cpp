// The raster view's life: the two forms, loading, the copies for the document browser and the
// reduction of inline images.
#include "jqr/raster/Raster.h"

#include <algorithm>

#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "jqr/mgr/MgrCanvas.h"
#include "jqr/pcolors/Pcolors.h"
#include "jqr/pg/Pg.h"

namespace {

void scrolled(Mgr* swin, void*, long orientation, int action, long value)
{
    static_cast<Raster*>(swin)->_handleScroll(orientation, action, value);
}

// The raster comes from the callback's data, registered as this in the constructor, whereas
// scrolled casts the window it is given.
void canvasEvent(Mgr*, void* raster, _MgrEvent* event)
{
    static_cast<Raster*>(raster)->_handleEvent(event);
}

// The drawing area's size is a short: larger images are shown in part.
short asShort(int value)
{
    // A width of 40000 becomes 32767; a plain cast would wrap it to -25536.
    return (short)std::min(value, 32767);
}

} // namespace

// Both constructors call this before they set anything of their own, since it clears flags,
// callback, colours and drawing contexts. The null pointers also tell _buildRaster and the
// destructor what does not exist yet.
void Raster::_init(Pg* pg_)
{
    imageColors = hostColors = nullptr;
    width = height = depth = 0;
    originX = originY = 0;
    viewWidth = viewHeight = 0;
    zoomFactor = 1.0;
    drawingArea = nullptr;
    image = pdraw = nullptr;
    flags = 0;
    shallowDisplay = !pg_ || !pg_->display || pg_->depth < 24;
    bandX = bandY = bandWidth = bandHeight = -1;
    highlightX = highlightY = highlightWidth = highlightHeight = 0;
    ownerData = nullptr;
    callback = nullptr;
    linkedViews = nullptr;
    master = nullptr;
    int restrict = 0;
    if (pg_ && pg_->getResource("restrictRubberRect", & restrict)&& restrict > 0)
        flags |= RASTER_BAND_ASPECT;
}

Raster::Raster(Pg* pg_, WinObj* parent, RasterProc proc)
    : Graphic(pg_, "raster", parent, MGR_SWIN_HORIZONTAL | MGR_SWIN_VERTICAL | MGR_SWIN_DRAG,
              GRAPHIC_RASTER)
{
    _init(pg_);
    callback = proc;
    _setValues(MGR_HORIZONTAL, -1, -1, -1, 10);
    _setValues(MGR_VERTICAL, -1, -1, -1, 10);
    MgrSwin::addCallback(1, scrolled, this);
    for (int kind : {MGR_KIND_EXPOSE, MGR_KIND_BUTTON, MGR_KIND_RESIZE})
        MgrSwin::addCallback(kind, canvasEvent, this);
    // Only the pane form has a drawing area. _buildRaster takes a null one as the sign of the
    // windowless form and then leaves scroll bars and drawing context alone.
    drawingArea = getCanvas(nullptr);
}

Raster::Raster(Pg* pg_, Pcolors* host, Pdraw* hostPdraw) : Graphic(pg_, GRAPHIC_RASTER)
{
    _init(pg_);
    hostColors = host;
    imageColors = new Pcolors(pg_);
    pdraw = hostPdraw;
    // Keeps the destructor from deleting the host's context. The colours in imageColors are this
    // raster's own.
    flags |= RASTER_HOST_PDRAW;
}

// Undoes the link to the master first, then releases only what this view owns: a shared image and
// its colours stay with the master, and a host's context with the host.
Raster::~Raster()
{
    if (master) {
        // The locator is drawn in the master, so it is erased while the link still stands; leaving
        // the list then keeps the master from holding a pointer to a deleted view.
        _eraseLocator();
        if (master->linkedViews)
            ILISTdelByData(master->linkedViews, this);
    }
    if (linkedViews)
        ILISTdestroy(linkedViews);
    if (!(flags & RASTER_SHARED_IMAGE)) {
        if (imageColors && pg->depth >= 24)
            imageColors->freeColors();
        delete image;
        delete imageColors;
    }
    if (!(flags & RASTER_HOST_PDRAW))
        delete pdraw;
}

// The maximum is the image at the present zoom: a width of 300 at 1.5 gives 450. Null outputs are
// skipped.
void Raster::getMinMax(long* minWidth, long* minHeight, long* maxWidth, long* maxHeight)
{
    long values[4] = {0, 0, (long)(width * zoomFactor), (long)(height * zoomFactor)};
    long* out[4] = {minWidth, minHeight, maxWidth, maxHeight};
    for (int i = 0; i < 4; i++)
        if (out[i])
            *out[i] = values[i];
}

char Raster::showActive(char active)
{
    return showActive(active, 1);
}

// The answer tells whether a drawing context exists, not what WinObj returned; the second argument
// has no effect.
char Raster::showActive(char active, char)
{
    WinObj::showActive(active);
    return pdraw != nullptr;
}

// Zoom 1 is applied and the file closed whether or not decoding worked. A file that cannot be
// decoded leaves the previous image in place, because _loadImage gives up before replacing it.
int Raster::loadFile(const char* path, int, int)
{
    FILE* file = OSfopenChecked(path, "rb");
    if (!file)
        return -1;
    zoomFactor = 1.0;
    int result = _buildRaster(file);
    zoomFactor = 1.0;
    zoom(1.0);
    fclose(file);
    return result == 0 ? 0 : -1;
}

// The stream stays open for the caller, and the zoom is not reset as in loadFile.
int Raster::initFromStream(FILE* file)
{
    return file && _buildRaster(file) == 0;
}

// Tries the name as a file first, then runs the loader in either case, into the existing image if
// there is one. Success of one of the two is enough.
int Raster::initFromFunction(PdrawLoader loader, void* clientData, char* name)
{
    bool fromFile = loadFile(name, 0, 0) == 0;
    char loaded = 0;
    if (image) {
        loaded = image->loadProc(name, loader, clientData);
    } else {
        image = new Pdraw(pg, name, loader, clientData, &width, &height, &depth, &loaded);
        // A pixmap whose loader failed is dropped, so that a non-null image stays the sign of
        // something to draw.
        if (!loaded) {
            delete image;
            image = nullptr;
        }
    }
    return fromFile || loaded;
}

// Makes this a second view of the other raster's image without copying pixels. The shared flag
// leaves ownership with the other raster, and its linkedViews list records this view until the
// destructor takes it out.
int Raster::initFromRaster(Raster* other)
{
    if (!other)
        return 0;
    flags |= RASTER_SHARED_IMAGE;
    viewWidth = other->viewWidth;
    viewHeight = other->viewHeight;
    width = other->width;
    height = other->height;
    originX = other->originX;
    originY = other->originY;
    zoomFactor = other->zoomFactor;
    image = other->image;
    imageColors = other->imageColors;
    // Without a file nothing is decoded; the call prepares the drawing context and fits scroll
    // bars and drawing area to the size just copied. Its result of 1 is of no interest here.
    _buildRaster(nullptr);
    if (!other->linkedViews)
        other->linkedViews = ILISTnew(0, 1, nullptr, nullptr);
    if (other->linkedViews)
        ILISTaddL(other->linkedViews, nullptr, this);
    master = other;
    if (pdraw && imageColors)
        pdraw->setColors(imageColors);
    // The factor copied above is put back to 1 so that zoom() starts from the unscaled state when
    // it applies the master's factor.
    zoomFactor = 1.0;
    zoom(other->zoomFactor);
    if (viewWidth <= 0)
        viewWidth = other->viewWidth;
    if (viewHeight <= 0)
        viewHeight = other->viewHeight;
    return 1;
}

// Returns 0 when the file was decoded; no file gives 1. The highlight is cleared because its
// coordinates belonged to the previous image.
int Raster::_buildRaster(FILE* file)
{
    highlightX = highlightY = highlightWidth = highlightHeight = 0;
    // The context must exist before _loadImage, which allocates a colour-mapped display's colours
    // through it.
    if (drawingArea && !pdraw)
        pdraw = new Pdraw(pg, drawingArea->widget, nullptr);
    int result = file ? _loadImage(file) : 1;
    // Read after loading, which sets the new width and height. The scroll bars get the full size,
    // while the drawing area is capped by asShort.
    viewWidth = width;
    viewHeight = height;
    if (drawingArea) {
        _setValues(MGR_HORIZONTAL, -1, -1, width, -1);
        _setValues(MGR_VERTICAL, -1, -1, height, -1);
        setDrawingRectSize(asShort(width), asShort(height));
    }
    return result;
}

// Copies from the image's top left corner at zoom 1. For an image 100 high, a requested height of
// 150 copies and returns 100; no image gives 0.
int Raster::render(Pdraw* target, int x, int y, int w, int h)
{
    if (!image)
        return 0;
    if (w <= 0 || w > width)
        w = width;
    if (h <= 0 || h > height)
        h = height;
    // Without a target the caller measures: the height is the answer all the same.
    if (target)
        target->copyTo(image, 0, 0, x, y, w, h);
    return h;
}

void Raster::scaleAndSave(int maxWidth, int maxHeight)
{
    // A shared image is the master's to change.
    if (!image || (flags & RASTER_SHARED_IMAGE) || width < 1 || height < 1)
        return;
    // A limit of 0 or less means no limit in that direction. The image is only ever reduced: one
    // that fits both limits is left alone.
    if (maxWidth <= 0)
        maxWidth = width;
    if (maxHeight <= 0)
        maxHeight = height;
    if (maxWidth >= width && maxHeight >= height)
        return;
    // The tighter limit governs, so the result fits both and keeps the aspect ratio.
    int newWidth = maxWidth, newHeight = maxHeight;
    // Cross-multiplying compares the two ratios without losing fractions. For 400x300 within
    // 200x200, 200 * 300 is at most 200 * 400, so the width governs and the height becomes 300 *
    // 200 / 400 = 150. The floor of 1 keeps very flat images drawable: 1000x2 at width 100 would
    // otherwise get height 0.
    if ((long)maxWidth * height <= (long)maxHeight * width)
        newHeight = std::max(1L, (long)height * maxWidth / width);
    else
        newWidth = std::max(1L, (long)width * maxHeight / height);
    Pdraw* scaled = new Pdraw(pg, newWidth, newHeight, image->depth, nullptr);
    scaled->zoomCopyTo(image, 0, 0, width, height, 0, 0, newWidth, newHeight);
    // The old pixmap is the source of the scaled copy, so it can go only now.
    delete image;
    image = scaled;
    zoomFactor = 1.0;
    width = newWidth;
    height = newHeight;
}
