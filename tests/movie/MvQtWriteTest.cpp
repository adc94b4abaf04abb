// QuickTime movies written by the library, read by ffprobe and ffmpeg and by our own reader.

#include "movie/mv.h"

#include "support/ReadFile.h"
#include "support/Spawn.h"
#include "support/TempDir.h"

#include "movie/mv_dispatch.h"
#include "movie/mv_ownedparams.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const int WRITE_W = 32, WRITE_H = 24, WRITE_FRAMES = 10, WRITE_AUDIO_RATE = 22050;
// ffmpeg's name for 16-bit samples in this machine's order.
const char* const nativeS16 = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? "s16be" : "s16le";

// Frame f of a picture that moves: key frames and delta frames both carry changes.
std::vector<uint32_t> picture(int f)
{
    // Red runs along x and shifts with f, green depends on y alone, and blue has an edge that
    // moves three pixels a frame and is still inside the picture at frame 9. At f = 2, x = 7, y =
    // 1 red is 66, green 10 and blue 200, since 7 > 6, giving 0xC80A42. The top byte stays 0.
    std::vector<uint32_t> px(static_cast<size_t>(WRITE_W * WRITE_H));
    for (int y = 0; y < WRITE_H; y++)
        for (int x = 0; x < WRITE_W; x++)
            px[static_cast<size_t>(y * WRITE_W + x)] =
                static_cast<uint32_t>((x * 8 + f * 5) & 255) |
                static_cast<uint32_t>((y * 10) & 255) << 8 |
                static_cast<uint32_t>(x > f * 3 ? 200 : 20) << 16;
    return px;
}

// key=value lines of ffprobe's flat output for one stream.
std::map<std::string, std::string> probe(const std::string& path, const std::string& stream)
{
    std::string out;
    std::map<std::string, std::string> fields;
    // When ffprobe fails the map comes back empty. Looking a field up then yields an empty string,
    // so the caller's comparison fails with a readable message.
    if (!runProgram(
            {"ffprobe", "-v", "error", "-select_streams", stream, "-count_frames", "-show_entries",
             "stream=codec_name,time_base,duration_ts,nb_read_frames,width,height,sample_rate,"
             "channels,r_frame_rate",
             "-of", "default=noprint_wrappers=1", path},
            &out))
        return fields;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // Splits at the first equals sign, so time_base=1/15 becomes the key time_base with the
        // value 1/15. Lines without one are passed over, and a repeated key keeps its last value.
        size_t eq = line.find('=');
        if (eq != std::string::npos)
            fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return fields;
}

// True when the file is a sequence of whole top-level atoms and nothing else.
bool atomsTileTheFile(const std::vector<unsigned char>& file)
{
    size_t pos = 0;
    // A header takes 8 bytes, size and type. Fewer bytes than that at the end stop the loop and
    // make the final comparison false.
    while (pos + 8 <= file.size()) {
        // The size is big-endian and counts the header itself.
        size_t size = static_cast<size_t>(file[pos]) << 24 | file[pos + 1] << 16 |
                      file[pos + 2] << 8 | file[pos + 3];
        // A size below 8 could not even cover the header, and 0 would keep the loop in place for
        // ever. Comparing with the bytes that remain catches an atom running past the end. The
        // special sizes 0 and 1 of the format are thus refused as well.
        if (size < 8 || size > file.size() - pos)
            return false;
        pos += size;
    }
    // Holds only when the last atom ends exactly at the end of the file. An empty file passes too.
    return pos == file.size();
}

