// Defaults, the copy at BEGIN PICTURE, state checks, freeing and the error reports.
#include <gtest/gtest.h>

#include "cgm_fixture.h"
#include "cgmlib/cgmi/cgmi_run.h"
#include "cgmlib/general/cgm_err.h"

using namespace cgm;
using namespace cgmtest;

namespace {

// Checks the interpreter's state functions directly, with no metafile read. The fixture loads the
// defaults, then those of the binary encoding, and lets cgm_set_meta_state() set up meta_state
// last; the tests then read both states through the global cgm_run. The error test goes without
// the fixture: it starts the interpreter with init_cgmi(), captures standard error to compare the
// reports, and takes its fatal handler out again before it ends, since later tests share that
// setting.
class CgmState : public ::testing::Test {
protected:
    void SetUp() override
    {
        cgm_set_defaults();
        cgm_set_binary_defaults();
        cgm_set_meta_state();
    }
    void TearDown() override { cgm_free_meta_state(); }
};

TEST_F(CgmState, Defaults)
{
    double e[7];
    get_vdc_extent2(e);
    EXPECT_EQ(e[0], 32767);
    EXPECT_EQ(e[1], 32767);
    EXPECT_EQ(e[2], 1.0);
    const int line[7] = {1, 2, 3, 4, 5, 5, 1}, marker[7] = {1, 2, 3, 4, 5, 3, 1},
              edge[7] = {1, 2, 3, 4, 5, 1, 2};
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(cgm_run->meta_state.line_bundle_table[i].line_type, line[i]) << i;
        EXPECT_EQ(cgm_run->meta_state.marker_bundle_table[i].marker_type, marker[i]) << i;
        EXPECT_EQ(cgm_run->meta_state.edge_bundle_table[i].edge_type, edge[i]) << i;
        EXPECT_EQ(cgm_run->meta_state.text_bundle_table[i].text_font_index, i + 1);
        EXPECT_EQ(cgm_run->meta_state.fill_bundle_table[i].interior_style, i % 6);
    }
    EXPECT_EQ(cgm_run->meta_state.colour_table[2].red, 255);
    EXPECT_EQ(cgm_run->meta_state.colour_table[2].green, 0);
    EXPECT_EQ(cgm_run->meta_state.colour_table[0].blue, 255);
    EXPECT_EQ(cgm_run->meta_state.colour_table[8].red, 0);
    EXPECT_STREQ(cgm_run->meta_state.font_list[1], "NBS HERSHEY:CARTOGRAPHIC_ROMAN");
    EXPECT_STREQ(cgm_run->meta_state.character_set_list[0].designation.text, "4/2");
    // With the default extent of 32767 the line width is a thousandth and the character height a
    // hundredth of it, fractions dropped: 32.767 gives 32 and 327.67 gives 327.
    EXPECT_EQ(cgm_run->meta_state.line_width.int_value, 32);
    EXPECT_EQ(cgm_run->meta_state.character_height.int_value, 327);
    EXPECT_EQ(cgm_run->meta_state.pattern_size[1].int_value, 32768);
    EXPECT_EQ(cgm_run->meta_state.pattern_table[0].nx, 1);
    ASSERT_NE(cgm_run->meta_state.pattern_table[0].cells, nullptr);
    // The picture's state must own its copies: cgm_free_meta_state() clears the pointers of both
    // states, and a shared block would be freed twice.
    EXPECT_NE(cgm_run->meta_state.pattern_table[0].cells,
              cgm_run->meta_default_state.pattern_table[0].cells);
    EXPECT_NE(cgm_run->meta_state.font_list[1], cgm_run->meta_default_state.font_list[1]);
    // Switching the type to real makes get_vdc_extent() answer with the real extent, whose far
    // corner is 1.0 and not 32767.
    cgm_run->meta_state.vdc_type = 1;
    double x1, y1, x2, y2;
    get_vdc_extent(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x2, 1.0);
    EXPECT_EQ(y2, 1.0);
}

TEST_F(CgmState, ChecksAndFreeing)
{
    cgm_run->state_register = PICTDSCRP;
    EXPECT_EQ(cgm_check_state(7), 0);
    EXPECT_EQ(cgm_check_state(3), 81);
    EXPECT_EQ(cgm_check_state(2), 0);
    cgm_run->state_register = METACLOSE;
    // Entry 0 is unused so that the state number indexes directly: state 3 gives 81, and state 6
    // passes.
    const int want[7] = {0, 78, 79, 81, 83, 80, 0};
    for (int s = 1; s <= 6; s++)
        EXPECT_EQ(cgm_check_state(s), want[s]) << s;
    cgm_free_meta_state();
    // The second call meets pointers that are already null and must do nothing; TearDown() makes a
    // third.
    cgm_free_meta_state();
    EXPECT_EQ(cgm_run->meta_state.font_list[1], nullptr);
    EXPECT_EQ(cgm_run->meta_default_state.pattern_table[0].cells, nullptr);
}

int fatal_value = 0;
int fatal2(int v)
{
    fatal_value = v;
    return 0;
}

TEST(CgmErrors, StandardPrinter)
{
    init_cgmi(0);
    testing::internal::CaptureStderr();
    cgm_log_error(5, 2, 92);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    init_cgmi(1);
    cgm_run->errout = stderr;
    testing::internal::CaptureStderr();
    cgm_log_error(5, 2, 92);
    cgm_log_error(0, 6, 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR from class CGM_ATTRIBUTE, in CGM_LN_TYPE.\n"
              "Error description: invalid line type\n\n"
              "ERROR from class CGM_DELIMITER, Non-existent function.\n"
              "Error description: invalid element id\n\n");

    // fatal2 returns, so the test can go on after each fatal error and read the code it was given.
    set_fatal_err_func2(fatal2);
    testing::internal::CaptureStderr();
    cgm_err_not_valid();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "   CGM ERROR: Not a valid CGM file.\n");
    EXPECT_EQ(fatal_value, 254);
    cgm_err_no_mem();
    EXPECT_EQ(fatal_value, 253);
    clear_fatal_err_func2();

    testing::internal::CaptureStderr();
    cgm_log_error(9, 99, 500); // outside every table
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR Error description: unknown error\n\n");

    cgm_install_err_func(nullptr); // ignored: the printer stays
    EXPECT_EQ(cgm_run->cgm_err_func, &cgm_print_error);
    init_cgmi(0);
}

} // namespace
