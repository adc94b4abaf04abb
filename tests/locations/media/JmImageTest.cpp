// Raster image files read into RGBA words: grey, grey with a second channel, colour and colour
// with alpha, rows bottom first; a file made by ImageMagick; files the image library refuses.
#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "image/vsk.h"
#include "locations/media/JmImage.h"
#include "support/CheckedThenSwapped.h"
#include "support/ReadFile.h"
#include "support/Spawn.h"
#include "support/TempDir.h"

namespace {

// An image of z channels where channel c of pixel (x, y) holds value(x, y, c).
bool writeImage(const std::string& path, unsigned x, unsigned y, unsigned z, unsigned type,
                unsigned (*value)(unsigned, unsigned, unsigned))
{
    _vskImage* im = vskOpen(path.c_str(), "w", type, 3u, x, y, z, 0, "test");
    if (!im)
        return false;
    // One 16-bit buffer serves each row, even for files stored with one byte per sample; the
    // `type` passed to vskOpen sets the stored width.
    std::vector<unsigned short> row(x);
    // Channels are written as whole planes: all rows of channel 0, then all rows of channel 1, and
    // so on.
    for (unsigned c = 0; c < z; c++)
        for (unsigned r = 0; r < y; r++) {
            for (unsigned i = 0; i < x; i++)
                row[i] = static_cast<unsigned short>(value(i, r, c));
            if (vskWriteRow(im, row.data(), r, c) < 0)
                return false;
        }
    // A failed close counts as a failed write, so a caller's ASSERT_TRUE stops the test before it
    // reads an incomplete file.
    return vskClose(im) == 0;
}

unsigned pattern(unsigned x, unsigned y, unsigned c)
{
    // Different factors for x, y and c make a swapped axis or channel show up as a wrong value.
    // The mask keeps the result in a byte: (8, 4, 3) gives 56 + 52 + 150 = 258, stored as 2.
    return (x * 7 + y * 13 + c * 50) & 0xff;
}

uint8_t byteAt(const JmImage& image, unsigned x, unsigned y, unsigned b)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(image.bits());
    // Goes by memory order, not by shifts on the word, so b = 0 is the first byte in memory on any
    // host. In a picture 6 wide, (5, 7) byte 0 is at (7 * 6 + 5) * 4 = 188. The caller keeps x and
    // y inside a picture that has pixels.
    return p[(size_t(y) * image.width() + x) * 4 + b];
}

TEST(JmImageTest, ChannelsPackAsRedGreenBlueAlpha)
{
    TempDir dir;
    struct ChannelCase {
        unsigned z;
        unsigned expect[4][2]; // per output byte: channel taken (4 = 255)
    };
    // With one or two channels, channel 0 fills the first three bytes. The second channel of a
    // two-channel file does not become alpha: byte 3 is still 255.
    const ChannelCase cases[] = {
        {1, {{0, 0}, {0, 0}, {0, 0}, {4, 0}}},
        {2, {{0, 0}, {0, 0}, {0, 0}, {4, 0}}},
        {3, {{0, 0}, {1, 0}, {2, 0}, {4, 0}}},
        {4, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
    };
    for (const ChannelCase& c : cases) {
        SCOPED_TRACE(c.z);
        std::string path = dir.file("z" + std::to_string(c.z) + ".rgb");
        ASSERT_TRUE(writeImage(path, 9, 5, c.z, VSK_RLE | VSK_BPP1, pattern));
        JmImage image;
        ASSERT_EQ(image.read(path.c_str()), 1);
        ASSERT_EQ(image.width(), 9);
        ASSERT_EQ(image.height(), 5);
        EXPECT_EQ(image.imgsize(), 9u * 5 * 4);
        for (unsigned y = 0; y < 5; y++)
            for (unsigned x = 0; x < 9; x++)
                for (unsigned b = 0; b < 4; b++) {
                    unsigned channel = c.expect[b][0];
                    unsigned want = channel == 4 ? 255 : pattern(x, y, channel);
                    ASSERT_EQ(byteAt(image, x, y, b), want) << x << "," << y << " byte " << b;
                }
        image.close();
        EXPECT_EQ(image.bits(), nullptr);
    }
}

TEST(JmImageTest, GreyOf128AndWideSamplesGiveBytes)
{
    TempDir dir;
    std::string grey = dir.file("grey.rgb");
    ASSERT_TRUE(writeImage(grey, 2, 2, 1, VSK_VERBATIM | VSK_BPP1,
                           [](unsigned, unsigned, unsigned) { return 128u; }));
    JmImage image;
    ASSERT_EQ(image.read(grey.c_str()), 1);
    // Comparing the whole word relies on a little-endian host, where the fourth byte in memory is
    // the word's top byte.
    EXPECT_EQ(image.bits()[0], 0xFF808080u); // bytes 128, 128, 128, 255 in memory
    // Two-byte samples keep their high byte.
    std::string wide = dir.file("wide.rgb");
    // The channels hold 0x1234, 0x2234 and 0x3234. The low byte is the same in all three, so a
    // reader that kept it would give 0x34 everywhere.
    ASSERT_TRUE(writeImage(wide, 2, 2, 3, VSK_RLE | VSK_BPP2,
                           [](unsigned, unsigned, unsigned c) { return 0x1234u + c * 0x1000; }));
    JmImage colour;
    ASSERT_EQ(colour.read(wide.c_str()), 1);
    EXPECT_EQ(byteAt(colour, 1, 1, 0), 0x12);
    EXPECT_EQ(byteAt(colour, 1, 1, 1), 0x22);
    EXPECT_EQ(byteAt(colour, 1, 1, 2), 0x32);
    image.close();
    colour.close();
}

TEST(JmImageTest, ImageMagickFileReadsBottomRowFirst)
{
    TempDir dir;
    std::string path = dir.file("magick.rgb");
    // Red on top, blue at the bottom.
    ASSERT_TRUE(runProgram({"convert", "-size", "6x4", "xc:red", "-size", "6x4", "xc:blue",
                            "-append", "sgi:" + path}));
    JmImage image;
    ASSERT_EQ(image.read(path.c_str()), 1);
    ASSERT_EQ(image.width(), 6);
    // Two 4-row pictures stacked: rows 0 to 3 in memory are blue, rows 4 to 7 red.
    ASSERT_EQ(image.height(), 8);
    EXPECT_EQ(byteAt(image, 0, 0, 2), 255); // first row in memory: the bottom, blue
    EXPECT_EQ(byteAt(image, 0, 0, 0), 0);
    EXPECT_EQ(byteAt(image, 5, 7, 0), 255); // last row: the top, red
    image.close();
}

TEST(JmImageTest, RefusedFilesLeaveNoPixels)
{
    TempDir dir;
    // Starts with the SGI image magic number, so the first two bytes alone do not give it away.
    // The length 23 takes in the literal's closing zero byte.
    std::string junk = dir.write("junk.rgb", std::string("\x01\xda not really an image", 23));
    const std::string paths[] = {dir.file("missing.rgb"), dir.write("empty.rgb", ""), junk};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        JmImage image;
        EXPECT_EQ(image.read(path.c_str()), 0);
        EXPECT_EQ(image.bits(), nullptr);
        EXPECT_EQ(image.gId(), nullptr);
    }
}

