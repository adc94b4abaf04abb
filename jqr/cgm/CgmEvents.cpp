// Interaction of the CGM view: redraws of exposed areas, the rubber band, resizes, scroll
// bars, zooming and the frames that mark child views in their parent.
#include <cmath>
#include <initializer_list>
#include <cstdlib>

#include "cgmlib/meta/meta.h"
#include "cgmlib/zv/zv_parse.h"
#include "jqr/cgm/Cgm.h"
#include "jqr/cgm/CgmData.h"
#include "jqr/include/mgr.h"
#include "jqr/mgr/MgrCanvas.h"
#include "jqr/pdraw/Pdraw.h"

namespace {

// Scroll bar positions and sizes are thousandths of the picture, so a view showing 0.25 to 0.5 of
// an axis has value 250 and size 250.
const int kScrollMax = 1000;
const int kLineStep = 20;

// The two pixel corners are converted separately and stored unsorted in exposeRect. The returned
// rectangle has its y values sorted, because the picture's vertical axis may run against the
// pixels.
cgm::cl_rect pixels_to_vdc(Cgm* view, _CgmData* d, int x, int y, int w, int h)
{
    double x1, y1, x2, y2;
    view->normalizeCoords(x, y, &x1, &y1);
    view->normalizeCoords(x + w, y + h, &x2, &y2);
    d->exposeRect[0] = x1;
    d->exposeRect[1] = y1;
    d->exposeRect[2] = x2;
    d->exposeRect[3] = y2;
    return {x1, std::fmin(y1, y2), x2, std::fmax(y1, y2)};
}

// The visible fraction of the picture on one axis (0 vertical, 1 horizontal), low end first
// as the scroll bar counts.
void visible_ext(cgm::zv* view, double* lo, double* hi, int axis)
{
    cgm::zv_get_visible_ext(view, lo, hi, axis);
    if (axis == 0 && cgm::zv_cur_display(view).flip_y)
        std::swap(*lo, *hi);
}

// In XOR mode a second call with the same four numbers restores the pixels. Callers must therefore
// keep exactly the numbers they drew with.
void xor_rect(Pdraw* p, const int* r)
{
    p->drawRect(r[0], r[1], r[2], r[3]);
}

// This leaves the Pdraw in XOR mode; whoever calls it has to set PDRAW_COPY again when the frame
// is done.
void xor_state(Pdraw* p)
{
    p->setForeground(nullptr);
    p->setLineStyle(PDRAW_SOLID);
    p->setFillStyle(PDRAW_FILL_SOLID);
    p->setDrawMode(PDRAW_XOR);
    p->setLineWidth(1);
}

} // namespace

// The origin is added because displays are placed at the origin in zv's pixel space. There are no
// null checks here, so _data must be set.
void Cgm::normalizeCoords(int x, int y, double* vx, double* vy)
{
    *vx = cgm::zv_scale2cgm(_data->zv, x + _data->originX, 0);
    *vy = cgm::zv_scale2cgm(_data->zv, y + _data->originY, 1);
}

void Cgm::_CGMhandleDraw(Mgr*, void* data, _MgrEvent* e)
{
    auto* view = static_cast<Cgm*>(data);
    switch (e->type) {
    case 0:
        // A size event that comes before the view has a Pdraw is dropped.
        if (view->_pdraw)
            view->_handleResize(e->width, e->height);
        break;
    case 1:
        view->_handleExpose(e->x, e->y, e->width, e->height, e->count);
        break;
    case 2:
        view->_handleButton(e->x, e->y, e->detail);
        break;
    default:
        break;
    }
}

// Replays the metafile for an exposed area, then puts the child frames and scroll bars back on
// top. Whether the replay finished is read from CGM_ENDED, not from the parser's return value.
void Cgm::_handleExpose(int x, int y, int w, int h, int count)
{
    _CgmData* d = _data;
    // After a resize that enlarged the window, exposures are skipped until the one with count 0,
    // which clears the flag and draws.
    if (d && (d->flags & CGM_GROW_PENDING)) {
        if (count != 0)
            return;
        d->flags &= ~unsigned(CGM_GROW_PENDING);
    }
    if (!d || !d->zv || !d->file || !d->file->meta || !d->pdraw)
        return;
    // While this flag is set, _drawParentRect does not XOR away a child's old frame in this view,
    // and _updateDisplay leaves the child frames alone.
    d->flags |= CGM_REDRAWING;
    if (_canvas)
        _canvas->setCursor("watch");
    // A top-level view that has not ended yet is replayed without a limit. After that, and for a
    // child view, only the exposed area is passed on.
    cgm::cl_rect area, *limit = nullptr;
    if ((d->flags & CGM_ENDED) || d->zv->parent) {
        area = pixels_to_vdc(this, d, x, y, w, h);
        limit = &area;
    }
    cgm::zv_cgm_meta_parse(d->zv, limit);
    // An incomplete replay still gives the pointer back and ends the redraw.
    if (_canvas)
        _canvas->setCursor("cross");
    d->flags &= ~unsigned(CGM_REDRAWING);
    if (!(d->flags & CGM_ENDED)) {
        _message(CGM_REPLAY_INCOMPLETE, 0, 0, 0, 0);
        return;
    }
    if (_canvas)
        _drawChildRects();
    d->pdraw->setClipRect(0, 0, 0, 0);
    if (_canvas)
        _updateDisplay();
}

