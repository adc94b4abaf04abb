// Reserved names of the reference concrete syntax.
#include <gtest/gtest.h>
#include <string.h>
#include "engine/sgml/sdcl.h"

namespace {

// Checks the two-way table between reserved names and their codes, 1 to 58, including names in the
// wrong case, codes outside the range and a short destination.
TEST(TokSdcl, NamesAndCodes)
{
    _Sdcl* table = SDCLnew();
    ASSERT_NE(table, nullptr);
    struct {
        const char* name;
        int code;
    } cases[] = {{"ANY", 1},       {"CDATA", 41},  {"cdata", 0},    {"RE", 27},
                 {"NUTOKENS", 55}, {"USEMAP", 40}, {"(model)", 58}, {"NOSUCH", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SDCLinqEnum(table, c.name), c.code) << c.name;
    EXPECT_EQ(SDCLinqKey(table, 0), nullptr);
    EXPECT_EQ(SDCLinqKey(table, 59), nullptr);
    EXPECT_STREQ(SDCLinqKey(table, 12), "IGNORE");
    // Starting with "x" proves that an unknown code empties the destination.
    char dst[8] = "x";
    EXPECT_STREQ(SDCLcore(table, 59, dst, sizeof dst), "");
    // Four bytes hold three letters and the terminating null.
    EXPECT_STREQ(SDCLcore(table, 2, dst, 4), "ATT");
    SDCLdestroy(table);
}

TEST(TokSdcl, SecondNameOfACode)
{
    _Sdcl* table = SDCLnew();
    // The new name is what SDCLinqKey now returns, but both names still lead to 41 and SDCLcore
    // keeps the original.
    EXPECT_EQ(SDCLsetKey(table, 41, "KARAKTER"), 1);
    EXPECT_EQ(SDCLinqEnum(table, "KARAKTER"), 41);
    EXPECT_EQ(SDCLinqEnum(table, "CDATA"), 41);
    EXPECT_STREQ(SDCLinqKey(table, 41), "KARAKTER");
    char dst[16];
    EXPECT_STREQ(SDCLcore(table, 41, dst, sizeof dst), "CDATA");
    EXPECT_EQ(SDCLsetKey(table, 59, "X"), 0);
    EXPECT_EQ(SDCLsetKey(nullptr, 1, "X"), 0);
    EXPECT_EQ(SDCLload(table, nullptr), 0);
    SDCLdestroy(table);
}

} // namespace
