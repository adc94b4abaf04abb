// Opening a QuickTime movie: the parsed tracks become an image track and an audio track
// whose frame directories point at the samples in the file.

#include "movie/mv_formats.h"

#include "movie/mv_dispatch.h"
#include "movie/mv_ownedparams.h"
#include "movie/mv_qt.h"
#include "movie/mv_qtread.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace {

using Params = OwnedParams;

Params newParams(QTReader* r)
{
    Params p = NewOwnedParams();
    if (!p)
        QTERROR(r, MV_ERR_NO_MEM, "");
    return p;
}

// The layer below has set the code; the reader's detail stays empty.
int layerFailed(QTReader* r)
{
    QTERROR(r, mvErrno, "");
    return -1;
}

const QTTrack* FindTrack(const QTMovie& movie, int kind)
{
    const QTTrack* found = nullptr;
    for (const QTTrack& t : movie.tracks)
        if (t.mediaKind == kind)
            found = &t; // the last such track of the file
    return found;
}

// The video track's own frames per second: its samples over the time its time-to-sample table
// spans (12.5 frames per second stay 12.5), or one sample's duration when it has none; 0 when
// the table says nothing.
double VideoTrackRate(const QTTrack& video)
{
    if (video.timeScale == 0)
        return 0;
    // A track whose frames were all deleted keeps its rate in its one empty entry.
    if (video.totalSamples == 0 && !video.timeToSample.empty() &&
        video.timeToSample[0].duration > 0)
        return static_cast<double>(video.timeScale) / video.timeToSample[0].duration;
    double ticks = 0;
    for (const QTTimeToSample& t : video.timeToSample)
        ticks += static_cast<double>(t.count) * t.duration;
    if (ticks <= 0 || video.totalSamples <= 0)
        return 0;
    return static_cast<double>(video.totalSamples) * video.timeScale / ticks;
}

// The rate comes from the video track's own timing. Only a video track without one takes the
// rate that spreads its frames over the sound's length: taken always, a sound track longer or
// shorter than the pictures gave a wrong rate.
int ImageRate(QTReader* r, const QTTrack& video, const QTTrack* audio, double* rate)
{
    *rate = VideoTrackRate(video);
    if (*rate > 0)
        return 0;
    if (!audio || audio->totalSamples <= 0 || audio->sampleRate <= 0) {
        QTERROR(r, MV_ERR_NOT_MOVIE, "");
        return -1;
    }
    *rate = static_cast<double>(video.totalSamples) /
            (static_cast<double>(audio->totalSamples) / audio->sampleRate);
    return 0;
}

// Refuses a movie whose pictures have a depth the reader lacks, with the text formatted with
// that depth.
__attribute__((format(printf, 2, 0))) int refuseDepth(QTReader* r, const char* format, int depth)
{
    char text[128];
    snprintf(text, sizeof text, format, depth);
    QTERROR(r, MV_ERR_UNSUPPORTED, text);
    return -1;
}

int ImagePacking(QTReader* r, const QTTrack& video, int* packing)
{
    *packing = DM_PACKING_RGBX;
    if (std::string_view(video.scheme) != "Uncompressed Video")
        return 0;
    if (video.depth == 16)
        *packing = DM_PACKING_APPLE_16;
    else if (video.depth == 32)
        *packing = DM_PACKING_APPLE_32;
    else // the 24 bits are colour in 32-bit words; say what this movie has
        return refuseDepth(r,
                           "Only 16-bit and 24-bit raw images are supported (stored as 16 or 32"
                           " bits a pixel; this movie stores %d)",
                           video.depth);
    return 0;
}

// Apple Animation pictures of a depth the coder lacks would show nothing.
int AnimationDepth(QTReader* r, const QTTrack& video)
{
    if (std::string_view(video.scheme) != "Apple Animation" || QTRLEKnowsDepth(video.depth))
        return 0;
    return refuseDepth(r,
                       "Apple Animation pictures of %d bits a pixel (this library reads 8, 16, 24"
                       " and 32 bits, and greys of 2, 4 and 8 bits)",
                       video.depth);
}

// Frames and sound chunks must lie inside the data file; a directory entry holds offsets and
// lengths as int, so the data file's length bounds both.
bool insideFile(QTReader* r, int64_t offset, int64_t size, int64_t dataLength)
{
    if (offset >= 0 && size >= 0 && offset <= dataLength && size <= dataLength - offset &&
        dataLength <= INT32_MAX)
        return true;
    QTERROR(r, MV_ERR_NOT_MOVIE, "");
    return false;
}

