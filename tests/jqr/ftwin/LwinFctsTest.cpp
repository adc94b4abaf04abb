// The query-function forms: functions read from function files (the sample file of the data
// directory and small broken ones), the built-in function, the form's fields and the queries
// that their templates make.
#include <gtest/gtest.h>

#include <Xm/Xm.h>

#include <string>
#include <vector>

#include "FtwinTestSupport.h"
#include "engine/base/ili.h"
#include "jqr/ctl/CtlTextForm.h"
#include "jqr/lwin/LwinFcts.h"
#include "jqr/mgr/MgrForm.h"

namespace {

// Builds the forms without a lookup panel: a shell, a holder and a form for the fields, a list for
// the function names, and a record of the queries that would be run.
class LwinFctsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pg = menuPg();
        if (!pg)
            GTEST_SKIP() << "no X server";
        shell = XtVaAppCreateShell("formstest", "Jqr", topLevelShellWidgetClass, pg->display,
                                   XmNwidth, 300, XmNheight, 200, nullptr);
        holder = new WinObj(pg, shell);
        form = new MgrForm("form", pg, holder);
        names = ILISTnew(0, 1, nullptr, nullptr);
    }
    // Runs after a skipped SetUp too, when no shell was made. The forms go first because they were
    // built on the names list and on widgets under the shell.
    void TearDown() override
    {
        delete forms;
        ILISTdestroy(names);
        if (shell)
            XtDestroyWidget(shell);
    }
    // An empty name becomes a null pointer, meaning no function file. The constructor adds the
    // function names to the names list.
    void make(const std::string& file)
    {
        forms = new LwinFcts(pg, form, file.empty() ? nullptr : file.c_str(), onQuery, this, names);
    }
    // Files are numbered from 0 within each test, so the first is forms0.qrs, the name one test
    // looks for in a report.
    std::string writeFile(const std::string& text)
    {
        std::string path = dir.path() + "/forms" + std::to_string(files++) + ".qrs";
        FILE* f = fopen(path.c_str(), "w");
        fputs(text.c_str(), f);
        fclose(f);
        return path;
    }
    std::vector<std::string> listed() const
    {
        std::vector<std::string> out;
        for (int i = 1; i <= ILISTinqPosnL(names); i++)
            out.push_back(ILISTinqNameN(names, i));
        return out;
    }
    // Fills the fields of the current function in order, so setFunction must come first. Texts
    // beyond the last field are ignored, and fields beyond the last text keep what they had.
    void type(const std::vector<std::string>& texts)
    {
        for (size_t i = 0; i < texts.size() && i < forms->_fields.size(); i++)
            forms->_fields[i]->setText(texts[i].c_str());
    }
    // A plain function pointer cannot carry the test object, so it comes back as the pointer given
    // in make. The query is copied into a string, so the record does not depend on the caller's
    // buffer.
    static void onQuery(LwinFcts*, void* self, char* query)
    {
        static_cast<LwinFctsTest*>(self)->queries.push_back(query);
    }

    Pg* pg = nullptr;
    Widget shell = nullptr;
    WinObj* holder = nullptr;
    MgrForm* form = nullptr;
    _Ilist* names = nullptr;
    LwinFcts* forms = nullptr;
    TempDir dir;
    int files = 0;
    std::vector<std::string> queries;
    ToolkitReports reports;
};

} // namespace

TEST_F(LwinFctsTest, TheSampleFileGivesItsFunctionsAfterTheBuiltInOne)
{
    make(sampleFunctionFile());
    EXPECT_EQ(listed(), (std::vector<std::string> {"Words", "AllWords", "AnyWord", "WordsNear",
                                                   "InsideElement"}));
    EXPECT_EQ(forms->getFunctionIndex("Words"), 0);
    EXPECT_EQ(forms->getFunctionIndex("WordsNear"), 3);
    // Function names are matched with their case.
    EXPECT_EQ(forms->getFunctionIndex("words"), -1);
    EXPECT_STREQ(forms->getCurrentFunction(), "Words");
    EXPECT_EQ(forms->_fieldCount, 1);
    // The sample file must be read without a single reported fault.
    EXPECT_EQ(reports.count(4170), 0);
}

