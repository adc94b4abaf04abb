// The image library's rules on small files made here: detection, layout, colour tables,
// conversions, and the refusals of broken files.
#include <gtest/gtest.h>

#include <string.h>

#include <array>

#include "engine/engine_support.h"
#include "engine/image/error_log.h"
#include "engine/image/image_support.h"
#include "engine/image/picture_headers.h"

namespace {

// Most significant byte first, the order of the fields in a Sun raster header, whatever the
// machine's own order.
std::string be32(uint32_t v)
{
    return std::string {(char)(v >> 24), (char)(v >> 16), (char)(v >> 8), (char)v};
}

// What a broken file must lead to. An `error` of 0 leaves the number unchecked, and a null `text`
// leaves the wording unchecked; that no image opens is checked in either case.
struct Refusal {
    const char* name;
    std::string bytes;
    int error;
    const char* text = nullptr; // in a report's text: the reason named
};

// GoogleTest finds this by the argument's type when it prints a parameter; without it the report
// would show the raw bytes of the struct.
void PrintTo(const Refusal& r, std::ostream* os)
{
    *os << r.name;
}

// Shared by the byte-made and the tool-made files. Each call has its own log, so a report from an
// earlier file cannot satisfy a later one.
void expectRefused(const Refusal& r)
{
    ErrorLog log;
    _Image* image = openBytes(r.bytes, 0);
    EXPECT_EQ(image, nullptr);
    // Does nothing on the null that is hoped for, and frees the image when the expectation above
    // has failed.
    IMAGEdestroy(image);
    if (r.error) {
        EXPECT_TRUE(log.has(r.error));
    }
    if (r.text) {
        // One refusal may lead to several reports, so the reason may stand in any of them, not
        // just the last.
        bool found = false;
        for (const std::string& t : log.texts)
            found = found || t.find(r.text) != std::string::npos;
        EXPECT_TRUE(found) << r.text;
    }
}

class Refused : public ::testing::TestWithParam<Refusal> { };

TEST_P(Refused, OpensNoImageAndReports)
{
    expectRefused(GetParam());
}

// Eight 32-bit fields, 32 bytes, in the order of the format. `length` counts the bytes of the
// picture data and `mapLength` those of the colour map, which comes between header and data.
std::string sunHeader(uint32_t width, uint32_t height, uint32_t depth, uint32_t length,
                      uint32_t type, uint32_t mapType, uint32_t mapLength)
{
    return be32(0x59a66a95) + be32(width) + be32(height) + be32(depth) + be32(length) + be32(type) +
           be32(mapType) + be32(mapLength);
}

// There are no four bytes for a next-directory offset in this sum, as tiffFile writes none: 8 + 2
// + 108 = 118.
const uint32_t DATA_AT = 8 + 2 + 12 * 9; // after a directory of 9 entries

// A 16 by 2 bitmap of two bytes a row in one strip of four, 122 bytes in all. The parameters break
// one thing at a time: the offsets tag left out, the strip placed elsewhere, or the directory
// placed elsewhere.
std::string bilevelTiff(int photometric, bool offsets = true, uint32_t offset = DATA_AT,
                        uint32_t ifd = 8)
{
    std::vector<std::array<uint32_t, 4>> e = {{256, 3, 1, 16},
                                              {257, 3, 1, 2},
                                              {258, 3, 1, 1},
                                              {259, 3, 1, 1},
                                              {262, 3, 1, (uint32_t)photometric},
                                              {277, 3, 1, 1},
                                              {278, 3, 1, 2},
                                              {279, 4, 1, 4}};
    // Either branch puts one entry between tags 262 and 277, so the directory keeps nine entries
    // in ascending order and DATA_AT stays right even when the strip offsets are missing.
    if (offsets)
        e.insert(e.begin() + 5, {273, 4, 1, offset});
    else
        e.insert(e.begin() + 5, {274, 3, 1, 1});
    std::string file = tiffFile(e, std::string("\xf0\x0f\x81\x18", 4));
    // Bytes 4 to 7 of the header hold the directory's offset; 5000 points far past the 122 bytes
    // of the file.
    return file.replace(4, 4, le32(ifd));
}

// Two limits are told apart here. The bytes of the picture are capped: 20000 by 20000 grey pixels
// are 400000000 bytes, 381.5 MB, reported as 382. A side is capped at 32767: pictures of 40000 by
// 2 are small in bytes, so only their width can refuse them. In the 32767 by 32767 colour case the
// byte count is 3221028867, more than a signed 32-bit number holds, and must still be seen as too
// large. Binary parts carry explicit lengths because they contain zero bytes.
const Refusal REFUSALS[] = {
    {"unknown", "hello\n", 2202},
    {"gif89a", "GIF89a" + std::string(20, '\0'), 2208, "GIF89a"},
    {"p4_one_number", "P4\n33\n", 2203},
    {"gif_screen_byte", "GIF87a" + le16(1) + le16(1) + std::string("\0\0\5", 3) + ",", 2208,
     "out of range"},
    {"eps_without_preview", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1 1\n%%EndComments\n", 0},
    {"cals_without_counts", "srcdocid: NONE" + std::string(2048, ' '), 2201, "CALS"},
    {"size_past_cap", "P5\n30000 30000\n255\n", 2208, "more than the 256 MB"},
    // A maximum sample value that is no number from 1 to 65535: no sample could be scaled.
    {"pgm_maximum_not_a_number", "P5\n16000 1\nxx\n0123456789abcdef", 2208, "maximum sample"},
    {"ppm_maximum_not_a_number", "P6\n9000 9000\nxx\n0123456789abcdef", 2208, "maximum sample"},
    {"pgm_maximum_0", "P5\n16000 1\n0\n0123456789abcdef", 2208, "maximum sample"},
    {"pgm_maximum_70000", "P5\n16000 1\n70000\n0123456789abcdef", 2208, "maximum sample"},
    {"pgm_maximum_empty", "P5\n16000 1\n\n0123456789abcdef", 2208, "maximum sample"},
    {"pgm_maximum_negative", "P5\n16000 1\n-255\n0123456789abcdef", 2208, "maximum sample"},
    {"ppm_maximum_missing", "P6\n2 2\n", 2208, "maximum sample"},
    {"size_that_wraps_32_bits", "P6\n32767 32767\n255\n", 2208, "more than the 256 MB"},
    {"cut_tiff_20000_a_side", cutGreyTiff(20000, 20000), 2208,
     "20000 by 20000 pixels take 382 MB, more than the 256 MB"},
    {"cut_tiff_30000_a_side", cutGreyTiff(30000, 30000), 2208, "more than the 256 MB"},
    {"cut_gif_20000_a_side", cutInterlacedGif(20000, 20000), 2208, "more than the 256 MB"},
    {"cut_gif_30000_a_side", cutInterlacedGif(30000, 30000), 2208, "more than the 256 MB"},
    {"cals_wider_than_32767", calsHeader("040000,000100"), 2208, "40000 by 100"},
    {"epsi_wider_than_32767",
     "%!PS-Adobe-3.0 EPSF-3.0\n%%BeginPreview: 40000 2 1 2\n% ffff\n%%EndPreview\n", 2208,
     "40000 by 2"},
    {"pbm_wider_than_32767", "P4\n40000 2\n" + std::string(10000, '\0'), 2208, "40000 by 2"},
    {"pgm_taller_than_32767", "P5\n2 40000\n255\n" + std::string(80000, '\0'), 2208, "2 by 40000"},
    {"gif_wider_than_32767",
     "GIF87a" + le16(40000) + le16(2) + std::string("\0\0\0", 3) + "," + le16(0) + le16(0) +
         le16(40000) + le16(2) + std::string("\0\2", 2),
     2208, "40000 by 2"},
    {"tiff_version_not_42", "II" + le16(0x956a) + le32(8) + std::string(40, '\0'), 2202},
    {"sun_depth_24", sunHeader(2, 2, 24, 0, 1, 0, 0) + std::string(12, '\0'), 2208, "24 bits"},
    {"sun_header_cut", sunHeader(2, 2, 8, 0, 1, 0, 0).substr(0, 20), 2201, "Sun"},
    {"sun_wider_than_32767", sunHeader(40000, 2, 8, 0, 1, 0, 0) + std::string(8, '\0'), 2208,
     "40000"},
    {"tiff_directory_past_file", bilevelTiff(0, true, DATA_AT, 5000), 2208, "directory"},
    {"tiff_wider_than_32767",
     tiffFile({{256, 3, 1, 40000}, {257, 3, 1, 1}, {273, 4, 1, 8}, {279, 4, 1, 1}}, ""), 2208,
     "40000 by 1 pixels is more than 32767 a side"},
    {"tiff_group3", tiffFile({{256, 3, 1, 8}, {257, 3, 1, 1}, {259, 3, 1, 3}, {273, 4, 1, 8}}, ""),
     2208, "compression 3 (CCITT Group 3) is not supported"},
};

INSTANTIATE_TEST_SUITE_P(Files, Refused, ::testing::ValuesIn(REFUSALS),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                             // The name becomes part of the test's name, so the entries of the
                             // table must be unique and use only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// The same refusals of files as users meet them, made by Debian's tools.
TEST(ImageRefusals, ToolMadeFilesNameTheirReason)
{
    EngineTmpDir dir;
    // Sources for the cases below: few.ppm has at most 16 colours, as a GIF needs no more than
    // 256, while many.ppm is 300 columns of changing colour, so that pnmtorast cannot use a colour
    // map and writes 24 bits a pixel.
    ASSERT_TRUE(
        runProgramToFile({"ppmpat", "-madras", "40", "30"}, dir / "rgb.ppm") &&
        runProgramToFile({"pnmquant", "16", dir / "rgb.ppm"}, dir / "few.ppm") &&
        runProgramToFile({"ppmrainbow", "-width", "300", "-height", "4", "red", "green", "blue"},
                         dir / "many.ppm") &&
        runProgramToFile({"pgmramp", "-diag", "40", "30"}, dir / "grey.pgm"));
    // The TIFF is cut at 700 bytes: its 40 by 30 grey pixels alone take 1200, and the directory is
    // written after them, so the header's offset points past the end.
    struct Made {
        const char* name;
        std::vector<std::string> tool; // writes the file on standard output
        size_t keep; // bytes kept; 0: all
        int error;
        const char* text;
    } cases[] = {
        // ImageMagick writes GIF89a unless told otherwise.
        {"GIF89a", {"/usr/bin/convert", dir / "few.ppm", "GIF:-"}, 0, 2208, "GIF89a"},
        {"TIFF cut before its directory",
         {"pnmtotiff", "-none", dir / "grey.pgm"},
         700,
         2208,
         "directory"},
        {"Sun raster of 24 bits a pixel", {"pnmtorast", dir / "many.ppm"}, 0, 2208, "24 bits"},
        // Kinds that are not read name themselves.
        {"JPEG",
         {"/usr/bin/convert", dir / "rgb.ppm", "JPEG:-"},
         0,
         2208,
         "The JPEG file cannot be shown: pictures of this kind are not read"},
        {"PNG",
         {"/usr/bin/convert", dir / "rgb.ppm", "PNG:-"},
         0,
         2208,
         "The PNG file cannot be shown: pictures of this kind are not read"},
        {"XWD",
         {"/usr/bin/convert", dir / "rgb.ppm", "XWD:-"},
         0,
         2208,
         "The XWD file cannot be shown: pictures of this kind are not read"},
        {"Netpbm arbitrary map",
         {"pamchannel", "-infile", dir / "grey.pgm", "0"},
         0,
         2202,
         "no known image type"},
    };
    for (const Made& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(runProgramToFile(c.tool, dir / "made"));
        std::string bytes = readFile(dir / "made");
        // With `keep` set, this makes sure that the cut really removes something; with 0, that the
        // tool wrote anything at all.
        ASSERT_GT(bytes.size(), c.keep);
        expectRefused({c.name, c.keep ? bytes.substr(0, c.keep) : bytes, c.error, c.text});
    }
}

// Directory entries whose values the file cannot hold, or whose type the format does not
// define, are never taken for arrays: each file is read or refused at once, whatever counts it
// gives.
TEST(ImageTiff, CountsAreBoundedByTheFile)
{
    const uint32_t huge = 0xffffffffu;
    // A height of 1 is the single blank or partly filled row that is left when the strips hold no
    // full picture. In the third case the strip starts at byte 8, so the directory's own bytes
    // serve as the four bytes of two rows. The last case declares 16000 by 16000 bytes, 244 MB,
    // which is below the size cap, so that the short strip decides and not the cap.
    struct Case {
        const char* name;
        std::string bytes;
        int height; // 0: refused
    } cases[] = {
        {"strip offsets of an unknown type with a huge count",
         tiffFile({{256, 3, 1, 16}, {257, 3, 1, 2}, {273, 65535, huge, 8}, {279, 4, 1, 4}}, ""), 1},
        {"a huge BitsPerSample count of numbers past the file",
         tiffFile({{256, 3, 1, 16}, {257, 3, 1, 2}, {258, 3, huge, 8}, {273, 4, 1, 8}}, ""), 0},
        {"a huge BitsPerSample count of an undefined type",
         tiffFile({{256, 3, 1, 16},
                   {257, 3, 1, 2},
                   {258, 7, huge - 15, 8},
                   {273, 4, 1, 8},
                   {279, 4, 1, 4}},
                  ""),
         2},
        {"a tiny file with a large raw strip",
         tiffFile({{256, 3, 1, 16000},
                   {257, 3, 1, 16000},
                   {258, 3, 1, 8},
                   {262, 3, 1, 1},
                   {273, 4, 1, 8 + 2 + 12 * 6},
                   {279, 4, 1, 0x7fffffff}},
                  std::string(4, '\x11')),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorLog log;
        _Image* image = openBytes(c.bytes, 0);
        // A refused file counts as height 0, so one comparison covers both outcomes.
        EXPECT_EQ(image ? IMAGEinqHeight(image) : 0, c.height);
        EXPECT_TRUE(image || log.has(2208));
        IMAGEdestroy(image);
    }
}

// A TIFF whose strips are missing or lie past its end is not refused: the picture keeps its
// width and one blank row, as no strip holds any, and the damage is reported.
TEST(ImageTiff, MissingStripsAreReportedNotRefused)
{
    // The first file has no strip offsets at all; in the second the strip begins at byte 5000 of a
    // 122-byte file.
    for (const std::string& file : {bilevelTiff(0, false), bilevelTiff(0, true, 5000)}) {
        ErrorLog log;
        _Image* image = openBytes(file, 0);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(IMAGEinqWidth(image), 16);
        EXPECT_EQ(IMAGEinqHeight(image), 1);
        // Sixteen one-bit pixels are two bytes, and zero is white in a bitmap.
        EXPECT_EQ(std::string((char*)IMAGEinqBits(image), 2), std::string(2, '\0'));
        EXPECT_TRUE(log.has(2201));
        IMAGEdestroy(image);
    }
}

// `rows` is packed eight pixels to a byte, each row starting on a new byte; it may be shorter than
// the header promises, which the short-file test uses.
std::string p4(int width, int height, const std::string& rows)
{
    return "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n" + rows;
}

TEST(ImageLayout, StrideAndRowOrderFollowTheMode)
{
    // A 33-pixel bitmap of two rows, behind a comment line.
    std::string file =
        "# made here\n" + p4(33, 2, std::string("\xff\0\0\0\x80", 5) + std::string(5, '\0'));
    // 33 pixels need five bytes, the fifth holding a single pixel. Modes 0, 2 and 7 keep rows at
    // five bytes, mode 3 pads them to six and mode 1 to eight. Only mode 1 turns the row order
    // round.
    struct {
        int mode, stride;
        bool bottomUp;
    } modes[] = {{0, 5, false}, {1, 8, true}, {2, 5, false}, {3, 6, false}, {7, 5, false}};
    for (const auto& m : modes) {
        _Image* image = openBytes(file, m.mode);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(IMAGEinqStride(image), m.stride) << "mode " << m.mode;
        EXPECT_EQ(IMAGEinqFormat(image), m.mode);
        // With two rows stored bottom-up, the file's first row is the second in the buffer, one
        // stride in.
        unsigned char* first = IMAGEinqBits(image) + (m.bottomUp ? m.stride : 0);
        EXPECT_EQ(first[0], 0xff) << "mode " << m.mode;
        IMAGEdestroy(image);
    }
}

// Sizes come back as -1, pointers as null and conversions as 0. Other tests here rely on the last
// call: they destroy an image without checking whether one was opened.
TEST(ImageLayout, InquiriesTolerateNoImage)
{
    EXPECT_EQ(IMAGEinqWidth(nullptr), -1);
    EXPECT_EQ(IMAGEinqHeight(nullptr), -1);
    EXPECT_EQ(IMAGEinqDepth(nullptr), -1);
    EXPECT_EQ(IMAGEinqBits(nullptr), nullptr);
    EXPECT_EQ(IMAGEdither(nullptr), 0);
    EXPECT_EQ(IMAGEconvertDepth(nullptr, 8, nullptr), 0);
    IMAGEdestroy(nullptr);
}

// Red, blue, red: red is met first and becomes entry 0, blue entry 1, so the pixels read 0, 1, 0.
// An entry takes four bytes, the three channels and a fourth that is 1 in these filled entries.
TEST(ImageColourTable, EntriesInOrderOfFirstAppearance)
{
    std::string file = "P6\n3 1\n255\n" + std::string("\xff\0\0\0\0\xff\xff\0\0", 9);
    _Image* image = openBytes(file, 0);
    ASSERT_NE(image, nullptr);
    int size = 0, used = 0;
    unsigned char* lut = IMAGEinqLut(image, &size, &used);
    EXPECT_EQ(size, 256);
    EXPECT_EQ(used, 2);
    EXPECT_EQ(std::string((char*)lut, 8), std::string("\xff\0\0\1\0\0\xff\1", 8));
    EXPECT_EQ(std::string((char*)IMAGEinqBits(image), 3), std::string("\0\1\0", 3));
    IMAGEdestroy(image);
}

TEST(ImageColourTable, TooManyColoursStopAndReport)
{
    // Colour i is (i mod 256, i / 256, 7), so all 257 differ: number 256 is (0, 1, 7) and not (0,
    // 0, 7) again. That is one more than the table holds, and the second row repeats the first.
    ErrorLog log;
    std::string pixels;
    for (int i = 0; i < 257; i++)
        pixels += std::string {(char)i, (char)(i >> 8), 7};
    _Image* image = openBytes("P6\n257 2\n255\n" + pixels + pixels, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(log.has(4200));
    int size = 0, used = 0;
    IMAGEinqLut(image, &size, &used);
    EXPECT_EQ(used, 256);
    IMAGEdestroy(image);
}

// Grey pictures are read into the picture's rows and indexed there: while the values met run
// from black up in order they are their own indices, and the rows met after that are not.
TEST(ImageColourTable, GreyIndicesInOrderOfFirstAppearance)
{
    // In the broken ramp 5 is the third value met and gets index 2, which pushes 2 to index 3 and
    // 3 to index 4. Bottom-up, the file's second row comes first in the buffer, and its 7, the
    // sixth value met, gets index 5. Samples are scaled to 255: with a maximum of 15, 7 becomes 7
    // * 255 / 15 = 119, or 0x77. In the short files only complete rows stay, or one blank row with
    // an empty table when there is none.
    struct {
        const char* name;
        std::string file;
        int mode;
        std::string indices; // in the buffer's order
        std::string greys; // of the table's entries
        bool damaged;
    } cases[] = {
        {"a ramp", "P5\n4 2\n255\n" + std::string("\0\1\2\3\3\2\1\0", 8), 0,
         std::string("\0\1\2\3\3\2\1\0", 8), std::string("\0\1\2\3", 4), false},
        {"a ramp broken", "P5\n4 2\n255\n" + std::string("\0\1\5\2\1\0\5\3", 8), 0,
         std::string("\0\1\2\3\1\0\2\4", 8), std::string("\0\1\5\2\3", 5), false},
        {"rows bottom-up, padded", "P5\n5 2\n255\n" + std::string("\0\1\2\3\4\7\0\1\2\3", 10), 1,
         std::string("\5\0\1\2\3\0\0\0\0\1\2\3\4\0\0\0", 16), std::string("\0\1\2\3\4\7", 6),
         false},
        {"four bits", "P5\n3 1\n15\n" + std::string("\0\x0f\7", 3), 0, std::string("\0\1\2", 3),
         std::string("\0\xff\x77", 3), false},
        {"two bytes", "P5\n2 1\n65535\n" + std::string("\xff\xff\0\0", 4), 0,
         std::string("\0\1", 2), std::string("\xff\0", 2), false},
        {"the first row short", "P5\n4 2\n255\n" + std::string("\5\6", 2), 0, std::string(4, '\0'),
         "", true},
        {"the second row short", "P5\n2 3\n255\n" + std::string("\0\1\1", 3), 0,
         std::string("\0\1", 2), std::string("\0\1", 2), true},
    };
    for (const auto& c : cases) {
        ErrorLog log;
        _Image* image = openBytes(c.file, c.mode);
        ASSERT_NE(image, nullptr) << c.name;
        // The whole buffer is compared, padding included, so its length comes from the stride and
        // the height kept, not from the header of the file.
        long bytes = (long)IMAGEinqStride(image) * IMAGEinqHeight(image);
        EXPECT_EQ(std::string((char*)IMAGEinqBits(image), bytes), c.indices) << c.name;
        int size = 0, used = 0;
        unsigned char* lut = IMAGEinqLut(image, &size, &used);
        std::string greys;
        // One channel of each four-byte entry is enough to identify a grey.
        for (int i = 0; i < used; i++)
            greys += (char)lut[i * 4];
        EXPECT_EQ(greys, c.greys) << c.name;
        // Checked both ways: a cut file must report 2201, and a whole one must not.
        EXPECT_EQ(log.has(2201), c.damaged) << c.name;
        IMAGEdestroy(image);
    }
}

TEST(ImageConversions, DitherIsAFixedThreshold)
{
    // The channels add up to 200 + 200 + 99 = 499 in the first pixel and 500 in the second, one on
    // each side of the threshold.
    _Image* image = openBytes("P6\n2 1\n255\n" + std::string("\xc8\xc8\x63\xc8\xc8\x64", 6), 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(IMAGEdither(image), 1);
    EXPECT_EQ(IMAGEinqDepth(image), 1);
    EXPECT_EQ(IMAGEinqBits(image)[0], 0x80); // sum 499 is ink, 500 is not
    int size = 0, used = 0;
    unsigned char* lut = IMAGEinqLut(image, &size, &used);
    // The image now has a table of two entries, black and then white, with none counted as used.
    // The bits are read as ink directly, as imageRgb does at a depth of one, and not through this
    // table.
    EXPECT_EQ(size, 2);
    EXPECT_EQ(used, 0);
    EXPECT_EQ(std::string((char*)lut, 7), std::string("\0\0\0\0\xff\xff\xff", 7));
    IMAGEdestroy(image);
}

TEST(ImageConversions, RepackingKeepsIndices)
{
    // Sixteen different greys in order of appearance get the indices 0 to 15, the most that four
    // bits can hold.
    std::string greys;
    for (int i = 0; i < 16; i++)
        greys += (char)(i * 16);
    _Image* image = openBytes("P5\n16 1\n255\n" + greys, 0);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(IMAGEconvertDepth(image, 4, nullptr), 1);
    // Two pixels share a byte, the left one in the high half: byte 7 holds pixels 14 and 15, so
    // 0xe and 0xf.
    EXPECT_EQ(IMAGEinqBits(image)[7], 0xef);
    ASSERT_EQ(IMAGEconvertDepth(image, 8, nullptr), 1);
    EXPECT_EQ(IMAGEinqBits(image)[15], 15);
    IMAGEdestroy(image);
}

TEST(ImageNetpbm, CommentsBeforeEachHeaderLine)
{
    // The two pixels, 0x10 and 0x20, must come out as the two table entries; a comment taken for
    // data would change them. Entry 1 begins at byte 4 of the table.
    _Image* image = openBytes("P5\n# one\n2 1\n# two\n255\n\x10\x20", 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(IMAGEinqWidth(image), 2);
    int size = 0, used = 0;
    unsigned char* lut = IMAGEinqLut(image, &size, &used);
    EXPECT_EQ(used, 2);
    EXPECT_EQ(lut[4], 0x20);
    IMAGEdestroy(image);
}

TEST(ImageNetpbm, ShortFileKeepsTheRowsRead)
{
    // Three rows of one byte are declared and only one byte follows, so the height shrinks to what
    // was read.
    _Image* image = openBytes(p4(8, 3, "\xff"), 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(IMAGEinqHeight(image), 1);
    EXPECT_EQ(std::string((char*)IMAGEinqBits(image), 1), std::string("\xff", 1));
    IMAGEdestroy(image);
}

TEST(ImageSun, ByteEncodedRuns)
{
    // 0x80 introduces a run: followed by 0 it stands for a single 0x80, and followed by n and a
    // value it stands for n + 1 copies of the value. So 80 00 gives one 0x80 and 80 02 41 gives
    // three 0x41, which fills the four pixels.
    std::string file = sunHeader(4, 1, 8, 5, 2, 0, 0) + std::string("\x80\x00\x80\x02\x41", 5);
    _Image* image = openBytes(file, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(std::string((char*)IMAGEinqBits(image), 4), "\x80\x41\x41\x41");
    IMAGEdestroy(image);
}

TEST(ImageSun, LengthsAndMapsBoundedByTheImage)
{
    // A stored length far below the data, and a colour map longer than the table.
    std::string map(3 * 300, '\x11');
    // The map holds 900 bytes, 300 entries against a table of 256. The header gives two bytes of
    // data for a picture of three two-byte rows, though four follow, and only the row within the
    // stored length is kept.
    std::string file = sunHeader(2, 3, 8, 2, 1, 1, (uint32_t)map.size()) + map + "\x05\x06\x07\x08";
    _Image* image = openBytes(file, 0);
    ASSERT_NE(image, nullptr);
    int size = 0, used = 0;
    IMAGEinqLut(image, &size, &used);
    EXPECT_EQ(size, 256);
    EXPECT_LE(used, size);
    EXPECT_EQ(IMAGEinqHeight(image), 1);
    EXPECT_EQ(std::string((char*)IMAGEinqBits(image), 2), std::string("\x05\x06", 2));
    IMAGEdestroy(image);
}

TEST(ImageEpsi, PreviewRowsAsStored)
{
    // The four numbers after BeginPreview are width, height, depth and count of lines. Sixteen
    // one-bit pixels make four hex digits a line, and a set bit is black, so the digits go into
    // the rows unchanged.
    std::string file = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 16 2\n%%BeginPreview: 16 2 1 "
                       "2\n% ffff\n% 0000\n"
                       "%%EndPreview\n";
    _Image* image = openBytes(file, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(IMAGEinqWidth(image), 16);
    EXPECT_EQ(std::string((char*)IMAGEinqBits(image), 4), std::string("\xff\xff\0\0", 4));
    IMAGEdestroy(image);
}

TEST(ImageTiff, PhotometricDecidesInversion)
{
    // In the library's bitmaps 1 is ink. Photometric 0 (min-is-white) already means that and is
    // kept; 1 (min-is-black) means the opposite and has each bit turned: f0 becomes 0f and 81
    // becomes 7e.
    _Image* stored = openBytes(bilevelTiff(0), 0);
    _Image* inverted = openBytes(bilevelTiff(1), 0);
    ASSERT_NE(stored, nullptr);
    ASSERT_NE(inverted, nullptr);
    EXPECT_EQ(std::string((char*)IMAGEinqBits(stored), 4), std::string("\xf0\x0f\x81\x18", 4));
    EXPECT_EQ(std::string((char*)IMAGEinqBits(inverted), 4), std::string("\x0f\xf0\x7e\xe7", 4));
    IMAGEdestroy(stored);
    IMAGEdestroy(inverted);
}

// GIF87a with 8-bit codes: a clear code before every pixel keeps the code width at 8 bits, so
// each byte of data is one code.
std::string gifFile(int width, int height, bool interlaced, const std::string& codes,
                    int localBits = 0)
{
    // 0xf7 has the top bit set for a global table and 7 in its low three bits for 2^(7+1) = 256
    // entries, which the loop below writes as greys equal to their index.
    std::string g = "GIF87a" + le16(width) + le16(height) + std::string("\xf7\0\0", 3);
    for (int i = 0; i < 256; i++)
        g += std::string {(char)i, (char)i, (char)i};
    g += "," + le16(0) + le16(0) + le16(width) + le16(height);
    // Flags of the image: 0x40 for interlaced, 0x80 for a local table, with its size in the low
    // bits as one less than `localBits`. Four bits give 0x83 and sixteen entries.
    g += (char)((interlaced ? 0x40 : 0) | (localBits ? 0x80 | (localBits - 1) : 0));
    // Writes nothing when `localBits` is 0. The reds start at 100, so that an entry taken from the
    // global greys by mistake shows.
    for (int i = 0; localBits && i < 1 << localBits; i++)
        g += std::string {(char)(100 + i), 0, 0};
    // The minimum code size. With 7, pixels are the codes 0 to 127, 128 clears the table, 129 ends
    // the picture, and codes start at 8 bits.
    g += '\7';
    // A block's length is one byte, so the codes are split into blocks of at most 255.
    for (size_t at = 0; at < codes.size(); at += 255) {
        std::string block = codes.substr(at, 255);
        g += (char)block.size() + block;
    }
    // An empty block ends the data and the semicolon ends the file.
    return g + std::string("\0;", 2);
}

// For pixels 3 and 4 this gives 128, 3, 128, 4, 129. Pixels must be below 128, as higher values
// are control or table codes. Without the clears the table would fill up and the codes would grow
// to 9 bits, no longer one to a byte.
std::string pixelsAsCodes(const std::vector<int>& pixels)
{
    std::string codes;
    for (int p : pixels)
        codes += std::string {(char)128, (char)p};
    return codes + (char)129;
}

TEST(ImageGif, InterlacedRowsInFourPasses)
{
    std::vector<int> pixels;
    for (int n = 0; n < 10; n++)
        pixels.push_back(n);
    _Image* image = openBytes(gifFile(1, 10, true, pixelsAsCodes(pixels)), 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(IMAGEinqDepth(image), 8);
    // Rows arrive as 0 and 8, then 4, then 2 and 6, then the odd ones. So the file's second row is
    // image row 8, and image row 1 is the sixth in the file. Each row's one pixel holds its place
    // in the file.
    const int fileRowOfImageRow[10] = {0, 5, 3, 6, 2, 7, 4, 8, 1, 9};
    for (int row = 0; row < 10; row++)
        EXPECT_EQ(IMAGEinqBits(image)[row], fileRowOfImageRow[row]) << "row " << row;
    IMAGEdestroy(image);
}

TEST(ImageGif, LocalTableOverGlobal)
{
    _Image* image = openBytes(gifFile(2, 1, false, pixelsAsCodes({3, 4}), 4), 0);
    ASSERT_NE(image, nullptr);
    int size = 0, used = 0;
    // The size follows the local table, sixteen entries and not 256, while pixels stay 8 bits
    // deep. Pixel value 3 finds red 100 + 3.
    unsigned char* lut = IMAGEinqLut(image, &size, &used);
    EXPECT_EQ(IMAGEinqDepth(image), 8);
    EXPECT_EQ(size, 16);
    EXPECT_EQ(used, 16);
    EXPECT_EQ(lut[3 * 4], 103);
    IMAGEdestroy(image);
}

TEST(ImageGif, CodesTheTableCannotHoldStopTheImage)
{
    // After a clear and one pixel the next free code is 130, so 200 names an entry that does not
    // exist. Straight after a clear only the codes below 128 stand for a pixel, and 0x85 is 133.
    // In the last case the end code comes after one of four pixels. Each time the image still
    // opens and the damage is reported.
    struct {
        const char* name;
        std::string codes;
    } broken[] = {
        {"code past the table", std::string("\x80\x05\xc8", 3)},
        {"first code after clear not a root", std::string("\x80\x85", 2)},
        {"end code before the last pixel", std::string("\x80\x05\x81", 3)},
    };
    for (const auto& b : broken) {
        ErrorLog log;
        _Image* image = openBytes(gifFile(4, 1, false, b.codes), 0);
        ASSERT_NE(image, nullptr) << b.name;
        EXPECT_TRUE(log.has(2201)) << b.name;
        IMAGEdestroy(image);
    }
}

} // namespace
