/*
 * Writes small images through the library, then checks both the bytes in the file and the samples
 * that come back. Most images are filled from a computed pattern, so a test can work out again
 * what any row must hold. Several tests alter the written bytes before opening them: numbers
 * swapped to the other byte order, fields damaged, or other data put in front. Reading is tried
 * through the stream, read and map accesses and from a buffer in memory. Failures leave their code
 * in VSKerrno, which is checked right after the call that set it.
 */
#include "image/vsk.h"
#include "support/SaveCases.h"
#include "support/TempDir.h"
#include "VskFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <unistd.h>

namespace {

class VskTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string path(const char* name) { return dir.file(name); }
};

// The compressed bytes of a one-row, 1-byte image written from the given samples.
std::string compressedRow(const std::string& file, const std::vector<unsigned char>& row)
{
    _vskImage* im = vskOpen(file.c_str(), "w", unsigned(VSK_RLE | VSK_BPP1), 1u,
                            unsigned(row.size()), 1u, 1u, 0, nullptr);
    // No expected encoding equals "refused", so a failure here shows up as a mismatch in the
    // caller.
    if (!im || vskWriteRowB(im, row.data(), 0, 0) != int(row.size()) || vskClose(im) != 0)
        return "refused";
    std::string bytes = slurp(file);
    // With one row each table has one entry: the row's start at 512 and its length at 516.
    return bytes.substr(be32(bytes, 512), be32(bytes, 516));
}

TEST_F(VskTest, RunLengthPacketsFollowTheLiteralAndRepeatRules)
{
    struct Case {
        std::vector<unsigned char> row;
        std::string encoded;
    };
    // A count with the top bit set is followed by that many literal values, a count without it by
    // one value to repeat, and a zero ends the row. The last two values of "pqrst" go out as
    // repeats of one: 83 p q r, 01 s, 01 t, 00. Repeats stop at 126, so 300 equal values become
    // 126 + 126 + 48. The lengths are given because the closing zero would otherwise be lost, and
    // literals are split where a letter would extend the hex escape.
    const Case cases[] = {
        {{'p', 'q', 'r', 's', 't'}, std::string("\x83pqr\x01s\x01t\x00", 9)},
        {std::vector<unsigned char>(300, 'v'), std::string("\x7ev\x7ev\x30v\x00", 7)},
        {{'v', 'v', 'w'}, std::string("\x81v\x01v\x01w\x00", 7)},
        {{'a'},
         std::string("\x01"
                     "a\x00",
                     3)},
        {{'a', 'b'},
         std::string("\x01"
                     "a\x01"
                     "b\x00",
                     5)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compressedRow(path("row"), c.row), c.encoded) << c.row.size() << " samples";

    // A literal stretch of 127 values goes out as 126 and 1 before the closing repeats.
    std::vector<unsigned char> ramp(129);
    for (size_t i = 0; i < ramp.size(); i++)
        ramp[i] = static_cast<unsigned char>(i);
    std::string enc = compressedRow(path("ramp"), ramp);
    // The packets are a literal of 126, a literal of 1, two repeats of one and the closing zero,
    // 134 bytes in all.
    ASSERT_EQ(enc.size(), 1 + 126 + 1 + 1 + 2 + 2 + 1u);
    EXPECT_EQ(uint8_t(enc[0]), 0x80 | 126);
    // The first packet takes bytes 0 to 126, so the second literal's count is at 127.
    EXPECT_EQ(uint8_t(enc[127]), 0x81);
}

TEST_F(VskTest, EveryStorageAndWidthReadsBackInEveryAccessMode)
{
    // The widths include 1 and 3, where there is little or nothing to pack, and 257 and 300, which
    // do not fit in one byte.
    const Shape shapes[] = {
        {VSK_VERBATIM | VSK_BPP1, 37, 5, 3}, {VSK_RLE | VSK_BPP1, 300, 4, 3},
        {VSK_VERBATIM | VSK_BPP2, 29, 6, 1}, {VSK_RLE | VSK_BPP2, 3, 7, 3},
        {VSK_RLE | VSK_BPP2, 1, 2, 1},       {VSK_RLE | VSK_BPP1, 257, 1, 1},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE("type " + std::to_string(s.type) + " x " + std::to_string(s.x));
        std::string file = path("img");
        ASSERT_TRUE(writePattern(file, s)) << vskErrorString(VSKerrno);
        std::string bytes = slurp(file);
        // The -1 is not an access of the library; it picks the buffer in memory instead of the
        // file.
        for (int access :
             std::initializer_list<int> {VSK_ACCESS_STREAM, VSK_ACCESS_READ, VSK_ACCESS_MAP, -1}) {
            _vskImage* im = access < 0 ? vskOpenBuf(bytes.data(), "r", bytes.size())
                                       : vskOpenExt(file.c_str(), "r", 0, access);
            ASSERT_NE(im, nullptr) << vskErrorString(VSKerrno);
            std::vector<unsigned short> got(s.x);
            // Channels last to first, so that positioning cannot lean on file order.
            for (unsigned z = s.z; z-- > 0;)
                for (unsigned y = 0; y < s.y; y++) {
                    ASSERT_EQ(vskReadRow(im, got.data(), y, z), int(s.x))
                        << vskErrorString(VSKerrno);
                    // The pattern is computed afresh for this row and channel, so a row read from
                    // the wrong place shows as a difference.
                    ASSERT_EQ(got, pattern(s.x, y, z, s.type & 0xFF))
                        << "row " << y << " channel " << z;
                }
            EXPECT_EQ(vskClose(im), 0);
        }
    }
}

TEST_F(VskTest, ByteBuffersServeOneByteImagesOnly)
{
    std::string file = path("b");
    ASSERT_TRUE(writePattern(file, {VSK_RLE | VSK_BPP1, 40, 3, 2}));
    _vskImage* im = vskOpen(file.c_str(), "r");
    ASSERT_NE(im, nullptr);
    std::vector<unsigned char> got(40);
    ASSERT_EQ(vskReadRowB(im, got.data(), 2, 1), 40);
    std::vector<unsigned short> want = pattern(40, 2, 1, 1);
    // The buffers differ in element type but compare by value, since the pattern stays within 0 to
    // 255 for one-byte images.
    EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin()));
    vskClose(im);

    ASSERT_TRUE(writePattern(file, {VSK_VERBATIM | VSK_BPP2, 4, 1, 1}));
    im = vskOpen(file.c_str(), "r");
    // A two-byte sample has no room in a byte buffer, so the call is refused, although the image
    // itself opened.
    EXPECT_EQ(vskReadRowB(im, got.data(), 0, 0), -1);
    EXPECT_EQ(VSKerrno, VSK_E_BPP);
    vskClose(im);
}

