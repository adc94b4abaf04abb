// The drawing table of the CGM view: structure elements (picture geometry, background, clip,
// end of the metafile), attributes into the view's drawing state, and the conversions and
// bundles the shapes and the text draw with.
#include <cmath>
#include <cstdlib>

#include "cgmlib/zv/zv_parse.h"
#include "jqr/cgm/Cgm.h"
#include "jqr/cgm/CgmData.h"
#include "jqr/mgr/MgrCanvas.h"
#include "jqr/pcolors/Pcolors.h"
#include "jqr/pdraw/Pdraw.h"

using cgm::cl_color_spec;
using cgm::cl_point;
using cgm::cl_rect;
using cgm::cl_vector;
using cgm::zv;

// The link from a zoom view back to the pane: it returns the pointer that _CGMinstallXtable or
// loadCgm installed as the display information.
_CgmData* _CGMdata(zv* view)
{
    return static_cast<_CgmData*>(cgm::zv_get_disp_info(view));
}

// The negated test also catches NaN, which fails every comparison and would make the cast
// undefined. So 40000 gives 32767, NaN gives -32768 and -12.7 truncates to -12.
short _CGMpixel(double v)
{
    // A zoomed picture reaches far outside the window; X takes 16-bit coordinates.
    if (!(v > -32768))
        return -32768;
    if (v > 32767)
        return 32767;
    return short(v);
}

XPoint _CGMpdrawPt(_CgmData* data, const cl_point* in)
{
    return {_CGMpixel(cgm::zv_scale(data->zv, in->x, 0)),
            _CGMpixel(cgm::zv_scale(data->zv, in->y, 1))};
}

// A null input fills the output with count points at 0,0, so the array is never left unset.
void _CGMpdrawPts(_CgmData* data, XPoint* out, const cl_point* in, int count)
{
    for (int i = 0; i < count; i++)
        out[i] = in ? _CGMpdrawPt(data, &in[i]) : XPoint {0, 0};
}

// Gives null when the view has no file, as after its owner unloaded it, or when the file has no
// colors because the view was made without a Pg.
Pcolor* _CGMpdrawColor(_CgmData* data, const cl_color_spec* c)
{
    Pcolors* colors = data->file ? data->file->colors : nullptr;
    return colors ? colors->query(int(c->red), int(c->green), int(c->blue)) : nullptr;
}

// CGM counts line types from 1 for solid, the drawing styles from 0. Types 2 to 5 become 1 to 4,
// and others, private negative types included, fall back to 0.
int _CGMpdrawLineType(int cgmType)
{
    return cgmType >= 2 && cgmType <= 5 ? cgmType - 1 : 0;
}

namespace {

// Truncates, but keeps thin lines visible: 0.4 becomes 1, while 2.9 becomes 2.
int whole_pixels(double w)
{
    int v = int(w);
    return v == 0 ? 1 : v;
}

} // namespace

int _CGMpdrawLineWidth(zv* view, double width)
{
    return whole_pixels(cgm::zv_scale_line(view, width));
}

int _CGMpdrawEdgeWidth(zv* view, double width)
{
    return whole_pixels(cgm::zv_scale_edge(view, width));
}

// The bundles share one Pdraw, so each sets the full state it depends on. The fill style is put
// back to solid here because a hatched fill may have left its pattern behind.
void _CGMpdrawLineBundle(_CgmData* d)
{
    Pdraw* p = d->pdraw;
    p->setLineWidth(d->lineWidth);
    p->setLineStyle(PdrawLineStyle(d->lineType));
    p->setForeground(d->lineColor);
    p->setFillStyle(PDRAW_FILL_SOLID);
}

void _CGMpdrawEdgeBundle(_CgmData* d)
{
    Pdraw* p = d->pdraw;
    p->setLineWidth(d->edgeWidth);
    p->setLineStyle(PdrawLineStyle(d->edgeType));
    p->setForeground(d->edgeColor);
    p->setFillStyle(PDRAW_FILL_SOLID);
}

// The hatch index is passed on directly as the fill style. Line width matters only for a hollow
// interior, which is drawn as an outline.
void _CGMpdrawFillBundle(_CgmData* d)
{
    Pdraw* p = d->pdraw;
    p->fillShape = 1;
    p->setLineStyle(PdrawLineStyle(d->lineType));
    p->setForeground(d->fillColor);
    p->setFillStyle(d->interiorHatch ? d->hatchIndex : PDRAW_FILL_SOLID);
    if (d->interiorHollow)
        p->setLineWidth(d->lineWidth);
}

