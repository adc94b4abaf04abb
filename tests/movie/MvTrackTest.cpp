// Tracks in memory movies: frames inserted, read, deleted and pasted in every packing and
// sample format; pixel conversions; mapping between rates; the movie's track set.

#include "movie/mv_dispatch.h"

#include "movie/mv_ownedparams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// A movie in a large memory block; it stays registered for the process: close is not what
// is tested here.
struct TrackMovie : ::testing::Test {
    Bytes block = Bytes(8 << 20);
    MVid movie = 0;

    void SetUp() override { make(MV_FORMAT_KWB3); }
    void make(int format)
    {
        OwnedParams p = NewOwnedParams();
        mvSetMovieDefaults(p.get(), format);
        ASSERT_EQ(
            mvCreateMem(block.data(), static_cast<int>(block.size()), p.get(), nullptr, &movie), 0);
    }
    MVid image(int w, int h, int packing, const char* scheme = "Uncompressed Video",
               int interlacing = 0, int orientation = DM_BOTTOM_TO_TOP)
    {
        OwnedParams p = NewOwnedParams();
        dmSetImageDefaults(p.get(), w, h, packing);
        dmParamsSetString(p.get(), "DM_IMAGE_COMPRESSION", scheme);
        dmParamsSetEnum(p.get(), "DM_IMAGE_INTERLACING", interlacing);
        dmParamsSetEnum(p.get(), "DM_IMAGE_ORIENTATION", orientation);
        MVid t = -1;
        EXPECT_EQ(mvAddTrack(movie, DM_IMAGE, p.get(), nullptr, &t), 0) << scheme;
        return t;
    }
    MVid audio(int width, int channels, int format = DM_AUDIO_TWOS_COMPLEMENT, double rate = 8000)
    {
        OwnedParams p = NewOwnedParams();
        dmSetAudioDefaults(p.get(), width, rate, channels);
        dmParamsSetEnum(p.get(), "DM_AUDIO_FORMAT", format);
        MVid t = -1;
        EXPECT_EQ(mvAddTrack(movie, DM_AUDIO, p.get(), nullptr, &t), 0);
        return t;
    }
};

// Frames whose bytes say their frame number and position.
Bytes frames(int count, int frameSize, int seed)
{
    Bytes b(static_cast<size_t>(count) * static_cast<size_t>(frameSize));
    for (size_t i = 0; i < b.size(); i++)
        b[i] = static_cast<unsigned char>(seed * 31 + i * 7 + i / static_cast<size_t>(frameSize));
    return b;
}

Bytes slice(const Bytes& b, int first, int count, int frameSize)
{
    return Bytes(b.begin() + first * frameSize, b.begin() + (first + count) * frameSize);
}

TEST_F(TrackMovie, ImageFramesInEveryPacking)
{
    struct Case {
        int packing, frameSize;
    } cases[] = {{1001, 4 * 6 * 4}, {1005, 6 * 4}, {1090, 4 * 6 * 4}, {1091, 2 * 6 * 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packing);
        MVid t = image(6, 4, c.packing);
        Bytes in = frames(5, c.frameSize, c.packing);
        ASSERT_EQ(mvInsertFrames(t, 0, 3, 0, in.data()), 0);
        ASSERT_EQ(mvInsertFrames(t, 1, 2, 0, in.data() + 3 * c.frameSize), 0); // 0 3 4 1 2
        EXPECT_EQ(mvGetTrackLength(t), 5);
        Bytes out(static_cast<size_t>(5 * c.frameSize));
        ASSERT_EQ(mvReadFrames(t, 0, 5, static_cast<int>(out.size()), out.data()), 0);
        Bytes expect = slice(in, 0, 1, c.frameSize);
        for (int f : {3, 4, 1, 2}) {
            Bytes one = slice(in, f, 1, c.frameSize);
            expect.insert(expect.end(), one.begin(), one.end());
        }
        EXPECT_EQ(out, expect);
        EXPECT_EQ(mvReadFrames(t, 0, 5, static_cast<int>(out.size()) - 1, out.data()), -1);

        ASSERT_EQ(mvDeleteFrames(t, 1, 2), 0); // 0 1 2
        ASSERT_EQ(mvReadFrames(t, 0, 3, static_cast<int>(out.size()), out.data()), 0);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + 3 * c.frameSize), slice(in, 0, 3, c.frameSize));
        // Deleting past the end is refused and deletes nothing.
        EXPECT_EQ(mvDeleteFrames(t, 2, 2), -1);
        EXPECT_EQ(mvErrno, MV_ERR_BAD_FRAME);
        EXPECT_EQ(mvGetTrackLength(t), 3);
        EXPECT_EQ(mvReadFrames(t, 3, 1, c.frameSize, out.data()), -1);
        EXPECT_EQ(mvErrno, MV_ERR_BAD_FRAME);

        // Pasted into the middle of another track of the packing: 0 [1 2] 3.
        MVid other = image(6, 4, c.packing);
        Bytes ends = frames(2, c.frameSize, 9);
        ASSERT_EQ(mvInsertFrames(other, 0, 2, 0, ends.data()), 0);
        ASSERT_EQ(mvPasteFrames(t, 1, 2, other, 1), 0);
        ASSERT_EQ(mvReadFrames(other, 0, 4, static_cast<int>(out.size()), out.data()), 0);
        Bytes pasted = slice(ends, 0, 1, c.frameSize), mid = slice(in, 1, 2, c.frameSize),
              last = slice(ends, 1, 1, c.frameSize);
        pasted.insert(pasted.end(), mid.begin(), mid.end());
        pasted.insert(pasted.end(), last.begin(), last.end());
        EXPECT_EQ(Bytes(out.begin(), out.begin() + 4 * c.frameSize), pasted);
        ASSERT_EQ(mvRemoveTrack(movie, other), 0);
        ASSERT_EQ(mvRemoveTrack(movie, t), 0);
    }
}

