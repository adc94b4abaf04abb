// Audio ports over the device stand-in: configuration, device parameters, the ring, the
// fill point, and output into the capture sink (checked with sox) and through ALSA.

#include "audio/al.h"
#include "platform/hdsp/hdsp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Error codes in the order the library raised them. It is shared by the tests, so SetUp empties
// it.
std::vector<long> reported;
void recordError(long error, const char*, ...)
{
    reported.push_back(error);
}

// Gives each test a fresh directory for the capture sink, known device parameters and a recording
// error handler.
class ALportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = ALseterrorhandler(recordError);
        reported.clear();
        // The sink writes a WAV file named after the port into this directory, so a port opened as
        // "tone" leaves tone.wav there.
        hdspSetDevice(("capture:" + dir.path()).c_str());
        // Device parameters outlast a port, so the rate and gains a previous test changed are set
        // back. The count passed below is that of array elements, two for each parameter.
        int32_t reset[] = {AL_PARAM_OUTPUT_RATE, 48000, AL_PARAM_LEFT_GAIN, 255,
                           AL_PARAM_RIGHT_GAIN,  255};
        ALsetparams(AL_DEVICE, reset, 6);
    }
    void TearDown() override
    {
        ALseterrorhandler(previous);
        hdspSetDevice(nullptr);
    }
    // Polls, for a bounded time, until the device has taken everything.
    static bool drained(ALport p)
    {
        // 2000 waits of 5 ms bound the polling to about ten seconds of sleep, so a stuck device
        // fails the test instead of hanging it.
        for (int i = 0; i < 2000 && ALgetfilled(p) > 0; i++)
            usleep(5000);
        return ALgetfilled(p) == 0;
    }
    // Opens an output port. The width is in bytes per sample and the queue is in the caller's
    // samples, not in frames or device words. The setters' results are not checked here; a failed
    // open shows as a null port.
    ALport open(int channels, int width, int queue, const char* name = "test")
    {
        ALportConfig* c = ALnewconfig();
        ALsetchannels(c, channels);
        ALsetwidth(c, width);
        ALsetqueuesize(c, queue);
        ALport p = ALopenport(name, "w", c);
        // The port must go on working after its configuration is freed.
        ALfreeconfig(c);
        return p;
    }
    TempDir dir;
    ALerrorHandler previous;
};

TEST_F(ALportTest, ConfigurationsRefuseWhatPortsCannotDo)
{
    ALportConfig* c = ALnewconfig();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->queueSize, 100000);
    // The largest queue is 262139 samples: one more is refused, and so is zero.
    EXPECT_EQ(ALsetqueuesize(c, 262140), -1);
    EXPECT_EQ(errno, 10);
    EXPECT_EQ(ALsetqueuesize(c, 0), -1);
    EXPECT_EQ(ALsetqueuesize(c, 262139), 0);
    EXPECT_EQ(ALsetwidth(c, 3), -1);
    EXPECT_EQ(ALsetchannels(c, 3), -1);
    // The four refusals in order: two queue sizes, a width and a channel count. The accepted size
    // in between adds nothing.
    EXPECT_EQ(reported, (std::vector<long> {10, 10, 8, 17}));
    EXPECT_EQ(ALopenport("x", "q", c), nullptr);
    EXPECT_EQ(errno, 5);
    ASSERT_EQ(ALfreeconfig(c), 0);
    // A copy whose stamp is cleared stands for a configuration that is not valid. Both a setter
    // and the open call must notice it.
    ALportConfig stale = _ALdefault_config;
    stale.stamp = 0;
    EXPECT_EQ(ALsetwidth(&stale, 2), -1);
    EXPECT_EQ(errno, 2);
    EXPECT_EQ(ALopenport("x", "w", &stale), nullptr);
    EXPECT_EQ(errno, 2);

    // A silenced library reports nothing but still fails.
    ALseterrorhandler(nullptr);
    reported.clear();
    EXPECT_EQ(ALsetchannels(&stale, 2), -1);
    EXPECT_TRUE(reported.empty());
}

