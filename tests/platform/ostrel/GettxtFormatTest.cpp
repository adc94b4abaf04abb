// Which catalogue texts may stand for a built-in printf format: only those that convert the
// same arguments, read as printf reads them.
#include <gtest/gtest.h>

#include "platform/ostrel/gettxt.h"

namespace {

TEST(GettxtFormat, TextsFitOnlyTheArgumentsTheirFormatConverts)
{
    const struct {
        const char* text;
        const char* format;
        bool fits;
    } cases[] = {
        {"Datei %s fehlt", "File %s is missing", true},
        {"%-24s|%8ld %5.1f%%", "%s %ld %f", true},
        {"no conversions at all", "none here either", true},
        {"%d", "%s", false},
        {"%ld", "%d", false},
        {"%s %s", "%s", false},
        {"", "%s", false},
        {"%*d", "%d", false},
        {"%*d", "%*d", true},
        // A flag after the width ends the conversion for printf, not for a lenient reader:
        // "%501 %s" would read an argument the call never passed.
        {"s %501 %s sas%s", "%s", false},
        {"%501 %s", "%501 %s", false},
        {"ends in %", "ends in", false},
        {"%y", "", false},
        {"%.3s and %5.2lf", "%s %lf", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gettxtFormatFits(c.text, c.format) != 0, c.fits) << c.text << " | " << c.format;
}

} // namespace
