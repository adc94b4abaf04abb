// The tests that compare our coders with ffmpeg's: whether it is installed, and the size of the
// test picture both encode.
#ifndef VORDIX_TESTS_MOVIE_FFMPEG_PEER_H
#define VORDIX_TESTS_MOVIE_FFMPEG_PEER_H

#include "support/Spawn.h"

const int W = 64, H = 48, FRAMES = 10;

inline bool haveFfmpeg()
{
    return runProgram({"ffmpeg", "-hide_banner", "-loglevel", "quiet", "-version"});
}

#endif