TEST_F(ALportTest, RingSizesFollowTheQueueAndTheDeviceChannels)
{
    ALport stereo = ALopenport("s", "w", nullptr);
    ASSERT_NE(stereo, nullptr);
    // The default queue of 100000 stereo samples needs as many device words, and the ring has one
    // word more.
    EXPECT_EQ(stereo->ringWords, 100001);
    // The mapping is 16 bytes of header followed by 4-byte words, 400020 bytes here.
    EXPECT_EQ(stereo->mapLength, 16 + 4 * 100001);
    // Stereo samples convert one by one, so no frame has to be split at the ring's end.
    EXPECT_EQ(stereo->wrapTransfer, nullptr);
    ALport mono = open(1, 2, 1000);
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(mono->deviceChannels, 2);
    // Each mono sample fills two device words: 2 * 1000 + 1.
    EXPECT_EQ(mono->ringWords, 2001);
    EXPECT_EQ(mono->bulkTransfer, _ALWriteMonoToStereo_16t);
    ALport four = open(4, 1, 10);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->deviceChannels, 4);
    EXPECT_EQ(four->wrapTransfer, _ALWrite4ChanTo4Chan_8w);

    int16_t six[6] = {};
    // Six samples are not a whole number of four-channel frames. The write is refused as a whole,
    // and the queue stays empty.
    EXPECT_EQ(ALwritesamps(four, six, 6), -1);
    EXPECT_EQ(errno, 21);
    EXPECT_EQ(ALgetfilled(four), 0);
    for (ALport p : {stereo, mono, four})
        EXPECT_EQ(ALcloseport(p), 0);
}

