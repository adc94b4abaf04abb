// QuickTime movies written by the library, read by ffprobe and ffmpeg and by our own reader.

#include "movie/mv.h"

#include "support/ReadFile.h"
#include "support/Spawn.h"
#include "support/TempDir.h"

#include "movie/mv_ownedparams.h"

#include <gtest/gtest.h>

#include <fcntl.h>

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
    if (!runProgram(
            {"ffprobe", "-v", "error", "-select_streams", stream, "-count_frames", "-show_entries",
             "stream=codec_name,time_base,duration_ts,nb_read_frames,width,height,sample_rate,"
             "channels,r_frame_rate",
             "-of", "default=noprint_wrappers=1", path},
            &out))
        return fields;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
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
    while (pos + 8 <= file.size()) {
        size_t size = static_cast<size_t>(file[pos]) << 24 | file[pos + 1] << 16 |
                      file[pos + 2] << 8 | file[pos + 3];
        if (size < 8 || size > file.size() - pos)
            return false;
        pos += size;
    }
    return pos == file.size();
}

struct QtWrite : ::testing::Test {
    TempDir dir;
    std::string path;
    MVid movie = 0, image = 0, audio = 0;
    void SetUp() override
    {
        std::string sink;
        if (!runProgram({"ffprobe", "-version"}, &sink))
            GTEST_SKIP() << "ffprobe is not installed";
        mvInitQuickTime();
        path = dir.file("ours.mov");
    }
    void create()
    {
        OwnedParams p = NewOwnedParams();
        mvSetMovieDefaults(p.get(), MV_FORMAT_QT);
        ASSERT_EQ(mvCreateFile(path.c_str(), p.get(), nullptr, &movie), 0) << mvGetErrno();
    }
    void addImage(double rate)
    {
        OwnedParams p = NewOwnedParams();
        dmSetImageDefaults(p.get(), WRITE_W, WRITE_H, DM_PACKING_RGBX);
        dmParamsSetString(p.get(), "DM_IMAGE_COMPRESSION", "Apple Animation");
        dmParamsSetFloat(p.get(), "DM_IMAGE_RATE", rate);
        ASSERT_EQ(mvAddTrack(movie, DM_IMAGE, p.get(), nullptr, &image), 0) << mvGetErrno();
        for (int f = 0; f < WRITE_FRAMES; f++) {
            std::vector<uint32_t> px = picture(f);
            ASSERT_EQ(mvInsertFrames(image, f, 1, WRITE_W * WRITE_H * 4, px.data()), 0)
                << mvGetErrno();
        }
    }
    std::vector<unsigned char> addAudio(int samples)
    {
        OwnedParams p = NewOwnedParams();
        dmSetAudioDefaults(p.get(), 16, WRITE_AUDIO_RATE, 1);
        EXPECT_EQ(mvAddTrack(movie, DM_AUDIO, p.get(), nullptr, &audio), 0) << mvGetErrno();
        std::vector<unsigned char> pcm(static_cast<size_t>(samples) * 2);
        for (size_t i = 0; i < pcm.size(); i++)
            pcm[i] = static_cast<unsigned char>(i * 7 + i / 100);
        // In two runs: two chunks of different lengths.
        int half = samples / 3;
        EXPECT_EQ(mvInsertFrames(audio, 0, half, half * 2, pcm.data()), 0);
        EXPECT_EQ(mvInsertFrames(audio, half, samples - half, (samples - half) * 2,
                                 pcm.data() + half * 2),
                  0);
        return pcm;
    }
};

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
    EXPECT_EQ(v["time_base"], "1/15");
    EXPECT_EQ(v["duration_ts"], "10");
    EXPECT_EQ(v["nb_read_frames"], "10");
    EXPECT_EQ(v["width"], std::to_string(WRITE_W));
    auto a = probe(path, "a:0");
    EXPECT_EQ(a["codec_name"], "pcm_s16be");
    EXPECT_EQ(a["time_base"], "1/22050");
    EXPECT_EQ(a["duration_ts"], "33075");
    EXPECT_EQ(a["sample_rate"], "22050");

    std::string rgb = dir.file("frames.rgb"), raw = dir.file("sound.raw");
    ASSERT_TRUE(runProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", path, "-f",
                            "rawvideo", "-pix_fmt", "rgb24", rgb}));
    std::vector<unsigned char> decoded = slurpFile(rgb);
    ASSERT_EQ(decoded.size(), static_cast<size_t>(WRITE_W * WRITE_H * 3 * WRITE_FRAMES));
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

TEST_F(QtWrite, OurReaderGetsTheMovieBack)
{
    create();
    addImage(29.97); // stored as the time scale 30
    ASSERT_EQ(mvClose(movie), 0) << mvGetErrno();
    ASSERT_EQ(mvOpenFile(path.c_str(), O_RDONLY, &movie), 0) << mvGetErrno();
    ASSERT_EQ(mvFindTrackByMedium(movie, DM_IMAGE, &image), 0);
    EXPECT_EQ(mvGetFileFormat(movie), MV_FORMAT_QT);
    EXPECT_DOUBLE_EQ(mvGetImageRate(image), 30.0);
    EXPECT_EQ(mvGetTrackLength(image), WRITE_FRAMES);
    EXPECT_STREQ(mvGetImageCompression(image), "Apple Animation");
    std::vector<uint32_t> frames(static_cast<size_t>(WRITE_W * WRITE_H * WRITE_FRAMES));
    ASSERT_EQ(
        mvReadFrames(image, 0, WRITE_FRAMES, static_cast<int>(frames.size() * 4), frames.data()),
        0);
    for (int f = 0; f < WRITE_FRAMES; f++) {
        std::vector<uint32_t> px = picture(f);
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
    ASSERT_EQ(mvOpenFile(path.c_str(), O_RDWR, &movie), 0) << mvGetErrno();
    ASSERT_EQ(mvFindTrackByMedium(movie, DM_IMAGE, &image), 0);
    ASSERT_EQ(mvFindTrackByMedium(movie, DM_AUDIO, &audio), 0);
    ASSERT_EQ(mvDeleteFrames(image, 1, 9), 0) << mvGetErrno();
    ASSERT_EQ(mvClose(movie), 0) << mvGetErrno();

    EXPECT_TRUE(atomsTileTheFile(slurpFile(path)));
    EXPECT_EQ(probe(path, "v:0")["nb_read_frames"], "1");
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
    ASSERT_EQ(mvRemoveTrack(movie, audio), 0);

    // A rate that rounds to a time scale of 0 would make an unreadable file.
    addImage(0.4);
    ASSERT_NE(image, 0);
    EXPECT_EQ(mvWrite(movie), -1);
    EXPECT_EQ(mvGetErrno(), MV_ERR_BAD_VALUE);
}

} // namespace
