// Image tracks: creation, frames in and out of the directory, frame parameters.

#include "movie/mv_track.h"

#include "movie/mv_params.h"
#include "movie/mv_qtraw.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The seven image parameters, into the track's lists and the copy list.
int CopyImageParams(MVimageTrack t, const DMparams* params, DMparams* copy)
{
    static const struct {
        const char* name;
        int type;
    } image[] = {{"DM_IMAGE_WIDTH", DM_TYPE_INT},        {"DM_IMAGE_HEIGHT", DM_TYPE_INT},
                 {"DM_IMAGE_RATE", DM_TYPE_FLOAT},       {"DM_IMAGE_COMPRESSION", DM_TYPE_STRING},
                 {"DM_IMAGE_INTERLACING", DM_TYPE_ENUM}, {"DM_IMAGE_PACKING", DM_TYPE_ENUM},
                 {"DM_IMAGE_ORIENTATION", DM_TYPE_ENUM}};
    // The caller's copy list goes along only with the first of the two calls, so each parameter is
    // offered to it once.
    for (const auto& p : image)
        if (__mvUP_CopyParam(p.name, p.type, params, copy, t->params) != 0 ||
            __mvUP_CopyParam(p.name, p.type, params, nullptr, t->virtualFormat) != 0)
            return -1;
    return 0;
}

// Frames stored converted pass through the compression buffer on their way in and out.
int rawBuffer(MVimageTrack t)
{
    if (!__mvQR_Converts(t))
        return 0;
    // This is exactly one stored frame: decodeFrame refuses a frame of another size, and
    // encodeFrame stores this many bytes.
    t->compBufSize = __mvQR_StoredSize(t);
    t->compBuf = static_cast<unsigned char*>(malloc(static_cast<size_t>(t->compBufSize)));
    return t->compBuf ? 0 : __mvFail(MV_ERR_NO_MEM);
}

// Reads the track's own lists, packing, interlacing and orientation, so those must be set before.
// Whatever it has allocated when it fails is left for freeTrack.
int makeCodec(MVimageTrack t)
{
    const char* scheme = dmParamsGetString(t->params, "DM_IMAGE_COMPRESSION");
    // The codec stays null for uncompressed tracks, which is how the reading and writing code
    // recognises them.
    if (strcmp(scheme, "Uncompressed Video") == 0)
        return rawBuffer(t);
    int depth = dmParamsIsPresent(t->params, "MV_IMAGE_CSIZE")
                    ? dmParamsGetInt(t->params, "MV_IMAGE_CSIZE")
                    : 24;
    if (__mvCD_Create(scheme, dmParamsGetInt(t->params, "DM_IMAGE_WIDTH"),
                      dmParamsGetInt(t->params, "DM_IMAGE_HEIGHT"), depth, t->packing,
                      t->interlacing, t->orientation, &t->codec) != 0)
        return -1;
    // The library's own coders work on 32-bit pixels only; another packing's frames are
    // smaller than what they would read and write.
    if (t->codec->kind != MV_CODEC_CL && t->codec->frameBytes != t->frameSize)
        return __mvFail(MV_ERR_IMAGE_PARAM);
    // encodeFrame gives this size to the codec as its output limit. Reading may enlarge the buffer
    // later if a stored frame is longer.
    if (__mvCD_BufferSize(t->codec, &t->compBufSize) != 0)
        return -1;
    t->compBuf = static_cast<unsigned char*>(malloc(static_cast<size_t>(t->compBufSize)));
    return t->compBuf ? 0 : __mvFail(MV_ERR_NO_MEM);
}

// Also called on half-built tracks, whose unset members are null because the track was
// value-initialised, so the destroy calls have to cope with null. The track map is not touched: a
// registered track must be removed from it first.
void freeTrack(MVimageTrack t)
{
    __mvDL_Destroy(t->dirList);
    dmParamsDestroy(t->params);
    dmParamsDestroy(t->virtualFormat);
    __mvCD_Destroy(t->codec);
    free(t->compBuf);
    free(t->convBuf);
    free(t->rgbxBuf);
    free(t->reference);
    delete t;
}

