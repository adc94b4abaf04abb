/* Rasters: placement of pictures on the page and the hexadecimal image operator. */
#include <algorithm>

#include <string.h>

#include "engine/base/os.h"
#include "engine/image/img.h"
#include "engine/print/prt_private.h"

static const char hexDigits[] = "0123456789abcdef";

/* 1-bit rows: each byte's complement, so that set pixels print black. */
static void writeRow1(FILE* out, const unsigned char* row, int width)
{
    for (int i = 0; i < (width + 7) / 8; i++) {
        unsigned char b = (unsigned char)~row[i];
        fputc(hexDigits[b >> 4], out);
        fputc(hexDigits[b & 15], out);
    }
}

/* 8-bit rows: one digit a pixel, the top four bits of its colour's gray level; without a colour
 * table each byte is a gray level. */
static void writeRow8(FILE* out, const unsigned char* row, int width, const unsigned char* lut,
                      int lutSize)
{
    for (int i = 0; i < width; i++) {
        int gray = lut ? 0 : row[i];
        if (lut && row[i] < lutSize) {
            const unsigned char* e = lut + row[i] * 4;
            gray = (299 * e[0] + 587 * e[1] + 114 * e[2] + 500) / 1000;
        }
        fputc(hexDigits[(gray >> 4) & 15], out);
    }
    if (width % 2)
        fputc('0', out);
}

static int printedPixels(int pixels, int points)
{
    long most = ((long)(points > 0 ? points : 1) * PRINT_RASTER_DPI + 71) / 72;
    return pixels < most ? pixels : (int)most;
}

/* Column c of n output pixels taken from a row of width source pixels. */
static void thinRow(unsigned char* out, const unsigned char* row, int width, int n, int depth)
{
    if (depth == 1)
        memset(out, 0, (size_t)(n + 7) / 8);
    for (int c = 0; c < n; c++) {
        long from = (long)c * width / n;
        if (depth == 8)
            out[c] = row[from];
        else if (row[from >> 3] & (0x80 >> (from & 7)))
            out[c >> 3] |= (unsigned char)(0x80 >> (c & 7));
    }
}

void _PRINTwriteRaster(_Print* print, int x, int y, int drawWidth, int drawHeight,
                       const unsigned char* bits, int width, int height, int stride, int depth,
                       const unsigned char* lut, int lutSize, bool inkOnly)
{
    if ((depth != 1 && depth != 8) || (inkOnly && depth != 1) || !bits || width <= 0 || height <= 0)
        return;
    int outWidth = printedPixels(width, drawWidth), outHeight = printedPixels(height, drawHeight);
    unsigned char* thin = nullptr;
    if (outWidth < width && !(thin = (unsigned char*)OSmalloc((size_t)outWidth)))
        return;
    int psY = _PRINTpsY(print, y);
    int bytes = depth == 1 ? (outWidth + 7) / 8 : (outWidth + 1) / 2;
    _PRINTline(print, "gsave");
    _PRINTline(print, "%d %d moveto", x, psY);
    _PRINTline(print, "/imagestr %d string def", bytes);
    _PRINTline(print, "%d %d translate", x, psY);
    _PRINTline(print, "%d %d scale", drawWidth, drawHeight);
    /* A stencil paints its set pixels only (written as zeros, hence false), leaving what lies
     * under the clear ones. */
    if (inkOnly) {
        _PRINTline(print, "0 setgray");
        _PRINTline(print, "%d %d false", outWidth, outHeight);
    } else
        _PRINTline(print, "%d %d %d", outWidth, outHeight, depth == 1 ? 1 : 4);
    _PRINTline(print, "[%d 0 0 %d 0 %d]", outWidth, -outHeight, outHeight);
    _PRINTline(print, "{currentfile imagestr readhexstring pop} %s",
               inkOnly ? "imagemask" : "image");
    for (int row = 0; row < outHeight; row++) {
        const unsigned char* r = bits + (size_t)((long)row * height / outHeight) * stride;
        if (thin) {
            thinRow(thin, r, width, outWidth, depth);
            r = thin;
        }
        if (depth == 1)
            writeRow1(print->out, r, outWidth);
        else
            writeRow8(print->out, r, outWidth, lut, lutSize);
        fputc('\n', print->out);
    }
    OSfree(thin);
    _PRINTline(print, "grestore");
}

