// TIFF layouts the strip readers cannot read are refused with their reason, never handed back
// as a wrong picture; an RGB picture with more colours than the table holds says so; damaged
// files of every kind come back as the part that could be read, with the damage reported.
// Files are made at test time by Debian's netpbm, libtiff and ImageMagick tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "engine/engine_support.h"
#include "engine/image/error_log.h"
#include "engine/image/image_support.h"

namespace {

struct Variant {
    const char* name;
    std::vector<std::string> tiffcp; // options, between tiffcp and its files
    const char* source; // "grey16", "grey", "rgb" or "bw"
    const char* reason; // in the reported text; null: read as before
};

class TiffVariants : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new EngineTmpDir();
        ready =
            runProgramToFile({"pgmramp", "-diag", "40", "30"}, at("grey.pgm")) &&
            runProgramToFile({"ppmpat", "-madras", "40", "30"}, at("rgb.ppm")) &&
            runProgramToFile({"pamdepth", "65535", at("grey.pgm")}, at("grey16.pgm")) &&
            runProgramToFile({"pnmtotiff", "-none", at("grey.pgm")}, at("grey.tif")) &&
            runProgramToFile({"pnmtotiff", "-none", at("grey16.pgm")}, at("grey16.tif")) &&
            runProgramToFile({"pamditherbw", "-threshold", at("grey.pgm")}, at("bw.pam")) &&
            runProgramToFile({"pamtopnm", at("bw.pam")}, at("bw.pbm")) &&
            runProgramToFile({"pnmtotiff", "-none", at("bw.pbm")}, at("bw.tif")) &&
            runProgramToFile({"pnmtotiff", "-none", "-truecolor", at("rgb.ppm")}, at("rgb.tif"));
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    static std::string at(const std::string& name) { return *dir / name; }
    static EngineTmpDir* dir;
    static bool ready;
};

EngineTmpDir* TiffVariants::dir = nullptr;
bool TiffVariants::ready = false;

TEST_F(TiffVariants, UnsupportedLayoutsAreRefusedByName)
{
    ASSERT_TRUE(ready);
    const Variant variants[] = {
        {"plain grey", {"-c", "none"}, "grey", nullptr},
        {"LZW grey", {"-c", "lzw"}, "grey", nullptr},
        {"PackBits grey", {"-c", "packbits"}, "grey", nullptr},
        {"16-bit grey", {"-c", "none"}, "grey16", "samples of 16 bits"},
        {"horizontal predictor", {"-c", "lzw:2"}, "grey", "predictors"},
        {"Deflate", {"-c", "zip"}, "grey", "compression 8"},
        {"Group 3", {"-c", "g3"}, "bw", "compression 3 (CCITT Group 3)"},
        {"JPEG", {"-c", "jpeg"}, "rgb", "compression 7 (JPEG)"},
        {"separate planes", {"-c", "none", "-p", "separate"}, "rgb", "separate planes"},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        std::vector<std::string> argv = {"tiffcp"};
        argv.insert(argv.end(), v.tiffcp.begin(), v.tiffcp.end());
        std::string out = at(std::string(v.name) + ".tif");
        argv.push_back(at(std::string(v.source) + ".tif"));
        argv.push_back(out);
        ASSERT_TRUE(runProgram(argv));
        ErrorLog log;
        _Image* image = openImage(out, 0);
        if (!v.reason) {
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(firstDifference(imageRgb(image), readPnm(at("grey.pgm"))), "");
        } else {
            EXPECT_EQ(image, nullptr);
            // A refusal, which the windows show with its reason.
            EXPECT_TRUE(log.has(2208));
            std::string texts;
            for (const std::string& t : log.texts)
                texts += t + "\n";
            EXPECT_NE(texts.find(v.reason), std::string::npos) << texts;
        }
        IMAGEdestroy(image);
    }
}

// The mean difference of a channel between two pictures of the same size.
double meanError(const Rgb& a, const Rgb& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.px.size() && i < b.px.size(); i++)
        sum += std::abs(a.px[i] - b.px[i]);
    return a.px.empty() ? 0 : sum / a.px.size();
}

// The share of pixels of the same colour in two pictures of the same size.
double sameShare(const Rgb& a, const Rgb& b)
{
    size_t same = 0;
    for (size_t i = 0; i + 2 < a.px.size() && i + 2 < b.px.size(); i += 3)
        same += a.px[i] == b.px[i] && a.px[i + 1] == b.px[i + 1] && a.px[i + 2] == b.px[i + 2];
    return a.px.empty() ? 0 : 3.0 * same / a.px.size();
}

