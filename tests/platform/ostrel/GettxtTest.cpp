// Message catalogues: a text is taken as a printf format only when its conversions are those
// of the default text; a catalogue that is no file is refused at once and named.
#include "platform/ostrel/gettxt.h"

#include "support/FileKind.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>


#include <cstdlib>
#include <cstring>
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

// In place of the catalogue a named pipe, a folder, a file the user cannot read, an empty file
// or one past the catalogues' bound: the default text, at once, and each one not read named.
TEST(Gettxt, ACatalogueThatIsNoFileGivesTheDefaultAndIsNamed)
{
    auto read = [](const std::string& path) {
        // The catalogues' folder is the one above the language's, "C".
        std::string top = path.substr(0, path.rfind("/C/"));
        setenv("VORDIX_MSGDIR", top.c_str(), 1);
        setenv("LC_ALL", "C", 1);
        return strcmp(gettxt("spoiled:1", "default"), "default") == 0 ? 0 : 1;
    };
    forEachFileKind("C/spoiled", "text\n", 16u << 20, read,
                    [](FileKind kind, const std::string& path, const BoundedRun& run) {
                        EXPECT_EQ(run.status, 0) << run.errors;
                        if (kind == FileKind::Empty) {
                            EXPECT_EQ(run.errors, "");
                        } else {
                            EXPECT_NE(run.errors.find(path), std::string::npos) << run.errors;
                        }
                    });
}

} // namespace
