/*
 * Checks UTILscriptEvaluate, which expands variables in a text into a buffer of limited size.
 * $NAME and $(NAME) insert a value, #NAME inserts it in parentheses, and a backslash takes the
 * next character literally. Values come from a callback, here a search in a map.
 */
#include "engine/base/utlscript.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

typedef std::map<std::string, std::string> Vars;

// The pointer refers to the map's own string, so it holds only while that entry is unchanged.
const char* lookup(void* data, const char* name)
{
    const Vars* vars = static_cast<const Vars*>(data);
    auto it = vars->find(name);
    return it == vars->end() ? nullptr : it->second.c_str();
}

struct ExpandCase {
    const char* text;
    int size;
    const char* expected;
};

} // namespace

TEST(UtlscriptTest, Expands)
{
    Vars vars = {{"DATA", "/usr/share/data"},
                 {"COLL", "/lib"},
                 {"DS", "/"},
                 {"BOOK", "guide"},
                 {"5", "five"},
                 {"LONG", std::string(300, 'v')},
                 {"A", "xyz"}};
    // A value goes in whole or not at all: with size 8, two copies of "xyz" fit and the third is
    // dropped. Plain text is cut instead, and "(xyz)" needs 6 for its terminator.
    const ExpandCase cases[] = {{"$DATA/dtds/x.dtd", 64, "/usr/share/data/dtds/x.dtd"},
                                {"$(COLL)$DS#BOOK", 64, "/lib/(guide)"},
                                {"\\$DATA and \\\\", 64, "$DATA and \\"},
                                {"cost $5", 64, "cost five"},
                                {"cost $6", 64, "cost "},
                                {"$UNSET.x", 64, ".x"},
                                {"a$(A", 64, "axyz"},
                                {"$A$A$A", 8, "xyzxyz"},
                                {"ab$A", 5, "ab"},
                                {"abcdefgh", 5, "abcd"},
                                {"#A", 5, ""},
                                {"#A", 6, "(xyz)"},
                                {"$", 8, ""},
                                {"a\\", 8, "a"},
                                {"$A.b", 1, ""}};
    for (const ExpandCase& c : cases) {
        char out[64];
        memset(out, 'Z', sizeof out);
        EXPECT_STREQ(UTILscriptEvaluate(lookup, &vars, c.text, out, c.size), c.expected)
            << c.text << " / " << c.size;
    }
}

TEST(UtlscriptTest, LongValuesAreCut)
{
    Vars vars = {{"LONG", std::string(300, 'v')}};
    char out[400];
    UTILscriptEvaluate(lookup, &vars, "$LONG", out, sizeof out);
    // A value is cut to 251 characters; the parentheses below come on top of that.
    EXPECT_EQ(std::string(out), std::string(251, 'v'));
    UTILscriptEvaluate(lookup, &vars, "#LONG", out, sizeof out);
    EXPECT_EQ(std::string(out), "(" + std::string(251, 'v') + ")");
}

TEST(UtlscriptTest, WithoutLookupVariablesVanish)
{
    char out[16];
    EXPECT_STREQ(UTILscriptEvaluate(nullptr, nullptr, "a$B#C", out, sizeof out), "a");
}
