/*
 * Splits text at a separator with the parser and compares the pieces, which come back without
 * surrounding blanks. The helper calls UTILnextString until it returns null, copying each piece
 * before the parser is destroyed.
 */
#include "engine/base/utlparse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/* Pieces in order; a true entry in rest asks for the rest on that call. */
std::vector<std::string> pieces(const char* text, char separator, std::vector<bool> rest = {})
{
    std::vector<std::string> out;
    _UtilParser* p = UTILnewParser(text, separator);
    EXPECT_NE(p, nullptr);
    for (size_t i = 0;; i++) {
        char* piece = UTILnextString(p, i < rest.size() && rest[i]);
        if (!piece)
            break;
        out.push_back(piece);
    }
    UTILdestroyParser(p);
    return out;
}

} // namespace

TEST(UtlparseTest, Pieces)
{
    typedef std::vector<std::string> V;
    EXPECT_EQ(pieces("a, b ,c", ','), (V {"a", "b", "c"}));
    // Taking the rest does not use it up: the second call returns "b ,c", yet the third still
    // finds "c".
    EXPECT_EQ(pieces("a, b ,c", ',', {false, true}), (V {"a", "b ,c", "c"}));
    EXPECT_EQ(pieces("  lead;trail  ", ';'), (V {"lead", "trail"}));
    EXPECT_EQ(pieces("a,,b", ','), (V {"a", "", "b"}));
    EXPECT_EQ(pieces("a,", ','), (V {"a", ""}));
    EXPECT_EQ(pieces("", ','), (V {""}));
    EXPECT_EQ(pieces("no separator", ','), (V {"no separator"}));
    // A zero separator leaves the text whole.
    EXPECT_EQ(pieces("x y", '\0'), (V {"x y"}));
}

TEST(UtlparseTest, NullParser)
{
    EXPECT_EQ(UTILnextString(nullptr, 0), nullptr);
    UTILdestroyParser(nullptr);
}