TEST_F(TrackMovie, StoredRawFrameOfAnotherSizeIsRefused)
{
    MVid t = image(4, 4, 1001);
    Bytes big(200, 1), out(64);
    ASSERT_EQ(mvInsertCompressedImage(t, 0, 200, big.data()), 0);
    EXPECT_EQ(mvReadFrames(t, 0, 1, 64, out.data()), -1);
    EXPECT_EQ(mvErrno, MV_ERR_NOT_MOVIE);
    Bytes small(10, 2);
    ASSERT_EQ(mvInsertCompressedImage(t, 1, 10, small.data()), 0);
    EXPECT_EQ(mvReadFrames(t, 1, 1, 64, out.data()), -1);
    // The stored bytes come out only into a buffer that holds them.
    EXPECT_EQ(mvGetCompressedImageSize(t, 0), 200);
    EXPECT_EQ(mvReadCompressedImage(t, 0, 64, out.data()), -1);
    EXPECT_EQ(mvErrno, MV_ERR_BAD_VALUE);
    Bytes back(200);
    ASSERT_EQ(mvReadCompressedImage(t, 0, 200, back.data()), 0);
    EXPECT_EQ(back, big);
}

TEST_F(TrackMovie, RGBXFromEveryPacking)
{
    MVid gray = image(2, 2, 1005);
    const unsigned char g[4] = {0, 128, 255, 1};
    ASSERT_EQ(mvInsertFrames(gray, 0, 1, 4, g), 0);
    uint32_t px[4];
    ASSERT_EQ(__mvT_ReadRGBXImage(gray, 0, sizeof px, px), 0);
    const uint32_t grays[4] = {0, 0x808080, 0xFFFFFF, 0x010101};
    EXPECT_EQ(0, memcmp(px, grays, sizeof px));

    MVid a16 = image(2, 1, 1091);
    // Apple pixels are big-endian words, as QuickTime files store them.
    const unsigned char apple16[4] = {0x7F, 0xFF, 0x7C, 0x00};
    ASSERT_EQ(mvInsertFrames(a16, 0, 1, 4, apple16), 0);
    ASSERT_EQ(__mvT_ReadRGBXImage(a16, 0, 8, px), 0);
    EXPECT_EQ(px[0], 0xFFFFFFu & 0xFFFFFF);
    EXPECT_EQ(px[1], 0xFFu);

    MVid a32 = image(1, 1, 1090);
    const unsigned char apple32[4] = {0x00, 0x11, 0x22, 0x33}; // red, green, blue
    ASSERT_EQ(mvInsertFrames(a32, 0, 1, 4, apple32), 0);
    ASSERT_EQ(__mvT_ReadRGBXImage(a32, 0, 4, px), 0);
    EXPECT_EQ(px[0], 0x332211u);

    EXPECT_EQ(__mvT_ReadRGBXImage(gray, 0, 15, px), -1); // the buffer's size is respected

    // Rows: interlacing 1 weaves fields, orientation 1100 turns the picture over.
    struct Rows {
        int interlacing, orientation;
        uint32_t expect[4];
    } rows[] = {{1, DM_BOTTOM_TO_TOP, {0, 2, 1, 3}},
                {2, DM_BOTTOM_TO_TOP, {2, 0, 3, 1}},
                {0, DM_TOP_TO_BOTTOM, {3, 2, 1, 0}},
                {1, DM_TOP_TO_BOTTOM, {3, 1, 2, 0}}};
    for (const Rows& r : rows) {
        MVid t = image(1, 4, 1001, "Uncompressed Video", r.interlacing, r.orientation);
        const uint32_t source[4] = {0, 1, 2, 3};
        ASSERT_EQ(mvInsertFrames(t, 0, 1, 16, source), 0);
        ASSERT_EQ(__mvT_ReadRGBXImage(t, 0, 16, px), 0);
        EXPECT_EQ(0, memcmp(px, r.expect, sizeof px)) << r.interlacing << " " << r.orientation;
    }
}

