// Key frames made from pictures, so that stored delta frames keep the picture they build on
// when frames before them are pasted, inserted or deleted.

#include "movie/mv_track.h"

#include "movie/mv_params.h"

// Lets a delta frame survive a change to the frames before it by storing its picture as a key
// frame. __mvIT_HoldFrame decodes the picture before the edit, and __mvIT_RestoreFrame replaces
// the delta at its new position afterwards. An empty held vector means there is nothing to
// restore.
bool __mvIT_HasDeltaFrames(MVimageTrack t)
{
    return t->codec && (t->codec->kind == MV_CODEC_QT_VIDEO || t->codec->kind == MV_CODEC_QT_ANIM);
}

// The mark is added to a temporary list, so the caller's parameters stay unchanged.
int __mvIT_SetKeyFrame(MVimageTrack t, int frame, const DMparams* params)
{
    DMparams* p;
    if (dmParamsCreate(&p) != DM_SUCCESS)
        return __mvFail(MV_ERR_NO_MEM);
    int rc = (!params || dmParamsCopyAllElems(params, p) == DM_SUCCESS) &&
                     dmParamsSetInt(p, "MV_KEY_FRAME", 1) == DM_SUCCESS
                 ? __mvIT_SetFrameParams(t, frame, p, nullptr)
                 : __mvFail(MV_ERR_NO_MEM);
    dmParamsDestroy(p);
    return rc;
}

int __mvIT_InsertKeyFrame(MVimageTrack t, int frame, const void* picture, const DMparams* params)
{
    int size = t->frameSize;
    const void* stored = picture;
    if (t->codec) {
        // Unlike __mvCD_Compress, which may produce a delta, this asks for a frame that needs no
        // earlier picture.
        if (__mvCD_CompressKey(t->codec, &size, picture, t->compBufSize, t->compBuf) != 0)
            return -1;
        stored = t->compBuf;
    }
    if (__mvIT_InsertCompressedFrame(t, frame, size, stored) != 0)
        return -1;
    return __mvIT_SetKeyFrame(t, frame, params);
}

int __mvIT_HoldFrame(MVimageTrack t, int frame, std::vector<unsigned char>* held)
{
    held->clear();
    // Position equal to the total means an append, with no frame behind it to protect.
    if (!__mvIT_HasDeltaFrames(t) || frame < 0 || frame >= __mvDL_TotalFrames(t->dirList) ||
        __mvIT_IsKeyFrame(t, frame))
        return 0;
    held->resize(static_cast<size_t>(t->frameSize));
    return __mvIT_ReadFrames(t, frame, 1, t->frameSize, held->data());
}

int __mvIT_RestoreFrame(MVimageTrack t, int frame, const std::vector<unsigned char>& held)
{
    if (held.empty())
        return 0;
    DMparams* params = nullptr;
    // The old parameters belong to the entry deleted below, so they are copied first.
    const DMparams* old = __mvIT_GetFrameParams(t, frame);
    if (dmParamsCreate(&params) != DM_SUCCESS ||
        (old && dmParamsCopyAllElems(old, params) != DM_SUCCESS)) {
        if (params)
            dmParamsDestroy(params);
        return __mvFail(MV_ERR_NO_MEM);
    }
    int rc = __mvIT_DeleteStoredFrames(t, frame, 1) == 0 &&
                     __mvIT_InsertKeyFrame(t, frame, held.data(), params) == 0
                 ? 0
                 : -1;
    dmParamsDestroy(params);
    return rc;
}
