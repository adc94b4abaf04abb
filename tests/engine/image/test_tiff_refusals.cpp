// TIFF layouts the strip readers cannot read are refused with their reason, never handed back
// as a wrong picture; an RGB picture with more colours than the table holds says so. Files
// are made at test time by Debian's netpbm and libtiff tools.
#include <gtest/gtest.h>

#include "engine/engine_support.h"
#include "engine/image/error_log.h"
#include "engine/image/image_support.h"

namespace {

struct Variant {
    const char* name;
    std::vector<std::string> tiffcp; // options, between tiffcp and its files
    const char* source; // "grey16", "grey" or "rgb"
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
            std::string texts;
            for (const std::string& t : log.texts)
                texts += t + "\n";
            EXPECT_NE(texts.find(v.reason), std::string::npos) << texts;
        }
        IMAGEdestroy(image);
    }
}

// A true-colour picture of more than 256 colours: reported as the PPM reader reports it, and
// still handed back (its extra colours take the first entry).
TEST_F(TiffVariants, MoreColoursThanTheTableHoldsAreReported)
{
    ASSERT_TRUE(ready);
    ASSERT_TRUE(runProgramToFile(
        {"ppmrainbow", "-width", "300", "-height", "4", "red", "green", "blue"}, at("many.ppm")));
    ASSERT_TRUE(
        runProgramToFile({"pnmtotiff", "-none", "-truecolor", at("many.ppm")}, at("many.tif")));
    for (const char* file : {"many.ppm", "many.tif"}) {
        SCOPED_TRACE(file);
        ErrorLog log;
        _Image* image = openImage(at(file), 0);
        EXPECT_NE(image, nullptr);
        EXPECT_TRUE(log.has(4200));
        IMAGEdestroy(image);
    }
}

} // namespace