// The same image with every multi-byte number stored the other way round.
std::string littleEndian(const std::string& be, bool rle, unsigned bpp, size_t rows)
{
    std::string le = be;
    // Reverses the bytes of one number in place.
    auto swap = [&](size_t at, size_t width) {
        for (size_t i = 0; i < width / 2; i++)
            std::swap(le[at + i], le[at + width - 1 - i]);
    };
    // The header starts with six 2-byte numbers, followed by three of 4 bytes, and has one more of
    // 4 bytes at 104. The name lies between them and is text, so it stays as it is.
    for (size_t at = 0; at < 12; at += 2)
        swap(at, 2);
    for (size_t at = 12; at < 24; at += 4)
        swap(at, 4);
    swap(104, 4);
    size_t data = 512;
    // Run-length files have two tables of 4-byte entries, starts and then lengths, one entry a row
    // in each. Nine rows take 72 bytes, so their data begins at 584.
    if (rle) {
        for (size_t i = 0; i < 2 * rows; i++)
            swap(512 + 4 * i, 4);
        data += 8 * rows;
    }
    // In two-byte images the packet counts are two bytes wide as well, so all data is swapped
    // alike, whether packed or not. One-byte data has no byte order.
    if (bpp == 2)
        for (size_t at = data; at + 1 < le.size(); at += 2)
            swap(at, 2);
    return le;
}