// Frames went in or out: the length changes, and neither the reference picture nor the
// codec's previous frame need be the frame before any position now.
void edited(MVimageTrack t)
{
    __mvT_UpdateLength(t);
    __mvMV_NeedsUpdate(t->movie, MV_UPDATE_FRAMES);
    // With -1 the next delta read decodes afresh from a key frame, and the next encoded frame is
    // made a key frame.
    t->lastFrameRead = -1;
    t->codecNext = -1;
}

bool isMPEG1Movie(MVmovie movie)
{
    return __mvMV_IsMPEG1(movie);
}

} // namespace

// The parameters are checked before anything is allocated, and out is set only on success. Storage
// and file manager are borrowed: freeTrack does not release them.
int __mvIT_Create(MVmovie movie, MVstorage storage, MVfileMgr mgr, DMparams* params, DMparams* copy,
                  MVimageTrack* out)
{
    // MPEG-1 streams need the platform's MPEG decoder, which this library does not have.
    if (isMPEG1Movie(movie))
        return __mvFail(MV_ERR_BAD_SCHEME);
    int qt = dmParamsGetEnum(movie->params, "FILE_FORMAT") == MV_FORMAT_QT;
    if (CheckMissingImageTrackParams(params) != 0 || CheckImageTrackParams(params, qt) != 0)
        return -1;
    MVimageTrack t = new (std::nothrow) _MVimageTrack {};
    if (!t)
        return __mvFail(MV_ERR_NO_MEM);
    t->movie = movie;
    t->storage = storage;
    t->fileMgr = mgr;
    if (__mvDL_Create(&t->dirList, mgr) != 0 || dmParamsCreate(&t->params) != DM_SUCCESS ||
        dmParamsCreate(&t->virtualFormat) != DM_SUCCESS) {
        freeTrack(t);
        return __mvFail(MV_ERR_NO_MEM);
    }
    t->id = __mvNewID(MV_BASE_IMAGE);
    t->frameSize = dmImageFrameSize(params);
    t->lastFrameRead = -1;
    t->codecNext = -1;
    t->isQT = movie->isQT;
    t->packing = dmParamsGetEnum(params, "DM_IMAGE_PACKING");
    t->interlacing = dmParamsGetEnum(params, "DM_IMAGE_INTERLACING");
    t->orientation = dmParamsGetEnum(params, "DM_IMAGE_ORIENTATION");
    // Buffers are allocated and frame positions computed from this size, so it must be positive.
    if (t->frameSize <= 0) {
        freeTrack(t);
        return __mvFail(MV_ERR_IMAGE_PARAM);
    }
    // The virtual format describes frames as the caller sees them, decoded, whatever the stored
    // compression is.
    bool listsSet = dmParamsSetEnum(t->params, "DM_MEDIUM", DM_IMAGE) == DM_SUCCESS &&
                    dmParamsSetString(t->virtualFormat, "DM_IMAGE_COMPRESSION",
                                      "Uncompressed Video") == DM_SUCCESS;
    if (!listsSet)
        __mvSetErrno(MV_ERR_NO_MEM);
    // The order matters. CopyImageParams also brings the source's compression into the virtual
    // format, so "Uncompressed Video" has to be set again after it. makeCodec reads the lists
    // filled before it. Registering comes last, so a failure anywhere in the chain leaves no entry
    // in the map that points to a freed track.
    if (!listsSet || CopyImageParams(t, params, copy) != 0 ||
        __mvIT_SetParams(t, params, copy) != 0 ||
        dmParamsSetString(t->virtualFormat, "DM_IMAGE_COMPRESSION", "Uncompressed Video") !=
            DM_SUCCESS ||
        makeCodec(t) != 0 || __mvM_Add(__mvAllImageTracksMap(), t->id, t) != 0) {
        freeTrack(t);
        return -1;
    }
    __mvT_UpdateLength(t);
    __mvMV_NeedsUpdate(movie, MV_UPDATE_PARAMS);
    *out = t;
    return 0;
}

