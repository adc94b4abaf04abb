// Message catalogues: a text is taken as a printf format only when its conversions are those
// of the default text.
#include "platform/ostrel/gettxt.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(Gettxt, ACatalogueFormatIsTakenOnlyWithTheDefaultsConversions)
{
    struct Case {
        const char* text; // the catalogue's line
        const char* dflt;
        bool taken;
    } cases[] = {
        {"Fehler %d", "error %d", true},
        {"%ld von %s (%5.1f%%)", "%ld of %s (%5.1f%%)", true},
        {"Fehler %s", "error %d", false},
        {"%s %s", "%s", false},
        {"%1$s", "%s", false},
        {"%*d", "%d", false},
        {"%1 %s$%d", "%d", false}, // printf reads these arguments by position
        {"100%5%", "%d", false},
        {"50% %d", "%d", false},
        {"trailing %", "%d", false},
    };
    TempDir dir;
    std::string catalogue;
    for (const Case& c : cases)
        catalogue += std::string(c.text) + "\n";
    dir.write("C/formats", catalogue);
    setenv("VORDIX_MSGDIR", dir.path().c_str(), 1);
    setenv("LC_ALL", "C", 1);
    int line = 1;
    for (const Case& c : cases) {
        std::string id = "formats:" + std::to_string(line++);
        EXPECT_STREQ(gettxt(id.c_str(), c.dflt), c.text);
        EXPECT_STREQ(gettxtFormat(id.c_str(), c.dflt), c.taken ? c.text : c.dflt) << c.text;
    }
    unsetenv("VORDIX_MSGDIR");
    unsetenv("LC_ALL");
}

} // namespace
