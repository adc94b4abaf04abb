// Pictures of more colours than the colour table holds: the table covers the whole picture, so
// that what is shown stays close to the file; every pixel shows the nearest entry of the table;
// a picture opened for its greys keeps each pixel's own luminance.
#include <gtest/gtest.h>

#include "engine/engine_support.h"
#include "engine/image/image_support.h"
#include "vordix_build_paths.h"

namespace {

struct Picture {
    const char* name;
    std::vector<std::string> make; // writes the picture on stdout; empty: a fixture
    std::string bytes; // the picture itself, when neither
};

// 512 x 256 pixels, every one of its own colour: more than the colours counted exactly, and
// each channel's values still apart when counted with a bit less.
std::string allApart()
{
    std::string ppm = "P6\n512 256\n255\n";
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 512; x++)
            ppm += {(char)(x & 255), (char)y, (char)((x >> 8) * 255)};
    return ppm;
}

class ColourCover : public ::testing::TestWithParam<Picture> {
protected:
    void SetUp() override
    {
        const Picture& p = GetParam();
        bool made = !p.make.empty() || !p.bytes.empty();
        path =
            made ? dir / p.name : std::string(VORDIX_SOURCE_DIR "/tests/fixtures/image/") + p.name;
        if (!p.bytes.empty())
            dir.write(p.name, p.bytes);
        if (!p.make.empty()) {
            ASSERT_TRUE(runProgramToFile(p.make, path));
        }
        // The file's own pixels, as the reference decoder reads them.
        std::string pnm = dir / "reference.ppm";
        ASSERT_TRUE(runProgramToFile({"convert", path, "-depth", "8", "ppm:-"}, pnm));
        file = readPnm(pnm);
        ASSERT_GT(file.width, 0);
    }

    // The luminance the print uses, 0 to 255.
    static int luminance(const unsigned char* p)
    {
        return (299 * p[0] + 587 * p[1] + 114 * p[2] + 500) / 1000;
    }

    EngineTmpDir dir;
    std::string path;
    Rgb file;
};

int distance(const unsigned char* a, const unsigned char* b)
{
    return abs(a[0] - b[0]) + abs(a[1] - b[1]) + abs(a[2] - b[2]);
}

// On screen the picture differs from its file by a small mean error (of 765 a pixel), and each
// pixel shows the entry of the table nearest to its own colour: none is drawn in a colour
// farther than need be.
TEST_P(ColourCover, ShownColoursStayCloseToTheFile)
{
    for (int rowFormat : {0, 1}) {
        SCOPED_TRACE("row format " + std::to_string(rowFormat));
        _Image* image = openImage(path, rowFormat);
        ASSERT_NE(image, nullptr);
        int lutSize = 0, used = 0;
        const unsigned char* lut = IMAGEinqLut(image, &lutSize, &used);
        EXPECT_EQ(used, 256);
        Rgb shown = imageRgb(image);
        ASSERT_EQ(shown.px.size(), file.px.size());
        double error = 0;
        size_t farther = 0;
        for (size_t i = 0; i < file.px.size(); i += 3) {
            int d = distance(&shown.px[i], &file.px[i]);
            error += d;
            long best = -1;
            for (int e = 0; e < used; e++) {
                long dr = lut[e * 4] - file.px[i], dg = lut[e * 4 + 1] - file.px[i + 1],
                     db = lut[e * 4 + 2] - file.px[i + 2];
                long squared = dr * dr + dg * dg + db * db;
                best = best < 0 || squared < best ? squared : best;
            }
            long dr = shown.px[i] - file.px[i], dg = shown.px[i + 1] - file.px[i + 1],
                 db = shown.px[i + 2] - file.px[i + 2];
            farther += dr * dr + dg * dg + db * db > best;
        }
        error /= file.px.size() / 3;
        RecordProperty("mean_error", std::to_string(error));
        printf("%s, row format %d: mean colour error %.1f of 765\n", GetParam().name, rowFormat,
               error);
        EXPECT_LT(error, 30.0);
        EXPECT_EQ(farther, 0u);
        IMAGEdestroy(image);
    }
}

// Opened for its greys, every pixel is its own colour's luminance.
TEST_P(ColourCover, GreysAreEachPixelsOwnLuminance)
{
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    _Image* image = IMAGEnewGreys(f, 2);
    fclose(f);
    ASSERT_NE(image, nullptr);
    Rgb shown = imageRgb(image);
    ASSERT_EQ(shown.px.size(), file.px.size());
    int worst = 0;
    for (size_t i = 0; i < file.px.size(); i += 3) {
        EXPECT_TRUE(shown.px[i] == shown.px[i + 1] && shown.px[i] == shown.px[i + 2]);
        worst = std::max(worst, abs(shown.px[i] - luminance(&file.px[i])));
    }
    EXPECT_LE(worst, 1);
    IMAGEdestroy(image);
}

const Picture pictures[] = {
    {"many-colours.ppm", {}, ""},
    {"apart.ppm", {}, allApart()},
    // A photograph's colours: some 65,000, the sky's first.
    {"photo.ppm",
     {"convert", "-seed", "3", "-size", "240x160", "plasma:", "-depth", "8", "ppm:-"},
     ""},
    // Samples of two bytes, each an 8-bit one scaled up.
    {"photo16.ppm",
     {"sh", "-c",
      "convert -seed 4 -size 120x90 plasma: -depth 8 ppm:- | convert ppm:- -depth 16 ppm:-"},
     ""},
    {"photo.tif",
     {"sh", "-c",
      "convert -seed 3 -size 240x160 plasma: -depth 8 ppm:- | pnmtotiff -truecolor -lzw"},
     ""},
};

INSTANTIATE_TEST_SUITE_P(Pictures, ColourCover, ::testing::ValuesIn(pictures),
                         [](const ::testing::TestParamInfo<Picture>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 c = isalnum((unsigned char)c) ? c : '_';
                             return name;
                         });

} // namespace
