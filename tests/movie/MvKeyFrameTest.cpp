// Delta frames read and edited: every frame reads as ffmpeg decodes it, whatever was read
// before and into whatever buffer, and frames deleted or pasted before a delta frame leave
// its picture as it was.

#include "movie/mv.h"

#include "support/MovieDepths.h"

#include "movie/mv_ownedparams.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <vector>

namespace {

const int KW = 64, KH = 48, KFRAMES = 12;

struct KeyFrames : ::testing::Test {
    TempDir dir;
    std::string source;
    std::vector<unsigned char> ffmpeg; // ffmpeg's decoding of the source
    MVid movie = 0, image = 0;

    void SetUp() override
    {
        if (!haveFfmpegPeer())
            GTEST_SKIP() << "ffmpeg is not installed";
        mvInitQuickTime();
        QtMovieRecipe recipe;
        recipe.frames = KFRAMES;
        recipe.keyInterval = 4; // key frames 0, 4 and 8
        source = dir.file("anim.mov");
        ASSERT_TRUE(makeQtMovie(source, recipe));
        ffmpeg = decodeQtFrames(source);
        ASSERT_EQ(mvOpenFile(source.c_str(), O_RDONLY, &movie), 0) << mvGetErrno();
        image = movieImageTrack(movie);
        ASSERT_NE(image, 0);
        ASSERT_EQ(mvGetTrackLength(image), KFRAMES);
        ASSERT_TRUE(__mvT_IsKeyFrame(image, 4));
        ASSERT_FALSE(__mvT_IsKeyFrame(image, 5));
    }
    void TearDown() override
    {
        if (movie)
            mvClose(movie);
    }
    // Edits a copy of the movie at from: frame 3 and 6 are delta frames in its every form.
    void expectEditsKeepPictures(const std::string& from, double ffmpegTolerance)
    {
        MVid source = 0;
        ASSERT_EQ(mvOpenFile(from.c_str(), O_RDONLY, &source), 0) << mvGetErrno();
        MVid pictures = movieImageTrack(source);
        ASSERT_FALSE(__mvT_IsKeyFrame(pictures, 3) || __mvT_IsKeyFrame(pictures, 6));
        std::string path = dir.file("edited.mov");
        OwnedParams p = NewOwnedParams();
        mvSetMovieDefaults(p.get(), MV_FORMAT_QT);
        MVid edited = 0, track = 0;
        ASSERT_EQ(mvCreateFile(path.c_str(), p.get(), nullptr, &edited), 0) << mvGetErrno();
        ASSERT_EQ(mvAddTrack(edited, DM_IMAGE, mvGetParams(pictures), nullptr, &track), 0);
        ASSERT_EQ(mvPasteFrames(pictures, 0, KFRAMES, track, 0), 0) << mvGetErrno();
        expectShown(track, pictures, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "copied");
        ASSERT_EQ(mvDeleteFrames(track, 1, 2), 0) << mvGetErrno(); // frame 3 built on 2
        expectShown(track, pictures, {0, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "1 and 2 deleted");
        ASSERT_EQ(mvPasteFrames(pictures, 6, 2, track, 4), 0) << mvGetErrno(); // before 6
        expectShown(track, pictures, {0, 3, 4, 5, 6, 7, 6, 7, 8, 9, 10, 11},
                    "6 and 7 pasted before 6");
        std::vector<uint32_t> nine = shownFrame(pictures, 9);
        ASSERT_EQ(mvInsertFrames(track, 7, 1, static_cast<int>(nine.size() * 4), nine.data()), 0)
            << mvGetErrno(); // encoded before the second 7, a delta frame
        // Apple Video's encoder is lossy: only Animation gives the inserted picture exactly.
        std::vector<int> expected = {0, 3, 4, 5, 6, 7, 6, -1, 7, 8, 9, 10, 11};
        expectShown(track, pictures, expected, "9 inserted before 7");
        bool lossless = std::string(dmParamsGetString(mvGetParams(track),
                                                      "DM_IMAGE_COMPRESSION")) == "Apple Animation";
        if (lossless) {
            EXPECT_EQ(shownFrame(track, 7), nine);
        }
        ASSERT_EQ(mvClose(edited), 0) << mvGetErrno();

        MVid reopened = 0;
        ASSERT_EQ(mvOpenFile(path.c_str(), O_RDONLY, &reopened), 0) << mvGetErrno();
        MVid back = movieImageTrack(reopened);
        EXPECT_EQ(dmParamsGetInt(mvGetParams(back), "MV_IMAGE_CSIZE"),
                  dmParamsGetInt(mvGetParams(pictures), "MV_IMAGE_CSIZE"));
        expectShown(back, pictures, expected, "read back");
        mvClose(reopened);
        std::vector<unsigned char> peer = decodeQtFrames(path);
        for (size_t k = 0; k < expected.size(); k++) {
            if (expected[k] < 0)
                continue;
            EXPECT_LE(meanDifference(ffmpegFrame(peer, static_cast<int>(k), KW, KH),
                                     asRgb24(shownFrame(pictures, expected[k]), KW, KH)),
                      ffmpegTolerance)
                << "ffmpeg's frame " << k;
        }
        mvClose(source);
    }
    // Each frame of the track shows the source's frame at the listed position (-1: unchecked).
    void expectShown(MVid track, MVid source, const std::vector<int>& sourceFrames,
                     const char* what)
    {
        ASSERT_EQ(mvGetTrackLength(track), static_cast<int>(sourceFrames.size())) << what;
        for (size_t k = 0; k < sourceFrames.size(); k++) {
            if (sourceFrames[k] < 0)
                continue;
            EXPECT_EQ(shownFrame(track, static_cast<int>(k)), shownFrame(source, sourceFrames[k]))
                << what << ": frame " << k << " (source frame " << sourceFrames[k] << ")";
        }
    }
};

// A reader that reads a frame after its predecessor, into a buffer of its own, gets the frame;
// so do reads backwards and jumps into the middle of a run of delta frames.
TEST_F(KeyFrames, EveryReadGivesTheFrameWhateverCameBefore)
{
    std::vector<uint32_t> player(static_cast<size_t>(KW) * KH);
    const std::vector<std::vector<int>> orders = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
                                                  {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
                                                  {6, 2, 10, 3, 3, 7, 1}};
    for (const std::vector<int>& order : orders)
        for (int f : order) {
            // Another reader (the player) reads the frame before into its own buffer first.
            if (f > 0)
                __mvT_ReadRGBXImage(image, f - 1, static_cast<int>(player.size() * 4),
                                    player.data());
            EXPECT_EQ(asRgb24(shownFrame(image, f), KW, KH), ffmpegFrame(ffmpeg, f, KW, KH))
                << "frame " << f;
        }
    std::vector<unsigned char> three(static_cast<size_t>(3) * KW * KH * 4);
    ASSERT_EQ(mvReadFrames(image, 5, 3, static_cast<int>(three.size()), three.data()), 0);
    for (int k = 0; k < 3; k++) {
        std::vector<uint32_t> px(static_cast<size_t>(KW) * KH);
        memcpy(px.data(), three.data() + static_cast<size_t>(k) * px.size() * 4, px.size() * 4);
        EXPECT_EQ(asRgb24(px, KW, KH), ffmpegFrame(ffmpeg, 5 + k, KW, KH)) << "frame " << 5 + k;
    }
}

// Deleting the frames a delta frame builds on, and pasting frames before one, keep its
// picture at every depth; the written movie reads back so, in this library and in ffmpeg.
TEST_F(KeyFrames, DeletingAndPastingBeforeADeltaFrameKeepItsPicture)
{
    for (const DepthMovie& m : depthMovies()) {
        SCOPED_TRACE(depthMovieName(m));
        std::string from = makeDepthMovie(dir, m, KFRAMES);
        ASSERT_FALSE(from.empty()) << mvGetErrno();
        expectEditsKeepPictures(from, m.ffmpegTolerance);
    }
}

} // namespace
