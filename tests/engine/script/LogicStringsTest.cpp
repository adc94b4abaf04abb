// Built-ins that work on their argument texts alone: logic and choices, strings, words and
// the mapping functions.
#include <string>
#include "script_fixture.h"

namespace {

// Tables of scripts and expected texts are run through the fixture's eval, one evaluation per row,
// with the script itself as the failure message. Reports are checked apart from the tables,
// because a row compares only the returned text. Most evaluations need neither a book nor
// variables; the last test passes a variable pool, since it checks what a mapping leaves behind in
// it.
class TextFunctionsTest : public ScriptTest { };

TEST_F(TextFunctionsTest, LogicComparisonsAndChoices)
{
    // Comparisons are numeric only when both sides are numbers: LT(10,9) is false, but LT(10,9x)
    // compares texts and "1" sorts before "9". For ARG, -1 takes the last value and 9 stops at the
    // last one, while 0 takes the first value that is neither empty nor 0, hence "w".
    const ScriptCase cases[] = {
        {0, "ISNUMBER()", "TRUE"},
        {0, "ISNUMBER( )", "TRUE"},
        {0, "ISNUMBER(1.2.3)", "TRUE"},
        {0, "ISTRUE(0.0)", "FALSE"},
        {0, "ISTRUE(false)", "FALSE"},
        {0, "ISTRUE(no)", "TRUE"},
        {0, "NOT(abc)", "FALSE"},
        {0, "ISEMPTY()", "TRUE"},
        {0, "EQ(,0)", "TRUE"},
        {0, "EQ(abc,ABC)", "TRUE"},
        {0, "EQ(abc,ABC,1)", "FALSE"},
        {0, "LT(10,9)", "FALSE"},
        {0, "LT(10,9x)", "TRUE"},
        {0, "GE(2.0,2)", "TRUE"},
        {0, "NE(a,b)", "TRUE"},
        {0, "AND(1)", "FALSE"},
        {0, "XOR(1,0)", "TRUE"},
        {0, "OR(0,)", "FALSE"},
        {0, "CONTAINS(Hello,LL)", "TRUE"},
        {0, "CONTAINS(Hello,LL,TRUE)", "FALSE"},
        {0, "CONTAINS(Hello,)", "FALSE"},
        {0, "IF(1,yes,no)", "yes"},
        {0, "IF(0,yes)", ""},
        {0, "SWITCH(b,a,1,b,2,DEFAULT,0)", "2"},
        {0, "SWITCH(c,a,1,b,2,DEFAULT,0)", "0"},
        {0, "SWITCH(c,a,1,b,2)", ""},
        {0, "SWITCH(a,a,1)", "1"},
        {0, "ARG(2,x,y,z)", "y"},
        {0, "ARG(-1,x,y,z)", "z"},
        {0, "ARG(0,,0,w)", "w"},
        {0, "ARG(9,x)", "x"},
        {0, "ARG(-5,0,y,z)", "y"},
    };
    for (const ScriptCase& c : cases)
        EXPECT_EQ(eval(c.script), c.expected) << c.script;
    eval("SWITCH(c,a,1,b,2)");
    EXPECT_TRUE(reported(4357));
    // A report does not mean an empty result: the same script returns "1" in the table above.
    eval("SWITCH(a,a,1)");
    EXPECT_TRUE(reported(4355));
}

TEST_F(TextFunctionsTest, StringFunctions)
{
    // Some rows pin down edge cases. When TRANSLATE lists a character twice the later pair wins,
    // so "aab" gives "yyb". CHAR skips 0 and -3 and keeps the low byte of 321, 321 - 256 = 65,
    // which is "A". STRIP with the unknown mode "q" leaves its text alone.
    const ScriptCase cases[] = {
        {0, "SUBSTR(abcdef,3,2)", "cd"},
        {0, "SUBSTR(abcdef,3)", "cdef"},
        {0, "SUBSTR(abcdef,0,2)", "ab"},
        {0, "SUBSTR(abc,9)", ""},
        {0, "SUBSTR(abc,2,-4)", ""},
        {0, "LEFT(ab,5,.)", "ab..."},
        {0, "RIGHT(ab,5,0)", "000ab"},
        {0, "LEFT(abc,x)", ""},
        {0, "LEFT(abc,)", ""},
        {0, "RIGHT(abcdef,2)", "ef"},
        {0, "RIGHT(ab,5)", "ab"},
        {0, "INDEX(Hello,LL)", "3"},
        {0, "INDEX(Hello,)", "0"},
        {0, "LENGTH(abc)", "3"},
        {0, "TOUPPER(aBc)", "ABC"},
        {0, "TOLOWER(aBc)", "abc"},
        {0, "REVERSE(abc)", "cba"},
        {0, "TRANSLATE(abc)", "ABC"},
        {0, "TRANSLATE(abc,ab,xy)", "xyc"},
        {0, "TRANSLATE(abc,ab)", "abc"},
        {0, "TRANSLATE(aab,aa,xy)", "yyb"},
        {0, "STRIP(  a  b  )", "a  b"},
        {0, "STRIP('  a   b  ',,n)", "a b"},
        {0, "STRIP(xxaxx,x,l)", "axx"},
        {0, "STRIP(xxaxx,x,r)", "xxa"},
        {0, "STRIP(-a--b-,-,n)", "a-b"},
        {0, "STRIP(xax,x,q)", "xax"},
        {0, "CHANGE(aXbXc,X,-)", "a-bXc"},
        {0, "CHANGE(aXbXc,X,-,TRUE)", "a-b-c"},
        {0, "CHANGE(aXbXc,x,-)", "aXbXc"},
        {0, "CHANGE(abc,,-)", ""},
        {0, "DJOIN(', ',a,b,c)", "a, b, c"},
        {0, "DJOIN(-)", ""},
        {0, "CAT()", ""},
        {0, "JOIN(a,b)", "ab"},
        {0, "CHAR(72 105)", "Hi"},
        {0, "CHAR(0 -3 321)", "A"},
        {0, "CODE(Hi)", "72 105 "},
        {0, "ENTIFY(a<b & c)", "a&lt;b & c"},
        {0, "ENTIFY(x&y)", "x&amp;y"},
        {0, "ENTIFY(1 < 2)", "1 < 2"},
        {0, "ENTIFY(</)", "&lt;/"},
        {0, "IGNORECASE(a.b,.)", "[aA]\\.[bB]"},
        {0, "IGNORECASE(a1)", "[aA]1"},
        {0, "PAGENUM()", "\021"},
    };
    for (const ScriptCase& c : cases)
        EXPECT_EQ(eval(c.script), c.expected) << c.script;
    // The byte 0xe9 is 233, read as a signed char: 233 - 256 = -23.
    EXPECT_EQ(eval("CODE(\xe9)"), "-23 ");
    eval("LEFT(abc,x)");
    EXPECT_TRUE(reported(4354));
}

TEST_F(TextFunctionsTest, WordFunctions)
{
    // WORDINDEX matches whole words, so the "cat" inside "concat" is passed over and the answer is
    // 8, counted from 1. UNIQWORD drops a word only when it equals its neighbour, ignoring case:
    // "A" goes, the final "a" stays.
    const ScriptCase cases[] = {
        {0, "WORDS(a  b c)", "3"},
        {0, "WORDS()", "0"},
        {0, "WORDS(a;b,;)", "2"},
        {0, "WORDS(a b,)", "1"},
        {0, "WORD(a b c,-1)", "c"},
        {0, "WORD(a b c,0)", ""},
        {0, "WORD(a b c,2)", "b"},
        {0, "WORD(a b c,4)", ""},
        {0, "OFFSETOFWORDN(a bb c,2)", "3"},
        {0, "WORDINDEX(the cat,CAT)", "5"},
        {0, "WORDINDEX(concat cat,cat)", "8"},
        {0, "WORDNUMBER(the cat,CAT)", "2"},
        {0, "WORDNUMBER(the cat,dog)", "0"},
        {0, "GAMUT(b,a b c,x y z)", "y"},
        {0, "GAMUT(d,a b c,x y z,none)", "none"},
        {0, "GAMUT(c,a b c,x y)", ""},
        {0, "TOKEN(a;b;c,;,2)", "b"},
        {0, "TOKEN(a;b;c,;)", ""},
        {0, "UNIQWORD(a A b a)", "a b a "},
        {0, "SORTWORD(b a c a)", "a a b c "},
        {0, "SORTWORD(b;a,;)", "a;b;"},
    };
    for (const ScriptCase& c : cases)
        EXPECT_EQ(eval(c.script), c.expected) << c.script;
}

TEST_F(TextFunctionsTest, MappingFunctions)
{
    // In the quoted rows the script runs once per item with the variable bound to it. The unquoted
    // row gives "---" because VAR(c) is still empty when CAT runs, leaving "-" for each of three
    // characters.
    const ScriptCase cases[] = {
        {0, "MAPWORD(a b c,w,'TOUPPER(VAR(w))')", "ABC"},
        {0, "PICKWORD(1 0 2,x,'VAR(x)')", "12"},
        {0, "COUNTCHAR(a1b2,ch,'ISNUMBER(VAR(ch))')", "2"},
        {0, "PICKCHAR(a1b2,ch,'ISNUMBER(VAR(ch))')", "12"},
        {0, "COUNTWORD(a;b;;c,w,'1',;)", "3"},
        {0, "MAPCHAR(abc,c,'CAT(VAR(c),-)')", "a-b-c-"},
        // Unquoted, the script is evaluated once before the call: the same result each time.
        {0, "MAPCHAR(abc,c,CAT(VAR(c),-))", "---"},
        {0, "MAPWORD(a b,w)", ""},
    };
    for (const ScriptCase& c : cases)
        EXPECT_EQ(eval(c.script), c.expected) << c.script;
    // Full output would be 1800 characters, but a result holds at most 1023. 511 pairs make 1022,
    // and half a pair is not written into the one place left.
    EXPECT_EQ(
        eval(std::string("MAPCHAR(") + std::string(900, 'a') + ",c,'CAT(VAR(c),VAR(c))')").size(),
        1022u); // the last pair no longer fits whole
}

// The variable a mapping binds was the caller's before the call: it is put back afterwards
// (it used to be removed, losing for instance the "root" that ROOT reads).
TEST_F(TextFunctionsTest, MappingRestoresTheCallersVariable)
{
    _Strpool* vars = STRPOOLnew(3);
    char value[] = "kept";
    STRPOOLadd(vars, "w", value);
    // The second VAR(w) runs after the mapping in the same evaluation, so it sees what the mapping
    // put back.
    EXPECT_EQ(eval("MAPWORD(x y,w,'VAR(w)') VAR(w)", nullptr, 0, vars), "xy kept");
    // A name that was unset before the call must be unset again; the brackets are plain text that
    // makes the empty value visible.
    EXPECT_EQ(eval("MAPWORD(x y,fresh,'VAR(fresh)') [VAR(fresh)]", nullptr, 0, vars), "xy []");
    STRPOOLdestroy(vars);
}

} // namespace
