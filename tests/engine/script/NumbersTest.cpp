// Number formats, arithmetic, units and dates, checked against worked examples of each function
// and against Debian's own programs: printf and bc for bases, GNU units for lengths, date for
// the clock.
#include <math.h>
#include <stdlib.h>
#include <string>
#include "script_fixture.h"

namespace {

class NumbersTest : public ScriptTest {
protected:
    // The standard output of a program, without its final newline.
    static std::string output(std::vector<std::string> argv)
    {
        std::string out;
        EXPECT_TRUE(runProgram(argv, &out)) << argv[0];
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }
};

TEST_F(NumbersTest, FormatStyles)
{
    const ScriptCase cases[] = {
        {0, "FORMAT(27,letter)", "aa"},      {0, "FORMAT(27,letter2)", "aa"},
        {0, "FORMAT(28,letter2)", "ab"},     {0, "FORMAT(53,letter)", "aaa"},
        {0, "FORMAT(702,letter2)", "zz"},    {0, "FORMAT(703,letter2)", "(703)"},
        {0, "FORMAT(0,letter)", "(0)"},      {0, "FORMAT(1994,ROMAN)", "MCMXCIV"},
        {0, "FORMAT(4,Roman)", "IV"},        {0, "FORMAT(4,roman)", "iv"},
        {0, "FORMAT(4000,roman)", "mmmm"},   {0, "FORMAT(4500,roman)", "mmmmd"},
        {0, "FORMAT(4501,roman)", "(4501)"}, {0, "FORMAT(255,HEX)", "FF"},
        {0, "FORMAT(255,hex)", "ff"},        {0, "FORMAT(10,base2)", "1010"},
        {0, "FORMAT(0,base2)", ""},          {0, "FORMAT(5,base40)", "(5)"},
        {0, "FORMAT(,roman)", "0"},          {0, "FORMAT(5,words)", "5"},
        {0, "FORMAT(64,base64)", "ba"},      {0, "FORMAT(8,octal)", "10"},
    };
    for (const ScriptCase& c : cases)
        EXPECT_EQ(eval(c.script), c.expected) << c.script;
    eval("FORMAT(5,words)");
    EXPECT_TRUE(reported(2351));
}

TEST_F(NumbersTest, BasesAgreeWithPrintfAndBc)
{
    for (long v : {1L, 7L, 8L, 255L, 4096L, 65535L, 1234567L, 2147483647L}) {
        std::string n = std::to_string(v);
        EXPECT_EQ(eval("FORMAT(" + n + ",hex)"), output({"printf", "%x", n})) << v;
        EXPECT_EQ(eval("FORMAT(" + n + ",octal)"), output({"printf", "%o", n})) << v;
        for (int base : {2, 3, 7, 16}) {
            std::string digits =
                output({"sh", "-c", "echo \"obase=$1; $2\" | bc", "sh", std::to_string(base), n});
            for (char& ch : digits)
                ch = (char)tolower((unsigned char)ch);
            EXPECT_EQ(eval("FORMAT(" + n + ",base" + std::to_string(base) + ")"), digits)
                << v << " in base " << base;
        }
    }
}

TEST_F(NumbersTest, Arithmetic)
{
    const ScriptCase cases[] = {
        {0, "ADD(1,2,3)", "6"},
        {0, "SUB(10,1,2)", "7"},
        {0, "SUB(,5)", "-5"},
        {0, "MULT(2,0,x)", "0"},
        {0, "DIV(10,0,4)", "2.5"},
        {0, "DIV(,4)", "0.25"},
        {0, "MOD(-7,3)", "-1"},
        {0, "MOD(7,0)", "0"},
        {0, "AVG(2,4)", "3"},
        {0, "AVG(,4)", "0"},
        {0, "MIN(3,1,2)", "1"},
        {0, "MAX(3,1,2)", "3"},
        {0, "ADD()", "0"},
        {0, "TRUNC(-2.7)", "-2"},
        {0, "NABS(5)", "-5"},
        {0, "LOG(0)", "0"},
        {0, "INCR()", "0.0"},
        {0, "DECR(1)", "0"},
        {0, "EXP(0)", "1"},
        {0, "COMPOUND(0.1,2)", "1.21"},
        // The power and the quotient in single precision, the rate as read: with the rate
        // rounded too the result would be 5.95423.
        {0, "ANNUITY(0.15,16)", "5.95424"},
        {0, "PAYMENT(1000,12,1)", "88.8488"},
        {0, "PAYMENT(1000,12)", "0"},
        {0, "ADD(0.1,0.2)", "0.3"},
    };
    for (const ScriptCase& c : cases)
        EXPECT_EQ(eval(c.script), c.expected) << c.script;
}

// Where the plain formulas would trap or divide zero by zero, the functions give their error
// result instead.
TEST_F(NumbersTest, OverflowAndZeroRatesGiveTheErrorResult)
{
    EXPECT_EQ(eval("MOD(-9223372036854775808,-1)"), "0");
    EXPECT_EQ(eval("MOD(7,-1)"), "0");
    EXPECT_EQ(eval("ANNUITY(0,12)"), "0");
    EXPECT_EQ(eval("PAYMENT(1000,0,1)"), "0");
    EXPECT_EQ(eval("PAYMENT(1000,12,1,0)"), "0");
}

TEST_F(NumbersTest, RandomNumbersFollowTheSeed)
{
    EXPECT_EQ(eval("SRAND(0)"), "1");
    std::string first = eval("RAND() RAND(10)");
    eval("SRAND(1)");
    EXPECT_EQ(eval("RAND() RAND(10)"), first);
    EXPECT_EQ(SCRIPTlastDepend(), SCRIPT_DEPEND_WORLD);
}

TEST_F(NumbersTest, TopointsExamples)
{
    const ScriptCase cases[] = {
        {0, "TOPOINTS(1,inch)", "72.27"}, {0, "TOPOINTS(1,inch,cm)", "2.54"},
        {0, "TOPOINTS(2,3)", "6"},        {0, "TOPOINTS(,inch)", "0"},
        {0, "POINTS(2,pt,nosuch)", "2"},  {0, "TOPOINTS(5,nosuch)", "5"},
    };
    for (const ScriptCase& c : cases)
        EXPECT_EQ(eval(c.script), c.expected) << c.script;
    eval("TOPOINTS(5,nosuch)");
    EXPECT_TRUE(said("Unknown measurement unit 'nosuch'"));
}

// The factors of units whose definitions GNU units shares (its "texpoint" is 1/72.27 inch);
// results are printed with six significant digits.
TEST_F(NumbersTest, TopointsFactorsAgreeWithGnuUnits)
{
    for (const char* unit :
         {"inch",   "cm",   "mm",     "m",        "meter",     "dm",       "km",
          "foot",   "yard", "mile",   "furlong",  "chain",     "rod",      "perch",
          "fathom", "hand", "micron", "angstrom", "milliinch", "microinch"}) {
        double expected =
            atof(output({"units", "-t", std::string("1 ") + unit, "texpoint"}).c_str());
        double got = atof(eval(std::string("TOPOINTS(1,") + unit + ")").c_str());
        EXPECT_NEAR(got / expected, 1.0, 5e-6) << unit << ": " << got << " vs " << expected;
    }
}

// DATE against date(1), read back to back; a minute that turns in between is read again.
TEST_F(NumbersTest, DateStylesAgreeWithDate)
{
    const struct {
        const char* style;
        const char* format;
    } styles[] = {
        {"", "%Y-%m-%d"}, {"ISO", "%Y-%m-%d"}, {"JULIAN", "%Y-%j"}, {"YEAR", "%Y"},
        {"MONTH", "%-m"}, {"MDAY", "%-d"},     {"WDAY", "%w"},      {"YDAY", "%-j"},
        {"HOUR", "%-H"},  {"MIN", "%-M"},
    };
    for (const auto& s : styles) {
        std::string ours, theirs;
        for (int attempt = 0; attempt < 3; attempt++) {
            theirs = output({"date", std::string("+") + s.format});
            ours = eval(std::string("DATE(") + s.style + ")");
            if (ours == output({"date", std::string("+") + s.format}))
                break;
        }
        EXPECT_EQ(ours, theirs) << s.style;
    }
    // The US and UK styles keep the years since 1900: 126 in 2026.
    std::string year = std::to_string(atoi(output({"date", "+%Y"}).c_str()) - 1900);
    std::string us = eval("DATE(us)");
    EXPECT_EQ(us.substr(us.rfind('/') + 1), year);
    EXPECT_EQ(us.substr(0, 5), output({"date", "+%m/%d"}));
    EXPECT_EQ(eval("DATE(uk)").substr(0, 5), output({"date", "+%d/%m"}));
    EXPECT_EQ(eval("DATE(nonsense)"), output({"date", "+%Y-%m-%d"}));
    EXPECT_TRUE(reported(4354));
    long before = atol(output({"date", "+%s"}).c_str());
    long now = atol(eval("DATE(long)").c_str());
    long after = atol(output({"date", "+%s"}).c_str());
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

} // namespace
