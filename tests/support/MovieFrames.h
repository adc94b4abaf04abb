#ifndef TESTS_SUPPORT_MOVIEFRAMES_H
#define TESTS_SUPPORT_MOVIEFRAMES_H

// Frames of a movie's image track as the library shows them, and in ffmpeg's layout (rgb24,
// top row first) for comparison with ffmpeg's decoding.

#include "movie/mv.h"
#include "movie/mv_dispatch.h"
#include "movie/mv_ownedparams.h"

#include <fcntl.h>

#include <cstdint>
#include <string>
#include <vector>

inline MVid movieImageTrack(MVid movie)
{
    MVid track = 0;
    return mvFindTrackByMedium(movie, DM_IMAGE, &track) == 0 ? track : 0;
}

// The pictures of a movie written again by this library in a scheme (at a depth for Apple
// Animation; 0: its own), ten frames a second; the encoder picks its key frames.
inline bool rewriteMovie(const std::string& from, const std::string& to, const char* scheme,
                         int depth)
{
    MVid source = 0, movie = 0, track = 0;
    if (mvOpenFile(from.c_str(), O_RDONLY, &source) != 0)
        return false;
    MVid pictures = movieImageTrack(source);
    OwnedParams p = NewOwnedParams();
    mvSetMovieDefaults(p.get(), MV_FORMAT_QT);
    OwnedParams ip = NewOwnedParams();
    dmSetImageDefaults(ip.get(), mvGetImageWidth(pictures), mvGetImageHeight(pictures),
                       DM_PACKING_RGBX);
    dmParamsSetString(ip.get(), "DM_IMAGE_COMPRESSION", scheme);
    dmParamsSetFloat(ip.get(), "DM_IMAGE_RATE", 10);
    if (depth)
        dmParamsSetInt(ip.get(), "MV_IMAGE_CSIZE", depth);
    bool ok = mvCreateFile(to.c_str(), p.get(), nullptr, &movie) == 0 &&
              mvAddTrack(movie, DM_IMAGE, ip.get(), nullptr, &track) == 0 &&
              mvPasteFrames(pictures, 0, mvGetTrackLength(pictures), track, 0) == 0;
    if (movie)
        ok = mvClose(movie) == 0 && ok;
    mvClose(source);
    return ok;
}

// The frame as the player draws it: RGBX words, bottom row first; empty when it cannot be read.
inline std::vector<uint32_t> shownFrame(MVid track, int frame)
{
    std::vector<uint32_t> px(static_cast<size_t>(mvGetImageWidth(track)) * mvGetImageHeight(track));
    if (__mvT_ReadRGBXImage(track, frame, static_cast<int>(px.size() * 4), px.data()) != 0)
        px.clear();
    return px;
}

// A shown frame as rgb24, top row first.
inline std::vector<unsigned char> asRgb24(const std::vector<uint32_t>& px, int width, int height)
{
    std::vector<unsigned char> rgb;
    for (int y = height - 1; y >= 0; y--)
        for (int x = 0; x < width; x++) {
            uint32_t v = px[static_cast<size_t>(y) * width + x];
            rgb.insert(rgb.end(), {static_cast<unsigned char>(v & 255),
                                   static_cast<unsigned char>(v >> 8 & 255),
                                   static_cast<unsigned char>(v >> 16 & 255)});
        }
    return rgb;
}

// Frame `frame` of ffmpeg's decoding of a whole movie (see decodeQtFrames).
inline std::vector<unsigned char> ffmpegFrame(const std::vector<unsigned char>& all, int frame,
                                              int width, int height)
{
    size_t bytes = static_cast<size_t>(width) * height * 3;
    if (all.size() < (frame + 1) * bytes)
        return {};
    return std::vector<unsigned char>(all.begin() + frame * bytes,
                                      all.begin() + (frame + 1) * bytes);
}

// Mean difference per channel of two pictures of the same size (255 when the sizes differ).
inline double meanDifference(const std::vector<unsigned char>& a,
                             const std::vector<unsigned char>& b)
{
    if (a.size() != b.size() || a.empty())
        return 255;
    double sum = 0;
    for (size_t i = 0; i < a.size(); i++)
        sum += a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
    return sum / static_cast<double>(a.size());
}

#endif