// With track null the samples are only checked against the file, before anything is set up
// for the sizes the file declares.
int SetupVideoDir(QTReader* r, const QTTrack& video, const MVid* track, int64_t dataLength)
{
    // With a common size every sample takes its own bytes of the file.
    if (video.commonSampleSize != 0 && video.totalSamples > dataLength / video.commonSampleSize) {
        QTERROR(r, MV_ERR_NOT_MOVIE, "");
        return -1;
    }
    QTChunk chunk {0, 0, 0, 0};
    int64_t s = 0;
    while (s < video.totalSamples && NextChunk(r, &video, &chunk) == 1) {
        int64_t location = video.chunkOffsets[chunk.number - 1];
        for (; s < video.totalSamples && s < chunk.firstSample + chunk.sampleCount; s++) {
            if (s >= video.sampleSizeCount) {
                QTERROR(r, MV_ERR_NOT_MOVIE, "");
                return -1;
            }
            int64_t size = SampleSize(&video, s);
            if (!insideFile(r, location, size, dataLength))
                return -1;
            location += size;
            if (!track)
                continue;
            Params frame = newParams(r);
            if (!frame ||
                dmParamsSetInt(frame.get(), "MV_KEY_FRAME", IsKeyFrame(&video, s)) != DM_SUCCESS) {
                QTERROR(r, MV_ERR_NO_MEM, "");
                return -1;
            }
            if (__mvT_InitDirEntry(*track, static_cast<int>(location - size),
                                   static_cast<int>(size), frame.get()) != 0)
                return layerFailed(r);
            if (size > 0)
                frame.release(); // the directory entry owns it now
        }
    }
    if (r->failed)
        return -1;
    if (s < video.totalSamples) {
        QTERROR(r, MV_ERR_BAD_VALUE, "");
        return -1;
    }
    return 0;
}

int SetupAudioDir(QTReader* r, const QTTrack& audio, const MVid* track, int64_t dataLength)
{
    QTChunk chunk {0, 0, 0, 0};
    int64_t s = 0;
    while (s < audio.totalSamples && NextChunk(r, &audio, &chunk) == 1) {
        int64_t location = audio.chunkOffsets[chunk.number - 1];
        // A sample count from the file can make the product wrap: bound it by the file first.
        if (chunk.sampleCount < 0 || chunk.sampleCount > dataLength / audio.commonSampleSize) {
            QTERROR(r, MV_ERR_NOT_MOVIE, "");
            return -1;
        }
        int64_t bytes = static_cast<int64_t>(audio.commonSampleSize) * chunk.sampleCount;
        if (!insideFile(r, location, bytes, dataLength))
            return -1;
        s = chunk.firstSample + chunk.sampleCount;
        if (!track)
            continue;
        Params list = newParams(r);
        if (!list)
            return -1;
        if (__mvT_InitDirEntry(*track, static_cast<int>(location), static_cast<int>(bytes),
                               list.get()) != 0)
            return layerFailed(r);
        if (bytes > 0)
            list.release();
    }
    if (r->failed)
        return -1;
    if (s < audio.totalSamples) {
        QTERROR(r, MV_ERR_BAD_VALUE, "");
        return -1;
    }
    return 0;
}

int AddImageTrack(QTReader* r, MVmovie movie, const QTTrack& video, const QTTrack* audio,
                  int64_t dataLength)
{
    double rate;
    int packing;
    if (!video.scheme) {
        QTERROR(r, MV_ERR_NOT_MOVIE, "");
        return -1;
    }
    if (ImageRate(r, video, audio, &rate) != 0 || ImagePacking(r, video, &packing) != 0 ||
        AnimationDepth(r, video) != 0)
        return -1;
    int width = video.width, height = video.height;
    if (std::string_view(video.scheme) == "Apple Video") {
        width = (width + 3) & ~3;
        height = (height + 3) & ~3;
    }
    Params p = newParams(r);
    if (!p)
        return -1;
    if (dmSetImageDefaults(p.get(), width, height, packing) != DM_SUCCESS)
        return layerFailed(r);
    if (dmParamsSetFloat(p.get(), "DM_IMAGE_RATE", rate) != DM_SUCCESS ||
        dmParamsSetString(p.get(), "DM_IMAGE_COMPRESSION", video.scheme) != DM_SUCCESS ||
        dmParamsSetEnum(p.get(), "DM_IMAGE_ORIENTATION", DM_BOTTOM_TO_TOP) != DM_SUCCESS ||
        dmParamsSetInt(p.get(), "MV_IMAGE_CSIZE", video.depth) != DM_SUCCESS) {
        QTERROR(r, MV_ERR_NO_MEM, "");
        return -1;
    }
    MVid track;
    if (__mvMV_AddTrack(movie, DM_IMAGE, p.get(), nullptr, &track) != 0)
        return layerFailed(r);
    return SetupVideoDir(r, video, &track, dataLength);
}