namespace {

// A VDC rectangle in pixels: x from its corners, y as the minimum and maximum.
void to_pixels(_CgmData* d, const double* r, int* x, int* y, int* w, int* h)
{
    double x1 = cgm::zv_scale(d->zv, r[0], 0), x2 = cgm::zv_scale(d->zv, r[2], 0);
    double ya = cgm::zv_scale(d->zv, r[1], 1), yb = cgm::zv_scale(d->zv, r[3], 1);
    *x = int(std::fmin(x1, x2));
    *w = int(std::fabs(x2 - x1));
    *y = int(std::fmin(ya, yb));
    *h = int(std::fabs(yb - ya));
}

// A windowless view has no Pdraw after loadFile, so a replay can run with nothing to draw on. The
// structure callbacks test this before touching it, while the attribute callbacks record their
// values regardless.
bool drawing(const _CgmData* d)
{
    return d && d->pdraw;
}

} // namespace

// Intersects two rectangles held in VDC: the outer bound, which is the exposed area during a
// redraw and the picture extent otherwise, and the CGM clip rectangle if clipping is on. Both are
// converted on every call, so the result follows the current scale.
void _CGMpdrawSetClipRect(_CgmData* d)
{
    int bx, by, bw, bh, cx, cy, cw, ch;
    to_pixels(d, (d->flags & CGM_REDRAWING) ? d->exposeRect : d->vdcExtent, &bx, &by, &bw, &bh);
    to_pixels(d, d->clipOn ? d->clipRect : d->vdcExtent, &cx, &cy, &cw, &ch);
    int x1 = std::max(bx, cx), y1 = std::max(by, cy);
    int x2 = std::min(bx + bw, cx + cw), y2 = std::min(by + bh, cy + ch);
    int w = x2 - x1, h = y2 - y1;
    // Cutting at the window edge must shorten the size as well, or the far edge would move: x1 =
    // -10 with w = 50 becomes x1 = 0 with w = 40.
    if (x1 < 0) {
        w += x1;
        x1 = 0;
    }
    if (y1 < 0) {
        h += y1;
        y1 = 0;
    }
    if (w <= 0 && h <= 0) {
        // Nothing of the picture is inside: draw nothing rather than everything.
        w = h = 1;
        x1 = y1 = -2;
    } else if ((w > 0) != (h > 0)) {
        // Overlap in one direction only shrinks to a single pixel, so setClipRect gets no zero or
        // negative size from here.
        w = h = 1;
    }
    d->pdraw->setClipRect(x1, y1, w, h);
}