// A test calls create first, then addImage or addAudio, which add tracks to the open movie and
// leave their handles in image and audio. The finished file is examined after mvClose. The handles
// belong to the movie they came from, so a test that opens the file again has to look its tracks
// up again.
struct QtWrite : ::testing::Test {
    TempDir dir;
    std::string path;
    MVid movie = 0, image = 0, audio = 0;
    void SetUp() override
    {
        // Receives the version text; only the success of the call matters here.
        std::string sink;
        if (!runProgram({"ffprobe", "-version"}, &sink))
            GTEST_SKIP() << "ffprobe is not installed";
        mvInitQuickTime();
        path = dir.file("ours.mov");
    }
    // A failed ASSERT in this helper ends the helper, not the test that called it. The same goes
    // for addImage.
    void create()
    {
        OwnedParams p = NewOwnedParams();
        mvSetMovieDefaults(p.get(), MV_FORMAT_QT);
        ASSERT_EQ(mvCreateFile(path.c_str(), p.get(), nullptr, &movie), 0) << mvGetErrno();
    }
    void addImage(double rate)
    {
        OwnedParams p = NewOwnedParams();
        // The defaults go in first so that they cannot replace the compression and rate set after
        // them.
        dmSetImageDefaults(p.get(), WRITE_W, WRITE_H, DM_PACKING_RGBX);
        dmParamsSetString(p.get(), "DM_IMAGE_COMPRESSION", "Apple Animation");
        dmParamsSetFloat(p.get(), "DM_IMAGE_RATE", rate);
        ASSERT_EQ(mvAddTrack(movie, DM_IMAGE, p.get(), nullptr, &image), 0) << mvGetErrno();
        // Frames go in one at a time, each at the index that is the current end of the track.
        for (int f = 0; f < WRITE_FRAMES; f++) {
            std::vector<uint32_t> px = picture(f);
            ASSERT_EQ(mvInsertFrames(image, f, 1, WRITE_W * WRITE_H * 4, px.data()), 0)
                << mvGetErrno();
        }
    }
    // Adds a 16-bit mono track and returns the bytes inserted, for comparison with what is read
    // back. Because it returns a value it can only use EXPECT, so a failure here does not stop it.
    std::vector<unsigned char> addAudio(int samples)
    {
        OwnedParams p = NewOwnedParams();
        dmSetAudioDefaults(p.get(), 16, WRITE_AUDIO_RATE, 1);
        EXPECT_EQ(mvAddTrack(movie, DM_AUDIO, p.get(), nullptr, &audio), 0) << mvGetErrno();
        std::vector<unsigned char> pcm(static_cast<size_t>(samples) * 2);
        // i * 7 alone would repeat every 256 bytes. The slowly growing i / 100 breaks that up, so
        // samples moved by a whole period would still be noticed.
        for (size_t i = 0; i < pcm.size(); i++)
            pcm[i] = static_cast<unsigned char>(i * 7 + i / 100);
        // In two runs: two chunks of different lengths.
        int half = samples / 3;
        // Despite its name half is a third of the samples: 33075 are split into 11025 and 22050.
        // Positions and counts are in samples, while the size and the pointer offset are in bytes,
        // two to a sample.
        EXPECT_EQ(mvInsertFrames(audio, 0, half, half * 2, pcm.data()), 0);
        EXPECT_EQ(mvInsertFrames(audio, half, samples - half, (samples - half) * 2,
                                 pcm.data() + half * 2),
                  0);
        return pcm;
    }
};

// Checks the headers through ffprobe first and then the contents through ffmpeg, so that a movie
// with sound numbers but damaged data, or the reverse, does not pass.
TEST_F(QtWrite, FfmpegReadsDurationsTimeScalesFramesAndSound)
{
    create();
    addImage(15.0);
    // 1.5 s of sound: the audio track header's duration is floor(33075 × 15 ÷ 22050) = 22.
    std::vector<unsigned char> pcm = addAudio(33075);
    ASSERT_EQ(mvClose(movie), 0) << mvGetErrno();
    movie = 0;

    auto v = probe(path, "v:0");
    EXPECT_EQ(v["codec_name"], "qtrle");
    // The image track counts time in units of one frame, so ten frames have a duration of 10.
    EXPECT_EQ(v["time_base"], "1/15");
    EXPECT_EQ(v["duration_ts"], "10");
    EXPECT_EQ(v["nb_read_frames"], "10");
    EXPECT_EQ(v["width"], std::to_string(WRITE_W));
    auto a = probe(path, "a:0");
    EXPECT_EQ(a["codec_name"], "pcm_s16be");
    // The sound track counts in samples, so its duration is exactly the number inserted.
    EXPECT_EQ(a["time_base"], "1/22050");
    EXPECT_EQ(a["duration_ts"], "33075");
    EXPECT_EQ(a["sample_rate"], "22050");

    std::string rgb = dir.file("frames.rgb"), raw = dir.file("sound.raw");
    ASSERT_TRUE(runProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", path, "-f",
                            "rawvideo", "-pix_fmt", "rgb24", rgb}));
    std::vector<unsigned char> decoded = slurpFile(rgb);
    // Every index in the loops below lies within this size.
    ASSERT_EQ(decoded.size(), static_cast<size_t>(WRITE_W * WRITE_H * 3 * WRITE_FRAMES));
    // Mismatches are counted and checked once, so a broken frame gives one failure instead of
    // thousands.
    int wrong = 0;
    for (int f = 0; f < WRITE_FRAMES; f++) {
        std::vector<uint32_t> px = picture(f);
        for (int y = 0; y < WRITE_H; y++)
            for (int x = 0; x < WRITE_W; x++)
                for (int c = 0; c < 3; c++) {
                    // Our frames hold the bottom row first.
                    unsigned ours =
                        px[static_cast<size_t>((WRITE_H - 1 - y) * WRITE_W + x)] >> (8 * c) & 255;
                    wrong +=
                        decoded[static_cast<size_t>(((f * WRITE_H + y) * WRITE_W + x) * 3 + c)] !=
                        ours;
                }
    }
    EXPECT_EQ(wrong, 0);
    // The caller's samples are in the machine's order, the file's big-endian.
    ASSERT_TRUE(runProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", path,
                            "-map", "0:a", "-f", nativeS16, raw}));
    EXPECT_EQ(slurpFile(raw), pcm);
}

