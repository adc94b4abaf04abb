// Pictures written by cgm2eps and drawn by Ghostscript: pies and chords on every extent
// direction put their ink where the metafile puts the shape and inside the model's bounds of
// it; texts of every path and alignment put theirs in their text boxes. And a picture with no
// width or height is refused.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "cgmlib/eps/shape_placement_cases.h"
#include "cgmlib/eps/text_placement_cases.h"
#include "cgmlib/meta/meta.h"
#include "cgmlib/zv/zv.h"
#include "cgmlib/zv/zv_parse.h"
#include "support/NetpbmHeader.h"
#include "support/Spawn.h"
#include "support/TempDir.h"
#include "vordix_build_paths.h"

namespace {

using namespace shapetest;

const std::string kCgm2eps = VORDIX_BINARY_DIR "/cgm2eps";

bool have_tools()
{
    return access(kCgm2eps.c_str(), X_OK) == 0 && access("/usr/bin/gs", X_OK) == 0;
}

// A grey raster of Ghostscript's pgmraw device, row 0 at the top; ink is anything not white.
struct GreyPage {
    int width = 0, height = 0;
    std::string grey;
    bool ink(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height &&
               uint8_t(grey[size_t(y) * size_t(width) + size_t(x)]) < 250;
    }
};

GreyPage render(const std::string& eps, const TempDir& dir)
{
    GreyPage page;
    std::string pgm = dir.file("shape.pgm");
    SpawnStreams quiet;
    quiet.quietErrors = true;
    if (runProgramStatus({"gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-q", "-dEPSCrop", "-r72",
                          "-sDEVICE=pgmraw", "-o", pgm, eps},
                         quiet) != 0)
        return page;
    std::ifstream in(pgm, std::ios::binary);
    NetpbmHeader head = readNetpbmHeader(in);
    if (!in || head.magic != "P5")
        return page;
    page.width = head.width;
    page.height = head.height;
    page.grey.resize(size_t(page.width) * size_t(page.height));
    in.read(&page.grey[0], std::streamsize(page.grey.size()));
    return page;
}

// The model's bounding rectangles of the picture's primitives, in VDC.
std::vector<cgm::cl_rect> model_bounds(const std::string& file)
{
    FILE* f = std::fopen(file.c_str(), "rb");
    cgm::cgm_metafile* meta = cgm::meta_create(f);
    cgm::zv* view = cgm::zv_create(meta);
    cgm::zv_cgm_meta_parse(view, nullptr);
    std::vector<cgm::cl_rect> boxes = texttest::primitive_boxes(view->pict);
    cgm::zv_destroy(view);
    cgm::meta_destroy(meta);
    std::fclose(f);
    return boxes;
}

TEST(EpsShapes, PiesAndChordsWhereTheMetafilePutsThemOnEveryExtent)
{
    ASSERT_TRUE(have_tools()) << "cgm2eps (built with this test) or Ghostscript is missing";
    TempDir dir;
    const double side = 550;
    for (const Extent& e : extents())
        for (const Shape& s : shapes()) {
            std::string what = std::string(s.name) + ", extent " + e.name;
            std::string cgm = dir.write("shape.cgm", metafile(s, e)), eps = dir.file("shape.eps");
            SpawnStreams quiet;
            quiet.quietErrors = true;
            ASSERT_EQ(runProgramStatus({kCgm2eps, "-p", cgm, eps}, quiet), 0) << what;
            GreyPage page = render(eps, dir);
            ASSERT_EQ(page.width, 550) << what;
            ASSERT_EQ(page.height, 550) << what;
            PageInk ink = [&](int x, int y) { return page.ink(x, page.height - 1 - y); };
            Sampled got = sample(s, e, side, ink);
            EXPECT_GT(got.inside, 20) << what;
            EXPECT_EQ(got.wrong, 0) << what;
            // Every inked pixel lies in the model's rectangle of the shape.
            std::vector<cgm::cl_rect> boxes = model_bounds(cgm);
            ASSERT_EQ(boxes.size(), 1u) << what;
            EXPECT_EQ(ink_outside(boxes[0], e, int(side), ink), 0) << what;
        }
}

// A picture of texts written by cgm2eps and drawn by Ghostscript, and the model's boxes of its
// texts (none when it could not be written).
struct PrintedText {
    GreyPage page;
    std::vector<cgm::cl_rect> boxes;
    // Ink at a page pixel counted from the bottom left.
    bool at(int x, int y) const { return page.ink(x, page.height - 1 - y); }
};

PrintedText print_text_picture(const std::string& cgm, const TempDir& dir)
{
    PrintedText out;
    SpawnStreams quiet;
    quiet.quietErrors = true;
    if (runProgramStatus({kCgm2eps, "-p", cgm, dir.file("text.eps")}, quiet) != 0)
        return out;
    out.page = render(dir.file("text.eps"), dir);
    out.boxes = model_bounds(cgm);
    return out;
}

TEST(EpsText, InkInTheTextBoxForEveryPathAndAlignment)
{
    namespace tt = texttest;
    if (!have_tools())
        GTEST_SKIP() << "cgm2eps or Ghostscript is missing";
    TempDir dir;
    const double scale = 550.0 / tt::kSide;
    int outside = 0;
    for (const tt::Orientation& o : tt::orientations())
        for (int path = 0; path < tt::kPaths; path++) {
            PrintedText printed = print_text_picture(dir.write("text.cgm", tt::metafile(o, path)), dir);
            ASSERT_EQ(printed.page.width, 550);
            ASSERT_EQ(printed.boxes.size(), size_t(tt::kColumns * tt::kRows));
            std::vector<double> shares = tt::shares_in_boxes(
                printed.boxes, scale, 2, [&](int x, int y) { return printed.at(x, y); });
            for (size_t k = 0; k < shares.size(); k++) {
                std::string what = o.name + ", path " + std::to_string(path) + ", alignment " +
                                   std::to_string(k / tt::kColumns) + "/" +
                                   std::to_string(k % tt::kColumns);
                EXPECT_GE(shares[k], 0.9) << what << ": " << shares[k];
                outside += shares[k] < 0.9;
            }
        }
    std::printf("[ figures  ] %d of %d texts with ink mostly outside their boxes\n", outside,
                int(tt::orientations().size()) * tt::kPaths * tt::kColumns * tt::kRows);
}

// A letter L on an extent running each of the four ways, its orientation turned by quarter
// turns, mirrored or not, at every alignment: its ink lies in its text box, its stem along the
// up vector and its foot along the base vector as the metafile's coordinates put them.
TEST(EpsText, TextOnEveryExtentLiesInItsBoxTurnedByItsVectors)
{
    namespace tt = texttest;
    if (!have_tools())
        GTEST_SKIP() << "cgm2eps or Ghostscript is missing";
    TempDir dir;
    const double scale = 550.0 / tt::kSide;
    int wrong = 0, all = 0;
    for (const tt::Extent& e : tt::extents())
        for (const tt::Orientation& o : tt::turned_orientations()) {
            std::string cgm = dir.write("text.cgm", tt::metafile(o, 0, e, "L", 300));
            PrintedText printed = print_text_picture(cgm, dir);
            ASSERT_EQ(printed.page.width, 550);
            ASSERT_EQ(printed.boxes.size(), size_t(tt::kColumns * tt::kRows));
            std::vector<tt::TextInk> inks = tt::text_inks(
                printed.boxes, e, o, scale, 2, [&](int x, int y) { return printed.at(x, y); });
            tt::expect_l_placed(inks, e, o, "paper", &wrong);
            all += int(inks.size());
        }
    std::printf("[ figures  ] %d of %d letters out of their boxes or turned the wrong way\n", wrong,
                all);
}

TEST(EpsShapes, AnExtentWithoutWidthOrHeightIsRefused)
{
    ASSERT_TRUE(have_tools()) << "cgm2eps (built with this test) or Ghostscript is missing";
    TempDir dir;
    const Shape& s = shapes()[0];
    const Extent empty[] = {{"no height", 0, 500, 1000, 500}, {"no width", 500, 0, 500, 1000}};
    for (const Extent& e : empty) {
        std::string cgm = dir.write("flat.cgm", metafile(s, e)), eps = dir.file("flat.eps");
        SpawnStreams streams;
        std::string errors;
        streams.errorFile = dir.file("stderr");
        EXPECT_EQ(runProgramStatus({kCgm2eps, cgm, eps}, streams), 1) << e.name;
        std::ifstream err(streams.errorFile);
        std::getline(err, errors);
        EXPECT_NE(errors.find("without width or height"), std::string::npos) << errors;
        EXPECT_NE(access(eps.c_str(), F_OK), 0) << e.name << ": a document was written";
    }
}

} // namespace
