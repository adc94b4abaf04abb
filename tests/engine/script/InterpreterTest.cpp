// The reader and reducer: syntax, echoes of unknown calls, the entry points and their
// context, interpreter handles, and scripts that are broken or built to hurt.
#include <string.h>
#include <string>
#include "script_fixture.h"

namespace {

class InterpreterTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        script = SCRIPTnew();
        ASSERT_TRUE(script);
        SCRIPTaddStandards(script);
    }
    void TearDown() override
    {
        SCRIPTdestroy(script);
        ScriptTest::TearDown();
    }
    // Evaluates with the test's own interpreter, bypassing the entry points.
    std::string run(const std::string& text, int size = SCRIPT_RESULT_SIZE)
    {
        reports.clear();
        std::string out(size, 'x');
        SCRIPTeval(script, &out[0], size, text.c_str());
        return out.c_str();
    }
    _Script* script = nullptr;
};

TEST_F(InterpreterTest, SyntaxOfCallsArgumentsQuotesAndEscapes)
{
    const struct {
        const char* script;
        const char* expected;
    } cases[] = {
        {"FOO()", "FOO()"}, // one empty argument echoes
        {"See note (1)", "See NOTE(1)"}, // the word before "(" is the name
        {"(a, b)", "(a,b)"}, // empty name; blank after the comma dropped
        {"foo(a, b)", "FOO(a,b)"},
        {"foo('a, b', c)", "FOO(a, b,c)"}, // quoted arguments echo without quotes
        {"CAT(a ,b)", "a b"}, // trailing white space of an argument stays
        {"a, b", "a, b"}, // a comma at depth zero is text
        {"CAT(a\\,b)", "a,b"},
        {"CAT(a',')", "a,"},
        {"FOO(a", "FOO(,a)"}, // unclosed: every entry is an argument
        {"FOO(", "FOO()"},
        {"a)b", "ab"}, // a stray ")" is dropped
        {"x\\ny", "x\ny"},
        {"'x\\ny'", "x\\ny"},
        {"nosuch ()", "NOSUCH()"}, // blanks before "(" belong to the name
        {"$(NO_SUCH_VARIABLE_HERE)", ""},
        {"ab@(x)", "ab0"}, // "@" starts a call of its own; no book: "0"
        {"EVAL('CAT(a,b)')", "ab"},
        {"EVAL(CAT(a,b))", "ab"},
        {"IF(1,'x(','y')", "x("}, // results are never read again as script
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.script), c.expected) << c.script;
}

TEST_F(InterpreterTest, ErrorsOfBrokenScripts)
{
    run("a)b");
    EXPECT_TRUE(reported(2354));
    EXPECT_EQ(run("CAT('open"), "open");
    EXPECT_TRUE(reported(4356));
    run("AND(1)");
    EXPECT_TRUE(reported(4355));
}

TEST_F(InterpreterTest, ResultsAreCutToTheBuffer)
{
    EXPECT_EQ(run("CAT(abcdef,ghij)", 5), "abcd");
    EXPECT_EQ(run("plain text", 3), "pl");
    std::string echo = run(std::string("FOO(") + std::string(3000, 'a') + ")");
    EXPECT_EQ(echo.size(), 1022u); // arguments end 3 before the buffer's end, then ")"
    EXPECT_EQ(echo.substr(0, 4), "FOO(");
    EXPECT_EQ(echo.back(), ')');
}

TEST_F(InterpreterTest, HandlesShareTheirFunctionTable)
{
    EXPECT_EQ(SCRIPTaddFunction(script, "cnum", scriptDefault), 0);
    EXPECT_TRUE(reported(2353));
    EXPECT_EQ(SCRIPTisKnown(script, "cnum"), 0);
    EXPECT_EQ(SCRIPTisKnown(script, "CNUM"), 1);
    EXPECT_EQ(SCRIPTaddFunction(script, std::string(80, 'A').c_str(), scriptDefault), 0);
    EXPECT_TRUE(reported(2352));
    EXPECT_EQ(SCRIPTaddFunction(script, std::string(79, 'A').c_str(), scriptDefault), 1);

    _Script* clone = SCRIPTclone(script);
    ASSERT_TRUE(clone);
    auto shout = [](char* result, int size, int, char**) -> char* {
        snprintf(result, size, "LOUD");
        return result;
    };
    EXPECT_EQ(SCRIPTaddFunction(clone, "shout", shout), 1);
    EXPECT_EQ(SCRIPTisKnown(script, "SHOUT"), 1);
    // The original goes first; the clone keeps the shared table alive.
    SCRIPTdestroy(script);
    script = nullptr;
    char out[64];
    EXPECT_STREQ(SCRIPTeval(clone, out, sizeof out, "shout()"), "LOUD");
    EXPECT_EQ(SCRIPTdeleteFunction(clone, "Shout"), 1);
    EXPECT_STREQ(SCRIPTeval(clone, out, sizeof out, "shout()"), "SHOUT()");
    SCRIPTdestroy(clone);
}