TEST_F(TrackMovie, AudioRunsSplitWhereEditsFall)
{
    MVid t = audio(16, 2);
    Bytes in = frames(1000, 4, 1), more = frames(10, 4, 2);
    ASSERT_EQ(mvInsertFrames(t, 0, 1000, 0, in.data()), 0);
    int count = 0;
    ASSERT_EQ(__mvDL_DirCount(__mvT_DirList(t), &count), 0);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(mvInsertFrames(t, 300, 10, 0, more.data()), 0);
    ASSERT_EQ(__mvDL_DirCount(__mvT_DirList(t), &count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(mvGetTrackLength(t), 1010);

    Bytes out(80);
    ASSERT_EQ(mvReadFrames(t, 295, 20, 80, out.data()), 0);
    Bytes expect = slice(in, 295, 5, 4), mid = slice(more, 0, 10, 4), tail = slice(in, 300, 5, 4);
    expect.insert(expect.end(), mid.begin(), mid.end());
    expect.insert(expect.end(), tail.begin(), tail.end());
    EXPECT_EQ(out, expect);
    EXPECT_EQ(mvReadFrames(t, 1010, 1, 4, out.data()), -1);
    EXPECT_EQ(mvErrno, MV_ERR_BAD_FRAME);

    ASSERT_EQ(mvDeleteFrames(t, 250, 100), 0);
    EXPECT_EQ(mvGetTrackLength(t), 910);
    ASSERT_EQ(mvReadFrames(t, 248, 4, 16, out.data()), 0);
    Bytes joined = slice(in, 248, 2, 4), after = slice(in, 340, 2, 4);
    joined.insert(joined.end(), after.begin(), after.end());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 16), joined);
    EXPECT_EQ(mvDeleteFrames(t, 900, 11), -1);
    EXPECT_EQ(mvGetTrackLength(t), 910);
}

TEST_F(TrackMovie, AudioFormatsAndTwosComplement)
{
    MVid u8 = audio(8, 2, DM_AUDIO_UNSIGNED);
    const unsigned char bytes[4] = {0, 128, 255, 127};
    ASSERT_EQ(mvInsertFrames(u8, 0, 2, 4, bytes), 0);
    signed char s[4];
    ASSERT_EQ(__mvT_Read2scompAudio(u8, 0, 2, 4, s), 0);
    const signed char want[4] = {-128, 0, 127, -1};
    EXPECT_EQ(0, memcmp(s, want, 4));

    // 16-bit samples go in and come out in the machine's order.
    MVid u16 = audio(16, 1, DM_AUDIO_UNSIGNED);
    const uint16_t offsetBinary[2] = {32768, 1};
    ASSERT_EQ(mvInsertFrames(u16, 0, 2, 4, offsetBinary), 0);
    int16_t twos[2];
    ASSERT_EQ(__mvT_Read2scompAudio(u16, 0, 2, 4, twos), 0);
    EXPECT_EQ(twos[0], 0);
    EXPECT_EQ(twos[1], -32767);
    unsigned char out[4];

    OwnedParams p = NewOwnedParams();
    dmSetAudioDefaults(p.get(), 24, 8000, 1);
    MVid t = -1;
    EXPECT_EQ(mvAddTrack(movie, DM_AUDIO, p.get(), nullptr, &t), -1);
    EXPECT_EQ(mvErrno, MV_ERR_AUDIO_FORMAT);
    MVid u24 = audio(24, 1, DM_AUDIO_UNSIGNED);
    ASSERT_EQ(mvInsertFrames(u24, 0, 1, 3, bytes), 0);
    EXPECT_EQ(__mvT_Read2scompAudio(u24, 0, 1, 3, out), -1);
}