// State 1 starts the rubber band, state 0 moves it and any other value finishes it. The rectangle
// is drawn in XOR, so each move first repeats the old corners to erase them.
void Cgm::_handleButton(int x, int y, int state)
{
    if (!_callback || !_data || !_data->zv || inqZoomFactor() > 100)
        return;
    Pdraw* p = _pdraw;
    if (p) {
        p->setFillStyle(PDRAW_FILL_SOLID);
        p->setLineStyle(PDRAW_SOLID);
        p->setDrawMode(PDRAW_XOR);
        p->setLineWidth(1);
    }
    if (state == 1) {
        _rubber[0] = _rubber[2] = x;
        _rubber[1] = _rubber[3] = y;
        // The empty rectangle is drawn too, because the first move will XOR it once more before it
        // draws the new one.
        if (p)
            xor_rect(p, _rubber);
        return;
    }
    // A negative first corner means that no drag is under way; the end of a drag sets all four
    // corners to -1.
    if (_rubber[0] < 0)
        return;
    if (state == 0) {
        if (p)
            xor_rect(p, _rubber);
        _rubber[2] = x;
        _rubber[3] = y;
        // With this flag the band keeps the canvas's aspect: the height follows from the width,
        // and the pointer only chooses up or down. On an 800 by 400 canvas, a move of 100 pixels
        // sideways gives a height of 50.
        if ((_flags & 1) && _canvas) {
            int cx, cy, cw, ch;
            _canvas->getGeometry(&cx, &cy, &cw, &ch);
            int dy = cw > 0 ? std::abs(x - _rubber[0]) * ch / cw : 0;
            _rubber[3] = _rubber[1] < _rubber[3] ? _rubber[1] + dy : _rubber[1] - dy;
        }
        if (p)
            xor_rect(p, _rubber);
        return;
    }
    if (p)
        for (int i = 0; i < 4; i++)
            _data->lastRubber[i] = _rubber[i];
    int x1 = std::min(_rubber[0], _rubber[2]), x2 = std::max(_rubber[0], _rubber[2]);
    int y1 = std::min(_rubber[1], _rubber[3]), y2 = std::max(_rubber[1], _rubber[3]);
    // Both sides must exceed 4 pixels to make a region, so a drag of 10 by 3 counts as a point at
    // its upper left corner. Only the point case erases the band here.
    if (x2 - x1 > 4 && y2 - y1 > 4) {
        _message(CGM_REGION, x1, y1, x2 - x1, y2 - y1);
    } else {
        if (p)
            xor_rect(p, _rubber);
        if (p)
            _message(CGM_POINT, x1, y1, 1, 1);
    }
    for (int& r : _rubber)
        r = -1;
    if (p)
        p->setDrawMode(PDRAW_COPY);
}

// Fits the largest display with the picture's aspect into w by h. For a square picture in 800 by
// 400, a is 0.5 and p is 1, so the display becomes 400 by 400.
void Cgm::_setWidthHeight(int w, int h)
{
    if (w <= 0 || h <= 0)
        return;
    // Until the replay has ended the picture's extent is not consulted, and the box's own aspect
    // makes the display fill it.
    double a = double(h) / w, p = a;
    if (ended()) {
        cgm::cl_rect e;
        cgm::zv_get_ext_rect(_data->zv, &e);
        if (e.x2 != e.x1)
            p = (e.y2 - e.y1) / (e.x2 - e.x1);
    }
    int width = w, height = h;
    if (a < p)
        width = int(h / p);
    else
        height = int(w * p);
    // The first y is the lower edge on the screen, since pixels count downwards; place_display and
    // the other callers use the same order.
    cgm::zv_set_disp_ext(_data->zv, _data->dispId, _data->originX, _data->originY + height,
                         _data->originX + width, _data->originY);
}