// PSNR of an RGBX frame (bottom row first) against rgb24 rows (top row first).
double psnrAgainstRgb24(const std::vector<uint32_t>& frame, const unsigned char* rgb, int w, int h)
{
    // Sums the squared differences over all channels. The row of the RGBX frame is turned round
    // for each y, while the rgb24 rows are taken in order.
    double se = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int c = 0; c < 3; c++) {
                // Held as a double so that the difference below can be negative, which unsigned
                // values would not allow.
                double ours = frame[static_cast<size_t>((h - 1 - y) * w + x)] >> (8 * c) & 255;
                se += std::pow(ours - rgb[static_cast<size_t>((y * w + x) * 3 + c)], 2);
            }
    // The same as 255 squared over the mean square error, with the division by w * h * 3 moved to
    // the top. If every channel were off by 8, the mean would be 64 and the result about 30.1 dB,
    // so the limit of 30 used below allows an error of that order. An exact match would divide by
    // 0 and counts as 99.
    return se == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * w * h * 3 / se);
}

// ffmpeg's test card in a JPEG track keeps its colour edges: ffmpeg and our reader both decode
// it close to the frame inserted, as close as Apple Video keeps it.
TEST_F(QtWrite, JpegFramesKeepTheirColourEdges)
{
    // Must agree with the size in the testsrc string below, or the size check on the card fails.
    const int w = 160, h = 120;
    std::string card = dir.file("card.rgb");
    ASSERT_TRUE(runProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi",
                            "-i", "testsrc=size=160x120:rate=1", "-frames:v", "1", "-f", "rawvideo",
                            "-pix_fmt", "rgb24", card}));
    std::vector<unsigned char> rgb = slurpFile(card);
    ASSERT_EQ(rgb.size(), static_cast<size_t>(w * h * 3));
    std::vector<uint32_t> frame(static_cast<size_t>(w * h));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const unsigned char* p = &rgb[static_cast<size_t>((y * w + x) * 3)];
            // Red goes into the low byte, and the row index turns the card over, since RGBX frames
            // start with the bottom row.
            frame[static_cast<size_t>((h - 1 - y) * w + x)] = p[0] | p[1] << 8 | p[2] << 16;
        }
    // Both schemes write to the same path, so each round has to finish decoding its file before
    // the next one creates it anew.
    for (const char* scheme : {"JPEG", "Apple Video"}) {
        SCOPED_TRACE(scheme);
        create();
        OwnedParams p = NewOwnedParams();
        dmSetImageDefaults(p.get(), w, h, DM_PACKING_RGBX);
        dmParamsSetString(p.get(), "DM_IMAGE_COMPRESSION", scheme);
        ASSERT_EQ(mvAddTrack(movie, DM_IMAGE, p.get(), nullptr, &image), 0) << mvGetErrno();
        ASSERT_EQ(mvInsertFrames(image, 0, 1, w * h * 4, frame.data()), 0) << mvGetErrno();
        std::vector<uint32_t> back(frame.size());
        // Read back through the movie that is still open, before it is closed and given to ffmpeg.
        ASSERT_EQ(mvReadFrames(image, 0, 1, w * h * 4, back.data()), 0) << mvGetErrno();
        // Our decoding is measured against the original card; further down ffmpeg's decoding is
        // measured against the frame that was inserted. Both start from the same picture.
        EXPECT_GE(psnrAgainstRgb24(back, rgb.data(), w, h), 30.0);
        ASSERT_EQ(mvClose(movie), 0) << mvGetErrno();
        movie = 0;
        std::string decoded = dir.file("decoded.rgb");
        ASSERT_TRUE(runProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", path,
                                "-f", "rawvideo", "-pix_fmt", "rgb24", decoded}));
        std::vector<unsigned char> peer = slurpFile(decoded);
        // Also shows that ffmpeg found exactly one frame of the right size.
        ASSERT_EQ(peer.size(), rgb.size());
        EXPECT_GE(psnrAgainstRgb24(frame, peer.data(), w, h), 30.0);
    }
}