// An Animation track codes at one depth its coder has: another is refused when the track is
// made and when its parameters change, so the stored depth always says how its frames are coded.
TEST_F(TrackMovie, AnimationDepthIsOneTheCoderHasAndStays)
{
    mvInitQuickTime();
    OwnedParams p = NewOwnedParams();
    dmSetImageDefaults(p.get(), 16, 16, 1001);
    dmParamsSetString(p.get(), "DM_IMAGE_COMPRESSION", "Apple Animation");
    MVid t = 0;
    for (int depth : {1, 2, 4, 12, 33}) {
        dmParamsSetInt(p.get(), "MV_IMAGE_CSIZE", depth);
        EXPECT_EQ(mvAddTrack(movie, DM_IMAGE, p.get(), nullptr, &t), -1) << depth;
        EXPECT_EQ(mvErrno, MV_ERR_IMAGE_PARAM) << depth;
    }
    dmParamsSetInt(p.get(), "MV_IMAGE_CSIZE", 16);
    ASSERT_EQ(mvAddTrack(movie, DM_IMAGE, p.get(), nullptr, &t), 0) << mvErrno;
    OwnedParams change = NewOwnedParams();
    dmParamsSetInt(change.get(), "MV_IMAGE_CSIZE", 24);
    EXPECT_EQ(mvSetParams(t, change.get(), nullptr), -1);
    EXPECT_EQ(mvErrno, MV_ERR_IMAGE_PARAM);
    EXPECT_EQ(dmParamsGetInt(mvGetParams(t), "MV_IMAGE_CSIZE"), 16);
    dmParamsSetInt(change.get(), "MV_IMAGE_CSIZE", 16);
    EXPECT_EQ(mvSetParams(t, change.get(), nullptr), 0);
}

TEST_F(TrackMovie, CompressedTracksRoundTripAndPaste)
{
    mvInitQuickTime();
    const int w = 16, h = 16, size = w * h * 4;
    Bytes in(static_cast<size_t>(6 * size));
    for (size_t i = 0; i < in.size(); i += 4) {
        size_t p = i / 4 % (w * h), f = i / size;
        in[i] = static_cast<unsigned char>(p % w * 16);
        in[i + 1] = static_cast<unsigned char>(p / w * 16);
        in[i + 2] = static_cast<unsigned char>(f * 40);
    }
    MVid anim = image(w, h, 1001, "Apple Animation");
    EXPECT_EQ(dmParamsGetInt(mvGetParams(anim), "MV_IMAGE_CSIZE"), 24);
    ASSERT_EQ(mvInsertFrames(anim, 0, 6, 0, in.data()), 0);
    EXPECT_EQ(__mvT_IsKeyFrame(anim, 0), 1);
    EXPECT_EQ(__mvT_IsKeyFrame(anim, 1), 0);
    EXPECT_EQ(__mvT_IsKeyFrame(anim, 5), 1);
    Bytes out(in.size());
    ASSERT_EQ(mvReadFrames(anim, 0, 6, static_cast<int>(out.size()), out.data()), 0);
    EXPECT_EQ(out, in);
    // Out of order: frame 3 is decoded on top of frames 0 to 2.
    Bytes one(static_cast<size_t>(size));
    ASSERT_EQ(mvReadFrames(anim, 3, 1, size, one.data()), 0);
    EXPECT_EQ(one, slice(in, 3, 1, size));

    // Same scheme and geometry: stored bytes move unchanged, key marks with them.
    MVid copy = image(w, h, 1001, "Apple Animation");
    ASSERT_EQ(mvPasteFrames(anim, 0, 6, copy, 0), 0);
    for (int f = 0; f < 6; f++)
        EXPECT_EQ(mvGetCompressedImageSize(copy, f), mvGetCompressedImageSize(anim, f));
    EXPECT_EQ(__mvT_IsKeyFrame(copy, 5), 1);
    ASSERT_EQ(mvReadFrames(copy, 0, 6, static_cast<int>(out.size()), out.data()), 0);
    EXPECT_EQ(out, in);

    // Another scheme: through uncompressed frames.
    MVid raw = image(w, h, 1001);
    ASSERT_EQ(mvPasteFrames(anim, 1, 3, raw, 0), 0);
    ASSERT_EQ(mvReadFrames(raw, 0, 3, static_cast<int>(out.size()), out.data()), 0);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 3 * size), slice(in, 1, 3, size));
    MVid jpeg = image(w, h, 1001, "JPEG");
    ASSERT_EQ(mvPasteFrames(raw, 0, 2, jpeg, 0), 0);
    EXPECT_EQ(mvGetTrackLength(jpeg), 2);
    EXPECT_GT(mvGetCompressedImageSize(jpeg, 0), 100);

    MVid sound = audio(16, 2);
    EXPECT_EQ(mvPasteFrames(raw, 0, 1, sound, 0), -1);
    EXPECT_EQ(mvErrno, MV_ERR_FRAME_SIZES);
}