// If the identifier is not in the map, the call fails and the track is not freed. The movie is
// notified first, while the track still exists.
int __mvIT_Destroy(MVimageTrack t)
{
    __mvMV_NeedsUpdate(t->movie, MV_UPDATE_PARAMS);
    if (__mvM_Remove(__mvAllImageTracksMap(), t->id) != 0)
        return -1;
    freeTrack(t);
    return 0;
}

// The map stores untyped pointers; __mvIT_Create puts image tracks into it, which makes the cast
// valid.
int __mvIT_Find(MVid id, MVimageTrack* out)
{
    void* v;
    if (__mvM_Find(__mvAllImageTracksMap(), id, &v) != 0)
        return -1;
    *out = static_cast<MVimageTrack>(v);
    return 0;
}

// Enters a frame whose bytes are already in the file, as a reader does while loading. Unlike an
// insertion, it does not mark the movie as needing an update.
int __mvIT_InitDirEntry(MVimageTrack t, int offset, int size, DMparams* params)
{
    if (__mvDL_InitEntry(t->dirList, 1, offset, size, params) != 0)
        return -1;
    return __mvT_UpdateLength(t);
}

// Stores the bytes as they come. It does not protect a delta frame that follows the position;
// callers do that with __mvIT_HoldFrame and __mvIT_RestoreFrame.
int __mvIT_InsertCompressedFrame(MVimageTrack t, int frame, int size, const void* data)
{
    // The seek is made for its side effect: it sets the position at which the entry is inserted.
    if (__mvDL_Seek(t->dirList, frame, nullptr, nullptr, nullptr, nullptr) != 0 ||
        __mvDL_InsertEntry(t->dirList, 1, size, data) != 0)
        return -1;
    edited(t);
    __mvMV_NeedsUpdate(t->movie, MV_UPDATE_FRAMES);
    return 0;
}

// One frame through the codec or the raw conversion into the compression buffer. The codec's
// delta frames build on its own previous frame: one that does not continue its last
// insertion is made a key frame.
int encodeFrame(MVimageTrack t, int at, const unsigned char* frame, const unsigned char** stored,
                int* size, int* key)
{
    *stored = frame;
    *size = t->frameSize;
    *key = 0;
    if (t->codec) {
        // After an insertion at 4, codecNext is 5: a frame for 5 may be a delta, while one for 9
        // forces a key frame.
        if (at != t->codecNext)
            t->codec->keyCountdown = 0;
        if (__mvCD_Compress(t->codec, size, key, frame, t->compBufSize, t->compBuf) != 0)
            return -1;
        *stored = t->compBuf;
    } else if (__mvQR_Converts(t)) {
        // The result lies in the track's shared buffer, so it must be stored before the next frame
        // is encoded.
        __mvQR_ToFile(t, frame, t->compBuf);
        *size = t->compBufSize;
        *stored = t->compBuf;
    }
    return 0;
}

// The frame now at first may be a delta that builds on the one before it. Its picture is held
// before the insertion and written back as a key frame at its new place: inserting 3 frames at 5
// moves it to 8.
int __mvIT_InsertFrames(MVimageTrack t, int first, int count, const void* data)
{
    if (t->isQT && t->orientation != DM_BOTTOM_TO_TOP)
        return __mvFail(MV_ERR_UNSUPPORTED);
    std::vector<unsigned char> held;
    if (__mvIT_HoldFrame(t, first, &held) != 0)
        return -1;
    const unsigned char* frames = static_cast<const unsigned char*>(data);
    for (int i = 0; i < count; i++) {
        const unsigned char* frame =
            frames + static_cast<size_t>(i) * static_cast<size_t>(t->frameSize);
        const unsigned char* stored;
        int size, key;
        // The key mark is a parameter of the stored entry, so the entry has to exist first.
        if (encodeFrame(t, first + i, frame, &stored, &size, &key) != 0 ||
            __mvIT_InsertCompressedFrame(t, first + i, size, stored) != 0 ||
            (key && __mvIT_SetKeyFrame(t, first + i, nullptr) != 0))
            return -1;
        // Each insertion resets codecNext to -1. Without setting it here, every frame of a run
        // would be forced to be a key frame.
        t->codecNext = first + i + 1;
    }
    return __mvIT_RestoreFrame(t, first + count, held);
}