TEST_F(VskTest, FilesOfTheOtherByteOrderReadTheSameSamples)
{
    for (const Shape& s :
         {Shape {VSK_RLE | VSK_BPP2, 50, 3, 3}, Shape {VSK_VERBATIM | VSK_BPP2, 9, 2, 1},
          Shape {VSK_RLE | VSK_BPP1, 20, 2, 1}}) {
        std::string file = path("native"), other = path("other");
        ASSERT_TRUE(writePattern(file, s));
        // The tables have an entry for every row of every channel, hence y times z.
        std::string le = littleEndian(slurp(file), s.type & VSK_RLE, s.type & 0xFF, s.y * s.z);
        // The low byte of the magic number now comes first. This shows that the bytes were really
        // swapped and the test is not reading a file in the usual order.
        ASSERT_EQ(uint8_t(le[0]), 0xDA);
        spit(other, le);
        _vskImage* im = vskOpen(other.c_str(), "r");
        ASSERT_NE(im, nullptr) << vskErrorString(VSKerrno);
        EXPECT_EQ(vskXsize(im), s.x);
        EXPECT_STREQ(vskName(im), "pattern");
        std::vector<unsigned short> got(s.x);
        for (unsigned z = 0; z < s.z; z++)
            for (unsigned y = 0; y < s.y; y++) {
                ASSERT_EQ(vskReadRow(im, got.data(), y, z), int(s.x));
                EXPECT_EQ(got, pattern(s.x, y, z, s.type & 0xFF));
            }
        vskClose(im);
    }
}

TEST_F(VskTest, CreationDerivesTheDimensionAndShortensTheName)
{
    // Sizes beyond the requested dimension are stored as 1: dimension 2 with z 9 keeps z 1. The
    // dimension itself drops when the last sizes are 1, so 3 with y 4 and z 1 becomes 2. A z above
    // 1 keeps it at 3 even when y is 1.
    struct Case {
        unsigned dim, y, z, storedDim, storedY, storedZ;
    } cases[] = {
        {3, 4, 1, 2, 4, 1}, {3, 1, 1, 1, 1, 1}, {2, 4, 9, 2, 4, 1},
        {1, 4, 9, 1, 1, 1}, {3, 1, 3, 3, 1, 3},
    };
    // One character more than is kept.
    std::string name(79, 'n');
    for (const Case& c : cases) {
        _vskImage* im = vskOpen(path("d").c_str(), "w", unsigned(VSK_VERBATIM | VSK_BPP1), c.dim,
                                2u, c.y, c.z, 0, name.c_str());
        ASSERT_NE(im, nullptr);
        ASSERT_EQ(vskClose(im), 0);
        im = vskOpen(path("d").c_str(), "r");
        ASSERT_NE(im, nullptr);
        EXPECT_EQ(vskDimension(im), c.storedDim);
        EXPECT_EQ(vskYsize(im), c.storedY);
        EXPECT_EQ(vskZsize(im), c.storedZ);
        EXPECT_EQ(std::string(vskName(im)), name.substr(0, 78));
        // Nothing written: the range stays at its starting values.
        EXPECT_EQ(vskMinValue(im), 32767);
        EXPECT_EQ(vskMaxValue(im), -32768);
        vskClose(im);
    }
}

TEST_F(VskTest, RewrittenRowsAppendAndCountTheDiscardedBytes)
{
    std::string file = path("re");
    _vskImage* im =
        vskOpen(file.c_str(), "w", unsigned(VSK_RLE | VSK_BPP1), 2u, 5u, 2u, 1u, 0, nullptr);
    unsigned char first[] = {1, 2, 3, 4, 5}, second[] = {9, 9, 9, 9, 9},
                  other[] = {7, 7, 0, 0, 200};
    ASSERT_EQ(vskWriteRowB(im, first, 0, 0), 5);
    ASSERT_EQ(vskWriteRowB(im, other, 1, 0), 5);
    // Row 0 is written a second time after row 1, so its new data goes to the end and its table
    // entry must move.
    ASSERT_EQ(vskWriteRowB(im, second, 0, 0), 5);
    ASSERT_EQ(vskClose(im), 0);
    std::string bytes = slurp(file);
    // The first row packs to 83 1 2 3, 01 4, 01 5, 00, which is 9 bytes. Two rows need 16 bytes of
    // tables, so data starts at 528.
    const uint32_t firstLength = 9, tables = 512 + 16;
    EXPECT_EQ(be32(bytes, 20), firstLength); // discarded bytes
    // 528 + 9 + 9 puts the new row 0 at 546.
    EXPECT_EQ(be32(bytes, 512), tables + firstLength + 9); // row 0 now after row 1 (9 bytes)
    // The discarded bytes are still in place; only the table no longer points to them.
    EXPECT_EQ(bytes.substr(tables, 4), std::string("\x83\x01\x02\x03", 4));
    // The smallest and largest sample are kept at 12 and 16. Both come from row 1 here, which
    // holds 0 and 200.
    EXPECT_EQ(int32_t(be32(bytes, 12)), 0);
    EXPECT_EQ(int32_t(be32(bytes, 16)), 200);

    im = vskOpen(file.c_str(), "r");
    unsigned char got[5];
    // Reading follows the table and finds the later version of the row.
    ASSERT_EQ(vskReadRowB(im, got, 0, 0), 5);
    EXPECT_EQ(0, memcmp(got, second, 5));
    vskClose(im);
}