int AddAudioTrack(QTReader* r, MVmovie movie, const QTTrack& audio, int64_t dataLength)
{
    // Every chunk's length is the common size times its samples: without one there is none.
    if (audio.commonSampleSize == 0) {
        QTERROR(r, MV_ERR_UNSUPPORTED, "Sound format");
        return -1;
    }
    Params p = newParams(r);
    if (!p)
        return -1;
    if (dmSetAudioDefaults(p.get(), audio.bitsPerSample, audio.sampleRate, audio.channels) !=
        DM_SUCCESS)
        return layerFailed(r);
    if (dmParamsSetEnum(p.get(), "DM_AUDIO_FORMAT", audio.audioFormat) != DM_SUCCESS) {
        QTERROR(r, MV_ERR_NO_MEM, "");
        return -1;
    }
    MVid track;
    if (__mvMV_AddTrack(movie, DM_AUDIO, p.get(), nullptr, &track) != 0)
        return layerFailed(r);
    return SetupAudioDir(r, audio, &track, dataLength);
}

int BuildMovie(QTReader* r, const QTMovie& parsed, MVstorage storage, int64_t dataLength,
               MVmovie* out)
{
    const QTTrack* video = FindTrack(parsed, QT_VIDEO);
    const QTTrack* audio = FindTrack(parsed, QT_SOUND);
    if (!video) {
        QTERROR(r, MV_ERR_UNSUPPORTED, "Movie without an image track");
        return -1;
    }
    // Every sample must lie in the file before a codec is set up for the frame size the file
    // declares: a few kilobytes must not make the library allocate and prime a huge frame.
    if (SetupVideoDir(r, *video, nullptr, dataLength) != 0 ||
        (audio && audio->commonSampleSize != 0 &&
         SetupAudioDir(r, *audio, nullptr, dataLength) != 0))
        return -1;
    Params p = newParams(r);
    if (!p)
        return -1;
    if (mvSetMovieDefaults(p.get(), MV_FORMAT_QT) != 0)
        return layerFailed(r);
    MVmovie movie;
    if (__mvMV_Create(storage, p.get(), nullptr, &movie) != 0)
        return layerFailed(r);
    if (AddImageTrack(r, movie, *video, audio, dataLength) != 0 ||
        (audio && AddAudioTrack(r, movie, *audio, dataLength) != 0)) {
        __mvMV_Discard(movie);
        return -1;
    }
    __mvMV_InitDone(movie);
    __mvMV_SetDirSize(movie, 8);
    *out = movie;
    return 0;
}

int StreamLength(MVstorage s, int64_t* length)
{
    int end = 0;
    if (__mvS_Seek(s, 0, SEEK_END, &end) != 0 || __mvS_Seek(s, 0, SEEK_SET) != 0)
        return -1;
    *length = end;
    return 0;
}

} // namespace

int __mvReadQT(MVstorage storage, MVmovie* out)
{
    // A movie with a companion resource file keeps its atoms there and its frames here.
    MVstorage resource = nullptr;
    if (__mvS_OpenResourceFork(storage, &resource) != 0)
        resource = nullptr;
    QTReader r {resource ? resource : storage, 0, 0};
    int64_t dataLength = 0;
    QTMovie parsed;
    if (StreamLength(r.storage, &r.length) != 0 || StreamLength(storage, &dataLength) != 0)
        r.failed = 1;
    else
        ParseTopLevel(&r, &parsed);
    __mvS_Destroy(resource);
    if (r.failed)
        return -1;
    return BuildMovie(&r, parsed, storage, dataLength, out);
}
