// A region of a movie exported for other clients decodes to the frames the player shows,
// whether it starts at a key frame or at a delta frame that builds on frames left out: in
// this library and, where it is installed, in ffmpeg.

#include "movie/player/MovieExport.h"

#include "support/MovieFrames.h"
#include "support/QtMovies.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include "movie/mv_ownedparams.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <string>
#include <vector>

namespace {

const int RW = 64, RH = 48, RFRAMES = 12;

// A movie to export regions of: ffmpeg's Apple Animation in a pixel format, with sound; or
// that written again by this library in a scheme and depth.
struct RegionMovie {
    const char* pixfmt;
    const char* scheme; // null: ffmpeg's movie itself
    int depth;
    double ffmpegTolerance; // mean difference per channel from ffmpeg's decoding
};

const RegionMovie regionMovies[] = {
    {"rgb24", nullptr, 0, 0},
    // ffmpeg widens 5-bit channels with their top bits, this library with zeros.
    {"rgb555be", nullptr, 0, 4},
    {"argb", nullptr, 0, 0},
    {"gray", nullptr, 0, 0},
    // ffmpeg mixes Apple Video's four-colour blocks a little differently.
    {"rgb24", "Apple Video", 0, 2},
    {"rgb24", "Apple Animation", 24, 0},
    {"rgb24", "Apple Animation", 8, 0},
    {"rgb24", "Apple Animation", 16, 4},
    {"rgb24", "Apple Animation", 32, 0},
    {"rgb24", "Apple Animation", 34, 0},
    {"rgb24", "Apple Animation", 36, 0},
    {"rgb24", "Apple Animation", 40, 0},
};

struct MovieRegion : ::testing::Test {
    TempDir dir;
    ScopedEnv tmp {"TMPDIR", dir.path().c_str()};

    void SetUp() override
    {
        if (!haveFfmpegPeer())
            GTEST_SKIP() << "ffmpeg is not installed";
        mvInitQuickTime();
    }

    // ffmpeg's Apple Animation with key frames 0, 4 and 8, and its sound; written again by
    // this library, key frames 0, 5 and 10.
    std::string movie(const RegionMovie& m)
    {
        QtMovieSpec spec;
        spec.frames = RFRAMES;
        spec.keyInterval = 4;
        spec.audioCodec = "pcm_s16be";
        spec.pixfmt = m.pixfmt;
        std::string path = dir.file(std::string(m.pixfmt) + ".mov");
        EXPECT_TRUE(makeQtMovie(path, spec));
        if (!m.scheme)
            return path;
        std::string again = dir.file(std::string(m.scheme) + std::to_string(m.depth) + ".mov");
        EXPECT_TRUE(rewriteMovie(path, again, m.scheme, m.depth)) << mvGetErrno();
        return again;
    }

    // Exports every region and compares each of its frames with the frame shown; the
    // exported track keeps the source's depth.
    void expectRegionsAsShown(const std::string& path, double ffmpegTolerance)
    {
        MVid movie = 0;
        ASSERT_EQ(mvOpenFile(path.c_str(), O_RDONLY, &movie), 0) << mvGetErrno();
        MVid image = movieImageTrack(movie);
        int depth = dmParamsGetInt(mvGetParams(image), "MV_IMAGE_CSIZE");
        struct Region {
            int start, length;
        } regions[] = {{0, 3}, {2, 3}, {4, 5}, {5, 6}, {7, 5}, {11, 1}};
        bool keyStart = false, deltaStart = false;
        for (const Region& r : regions) {
            (__mvT_IsKeyFrame(image, r.start) ? keyStart : deltaStart) = true;
            std::string name;
            ASSERT_EQ(extractMovieRegion(movie, r.start, r.length, name), 0) << r.start;
            MVid copy = 0;
            ASSERT_EQ(mvOpenFile(name.c_str(), O_RDONLY, &copy), 0) << mvGetErrno();
            MVid copied = movieImageTrack(copy);
            ASSERT_EQ(mvGetTrackLength(copied), r.length);
            EXPECT_EQ(dmParamsGetInt(mvGetParams(copied), "MV_IMAGE_CSIZE"), depth);
            std::vector<unsigned char> peer = decodeQtFrames(name);
            for (int k = 0; k < r.length; k++) {
                std::vector<uint32_t> shown = shownFrame(image, r.start + k);
                ASSERT_FALSE(shown.empty());
                EXPECT_EQ(shownFrame(copied, k), shown)
                    << path << " region at " << r.start << ", frame " << k;
                EXPECT_LE(meanDifference(ffmpegFrame(peer, k, RW, RH), asRgb24(shown, RW, RH)),
                          ffmpegTolerance)
                    << "ffmpeg: " << path << " region at " << r.start << ", frame " << k;
            }
            mvClose(copy);
            movieExportRemove(name);
        }
        EXPECT_TRUE(keyStart && deltaStart) << path;
        mvClose(movie);
    }
};

TEST_F(MovieRegion, ExportedRegionsDecodeToTheFramesShown)
{
    for (const RegionMovie& m : regionMovies) {
        SCOPED_TRACE(std::string(m.pixfmt) + " " + (m.scheme ? m.scheme : "") + " " +
                     std::to_string(m.depth));
        expectRegionsAsShown(movie(m), m.ffmpegTolerance);
    }
}

} // namespace
