// Sound clips made by sox, played through the audio ports into the capture sink and measured
// by sox again: every frame arrives, at the clip's own rate, and the device's rate stays.

#include "audio/al.h"
#include "locations/media/JmAifc.h"
#include "platform/hdsp/hdsp.h"
#include "support/CheckedThenSwapped.h"
#include "support/Eventually.h"
#include "support/ReadFile.h"
#include "support/SoxStat.h"
#include "support/Spawn.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// One clip for sox to synthesise. The label and type together form the file name, so two clips
// alive in one test must differ in one of them, and the label also names the clip when a check
// fails.
struct Clip {
    const char* label;
    const char* type; // sox file type
    int rate;
    int channels;
    int bits;
    const char* encoding;
    double seconds;
};

class JmAifcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.ok());
        capture = dir.file("capture");
        // The folder has to exist before a player is set up: with a capture device pointing into a
        // missing folder, init returns 0.
        ASSERT_TRUE(runProgram({"mkdir", capture}));
        hdspSetDevice(("capture:" + capture).c_str());
        // No clip in these tests has a rate of 48000, so a play that left its own rate on the
        // device would show up in deviceRate(). The list holds name and value pairs, and the 2
        // counts array elements, not pairs.
        int32_t reset[] = {AL_PARAM_OUTPUT_RATE, 48000};
        ALsetparams(AL_DEVICE, reset, 2);
    }
    // The device setting is not part of the fixture and outlasts it, and a test may end with
    // another device named, as AClipNeedsAnAudioOutput does.
    void TearDown() override { hdspSetDevice(nullptr); }

    // A clip of sine tones (one per channel) that sox writes.
    std::string make(const Clip& c)
    {
        std::string path = dir.file(std::string(c.label) + "." + c.type);
        std::vector<std::string> args = {"sox",
                                         "-n",
                                         "-r",
                                         std::to_string(c.rate),
                                         "-c",
                                         std::to_string(c.channels),
                                         "-b",
                                         std::to_string(c.bits),
                                         "-e",
                                         c.encoding,
                                         "-t",
                                         c.type,
                                         path,
                                         "synth",
                                         std::to_string(c.seconds)};
        // Each channel gets a tone of its own, 330 Hz, then 440, then 550, so the channels carry
        // different signals.
        for (int i = 0; i < c.channels; i++)
            args.insert(args.end(), {"sine", std::to_string(330 + 110 * i)});
        // Keeps the peaks below full scale, so the amplitudes compared later are not shaped by
        // clipping.
        args.insert(args.end(), {"vol", "0.8"});
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns a string.
        EXPECT_TRUE(runProgram(args)) << c.label;
        return path;
    }
    // Every play captures under this one name, so a clip has to be measured before the next one is
    // played.
    std::string captured() const { return capture + "/JmAifc.wav"; }
    // The sample rate written in the captured file's header.
    uint32_t capturedRate() const
    {
        std::string h = readFile(captured());
        if (h.size() < 28)
            return 0;
        // The rate is stored little-endian in bytes 24 to 27 of a WAV header. Each char goes
        // through uint8_t first, since a byte from 0x80 up could otherwise widen to a negative
        // number: 44100 is stored as 44 AC 00 00, read as 0x44 + (0xAC << 8).
        return uint32_t(uint8_t(h[24])) | uint32_t(uint8_t(h[25])) << 8 |
               uint32_t(uint8_t(h[26])) << 16 | uint32_t(uint8_t(h[27])) << 24;
    }
    static int deviceRate()
    {
        int32_t pair[] = {AL_PARAM_OUTPUT_RATE, 0};
        ALgetparams(AL_DEVICE, pair, 2);
        return pair[1];
    }
    // Asks for any player, not a particular one, so it turns true only when nothing plays at all.
    static bool ended() { return JmAifc::playing() == nullptr; }

    TempDir dir;
    std::string capture;
};