void Cgm::_handleResize(int w, int h)
{
    if (!_data || !_data->zv)
        return;
    if (!ended()) {
        _setWidthHeight(w, h);
        return;
    }
    // The corner x1, y1 stays where it is and the display takes the window's new size from there.
    double x1, y1, x2, y2;
    cgm::zv_get_disp_ext(_data->zv, &x1, &y1, &x2, &y2);
    // Only growth in both directions sets the flag that makes _handleExpose wait for the last
    // exposure.
    if (y2 - y1 < h && x2 - x1 < w)
        _data->flags |= CGM_GROW_PENDING;
    cgm::zv_set_disp_ext_nozoom(_data->zv, _data->dispId, x1, y1 + h, x1 + w, y1);
    _updateDisplay();
}

void Cgm::_scrollBarValues()
{
    for (int axis : {0, 1}) {
        double lo, hi;
        visible_ext(_data->zv, &lo, &hi, axis);
        lo = std::max(lo, 0.0);
        hi = std::min(hi, 1.0);
        // Rounding up and the minimum of 1 keep the slider from vanishing at high zoom. The value
        // is then capped so that value plus size stays within kScrollMax.
        long size = long(std::ceil((hi - lo) * kScrollMax));
        size = std::max(1L, std::min(size, long(kScrollMax)));
        long value = std::max(0L, std::min(long(lo * kScrollMax), kScrollMax - size));
        _setValues(axis == 0 ? 2 : 1, value, size, kScrollMax, 1);
    }
}

// The bar counts from the top but zv_percent_zoom from the other end, hence the 1 minus. With a
// span of 0.25, value 250 selects 0.5 to 0.75. The clamp keeps the span, so scrolling does not
// change the zoom.
void Cgm::_scrollVertical(long value)
{
    double lo, hi;
    visible_ext(_data->zv, &lo, &hi, 0);
    double span = hi - lo;
    double start = std::max(0.0, std::min(1 - value / double(kScrollMax) - span, 1 - span));
    cgm::zv_percent_zoom(_data->zv, start, start + span, 0);
}

void Cgm::_scrollHorizontal(long value)
{
    double lo, hi;
    visible_ext(_data->zv, &lo, &hi, 1);
    double span = hi - lo;
    double start = value / double(kScrollMax), end = start + span;
    // Past either end the range is moved back as a whole: value 900 with a span of 0.25 shows 0.75
    // to 1.
    if (end > 1) {
        start = 1 - span;
        end = 1;
    } else if (start < 0) {
        start = 0;
        end = span;
    }
    cgm::zv_percent_zoom(_data->zv, start, end, 1);
}

// Moves by half the visible span and returns the new bar position. From 0.25 to 0.5, a step down
// makes hi 0.625, zooms to 0.375 to 0.625 on the mirrored axis and returns 375.
long Cgm::_scrollPageVertical(int down)
{
    double lo, hi;
    visible_ext(_data->zv, &lo, &hi, 0);
    double span = hi - lo;
    if (down)
        hi = std::min(hi + span / 2, 1.0);
    else
        hi = lo < span / 2 ? span : hi - span / 2;
    cgm::zv_percent_zoom(_data->zv, 1 - hi, 1 - hi + span, 0);
    return long((hi - span) * kScrollMax);
}

long Cgm::_scrollPageHorizontal(int right)
{
    double lo, hi;
    visible_ext(_data->zv, &lo, &hi, 1);
    double span = hi - lo;
    if (right) {
        hi = std::min(hi + span / 2, 1.0);
        cgm::zv_percent_zoom(_data->zv, hi - span, hi, 1);
        return long((hi - span) * kScrollMax);
    }
    lo = lo < span / 2 ? 0 : lo - span / 2;
    cgm::zv_percent_zoom(_data->zv, lo, lo + span, 1);
    return long(lo * kScrollMax);
}

