// A region of a movie exported for other clients decodes to the frames the player shows,
// whether it starts at a key frame or at a delta frame that builds on frames left out: in
// this library and, where it is installed, in ffmpeg.

#include "movie/player/MovieExport.h"

#include "support/MovieDepths.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <string>
#include <vector>

namespace {

const int RW = 64, RH = 48, RFRAMES = 12;

struct MovieRegion : ::testing::Test {
    TempDir dir;
    ScopedEnv tmp {"TMPDIR", dir.path().c_str()};

    void SetUp() override
    {
        if (!haveFfmpegPeer())
            GTEST_SKIP() << "ffmpeg is not installed";
        mvInitQuickTime();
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
    for (const DepthMovie& m : depthMovies()) {
        SCOPED_TRACE(depthMovieName(m));
        std::string path = makeDepthMovie(dir, m, RFRAMES);
        ASSERT_FALSE(path.empty()) << mvGetErrno();
        expectRegionsAsShown(path, m.ffmpegTolerance);
    }
}

} // namespace