TEST_F(JmAifcTest, ClipsReachTheOutputWholeAtTheirOwnRate)
{
    const Clip clips[] = {
        {"mono16", "aiff", 22050, 1, 16, "signed-integer", 1.3},
        {"rate12000", "aifc", 12000, 1, 16, "signed-integer", 0.8},
        {"unsigned8", "wav", 8000, 1, 8, "unsigned-integer", 0.6},
        {"stereo24", "wav", 44100, 2, 24, "signed-integer", 0.7},
        {"short", "au", 16000, 1, 16, "signed-integer", 0.2},
        {"oddrate", "wav", 11111, 2, 16, "signed-integer", 0.5},
    };
    for (const Clip& c : clips) {
        SCOPED_TRACE(c.label);
        std::string path = make(c);
        JmAifc player;
        ASSERT_EQ(player.init(path.c_str()), 1);
        EXPECT_STREQ(player.fname(), path.c_str());
        ASSERT_GT(player.play(), 0);
        EXPECT_EQ(player.rate(), c.rate);
        // Half a second of frames, rounded up: 11111 gives 5556 and 22050 gives 11025.
        EXPECT_EQ(player.framesPerBuf(), (c.rate + 1) / 2);
        EXPECT_EQ(player.sampsPerBuf(), player.framesPerBuf() * c.channels);
        // Samples of 24 bits take 4 bytes each in the buffer. The stereo24 clip has 22050 frames,
        // so 44100 samples and 176400 bytes.
        EXPECT_EQ(player.bytesPerBuf(), player.sampsPerBuf() * (c.bits == 24 ? 4 : c.bits / 8));
        ASSERT_TRUE(eventually(ended));
        // No stop() was called: a clip that runs out has given up its port and file by the time
        // playing() is null.
        EXPECT_EQ(player.audioPort(), nullptr);
        EXPECT_EQ(player.audioFd(), nullptr);

        SoxStat source(path), out(captured());
        ASSERT_TRUE(source.ok() && out.ok()) << out.text();
        // Mono clips reach the two-channel device on both channels.
        double frames = std::round(c.rate * c.seconds);
        // sox counts samples over both channels, hence the doubling. The oddrate clip has 5555.5
        // frames, rounded to 5556, so 11112 samples are expected.
        EXPECT_EQ(out.field("Samples read"), 2 * frames);
        EXPECT_EQ(capturedRate(), uint32_t(c.rate));
        EXPECT_NEAR(out.field("Length (seconds)"), source.field("Length (seconds)"), 1e-6);
        // The field names must match sox's output to the letter, including the run of blanks in
        // the RMS one.
        for (const char* f : {"Maximum amplitude", "Minimum amplitude", "RMS     amplitude"})
            EXPECT_NEAR(out.field(f), source.field(f), 1e-3) << f;
        EXPECT_EQ(deviceRate(), 48000);
    }
}

TEST_F(JmAifcTest, BufferSizesOfAHalfSecond)
{
    // The clip has 2205 frames, far fewer than one buffer, so the sizes below must come from the
    // rate and not from the clip's length.
    std::string path = make({"sizes", "aiff", 22050, 1, 16, "signed-integer", 0.1});
    JmAifc player;
    ASSERT_EQ(player.init(path.c_str()), 1);
    ASSERT_GT(player.play(), 0);
    EXPECT_EQ(player.framesPerBuf(), 11025);
    EXPECT_EQ(player.bytesPerBuf(), 22050);
    EXPECT_EQ(player.bytesPerSamp(), 2);
    EXPECT_EQ(player.sampsPerFrame(), 1);
    EXPECT_DOUBLE_EQ(player.secsPerBuf(), 11025.0 / 22050);
    player.stop();
}

TEST_F(JmAifcTest, ClipsThatCannotPlayAreRefused)
{
    std::string three = make({"three", "wav", 22050, 3, 16, "signed-integer", 0.2});
    std::string floats = make({"float", "wav", 22050, 1, 32, "floating-point", 0.2});
    // init accepts both files and only play turns them down, so the refusal must leave no port, no
    // buffer and no claim on playing().
    for (const std::string& path : {three, floats}) {
        SCOPED_TRACE(path);
        JmAifc player;
        EXPECT_EQ(player.init(path.c_str()), 1);
        EXPECT_EQ(player.play(), 0);
        EXPECT_EQ(JmAifc::playing(), nullptr);
        EXPECT_EQ(player.audioPort(), nullptr);
        EXPECT_EQ(player.audioBuf(), nullptr);
    }

    std::string text = dir.write("notes.txt", "no sound in here\n");
    // With the slash this is one character longer than PATH_SIZE.
    std::string longPath = "/" + std::string(JmAifc::PATH_SIZE, 'a');
    JmAifc player;
    EXPECT_EQ(player.init(text.c_str()), 0);
    EXPECT_EQ(player.init(dir.file("missing.aiff").c_str()), 0);
    EXPECT_EQ(player.init(longPath.c_str()), 0);
    EXPECT_EQ(player.init(nullptr), 0);
    EXPECT_EQ(player.play(), 0) << "nothing identified, nothing to play";
}

