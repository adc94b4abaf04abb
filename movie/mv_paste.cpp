// Pasting frames between tracks: stored bytes when both tracks store frames alike (a delta
// frame that would lose the picture it builds on becomes a key frame), else through
// uncompressed frames in steps of about goodChunkSize bytes.

#include "movie/mv_dispatch.h"

#include <cstdlib>
#include <cstring>
#include <vector>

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
                {"DM_IMAGE_ORIENTATION", DM_TYPE_ENUM}, {"DM_IMAGE_COMPRESSION", DM_TYPE_STRING},
                {"MV_IMAGE_CSIZE", DM_TYPE_INT}};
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

// A frame encoded again is a key frame or not as its own encoder made it: only the user's
// parameters come from the source.
int copyUserParams(MVid source, int from, MVimageTrack destination, int to)
{
    DMparams* p = __mvGetFrameParams(source, from);
    DMparams* own = __mvIT_GetFrameParams(destination, to);
    DMparams* copy = nullptr;
    if (!p || !own)
        return -1;
    if (dmParamsCreate(&copy) != DM_SUCCESS)
        return __mvFail(MV_ERR_NO_MEM);
    int key = dmParamsIsPresent(own, "MV_KEY_FRAME") ? dmParamsGetInt(own, "MV_KEY_FRAME") : 0;
    int rc = dmParamsCopyAllElems(p, copy) == DM_SUCCESS &&
                     dmParamsSetInt(copy, "MV_KEY_FRAME", key) == DM_SUCCESS
                 ? __mvIT_SetFrameParams(destination, to, copy, nullptr)
                 : __mvFail(MV_ERR_NO_MEM);
    dmParamsDestroy(copy);
    return rc;
}

// The region's first frame as a key frame of the picture it shows, when the stored frame
// is a delta frame that builds on a frame left behind.
int pasteFirstAsKeyFrame(MVimageTrack source, int first, MVimageTrack destination, int at)
{
    std::vector<unsigned char> picture(static_cast<size_t>(source->frameSize));
    if (__mvIT_ReadFrames(source, first, 1, source->frameSize, picture.data()) != 0)
        return -1;
    return __mvIT_InsertKeyFrame(destination, at, picture.data(),
                                 __mvIT_GetFrameParams(source, first));
}

int pasteStoredFrame(MVid source, int from, MVid destination, int to,
                     std::vector<unsigned char>* buf)
{
    int size = mvGetCompressedImageSize(source, from);
    if (size < 0)
        return -1;
    if (static_cast<size_t>(size) > buf->size())
        buf->resize(static_cast<size_t>(size) + 1000);
    if (mvReadCompressedImage(source, from, static_cast<int>(buf->size()), buf->data()) != 0 ||
        mvInsertCompressedImage(destination, to, size, buf->data()) != 0)
        return -1;
    return copyFrameParams(source, from, destination, to);
}

// Stored bytes as they are, but for the delta frames whose picture would change: the first
// one pasted, and the destination's frame after the region.
int __mvPasteCompressedImages(MVid source, int first, int count, MVid destination, int at)
{
    MVimageTrack from, to;
    if (__mvIT_Find(source, &from) != 0 || __mvIT_Find(destination, &to) != 0)
        return -1;
    std::vector<unsigned char> held, buf;
    if (count <= 0)
        return 0;
    if (__mvIT_HoldFrame(to, at, &held) != 0)
        return -1;
    int k = 0;
    if (!__mvIT_IsKeyFrame(from, first)) {
        if (pasteFirstAsKeyFrame(from, first, to, at) != 0)
            return -1;
        k = 1;
    }
    for (; k < count; k++)
        if (pasteStoredFrame(source, first + k, destination, at + k, &buf) != 0)
            return -1;
    return __mvIT_RestoreFrame(to, at + count, held);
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
            rc = copyUserParams(source, first + done + k, image, at + done + k);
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
