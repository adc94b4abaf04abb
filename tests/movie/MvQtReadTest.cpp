// QuickTime movies made by ffmpeg, opened by the reader: frames and sound equal ffmpeg's own
// decoding of the same file.

#include "movie/mv.h"
#include "movie/mv_dispatch.h"

#include "support/QtMovies.h"
#include "support/ReadFile.h"
#include "support/Spawn.h"
#include "support/TempDir.h"

#include "ffmpeg_peer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Given to the encoder and expected back from mvGetAudioRate, so both sides of the check change
// together.
const int AUDIO_RATE = 11025;

// A movie of the test picture in the codec, with one second of a tone when an audio codec
// is given.
bool makeMovie(const std::string& path, const std::string& codec, const std::string& pixfmt,
               const std::string& audioCodec = "")
{
    QtMovieRecipe recipe;
    recipe.codec = codec;
    recipe.pixfmt = pixfmt;
    recipe.width = W;
    recipe.height = H;
    recipe.frames = FRAMES;
    // The tests below expect 10.0 from mvGetImageRate, so this rate and their numbers must change
    // together.
    recipe.rate = 10;
    recipe.audioCodec = audioCodec;
    recipe.audioRate = AUDIO_RATE;
    return makeQtMovie(path, recipe);
}

// ffmpeg's rgb24 holds the top row first; our frames the bottom row first.
void compareFrame(const uint32_t* ours, bool bottomUp, const unsigned char* ref, int* worst,
                  double* se)
{
    // Adds to *worst and *se without clearing them, so a caller zeroes both once per movie and
    // ends up with totals over all its frames. y counts rows from the top, as the reference does.
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            // With bottomUp set, y = 0 picks our row H - 1, the top of the picture.
            uint32_t v = ours[(bottomUp ? H - 1 - y : y) * W + x];
            // Red is the low byte of our pixel and the first byte of the reference triple, so
            // channel c sits at bit 8 * c. The top byte of the pixel is not compared.
            for (int c = 0; c < 3; c++) {
                // The cast comes before the subtraction so that 3 against 5 gives -2 instead of
                // wrapping round as an unsigned number.
                int d = static_cast<int>((v >> (8 * c)) & 255) - ref[(y * W + x) * 3 + c];
                *worst = std::max(*worst, std::abs(d));
                *se += d * d;
            }
        }
}

// Each test makes its files in dir and opens them through movie. A value of 0 means nothing is
// open: a test that closes its movie sets it back to 0, and one that leaves early on a failed
// ASSERT has it closed in TearDown.
struct QtRead : ::testing::Test {
    TempDir dir;
    MVid movie = 0;
    void SetUp() override
    {
        // A skip here keeps the test body from running, but TearDown still runs and finds movie at
        // 0.
        if (!haveFfmpeg())
            GTEST_SKIP() << "ffmpeg is not installed";
        mvInitQuickTime();
    }
    void TearDown() override
    {
        if (movie) {
            EXPECT_EQ(mvClose(movie), 0);
        }
    }
    // Uses EXPECT because gtest's ASSERT macros can only return from a void function. A failed
    // search is therefore reported, and the test goes on with whatever t holds.
    MVid track(int medium)
    {
        MVid t = 0;
        EXPECT_EQ(mvFindTrackByMedium(movie, medium, &t), 0);
        return t;
    }
};