// A container whose header claims far more than the file holds is broken (the audio-file
// library would walk the missing gigabytes eight bytes at a time); a pad byte more still plays.
TEST_F(JmAifcTest, AContainerClaimingMoreThanTheFileHoldsIsRefused)
{
    const struct {
        const char* type;
        // Both containers keep their length at byte 4, but RIFF stores it little-endian and AIFF
        // big-endian.
        int lengthAt;
        bool bigEndian;
    } containers[] = {{"wav", 4, false}, {"aiff", 4, true}};
    for (const auto& c : containers) {
        SCOPED_TRACE(c.type);
        std::string path = make({"claim", c.type, 8000, 1, 16, "signed-integer", 0.1});
        std::string bytes = readFile(path);
        // Writes a copy of the clip with only the four length bytes changed. 0x7f000074 becomes 74
        // 00 00 7f in the wav and 7f 00 00 74 in the aiff.
        auto claim = [&](uint32_t length) {
            std::string out = bytes;
            for (int i = 0; i < 4; i++)
                out[c.lengthAt + i] = char(length >> (c.bigEndian ? 24 - 8 * i : 8 * i));
            return dir.write(std::string("claim-") + std::to_string(length) + "." + c.type, out);
        };
        JmAifc player;
        EXPECT_EQ(player.init(claim(0x7f000074).c_str()), 0);
        // The length field leaves out the 8 bytes of the container's id and of the field itself,
        // so size - 8 is the exact claim and the 1 is the pad byte. The same player takes this
        // file after refusing the one before.
        ASSERT_EQ(player.init(claim(uint32_t(bytes.size() - 8 + 1)).c_str()), 1);
        ASSERT_GT(player.play(), 0);
        ASSERT_TRUE(eventually(ended));
        EXPECT_EQ(SoxStat(captured()).field("Samples read"), 2 * 800);
    }
}

TEST_F(JmAifcTest, AClipCutShortPlaysTheFramesItHolds)
{
    // Headers that promise a second: the frames the file still holds reach the output, as many
    // as sox reads of it.
    for (const char* type : {"aiff", "wav", "au", "aifc"}) {
        SCOPED_TRACE(type);
        std::string whole = readFile(make({"whole", type, 8000, 1, 16, "signed-integer", 1.0}));
        // A whole clip has 16000 bytes of samples, so the cut leaves fewer than 1000 of its 8000
        // frames. Header sizes differ by type, which is why the expected count is read from sox.
        std::string path = dir.write(std::string("cut.") + type, whole.substr(0, 2000));
        SoxStat source(path);
        // Without this, a cut file with no frames would let the comparison below pass on 0 against
        // 0.
        ASSERT_GT(source.field("Samples read"), 0);
        JmAifc player;
        ASSERT_EQ(player.init(path.c_str()), 1);
        ASSERT_GT(player.play(), 0);
        ASSERT_TRUE(eventually(ended));
        EXPECT_EQ(SoxStat(captured()).field("Samples read"), 2 * source.field("Samples read"));
    }
}

// A clip taken at init under a checked name whose folder is swapped for a link before start:
// start refuses the clip the name now leads to, and nothing reaches the output.
TEST_F(JmAifcTest, StartRefusesACheckedNameNowLeadingElsewhere)
{
    std::string clip = readFile(make({"swapped", "aiff", 8000, 1, 16, "signed-integer", 0.2}));
    std::string path = checkedFigure(dir, "clip.aiff", clip, clip);
    ASSERT_FALSE(path.empty());
    JmAifc player;
    ASSERT_EQ(player.init(path.c_str()), 1);
    swapForLink(dir);
    EXPECT_EQ(player.play(), 0);
    EXPECT_EQ(JmAifc::playing(), nullptr);
    EXPECT_EQ(player.audioFd(), nullptr);
    // The capture file must not even have been created, so the refusal has to come before any
    // output is opened.
    EXPECT_NE(access(captured().c_str(), F_OK), 0);
}