// Pictures of more colours than the table holds are drawn in the nearest of 256 colours chosen
// to cover them, never in one flat colour, and the report says so: 257 colours, a rainbow's
// 300, a plasma's tens of thousands.
TEST_F(TiffVariants, MoreColoursThanTheTableHoldsAreReducedAndSaid)
{
    ASSERT_TRUE(ready);
    std::string colours257 = "P6\n257 2\n255\n";
    for (int row = 0; row < 2; row++)
        for (int x = 0; x < 257; x++) {
            int v = x < 256 ? x : 0;
            colours257 += x == 256 && row == 1 ? std::string{'\xff', '\x01', '\0'}
                                               : std::string{(char)v, '\0', (char)(255 - v)};
        }
    std::ofstream(at("c257.ppm"), std::ios::binary) << colours257;
    ASSERT_TRUE(runProgramToFile(
        {"ppmrainbow", "-width", "300", "-height", "4", "red", "green", "blue"}, at("many.ppm")));
    ASSERT_TRUE(runProgram(
        {"convert", "-seed", "7", "-size", "256x256", "plasma:", "-depth", "8", "ppm:" + at("photo.ppm")}));
    for (const char* name : {"c257", "many", "photo"})
        ASSERT_TRUE(runProgramToFile(
            {"pnmtotiff", "-truecolor", "-lzw", at(std::string(name) + ".ppm")},
            at(std::string(name) + ".tif")));
    const struct {
        const char* name;
        const char* said; // in the report
    } cases[] = {
        {"c257", "image has more colours than the 256 its colour table holds: each pixel is "
                 "shown in the nearest of 256 colours chosen to cover the picture"},
        {"many", "image has more colours than the 256 its colour table holds: each pixel is "
                 "shown in the nearest of 256 colours chosen to cover the picture"},
        {"photo", "the nearest of 256 colours chosen to cover the picture"},
    };
    for (const auto& c : cases)
        for (const char* type : {".ppm", ".tif"}) {
            SCOPED_TRACE(c.name + std::string(type));
            ErrorLog log;
            _Image* image = openImage(at(c.name + std::string(type)), 0);
            ASSERT_NE(image, nullptr);
            ASSERT_TRUE(log.has(4200));
            std::string texts;
            for (const std::string& t : log.texts)
                texts += t + "\n";
            EXPECT_NE(texts.find(c.said), std::string::npos) << texts;
            Rgb shown = imageRgb(image);
            IMAGEdestroy(image);
            Rgb file = readPnm(at(c.name + std::string(".ppm")));
            ASSERT_EQ(shown.px.size(), file.px.size());
            Rgb flat = file;
            for (size_t i = 0; i < flat.px.size(); i++)
                flat.px[i] = file.px[i % 3];
            EXPECT_LT(meanError(shown, file), meanError(flat, file));
            EXPECT_LT(sameShare(shown, flat), 0.25);
        }
    // Cut short, the pixmap says both.
    std::string photo = readFile(at("photo.ppm"));
    ErrorLog log;
    _Image* image = openBytes(photo.substr(0, photo.size() / 2), 0);
    EXPECT_NE(image, nullptr);
    IMAGEdestroy(image);
    EXPECT_TRUE(log.has(2201));
    EXPECT_TRUE(log.has(4200));
}

// Numbers of a TIFF in its byte order.
unsigned long tiffGet(const std::string& b, size_t at, int bytes)
{
    unsigned long v = 0;
    for (int i = 0; i < bytes && at + i < b.size(); i++)
        v = v << 8 | (unsigned char)b[at + (b[0] == 'M' ? i : bytes - 1 - i)];
    return v;
}

void tiffPut(std::string& b, size_t at, int bytes, unsigned long v)
{
    for (int i = 0; i < bytes && at + i < b.size(); i++)
        b[at + (b[0] == 'M' ? bytes - 1 - i : i)] = (char)(v >> (8 * i));
}

// Where the values of a tag of the first IFD are, their size and count; count 0 when absent.
struct TiffValues {
    size_t at = 0;
    int size = 0;
    unsigned long count = 0;
};

TiffValues tiffTag(const std::string& b, unsigned tag)
{
    TiffValues v;
    size_t ifd = tiffGet(b, 4, 4);
    unsigned entries = (unsigned)tiffGet(b, ifd, 2);
    for (unsigned i = 0; i < entries; i++) {
        size_t entry = ifd + 2 + 12 * i;
        if (tiffGet(b, entry, 2) != tag)
            continue;
        v.size = tiffGet(b, entry + 2, 2) == 3 ? 2 : 4;
        v.count = tiffGet(b, entry + 4, 4);
        v.at = v.count * v.size <= 4 ? entry + 8 : tiffGet(b, entry + 8, 4);
    }
    return v;
}