TEST_F(QtWrite, OurReaderGetsTheMovieBack)
{
    create();
    addImage(29.97); // stored as the time scale 30
    ASSERT_EQ(mvClose(movie), 0) << mvGetErrno();
    ASSERT_EQ(mvOpenFile(path.c_str(), O_RDONLY, &movie), 0) << mvGetErrno();
    ASSERT_EQ(mvFindTrackByMedium(movie, DM_IMAGE, &image), 0);
    EXPECT_EQ(mvGetFileFormat(movie), MV_FORMAT_QT);
    // The rate that comes back is the rounded time scale, not the 29.97 asked for.
    EXPECT_DOUBLE_EQ(mvGetImageRate(image), 30.0);
    EXPECT_EQ(mvGetTrackLength(image), WRITE_FRAMES);
    EXPECT_STREQ(mvGetImageCompression(image), "Apple Animation");
    // One call fills this buffer with all the frames end to end, so frame f starts at pixel f *
    // WRITE_W * WRITE_H.
    std::vector<uint32_t> frames(static_cast<size_t>(WRITE_W * WRITE_H * WRITE_FRAMES));
    ASSERT_EQ(
        mvReadFrames(image, 0, WRITE_FRAMES, static_cast<int>(frames.size() * 4), frames.data()),
        0);
    for (int f = 0; f < WRITE_FRAMES; f++) {
        std::vector<uint32_t> px = picture(f);
        // Only the three colour bytes are compared. picture leaves the fourth at 0, but the reader
        // need not.
        for (size_t i = 0; i < px.size(); i++)
            ASSERT_EQ(frames[static_cast<size_t>(f * WRITE_W * WRITE_H) + i] & 0xFFFFFF, px[i])
                << f;
    }
    EXPECT_EQ(mvClose(movie), 0);
    movie = 0;
}

TEST_F(QtWrite, AShorterMovieLeavesNoOldAtomsBehind)
{
    create();
    addImage(15.0);
    addAudio(22050);
    ASSERT_EQ(mvClose(movie), 0) << mvGetErrno();
    // Opened for writing this time, so that closing after the deletion stores a shorter movie over
    // the longer one.
    ASSERT_EQ(mvOpenFile(path.c_str(), O_RDWR, &movie), 0) << mvGetErrno();
    ASSERT_EQ(mvFindTrackByMedium(movie, DM_IMAGE, &image), 0);
    ASSERT_EQ(mvFindTrackByMedium(movie, DM_AUDIO, &audio), 0);
    // Starts at frame 1 and removes nine, which leaves only frame 0.
    ASSERT_EQ(mvDeleteFrames(image, 1, 9), 0) << mvGetErrno();
    ASSERT_EQ(mvClose(movie), 0) << mvGetErrno();

    // Bytes left over from the longer file that do not form whole atoms up to the end make this
    // false.
    EXPECT_TRUE(atomsTileTheFile(slurpFile(path)));
    EXPECT_EQ(probe(path, "v:0")["nb_read_frames"], "1");
    // Deleting pictures must leave the length of the sound as it was.
    EXPECT_EQ(probe(path, "a:0")["duration_ts"], "22050");
    ASSERT_EQ(mvOpenFile(path.c_str(), O_RDONLY, &movie), 0) << mvGetErrno();
    ASSERT_EQ(mvFindTrackByMedium(movie, DM_IMAGE, &image), 0);
    EXPECT_EQ(mvGetTrackLength(image), 1);
    EXPECT_EQ(mvClose(movie), 0);
    movie = 0;
}

