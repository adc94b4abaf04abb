// Frames that ffmpeg encodes as QuickTime Animation and Video, decoded by our coders and
// compared with ffmpeg's own decoding of the same file.

#include "movie/mv_qt.h"

#include "support/ReadFile.h"
#include "support/Spawn.h"
#include "support/TempDir.h"

#include "ffmpeg_peer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Encodes the test picture into a movie, then dumps its packets and ffmpeg's decoding.
bool encode(const TempDir& dir, const std::string& codec, const std::string& pixfmt,
            std::vector<unsigned char>* packets, std::vector<unsigned char>* reference)
{
    // Codec and pixel format are part of the movie's name, so each case gets its own. The packet
    // and reference files are reused, which is why each command passes -y to overwrite.
    std::string mov = dir.file(codec + pixfmt + ".mov");
    std::string size = std::to_string(W) + "x" + std::to_string(H);
    std::vector<std::string> make = {"ffmpeg",
                                     "-hide_banner",
                                     "-loglevel",
                                     "error",
                                     "-y",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "testsrc=size=" + size + ":rate=10",
                                     "-frames:v",
                                     std::to_string(FRAMES),
                                     "-c:v",
                                     codec};
    // An empty format leaves the choice of pixel format to ffmpeg.
    if (!pixfmt.empty()) {
        make.push_back("-pix_fmt");
        make.push_back(pixfmt);
    }
    // The output path comes last because ffmpeg applies options to the file named after them.
    make.push_back(mov);
    std::string raw = dir.file("packets"), ref = dir.file("ref.rgb");
    // Three runs in order, stopping at the first failure: encode the movie, copy its packets
    // unchanged into one file without a container, and decode the same movie to rgb24.
    if (!runProgram(make) ||
        !runProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", mov, "-c:v",
                     "copy", "-f", "rawvideo", raw}) ||
        !runProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", mov, "-f",
                     "rawvideo", "-pix_fmt", "rgb24", ref}))
        return false;
    *packets = slurpFile(raw);
    *reference = slurpFile(ref);
    // Three bytes a pixel for all frames: a shorter or longer file means ffmpeg did not decode as
    // many frames as expected.
    return reference->size() == static_cast<size_t>(W * H * 3 * FRAMES);
}

// Our frames hold the picture's bottom row first; ffmpeg's rgb24 the top row first.
int worstChannelError(const std::vector<uint32_t>& ours, const unsigned char* ref, double* psnr)
{
    int worst = 0;
    double se = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            // Row y of the reference is row H - 1 - y of ours, so reference row 0 is compared with
            // our last row.
            uint32_t v = ours[static_cast<size_t>((H - 1 - y) * W + x)];
            for (int c = 0; c < 3; c++) {
                // Channel 0 is red in both layouts: the low byte of our pixel and the first of
                // three bytes in rgb24. The cast to int keeps negative differences intact.
                int d = static_cast<int>((v >> (8 * c)) & 255) - ref[(y * W + x) * 3 + c];
                worst = std::max(worst, std::abs(d));
                se += d * d;
            }
        }
    double mse = se / (W * H * 3.0);
    *psnr = mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
    return worst;
}

struct Peer : ::testing::Test {
    TempDir dir;
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so a machine without ffmpeg
        // reports a skip and not a failure.
        if (!haveFfmpeg())
            GTEST_SKIP() << "ffmpeg is not installed";
    }
};

TEST_F(Peer, AnimationFramesMatchFfmpegsDecoding)
{
    struct Case {
        const char* pixfmt;
        // Depth 16 stores five bits a channel. Two ways of filling the three low bits can differ
        // by at most 7; the other formats must match exactly.
        int depth, tolerance;
    } cases[] = {{"rgb24", 24, 0}, {"argb", 32, 0}, {"rgb555be", 16, 7}, {"gray", 40, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixfmt);
        std::vector<unsigned char> packets, ref;
        ASSERT_TRUE(encode(dir, "qtrle", c.pixfmt, &packets, &ref));
        // One frame serves the whole sequence, since later packets may code just the lines that
        // changed and rely on the picture before.
        std::vector<uint32_t> frame(static_cast<size_t>(W * H), 0);
        size_t at = 0;
        for (int f = 0; f < FRAMES; f++) {
            ASSERT_LE(at + 4, packets.size());
            // Packets lie end to end with nothing between them, so each chunk's own big-endian
            // size leads to the next. The top byte is widened first, because shifting it by 24 as
            // an int could reach the sign bit.
            size_t size = static_cast<size_t>(packets[at]) << 24 | packets[at + 1] << 16 |
                          packets[at + 2] << 8 | packets[at + 3];
            ASSERT_LE(at + size, packets.size());
            QTRLEDecompress(frame.data(), &packets[at], static_cast<int>(size), W, H, c.depth);
            at += size;
            double psnr;
            EXPECT_LE(worstChannelError(frame, &ref[static_cast<size_t>(f * W * H * 3)], &psnr),
                      c.tolerance)
                << "frame " << f;
        }
        // Ending exactly at the end of the file shows that the sizes added up and that no packet
        // was left over.
        EXPECT_EQ(at, packets.size());
    }
}

TEST_F(Peer, VideoFramesComeCloseToFfmpegsDecoding)
{
    std::vector<unsigned char> packets, ref;
    ASSERT_TRUE(encode(dir, "rpza", "", &packets, &ref));
    std::vector<uint32_t> frame(static_cast<size_t>(W * H), 0);
    size_t at = 0;
    for (int f = 0; f < FRAMES; f++) {
        ASSERT_LE(at + 4, packets.size());
        ASSERT_EQ(packets[at], 0xE1);
        // Here the first byte is the 0xE1 mark and the size has three bytes. It counts the 4
        // header bytes as well, so adding it to the position reaches the next chunk.
        size_t size =
            static_cast<size_t>(packets[at + 1]) << 16 | packets[at + 2] << 8 | packets[at + 3];
        ASSERT_LE(at + size, packets.size());
        // The decoder takes counts of 4 by 4 blocks and then the row width in pixels, so W and H
        // must be multiples of 4 for the whole picture to be covered.
        QTRPZADecompress(frame.data(), &packets[at], static_cast<int>(size), W / 4, H / 4, W);
        at += size;
        double psnr;
        // Called for the ratio alone; the worst single error is not checked here. A limit of 40
        // decibels allows a mean squared error of 65025 / 10000, about 6.5.
        worstChannelError(frame, &ref[static_cast<size_t>(f * W * H * 3)], &psnr);
        // Both decode the same colours; the in-between colours of four-colour blocks and
        // the widening of 5-bit channels round a little differently.
        EXPECT_GE(psnr, 40.0) << "frame " << f;
    }
}

} // namespace