TEST_F(LwinFctsTest, TemplatesAreFilledWithTheFieldTexts)
{
    make(sampleFunctionFile());
    // The template's own text stays even around an empty field: WordsNear with no first word gives
    // "()". One filled field is enough for the query to run.
    struct Case {
        const char* function;
        std::vector<std::string> texts;
        std::string query;
    } cases[] = {
        {"Words", {"engine"}, "engine"},
        {"AllWords", {"sgml", "document"}, "sgml and document"},
        {"AnyWord", {"sgml", "xml"}, "sgml or xml"},
        {"WordsNear", {"tag", "name"}, "(tag) within 5 words of (name)"},
        {"WordsNear", {"", "name"}, "() within 5 words of (name)"},
        {"InsideElement", {"engine", "sect1"}, "(engine) inside <sect1>"},
    };
    for (const Case& c : cases) {
        forms->setFunction(c.function);
        type(c.texts);
        queries.clear();
        EXPECT_EQ(forms->forceQuery(), 1) << c.function;
        ASSERT_EQ(queries.size(), 1u) << c.function;
        EXPECT_EQ(queries[0], c.query);
    }
}

TEST_F(LwinFctsTest, SwitchingFunctionsKeepsTheTextsOfTheFirstFields)
{
    make(sampleFunctionFile());
    forms->setFunction("AllWords");
    type({"alpha", "beta"});
    // Words has one field, so "alpha" stays and the field with "beta" goes. AnyWord then makes its
    // second field anew, and it is empty.
    forms->setFunction("Words");
    EXPECT_EQ(forms->_fieldCount, 1);
    EXPECT_EQ(forms->_fields.size(), 1u);
    forms->setFunction("AnyWord");
    _Ilist* values = ILISTnew(0, 1, nullptr, nullptr);
    forms->getFields(values);
    ASSERT_EQ(ILISTinqPosnL(values), 2);
    EXPECT_STREQ(ILISTinqNameN(values, 1), "alpha");
    EXPECT_STREQ(ILISTinqNameN(values, 2), "");
    ILISTdestroy(values);
    // An unknown name empties the form; the current function is kept and comes back whole.
    forms->setFunction("Nothing");
    EXPECT_EQ(forms->_fieldCount, 0);
    EXPECT_STREQ(forms->getCurrentFunction(), "AnyWord");
    forms->setFunction("AnyWord");
    EXPECT_EQ(forms->_fieldCount, 2);
}

TEST_F(LwinFctsTest, EmptyFieldsRunNothingAndAFormWithoutFieldsRunsAtOnce)
{
    make(writeFile("<FUNCTION name=\"Fixed\"><QUERY>engine and motor</QUERY>\n"
                   "<FUNCTION name=\"Two\"><FIELD variable=\"a\" title=\"A\">"
                   "<FIELD variable=\"b\" title=\"B\"><QUERY>$a-$b</QUERY>\n"));
    forms->setFunction("Two");
    // With both fields empty forceQuery returns 0 and calls nothing. A function that has no fields
    // is not held back by this rule, as Fixed shows below.
    EXPECT_EQ(forms->forceQuery(), 0);
    EXPECT_TRUE(queries.empty());
    // Return in a field runs the query even with empty texts.
    forms->_textCallback();
    // Both variables become nothing, which leaves the hyphen of "$a-$b".
    EXPECT_EQ(queries, std::vector<std::string> {"-"});
    forms->setFunction("Fixed");
    EXPECT_EQ(forms->_fieldCount, 0);
    EXPECT_EQ(forms->forceQuery(), 1);
    EXPECT_EQ(queries.back(), "engine and motor");
}

