// Pasting frames between tracks: stored bytes when both tracks store frames alike, else
// through uncompressed frames in steps of about goodChunkSize bytes.

#include "movie/mv_dispatch.h"

#include <cstdlib>
#include <cstring>

namespace {

const int goodChunkSize = 100000;

bool sameValue(const DMparams* a, const DMparams* b, const char* name, int type)
{
    if (dmParamsIsPresent(a, name) != dmParamsIsPresent(b, name))
        return false;
    if (type == DM_TYPE_STRING) {
        const char *x = dmParamsGetString(a, name), *y = dmParamsGetString(b, name);
        return x && y && strcmp(x, y) == 0;
    }
    return type == DM_TYPE_INT ? dmParamsGetInt(a, name) == dmParamsGetInt(b, name)
                               : dmParamsGetEnum(a, name) == dmParamsGetEnum(b, name);
}

bool compressedPaste(MVid source, MVid destination)
{
    const DMparams* s = __mvT_GetParams(source);
    const DMparams* d = __mvT_GetParams(destination);
    if (!s || !d || dmParamsGetEnum(s, "DM_MEDIUM") != DM_IMAGE ||
        dmParamsGetEnum(d, "DM_MEDIUM") != DM_IMAGE)
        return false;
    static const struct {
        const char* name;
        int type;
    } same[] = {{"DM_IMAGE_WIDTH", DM_TYPE_INT},        {"DM_IMAGE_HEIGHT", DM_TYPE_INT},
                {"DM_IMAGE_INTERLACING", DM_TYPE_ENUM}, {"DM_IMAGE_PACKING", DM_TYPE_ENUM},
                {"DM_IMAGE_ORIENTATION", DM_TYPE_ENUM}, {"DM_IMAGE_COMPRESSION", DM_TYPE_STRING}};
    for (const auto& p : same)
        if (!sameValue(s, d, p.name, p.type))
            return false;
    return strcmp(dmParamsGetString(s, "DM_IMAGE_COMPRESSION"), "MPEG1Video") != 0;
}

int copyFrameParams(MVid source, int from, MVid destination, int to)
{
    DMparams* p = __mvGetFrameParams(source, from);
    return p ? __mvSetFrameParams(destination, to, p, nullptr) : -1;
}

int __mvPasteCompressedImages(MVid source, int first, int count, MVid destination, int at)
{
    unsigned char* buf = nullptr;
    int bufSize = 0, rc = 0;
    for (int k = 0; k < count && rc == 0; k++) {
        int size = mvGetCompressedImageSize(source, first + k);
        if (size < 0) {
            rc = -1;
        } else if (size > bufSize) {
            free(buf);
            bufSize = size + 1000;
            buf = static_cast<unsigned char*>(calloc(1, static_cast<size_t>(bufSize)));
            if (!buf)
                rc = __mvFail(MV_ERR_NO_MEM);
        }
        if (rc == 0 && (mvReadCompressedImage(source, first + k, bufSize, buf) != 0 ||
                        mvInsertCompressedImage(destination, at + k, size, buf) != 0 ||
                        copyFrameParams(source, first + k, destination, at + k) != 0))
            rc = -1;
    }
    free(buf);
    return rc;
}

int __mvCopyFrames(MVid source, int first, int count, MVid destination, int at)
{
    int frameSize = __mvGetFrameSize(source);
    if (frameSize != __mvGetFrameSize(destination) || frameSize <= 0)
        return __mvFail(MV_ERR_FRAME_SIZES);
    int perStep = goodChunkSize / frameSize;
    if (perStep < 1)
        perStep = 1;
    int bufSize = perStep * frameSize;
    unsigned char* buf = static_cast<unsigned char*>(malloc(static_cast<size_t>(bufSize)));
    if (!buf)
        return __mvFail(MV_ERR_NO_MEM);
    MVimageTrack image;
    bool toImage = __mvIT_Find(destination, &image) == 0;
    int rc = 0;
    for (int done = 0; done < count && rc == 0; done += perStep) {
        int n = count - done < perStep ? count - done : perStep;
        if (mvReadFrames(source, first + done, n, bufSize, buf) != 0 ||
            mvInsertFrames(destination, at + done, n, bufSize, buf) != 0)
            rc = -1;
        for (int k = 0; toImage && rc == 0 && k < n; k++)
            rc = copyFrameParams(source, first + done + k, destination, at + done + k);
    }
    free(buf);
    return rc;
}

} // namespace

int mvPasteFrames(MVid source, int first, int count, MVid destination, int at)
{
    if (compressedPaste(source, destination))
        return __mvPasteCompressedImages(source, first, count, destination, at);
    return __mvCopyFrames(source, first, count, destination, at);
}