struct Damage {
    const char* name;
    const char* file; // made in SetUpTestSuite or by the case's tool
    std::vector<std::string> make; // "@name" is a file in the folder; empty: file exists
    std::function<void(std::string&)> damage;
    int intactRows; // top rows that must still equal the intact picture's
};

// Keeps the first share of the bytes after the first `header` ones.
std::function<void(std::string&)> cut(double share, size_t header = 0)
{
    return [=](std::string& b) { b.resize(header + size_t((b.size() - header) * share)); };
}

// Replaces the first occurrence of a text in the header.
std::function<void(std::string&)> edit(const std::string& from, const std::string& to)
{
    return [=](std::string& b) {
        size_t at = b.find(from);
        if (at != std::string::npos)
            b.replace(at, from.size(), to);
    };
}

// Overwrites bytes of the data from `share` of the way in with ones: codes past the table.
std::function<void(std::string&)> scramble(double share, size_t length = 6)
{
    return [=](std::string& b) {
        size_t at = size_t(b.size() * share);
        for (size_t i = at; i < at + length && i < b.size(); i++)
            b[i] = '\xff';
    };
}

// The strips of a TIFF cut to a share of their bytes: the byte counts say less than the rows
// need (the IFD usually follows the strips, so the file itself cannot simply end early).
std::function<void(std::string&)> tiffStripCut(double share)
{
    return [=](std::string& b) {
        TiffValues counts = tiffTag(b, 279);
        for (unsigned long i = 0; i < counts.count; i++) {
            size_t at = counts.at + i * counts.size;
            tiffPut(b, at, counts.size, (unsigned long)(tiffGet(b, at, counts.size) * share));
        }
    };
}

// Bytes of the first strip from `skip` on overwritten with ones: codes past the LZW table.
std::function<void(std::string&)> tiffStripScramble(size_t skip)
{
    return [=](std::string& b) {
        TiffValues offsets = tiffTag(b, 273);
        size_t from = tiffGet(b, offsets.at, offsets.size) + skip;
        for (size_t i = from; offsets.count && i < from + 6 && i < b.size(); i++)
            b[i] = '\xff';
    };
}

// The size of one value of a TIFF type (1 byte for the types not listed).
int tiffTypeSize(unsigned long type)
{
    switch (type) {
    case 3:
        return 2;
    case 4:
        return 4;
    case 5:
        return 8;
    default:
        return 1;
    }
}

// The same TIFF with its directory (and what follows it) moved in front of the strips, as some
// writers lay files out: cut short, such a file keeps its directory and loses strips.
std::string directoryFirst(const std::string& b)
{
    size_t ifd = tiffGet(b, 4, 4);
    size_t tail = b.size() - ifd;
    std::string out = b.substr(0, 8) + b.substr(ifd) + b.substr(8, ifd - 8);
    auto moved = [&](unsigned long at) { return at >= ifd ? at - ifd + 8 : at + tail; };
    tiffPut(out, 4, 4, 8);
    unsigned entries = (unsigned)tiffGet(out, 8, 2);
    for (unsigned i = 0; i < entries; i++) {
        size_t entry = 8 + 2 + 12 * i;
        unsigned long count = tiffGet(out, entry + 4, 4);
        if (count * tiffTypeSize(tiffGet(out, entry + 2, 2)) > 4)
            tiffPut(out, entry + 8, 4, moved(tiffGet(out, entry + 8, 4)));
    }
    TiffValues offsets = tiffTag(out, 273);
    for (unsigned long i = 0; i < offsets.count; i++) {
        size_t at = offsets.at + i * offsets.size;
        tiffPut(out, at, offsets.size, moved(tiffGet(out, at, offsets.size)));
    }
    return out;
}

// Sets the count of a tag of the first IFD.
std::function<void(std::string&)> tiffCount(unsigned tag, unsigned long count)
{
    return [=](std::string& b) {
        size_t ifd = tiffGet(b, 4, 4);
        for (unsigned i = 0; i < tiffGet(b, ifd, 2); i++)
            if (tiffGet(b, ifd + 2 + 12 * i, 2) == tag)
                tiffPut(b, ifd + 2 + 12 * i + 4, 4, count);
    };
}