namespace {

void begin_meta(zv* view, cgm::cgm_metafile*)
{
    _CgmData* d = _CGMdata(view);
    if (drawing(d))
        d->pdraw->setDrawMode(PDRAW_COPY);
}

// The picture's geometry: the display rectangle the picture fills.
void fix_geometry(_CgmData* d, zv* view)
{
    // The aspect is height over width. Without an extent the earlier geometry stays in place.
    cgm::cgm_extent e;
    if (!cgm::zv_get_cgm_ext(view, &e))
        return;
    double p = e.aspect;
    int w = d->file->width, h = d->file->height;
    if (d->canvas) {
        int x, y;
        d->canvas->getGeometry(&x, &y, &w, &h);
    }
    double a = w > 0 ? double(h) / w : 0;
    int ox = d->originX, oy = d->originY;
    // Only the view that loaded the file fits the picture and updates the shared size. In a 400 by
    // 300 canvas (a = 0.75), p = 0.5 keeps the width and gives 400 by 200, while p = 1 keeps the
    // height and gives 300 by 300. Without a canvas the width is always kept.
    if (!view->parent) {
        if (!d->canvas || p <= a)
            h = int(w * p);
        else
            w = p > 0 ? int(h / p) : w;
        d->file->width = w;
        d->file->height = h;
        // The first corner takes the larger y because VDC normally grows upwards and pixels
        // downwards.
        cgm::zv_set_disp_ext(view, d->dispId, ox, oy + h, ox + w, oy);
        if (d->canvas)
            cgm::zv_zoom(view, ox, oy, w, h);
        cgm::zv_set_disp_ext_nozoom(view, d->dispId, ox, oy + d->file->height, ox + d->file->width,
                                    oy);
    } else if (d->canvas) {
        // A child view fills its whole canvas, and the shared file size is left alone, since it
        // describes the owner's picture.
        cgm::zv_set_disp_ext_nozoom(view, d->dispId, ox, oy + h, ox + w, oy);
    }
    double ext[4] = {e.x1, e.y1, e.x2, e.y2};
    for (int i = 0; i < 4; i++) {
        d->vdcExtent[i] = ext[i];
        if (d->canvas)
            d->exposeRect[i] = ext[i];
    }
}

void begin_pict_body(zv* view, cgm::cgm_pict*)
{
    _CgmData* d = _CGMdata(view);
    if (!drawing(d))
        return;
    d->textAttrs.fontIndex = 1;
    // A pane fits its geometry until the first complete replay. Later replays skip this, as it
    // would undo the user's zoom. A windowless view refits each time, because its width and origin
    // may differ between calls.
    if (!((d->flags & CGM_ENDED) && d->canvas))
        fix_geometry(d, view);
    // Clipping is switched off just for this call, because clipRect may still hold the rectangle
    // of an earlier picture. The new picture starts with its full extent, and the indicator then
    // returns to on, the CGM default.
    d->clipOn = 0;
    _CGMpdrawSetClipRect(d);
    d->clipOn = 1;
    cl_color_spec bg = {};
    cgm::zv_get_cgm_bg_color(view, &bg);
    d->file->background = _CGMpdrawColor(d, &bg);
    if (d->canvas) {
        d->pdraw->setWindowBackground(d->file->background);
        return;
    }
    d->pdraw->setForeground(d->file->background);
    d->pdraw->setFillStyle(PDRAW_FILL_SOLID);
    d->pdraw->fillRect(d->originX, d->originY, d->originX + d->file->width,
                       d->originY + d->file->height);
}

void end_meta(zv* view)
{
    _CgmData* d = _CGMdata(view);
    if (!drawing(d))
        return;
    // Runs once per load, as unloadFile clears CGM_ENDED. The colors are complete only after a
    // full replay, and they are shared with the children, so only the top view converts them, then
    // hands them to its Pdraw again.
    if (!(d->flags & CGM_ENDED) && d->canvas) {
        if (!view->parent && d->file->colors) {
            d->file->colors->copyAndFreeColors();
            d->pdraw->setColors(d->file->colors);
        }
        d->pdraw->installColormap();
    }
    d->flags |= CGM_ENDED;
    // A pane goes back to its normal clip. A windowless view draws into a Pdraw lent by its
    // caller, so its clip rectangle is reset instead.
    if (d->canvas)
        _CGMpdrawSetClipRect(d);
    else
        d->pdraw->setClipRect(0, 0, 0, 0);
}

void nothing_pict(zv*, cgm::cgm_pict*)
{
}

void nothing(zv*)
{
}

// The rectangle is stored even while clipping is off, so that a later clip_ind can apply it.
void clip_rect(zv* view, cl_rect* r)
{
    _CgmData* d = _CGMdata(view);
    if (!drawing(d))
        return;
    d->clipRect[0] = r->x1;
    d->clipRect[1] = r->y1;
    d->clipRect[2] = r->x2;
    d->clipRect[3] = r->y2;
    if (d->clipOn)
        _CGMpdrawSetClipRect(d);
}

void clip_ind(zv* view, int on)
{
    _CgmData* d = _CGMdata(view);
    if (!drawing(d))
        return;
    d->clipOn = char(on);
    _CGMpdrawSetClipRect(d);
}

void line_type(zv* v, int t)
{
    _CGMdata(v)->lineType = _CGMpdrawLineType(t);
}

// The width is turned into pixels as the element is read, so the stored value holds only for the
// scale of that replay. After a zoom the attributes have to be replayed too.
void line_width(zv* v, double w)
{
    _CGMdata(v)->lineWidth = _CGMpdrawLineWidth(v, w);
}

void line_color(zv* v, cl_color_spec* c)
{
    _CgmData* d = _CGMdata(v);
    d->lineColor = _CGMpdrawColor(d, c);
}

void marker_type(zv* v, int t)
{
    _CGMdata(v)->markerType = t;
}

// Shares the line width conversion, so a marker size that truncates to 0 becomes 1 pixel.
void marker_size(zv* v, double s)
{
    _CGMdata(v)->markerSize = _CGMpdrawLineWidth(v, s);
}

void marker_color(zv* v, cl_color_spec* c)
{
    _CgmData* d = _CGMdata(v);
    d->markerColor = _CGMpdrawColor(d, c);
}

void text_font(zv* v, int f)
{
    _CGMdata(v)->textAttrs.fontIndex = f;
}

void char_expan(zv* v, double e)
{
    _CGMdata(v)->textAttrs.expansion = e;
}

void char_spacing(zv* v, double s)
{
    _CGMdata(v)->textAttrs.spacing = s;
}

void text_color(zv* v, cl_color_spec* c)
{
    _CgmData* d = _CGMdata(v);
    d->textAttrs.color = _CGMpdrawColor(d, c);
}

// Both heights are kept: pixels for choosing a font size on the screen, VDC for text laid out in
// picture coordinates.
void char_height(zv* v, double h)
{
    _CgmData* d = _CGMdata(v);
    d->textAttrs.height = cgm::zv_scale_height(v, h);
    d->textAttrs.heightVdc = h;
}

void char_orient(zv* v, cl_vector* up, cl_vector* base)
{
    _CgmData* d = _CGMdata(v);
    d->textAttrs.up = *up;
    d->textAttrs.base = *base;
}

void text_path(zv* v, int p)
{
    _CGMdata(v)->textAttrs.path = p;
}

void text_align(zv* v, int h, int vv, double, double)
{
    _CgmData* d = _CGMdata(v);
    d->textAttrs.alignH = h;
    d->textAttrs.alignV = vv;
}

// The flags exclude one another. Solid (1) and pattern (2) set none of them, so both end up as a
// solid fill in _CGMpdrawFillBundle.
void interior_style(zv* v, int s)
{
    _CgmData* d = _CGMdata(v);
    d->interiorEmpty = s == 4;
    d->interiorHollow = s == 0;
    d->interiorHatch = s == 3;
}

void fill_color(zv* v, cl_color_spec* c)
{
    _CgmData* d = _CGMdata(v);
    d->fillColor = _CGMpdrawColor(d, c);
}

void hatch_ind(zv* v, int i)
{
    _CGMdata(v)->hatchIndex = i;
}

void edge_type(zv* v, int t)
{
    _CGMdata(v)->edgeType = _CGMpdrawLineType(t);
}

void edge_width(zv* v, double w)
{
    _CGMdata(v)->edgeWidth = _CGMpdrawEdgeWidth(v, w);
}

void edge_color(zv* v, cl_color_spec* c)
{
    _CgmData* d = _CGMdata(v);
    d->edgeColor = _CGMpdrawColor(d, c);
}

void edge_vis(zv* v, int on)
{
    _CGMdata(v)->edgeVisible = on == 1;
}

} // namespace