TEST_F(TrackMovie, MappingBetweenRates)
{
    MVid at15 = image(4, 4, 1001);
    Bytes silence(60000);
    struct Case {
        double imageRate, audioRate;
        int frame, mapped;
    } cases[] = {{15, 44100, 15, 44100}, {30, 22050, 1, 735}, {7, 10, 1, 1}};
    for (const Case& c : cases) {
        ASSERT_EQ(mvSetImageRate(at15, c.imageRate), 0);
        MVid sound = audio(8, 1, DM_AUDIO_TWOS_COMPLEMENT, c.audioRate);
        ASSERT_EQ(mvInsertFrames(sound, 0, 50000, 0, silence.data()), 0);
        int mapped = 0;
        ASSERT_EQ(mvMapBetweenTracks(at15, sound, c.frame, &mapped), 0);
        EXPECT_EQ(mapped, c.mapped) << c.frame;
        ASSERT_EQ(mvRemoveTrack(movie, sound), 0);
    }
    MVid short1000 = audio(8, 1, DM_AUDIO_TWOS_COMPLEMENT, 1000);
    ASSERT_EQ(mvInsertFrames(short1000, 0, 1000, 0, silence.data()), 0);
    mvSetImageRate(at15, 10);
    int mapped = 0;
    EXPECT_EQ(mvMapBetweenTracks(at15, short1000, 15, &mapped), -1);
    EXPECT_EQ(mapped, 1000);
    EXPECT_EQ(mvErrno, MV_ERR_BAD_FRAME);

    MVid at8k = audio(8, 1, DM_AUDIO_TWOS_COMPLEMENT, 8000);
    ASSERT_EQ(mvInsertFrames(at8k, 0, 50000, 0, silence.data()), 0);
    int first = 0, count = 0;
    ASSERT_EQ(__mvAudioForImageFrame(at15, at8k, 2, &first, &count), 0);
    EXPECT_EQ(first, 1600);
    EXPECT_EQ(count, 800);
}

TEST_F(TrackMovie, TheTrackSet)
{
    OwnedParams p = NewOwnedParams();
    MVid t = -1;
    EXPECT_EQ(mvAddTrack(movie, 202, p.get(), nullptr, &t), -1);
    EXPECT_EQ(mvErrno, MV_ERR_BAD_MEDIUM);
    EXPECT_EQ(mvFindTrackByMedium(movie, DM_AUDIO, &t), -1);
    EXPECT_EQ(mvErrno, MV_ERR_NO_TRACK);
    std::vector<MVid> tracks;
    for (int i = 0; i < 10; i++)
        tracks.push_back(i % 2 ? audio(8, 1) : image(4, 4, 1001));
    EXPECT_EQ(tracks[1] - tracks[0], 10 + (MV_BASE_AUDIO - MV_BASE_IMAGE));
    // An eleventh track is refused before anything is made.
    dmSetImageDefaults(p.get(), 4, 4, 1001);
    EXPECT_EQ(mvAddTrack(movie, DM_IMAGE, p.get(), nullptr, &t), -1);
    MVmovie m = nullptr;
    ASSERT_EQ(__mvMV_Find(movie, &m), 0);
    EXPECT_EQ(__mvIS_Size(m->tracks), 10);
    ASSERT_EQ(mvFindTrackByMedium(movie, DM_AUDIO, &t), 0);
    EXPECT_EQ(t, tracks[1]);
    ASSERT_EQ(mvRemoveTrack(movie, tracks[0]), 0);
    EXPECT_EQ(__mvIS_Elem(m->tracks, 0), tracks[9]); // the last moved into the gap
    EXPECT_EQ(mvGetParams(tracks[0]), nullptr);
    EXPECT_EQ(mvRemoveTrack(movie, tracks[0]), -1);
    EXPECT_EQ(mvErrno, MV_ERR_BAD_ID);

    // Readers hand over empty frames and runs: nothing is added.
    EXPECT_EQ(__mvT_InitDirEntry(tracks[2], 0, 0, nullptr), 0);
    EXPECT_EQ(mvGetTrackLength(tracks[2]), 0);
    EXPECT_EQ(__mvT_InitDirEntry(movie, 0, 4, nullptr), -1);
    EXPECT_EQ(mvErrno, MV_ERR_BAD_ID);

    // A parameter the track does not take is ignored.
    EXPECT_EQ(mvSetImageRate(tracks[1], 12.0), 0);
    EXPECT_FALSE(dmParamsIsPresent(mvGetParams(tracks[1]), "DM_IMAGE_RATE"));

    MVid other = 0;
    OwnedParams mp = NewOwnedParams();
    mvSetMovieDefaults(mp.get(), MV_FORMAT_KWB3);
    Bytes b2(1024);
    ASSERT_EQ(mvCreateMem(b2.data(), 1024, mp.get(), nullptr, &other), 0);
    EXPECT_EQ(mvOptimize(other, movie), -1);
    EXPECT_EQ(mvErrno, MV_ERR_NOT_EMPTY);
}

