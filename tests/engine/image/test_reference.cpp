// Files written by Debian's image tools, decoded by the library and by the tools' own
// reference decoders, compared pixel by pixel in every layout mode.
#include <gtest/gtest.h>

#include "engine/engine_support.h"
#include "engine/image/image_support.h"

namespace {

// Runs command-line tools to make image files, then checks that the engine decodes them to the
// same pixels as a reference program. The table near the end gives the commands, the file to
// decode and the reference command for every case. The fixture makes a few source pictures once,
// and the test body runs a case's steps in order, then the reference, then opens the file in three
// modes. Everything lives in one work folder shared by the cases, so file names in the table must
// not clash in a way that changes a source.
const char* const CONVERT = "/usr/bin/convert"; // the real one, whatever PATH puts first

// One program run. Its standard output goes to the output file, which holds the picture for the
// Netpbm tools but only a log for programs such as tiffcp that are given their result file as an
// argument.
struct Step {
    std::vector<std::string>
        argv; // "@name" (after a prefix such as "GIF87:") is a file in the work folder
    std::string output;
};

// The decoded name is written without "@" because the test expands it itself, while the reference
// arguments need the "@" as they pass through run(). An empty make list means that a source
// picture is decoded directly.
struct Case {
    const char* name;
    std::vector<Step> make;
    std::string decoded;
    std::vector<std::string> reference; // writes Netpbm on stdout
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class ReferenceFiles : public ::testing::TestWithParam<Case> {
public:
    static void SetUpTestSuite()
    {
        dir = new EngineTmpDir();
        // The sources: a text bitmap, a grey ramp and a picture of 200 colours.
        std::vector<Step> sources = {
            {{"pbmtext", "-builtin", "fixed", "Vordix 37: fax and CALS"}, "t0.pbm"},
            {{"pnmenlarge", "2", "@t0.pbm"}, "text.pbm"},
            {{"pgmramp", "-diag", "67", "41"}, "ramp.pgm"},
            {{"ppmpat", "-madras", "67", "41"}, "c0.ppm"},
            {{"pnmquant", "200", "@c0.ppm"}, "colour.ppm"},
        };
        // The order matters, as pnmenlarge reads t0.pbm and pnmquant reads c0.ppm. After the first
        // failure the && skips the remaining steps, and ready stays false.
        for (const Step& step : sources)
            ready = ready && run(step);
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }

    static std::string at(const std::string& name) { return *dir / name; }

    // Static because the suite set-up calls it before a fixture object exists.
    static bool run(const Step& step)
    {
        std::vector<std::string> argv;
        for (const std::string& a : step.argv) {
            // Only the first "@" counts, and all text after it is the file name.
            // "GIF87:@colour.gif" has its mark at 6 and becomes "GIF87:" plus the full path;
            // "@text.pbm" has it at 0 and becomes the path alone; "pbm:-" has none and is passed
            // unchanged.
            size_t mark = a.find('@');
            argv.push_back(mark == std::string::npos ? a
                                                     : a.substr(0, mark) + at(a.substr(mark + 1)));
        }
        return runProgramToFile(argv, at(step.output));
    }

    static EngineTmpDir* dir;
    // Holds the result of the suite set-up so that each test can report it.
    static bool ready;
};

EngineTmpDir* ReferenceFiles::dir = nullptr;
bool ReferenceFiles::ready = true;

TEST_P(ReferenceFiles, DecodeLikeTheReferenceDecoder)
{
    ASSERT_TRUE(ready) << "the Netpbm tools could not make the sources";
    const Case& c = GetParam();
    // A case makes its own intermediate files, so it can run alone or in any order; it relies only
    // on the sources.
    for (const Step& step : c.make)
        ASSERT_TRUE(run(step)) << "making " << step.output << " failed";
    std::string referencePnm = at(std::string(c.name) + ".ref.pnm");
    ASSERT_TRUE(run(Step {c.reference, std::string(c.name) + ".ref.pnm"}))
        << "the reference decoder failed";
    Rgb expected = readPnm(referencePnm);
    // Stops a reference without pixels from being compared as if it were a picture.
    ASSERT_GT(expected.width, 0);
    // The file is opened afresh for each mode, and the expected pixels stay the same.
    for (int mode : {0, 1, 3}) {
        _Image* image = openImage(at(c.decoded), mode);
        ASSERT_NE(image, nullptr) << c.decoded << " mode " << mode;
        // EXPECT rather than ASSERT, so that a mismatch still reaches IMAGEdestroy and the other
        // modes are tried.
        EXPECT_EQ(firstDifference(imageRgb(image), expected), "") << c.decoded << " mode " << mode;
        IMAGEdestroy(image);
    }
}

std::vector<Step> tiff(const std::string& source, const std::string& compression,
                       const std::string& out, std::vector<std::string> extra = {})
{
    std::vector<std::string> argv = {"tiffcp", "-c", compression};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back("@" + source + ".tif");
    argv.push_back("@" + out);
    return {{{"pamtotiff", "@" + source}, source + ".tif"}, {argv, "tiffcp.log"}};
}

// Most references decode the very file under test, so a change made by the encoder affects both
// sides alike. The deep and shallow PNM cases use pamdepth to bring samples to 0..255: with a
// maximum of 15, a sample of 7 becomes 7 x 17 = 119.
const Case CASES[] = {
    {"p4", {}, "text.pbm", {"pamtopnm", "@text.pbm"}},
    {"p5", {}, "ramp.pgm", {"pamtopnm", "@ramp.pgm"}},
    {"p6", {}, "colour.ppm", {"pamtopnm", "@colour.ppm"}},
    {"p5_16bit",
     {{{"pamdepth", "65535", "@ramp.pgm"}, "ramp16.pgm"}},
     "ramp16.pgm",
     {"pamdepth", "255", "@ramp16.pgm"}},
    {"p5_maxval15",
     {{{"pamdepth", "15", "@ramp.pgm"}, "ramp15.pgm"}},
     "ramp15.pgm",
     {"pamdepth", "255", "@ramp15.pgm"}},
    {"p6_16bit",
     {{{"pamdepth", "65535", "@colour.ppm"}, "colour16.ppm"}},
     "colour16.ppm",
     {"pamdepth", "255", "@colour16.ppm"}},
    {"sun_bitmap",
     {{{"pnmtorast", "-standard", "@text.pbm"}, "text.ras"}},
     "text.ras",
     {"rasttopnm", "@text.ras"}},
    {"sun_bitmap_rle",
     {{{"pnmtorast", "-rle", "@text.pbm"}, "text-rle.ras"}},
     "text-rle.ras",
     {"rasttopnm", "@text-rle.ras"}},
    {"sun_grey",
     {{{"pnmtorast", "-standard", "@ramp.pgm"}, "ramp.ras"}},
     "ramp.ras",
     {"rasttopnm", "@ramp.ras"}},
    {"sun_colour_rle",
     {{{"pnmtorast", "-rle", "@colour.ppm"}, "colour-rle.ras"}},
     "colour-rle.ras",
     {"rasttopnm", "@colour-rle.ras"}},
    // The preview covers the bounding box of the ink.
    {"epsi",
     {{{"pbmtoepsi", "@text.pbm"}, "text.epsi"}},
     "text.epsi",
     {"pnmcrop", "-white", "@text.pbm"}},
    {"tiff_bitmap_none",
     tiff("text.pbm", "none", "tb-none.tif"),
     "tb-none.tif",
     {"tifftopnm", "@tb-none.tif"}},
    {"tiff_bitmap_lzw",
     tiff("text.pbm", "lzw", "tb-lzw.tif"),
     "tb-lzw.tif",
     {"tifftopnm", "@tb-lzw.tif"}},
    {"tiff_bitmap_packbits",
     tiff("text.pbm", "packbits", "tb-pb.tif"),
     "tb-pb.tif",
     {"tifftopnm", "@tb-pb.tif"}},
    {"tiff_bitmap_g4",
     tiff("text.pbm", "g4", "tb-g4.tif"),
     "tb-g4.tif",
     {"tifftopnm", "@tb-g4.tif"}},
    {"tiff_bitmap_g4_lsb",
     tiff("text.pbm", "g4", "tb-g4l.tif", {"-f", "lsb2msb"}),
     "tb-g4l.tif",
     {"tifftopnm", "@tb-g4l.tif"}},
    {"tiff_bitmap_g4_strips",
     tiff("text.pbm", "g4", "tb-g4s.tif", {"-r", "5"}),
     "tb-g4s.tif",
     {"tifftopnm", "@tb-g4s.tif"}},
    {"tiff_grey_none",
     tiff("ramp.pgm", "none", "tg-none.tif", {"-r", "7"}),
     "tg-none.tif",
     {"tifftopnm", "@tg-none.tif"}},
    {"tiff_grey_lzw",
     tiff("ramp.pgm", "lzw", "tg-lzw.tif"),
     "tg-lzw.tif",
     {"tifftopnm", "@tg-lzw.tif"}},
    {"tiff_grey_packbits",
     tiff("ramp.pgm", "packbits", "tg-pb.tif", {"-r", "3"}),
     "tg-pb.tif",
     {"tifftopnm", "@tg-pb.tif"}},
    {"tiff_rgb_none",
     tiff("colour.ppm", "none", "tc-none.tif", {"-r", "9"}),
     "tc-none.tif",
     {"tifftopnm", "@tc-none.tif"}},
    {"tiff_rgb_lzw",
     tiff("colour.ppm", "lzw", "tc-lzw.tif"),
     "tc-lzw.tif",
     {"tifftopnm", "@tc-lzw.tif"}},
    {"tiff_rgb_packbits",
     tiff("colour.ppm", "packbits", "tc-pb.tif"),
     "tc-pb.tif",
     {"tifftopnm", "@tc-pb.tif"}},
    // Three samples a pixel, read through a work buffer in file order whatever the layout.
    {"tiff_truecolor_none",
     {{{"pamtotiff", "-truecolor", "@colour.ppm"}, "tt.tif"},
      {{"tiffcp", "-c", "none", "-r", "9", "@tt.tif", "@tt-none.tif"}, "tiffcp.log"}},
     "tt-none.tif",
     {"tifftopnm", "@tt-none.tif"}},
    {"tiff_truecolor_lzw",
     {{{"pamtotiff", "-truecolor", "@colour.ppm"}, "tt.tif"},
      {{"tiffcp", "-c", "lzw", "@tt.tif", "@tt-lzw.tif"}, "tiffcp.log"}},
     "tt-lzw.tif",
     {"tifftopnm", "@tt-lzw.tif"}},
    {"gif",
     {{{CONVERT, "@colour.ppm", "GIF87:@colour.gif"}, "convert.log"}},
     "colour.gif",
     {"giftopnm", "@colour.gif"}},
    {"gif_interlaced",
     {{{CONVERT, "@colour.ppm", "-interlace", "GIF", "GIF87:@colour-i.gif"}, "convert.log"}},
     "colour-i.gif",
     {"giftopnm", "@colour-i.gif"}},
    {"gif_grey",
     {{{CONVERT, "@ramp.pgm", "GIF87:@ramp.gif"}, "convert.log"}},
     "ramp.gif",
     {"giftopnm", "@ramp.gif"}},
    {"cals",
     {{{CONVERT, "@text.pbm", "CALS:@text.cal"}, "convert.log"}},
     "text.cal",
     {CONVERT, "@text.cal", "pbm:-"}},
};

INSTANTIATE_TEST_SUITE_P(Tools, ReferenceFiles, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // The name becomes part of the test name, so it must be unique and
                             // use only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

} // namespace