TEST_F(ALportTest, DeviceParameters)
{
    // A requested rate, the device code it maps to and the rate read back. 46050 settles on 44100,
    // 47000 on 48000, and 1000 is raised to 4000. The negative entries are special settings that
    // read back unchanged.
    struct Rate {
        int32_t set, code, readBack;
    } rates[] = {
        {46050, 4, 44100}, {47000, 0, 48000}, {50000, 0, 48000}, {16000, 32, 16000},
        {1000, 126, 4000}, {-1, 1, -1},       {-3, 28, -3},
    };
    for (const Rate& r : rates) {
        // The conversion takes real rates, so the negative entries try 48000 here, whose code is
        // 0.
        EXPECT_EQ(_ALratetohdsp(r.set > 0 ? r.set : 48000), r.set > 0 ? r.code : 0);
        int32_t set[] = {AL_PARAM_OUTPUT_RATE, r.set};
        ASSERT_EQ(ALsetparams(AL_DEVICE, set, 2), 0);
        // The 7 must be overwritten by the query, which shows that the second pair is filled in as
        // well.
        int32_t get[] = {AL_PARAM_OUTPUT_RATE, 0, AL_PARAM_OUTPUT_GROUP, 7};
        ASSERT_EQ(ALgetparams(AL_DEVICE, get, 4), 0);
        EXPECT_EQ(get[1], r.readBack) << r.set;
        EXPECT_EQ(get[2], AL_PARAM_OUTPUT_GROUP);
        EXPECT_EQ(get[3], r.code == 28 || r.code == 126 ? 1 : 0) << r.set; // second clock group
    }
    // An input rate of -1 is not sent.
    int32_t keep[] = {AL_PARAM_INPUT_RATE, 22050};
    ALsetparams(AL_DEVICE, keep, 2);
    int32_t none[] = {AL_PARAM_INPUT_RATE, -1};
    ALsetparams(AL_DEVICE, none, 2);
    int32_t in[] = {AL_PARAM_INPUT_RATE, 0};
    ALgetparams(AL_DEVICE, in, 2);
    // The rate set before the -1 is still in force.
    EXPECT_EQ(in[1], 22050);

    // Full scale means no attenuation and zero means the greatest, 255. Values outside that range
    // are clamped: -5 acts as 0 and 300 as 255.
    EXPECT_EQ(_ALmultiplier_to_atten(8388607), 0);
    EXPECT_EQ(_ALmultiplier_to_atten(0), 255);
    EXPECT_EQ(_ALatten_to_multiplier(-5), 8388607);
    EXPECT_EQ(_ALatten_to_multiplier(300), 0);
    int32_t att[] = {AL_PARAM_LEFT_ATTENUATION, 17};
    ALsetparams(AL_DEVICE, att, 2);
    // Cleared so that the 17 below can come only from the library.
    att[1] = 0;
    ALgetparams(AL_DEVICE, att, 2);
    EXPECT_EQ(att[1], 17);

    // Only the first 31 pairs of a long buffer are sent and filled in.
    std::vector<int32_t> many;
    // Parameters 100 to 134 get the values 0 to 34. The 31st pair, parameter 130 with value 30, is
    // the last to be sent.
    for (int i = 0; i < 35; i++)
        many.insert(many.end(), {100 + i, i});
    ASSERT_EQ(ALsetparams(AL_DEVICE, many.data(), 70), 0);
    // -7 marks values the query leaves alone; index 63, the value of the 32nd pair, must still
    // hold it.
    std::vector<int32_t> back(70, -7);
    for (int i = 0; i < 35; i++)
        back[2 * i] = 100 + i;
    ASSERT_EQ(ALgetparams(AL_DEVICE, back.data(), 70), 0);
    EXPECT_EQ(back[2 * 30 + 1], 30);
    EXPECT_EQ(back[2 * 31 + 1], -7);
    int32_t probe[] = {131, 0};
    ALgetparams(AL_DEVICE, probe, 2);
    EXPECT_EQ(probe[1], 0); // never sent

    // Each kind of bad argument has its own error: an unknown device, a null buffer, a negative
    // length and an odd length.
    EXPECT_EQ(ALgetparams(2, back.data(), 2), -1);
    EXPECT_EQ(errno, 3);
    EXPECT_EQ(ALgetparams(1, nullptr, 2), -1);
    EXPECT_EQ(errno, 14);
    EXPECT_EQ(ALsetparams(1, back.data(), -2), -1);
    EXPECT_EQ(errno, 15);
    EXPECT_EQ(ALsetparams(1, back.data(), 3), -1);
    EXPECT_EQ(errno, 16);
}

// The capture sink's WAV file, as sox's statistics see it.
std::map<std::string, double> soxStat(const std::string& wav)
{
    std::string out = wav + ".stat";
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The stat effect reports on stderr, so that stream goes to the file along with stdout.
        dup2(fd, 2);
        dup2(fd, 1);
        execlp("sox", "sox", wav.c_str(), "-n", "stat", (char*)nullptr);
        // Reached only if sox could not be started. The child must not return into the test
        // runner.
        _exit(127);
    }
    int status;
    waitpid(pid, &status, 0);
    std::map<std::string, double> stat;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) {
        size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string key = line.substr(0, colon);
        // Blanks before the colon are cut but those inside stay, hence keys such as "RMS
        // amplitude". A key of blanks alone becomes empty, as npos + 1 is 0.
        key.erase(key.find_last_not_of(' ') + 1);
        stat[key] = atof(line.c_str() + colon + 1);
    }
    return stat;
}