struct Placement {
    int x, top, width, height, next;
};

/* Where a w x h picture goes below y: on this page when it fits or starts in the upper half,
 * shrunk to the space above the bottom margin and to the width available. */
static int place(_Print* print, int x, int y, int available, int w, int h, char justification,
                 Placement* out)
{
    if (y < print->topMargin) {
        out->next = print->topMargin;
        return 0;
    }
    int bottom = PRINTinqBottom(print);
    if (y > print->pageHeight / 2 && y + h + 2 * PRINT_IMAGE_GAP > print->pageHeight) {
        PRINTpageBreak(print);
        y = print->topMargin;
    }
    long dw = w, dh = h;
    if (y + h + 2 * PRINT_IMAGE_GAP > bottom) {
        dh = bottom - y - 2 * PRINT_IMAGE_GAP - 1;
        if (dh < 1) {
            /* Not even a sliver fits above the bottom margin: the next page. */
            PRINTpageBreak(print);
            y = print->topMargin;
            dh =
                h < bottom - y - 2 * PRINT_IMAGE_GAP - 1 ? h : bottom - y - 2 * PRINT_IMAGE_GAP - 1;
        }
        dw = (long)w * dh / h;
    }
    int right = x + (available ? available : print->pageWidth);
    if (dw > right - x - 1) {
        long fit = right - x - 1;
        /* A long, low picture keeps a point of height, as the views keep a row. */
        dh = fit > 0 ? std::max(1L, dh * fit / dw) : 0;
        dw = fit > 0 ? fit : 0;
    }
    int left = x < print->leftMargin ? print->leftMargin : x;
    if (justification == 'c')
        left += (int)((right - left - dw) / 2);
    else if (justification == 'r')
        left = (int)(right - dw);
    out->x = left;
    out->top = y + PRINT_IMAGE_GAP;
    out->width = (int)dw;
    out->height = (int)dh;
    out->next = y + (int)dh + 2 * PRINT_IMAGE_GAP;
    return dw > 0 && dh > 0;
}

int PRINTwriteImage(_Print* print, const char*, int x, int y, int availableWidth, _Image* image,
                    int, int, char justification)
{
    if (!image)
        return y;
    if (IMAGEinqDepth(image) > 1 && IMAGEinqDepth(image) != 8 &&
        !IMAGEconvertDepth(image, 8, nullptr))
        return y;
    int w = IMAGEinqWidth(image), h = IMAGEinqHeight(image);
    if (w <= 0 || h <= 0)
        return y;
    Placement at;
    if (!place(print, x, y, availableWidth, w, h, justification, &at))
        return at.next;
    if (!print->pageOpen)
        _PRINTstartPage(print);
    int lutSize = 0, used = 0;
    const unsigned char* lut = IMAGEinqLut(image, &lutSize, &used);
    _PRINTwriteRaster(print, at.x, at.top + at.height, at.width, at.height, IMAGEinqBits(image), w,
                      h, IMAGEinqStride(image), IMAGEinqDepth(image), lut, lutSize, false);
    return at.next;
}

int PRINTwriteBitmap(_Print* print, const char*, int x, int y, int availableWidth,
                     const unsigned char* bits, int width, int height, int depth,
                     char justification)
{
    if (!bits || width <= 0 || height <= 0 || (depth != 1 && depth != 8))
        return y;
    Placement at;
    if (!place(print, x, y, availableWidth, width, height, justification, &at))
        return at.next;
    if (!print->pageOpen)
        _PRINTstartPage(print);
    int stride = depth == 1 ? (width + 7) / 8 : width;
    _PRINTwriteRaster(print, at.x, at.top + at.height, at.width, at.height, bits, width, height,
                      stride, depth, nullptr, 0, false);
    return at.next;
}

int PRINTwriteBits(_Print* print, int x, int y, int width, int height, int drawWidth,
                   int drawHeight, unsigned char* bits)
{
    if (y > print->pageHeight) {
        PRINTpageBreak(print);
        y = print->topMargin;
    }
    if (!print->inEndPage && y < print->topMargin)
        return y;
    if (!print->pageOpen)
        _PRINTstartPage(print);
    _PRINTwriteRaster(print, x, y, drawWidth, drawHeight, bits, width, height, (width + 7) / 8, 1,
                      nullptr, 0, true);
    return y + drawHeight;
}