// Each case is encoded by ffmpeg and decoded twice, by ffmpeg into an rgb24 file and by the
// library frame by frame. Two limits then apply to the whole movie: the worst single channel
// difference and the PSNR. A tolerance of 255 can never be exceeded, so the JPEG case rests on its
// PSNR alone.
TEST_F(QtRead, ImageFramesEqualFfmpegsDecoding)
{
    struct Case {
        const char* codec;
        const char* pixfmt;
        const char* scheme;
        int tolerance; // worst channel difference
        double minPsnr;
        bool bottomUp;
    } cases[] = {
        {"qtrle", "rgb24", "Apple Animation", 0, 99, true},
        {"qtrle", "argb", "Apple Animation", 0, 99, true},
        // 5-bit channels widen a little differently
        {"qtrle", "rgb555be", "Apple Animation", 7, 30, true},
        {"rawvideo", "argb", "Uncompressed Video", 0, 99, true},
        {"rawvideo", "rgb555be", "Uncompressed Video", 7, 30, true},
        // the two decoders upsample chroma differently at the pattern's hard colour edges;
        // turned rows or swapped channels stay below 10 dB
        {"mjpeg", "yuvj420p", "JPEG", 255, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codec) + " " + c.pixfmt);
        // The pixel format is part of the name because several cases share a codec.
        std::string mov = dir.file(std::string(c.codec) + c.pixfmt + ".mov");
        std::string ref = mov + ".rgb";
        ASSERT_TRUE(makeMovie(mov, c.codec, c.pixfmt));
        ASSERT_TRUE(runProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", mov,
                                "-f", "rawvideo", "-pix_fmt", "rgb24", ref}));
        std::vector<unsigned char> reference = slurpFile(ref);
        // The loop below indexes the reference by frame number, so a short or missing file has to
        // stop the test here.
        ASSERT_EQ(reference.size(), static_cast<size_t>(W * H * 3 * FRAMES));

        EXPECT_EQ(mvIsMovieFile(mov.c_str()), 1);
        ASSERT_EQ(mvOpenFile(mov.c_str(), O_RDONLY, &movie), 0) << mvGetErrno();
        EXPECT_EQ(mvGetFileFormat(movie), MV_FORMAT_QT);
        MVid image = track(DM_IMAGE);
        EXPECT_STREQ(mvGetImageCompression(image), c.scheme);
        EXPECT_EQ(mvGetTrackLength(image), FRAMES);
        EXPECT_EQ(mvGetImageWidth(image), W);
        EXPECT_DOUBLE_EQ(mvGetImageRate(image), 10.0);
        int worst = 0;
        double se = 0;
        // One 32-bit value per pixel, which is why the read below is given W * H * 4 bytes.
        std::vector<uint32_t> frame(static_cast<size_t>(W * H));
        for (int f = 0; f < FRAMES; f++) {
            ASSERT_EQ(__mvT_ReadRGBXImage(image, f, W * H * 4, frame.data()), 0) << mvGetErrno();
            compareFrame(frame.data(), c.bottomUp, &reference[static_cast<size_t>(f * W * H * 3)],
                         &worst, &se);
        }
        // The mean is taken over every channel value of every frame, three to a pixel.
        double mse = se / (W * H * 3.0 * FRAMES);
        EXPECT_LE(worst, c.tolerance);
        // Identical frames have a mean of 0, which cannot be divided by, so they count as 99 dB,
        // just what the exact cases ask for. Otherwise a mean square error of 650.25 gives 65025 /
        // 650.25 = 100, or 20 dB.
        EXPECT_GE(mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse), c.minPsnr);
        EXPECT_EQ(mvClose(movie), 0);
        // Cleared so that neither the next case nor TearDown works on a closed movie.
        movie = 0;
    }
}

// Compares raw bytes, so ffmpeg has to extract the sound in the same sample layout the library
// hands out. That is what rawFormat selects for each stored codec.
TEST_F(QtRead, SoundEqualsTheStoredSamples)
{
    struct Case {
        const char* codec;
        const char* rawFormat;
        int width, format;
    } cases[] = {// the library hands 16-bit samples out in the machine's order
                 {"pcm_s16be", __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? "s16be" : "s16le", 16,
                  DM_AUDIO_TWOS_COMPLEMENT},
                 {"pcm_s8", "s8", 8, DM_AUDIO_TWOS_COMPLEMENT},
                 {"pcm_u8", "u8", 8, DM_AUDIO_UNSIGNED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codec);
        std::string mov = dir.file(std::string(c.codec) + ".mov");
        std::string ref = mov + ".pcm";
        // The sound gets a picture track beside it because a movie of sound alone is refused, as a
        // later test checks.
        ASSERT_TRUE(makeMovie(mov, "qtrle", "rgb24", c.codec));
        ASSERT_TRUE(runProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", mov,
                                "-map", "0:a", "-f", c.rawFormat, ref}));
        std::vector<unsigned char> reference = slurpFile(ref);

        ASSERT_EQ(mvOpenFile(mov.c_str(), O_RDONLY, &movie), 0) << mvGetErrno();
        MVid audio = track(DM_AUDIO), image = track(DM_IMAGE);
        EXPECT_EQ(mvGetAudioWidth(audio), c.width);
        EXPECT_EQ(mvGetAudioFormat(audio), c.format);
        EXPECT_EQ(mvGetAudioChannels(audio), 1);
        EXPECT_DOUBLE_EQ(mvGetAudioRate(audio), AUDIO_RATE);
        // The video track's own rate, ten frames a second.
        EXPECT_DOUBLE_EQ(mvGetImageRate(image), 10.0);
        int length = mvGetTrackLength(audio);
        // The track is mono, so its length counts single samples and width is in bits: 11025
        // samples of 16 bits make 22050 bytes. The sizes must agree before the whole track is read
        // into a buffer as large as the reference.
        ASSERT_EQ(static_cast<size_t>(length) * c.width / 8, reference.size());
        std::vector<unsigned char> samples(reference.size());
        ASSERT_EQ(mvReadFrames(audio, 0, length, static_cast<int>(samples.size()), samples.data()),
                  0)
            << mvGetErrno();
        EXPECT_EQ(samples, reference);
        EXPECT_EQ(mvClose(movie), 0);
        movie = 0;
    }
}

