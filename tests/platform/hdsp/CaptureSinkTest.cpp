// The capture sink: the sound a port plays, kept as a WAV file in the folder the device names,
// saved through the save door when the ring closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/hdsp/hdspSink.h"
#include "support/ReadFile.h"
#include "support/SaveCases.h"
#include "support/TempDir.h"

namespace {

// The capture of one port named "port": a second of a stereo ramp at 8000 frames a second.
bool capture(const std::string& folder)
{
    std::unique_ptr<HdspSink> sink = hdspMakeSink("capture:" + folder, "port", 2, 8000);
    if (!sink)
        return false;
    std::vector<int32_t> samples(2 * 8000);
    for (size_t i = 0; i < samples.size(); i++)
        samples[i] = int32_t(i * 97 % 65536) - 32768;
    bool written = sink->write(samples.data(), samples.size() / 2);
    return sink->finish() && written;
}

std::string folderOf(const std::string& name)
{
    return name.substr(0, name.rfind('/'));
}

TEST(CaptureSink, TheCaptureIsSavedThroughTheSaveDoor)
{
    SaveTarget target;
    target.leaf = "port.wav";
    expectSaveCases([](const std::string& name) { return capture(folderOf(name)); }, target);
}

TEST(CaptureSink, TheHeaderGivesTheSizesOfWhatWasTaken)
{
    TempDir dir;
    ASSERT_TRUE(capture(dir.path()));
    std::string wav = readFile(dir.file("port.wav"));
    ASSERT_EQ(wav.size(), 44u + 4 * 2 * 8000);
    auto word = [&](size_t at) {
        return uint32_t(uint8_t(wav[at])) | uint32_t(uint8_t(wav[at + 1])) << 8 |
               uint32_t(uint8_t(wav[at + 2])) << 16 | uint32_t(uint8_t(wav[at + 3])) << 24;
    };
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(word(4), wav.size() - 8);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(word(40), wav.size() - 44);
}

} // namespace