TEST_F(QtWrite, RefusesWhatItCannotDescribe)
{
    // Without an image track there is no movie to describe: the close fails with 1016 and
    // keeps the movie.
    create();
    addAudio(100);
    EXPECT_EQ(mvWrite(movie), -1);
    EXPECT_EQ(mvGetErrno(), MV_ERR_QT_WRITE);
    // Works on the same movie after the refused write, which shows that the failure left it
    // usable. It also takes the sound away, so the next refusal concerns the image track alone.
    ASSERT_EQ(mvRemoveTrack(movie, audio), 0);

    // A rate that rounds to a time scale of 0 would make an unreadable file.
    addImage(0.4);
    // An ASSERT that fails inside addImage does not end this test, so the track handle is checked
    // here.
    ASSERT_NE(image, 0);
    EXPECT_EQ(mvWrite(movie), -1);
    // A different error from the first refusal, so the rate is shown to be the cause and not a
    // missing track.
    EXPECT_EQ(mvGetErrno(), MV_ERR_BAD_VALUE);
}

// One frame in a packing's layout and the colours it stands for, top row first (as ffmpeg
// gives them). RGBX and grey frames hold the bottom row first; the two Apple packings hold
// QuickTime's own big-endian pixels, top row first. The colours of the 16-bit one are its
// five bits widened.
struct PackedFrame {
    std::vector<unsigned char> bytes;
    std::vector<unsigned char> rgb;
};

PackedFrame packedFrame(int packing, int f)
{
    // Works in two passes: the colours are settled first, including what the packing loses, and
    // the pixels are then packed from those colours. The expected rgb is therefore what an exact
    // decoder must return.
    PackedFrame out;
    for (int top = 0; top < WRITE_H; top++)
        for (int x = 0; x < WRITE_W; x++) {
            // Blue depends on the product of x and top, so swapped axes or turned rows change the
            // picture.
            int r = (x * 8 + f * 40) & 255, g = (top * 10 + 3) & 255, b = (x * top + f) & 255;
            if (packing == DM_PACKING_GRAYSCALE)
                g = b = r;
            // Keeps the top five bits and repeats the highest three below them, so 0 stays 0 and
            // 255 stays 255. For 203 this gives 200 | 6 = 206.
            if (packing == DM_PACKING_APPLE_16) {
                r = (r >> 3) << 3 | r >> 5;
                g = (g >> 3) << 3 | g >> 5;
                b = (b >> 3) << 3 | b >> 5;
            }
            out.rgb.insert(out.rgb.end(), {static_cast<unsigned char>(r),
                                           static_cast<unsigned char>(g),
                                           static_cast<unsigned char>(b)});
        }
    // Four bytes a pixel hold for both RGBX and the 32-bit Apple packing.
    int pixelBytes = packing == DM_PACKING_GRAYSCALE ? 1 : packing == DM_PACKING_APPLE_16 ? 2 : 4;
    out.bytes.resize(static_cast<size_t>(WRITE_W * WRITE_H * pixelBytes));
    bool bottomUp = packing == DM_PACKING_RGBX || packing == DM_PACKING_GRAYSCALE;
    for (int top = 0; top < WRITE_H; top++)
        for (int x = 0; x < WRITE_W; x++) {
            const unsigned char* c = &out.rgb[static_cast<size_t>((top * WRITE_W + x) * 3)];
            // The colours are read from the top, so only the place they are written to is turned
            // round for the packings that start at the bottom.
            int row = bottomUp ? WRITE_H - 1 - top : top;
            unsigned char* p = &out.bytes[static_cast<size_t>((row * WRITE_W + x) * pixelBytes)];
            uint32_t rgbx = c[0] | c[1] << 8 | static_cast<uint32_t>(c[2]) << 16;
            // Five bits each of red, green and blue under a top bit of 0. Widening left the upper
            // five bits alone, so nothing more is lost: 206, 0, 255 gives 0x641F, stored as 64 and
            // then 1F.
            unsigned apple16 = (c[0] >> 3) << 10 | (c[1] >> 3) << 5 | c[2] >> 3;
            // RGBX is copied as a whole 32-bit value in the machine's order. The Apple packings
            // are written byte by byte, so their layout is the same on every machine.
            if (packing == DM_PACKING_RGBX)
                memcpy(p, &rgbx, 4);
            else if (packing == DM_PACKING_GRAYSCALE)
                p[0] = c[0];
            else if (packing == DM_PACKING_APPLE_32)
                p[0] = 0, p[1] = c[0], p[2] = c[1], p[3] = c[2];
            else
                p[0] = static_cast<unsigned char>(apple16 >> 8), p[1] = apple16 & 255;
        }
    return out;
}

