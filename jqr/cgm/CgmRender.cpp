// Inline drawing into a caller's Pdraw and printing as embedded EPS.
#include <cmath>

#include "cgmlib/eps/zv_print.h"
#include "cgmlib/zv/zv_parse.h"
#include "engine/print/prt.h"
#include "jqr/cgm/Cgm.h"
#include "jqr/cgm/CgmData.h"

namespace {

// The view's drawing target and origin for one call, restored on every way out.
class Borrowed {
public:
    // The initialisers run before the body, so the old target and origin are saved before they are
    // overwritten.
    Borrowed(_CgmData* d, Pdraw* target, int x, int y)
        : d_(d), pdraw_(d->pdraw), x_(d->originX), y_(d->originY)
    {
        d->pdraw = target;
        d->originX = x;
        d->originY = y;
    }
    ~Borrowed()
    {
        d_->pdraw = pdraw_;
        d_->originX = x_;
        d_->originY = y_;
    }
    // A copy would restore the same view a second time, possibly after a later change.
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;

private:
    _CgmData* d_;
    Pdraw* pdraw_;
    int x_, y_;
};

// Keeps the picture's aspect at the new width; the new height.
int fit_width(_CgmFile* f, int width)
{
    // The old size must be read first, because the new one replaces it in the file and stays there
    // after the call. A file of 600 by 400 at width 300 becomes 200 high.
    int w0 = f->width, h0 = f->height;
    f->width = width;
    f->height = w0 > 0 ? int(double(width) * h0 / w0) : 0;
    return f->height;
}

// The VDC rectangle of a pixel rectangle of the view's display.
cgm::cl_rect vdc_rect(_CgmData* d, int x, int y, int w, int h)
{
    double x1 = cgm::zv_scale2cgm(d->zv, x + d->originX, 0);
    double y1 = cgm::zv_scale2cgm(d->zv, y + d->originY, 1);
    double x2 = cgm::zv_scale2cgm(d->zv, x + w + d->originX, 0);
    double y2 = cgm::zv_scale2cgm(d->zv, y + h + d->originY, 1);
    // Both axes are sorted, so the result is ordered whichever way the VDC axes run.
    return {std::fmin(x1, x2), std::fmin(y1, y2), std::fmax(x1, x2), std::fmax(y1, y2)};
}

void place_display(_CgmData* d, int x, int y, int width, int height)
{
    int ox = d->originX, oy = d->originY;
    cgm::zv_set_disp_ext(d->zv, d->dispId, x + ox, y + height + oy, x + ox + width, y + oy);
}

} // namespace

// Returns the height at the given width, 0 without a loaded view and -1 when the replay fails. A
// null target only measures, though it still stores the new size in the file.
int Cgm::render(Pdraw* target, int x, int y, int width, int maxHeight)
{
    if (!_data || !_data->zv || !_data->file)
        return 0;
    _CgmData* d = _data;
    // A growth left pending would make _handleExpose skip exposures with a nonzero count.
    d->flags &= ~unsigned(CGM_GROW_PENDING);
    int height = fit_width(d->file, width);
    if (!target)
        return height;
    Borrowed borrowed(d, target, x, y);
    cgm::zv_set_cur_disp(d->zv, d->dispId);
    cgm::cl_rect area, *limit = nullptr;
    if (d->flags & CGM_ENDED) {
        // The display is placed in pixels plus the origin, which therefore counts twice.
        place_display(d, x, y, width, height);
        // The area starts no higher than pixel row 0 and is at most maxHeight tall.
        area = vdc_rect(d, x, std::max(y, 0), width, std::min(maxHeight, height));
        limit = &area;
    }
    if (!cgm::zv_cgm_meta_parse(d->zv, limit))
        return -1;
    return height;
}

int Cgm::render(Pdraw* target, int x, int y, int width, int maxHeight, int clipX, int clipY,
                int clipWidth, int clipHeight)
{
    if (!_data || !_data->zv || !_data->file)
        return 0;
    _CgmData* d = _data;
    // An empty clip, or a view with no flag set yet, takes the unclipped path.
    if (clipWidth < 1 || clipHeight < 1 || d->flags == 0)
        return render(target, x, y, width, maxHeight);
    int height = fit_width(d->file, width);
    if (!target)
        return height;
    Borrowed borrowed(d, target, x, y);
    // The test allows one pixel around the clip: a picture from 0 to 100 still touches a clip at
    // 101, but not one at 102. Without contact nothing is drawn, yet the height is returned.
    bool touches = x + width >= clipX - 1 && clipX + clipWidth + 1 >= x &&
                   y + height >= clipY - 1 && clipY + clipHeight + 1 >= y;
    if (touches) {
        cgm::zv_set_cur_disp(d->zv, d->dispId);
        place_display(d, x, y, width, height);
        // The exposure draws into the borrowed target, and count 0 keeps a pending growth from
        // postponing it.
        _handleExpose(clipX - 1, clipY - 1, clipWidth + 2, clipHeight + 2, 0);
    }
    return height;
}

int Cgm::print(_Print* job, int x, int y, int width, int* height)
{
    if (!_data || !_data->zv || !_data->file)
        return 0;
    _CgmFile* f = _data->file;
    // The picture's own aspect: a size fitted into a page-shaped box would stretch the picture
    // past the page's side.
    double r = f->aspect > 0 ? f->aspect : f->width > 0 ? double(f->height) / f->width : 1;
    // Without a usable height b equals r, so the branch that reads *height is entered only when
    // the caller gave one.
    double b = height && *height && width ? double(*height) / width : r;
    int w, h;
    if (b < r) {
        h = *height;
        // A box too flat for the picture limits the height, and the picture is centred across it.
        // With r = 0.5, a box of 400 by 100 gives 200 by 100, moved right by 100.
        w = int(*height / r);
        if (w < width)
            x += (width - w) / 2;
    } else {
        w = width;
        h = int(width * r);
    }
    // As w * r is the height, the scale is the longer side divided by 550.
    double s = w < h ? w * r / 550 : w / 550.0;
    if (height)
        *height = h;
    // The fitted height has already been stored, so a call without a job serves to measure.
    if (!job || y < 0)
        return 0;
    FILE* out = nullptr;
    PRINTstartEPS(job, &out, x, y);
    if (out) {
        std::fprintf(out, "gsave\n");
        // PostScript counts y upwards, so the picture's height and its distance from the top are
        // subtracted to find its lower edge.
        std::fprintf(out, "%d %d translate\n", x,
                     PRINTinqBottom(job) + PRINTinqBottomMarginSize(job) - h - y);
        std::fprintf(out, "%f %f scale\n", s, s);
        cgm::zv_print(_data->zv, out, 1, 0);
        std::fprintf(out, "grestore\n");
    }
    PRINTendEPS(job);
    return 0;
}