void Cgm::_CGMhandleSwin(Mgr*, void* data, long orientation, int kind, long value)
{
    auto* view = static_cast<Cgm*>(data);
    if (!view->_data || !view->_data->zv || !view->ended())
        return;
    bool vertical = orientation == 2;
    auto scroll_to = [&](long v) {
        if (vertical)
            view->_scrollVertical(v);
        else
            view->_scrollHorizontal(v);
    };
    switch (kind) {
    case MGR_SCROLL_LINE_BACK:
    case MGR_SCROLL_LINE_FORWARD:
        // A line step is 20 thousandths of the picture. It is added to the reported value and then
        // handled as a jump.
        value += kind == MGR_SCROLL_LINE_BACK ? -kLineStep : kLineStep;
        value = std::max(0L, value);
        [[fallthrough]];
    case MGR_SCROLL_JUMP:
        scroll_to(value);
        view->_setValues(orientation, value, -1, -1, -1);
        view->redraw();
        break;
    case MGR_SCROLL_PAGE_BACK:
    case MGR_SCROLL_PAGE_FORWARD: {
        int forward = kind == MGR_SCROLL_PAGE_FORWARD;
        long v =
            vertical ? view->_scrollPageVertical(forward) : view->_scrollPageHorizontal(forward);
        view->_setValues(orientation, v, -1, -1, -1);
        view->redraw();
        break;
    }
    // While the slider is dragged, only the display range and this view's frame in its parent
    // follow; no redraw is requested here.
    case MGR_SCROLL_DRAG:
        scroll_to(value);
        view->_drawParentRect();
        break;
    default:
        break;
    }
}

// The result is 0 until the replay has ended, so tests against the upper limit of 100 do not hold
// before then.
double Cgm::inqZoomFactor()
{
    return ended() && _data->zv ? cgm::zv_get_mag(_data->zv) : 0;
}

void Cgm::zoom(double f)
{
    if (!ended() || !_data->zv || f <= 0)
        return;
    // Beyond a factor of 100 only zooming out is still accepted.
    if (f > 1 && inqZoomFactor() > 100)
        return;
    double x1, y1, x2, y2;
    cgm::zv_get_disp_ext(_data->zv, &x1, &y1, &x2, &y2);
    double W = x2 - x1, H = y2 - y1;
    // The middle part of the display is enlarged: for f = 2 and a width of 400, the region starts
    // at 100 and is 200 wide.
    double mx = (W - W / f) * 0.5, my = (H - H / f) * 0.5;
    cgm::zv_zoom(_data->zv, int(mx), int(my), int(W - (W - W / f)), int(H - (H - H / f)));
}

// Gives a child view that has not been replayed its first size: the region's aspect, fitted into
// the file's width and height. For a file of 600 by 400, a region of 400 by 100 gives a canvas of
// 600 by 150.
int Cgm::_sizeChild(int x, int y, int w, int h)
{
    cgm::zv_zoom(_data->zv, x, y, w, h);
    int W = _data->file->width, H = _data->file->height;
    double q = w > 0 ? double(h) / w : 1;
    int width = W, height = H;
    if (W > 0 && q < double(H) / W)
        height = int(W * q);
    else if (q > 0)
        width = int(H / q);
    int ox = 2 * _data->originX, oy = 2 * _data->originY;
    cgm::zv_set_disp_ext(_data->zv, _data->dispId, ox, oy + height, ox + width, oy);
    if (_canvas) {
        _canvas->resize(width, height);
        _canvas->map();
    }
    return 0;
}

int Cgm::zoomToRegion(int x, int y, int w, int h)
{
    if (!_data || !_data->zv || w <= 0 || h <= 0)
        return 0;
    if (!ended()) {
        if (_data->zv->parent)
            return _sizeChild(x, y, w, h);
        // A top-level view needs a full replay before it can zoom. The zero rectangle is not used,
        // as no limit applies yet, and count 0 gets past the pending growth test.
        _handleExpose(0, 0, 0, 0, 0);
    }
    double x1, y1, x2, y2;
    cgm::zv_get_disp_ext(_data->zv, &x1, &y1, &x2, &y2);
    // The region is widened about its centre to the display's aspect, so nothing selected is lost.
    // On an 800 by 400 display, 100 by 100 at x = 200 becomes 200 wide at x = 150.
    double A = y2 != y1 ? (x2 - x1) / (y2 - y1) : 1;
    if (double(w) / h < A) {
        int nw = int(h * A);
        x -= int((h * A - w) * 0.5);
        w = nw;
    } else {
        int nh = int(w / A);
        y -= int((w / A - h) * 0.5);
        h = nh;
    }
    cgm::zv_zoom(_data->zv, x, y, w, h);
    return 0;
}

int Cgm::zoomReset()
{
    if (!_data || !_data->zv)
        return 0;
    // Zooms are undone one at a time until none is left, and only then is the display extent
    // reset.
    while (_data->zv->zoomed)
        cgm::zv_unzoom(_data->zv);
    cgm::zv_reset_disp_ext(_data->zv, _data->dispId);
    return 0;
}

int Cgm::fitToWindow()
{
    if (_data && _data->zv)
        cgm::zv_reset_disp_ext(_data->zv, _data->dispId);
    return 0;
}

