// The font map: FONT entries read from a map file, aliases mapped to their targets.
#include <gtest/gtest.h>

#include "jqr/fontmap/FontMap.h"
#include "support/TempDir.h"

namespace {

struct Mapped {
    int found;
    std::string name;
    char weight, slant;
};

// mapFont answers through its arguments: it redirects the name pointer and overwrites the two
// letters, which are this function's own copies. The name is copied into the result, so a later
// load of the map cannot change it. When nothing matches, all three come back as asked.
Mapped mapOf(FontMap& map, const char* asked, char weight, char slant)
{
    char* name = (char*)asked;
    int found = map.mapFont(&name, &weight, &slant);
    return {found, name, weight, slant};
}

TEST(FontMap, AliasesMapToTheirTargets)
{
    TempDir dir;
    // The entries cover the syntax: tags and attributes in either case, values with or without
    // quotes, aliases split at a colon unless SEP names another character, and a tag other than
    // FONT, which is passed over.
    std::string path =
        dir.write("font.map", "<!-- fonts of the house -->\n"
                              "<FONT name=\"adobe-times\" aliases=\"times:Times Roman\" "
                              "weight=\"bold\">\n"
                              "<font NAME=helvetica ALIASES=\"arial;swiss\" SEP=\";\" "
                              "slant=oblique>\n"
                              "<other name=ignored aliases=ignored>\n"
                              "<FONT name=\"*\" aliases=\"keep\">\n"
                              "<FONT name=\"courier\" aliases=\"times\">\n");
    FontMap map;
    ASSERT_EQ(map.loadMapFile((char*)path.c_str()), 1);
    // A weight or slant in the entry replaces the asked letter with its own first letter, and a
    // missing one leaves it alone: "Times Roman" asked as m, i becomes b, i. The name "*" keeps
    // the asked name. Aliases are matched with their case, so "TIMES" is not found.
    struct {
        const char* asked;
        char weight, slant;
        Mapped expected;
    } table[] = {
        // A later entry that lists an alias again replaces its target.
        {"times", 'm', 'i', {1, "courier", 'm', 'i'}},
        {"Times Roman", 'm', 'i', {1, "adobe-times", 'b', 'i'}},
        {"arial", 'b', 'r', {1, "helvetica", 'b', 'o'}},
        {"swiss", '*', '*', {1, "helvetica", '*', 'o'}},
        {"keep", 'm', 'r', {1, "keep", 'm', 'r'}},
        {"TIMES", 'm', 'r', {0, "TIMES", 'm', 'r'}},
        {"ignored", 'm', 'r', {0, "ignored", 'm', 'r'}},
    };
    for (const auto& t : table) {
        Mapped got = mapOf(map, t.asked, t.weight, t.slant);
        EXPECT_EQ(got.found, t.expected.found) << t.asked;
        EXPECT_EQ(got.name, t.expected.name) << t.asked;
        EXPECT_EQ(got.weight, t.expected.weight) << t.asked;
        EXPECT_EQ(got.slant, t.expected.slant) << t.asked;
    }
}

TEST(FontMap, MissingFilesAndReloads)
{
    TempDir dir;
    FontMap map;
    // A map that has loaded nothing finds nothing, and a failed load leaves it usable.
    EXPECT_EQ(mapOf(map, "times", 'm', 'r').found, 0);
    EXPECT_EQ(map.loadMapFile((char*)dir.file("none.map").c_str()), 0);
    EXPECT_EQ(mapOf(map, "times", 'm', 'r').found, 0);
    std::string first = dir.write("a.map", "<FONT name=one aliases=times>\n");
    std::string second = dir.write("b.map", "<FONT name=two aliases=helvetica>\n");
    ASSERT_EQ(map.loadMapFile((char*)first.c_str()), 1);
    EXPECT_EQ(mapOf(map, "times", 'm', 'r').name, "one");
    ASSERT_EQ(map.loadMapFile((char*)second.c_str()), 1);
    // A load replaces the whole map instead of adding to it, so the alias from the first file is
    // gone.
    EXPECT_EQ(mapOf(map, "times", 'm', 'r').found, 0);
    EXPECT_EQ(mapOf(map, "helvetica", 'm', 'r').name, "two");
    // Null pointers for weight and slant are allowed.
    char* name = (char*)"helvetica";
    EXPECT_EQ(map.mapFont(&name, nullptr, nullptr), 1);
}

// Comments and text of any length around the entries (they once overran the buffer that
// takes a tag's name).
TEST(FontMap, LongCommentsAndTextAreSkipped)
{
    TempDir dir;
    // 900 characters, used once inside a comment and once as bare text; the entry after both must
    // still be read.
    std::string words(900, 'x');
    std::string path = dir.write("long.map", "<!-- " + words + " -->\n" + words +
                                                 "\n<FONT name=two aliases=helvetica>\n");
    FontMap map;
    ASSERT_EQ(map.loadMapFile((char*)path.c_str()), 1);
    EXPECT_EQ(mapOf(map, "helvetica", 'm', 'r').name, "two");
}

} // namespace