// Neither checks the range nor rescues a delta frame behind the gap; __mvIT_DeleteFrames does
// both. The seek repeats the same position because later frames move down after each deletion.
int __mvIT_DeleteStoredFrames(MVimageTrack t, int first, int count)
{
    for (int i = 0; i < count; i++)
        if (__mvDL_Seek(t->dirList, first, nullptr, nullptr, nullptr, nullptr) != 0 ||
            __mvDL_DeleteEntry(t->dirList) != 0)
            return -1;
    edited(t);
    return 0;
}

int __mvIT_DeleteFrames(MVimageTrack t, int first, int count)
{
    // A deletion reaching past the last frame would land on the end position, which holds
    // no frame: refuse it before anything is deleted.
    int total = __mvDL_TotalFrames(t->dirList);
    // Subtracting avoids the overflow that first + count could have. With 10 frames and a count of
    // 3, first may be 7 but not 8.
    if (first < 0 || count < 0 || first > total - count)
        return __mvFail(MV_ERR_BAD_FRAME);
    std::vector<unsigned char> held;
    // The frame behind the gap is decoded while the frames it builds on still exist. When the
    // deletion reaches the end there is none, and held stays empty.
    if (count > 0 && __mvIT_HoldFrame(t, first + count, &held) != 0)
        return -1;
    if (__mvIT_DeleteStoredFrames(t, first, count) != 0)
        return -1;
    // Deleting 3 frames at 5 brings the old frame 8 to position 5, so it is restored at first.
    return __mvIT_RestoreFrame(t, first, held);
}

// Null also stands for a failed seek and for the end position, so callers must test the result.
DMparams* __mvIT_GetFrameParams(MVimageTrack t, int frame)
{
    int frames = 0;
    if (__mvDL_Seek(t->dirList, frame, nullptr, &frames, nullptr, nullptr) != 0 || frames == 0)
        return nullptr;
    return __mvDL_GetParams(t->dirList);
}

int __mvIT_SetFrameParams(MVimageTrack t, int frame, DMparams* params, DMparams* copy)
{
    int frames = 0;
    if (__mvDL_Seek(t->dirList, frame, nullptr, &frames, nullptr, nullptr) != 0)
        return -1;
    // A seek to the end position succeeds but finds no frame to carry the parameters.
    if (frames == 0)
        return __mvFail(MV_ERR_BAD_FRAME);
    if (__mvDL_SetParams(t->dirList, params, copy) != 0)
        return -1;
    __mvMV_NeedsUpdate(t->movie, MV_UPDATE_PARAMS);
    return 0;
}

int __mvIT_DirCount(MVimageTrack t, int* count)
{
    return __mvDL_DirCount(t->dirList, count);
}

// Under any scheme but the two named here, each frame counts as a key frame. Under those two, a
// frame without a non-zero MV_KEY_FRAME is a delta, and so is one whose parameters cannot be
// found.
int __mvIT_IsKeyFrame(MVimageTrack t, int frame)
{
    const char* scheme = dmParamsGetString(t->params, "DM_IMAGE_COMPRESSION");
    if (strcmp(scheme, "Apple Animation") != 0 && strcmp(scheme, "Apple Video") != 0)
        return 1;
    DMparams* p = __mvIT_GetFrameParams(t, frame);
    return p && dmParamsIsPresent(p, "MV_KEY_FRAME") && dmParamsGetInt(p, "MV_KEY_FRAME") != 0;
}

// TRACK_LENGTH is a copy of the directory's frame total, so this has to run after every change in
// the number of frames.
int __mvT_UpdateLength(MVtrack t)
{
    if (dmParamsSetInt(t->params, "TRACK_LENGTH", __mvDL_TotalFrames(t->dirList)) != DM_SUCCESS)
        return __mvFail(MV_ERR_NO_MEM);
    return 0;
}