TEST_F(JmAifcTest, AClipNeedsAnAudioOutput)
{
    std::string clip = make({"fine", "aiff", 8000, 1, 16, "signed-integer", 0.1});
    const struct {
        std::string device;
        // The result expected of init, which already tries the output: a bad device is reported
        // before play is called.
        int playable;
    } outputs[] = {
        {"null", 1},      {"capture:" + capture, 1}, {"capture:" + dir.file("no-such-folder"), 0},
        {"alsa:null", 1}, {"alsa:no-such-pcm", 0},   {"speaker", 0},
    };
    for (const auto& o : outputs) {
        hdspSetDevice(o.device.c_str());
        JmAifc player;
        EXPECT_EQ(player.init(clip.c_str()), o.playable) << o.device;
    }
}

TEST_F(JmAifcTest, OneClipPlaysAtATime)
{
    hdspSetDevice("null"); // paced by the clip's rate, so the clip is still playing below
    std::string path = make({"long", "aiff", 8000, 1, 16, "signed-integer", 30});
    JmAifc first, second;
    ASSERT_EQ(first.init(path.c_str()), 1);
    ASSERT_EQ(second.init(path.c_str()), 1);
    int id = first.play();
    ASSERT_GT(id, 0);
    EXPECT_EQ(first.audioPid(), id);
    // The player that holds the guard is refused as well, so a second play() does not restart the
    // clip.
    EXPECT_EQ(first.play(), 0);
    EXPECT_EQ(second.play(), 0);
    {
        // This player is destroyed while first still plays, and must not release a guard it never
        // held; the check after the block would show it.
        JmAifc detecting; // as the media window makes one to test another file
        EXPECT_EQ(detecting.init(path.c_str()), 1);
    }
    EXPECT_EQ(JmAifc::playing(), &first);
    EXPECT_EQ(second.play(), 0);

    first.stop();
    EXPECT_EQ(JmAifc::playing(), nullptr);
    EXPECT_EQ(first.audioPid(), -1);
    EXPECT_EQ(first.audioPort(), nullptr);
    EXPECT_EQ(first.audioBuf(), nullptr);
    int next = second.play();
    EXPECT_GT(next, 0);
    // Each play gets a new id, so an old id cannot be mistaken for the clip playing now.
    EXPECT_NE(next, id);
    EXPECT_EQ(JmAifc::playing(), &second);
    // A player that goes while it plays ends its clip and gives the guard back.
    {
        JmAifc third;
        ASSERT_EQ(third.init(path.c_str()), 1);
        // The guard must be free before third can play. The 30 second clip is then still running
        // when third leaves the block, so its destructor has to end it.
        second.close();
        ASSERT_GT(third.play(), 0);
    }
    EXPECT_EQ(JmAifc::playing(), nullptr);
}

TEST_F(JmAifcTest, AClipPlaysAgainAfterItEnded)
{
    std::string path = make({"again", "au", 8000, 1, 16, "signed-integer", 0.3});
    JmAifc player;
    ASSERT_EQ(player.init(path.c_str()), 1);
    int first = player.play();
    ASSERT_GT(first, 0);
    ASSERT_TRUE(eventually(ended));
    // The id stays readable after a clip ends by itself, whereas stop() sets it to -1.
    EXPECT_EQ(player.audioPid(), first);
    int second = player.play();
    ASSERT_GT(second, 0);
    EXPECT_NE(second, first);
    ASSERT_TRUE(eventually(ended));
    // 0.3 seconds at 8000 is 2400 frames, on two channels. A total of 4800 after two plays shows
    // that the second capture replaced the first instead of adding to it.
    EXPECT_EQ(SoxStat(captured()).field("Samples read"), 2 * 2400);
}

} // namespace
