// Audio tracks: runs of sample frames, split where an edit falls inside a run.

#include "movie/mv_track.h"

#include "movie/mv_params.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

int CopyAudioParams(MVaudioTrack t, const DMparams* params, DMparams* copy)
{
    static const struct {
        const char* name;
        int type;
    } audio[] = {{"DM_AUDIO_WIDTH", DM_TYPE_INT},
                 {"DM_AUDIO_CHANNELS", DM_TYPE_INT},
                 {"DM_AUDIO_FORMAT", DM_TYPE_ENUM},
                 {"DM_AUDIO_RATE", DM_TYPE_FLOAT},
                 {"DM_AUDIO_COMPRESSION", DM_TYPE_STRING}};
    // Stops at the first failure; parameters copied before it stay in the track and in the copy
    // list.
    for (const auto& p : audio)
        if (__mvUP_CopyParam(p.name, p.type, params, copy, t->params) != 0)
            return -1;
    return 0;
}

// Does not touch the track map, so a registered track has to be removed from it first.
void freeTrack(MVaudioTrack t)
{
    __mvDL_Destroy(t->dirList);
    dmParamsDestroy(t->params);
    __mvCD_Destroy(t->codec);
    delete t;
}

int makeCodec(MVaudioTrack t)
{
    const char* scheme = dmParamsGetString(t->params, "DM_AUDIO_COMPRESSION");
    // No scheme or the uncompressed one leaves codec null, which swapsSamples reads as plain
    // samples.
    if (!scheme || strcmp(scheme, "Uncompressed Audio") == 0)
        return 0;
    return __mvCD_Create(scheme, 0, 0, 0, 0, 0, 0, &t->codec);
}

// Splits the run that holds frame f so that a run starts at f; that run becomes current.
int splitAt(MVaudioTrack t, int f)
{
    int start = 0, frames = 0;
    if (__mvDL_Seek(t->dirList, f, &start, &frames, nullptr, nullptr) != 0)
        return -1;
    if (start == f)
        return 0;
    // The split point is relative to the run, in frames and in bytes: with a run starting at 100,
    // f = 130 and 4-byte frames, it falls at 30 frames and 120 bytes.
    return __mvDL_SplitEntry(t->dirList, f - start, (f - start) * t->frameSize);
}

int changed(MVaudioTrack t)
{
    // The length is brought up to date before the movie hears of the change.
    if (__mvT_UpdateLength(t) != 0)
        return -1;
    __mvMV_NeedsUpdate(t->movie, MV_UPDATE_FRAMES);
    return 0;
}

bool fitsInt(long long bytes)
{
    // Byte counts are worked out in 64 bits and checked here because the directory list takes them
    // as int.
    return bytes >= 0 && bytes <= INT_MAX;
}

// Files hold 16-bit samples big-endian; callers hand them over and get them back in the
// machine's order. The same swap goes either way.
bool swapsSamples(MVaudioTrack t)
{
    return t->width == 16 && !t->codec && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
}

void swapSamples(unsigned char* p, size_t bytes)
{
    // An odd byte at the end has no partner and stays as it is.
    for (size_t i = 0; i + 1 < bytes; i += 2)
        std::swap(p[i], p[i + 1]);
}

} // namespace

