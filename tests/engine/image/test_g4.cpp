// The fax codec: our encoder's output read by libtiff, raw fax files cut from libtiff's
// output read by us, and the decoder's stops.
#include <gtest/gtest.h>

#include "engine/engine_support.h"
#include "engine/image/error_log.h"
#include "engine/image/image_support.h"

namespace {

// Wraps a T.6 code stream into a one-strip, min-is-white TIFF.
std::string wrapInTiff(int width, int height, const std::string& codes)
{
    // The code stream starts right after the directory: 8 header bytes, 2 for the entry count, 8
    // entries of 12 and 4 for the next-directory offset, so 110. A change in the number of entries
    // below has to change `entries` too, or tag 273 points into the wrong bytes.
    const uint32_t entries = 8, dataAt = 8 + 2 + 12 * entries + 4;
    auto entry = [](int tag, int type, uint32_t value) {
        // A 16-bit value (type 3) lies in the first two bytes of the four-byte value field and is
        // padded after it; a 32-bit one fills the field.
        return le16(tag) + le16(type) + le32(1) +
               (type == 3 ? le16((int)value) + le16(0) : le32(value));
    };
    // Tags go in ascending order, as TIFF asks. Tag 278 equal to the height makes the whole
    // picture one strip, and 262 as 0 makes a set bit black, the sense of the fax codes.
    return "II" + le16(42) + le32(8) + le16(entries) + entry(256, 4, width) +
           entry(257, 4, height) + entry(258, 3, 1) + entry(259, 3, 4) + entry(262, 3, 0) +
           entry(273, 4, dataAt) + entry(278, 4, height) + entry(279, 4, (uint32_t)codes.size()) +
           le32(0) + codes;
}

// The code stream of a raw fax file: what follows its dimension line.
std::string codesOf(const std::string& raw)
{
    // Only the first two line ends are searched for, since the codes are binary and may hold the
    // same byte. A raw file with a comment line would be cut one line too early.
    size_t first = raw.find('\n');
    return raw.substr(raw.find('\n', first + 1) + 1);
}

std::string encode(_Image* image)
{
    char* buffer = nullptr;
    size_t size = 0;
    // The stream sets `buffer` and `size` when it is flushed or closed, so both are read only
    // after fclose; the buffer is then ours to free.
    FILE* f = open_memstream(&buffer, &size);
    EXPECT_EQ(IMAGEwriteG4(image, f), 0);
    fclose(f);
    std::string out(buffer, size);
    free(buffer);
    return out;
}

class FaxFiles : public ::testing::Test {
protected:
    // A text bitmap, and one 3100 pixels wide whose runs need the long make-up codes.
    void SetUp() override
    {
        ASSERT_TRUE(runProgramToFile({"pbmtext", "-builtin", "fixed", "Group 4: T.6 round trip"},
                                     dir / "t0.pbm"));
        ASSERT_TRUE(runProgramToFile({"pnmenlarge", "3", dir / "t0.pbm"}, dir / "text.pbm"));
        // 3100 pixels take 388 bytes a row, the last four bits being padding.
        std::string wide = "P4\n3100 3\n";
        std::string row(388, '\0');
        // One black pixel at x = 3000, bit 0 of byte 375, after a white run of 3000, which is
        // coded as 2560 + 384 + 56.
        row[3000 / 8] = (char)0x80 >> (3000 % 8);
        std::string black(388, '\xff');
        black[387] = (char)0xf0;
        std::string mixed(388, '\xff');
        // Bytes 0, 3, 6 up to 297 turn white, giving runs of 8 white and 16 black pixels, then one
        // long black run to the edge.
        for (int i = 0; i < 100; i++)
            mixed[i * 3] = 0;
        dir.write("wide.pbm", wide + row + black + mixed);
    }
    EngineTmpDir dir;
};

TEST_F(FaxFiles, OurEncoderDecodesWithLibtiff)
{
    for (const char* name : {"text.pbm", "wide.pbm"}) {
        _Image* image = openImage(dir / name, 0);
        ASSERT_NE(image, nullptr);
        std::string raw = encode(image);
        std::string header = "G4\n" + std::to_string(IMAGEinqWidth(image)) + " " +
                             std::to_string(IMAGEinqHeight(image)) + "\n";
        EXPECT_EQ(raw.substr(0, header.size()), header);
        std::string tiff =
            dir.write(std::string(name) + ".tif",
                      wrapInTiff(IMAGEinqWidth(image), IMAGEinqHeight(image), codesOf(raw)));
        ASSERT_TRUE(runProgramToFile({"tifftopnm", tiff}, dir / "back.pnm")) << name;
        EXPECT_EQ(firstDifference(readPnm(dir / "back.pnm"), readPnm(dir / name)), "") << name;
        // And our own decoder reads what our encoder wrote.
        std::string again = dir.write(std::string(name) + ".g4", raw);
        // Row format 1 stores the rows bottom-up, so this also covers decoding into that order;
        // imageRgb turns them back.
        _Image* decoded = openImage(again, 1);
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(firstDifference(imageRgb(decoded), readPnm(dir / name)), "") << name;
        IMAGEdestroy(decoded);
        IMAGEdestroy(image);
    }
}

TEST_F(FaxFiles, RawFileCutFromLibtiffOutput)
{
    // One strip, min-is-white, so the strip is a plain T.6 stream.
    ASSERT_TRUE(runProgramToFile({"pamtotiff", "-g4", "-rowsperstrip", "100000", dir / "text.pbm"},
                                 dir / "t.tif"));
    std::string tiff = readFile(dir / "t.tif");
    ASSERT_TRUE(runProgramToFile({"tiffdump", dir / "t.tif"}, dir / "dump.txt"));
    std::string dump = readFile(dir / "dump.txt");
    // tiffdump prints a tag's value in angle brackets, so the number after the first `<` behind
    // the tag's name is taken. A tag that is not found gives 0, which the check on `count` stops
    // at.
    auto valueOf = [&](const std::string& tag) {
        size_t at = dump.find(tag);
        size_t open = dump.find('<', at);
        return at == std::string::npos ? 0UL : strtoul(dump.c_str() + open + 1, nullptr, 10);
    };
    unsigned long offset = valueOf("StripOffsets"), count = valueOf("StripByteCounts");
    ASSERT_GT(count, 0UL);
    Rgb source = readPnm(dir / "text.pbm");
    // The comment line between the magic and the dimensions has to be skipped by the reader as
    // well.
    std::string raw = "G4\n# cut from a TIFF strip\n" + std::to_string(source.width) + " " +
                      std::to_string(source.height) + "\n" + tiff.substr(offset, count);
    _Image* image = openImage(dir.write("text.g4", raw), 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(firstDifference(imageRgb(image), source), "");
    IMAGEdestroy(image);
}

TEST_F(FaxFiles, EarlyEndLeavesRowsBlankAndReportsNothing)
{
    _Image* image = openImage(dir / "text.pbm", 0);
    ASSERT_NE(image, nullptr);
    std::string codes = codesOf(encode(image));
    int width = IMAGEinqWidth(image), height = IMAGEinqHeight(image);
    IMAGEdestroy(image);
    // The log starts only now, so that it holds reports from opening the longer file and none from
    // the encoding before it.
    ErrorLog log;
    _Image* longer = openBytes(
        "G4\n" + std::to_string(width) + " " + std::to_string(height + 5) + "\n" + codes, 0);
    ASSERT_NE(longer, nullptr);
    EXPECT_TRUE(log.numbers.empty());
    Rgb rgb = imageRgb(longer);
    // Starts at the first byte of the first row past the coded ones, at three bytes a pixel; blank
    // rows are white, 255 in each channel.
    for (size_t i = (size_t)width * height * 3; i < rgb.px.size(); i++)
        ASSERT_EQ(rgb.px[i], 255);
    IMAGEdestroy(longer);
}

TEST(FaxStops, BrokenStreamsReportTheLine)
{
    // The lengths are given because the codes hold zero bytes, at which a plain literal would end.
    // In the last case 23 zero bits follow V0, more than any T.6 code begins with.
    struct {
        const char* name;
        std::string codes;
    } cases[] = {
        // V0 completes line 1 of an all-white page; then the extension code 0000001111.
        {"uncompressed", std::string("\x81\xe0", 2)},
        {"end of file", std::string("\x80", 1)},
        {"unknown code", std::string("\x80\x00\x00", 3)},
    };
    for (const auto& c : cases) {
        ErrorLog log;
        _Image* image = openBytes("G4\n8 4\n" + c.codes, 0);
        // A broken stream still gives an image; the damage shows only in the report.
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_TRUE(log.has(4207)) << c.name;
        IMAGEdestroy(image);
    }
}

} // namespace