// The rows from the top that two pictures share.
int sameRowsFromTop(const Rgb& a, const Rgb& b)
{
    if (a.width != b.width)
        return 0;
    int rows = std::min(a.height, b.height);
    size_t row = (size_t)a.width * 3;
    for (int y = 0; y < rows; y++)
        if (!std::equal(a.px.begin() + y * row, a.px.begin() + (y + 1) * row,
                        b.px.begin() + y * row))
            return y;
    return rows;
}

// Damaged files of every kind the library reads: what could be read comes back, of the size
// the header gives, and the damage is reported.
TEST_F(TiffVariants, DamagedFilesAreReportedWithAPartialPicture)
{
    ASSERT_TRUE(ready);
    ASSERT_TRUE(
        runProgramToFile({"pbmtext", "-builtin", "fixed", "Vordix: damaged files"}, at("t0.pbm")) &&
        runProgramToFile({"pnmenlarge", "2", at("t0.pbm")}, at("text.pbm")) &&
        runProgramToFile({"pnmquant", "200", at("rgb.ppm")}, at("colour.ppm")));
    const char* const convert = "/usr/bin/convert";
    const std::string tiffcp = "tiffcp";
    const Damage cases[] = {
        // Netpbm: cut short, or fewer rows than the header gives.
        {"bitmap cut", "text.pbm", {}, cut(0.5, 20), 5},
        {"bitmap cut in a row", "text.pbm", {}, cut(0.93, 20), 20},
        {"bitmap taller than its data", "text.pbm", {}, edit(" 48\n", " 96\n"), 40},
        {"grey cut", "grey.pgm", {}, cut(0.5, 15), 10},
        {"grey cut in a row", "grey.pgm", {}, cut(0.97, 15), 25},
        {"grey taller than its data", "grey.pgm", {}, edit("40 30", "40 60"), 30},
        {"colour cut", "colour.ppm", {}, cut(0.6, 15), 10},
        {"colour taller than its data", "colour.ppm", {}, edit("40 30", "40 90"), 30},
        // TIFF: strips cut, strips missing, codes past the LZW table.
        {"TIFF raw grey strip cut",
         "g-none.tif",
         {tiffcp, "-c", "none", "@grey.tif", "@g-none.tif"},
         tiffStripCut(0.5),
         10},
        {"TIFF raw bitmap strip cut",
         "b-none.tif",
         {"pnmtotiff", "-none", "@text.pbm"},
         tiffStripCut(0.5),
         10},
        {"TIFF LZW grey strip cut",
         "g-lzw.tif",
         {tiffcp, "-c", "lzw", "@grey.tif", "@g-lzw.tif"},
         tiffStripCut(0.5),
         5},
        {"TIFF LZW colour strip cut",
         "c-lzw.tif",
         {tiffcp, "-c", "lzw", "@rgb.tif", "@c-lzw.tif"},
         tiffStripCut(0.5),
         5},
        {"TIFF LZW codes past the table",
         "g-lzw2.tif",
         {tiffcp, "-c", "lzw", "@grey.tif", "@g-lzw2.tif"},
         tiffStripScramble(100),
         0},
        {"TIFF LZW colour codes past the table",
         "c-lzw2.tif",
         {tiffcp, "-c", "lzw", "@rgb.tif", "@c-lzw2.tif"},
         tiffStripScramble(60),
         0},
        {"TIFF PackBits strip cut",
         "g-pb.tif",
         {tiffcp, "-c", "packbits", "@grey.tif", "@g-pb.tif"},
         tiffStripCut(0.5),
         5},
        {"TIFF PackBits bitmap strip cut",
         "b-pb.tif",
         {"pnmtotiff", "-packbits", "@text.pbm"},
         tiffStripCut(0.4),
         5},
        {"TIFF Group 4 strip cut",
         "b-g4.tif",
         {"pnmtotiff", "-g4", "@text.pbm"},
         tiffStripCut(0.5),
         5},
        {"TIFF taller than its strips",
         "g-tall.tif",
         {tiffcp, "-c", "none", "@grey.tif", "@g-tall.tif"},
         nullptr,
         30},
        {"TIFF with its directory first, cut in its strip",
         "g-first.tif",
         {tiffcp, "-c", "none", "@grey.tif", "@g-first.tif"},
         [](std::string& b) {
             b = directoryFirst(b);
             b.resize(b.size() - 600);
         },
         10},
        {"TIFF bitmap with its directory first, cut in its strips",
         "b-first.tif",
         {"pnmtotiff", "-none", "-rowsperstrip", "8", "@text.pbm"},
         [](std::string& b) {
             b = directoryFirst(b);
             b.resize(b.size() - 200);
         },
         10},
        {"TIFF without strips",
         "g-nostrips.tif",
         {tiffcp, "-c", "none", "@grey.tif", "@g-nostrips.tif"},
         tiffCount(273, 0),
         0},
        {"TIFF strip byte count past the end",
         "g-past.tif",
         {tiffcp, "-c", "none", "@grey.tif", "@g-past.tif"},
         [](std::string& b) {
             TiffValues counts = tiffTag(b, 279);
             tiffPut(b, counts.at, counts.size, counts.size == 2 ? 0xffff : 0x7fffffff);
         },
         30},
        {"TIFF raw colour strips cut",
         "c-none.tif",
         {tiffcp, "-c", "none", "-r", "5", "@rgb.tif", "@c-none.tif"},
         tiffStripCut(0.5),
         2},
        // GIF: cut short, codes past the table, an image taller than its data.
        {"GIF cut", "c.gif", {convert, "@colour.ppm", "GIF87:@c.gif"}, cut(0.5), 3},
        {"GIF cut near its end",
         "c2.gif",
         {convert, "@colour.ppm", "GIF87:@c2.gif"},
         cut(0.95),
         20},
        {"GIF codes past the table",
         "c3.gif",
         {convert, "@colour.ppm", "GIF87:@c3.gif"},
         scramble(0.6),
         0},
        {"GIF grey cut", "g.gif", {convert, "@grey.pgm", "GIF87:@g.gif"}, cut(0.6), 3},
        {"GIF interlaced cut",
         "ci.gif",
         {convert, "@colour.ppm", "-interlace", "GIF", "GIF87:@ci.gif"},
         cut(0.7),
         0},
        // Sun raster: raw and byte-encoded data cut short, a header taller than the data.
        {"Sun bitmap cut", "t.ras", {"pnmtorast", "-standard", "@text.pbm"}, cut(0.5, 32), 5},
        {"Sun grey cut", "g.ras", {"pnmtorast", "-standard", "@grey.pgm"}, cut(0.5, 32 + 768), 5},
        {"Sun byte-encoded bitmap cut",
         "tr.ras",
         {"pnmtorast", "-rle", "@text.pbm"},
         cut(0.5, 32),
         3},
        {"Sun byte-encoded colour cut",
         "cr.ras",
         {"pnmtorast", "-rle", "@colour.ppm"},
         cut(0.5, 32 + 768),
         3},
        // CALS and EPSI previews.
        {"CALS cut", "t.cal", {convert, "@text.pbm", "CALS:@t.cal"}, cut(0.7, 2048), 3},
        {"EPSI preview cut", "t.epsi", {"pbmtoepsi", "@text.pbm"}, cut(0.5), 3},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.make.empty()) {
            std::vector<std::string> argv;
            for (const std::string& a : c.make) {
                size_t mark = a.find('@');
                argv.push_back(
                    mark == std::string::npos ? a : a.substr(0, mark) + at(a.substr(mark + 1)));
            }
            // tiffcp and convert name their output; the Netpbm tools write it on stdout.
            bool named = c.make[0] == "tiffcp" || c.make[0] == convert;
            ASSERT_TRUE(named ? runProgram(argv) : runProgramToFile(argv, at(c.file)));
        }
        std::string intact = readFile(at(c.file));
        _Image* whole = openImage(at(c.file), 0);
        ASSERT_NE(whole, nullptr);
        Rgb wholeRgb = imageRgb(whole);
        IMAGEdestroy(whole);
        std::string bytes = intact;
        if (c.damage) {
            c.damage(bytes);
        } else { // the TIFF case: the height doubled in the IFD
            ASSERT_TRUE(runProgram({"tiffset", "-s", "257", "60", at(c.file)}));
            bytes = readFile(at(c.file));
        }
        ASSERT_TRUE(bytes != intact) << "the damage changed nothing";
        ErrorLog log;
        _Image* image = openBytes(bytes, 0);
        ASSERT_NE(image, nullptr) << "no picture";
        EXPECT_TRUE(log.has(2201) || log.has(4207)) << "the damage is not reported";
        Rgb got = imageRgb(image);
        EXPECT_EQ(got.width, wholeRgb.width);
        EXPECT_GE(sameRowsFromTop(got, wholeRgb), std::min(c.intactRows, wholeRgb.height))
            << firstDifference(got, wholeRgb);
        IMAGEdestroy(image);
    }
}

} // namespace
