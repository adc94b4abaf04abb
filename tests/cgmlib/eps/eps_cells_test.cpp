// Cell arrays written by cgm2eps and drawn by Ghostscript: every cell lands where the
// metafile puts it, whichever corner P is and whichever way the rows run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "cgmlib/eps/cell_array_cases.h"
#include "support/NetpbmHeader.h"
#include "support/Spawn.h"
#include "support/TempDir.h"
#include "vordix_build_paths.h"

namespace {

using namespace celltest;

// A colour raster of Ghostscript's ppmraw device, row 0 at the top.
struct ColourPage {
    int width = 0, height = 0;
    std::string rgb;
    Rgb at(int x, int y) const
    {
        size_t i = 3 * (size_t(y) * size_t(width) + size_t(x));
        return {uint8_t(rgb[i]), uint8_t(rgb[i + 1]), uint8_t(rgb[i + 2])};
    }
};

ColourPage read_colour_ppm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    ColourPage r;
    NetpbmHeader head = readNetpbmHeader(in);
    const std::string& magic = head.magic;
    r.width = head.width;
    r.height = head.height;
    if (!in || magic != "P6" || r.width <= 0 || r.height <= 0)
        return ColourPage();
    r.rgb.resize(3 * size_t(r.width) * size_t(r.height));
    in.read(&r.rgb[0], std::streamsize(r.rgb.size()));
    return r;
}

TEST(EpsCellArrays, CellsWhereTheMetafilePutsThem)
{
    std::string cgm2eps = VORDIX_BINARY_DIR "/cgm2eps";
    if (access(cgm2eps.c_str(), X_OK) != 0 || access("/usr/bin/gs", X_OK) != 0)
        GTEST_SKIP() << "cgm2eps or Ghostscript is missing";
    TempDir dir;
    // The longer side of the picture is 550 points: one pixel at 72 dpi.
    const double scale = 550.0 / kWidth;
    for (const Case& c : cases()) {
        std::string cgm = dir.write("cells.cgm", metafile(c)), eps = dir.file("cells.eps"),
                    ppm = dir.file("cells.ppm");
        SpawnStreams quiet;
        quiet.quietErrors = true;
        ASSERT_EQ(runProgramStatus({cgm2eps, "-p", "-c", cgm, eps}, quiet), 0) << c.name;
        ASSERT_EQ(runProgramStatus({"gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-q", "-dEPSCrop",
                                    "-r72", "-sDEVICE=ppmraw", "-o", ppm, eps},
                                   quiet),
                  0)
            << c.name;
        ColourPage page = read_colour_ppm(ppm);
        ASSERT_EQ(page.width, 550) << c.name;
        for (int i = 0; i < kRows; i++)
            for (int j = 0; j < kColumns; j++) {
                double x, y;
                c.middle(j, i, &x, &y);
                Rgb seen = page.at(int(x * scale), page.height - 1 - int(y * scale));
                EXPECT_LT(distance(seen, cell_colour(j, i)), 30)
                    << c.name << ": cell " << j << " of row " << i << " shows " << seen.r << ","
                    << seen.g << "," << seen.b;
            }
    }
}

} // namespace
