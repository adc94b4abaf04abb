/*
 * Checks the conversion of 32-bit numbers to base-64 text and back, and a string comparison that
 * puts numbers in numeric order. The digits run a to z, A to Z, 0 to 9, '-' and '.', so 64 is "ba"
 * and zero is the empty string.
 */
#include "engine/base/utlid.h"

#include <gtest/gtest.h>

#include <string>

TEST(UtlidTest, ToText)
{
    const struct {
        uint32_t n;
        const char* text;
    } cases[] = {{0, ""},   {1, "b"},  {25, "z"},  {26, "A"},     {52, "0"},
                 {62, "-"}, {63, "."}, {64, "ba"}, {4096, "baa"}, {0xFFFFFFFFu, "d....."}};
    for (const auto& c : cases) {
        EXPECT_STREQ(UTILulongTo64(c.n), c.text) << c.n;
        EXPECT_EQ(UTIL64ToUlong(c.text), c.n) << c.text;
    }
}

TEST(UtlidTest, FromTextEdges)
{
    EXPECT_EQ(UTIL64ToUlong(nullptr), 0u);
    // An unknown character counts as digit zero but still holds its place.
    EXPECT_EQ(UTIL64ToUlong("b*"), 64u);
    EXPECT_EQ(UTIL64ToUlong("*b"), 1u);
    /* Seven digits wrap modulo 2^32. */
    EXPECT_EQ(UTIL64ToUlong("baaaaaa"), 0u);
    EXPECT_EQ(UTIL64ToUlong("e....."), 0x3FFFFFFFu);
}

TEST(UtlidTest, RoundTripsAcrossTheRange)
{
    // The counter has 64 bits so that it can pass 0xFFFFFFFF and end the loop.
    for (uint64_t n = 0; n <= 0xFFFFFFFFu; n = n * 3 + 7) {
        std::string text = UTILulongTo64((uint32_t)n);
        EXPECT_EQ(UTIL64ToUlong(text.c_str()), (uint32_t)n);
    }
}

TEST(UtlidTest, Compare)
{
    // Leading numbers decide first: "10x" follows "9y", though '1' sorts before '9'.
    const struct {
        const char *a, *b;
        int expected;
    } cases[] = {{"10", "9", 1},      {"10x", "9y", 1},  {"abc", "abd", -1},    {"2.5", "2.50", 0},
                 {" -3", "-4", 1},    {"1e3", "999", 1}, {"9", "x", -1},        {"x", "9", 1},
                 {"same", "same", 0}, {"", "a", -1},     {nullptr, nullptr, 0}, {nullptr, "a", -1},
                 {"a", nullptr, 1},   {"0", "-0", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(UTILcmpStrings(c.a, c.b), c.expected)
            << (c.a ? c.a : "null") << " " << (c.b ? c.b : "null");
}
