// Baseline JPEG through libjpeg. libjpeg reports fatal errors by calling a function that
// must not return: ours jumps back to the entry point, whose frame holds only plain data,
// and the failure is answered as a return value. Rows go top first in a JPEG image; frames
// of orientation 1 come bottom row first, so their rows are taken in reverse.

#include "platform/dmedia/cl_private.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <jpeglib.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// The library's error handler with the place to jump back to and the message it formatted.
struct ClJpegErrors {
    jpeg_error_mgr pub;
    jmp_buf escape;
    char message[JMSG_LENGTH_MAX];
};

// A decompressor kept for all the handle's frames: making one afresh allocates the library's
// memory pools and tables again, a good part of a small frame's cost. Colour rows pass through
// `row`, ROW_SKEW bytes past an aligned start: the library writes rows that start aligned with
// stores that go round the cache, and reading such a row back for its fourth bytes went to
// memory (it took half a frame's time); a row that starts off alignment gets ordinary stores
// and is read back from the first-level cache.
struct ClJpegDecoder {
    jpeg_decompress_struct cinfo;
    ClJpegErrors err;
    unsigned char* row;
    size_t rowRoom;
};

enum { ROW_ALIGN = 64, ROW_SKEW = 8 };

namespace {

void errorExit(j_common_ptr info)
{
    ClJpegErrors* err = reinterpret_cast<ClJpegErrors*>(info->err);
    (*info->err->format_message)(info, err->message);
    longjmp(err->escape, 1);
}

void quiet(j_common_ptr)
{
}

void setUpErrors(ClJpegErrors* err)
{
    jpeg_std_error(&err->pub);
    err->pub.error_exit = errorExit;
    err->pub.output_message = quiet;
    err->message[0] = '\0';
}

// Row r of the picture (0 the top) inside a frame.
size_t rowIndex(CLhandle h, int r)
{
    return static_cast<size_t>(h->orientation ? h->height - 1 - r : r);
}

// A decoded row of RGBX pixels copied into the frame with each pixel's fourth byte 0, whatever
// the decoder left there. The frame is written with stores that go round the cache where the
// processor has them: it is read next by the display, not by us.
void copyRow(unsigned char* dst, const unsigned char* src, int width)
{
    const uint32_t keep = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 0x00ffffffu : 0xffffff00u;
    int x = 0;
#ifdef __SSE2__
    if (reinterpret_cast<uintptr_t>(dst) % 16 == 0) {
        const __m128i mask = _mm_set1_epi32(static_cast<int>(keep));
        for (; x + 4 <= width; x += 4) {
            __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * x));
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + 4 * x), _mm_and_si128(pixels, mask));
        }
    }
#endif
    for (; x < width; x++) {
        uint32_t pixel;
        memcpy(&pixel, src + 4 * x, 4);
        pixel &= keep;
        memcpy(dst + 4 * x, &pixel, 4);
    }
}

// Makes the frame's streamed stores visible before the frame is handed on.
void finishRows()
{
#ifdef __SSE2__
    _mm_sfence();
#endif
}

} // namespace

int clJpegEncode(CLhandle h, const unsigned char* frame, unsigned char* out, size_t room,
                 size_t* size)
{
    jpeg_compress_struct cinfo;
    ClJpegErrors err;
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    bool gray = h->format == CL_FORMAT_GRAYSCALE;
    size_t stride = clFrameBytes(h) / static_cast<size_t>(h->height);
    cinfo.err = &err.pub;
    setUpErrors(&err);
    if (setjmp(err.escape)) {
        jpeg_destroy_compress(&cinfo);
        free(mem);
        return clFail(h, "JPEG: %s", err.message);
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &mem, &memSize);
    cinfo.image_width = static_cast<JDIMENSION>(h->width);
    cinfo.image_height = static_cast<JDIMENSION>(h->height);
    // The library reads the frame's RGBX pixels as they stand, the fourth byte left alone.
    cinfo.input_components = gray ? 1 : 4;
    cinfo.in_color_space = gray ? JCS_GRAYSCALE : JCS_EXT_RGBX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, h->quality, TRUE);
    // Colour keeps the pictures' resolution: halved, it smears the hard colour edges of drawn
    // pictures and test cards down to some 20 dB at the default quality.
    for (int c = 0; c < cinfo.num_components; c++)
        cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        const unsigned char* src =
            frame + rowIndex(h, static_cast<int>(cinfo.next_scanline)) * stride;
        JSAMPROW line = const_cast<JSAMPROW>(src);
        jpeg_write_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    int rc = CL_SUCCESS;
    if (memSize > room)
        rc = clFail(h, "JPEG of %lu bytes exceeds the %zu-byte buffer", memSize, room);
    else
        memcpy(out, mem, memSize);
    *size = memSize;
    free(mem);
    return rc;
}