// A picture created by name is the user's file: written beside it and put in its place only
// once its close has finished it.
TEST_F(VskTest, APictureCreatedByNameIsSavedThroughTheSaveDoor)
{
    for (Shape shape :
         {Shape {VSK_RLE | VSK_BPP1, 9, 4, 3}, Shape {VSK_VERBATIM | VSK_BPP2, 5, 2, 1}}) {
        SCOPED_TRACE(shape.type);
        // The callback writes a complete image under the name it is given and answers whether
        // every step worked, including the close.
        expectSaveCases([&](const std::string& name) { return writePattern(name, shape); });
    }
}

TEST_F(VskTest, RefusalsSetTheirCodes)
{
    std::string file = path("e");
    ASSERT_TRUE(writePattern(file, {VSK_RLE | VSK_BPP1, 4, 2, 1}));
    std::string bytes = slurp(file);
    std::vector<unsigned short> row(4);

    EXPECT_EQ(vskOpen(file.c_str(), "r+"), nullptr);
    EXPECT_EQ(VSKerrno, VSK_E_MODE);
    EXPECT_EQ(vskOpenBuf(bytes.data(), "w"), nullptr);
    EXPECT_EQ(VSKerrno, VSK_E_BUFWRITE);
    EXPECT_EQ(vskOpen(path("missing").c_str(), "r"), nullptr);
    // Failures of the system come through as plain errno values, in the same variable as the
    // library's own codes.
    EXPECT_EQ(VSKerrno, ENOENT);

    _vskImage* im = vskOpen(file.c_str(), "r");
    // The image has rows 0 and 1, so 2 is the first one out of range.
    EXPECT_EQ(vskReadRow(im, row.data(), 2, 0), -1);
    EXPECT_EQ(VSKerrno, VSK_E_RANGE);
    EXPECT_EQ(vskWriteRow(im, row.data(), 0, 0), -1);
    EXPECT_EQ(VSKerrno, VSK_E_NOTWRITE);
    vskClose(im);

    // Opened for writing and closed with no row written; the file is used again below for the read
    // of a missing row.
    im = vskOpen(path("w").c_str(), "w", unsigned(VSK_RLE | VSK_BPP1), 2u, 4u, 2u, 1u, 0, nullptr);
    EXPECT_EQ(vskReadRow(im, row.data(), 0, 0), -1);
    EXPECT_EQ(VSKerrno, VSK_E_NOTREAD);
    vskClose(im);
    // A row never written cannot be read.
    im = vskOpen(path("w").c_str(), "r");
    EXPECT_EQ(vskReadRow(im, row.data(), 0, 0), -1);
    vskClose(im);

    int fd[2];
    ASSERT_EQ(pipe(fd), 0);
    // A pipe is a valid descriptor that cannot be positioned, which sets this code apart from the
    // bad descriptor below.
    EXPECT_EQ(vskOpenFd(fd[0], "r"), nullptr);
    EXPECT_EQ(VSKerrno, VSK_E_NOSEEK);
    close(fd[0]);
    close(fd[1]);
    // The number is still in fd[0] but no longer names an open file. Nothing may be opened between
    // the close and this call, or the number could be in use again.
    EXPECT_EQ(vskOpenFd(fd[0], "r"), nullptr);
    EXPECT_EQ(VSKerrno, VSK_E_BADFD);

    // Three kinds of code share one function: a number nobody defined, an errno value passed on to
    // strerror, and a code of the library itself.
    EXPECT_EQ(std::string(vskErrorString(600)), "error code 600");
    EXPECT_EQ(std::string(vskErrorString(2)), strerror(2));
    EXPECT_EQ(std::string(vskErrorString(510)), "read row function failed");
}