// The image rate is the video track's own, whatever the sound's length: ten frames a second
// with one, two and four seconds of sound, as ffprobe reads the same files.
TEST_F(QtRead, ImageRateIsTheVideoTracksOwnWhenTheSoundIsLonger)
{
    // The picture lasts one second in every round and only the sound grows. A rate worked out from
    // the length of the whole movie would drop to 5 and 2.5 in the later rounds.
    for (const char* seconds : {"1", "2", "4"}) {
        SCOPED_TRACE(seconds);
        std::string mov = dir.file(std::string("sound") + seconds + ".mov");
        ASSERT_TRUE(runProgram({"ffmpeg",
                                "-hide_banner",
                                "-loglevel",
                                "error",
                                "-y",
                                "-f",
                                "lavfi",
                                "-i",
                                "testsrc=size=64x48:rate=10:d=1",
                                "-f",
                                "lavfi",
                                "-i",
                                std::string("sine=r=11025:d=") + seconds,
                                "-c:a",
                                "pcm_s16be",
                                "-c:v",
                                "qtrle",
                                "-movflags",
                                "+faststart",
                                "-use_editlist",
                                "0",
                                mov}));
        ASSERT_TRUE(patchQtFtypToMdat(mov));
        std::string probed;
        // With csv=p=0 ffprobe prints the bare fraction, such as 10/1, without a section name in
        // front.
        ASSERT_TRUE(runProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                "stream=avg_frame_rate", "-of", "csv=p=0", mov},
                               &probed));
        int num = 0, den = 1;
        // Both numbers must have been read before they are divided below.
        ASSERT_EQ(sscanf(probed.c_str(), "%d/%d", &num, &den), 2) << probed;

        ASSERT_EQ(mvOpenFile(mov.c_str(), O_RDONLY, &movie), 0) << mvGetErrno();
        EXPECT_DOUBLE_EQ(mvGetImageRate(track(DM_IMAGE)), static_cast<double>(num) / den);
        EXPECT_EQ(mvClose(movie), 0);
        movie = 0;
    }
}

TEST_F(QtRead, CompanionResourceFileDescribesTheDataFile)
{
    // The atoms come from ".resource/<name>", the frames from the file itself: here the
    // file's own movie atom is blanked, so only the companion can describe it.
    std::string mov = dir.file("m.mov"), ref = dir.file("m.rgb");
    ASSERT_TRUE(makeMovie(mov, "qtrle", "rgb24"));
    // The reference is decoded now, while the file still has its own movie atom.
    ASSERT_TRUE(runProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", mov, "-f",
                            "rawvideo", "-pix_fmt", "rgb24", ref}));
    std::vector<unsigned char> file = slurpFile(mov), reference = slurpFile(ref);
    ASSERT_EQ(mkdir(dir.file(".resource").c_str(), 0755), 0);
    // The stream is a temporary that closes at the end of the statement, so the companion is
    // complete on disk before the movie is opened.
    std::ofstream(dir.file(".resource/m.mov"), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    // An atom starts with its size as four big-endian bytes. The size of the first atom is thus
    // also the offset of the second, and this relies on the second being the movie atom. Bytes 00
    // 00 12 34 would put it at 4660.
    size_t moov = static_cast<size_t>(file[0]) << 24 | file[1] << 16 | file[2] << 8 | file[3];
    size_t moovSize = static_cast<size_t>(file[moov]) << 24 | file[moov + 1] << 16 |
                      file[moov + 2] << 8 | file[moov + 3];
    // Filling starts 8 bytes in, past the size and type, so the atom keeps its place and length
    // while its contents become useless.
    std::fill(file.begin() + static_cast<long>(moov + 8),
              file.begin() + static_cast<long>(moov + moovSize), 0xFF);
    // The file is rewritten at its old length, so the frame offsets recorded in the companion
    // still hold.
    std::ofstream(mov, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));

    ASSERT_EQ(mvOpenFile(mov.c_str(), O_RDONLY, &movie), 0) << mvGetErrno();
    MVid image = track(DM_IMAGE);
    std::vector<uint32_t> frame(static_cast<size_t>(W * H));
    int worst = 0;
    double se = 0;
    for (int f = 0; f < FRAMES; f++) {
        ASSERT_EQ(__mvT_ReadRGBXImage(image, f, W * H * 4, frame.data()), 0);
        compareFrame(frame.data(), true, &reference[static_cast<size_t>(f * W * H * 3)], &worst,
                     &se);
    }
    // Apple Animation from rgb24 loses nothing, so a single differing channel means the wrong data
    // was found or decoded.
    EXPECT_EQ(worst, 0);
}