TEST_F(InterpreterTest, ParseStateNamesTheRunningFunction)
{
    static _Script* probed;
    static std::string seen;
    auto probe = [](char* result, int size, int, char**) -> char* {
        const char* name = nullptr;
        SCRIPTinqParseState(probed, &name);
        seen = name ? name : "(null)";
        snprintf(result, size, "ok");
        return result;
    };
    probed = script;
    SCRIPTaddFunction(script, "probe", probe);
    EXPECT_EQ(run("probe()"), "ok");
    EXPECT_EQ(seen, "PROBE");
    const char* name = "x";
    run("nosuch()");
    EXPECT_EQ(SCRIPTinqParseState(script, &name), 8);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(SCRIPTinqParseState(nullptr, &name), -1);
}

TEST_F(InterpreterTest, EntryPointsCopyPlainTextAndClearTheContext)
{
    EXPECT_EQ(eval("no call here"), "no call here");
    EXPECT_EQ(SCRIPTlastDepend(), 0);
    EXPECT_EQ(eval(std::string(2000, 'z')).size(), 1023u);
    EXPECT_EQ(eval("DATE(YEAR)").size(), 4u);
    EXPECT_EQ(SCRIPTlastDepend(), SCRIPT_DEPEND_WORLD);
    _Et* b = nullptr;
    unsigned long el = 9;
    SCRIPTgetInfo(&b, nullptr, &el, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(el, 0u);
}

// A host function that evaluates again through the re-entrant entry point, with an
// interpreter of its own, leaves the outer evaluation and its context as they were.
TEST_F(InterpreterTest, NestedEvaluationRestoresTheContext)
{
    _Et* article = book("article");
    static _Script* inner;
    inner = SCRIPTclone(SCRIPTinqInternalId());
    auto nested = [](char* result, int size, int, char**) -> char* {
        char text[64];
        SCRIPTrecEvaluate(inner, nullptr, nullptr, nullptr, 0, "CAT(in,ME())", text, sizeof text);
        snprintf(result, size, "%s", text);
        return result;
    };
    SCRIPTaddFunction(SCRIPTinqInternalId(), "NESTED", nested);
    EXPECT_EQ(eval("ME() NESTED() ME()", article, 5), "5 in0 5");
    SCRIPTdeleteFunction(SCRIPTinqInternalId(), "NESTED");
    SCRIPTdestroy(inner);
    char out[8] = "xx";
    EXPECT_STREQ(SCRIPTrecEvaluate(nullptr, nullptr, nullptr, nullptr, 0, "ME()", out, 8), "");
}

TEST_F(InterpreterTest, CallbackStandsInForKnownFunctions)
{
    static std::string calls;
    auto callback = [](void* data, const char* name, int n, char**, char* result,
                       int size) -> char* {
        calls += name;
        snprintf(result, size, "%s:%d", (const char*)data, n);
        return result;
    };
    static char tag[] = "cb";
    SCRIPTsetEvalCallback(callback, tag);
    EXPECT_EQ(eval("LENGTH(abc) unknown(1)"), "cb:1 UNKNOWN(1)");
    EXPECT_EQ(calls, "LENGTH");
    SCRIPTsetEvalCallback(nullptr, nullptr);
    EXPECT_EQ(eval("LENGTH(abc)"), "3");
}

TEST_F(InterpreterTest, HostileScriptsEndWithAResult)
{
    // Calls nested 100,000 deep, and as many unclosed.
    std::string deep;
    for (int i = 0; i < 100000; i++)
        deep += "CAT(";
    deep += "x";
    EXPECT_EQ(run(deep + std::string(100000, ')')), "x");
    EXPECT_EQ(run(deep), "x");
    // Brackets out of balance, a huge argument, a name far past any buffer.
    EXPECT_EQ(run(")))(((,,,'"), "(,(,(,,,,)))");
    EXPECT_EQ(run("LENGTH(" + std::string(100000, 'a') + ")"), "1023");
    EXPECT_EQ(run(std::string(100, 'n') + "(1)"), std::string(100, 'N') + "(1)");
    EXPECT_EQ(run(std::string(5000, 'n') + "(1)").size(), 1023u);
    EXPECT_EQ(run("MAPWORD(x,v,'EVAL(VAR(v))')"), "x");
}

// A variable that holds a script evaluating itself would recurse without end; evaluations
// nested past the bound give the empty text.
TEST_F(InterpreterTest, SelfEvaluatingScriptStopsAtTheNestingBound)
{
    _Strpool* vars = STRPOOLnew(3);
    char self[] = "EVAL(VAR(s))";
    STRPOOLadd(vars, "s", self);
    EXPECT_EQ(eval("EVAL(VAR(s))done", nullptr, 0, vars), "done");
    STRPOOLdestroy(vars);
}

TEST_F(InterpreterTest, ArgumentVectorsBeyondTwentyEntries)
{
    std::string call = "CAT(";
    for (int i = 0; i < 40; i++)
        call += std::to_string(i % 10) + (i < 39 ? "," : ")");
    EXPECT_EQ(run(call), "0123456789012345678901234567890123456789");
    EXPECT_EQ(run("ARG(25,a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z)"), "y");
}

} // namespace

namespace {

// Mapping functions nested in each other multiply their work; an evaluation ends all the
// same, the calls past the budget giving empty texts.
TEST_F(InterpreterTest, NestedMappingsEndInBoundedWork)
{
    std::string items(1000, 'a');
    std::string script = "COUNTCHAR(" + items + ",v,'EVAL(MAPCHAR(" + items +
                         ",w,CAT(CHAR(39),MAPCHAR(" + items + ",u,1),CHAR(39))))')";
    EXPECT_FALSE(run(script).empty());
}

} // namespace