void Cgm::zoomToSize(int w, int h)
{
    if (!ended() || !_data->zv || (w == 0 && h == 0))
        return;
    // The display is first fitted to the picture's aspect, then rezoomed, and finally given the
    // full w by h.
    _setWidthHeight(w, h);
    cgm::zv_rezoom(_data->zv, 0, 0, w, h);
    cgm::zv_set_disp_ext(_data->zv, _data->dispId, _data->originX, _data->originY + h,
                         _data->originX + w, _data->originY);
}

void Cgm::unZoom()
{
    if (!ended() || !_data->zv || !_data->zv->zoomed)
        return;
    int w, h;
    // The size is read before the zoom is undone, so that zoomToSize can give the display the same
    // pixels again.
    cgm::zv_get_disp_dim(_data->zv, &w, &h);
    cgm::zv_unzoom(_data->zv);
    zoomToSize(w, h);
}

// Moves this view's frame in the parent: the old one is XORed away, the new one drawn and its
// corners kept for the next call.
void Cgm::_drawParentRect()
{
    cgm::zv* child = _data ? _data->zv : nullptr;
    if (!child || !child->parent)
        return;
    auto* parent = static_cast<_CgmData*>(cgm::zv_get_disp_info(child->parent));
    if (!parent || !parent->pdraw)
        return;
    Pdraw* p = parent->pdraw;
    xor_state(p);
    // When the parent is being redrawn its old pixels no longer count, and XORing the old
    // rectangle would draw a stray frame instead of erasing one.
    if ((_data->flags & CGM_FRAME_DRAWN) && !(parent->flags & CGM_REDRAWING))
        xor_rect(p, _data->parentRect);
    _data->flags &= ~unsigned(CGM_FRAME_DRAWN);
    int r[4];
    // The frame appears only while parent and child show the same picture number; otherwise the
    // flag stays cleared.
    if (cgm::zv_get_cur_pict_num(child) == cgm::zv_get_cur_pict_num(child->parent) &&
        cgm::zv_get_child_rect(child, &r[0], &r[1], &r[2], &r[3])) {
        xor_rect(p, r);
        for (int i = 0; i < 4; i++)
            _data->parentRect[i] = r[i];
        _data->flags |= CGM_FRAME_DRAWN;
    }
    p->setDrawMode(PDRAW_COPY);
}

void Cgm::_eraseParentRect()
{
    cgm::zv* child = _data ? _data->zv : nullptr;
    if (!child || !child->parent || !(_data->flags & CGM_FRAME_DRAWN))
        return;
    auto* parent = static_cast<_CgmData*>(cgm::zv_get_disp_info(child->parent));
    if (parent && parent->pdraw) {
        xor_state(parent->pdraw);
        xor_rect(parent->pdraw, _data->parentRect);
        parent->pdraw->setDrawMode(PDRAW_COPY);
    }
    _data->flags &= ~unsigned(CGM_FRAME_DRAWN);
}

void Cgm::_drawChildRects()
{
    for (cgm::zv* c = cgm::zv_next_cur_child(_data->zv, nullptr); c;
         c = cgm::zv_next_cur_child(_data->zv, c)) {
        // A child without a current display has a negative index, and its first display entry is
        // used instead.
        auto* cd = static_cast<_CgmData*>(c->disp[c->cur_disp >= 0 ? c->cur_disp : 0].info);
        if (cd && cd->cgm)
            cd->cgm->_drawParentRect();
    }
}

// Draws nothing: it only forgets that the frames exist, so the next _drawParentRect does not try
// to XOR them away.
void Cgm::_eraseChildRects()
{
    if (!_data || !_data->zv)
        return;
    for (cgm::zv* c = cgm::zv_next_child(_data->zv, nullptr); c;
         c = cgm::zv_next_child(_data->zv, c)) {
        auto* cd = static_cast<_CgmData*>(c->disp[c->cur_disp >= 0 ? c->cur_disp : 0].info);
        if (cd)
            cd->flags &= ~unsigned(CGM_FRAME_DRAWN);
    }
}

void Cgm::_updateDisplay()
{
    _scrollBarValues();
    // During a replay the child frames are left out; _handleExpose draws them once it has cleared
    // the flag.
    if (!(_data->flags & CGM_REDRAWING))
        _drawChildRects();
    _drawParentRect();
    if (_callback) {
        int count = int(cgm::meta_get_num_pict(_data->file->meta, 0));
        _message(CGM_PICTURE, inqCurPict(), count, 0, 0);
        // The zoom is sent in percent, so a factor of 1.5 arrives as 150.
        _message(CGM_ZOOM, int(inqZoomFactor() * 100), 10000, 90, 0);
    }
}