// The table belongs to the view, not to the file: a second load finds it and returns at once, and
// the destructor frees it.
int _CGMdtInit(_CgmData* data)
{
    if (data->driverTable)
        return 0;
    auto* t = static_cast<cgm::cgm_driver_table*>(std::calloc(1, sizeof(cgm::cgm_driver_table)));
    if (!t)
        return -4;
    // The second index is the CGM element number less one, so LINE TYPE, element 2 of the
    // attribute class, sits at 1. Each callback's parameters must match what the parser passes for
    // that element, because the slot type hides the signature. Slots not set here or by the two
    // calls at the end stay null.
    t->slot[0][0] = cgm::cgm_as_slot(begin_meta);
    t->slot[0][1] = cgm::cgm_as_slot(end_meta);
    t->slot[0][2] = cgm::cgm_as_slot(nothing_pict);
    t->slot[0][3] = cgm::cgm_as_slot(begin_pict_body);
    t->slot[0][4] = cgm::cgm_as_slot(nothing);
    t->slot[2][4] = cgm::cgm_as_slot(clip_rect);
    t->slot[2][5] = cgm::cgm_as_slot(clip_ind);
    t->slot[4][1] = cgm::cgm_as_slot(line_type);
    t->slot[4][2] = cgm::cgm_as_slot(line_width);
    t->slot[4][3] = cgm::cgm_as_slot(line_color);
    t->slot[4][5] = cgm::cgm_as_slot(marker_type);
    t->slot[4][6] = cgm::cgm_as_slot(marker_size);
    t->slot[4][7] = cgm::cgm_as_slot(marker_color);
    t->slot[4][9] = cgm::cgm_as_slot(text_font);
    t->slot[4][11] = cgm::cgm_as_slot(char_expan);
    t->slot[4][12] = cgm::cgm_as_slot(char_spacing);
    t->slot[4][13] = cgm::cgm_as_slot(text_color);
    t->slot[4][14] = cgm::cgm_as_slot(char_height);
    t->slot[4][15] = cgm::cgm_as_slot(char_orient);
    t->slot[4][16] = cgm::cgm_as_slot(text_path);
    t->slot[4][17] = cgm::cgm_as_slot(text_align);
    t->slot[4][21] = cgm::cgm_as_slot(interior_style);
    t->slot[4][22] = cgm::cgm_as_slot(fill_color);
    t->slot[4][23] = cgm::cgm_as_slot(hatch_ind);
    t->slot[4][26] = cgm::cgm_as_slot(edge_type);
    t->slot[4][27] = cgm::cgm_as_slot(edge_width);
    t->slot[4][28] = cgm::cgm_as_slot(edge_color);
    t->slot[4][29] = cgm::cgm_as_slot(edge_vis);
    _CGMsetShapeSlots(t);
    _CGMsetTextSlots(t);
    data->driverTable = t;
    return 0;
}

// The display number has to exist before the record can be installed under it, and the record
// before the first replay, since the callbacks reach their state through it.
void _CGMinstallXtable(zv* view, _CgmData* data)
{
    // Without a table the view keeps no display and draws nothing.
    if (_CGMdtInit(data) != 0)
        return;
    data->dispId = cgm::zv_install_parse_driver(view, *data->driverTable);
    if (data->dispId < 0)
        return;
    cgm::zv_install_disp(view, data->dispId, data);
    cgm::zv_set_cur_disp(view, data->dispId);
}
