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

struct RegionMovie {
    const char* name;
    double ffmpegTolerance; // mean difference per channel from ffmpeg's decoding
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

    // ffmpeg's Apple Animation with key frames 0, 4 and 8, and its sound.
    std::string animation()
    {
        QtMovieSpec spec;
        spec.frames = RFRAMES;
        spec.keyInterval = 4;
        spec.audioCodec = "pcm_s16be";
        std::string path = dir.file("anim.mov");
        EXPECT_TRUE(makeQtMovie(path, spec));
        return path;
    }
    // This library's Apple Video of the same pictures, key frames 0, 5 and 10.
    std::string appleVideo(const std::string& from)
    {
        std::string path = dir.file("video.mov");
        MVid source = 0, movie = 0, track = 0;
        EXPECT_EQ(mvOpenFile(from.c_str(), O_RDONLY, &source), 0);
        OwnedParams p = NewOwnedParams();
        mvSetMovieDefaults(p.get(), MV_FORMAT_QT);
        EXPECT_EQ(mvCreateFile(path.c_str(), p.get(), nullptr, &movie), 0) << mvGetErrno();
        OwnedParams ip = NewOwnedParams();
        dmSetImageDefaults(ip.get(), RW, RH, DM_PACKING_RGBX);
        dmParamsSetString(ip.get(), "DM_IMAGE_COMPRESSION", "Apple Video");
        dmParamsSetFloat(ip.get(), "DM_IMAGE_RATE", 10);
        EXPECT_EQ(mvAddTrack(movie, DM_IMAGE, ip.get(), nullptr, &track), 0) << mvGetErrno();
        EXPECT_EQ(mvPasteFrames(movieImageTrack(source), 0, RFRAMES, track, 0), 0);
        EXPECT_EQ(mvClose(movie), 0);
        mvClose(source);
        return path;
    }

    // Exports every region and compares each of its frames with the frame shown.
    void expectRegionsAsShown(const std::string& path, double ffmpegTolerance)
    {
        MVid movie = 0;
        ASSERT_EQ(mvOpenFile(path.c_str(), O_RDONLY, &movie), 0) << mvGetErrno();
        MVid image = movieImageTrack(movie);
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
    std::string anim = animation();
    expectRegionsAsShown(anim, 0);
    // ffmpeg mixes Apple Video's four-colour blocks a little differently.
    expectRegionsAsShown(appleVideo(anim), 2);
}

} // namespace