TEST_F(TrackMovie, QuickTimeMoviesTakeFourSchemesOnly)
{
    make(MV_FORMAT_QT);
    OwnedParams p = NewOwnedParams();
    dmSetImageDefaults(p.get(), 8, 8, 1001);
    dmParamsSetString(p.get(), "DM_IMAGE_COMPRESSION", "MVC1");
    MVid t = -1;
    EXPECT_EQ(mvAddTrack(movie, DM_IMAGE, p.get(), nullptr, &t), -1);
    EXPECT_EQ(mvErrno, MV_ERR_IMAGE_PARAM);
    // Top-to-bottom frames cannot go into a QuickTime track.
    MVid top = image(8, 8, 1001, "Uncompressed Video", 0, DM_TOP_TO_BOTTOM);
    Bytes f(256);
    EXPECT_EQ(mvInsertFrames(top, 0, 1, 256, f.data()), -1);
    EXPECT_EQ(mvErrno, MV_ERR_UNSUPPORTED);
}

TEST_F(TrackMovie, OptimizePutsEachFramesAudioBeforeIt)
{
    MVid pic = image(4, 4, 1001), sound = audio(8, 1, DM_AUDIO_TWOS_COMPLEMENT, 80);
    mvSetImageRate(pic, 10);
    Bytes in = frames(4, 64, 3), samples = frames(50, 1, 4);
    ASSERT_EQ(mvInsertFrames(pic, 0, 4, 0, in.data()), 0);
    ASSERT_EQ(mvInsertFrames(sound, 0, 50, 0, samples.data()), 0);
    // As if just read from its file: the source needs no write first.
    MVmovie src = nullptr;
    ASSERT_EQ(__mvMV_Find(movie, &src), 0);
    src->needsUpdate = 0;
    Bytes b2(1 << 16);
    OwnedParams mp = NewOwnedParams();
    mvSetMovieDefaults(mp.get(), MV_FORMAT_KWB3);
    MVid dst = 0, dPic = 0, dSound = 0;
    ASSERT_EQ(mvCreateMem(b2.data(), static_cast<int>(b2.size()), mp.get(), nullptr, &dst), 0);
    ASSERT_EQ(mvOptimize(movie, dst), 0);
    EXPECT_EQ(mvGetOptimized(dst), 1);
    ASSERT_EQ(mvFindTrackByMedium(dst, DM_IMAGE, &dPic), 0);
    ASSERT_EQ(mvFindTrackByMedium(dst, DM_AUDIO, &dSound), 0);
    EXPECT_EQ(mvGetTrackLength(dPic), 4);
    EXPECT_EQ(mvGetTrackLength(dSound), 50);
    Bytes out(256), audioOut(50);
    ASSERT_EQ(mvReadFrames(dPic, 0, 4, 256, out.data()), 0);
    EXPECT_EQ(out, in);
    ASSERT_EQ(mvReadFrames(dSound, 0, 50, 50, audioOut.data()), 0);
    EXPECT_EQ(audioOut, samples);
    for (int i = 0; i < 4; i++)
        EXPECT_LT(__mvFrameOffsetInFile(dSound, 8 * i), __mvFrameOffsetInFile(dPic, i)) << i;
}

} // namespace
