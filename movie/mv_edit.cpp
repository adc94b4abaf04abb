// The public frame functions: by track identifier, for either medium.

#include "movie/mv_dispatch.h"

#include <cmath>

namespace {

// Lets callers edit, read and map frames without knowing which medium an identifier names. Calls
// for both media try the sound tracks first and then the image tracks, while the compressed-image
// calls accept image tracks only. Mapping between tracks goes through time, using the rate each
// track stores in its parameters.
double GetTrackRate(MVid id)
{
    MVaudioTrack a;
    MVimageTrack i;
    if (__mvAT_Find(id, &a) == 0)
        return dmParamsGetFloat(a->params, "DM_AUDIO_RATE");
    if (__mvIT_Find(id, &i) == 0)
        return dmParamsGetFloat(i->params, "DM_IMAGE_RATE");
    // An identifier of neither medium counts as one frame a second, so its frame numbers act as
    // seconds.
    return 1.0;
}

} // namespace

int mvDeleteFrames(MVid id, int first, int count)
{
    MVaudioTrack a;
    MVimageTrack i;
    if (__mvAT_Find(id, &a) == 0)
        return __mvAT_DeleteFrames(a, first, count);
    if (__mvIT_Find(id, &i) == 0)
        return __mvIT_DeleteFrames(i, first, count);
    return -1;
}

// The unnamed size argument is ignored: the track code learns the frame count but not how many
// bytes data holds.
int mvInsertFrames(MVid id, int first, int count, int, const void* data)
{
    MVaudioTrack a;
    MVimageTrack i;
    if (__mvAT_Find(id, &a) == 0)
        return __mvAT_InsertFrames(a, first, count, data);
    if (__mvIT_Find(id, &i) == 0)
        return __mvIT_InsertFrames(i, first, count, data);
    return -1;
}

int mvReadFrames(MVid id, int first, int count, int bufSize, void* buf)
{
    MVaudioTrack a;
    MVimageTrack i;
    if (__mvAT_Find(id, &a) == 0)
        return __mvAT_ReadFrames(a, first, count, bufSize, buf);
    if (__mvIT_Find(id, &i) == 0)
        return __mvIT_ReadFrames(i, first, count, bufSize, buf);
    return -1;
}

int mvMapBetweenTracks(MVid source, MVid destination, int frame, int* mapped)
{
    // Dividing by the source rate gives seconds, and floor picks the destination frame under way
    // at that time. The result is clamped before the cast because converting a double outside the
    // int range is undefined.
    double g = std::floor(frame / GetTrackRate(source) * GetTrackRate(destination));
    *mapped = g >= INT32_MAX ? INT32_MAX : g <= INT32_MIN ? INT32_MIN : static_cast<int>(g);
    MVtrack t;
    if (__mvT_Find(destination, &t) == 0) {
        int length = dmParamsGetInt(t->params, "TRACK_LENGTH");
        // A position equal to the length passes, as the end of the track. With a length of 1000,
        // 1001 fails but still stores 1000, which __mvAudioForImageFrame relies on.
        if (length < *mapped) {
            *mapped = length;
            return __mvFail(MV_ERR_BAD_FRAME);
        }
    }
    return 0;
}

int mvGetCompressedImageSize(MVid id, int frame)
{
    MVimageTrack i;
    if (__mvIT_Find(id, &i) != 0)
        return -1;
    return __mvIT_CompressedFrameSize(i, frame);
}

int mvReadCompressedImage(MVid id, int frame, int bufSize, void* buf)
{
    MVimageTrack i;
    if (__mvIT_Find(id, &i) != 0)
        return -1;
    return __mvIT_ReadCompressedFrame(i, frame, bufSize, buf);
}

int mvInsertCompressedImage(MVid id, int frame, int size, const void* data)
{
    MVimageTrack i;
    if (__mvIT_Find(id, &i) != 0)
        return -1;
    // Tested after the lookup, so a wrong identifier is reported first. Size 0 goes through to the
    // track code.
    if (size < 0)
        return __mvFail(MV_ERR_BAD_VALUE);
    return __mvIT_InsertCompressedFrame(i, frame, size, data);
}

DMparams* mvGetFrameParams(MVid id, int frame)
{
    return __mvGetFrameParams(id, frame);
}

int mvSetFrameParams(MVid id, int frame, DMparams* params, DMparams* copy)
{
    return __mvSetFrameParams(id, frame, params, copy);
}