// Our RGBX frame (bottom row first) as rgb24, top row first.
std::vector<unsigned char> rgbOf(const std::vector<uint32_t>& rgbx)
{
    std::vector<unsigned char> rgb;
    for (int top = 0; top < WRITE_H; top++)
        for (int x = 0; x < WRITE_W; x++) {
            // The casts below drop the higher bits, so the fourth byte of the pixel never reaches
            // the result.
            uint32_t v = rgbx[static_cast<size_t>((WRITE_H - 1 - top) * WRITE_W + x)];
            rgb.insert(rgb.end(), {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                   static_cast<unsigned char>(v >> 16)});
        }
    return rgb;
}

// Uncompressed pictures of every packing with 16-bit stereo sound: the library reads back the
// colours and the samples that were written, the Apple packings byte for byte, and ffmpeg
// decodes the same colours and samples.
TEST_F(QtWrite, UncompressedMoviesOfEveryPackingReadBackAsWritten)
{
    const int frames = 3, sampleFrames = 2205;
    // Two interleaved channels, so 2205 sample frames are 4410 values, a tenth of a second. The
    // first two are -30000 and -29962.
    std::vector<int16_t> samples(static_cast<size_t>(sampleFrames * 2));
    for (size_t i = 0; i < samples.size(); i++)
        samples[i] = static_cast<int16_t>(static_cast<int>(i * 37 % 60000) - 30000 + (i % 2));
    for (int packing :
         {DM_PACKING_RGBX, DM_PACKING_GRAYSCALE, DM_PACKING_APPLE_32, DM_PACKING_APPLE_16}) {
        SCOPED_TRACE(packing);
        // Gives each packing a file of its own; create takes the name from path.
        path = dir.file("raw" + std::to_string(packing) + ".mov");
        create();
        OwnedParams p = NewOwnedParams();
        dmSetImageDefaults(p.get(), WRITE_W, WRITE_H, packing);
        dmParamsSetString(p.get(), "DM_IMAGE_COMPRESSION", "Uncompressed Video");
        dmParamsSetFloat(p.get(), "DM_IMAGE_RATE", 10.0);
        ASSERT_EQ(mvAddTrack(movie, DM_IMAGE, p.get(), nullptr, &image), 0) << mvGetErrno();
        for (int f = 0; f < frames; f++) {
            // The same call with the same arguments builds the expected frame again after
            // reopening, so nothing has to be kept in between.
            PackedFrame in = packedFrame(packing, f);
            ASSERT_EQ(mvInsertFrames(image, f, 1, static_cast<int>(in.bytes.size()),
                                     in.bytes.data()),
                      0)
                << mvGetErrno();
        }
        OwnedParams a = NewOwnedParams();
        dmSetAudioDefaults(a.get(), 16, WRITE_AUDIO_RATE, 2);
        ASSERT_EQ(mvAddTrack(movie, DM_AUDIO, a.get(), nullptr, &audio), 0) << mvGetErrno();
        // The count is in sample frames and the size in bytes: two channels of two bytes make four
        // to a frame.
        ASSERT_EQ(mvInsertFrames(audio, 0, sampleFrames, sampleFrames * 4, samples.data()), 0);
        ASSERT_EQ(mvClose(movie), 0) << mvGetErrno();

        ASSERT_EQ(mvOpenFile(path.c_str(), O_RDONLY, &movie), 0) << mvGetErrno();
        ASSERT_EQ(mvFindTrackByMedium(movie, DM_IMAGE, &image), 0);
        ASSERT_EQ(mvFindTrackByMedium(movie, DM_AUDIO, &audio), 0);
        ASSERT_EQ(mvGetTrackLength(image), frames);
        std::vector<uint32_t> rgbx(static_cast<size_t>(WRITE_W * WRITE_H));
        for (int f = 0; f < frames; f++) {
            PackedFrame in = packedFrame(packing, f);
            ASSERT_EQ(__mvT_ReadRGBXImage(image, f, static_cast<int>(rgbx.size() * 4),
                                          rgbx.data()),
                      0);
            // Every packing is checked by colour here, whatever its stored layout, because this
            // call delivers RGBX.
            EXPECT_EQ(rgbOf(rgbx), in.rgb) << "frame " << f;
            if (packing == DM_PACKING_APPLE_32 || packing == DM_PACKING_APPLE_16) {
                std::vector<unsigned char> raw(in.bytes.size());
                // mvReadFrames hands back the track's own packing, so the Apple pixels can be
                // compared byte for byte with what went in.
                ASSERT_EQ(mvReadFrames(image, f, 1, static_cast<int>(raw.size()), raw.data()), 0);
                EXPECT_EQ(raw, in.bytes) << "frame " << f;
            }
        }
        std::vector<int16_t> back(samples.size());
        ASSERT_EQ(mvReadFrames(audio, 0, sampleFrames, static_cast<int>(back.size() * 2),
                               back.data()),
                  0);
        EXPECT_EQ(back, samples);
        EXPECT_EQ(mvClose(movie), 0);
        movie = 0;

        std::string rgb = dir.file("frames.rgb"), pcm = dir.file("sound.raw");
        ASSERT_TRUE(runProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", path,
                                "-f", "rawvideo", "-pix_fmt", "rgb24", rgb}));
        std::vector<unsigned char> decoded = slurpFile(rgb);
        ASSERT_EQ(decoded.size(), static_cast<size_t>(WRITE_W * WRITE_H * 3 * frames));
        for (int f = 0; f < frames; f++) {
            std::vector<unsigned char> want = packedFrame(packing, f).rgb;
            // One frame is 32 * 24 * 3 = 2304 bytes, so frame 2 starts at byte 4608.
            EXPECT_TRUE(std::equal(want.begin(), want.end(), decoded.begin() + f * want.size()))
                << "ffmpeg's frame " << f;
        }
        ASSERT_TRUE(runProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", path,
                                "-map", "0:a", "-f", nativeS16, pcm}));
        std::vector<unsigned char> heard = slurpFile(pcm);
        // memcmp below reads this many bytes from both buffers, so the sizes have to agree first.
        ASSERT_EQ(heard.size(), samples.size() * 2);
        // ffmpeg was asked for samples in this machine's order, so its bytes can be compared
        // directly with the int16_t values in memory.
        EXPECT_EQ(0, memcmp(heard.data(), samples.data(), heard.size()));
    }
}

// A movie whose frames were all deleted is written and opens again, keeping its rate.
TEST_F(QtWrite, AnEmptiedMovieOpensAgain)
{
    create();
    addImage(15.0);
    // Removes every frame while the track itself stays, so the movie still has an image track to
    // describe.
    ASSERT_EQ(mvDeleteFrames(image, 0, WRITE_FRAMES), 0) << mvGetErrno();
    ASSERT_EQ(mvClose(movie), 0) << mvGetErrno();
    ASSERT_EQ(mvOpenFile(path.c_str(), O_RDONLY, &movie), 0) << mvGetErrno();
    ASSERT_EQ(mvFindTrackByMedium(movie, DM_IMAGE, &image), 0);
    EXPECT_EQ(mvGetTrackLength(image), 0);
    // With no frames left, the rate has to come from something the file stores apart from them.
    EXPECT_DOUBLE_EQ(mvGetImageRate(image), 15.0);
    EXPECT_EQ(mvClose(movie), 0);
    movie = 0;
}

} // namespace
