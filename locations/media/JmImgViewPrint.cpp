// Printing a media window's picture through the shared print run, as PostScript: the element
// holding an engine-drawn picture, or a raster image file's pixels.
#include "locations/media/JmImgView.h"

#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <string>

#include "locations/media/JmImage.h"
#include "platform/wf/WfGetResource.h"

namespace {

// The page of a raster image file: paper in points, the margins the engine's pages keep.
struct Paper {
    int width, height;
};
const Paper LETTER = {612, 792}, A4 = {595, 842};
const int SIDE_MARGIN = 40, TOP_MARGIN = 72;

// The picture's pixels as one PostScript page: at a point a pixel, shrunk to fit inside the
// margins when larger, at the top left of the page. A printer takes PostScript, not the image
// file's own bytes. False when a write fails.
bool writePostScript(const JmImage& image, FILE* out, const Paper& paper)
{
    int w = image.width(), h = image.height();
    if (!image.bits() || w <= 0 || h <= 0)
        return false;
    double room = std::min(double(paper.width - 2 * SIDE_MARGIN) / w,
                           double(paper.height - 2 * TOP_MARGIN) / h);
    double scale = std::min(1.0, room);
    double drawW = w * scale, drawH = h * scale;
    double left = SIDE_MARGIN, bottom = paper.height - TOP_MARGIN - drawH;
    fprintf(out,
            "%%!PS-Adobe-3.0\n%%%%Pages: 1\n%%%%BoundingBox: %d %d %d %d\n%%%%EndComments\n"
            "%%%%Page: 1 1\n<< /PageSize [%d %d] >> setpagedevice\ngsave\n"
            "%.2f %.2f translate\n%.2f %.2f scale\n/line %d string def\n"
            "%d %d 8 [%d 0 0 %d 0 %d] {currentfile line readhexstring pop} false 3 colorimage\n",
            int(left), int(bottom), int(left + drawW + 1), int(bottom + drawH + 1), paper.width,
            paper.height, left, bottom, drawW, drawH, w * 3, w, h, w, -h, h);
    // The pixels are kept bottom row first; the page reads the top row first.
    static const char digits[] = "0123456789abcdef";
    std::string row;
    for (int y = h - 1; y >= 0; y--) {
        const uint8_t* px = reinterpret_cast<const uint8_t*>(image.bits() + size_t(y) * w);
        row.clear();
        for (int x = 0; x < w; x++, px += 4)
            for (int c = 0; c < 3; c++) {
                row += digits[px[c] >> 4];
                row += digits[px[c] & 15];
            }
        row += '\n';
        if (fwrite(row.data(), 1, row.size(), out) != row.size())
            return false;
    }
    fprintf(out, "grestore\nshowpage\n%%%%Trailer\n%%%%EOF\n");
    return fflush(out) == 0 && !ferror(out);
}

} // namespace

void JmImgView::printCB(Widget, XtPointer view, XtPointer)
{
    static_cast<JmImgView*>(view)->_printRun.start();
}

JmStr JmImgView::printTo(JmPrintRun&, FILE* out, bool a4)
{
    QvmBookId book = _vId ? QVMinqBook(_vId) : nullptr;
    if (book)
        QVMsetOption(QVMinqContext(book), 5, a4 ? "A4" : nullptr);
    JmStr failure(WfResolveMessage("printGrfxErr"));
    if (_image && _image->gId()) {
        // A picture opened from a hotspot stands for no element, and a CGM picture is what its
        // window prints whatever element holds it: each prints alone.
        if (!_eid || _itype == VECTOR)
            return JmPrintRun::printPicture(book, _fname, _itype == VECTOR, out) == 1 ? JmStr()
                                                                                      : failure;
        unsigned long parent = book ? QVMgetParent(book, _eid) : 0;
        return JmPrintRun::printElement(book, parent, out, true) == 1 ? JmStr() : failure;
    }
    if (_itype == RGB_FILE && _image)
        return writePostScript(*_image, out, a4 ? A4 : LETTER) ? JmStr() : failure;
    return JmStr();
}