// A movie of sound alone is refused with the reader's reason, which the caller can show.
TEST_F(QtRead, SoundOnlyMovieNamesWhyItIsRefused)
{
    std::string mov = dir.file("sound-only.mov");
    ASSERT_TRUE(runProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi",
                            "-i", "sine=frequency=440:sample_rate=11025:duration=1", "-c:a",
                            "pcm_s16be", "-movflags", "faststart", "-f", "mov", mov}));
    ASSERT_TRUE(patchQtFtypToMdat(mov));
    EXPECT_EQ(mvOpenFile(mov.c_str(), O_RDONLY, &movie), -1);
    // The open failed, so TearDown must not try to close whatever it left here.
    movie = 0;
    EXPECT_EQ(mvGetErrno(), MV_ERR_UNSUPPORTED);
    EXPECT_STREQ(mvGetNotMovieReason(), "Movie without an image track");
    // The reason has to appear inside the general error text too, not only in its own call.
    EXPECT_NE(std::string(mvGetErrorStr(mvGetErrno())).find("Movie without an image track"),
              std::string::npos)
        << mvGetErrorStr(mvGetErrno());
}

// Apple Animation of a depth the library has no coder for is refused with the depth, rather
// than shown as empty pictures.
TEST_F(QtRead, AnimationOfADepthWithoutACoderNamesIt)
{
    std::string mov = dir.file("grey.mov");
    QtMovieRecipe recipe;
    recipe.pixfmt = "gray";
    ASSERT_TRUE(makeQtMovie(mov, recipe));
    std::vector<unsigned char> file = slurpFile(mov);
    // The depth field of the sample description: 82 bytes into its entry, 12 past "stsd".
    auto stsd = std::search(file.begin(), file.end(), std::begin("stsd"), std::end("stsd") - 1);
    ASSERT_NE(stsd, file.end());
    // The search finds the atom's type. Its 4 bytes, 4 of version and flags and 4 of entry count
    // make the 12 before the first entry.
    size_t depthAt = static_cast<size_t>(stsd - file.begin()) + 12 + 82;
    // Proves the offset before anything is patched: QuickTime writes 8-bit grey as depth 40, that
    // is 32 + 8.
    ASSERT_EQ(file[depthAt] << 8 | file[depthAt + 1], 40);
    for (int depth : {1, 2, 4, 33}) {
        // The field is big-endian and its high byte is 0 for 40, so changing the low byte alone
        // sets the new depth.
        file[depthAt + 1] = static_cast<unsigned char>(depth);
        std::ofstream(mov, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()),
                   static_cast<std::streamsize>(file.size()));
        EXPECT_EQ(mvOpenFile(mov.c_str(), O_RDONLY, &movie), -1) << depth;
        movie = 0;
        EXPECT_EQ(mvGetErrno(), MV_ERR_UNSUPPORTED);
        // The message carries the stored number as it stands, so depth 33 is reported as 33 bits.
        EXPECT_NE(std::string(mvGetNotMovieReason())
                      .find("Apple Animation pictures of " + std::to_string(depth) + " bits"),
                  std::string::npos)
            << mvGetNotMovieReason();
    }
}

} // namespace
