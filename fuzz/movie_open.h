#ifndef FUZZ_MOVIE_OPEN_H
#define FUZZ_MOVIE_OPEN_H

// Opens a movie from the fuzzer's bytes and reads every frame its directories claim, so that
// offsets and sizes from the file reach the tracks and codecs.

#include "movie/mv.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline void ReadEveryFrame(MVid track, int frameSize, int limit)
{
    if (frameSize <= 0 || frameSize > (4 << 20))
        return;
    std::vector<unsigned char> buf(static_cast<size_t>(frameSize));
    int length = mvGetTrackLength(track);
    for (int f = 0; f < length && f < limit; f++)
        mvReadFrames(track, f, 1, frameSize, buf.data());
}

inline int FuzzOpenMovie(const uint8_t* data, size_t size)
{
    if (size > (1 << 20))
        return 0;
    mvInitQuickTime();
    std::vector<unsigned char> copy(data, data + size);
    MVid movie;
    if (mvOpenMem(copy.data(), static_cast<int>(copy.size()), &movie) != 0)
        return 0;
    MVid track;
    if (mvFindTrackByMedium(movie, DM_IMAGE, &track) == 0) {
        int w = mvGetImageWidth(track), h = mvGetImageHeight(track);
        ReadEveryFrame(track, w > 0 && h > 0 && w <= 1024 && h <= 1024 ? w * h * 4 : 0, 64);
    }
    if (mvFindTrackByMedium(movie, DM_AUDIO, &track) == 0) {
        int frame = mvGetAudioChannels(track) * ((mvGetAudioWidth(track) + 7) / 8);
        ReadEveryFrame(track, frame, 4096);
    }
    mvClose(movie);
    return 0;
}

#endif
