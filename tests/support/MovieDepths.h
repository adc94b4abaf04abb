#ifndef TESTS_SUPPORT_MOVIEDEPTHS_H
#define TESTS_SUPPORT_MOVIEDEPTHS_H

// Movies of every coded depth for tests that edit and export their frames: ffmpeg's test
// picture as its Apple Animation in a pixel format, with sound, key frames every fourth; or
// that movie written again by this library in a scheme and depth, key frames every fifth.

#include "support/MovieFrames.h"
#include "support/QtMovies.h"
#include "support/TempDir.h"

#include <filesystem>
#include <string>
#include <vector>

struct DepthMovie {
    const char* pixfmt;
    const char* scheme; // null: ffmpeg's movie itself
    int depth; // of the scheme; 0: its own
    double ffmpegTolerance; // mean difference per channel of ffmpeg's decoding from ours
};

inline const std::vector<DepthMovie>& depthMovies()
{
    static const std::vector<DepthMovie> movies = {
        {"rgb24", nullptr, 0, 0},
        // ffmpeg widens 5-bit channels with their top bits, this library with zeros.
        {"rgb555be", nullptr, 0, 4},
        {"argb", nullptr, 0, 0},
        {"gray", nullptr, 0, 0},
        // ffmpeg mixes Apple Video's four-colour blocks a little differently.
        {"rgb24", "Apple Video", 0, 2},
        {"rgb24", "Apple Animation", 8, 0},
        {"rgb24", "Apple Animation", 16, 4},
        {"rgb24", "Apple Animation", 24, 0},
        {"rgb24", "Apple Animation", 32, 0},
        {"rgb24", "Apple Animation", 34, 0},
        {"rgb24", "Apple Animation", 36, 0},
        {"rgb24", "Apple Animation", 40, 0},
    };
    return movies;
}

inline std::string depthMovieName(const DepthMovie& m)
{
    return std::string(m.pixfmt) + (m.scheme ? std::string(" ") + m.scheme : "") +
           (m.depth ? " " + std::to_string(m.depth) : "");
}

// The movie's path in dir; empty when it could not be made.
inline std::string makeDepthMovie(const TempDir& dir, const DepthMovie& m, int frames)
{
    QtMovieRecipe recipe;
    recipe.frames = frames;
    recipe.keyInterval = 4;
    recipe.audioCodec = "pcm_s16be";
    recipe.pixfmt = m.pixfmt;
    // Rows written again from one of ffmpeg's movies share it.
    std::string path = dir.file(std::string(m.pixfmt) + "-" + std::to_string(frames) + ".mov");
    if (!std::filesystem::exists(path) && !makeQtMovie(path, recipe))
        return {};
    if (!m.scheme)
        return path;
    std::string again = dir.file(depthMovieName(m) + ".mov");
    return rewriteMovie(path, again, m.scheme, m.depth) ? again : std::string();
}

#endif