TEST_F(ALportTest, AToneReachesTheCaptureFileWithItsRateLengthAndLevel)
{
    if (access("/usr/bin/sox", X_OK) != 0)
        GTEST_SKIP() << "sox is not installed (scripts/packages/audio.txt)";
    // With the right gain at 0, just the left channel carries the tone.
    int32_t rate[] = {AL_PARAM_OUTPUT_RATE, 22050, AL_PARAM_RIGHT_GAIN, 0};
    ASSERT_EQ(ALsetparams(AL_DEVICE, rate, 4), 0);
    ALport p = open(1, 2, 4000, "tone");
    ASSERT_NE(p, nullptr);
    // Half a second of a 441 Hz sine at half scale, through a ring smaller than the tone.
    std::vector<int16_t> tone(11025);
    // 22050 / 441 makes 50 samples a cycle, and 16384 is half of the 16-bit range.
    for (size_t i = 0; i < tone.size(); i++)
        tone[i] = int16_t(std::lround(16384 * std::sin(2 * M_PI * 441 * double(i) / 22050)));
    // The queue holds 4000 of the 11025 samples, so the write has to wait for the device to make
    // room.
    ASSERT_EQ(ALwritesamps(p, tone.data(), int32_t(tone.size())), 0);
    ASSERT_TRUE(drained(p));
    ASSERT_EQ(ALcloseport(p), 0);
    auto stat = soxStat(dir.file("tone.wav"));
    // Samples are counted over both channels: the mono tone becomes 11025 stereo frames, or half a
    // second at 22050 Hz.
    EXPECT_EQ(stat["Samples read"], 2 * 11025.0);
    EXPECT_NEAR(stat["Length (seconds)"], 0.5, 1e-6);
    // Left at full gain: RMS of a half-scale sine, over both channels (right silenced).
    EXPECT_NEAR(stat["RMS     amplitude"], 0.5 / std::sqrt(2.0) / std::sqrt(2.0), 0.002);
    EXPECT_NEAR(stat["Maximum amplitude"], 0.5, 0.001);
    std::ifstream wav(dir.file("tone.wav"), std::ios::binary);
    char header[44];
    wav.read(header, 44);
    // A WAV header holds the sample rate at byte 24 and the channel count at byte 22.
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(header + 24), 22050u);
    EXPECT_EQ(*reinterpret_cast<uint16_t*>(header + 22), 2u);
}

TEST_F(ALportTest, AFrameAtTheRingsEndIsSplit)
{
    ALport p = open(1, 2, 1000, "wrap");
    ASSERT_NE(p, nullptr);
    // An empty ring whose next frame starts on its last word (the read index first, so the
    // device never sees more than half a frame waiting).
    int32_t last = p->ringWords - 1;
    __atomic_store_n(p->readIndex, last, __ATOMIC_RELEASE);
    __atomic_store_n(p->writeIndex, last, __ATOMIC_RELEASE);
    int16_t sample = 1000;
    ASSERT_EQ(ALwritesamps(p, &sample, 1), 0);
    // A 16-bit sample is scaled by 256 to the device's 24 bits, giving 256000. Its left copy lands
    // on word 2000 and its right copy on word 0.
    EXPECT_EQ(p->ringData[last], 1000 << 8);
    EXPECT_EQ(p->ringData[0], 1000 << 8);
    // The index wraps: (2000 + 2) modulo 2001 is 1.
    EXPECT_EQ(*p->writeIndex, 1);
    ASSERT_TRUE(drained(p));
    ASSERT_EQ(ALcloseport(p), 0);
    std::ifstream wav(dir.file("wrap.wav"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(wav)), std::istreambuf_iterator<char>());
    // A 44-byte header and one stereo frame of two 32-bit samples. The file holds each 24-bit
    // value shifted up by another 8 bits.
    ASSERT_EQ(bytes.size(), 44u + 8u);
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(bytes.data() + 44), (1000 << 8) << 8);
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(bytes.data() + 48), (1000 << 8) << 8);
}