// A checked name whose folder was swapped for a link afterwards: the picture it now leads to,
// outside, is not read.
TEST(JmImageTest, ACheckedNameNowLeadingElsewhereIsRefused)
{
    TempDir dir;
    std::string made = dir.file("made.rgb");
    ASSERT_TRUE(writeImage(made, 4, 3, 3, VSK_VERBATIM | VSK_BPP1, pattern));
    std::string bytes = readFile(made);
    // The same valid picture is passed for both contents, so a refusal can only come from where
    // the path leads, not from the data.
    std::string path = checkedThenSwapped(dir, "picture.rgb", bytes, bytes);
    ASSERT_FALSE(path.empty());
    JmImage image;
    EXPECT_EQ(image.read(path.c_str()), 0);
    EXPECT_EQ(image.bits(), nullptr);
}

// Points row `row` of channel `channel` of a run-length file past the end of the file.
void loseRow(std::string& bytes, unsigned height, unsigned row, unsigned channel)
{
    // A 512-byte header is followed by a table of 4-byte row starts, one channel after another.
    // Row 57 of channel 2 at height 138 is at 512 + 4 * (57 + 276) = 1844.
    size_t at = 512 + 4 * (size_t(row) + size_t(channel) * height);
    // The bytes are a big-endian offset, still positive as a signed 32-bit number. The explicit
    // length keeps the final zero byte, which a plain C string would drop, shifting the rest of
    // the file.
    bytes.replace(at, 4, std::string("\x7f\xff\xff\x00", 4));
}

TEST(JmImageTest, ADamagedFileKeepsTheRowsThatCouldBeRead)
{
    TempDir dir;
    const unsigned w = 9, h = 138;
    std::string path = dir.file("made.rgb");
    ASSERT_TRUE(writeImage(path, w, h, 3, VSK_RLE | VSK_BPP1, pattern));
    const std::string whole = readFile(path);
    struct Case {
        const char* what;
        std::vector<std::pair<unsigned, unsigned>> lost; // (row, channel)
        std::string (*cut)(const std::string&);
        int result;
        unsigned bad;
    };
    auto keep = [](const std::string& b) { return b; };
    // Keeps the header and both tables, row starts and row lengths: 8 bytes for each of 138 rows
    // in 3 channels, 3824 bytes in all. The 138 must stay equal to h. Capturing nothing lets the
    // lambda convert to the function pointer in Case.
    auto tablesOnly = [](const std::string& b) { return b.substr(0, 512 + 8 * 138 * 3); };
    const Case cases[] = {
        {"whole", {}, keep, 1, 0},
        {"one row of 138, its blue", {{57, 2}}, keep, 1, 1},
        {"two rows", {{0, 0}, {137, 1}}, keep, 1, 2},
        {"no row data at all", {}, tablesOnly, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = c.cut(whole);
        for (const auto& [row, channel] : c.lost)
            loseRow(bytes, h, row, channel);
        std::string damaged = dir.write("damaged.rgb", bytes);
        JmImage image;
        ASSERT_EQ(image.read(damaged.c_str()), c.result);
        // Without a result there are no pixels for byteAt to read, so the case ends here and its
        // `bad` value is not compared.
        if (!c.result) {
            EXPECT_EQ(image.bits(), nullptr);
            continue;
        }
        EXPECT_EQ(image.badRows(), c.bad);
        for (unsigned y = 0; y < h; y++) {
            bool lost = false;
            for (const auto& l : c.lost)
                lost = lost || l.first == y;
            // Losing one channel blanks the row's other colours too. In row 57 only blue is lost,
            // yet red and green, otherwise 1 and 51 at x = 4, must also be 0.
            for (unsigned b = 0; b < 3; b++)
                ASSERT_EQ(byteAt(image, 4, y, b), lost ? 0u : pattern(4, y, b)) << "row " << y;
        }
    }
}

} // namespace