int __mvAT_Create(MVmovie movie, MVstorage storage, MVfileMgr mgr, DMparams* params, DMparams* copy,
                  MVaudioTrack* out)
{
    // MPEG-1 streams need the platform's MPEG decoder, which this library does not have.
    if (__mvMV_IsMPEG1(movie))
        return __mvFail(MV_ERR_BAD_SCHEME);
    MVaudioTrack t = new (std::nothrow) _MVaudioTrack {};
    if (!t)
        return __mvFail(MV_ERR_NO_MEM);
    t->movie = movie;
    t->storage = storage;
    t->fileMgr = mgr;
    if (__mvDL_Create(&t->dirList, mgr) != 0 || dmParamsCreate(&t->params) != DM_SUCCESS) {
        freeTrack(t);
        return __mvFail(MV_ERR_NO_MEM);
    }
    t->id = __mvNewID(MV_BASE_AUDIO);
    t->format = dmParamsGetEnum(params, "DM_AUDIO_FORMAT");
    t->width = dmParamsGetInt(params, "DM_AUDIO_WIDTH");
    t->channels = dmParamsGetInt(params, "DM_AUDIO_CHANNELS");
    // Two's complement is limited to 8 or 16 bits here; unsigned samples of other widths pass, but
    // __mvAT_Read2scompAudio refuses them.
    if ((t->format != DM_AUDIO_TWOS_COMPLEMENT && t->format != DM_AUDIO_UNSIGNED) ||
        (t->format == DM_AUDIO_TWOS_COMPLEMENT && t->width != 8 && t->width != 16)) {
        freeTrack(t);
        return __mvFail(MV_ERR_AUDIO_FORMAT);
    }
    if (dmParamsSetEnum(t->params, "DM_MEDIUM", DM_AUDIO) != DM_SUCCESS) {
        freeTrack(t);
        return __mvFail(MV_ERR_NO_MEM);
    }
    if (CopyAudioParams(t, params, copy) != 0 || __mvAT_SetParams(t, params, copy) != 0) {
        freeTrack(t);
        return -1;
    }
    // Computed from the track's own parameters, so it has to follow the copying above. A positive
    // size is required because __mvAT_InitDirEntry divides by it.
    t->frameSize = dmAudioFrameSize(t->params);
    if (t->frameSize <= 0) {
        freeTrack(t);
        return __mvFail(MV_ERR_AUDIO_FORMAT);
    }
    // Registration is the last step that can fail creation, so an id in the map does not point to
    // a track freed on an error path.
    if (makeCodec(t) != 0 || __mvM_Add(__mvAllAudioTracksMap(), t->id, t) != 0) {
        freeTrack(t);
        return -1;
    }
    __mvT_UpdateLength(t);
    __mvMV_NeedsUpdate(movie, MV_UPDATE_PARAMS);
    *out = t;
    return 0;
}

int __mvAT_Destroy(MVaudioTrack t)
{
    __mvMV_NeedsUpdate(t->movie, MV_UPDATE_PARAMS);
    // A track whose id is not in the map is left allocated and the call fails.
    if (__mvM_Remove(__mvAllAudioTracksMap(), t->id) != 0)
        return -1;
    freeTrack(t);
    return 0;
}

int __mvAT_Find(MVid id, MVaudioTrack* out)
{
    void* v;
    if (__mvM_Find(__mvAllAudioTracksMap(), id, &v) != 0)
        return -1;
    *out = static_cast<MVaudioTrack>(v);
    return 0;
}

int __mvAT_InitDirEntry(MVaudioTrack t, int offset, int size, DMparams* params)
{
    if (size < 0)
        return __mvFail(MV_ERR_NOT_MOVIE);
    // Only whole frames count: 4410 bytes at 4 bytes a frame make 1102 frames, though the entry
    // keeps the full size.
    if (__mvDL_InitEntry(t->dirList, size / t->frameSize, offset, size, params) != 0)
        return -1;
    return __mvT_UpdateLength(t);
}

int __mvAT_InsertFrames(MVaudioTrack t, int first, int count, const void* data)
{
    // An empty insertion succeeds before the position is looked at.
    if (count == 0)
        return 0;
    long long bytes = static_cast<long long>(count) * t->frameSize;
    if (count < 0 || !fitsInt(bytes))
        return __mvFail(MV_ERR_BAD_FRAME);
    unsigned char* swapped = nullptr;
    // The caller's data is const, so the swap to file order works on a private copy. Without a
    // swap the pointer stays null and the free below does nothing.
    if (swapsSamples(t)) {
        swapped = static_cast<unsigned char*>(malloc(static_cast<size_t>(bytes)));
        if (!swapped)
            return __mvFail(MV_ERR_NO_MEM);
        memcpy(swapped, data, static_cast<size_t>(bytes));
        swapSamples(swapped, static_cast<size_t>(bytes));
        data = swapped;
    }
    // The insertion takes no position of its own: it relies on the split having made the right run
    // current, and is skipped when the split fails.
    int rc = splitAt(t, first) != 0 ||
                     __mvDL_InsertEntry(t->dirList, count, static_cast<int>(bytes), data) != 0
                 ? -1
                 : changed(t);
    free(swapped);
    return rc;
}