TEST_F(ALportTest, TheFillPointWakesAWaitingPoll)
{
    hdspSetDevice("null");
    // At 8000 Hz the full queue lasts half a second, which leaves time to see the poll wake before
    // the ring is empty.
    int32_t rate[] = {AL_PARAM_OUTPUT_RATE, 8000};
    ALsetparams(AL_DEVICE, rate, 2);
    ALport p = open(1, 2, 4000);
    ASSERT_NE(p, nullptr);
    std::vector<int16_t> full(4000, 1);
    ASSERT_EQ(ALwritesamps(p, full.data(), 4000), 0);
    // Asks to be woken once there is room for 1000 samples, that is, with at most 3000 of the 4000
    // still queued.
    ASSERT_EQ(ALsetfillpoint(p, 1000), 0);
    struct pollfd fd = {ALringfd(p), POLLOUT, 0};
    // Whenever the descriptor says writable, the room asked for is there.
    if (poll(&fd, 1, 0) == 1) {
        EXPECT_LE(ALgetfilled(p), 3000);
    }
    ASSERT_EQ(poll(&fd, 1, 10000), 1);
    EXPECT_LE(ALgetfilled(p), 3000);
    // Some samples remain, so the wakeup came from the fill point and not from an empty queue.
    EXPECT_GT(ALgetfilled(p), 0);
    EXPECT_EQ(ALcloseport(p), 0);
    // A zeroed port is refused with its own error.
    _ALport stale = {};
    EXPECT_EQ(ALsetfillpoint(&stale, 1), -1);
    EXPECT_EQ(errno, 1);
}

TEST_F(ALportTest, AlsaPlaysToItsNullDevice)
{
    hdspSetDevice("alsa:null");
    ALport p = open(2, 2, 4800, "alsa");
    ASSERT_NE(p, nullptr) << "errno " << errno;
    // Twice the queue's 4800 samples, so the write must continue as ALSA takes data. The
    // multiplication spreads the values over the 16-bit range.
    std::vector<int16_t> noise(9600);
    for (size_t i = 0; i < noise.size(); i++)
        noise[i] = int16_t(i * 7919);
    ASSERT_EQ(ALwritesamps(p, noise.data(), int32_t(noise.size())), 0);
    EXPECT_TRUE(drained(p));
    EXPECT_EQ(ALcloseport(p), 0);

    hdspSetDevice("alsa:no-such-device");
    // An unknown ALSA device shows when the port is opened, not at the first write.
    EXPECT_EQ(open(2, 2, 100), nullptr);
    EXPECT_EQ(errno, 9);
}

// Without a setting, ports play on ALSA's "default" device: here ALSA's null device behind its
// file plug-in, made "default" by a configuration of the test's own, which keeps what reaches
// it. The check runs in a child, since ALSA keeps its configuration for the process.
TEST_F(ALportTest, WithoutASettingPortsPlayOnAlsasDefault)
{
    std::string played = dir.file("played.raw"), conf = dir.file("asoundrc");
    // The temporary stream closes at the end of this statement, so the configuration is complete
    // on disk before the child reads it.
    std::ofstream(conf) << "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" << played
                        << "\"\n  format \"raw\"\n}\n";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The test's file comes after ALSA's own, so its "!default" replaces the standard
        // definition.
        setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + conf).c_str(), 1);
        unsetenv("VORDIX_AUDIO_DEVICE");
        hdspSetDevice(nullptr);
        // Availability is asked only once the device name is right, so the exit code names the
        // first step that failed.
        int code = std::string(hdspDevice()) != "alsa:default" ? 2 : !hdspDeviceAvailable() ? 3 : 0;
        if (code == 0) {
            ALport p = open(2, 2, 4800);
            std::vector<int16_t> tone(9600, 1000);
            // The steps run in order and stop at the first failure. Closing the port comes before
            // the exit, which runs no destructors.
            code = !p                                      ? 4
                   : ALwritesamps(p, tone.data(), 9600) != 0 ? 5
                   : !drained(p)                            ? 6
                   : ALcloseport(p) != 0                    ? 7
                                                            : 0;
        }
        // Leaves without running the test framework's or the fixture's cleanup, which belongs to
        // the parent.
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: not ALSA's default, 3: not available, 4-7: not played";
    // 4800 stereo frames of the device's 32-bit samples.
    std::ifstream f(played, std::ios::binary | std::ios::ate);
    // Opened at its end, the file gives its size as the position: 38400 bytes.
    EXPECT_EQ(static_cast<long>(f.tellg()), 4800L * 2 * 4);
}

} // namespace
