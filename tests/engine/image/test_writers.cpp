// The writers: what they write from decoded tool-made files reads back through the reference
// decoders as the same picture.
#include <gtest/gtest.h>

#include "engine/engine_support.h"
#include "engine/image/image_support.h"

namespace {

// One round trip: writer encodes the picture decoded from source, and reader must turn that file
// back into PNM on its standard output, where the test collects it.
struct Written {
    const char* name;
    const char* source;
    int (*writer)(_Image*, FILE*);
    const char* reader; // reference decoder of what was written
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing case
// instead of the struct's raw bytes.
void PrintTo(const Written& w, std::ostream* os)
{
    *os << w.name;
}

class Writers : public ::testing::TestWithParam<Written> { };

TEST_P(Writers, ReferenceDecoderReadsTheSamePicture)
{
    EngineTmpDir dir;
    ASSERT_TRUE(runProgramToFile({"pbmtext", "-builtin", "fixed", "Writers"}, dir / "text.pbm"));
    ASSERT_TRUE(runProgramToFile({"pgmramp", "-lr", "37", "11"}, dir / "ramp.pgm"));
    // An odd width exercises row padding: Sun rows fill whole 16-bit units, so 37 one-byte pixels
    // take 38 bytes.
    ASSERT_TRUE(runProgramToFile({"ppmpat", "-madras", "37", "11"}, dir / "c0.ppm"));
    // At most 100 colours fit a 256-entry colour table, so the comparison can demand exact
    // equality.
    ASSERT_TRUE(runProgramToFile({"pnmquant", "100", dir / "c0.ppm"}, dir / "colour.ppm"));
    const Written& w = GetParam();
    for (int mode : {0, 3}) {
        _Image* image = openImage(dir / w.source, mode);
        ASSERT_NE(image, nullptr);
        FILE* out = fopen((dir / "written").c_str(), "wb");
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(w.writer(image, out), 0);
        // Closing flushes the buffered output before the decoder, a separate program, opens the
        // file.
        fclose(out);
        ASSERT_TRUE(runProgramToFile({w.reader, dir / "written"}, dir / "back.pnm")) << w.name;
        // Comparing with the source file, not the decoded image, also catches errors made in
        // reading.
        EXPECT_EQ(firstDifference(readPnm(dir / "back.pnm"), readPnm(dir / w.source)), "")
            << w.name << " mode " << mode;
        IMAGEdestroy(image);
    }
}

const Written WRITTEN[] = {
    {"p4", "text.pbm", IMAGEwriteP4, "pamtopnm"},
    {"p5", "ramp.pgm", IMAGEwriteP5, "pamtopnm"},
    {"p6", "colour.ppm", IMAGEwriteP6, "pamtopnm"},
    {"sun_bitmap", "text.pbm", IMAGEwriteSun, "rasttopnm"},
    {"sun_colour", "colour.ppm", IMAGEwriteSun, "rasttopnm"},
};

INSTANTIATE_TEST_SUITE_P(Formats, Writers, ::testing::ValuesIn(WRITTEN),
                         [](const ::testing::TestParamInfo<Written>& info) {
                             // Becomes part of the test's name, so names must be unique and use
                             // only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

} // namespace
