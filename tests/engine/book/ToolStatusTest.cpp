// The book tools as a user runs them: each invocation's exit status, and a line of its output
// that says what happened in words a person understands.
#include <algorithm>
#include "book_fixture.h"

namespace {

struct Invocation {
    std::vector<std::string> args; // "@" stands for the test's folder
    int status;
    std::string says; // a line of standard output or error holds this
    std::string never = "\x01"; // and no line holds this
};

class ToolStatus : public BookTest {
protected:
    void SetUp() override
    {
        BookTest::SetUp();
        const char* dtd = "<!DOCTYPE note [<!ELEMENT note - - (#PCDATA)>]>\n";
        write("note.sgml", std::string(dtd) + "<note>frobnicate the widget</note>\n");
        write("undefined.sgml", std::string(dtd) + "<note>&nosuch; frob</note>\n");
        write("sub/a.dtd", "<!ELEMENT note - - (#PCDATA)>\n");
        write("relative.sgml", "<!DOCTYPE note SYSTEM \"sub/a.dtd\">\n<note>x</note>\n");
        write("nodtd.sgml", "<!DOCTYPE note SYSTEM \"sub/none.dtd\">\n<note>x</note>\n");
        write("public.sgml", "<!DOCTYPE article PUBLIC \"-//OASIS//DTD DocBook V4.5//EN\">\n"
                             "<article><title>T</title><para>p</para></article>\n");
        write("shortref.sgml", "<!DOCTYPE note [<!ELEMENT note - - (#PCDATA)>\n<!ENTITY nl \"\">\n"
                               "<!SHORTREF map1 \"&#RS;\" nl>\n<!SHORTREF map2 \"&#RE;\" nl>\n"
                               "<!USEMAP map1 note>\n<!USEMAP map2 note>]>\n<note>frob</note>\n");
        write("manual/book.sgml",
              "<!DOCTYPE note [<!ELEMENT note - - (#PCDATA)>\n"
              "<!ENTITY one SYSTEM \"chapters/one.sgml\">]>\n<note>&one;</note>\n");
        std::string deep =
            std::string(dtd).replace(std::string(dtd).find("#PCDATA"), 7, "#PCDATA|note");
        for (int i = 0; i < kDeep; i++)
            deep += "<note>";
        write("deep.sgml", deep + "x\n");
        ASSERT_EQ(compileFile("note", dir + "/note.sgml"), 0) << readFile(lastErrors);
        ASSERT_TRUE(runProgram({"gzip", "-k", dir + "/note.sgml"}));
    }

    // Runs the invocation with "@" replaced by the test's folder; its status and its lines.
    int run(std::vector<std::string> args, std::vector<std::string>* lines)
    {
        for (std::string& a : args)
            for (size_t at; (at = a.find('@')) != std::string::npos;)
                a.replace(at, 1, dir);
        int status = runProgramToFiles(args, dir + "/run.out", dir + "/run.err");
        std::istringstream text(readFile(dir + "/run.out") + readFile(dir + "/run.err"));
        for (std::string line; std::getline(text, line);)
            lines->push_back(line);
        return status;
    }

    // A type name per level of "note,note,...": some 4,100 levels pass the tag file's 16 MB.
    static const int kDeep = 4200;
};

bool anyHolds(const std::vector<std::string>& lines, const std::string& part)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

TEST_F(ToolStatus, EachInvocationExitsAndSaysWhatHappened)
{
    const std::string bookc = VORDIX_BOOKC, idxquery = VORDIX_BINARY_DIR "/idxquery",
                      markvet = VORDIX_MARKVET;
    const Invocation table[] = {
        {{bookc}, 2, "usage: bookc compile"},
        {{bookc, "compile", "@", "again", "@/note.sgml"}, 0, "", "Error"},
        {{bookc, "compile", "@", "undefined", "@/undefined.sgml"},
         1,
         "bookc: undefined compiled with 1 error: what they concern may be missing"},
        {{bookc, "compile", "@", "book", "@/manual/book.sgml"},
         1,
         "bookc: book not compiled: entity one (\"chapters/one.sgml\") cannot be read"},
        {{bookc, "compile", "@", "relative", "@/relative.sgml"}, 0, "", "DTD"},
        {{bookc, "compile", "@", "nodtd", "@/nodtd.sgml"},
         1,
         "bookc: nodtd not compiled: the DTD (\"sub/none.dtd\") cannot be read"},
        {{bookc, "compile", "@", "deep", "@/deep.sgml"},
         1,
         " levels deep: the type names of elements nested so deep"},
        {{bookc, "compile", "@", "shortref", "@/shortref.sgml"},
         0,
         "bookc Warning: Short references (SHORTREF, USEMAP) are not read",
         "SGML error"},
        {{bookc, "index", "@", "note"}, 0, "", "Index"},
        {{bookc, "compile", "@", "zipped", "@/note.sgml.gz"}, 0, "", "Error"},
        {{idxquery, "@", "zipped", "frobnicate"}, 0, "status 0x0 hits 1"},
        {{idxquery}, 2, "usage: idxquery"},
        {{idxquery, "@", "note", "frobnicate"}, 0, "status 0x0 hits 1"},
        {{idxquery, "@", "note", "nothing"}, 0, "status 0x4 hits 0"},
        {{idxquery, "@", "note", "(frob"}, 1, "idxquery: the query \"(frob\" does not parse"},
        {{idxquery, "@", "note", "history of frob"},
         1,
         "idxquery: \"of\" is a word of the query language; to search for the text, put it in "
         "double quotes: '\"history of frob\"'"},
        {{idxquery, "@", "note", "\"history of frob\""}, 0, "status 0x4 hits 0"},
        {{idxquery, "@", "nosuch", "frob"},
         1,
         "idxquery: there is no compiled book nosuch",
         "Error Number"},
        {{markvet}, 2, "Set-up failed"},
        {{markvet, "-q", "-f", "@/missing.sgml"}, 2, "Set-up failed"},
        {{markvet, "-q", "-f", "@/note.sgml"}, 0, "items checked"},
        {{markvet, "-q", "-f", "@/undefined.sgml"}, 1, "nosuch"},
        {{markvet, "-q", "-f", "@/relative.sgml"}, 0, "/sub/a.dtd opened"},
        {{markvet, "-q", "-d", "@/none.dtd", "-f", "@/relative.sgml"}, 2, "none.dtd"},
        {{markvet, "-q", "-f", "@/public.sgml"}, 0, "docbook.dtd opened"},
    };
    for (const Invocation& c : table) {
        std::vector<std::string> lines;
        int status = run(c.args, &lines);
        std::string shown;
        for (const std::string& a : c.args)
            shown += a + " ";
        for (const std::string& l : lines)
            shown += "\n  " + l;
        SCOPED_TRACE(shown);
        EXPECT_EQ(status, c.status);
        if (!c.says.empty()) {
            EXPECT_TRUE(anyHolds(lines, c.says)) << c.says;
        }
        EXPECT_FALSE(anyHolds(lines, c.never)) << c.never;
    }
}

// A compile's index progress is no error and, with no terminal to show it on, not shown.
TEST_F(ToolStatus, ShortReferencesAreToldOnceAndProgressNotAtAll)
{
    std::vector<std::string> lines;
    ASSERT_EQ(run({VORDIX_BOOKC, "compile", "@", "shortref", "@/shortref.sgml"}, &lines), 0);
    ASSERT_EQ(lines.size(), 1u) << lines[0] << (lines.size() > 1 ? lines[1] : "");
    EXPECT_NE(lines[0].find("Short references"), std::string::npos);
}

} // namespace
