#ifndef TESTS_SUPPORT_QTMOVIES_H
#define TESTS_SUPPORT_QTMOVIES_H

// QuickTime movies made by ffmpeg for tests: ffmpeg's test picture in a chosen codec, with a
// tone when an audio codec is given, laid out as the movie reader takes it, and ffmpeg's own
// decoding of its frames for comparison.

#include "support/ReadFile.h"
#include "support/Spawn.h"

#include <fstream>
#include <string>
#include <vector>

struct QtMovieRecipe {
    std::string codec = "qtrle";
    std::string pixfmt = "rgb24"; // empty: the codec's default
    int width = 64, height = 48;
    int rate = 10;
    int frames = 10;
    std::string audioCodec; // empty: no sound
    int audioRate = 11025;
    int channels = 1;
    int toneHz = 440;
    int keyInterval = 0; // frames between key frames; 0: the codec's default
};

inline bool haveFfmpegPeer()
{
    std::string version;
    return runProgram({"ffmpeg", "-hide_banner", "-loglevel", "quiet", "-version"}, &version);
}

// The movie begins "ftyp", which the sniffer does not take: as "mdat" followed by "moov"
// (fast start) it is the layout our files have, and every offset stays valid.
inline bool patchQtFtypToMdat(const std::string& path)
{
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    char type[4];
    f.seekg(4);
    f.read(type, 4);
    if (!f || std::string(type, 4) != "ftyp")
        return false;
    f.seekp(4);
    f.write("mdat", 4);
    return static_cast<bool>(f);
}

inline bool makeQtMovie(const std::string& path, const QtMovieRecipe& s)
{
    std::string seconds = std::to_string(static_cast<double>(s.frames) / s.rate);
    std::vector<std::string> args = {"ffmpeg",
                                     "-hide_banner",
                                     "-loglevel",
                                     "error",
                                     "-y",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "testsrc=size=" + std::to_string(s.width) + "x" +
                                         std::to_string(s.height) +
                                         ":rate=" + std::to_string(s.rate)};
    if (!s.audioCodec.empty())
        args.insert(args.end(), {"-f", "lavfi", "-i",
                                 "sine=f=" + std::to_string(s.toneHz) +
                                     ":r=" + std::to_string(s.audioRate) + ":d=" + seconds,
                                 "-ac", std::to_string(s.channels), "-c:a", s.audioCodec});
    // A duration rather than a frame count: the sound then lasts as long as the pictures.
    args.insert(args.end(), {"-t", seconds, "-c:v", s.codec});
    if (!s.pixfmt.empty())
        args.insert(args.end(), {"-pix_fmt", s.pixfmt});
    if (s.keyInterval > 0)
        args.insert(args.end(), {"-g", std::to_string(s.keyInterval)});
    args.insert(args.end(), {"-movflags", "+faststart", "-use_editlist", "0", path});
    return runProgram(args) && patchQtFtypToMdat(path);
}

// ffmpeg's decoding of every frame as rgb24, top row first.
inline std::vector<unsigned char> decodeQtFrames(const std::string& mov)
{
    std::string ref = mov + ".rgb";
    if (!runProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", mov, "-f",
                     "rawvideo", "-pix_fmt", "rgb24", ref}))
        return {};
    return slurpFile(ref);
}

#endif