// A field's text, or the query it fills, too long for a search is refused with its length and
// the limit: no query runs without it.
TEST_F(LwinFctsTest, AQueryTooLongToRunIsRefusedWithItsLengthAndTheLimit)
{
    make(sampleFunctionFile());
    // The first three rows fail on the text of one field, limit 251. In the last, each field of
    // 200 is within that, but the filled query is 200 + 5 + 200 = 405 with " and " between them,
    // over the 255 allowed for a query.
    struct Case {
        const char* function;
        std::vector<std::string> texts;
        int length;
        int limit;
    } cases[] = {
        {"Words", {std::string(2000, 'w')}, 2000, 251},
        {"Words", {std::string(100 << 10, 'w')}, 100 << 10, 251},
        {"Words", {std::string(252, 'w')}, 252, 251},
        {"AllWords", {std::string(200, 'a'), std::string(200, 'b')}, 405, 255},
    };
    for (const Case& c : cases) {
        forms->setFunction(c.function);
        type(c.texts);
        queries.clear();
        // Goes the way of Return in a field, so the refusal must come from there and not only from
        // forceQuery.
        forms->_textCallback();
        EXPECT_TRUE(queries.empty()) << c.length;
        EXPECT_TRUE(boxShown(pg, shell,
                             "The query is too long: it holds " + std::to_string(c.length) +
                                 " characters, and a search here takes at most " +
                                 std::to_string(c.limit) + "."))
            << c.length;
    }
    // The longest that fits still runs, whole.
    forms->setFunction("Words");
    // One character less than the refused 252, so the two cases hold the limit at exactly 251.
    type({std::string(251, 'w')});
    forms->_textCallback();
    EXPECT_EQ(queries, std::vector<std::string> {std::string(251, 'w')});
}

TEST_F(LwinFctsTest, BrokenFilesKeepWhatCanBeReadAndReportEachFaultWithItsLine)
{
    make(writeFile(
        "<FIELD variable=\"lost\" title=\"Lost\">\n"
        "stray text\n"
        "<FUNCTION name=\"Twice\"><FIELD variable=\"x\" title=\"X\"><QUERY>first $x</QUERY>\n"
        "<BOGUS>\n"
        "<FUNCTION name=\"Twice\"><FIELD variable=\"Y\" title=\"Y\"><QUERY>second $y "
        "$Y</QUERY>\n"));
    // The second definition does not replace the first in the list: both names are shown, but
    // looking the name up gives the later one, index 2.
    EXPECT_EQ(listed(), (std::vector<std::string> {"Words", "Twice", "Twice"}));
    EXPECT_EQ(forms->getFunctionIndex("Twice"), 2);
    // The stray text and the unknown element; the early FIELD is dropped without a word.
    EXPECT_EQ(reports.count(4170), 2);
    EXPECT_TRUE(reports.said("forms0.qrs, line 4"));
    forms->setFunction("Twice");
    type({"v"});
    forms->forceQuery();
    // Variables keep the case of their FIELD: $y names nothing.
    EXPECT_EQ(queries, std::vector<std::string> {"second  v"});
}

TEST_F(LwinFctsTest, WithoutAFileOnlyTheBuiltInFunctionExists)
{
    // No file at all, a path that does not exist, and a directory in place of a file.
    for (std::string file : {std::string(), dir.path() + "/missing.qrs", dir.path()}) {
        // The constructor adds to the list, so the names of the round before have to go first.
        ILISTreset(names);
        delete forms;
        // Keeps TearDown from deleting the same object again should the next one not get made.
        forms = nullptr;
        make(file);
        EXPECT_EQ(listed(), std::vector<std::string> {"Words"}) << file;
    }
    // A file that cannot be read is passed over without a report, unlike faults inside a file.
    EXPECT_TRUE(reports.reports.empty());
}