int __mvAT_DeleteFrames(MVaudioTrack t, int first, int count)
{
    int total = __mvDL_TotalFrames(t->dirList);
    // Subtracting from the total avoids the overflow that first + count could cause with large
    // arguments.
    if (first < 0 || count < 0 || first > total - count)
        return __mvFail(MV_ERR_BAD_FRAME);
    // Cutting at both ends lets whole runs be deleted. Removing 40 frames at 30 from a single run
    // of 100 first makes runs of 30, 40 and 30.
    if (splitAt(t, first) != 0 || splitAt(t, first + count) != 0)
        return -1;
    for (int gone = 0; gone < count;) {
        int frames = 0;
        // Each pass seeks the same frame, because the run after a deleted one moves up to that
        // position.
        if (__mvDL_Seek(t->dirList, first, nullptr, &frames, nullptr, nullptr) != 0 ||
            __mvDL_DeleteEntry(t->dirList) != 0)
            return -1;
        gone += frames;
    }
    return changed(t);
}

int __mvAT_ReadFrames(MVaudioTrack t, int first, int count, int, void* buf)
{
    unsigned char* out = static_cast<unsigned char*>(buf);
    while (count > 0) {
        int start = 0, frames = 0, offset = 0;
        if (__mvDL_Seek(t->dirList, first, &start, &frames, &offset, nullptr) != 0)
            return -1;
        // An empty run would give the loop nothing to advance by, so it ends the read as a bad
        // frame.
        if (frames == 0)
            return __mvFail(MV_ERR_BAD_FRAME);
        // Takes what the run still holds, up to the count. With a run of 50 frames starting at
        // 100, a read of 40 from 130 takes 20 here and the other 20 from the next run.
        int g = frames - (first - start);
        if (g > count)
            g = count;
        size_t bytes = static_cast<size_t>(g) * static_cast<size_t>(t->frameSize);
        if (__mvS_SeeknRead(t->storage, offset + (first - start) * t->frameSize, out,
                            static_cast<int>(bytes)) != 0)
            return -1;
        // Each piece consists of whole frames, so no 16-bit sample is divided between two swaps.
        if (swapsSamples(t))
            swapSamples(out, bytes);
        first += g;
        count -= g;
        out += bytes;
    }
    return 0;
}

int __mvAT_Read2scompAudio(MVaudioTrack t, int first, int count, int bufSize, void* buf)
{
    // Checked before reading, since the conversion below handles only one-byte and two-byte
    // samples.
    if (t->format == DM_AUDIO_UNSIGNED && t->width != 8 && t->width != 16)
        return -1;
    if (__mvAT_ReadFrames(t, first, count, bufSize, buf) != 0)
        return -1;
    if (t->format != DM_AUDIO_UNSIGNED)
        return 0;
    // Offset binary to two's complement: the sample's top bit flips. 16-bit samples come in
    // the machine's order.
    unsigned char* p = static_cast<unsigned char*>(buf);
    size_t samples = static_cast<size_t>(count) * static_cast<size_t>(t->channels);
    size_t step = t->width == 8 ? 1 : 2;
    // Index of the byte with the sign bit: the second one of a 16-bit sample on a little-endian
    // machine, otherwise the first. Flipping it turns unsigned 0x8000, the midpoint, into 0, and
    // 8-bit 0xFF into 0x7F.
    size_t top = step == 2 && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 1 : 0;
    for (size_t i = 0; i < samples; i++)
        p[i * step + top] ^= 0x80;
    return 0;
}

int __mvAT_Read2scompAudioPlay(MVaudioTrack t, int first, int count, int bufSize, void* buf,
                               int* end)
{
    *end = 0;
    // The end flag is already cleared by now, so it reads 0 even when this read fails.
    return __mvAT_Read2scompAudio(t, first, count, bufSize, buf);
}