namespace {

// The handle's decompressor, made at its first frame; null when there is no memory for it.
ClJpegDecoder* decoderOf(CLhandle h)
{
    if (h->decoder)
        return h->decoder;
    auto* d = new (std::nothrow) ClJpegDecoder;
    if (!d)
        return nullptr;
    d->row = nullptr;
    d->rowRoom = 0;
    d->cinfo.err = &d->err.pub;
    setUpErrors(&d->err);
    if (setjmp(d->err.escape)) {
        jpeg_destroy_decompress(&d->cinfo);
        delete d;
        return nullptr;
    }
    jpeg_create_decompress(&d->cinfo);
    return h->decoder = d;
}

// The decoder's colour row for frames `width` pixels wide, skewed off alignment; null when there
// is no memory for it.
unsigned char* rowOf(ClJpegDecoder* d, int width)
{
    size_t need = 4 * static_cast<size_t>(width) + ROW_ALIGN + ROW_SKEW;
    if (d->rowRoom < need) {
        free(d->row);
        d->row = static_cast<unsigned char*>(malloc(need));
        d->rowRoom = d->row ? need : 0;
        if (!d->row)
            return nullptr;
    }
    uintptr_t at = reinterpret_cast<uintptr_t>(d->row);
    return d->row + (ROW_ALIGN - at % ROW_ALIGN) + ROW_SKEW;
}

} // namespace

int clJpegDecode(CLhandle h, const unsigned char* in, size_t size, unsigned char* frame,
                 size_t* used)
{
    ClJpegDecoder* d = decoderOf(h);
    if (!d)
        return clFail(h, "JPEG: no memory for a decompressor");
    jpeg_decompress_struct& cinfo = d->cinfo;
    bool gray = h->format == CL_FORMAT_GRAYSCALE;
    size_t stride = clFrameBytes(h) / static_cast<size_t>(h->height);
    unsigned char* row = gray ? nullptr : rowOf(d, h->width);
    if (!gray && !row)
        return clFail(h, "JPEG: no memory for a row of %d pixels", h->width);
    if (setjmp(d->err.escape)) {
        // The decompressor is set back for the next frame.
        jpeg_abort_decompress(&cinfo);
        return clFail(h, "JPEG: %s", d->err.message);
    }
    jpeg_mem_src(&cinfo, in, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    // Rows are decoded as RGBX pixels (grey ones straight into the frame). Playback's pace comes before the
    // last step of precision: the fast integer transform, and halved colour samples widened in
    // the pass that converts them to RGB rather than smoothed in one of their own.
    cinfo.out_color_space = gray ? JCS_GRAYSCALE : JCS_EXT_RGBX;
    cinfo.dct_method = JDCT_IFAST;
    cinfo.do_fancy_upsampling = FALSE;
    if (cinfo.image_width != static_cast<JDIMENSION>(h->width) ||
        cinfo.image_height != static_cast<JDIMENSION>(h->height)) {
        jpeg_abort_decompress(&cinfo);
        return clFail(h, "JPEG image is not %dx%d", h->width, h->height);
    }
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
        unsigned char* dst = frame + rowIndex(h, static_cast<int>(cinfo.output_scanline)) * stride;
        if (gray) {
            jpeg_read_scanlines(&cinfo, &dst, 1);
            continue;
        }
        jpeg_read_scanlines(&cinfo, &row, 1);
        copyRow(dst, row, h->width);
    }
    finishRows();
    jpeg_finish_decompress(&cinfo);
    *used = size - cinfo.src->bytes_in_buffer;
    return CL_SUCCESS;
}

void clJpegRelease(CLhandle h)
{
    if (!h->decoder)
        return;
    jpeg_destroy_decompress(&h->decoder->cinfo);
    free(h->decoder->row);
    delete h->decoder;
    h->decoder = nullptr;
}