// Broken files: every damage is refused with an error, never read past.
TEST_F(VskTest, DamagedFilesAreRefused)
{
    std::string file = path("g");
    ASSERT_TRUE(writePattern(file, {VSK_RLE | VSK_BPP1, 8, 2, 1}));
    const std::string good = slurp(file);
    // Stores high byte first, the order be32 reads.
    auto put32 = [](std::string& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++)
            b[at + i] = char(v >> (24 - 8 * i));
    };
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        // Damage to the header or a cut table must show at open. Damage to a row's entry or data
        // may show only when that row is read, so the image opens and the read must fail.
        bool opens;
    };
    // With two rows the starts are at 512 and 516 and the lengths at 520 and 524, so the entries
    // changed here belong to row 0. A first count of 0x7f would repeat a value 127 times in a row
    // of 8 samples, and a length of 2 ends the row's data before its closing zero.
    const Case cases[] = {
        {"header cut", [](std::string& b) { b.resize(100); }, false},
        {"tables cut", [](std::string& b) { b.resize(515); }, false},
        {"huge sizes", [](std::string& b) { b[8] = b[9] = b[10] = b[11] = '\xff'; }, false},
        {"bad magic", [](std::string& b) { b[1] = 0; }, false},
        {"bad storage", [](std::string& b) { b[2] = 7; }, false},
        {"row past the end", [&](std::string& b) { put32(b, 512, 1u << 30); }, true},
        {"row too long", [&](std::string& b) { put32(b, 520, 60000); }, true},
        {"expands too far", [&](std::string& b) { b[be32(b, 512)] = 0x7f; }, true},
        {"no terminator", [&](std::string& b) { put32(b, 520, 2); }, true},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        c.damage(bad);
        for (int access : std::initializer_list<int> {VSK_ACCESS_STREAM, VSK_ACCESS_MAP, -1}) {
            spit(file, bad);
            _vskImage* im = access < 0 ? vskOpenBuf(bad.data(), "r", bad.size())
                                       : vskOpenExt(file.c_str(), "r", 0, access);
            EXPECT_EQ(im != nullptr, c.opens) << c.what;
            if (!im)
                continue;
            std::vector<unsigned short> row(8);
            // Row 0 is the one that the cases which open have damaged.
            EXPECT_EQ(vskReadRow(im, row.data(), 0, 0), -1) << c.what;
            vskClose(im);
        }
    }
}

TEST_F(VskTest, ImagesFurtherIntoAFileOpenAtTheirBase)
{
    std::string file = path("inner");
    ASSERT_TRUE(writePattern(file, {VSK_RLE | VSK_BPP2, 12, 3, 2}));
    // The tables were written before the 1000 bytes went in front, so their row starts count from
    // the image's own beginning and the reader has to add the base.
    std::string wrapped = std::string(1000, 'x') + slurp(file);
    spit(file, wrapped);
    // A file can be mapped only from a page boundary, and 1000 is not one, so the map access also
    // has to find the image inside its mapping.
    for (int access :
         std::initializer_list<int> {VSK_ACCESS_STREAM, VSK_ACCESS_READ, VSK_ACCESS_MAP, -1}) {
        _vskImage* im = access < 0 ? vskOpenBufExt(wrapped.data(), "r", 1000, wrapped.size())
                                   : vskOpenExt(file.c_str(), "r", 1000, access);
        ASSERT_NE(im, nullptr) << access;
        std::vector<unsigned short> row(12);
        // The last row of the last channel needs both its table entries and its data found
        // relative to the base.
        ASSERT_EQ(vskReadRow(im, row.data(), 2, 1), 12);
        EXPECT_EQ(row, pattern(12, 2, 1, 2));
        vskClose(im);
    }
}

} // namespace
