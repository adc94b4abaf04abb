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
        write("sdata.sgml",
              "<!DOCTYPE note [<!ELEMENT note - - (#PCDATA)>\n"
              "<!ENTITY copy SDATA \"[copy  ]\">]>\n<note>&copy; frob &copy;</note>\n");
        write("sub/a.dtd", "<!ELEMENT note - - (#PCDATA)>\n");
        write("relative.sgml", "<!DOCTYPE note SYSTEM \"sub/a.dtd\">\n<note>x</note>\n");
        write("nodtd.sgml", "<!DOCTYPE note SYSTEM \"sub/none.dtd\">\n<note>x</note>\n");
        write("public.sgml", "<!DOCTYPE article PUBLIC \"-//OASIS//DTD DocBook V4.5//EN\">\n"
                             "<article><title>T</title><para>p</para></article>\n");
        write("shortref.sgml", "<!DOCTYPE note [<!ELEMENT note - - (#PCDATA)>\n<!ENTITY nl \"\">\n"
                               "<!SHORTREF map1 \"&#RS;\" nl>\n<!SHORTREF map2 \"&#RE;\" nl>\n"
                               "<!USEMAP map1 note>\n<!USEMAP map2 note>]>\n<note>frob</note>\n");
        // Lines 6 and 8 hold short references whose entities bring text; the line breaks
        // stand for an empty entity and lose nothing.
        write("shortrefused.sgml", "<!DOCTYPE note [<!ELEMENT note - - (#PCDATA)>\n"
                                   "<!ENTITY tilde SDATA \"[tilde ]\">\n<!ENTITY nl \"\">\n"
                                   "<!SHORTREF map \"~\" tilde \"&#RS;&#RE;\" tilde \"&#RS;\" nl>\n"
                                   "<!USEMAP map note>]>\n<note>frob~nicate\na~b\n\nc</note>\n");
        write("equation.sgml", "<!DOCTYPE doc [<!ELEMENT doc - - (p|f)+><!ELEMENT p - - (#PCDATA)>"
                               "<!ELEMENT f - - (#PCDATA)>]>\n<doc><p>x</p><f>E=mc</f></doc>\n");
        write("control", "<control tag=f converter=jqr-eqn options=iso>\n");
        // Debian's HTML 2.0 DTD holds many '>' in attribute value literals of its declarations.
        write("html2.html", "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n"
                            "<html><head><title>T</title></head><body><p>a</p></body></html>\n");
        write("unlisted.sgml", "<!DOCTYPE note PUBLIC \"-//Nobody//DTD Unlisted Notes//EN\">\n"
                               "<note>x</note>\n");
        write("bogus.sgml", "<!DOCTYPE note [<!ELEMENT note - - (#PCDATA)>]>\n"
                            "<note>x<bogus>y</bogus></note>\n");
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
        {{bookc, "compile", "@", "shortref", "@/shortref.sgml"}, 0, "", "Short references"},
        {{bookc, "compile", "@", "shortrefused", "@/shortrefused.sgml"},
         1,
         "Line 6: the data holds the short reference \"~\", which stands for the entity tilde"},
        {{bookc, "compile", "@", "unlisted", "@/unlisted.sgml"},
         1,
         "bookc: unlisted not compiled: the DTD of public identifier \"-//Nobody//DTD Unlisted "
         "Notes//EN\" is in none of the catalogues searched (/etc/sgml/catalog and the "},
        {{bookc, "compile", "-C", "@/note.sgml", "@", "unlisted", "@/unlisted.sgml"},
         1,
         "/note.sgml): name its catalogue with -C, or compile without a DTD with -N"},
        {{bookc, "compile", "-N", "@", "unlisted", "@/unlisted.sgml"}, 0, "No DTD found"},
        {{bookc, "index", "@", "note"}, 0, "", "Index"},
        // An SDATA entity's node holds no attributes to look for figures in.
        {{bookc, "compile", "@", "sdata", "@/sdata.sgml"}, 0, "", "Error"},
        {{bookc, "figures", "@", "sdata"}, 0, "", "Warning"},
        // A report raised without a package is shown as the program's.
        {{bookc, "virtual", "@", "loop", "loop"}, 0, ""},
        {{bookc, "dump", "@", "loop"}, 1, "bookc Error: Books nest too deep", "Error Error"},
        {{bookc, "figures", "@", "loop"}, 1, "bookc Error: Books nest too deep", "Error Error"},
        // A converter's run is progress, shown on a terminal only, and no error.
        {{bookc, "compile", "-k", "@/control", "@", "equation", "@/equation.sgml"},
         0,
         "",
         "Running"},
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
        {{markvet, "-q", "-f", "@/note.sgml"}, 0, "", "SGML document checker"},
        {{markvet, "-f", "@/note.sgml"}, 0, "items checked"},
        {{markvet, "-q", "-f", "@/undefined.sgml"}, 1, "nosuch"},
        {{markvet, "-f", "@/relative.sgml"}, 0, "/sub/a.dtd opened"},
        {{markvet, "-q", "-d", "@/none.dtd", "-f", "@/relative.sgml"}, 2, "none.dtd"},
        {{markvet, "-f", "@/public.sgml"}, 0, "docbook.dtd opened"},
        {{markvet, "-f", "@/note.sgml.gz"}, 0, "items checked", "NUL"},
        {{markvet, "-q", "-f", "@/shortref.sgml"}, 0, "", "SHORTREF"},
        {{markvet, "-q", "-f", "@/shortrefused.sgml"}, 1, "Line 6: the data holds"},
        {{markvet, "-q", "-f", "@/bogus.sgml"}, 1, "BOGUS"},
        {{markvet, "--help"}, 0, "  -statistics     counts and sizes at the end", "Unknown"},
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

// A mistake on the command line leaves the shelf as it was: a book compiled anew that fails
// leaves no folder behind (which every later collection build would warn about), and a
// collection of a folder that does not exist is refused with its name rather than made.
TEST_F(ToolStatus, AFailedCompileOrAMistypedShelfLeavesTheShelfAsItWas)
{
    const char elf[] = "\x7f"
                       "ELF\x02\x01\x01\0\0\0\x03\0>\0";
    write("binary.sgml", std::string(elf, sizeof elf - 1));
    const struct {
        std::vector<std::string> args;
        std::string says, absent; // a line says; and the folder that must not be there
    } cases[] = {
        {{VORDIX_BOOKC, "compile", "@", "book", "@/manual/book.sgml"},
         "not compiled",
         "@/books/book"},
        {{VORDIX_BOOKC, "compile", "@", "binary", "@/binary.sgml"}, "binary", "@/books/binary"},
        {{VORDIX_BOOKC, "compile", "@", "missing", "@/missing.sgml"}, "missing", "@/books/missing"},
        {{VORDIX_BOOKC, "collection", "@/shelf"}, "@/shelf is no folder", "@/shelf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        std::vector<std::string> lines;
        EXPECT_EQ(run(c.args, &lines), 1);
        std::string says = c.says, absent = c.absent;
        for (std::string* text : {&says, &absent})
            for (size_t at; (at = text->find('@')) != std::string::npos;)
                text->replace(at, 1, dir);
        EXPECT_TRUE(anyHolds(lines, says)) << says;
        EXPECT_NE(access(absent.c_str(), F_OK), 0) << absent << " was left";
    }
    // A book compiled before keeps its folder.
    std::vector<std::string> lines;
    EXPECT_EQ(run({VORDIX_BOOKC, "compile", "@", "note", "@/missing.sgml"}, &lines), 1);
    EXPECT_EQ(access((dir + "/books/note").c_str(), F_OK), 0);
}

// A compile's index progress is no error and, with no terminal to show it on, not shown; a
// DTD's short reference maps are not told to a document that uses none.
TEST_F(ToolStatus, ShortReferencesAreToldWhereUsedAndProgressNotAtAll)
{
    std::vector<std::string> lines;
    ASSERT_EQ(run({VORDIX_BOOKC, "compile", "@", "shortref", "@/shortref.sgml"}, &lines), 0);
    EXPECT_EQ(lines, std::vector<std::string> {});
}

// The warnings of a DTD are told once for the document type, not once for each place.
TEST_F(ToolStatus, ADtdsWarningIsToldOnce)
{
    std::vector<std::string> lines;
    ASSERT_EQ(run({VORDIX_BOOKC, "compile", "@", "html2", "@/html2.html"}, &lines), 0);
    ASSERT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("Tok Warning") == 0; }),
              1)
        << lines.size() << " lines";
    EXPECT_EQ(lines[0], "Tok Warning: '>' inside an attribute value literal of a declaration "
                        "(told once for the document type).");
}

// Each delimiter met is told once, at the line where it first stands, and one note then says
// what to do; the compile fails.
TEST_F(ToolStatus, ShortReferencesMetAreToldOncePerDelimiter)
{
    std::vector<std::string> lines;
    ASSERT_EQ(run({VORDIX_BOOKC, "compile", "@", "used", "@/shortrefused.sgml"}, &lines), 1);
    std::vector<std::string> told;
    int notes = 0;
    for (const std::string& l : lines) {
        size_t at = l.find("Line ");
        if (at != std::string::npos && l.find("short reference") != std::string::npos)
            told.push_back(l.substr(at, l.find(',', at) - at));
        notes += l.find("Short references (SHORTREF, USEMAP) are not read") != std::string::npos;
    }
    EXPECT_EQ(told, (std::vector<std::string> {
                        "Line 6: the data holds the short reference \"~\"",
                        "Line 8: the data holds the short reference \"&#RS;&#RE;\"",
                    }));
    EXPECT_EQ(notes, 1);
    EXPECT_TRUE(anyHolds(lines, "bookc: used compiled with 2 errors"));
}

// Sources that lose content, or that say something is not as written: the tool, its exit
// status and the first line of its standard error. A source or DTD cut short, an element or
// attribute the DTD does not declare, and an excluded element kept where its end tag may not
// be omitted fail; a reference beyond the 8-bit character set is kept as written and told.
TEST_F(ToolStatus, LostContentFailsAndTheFirstLineSaysWhy)
{
    const std::string manual = "/usr/share/doc/menu/menu.sgml.gz",
                      debiandoc = "/usr/share/sgml/debiandoc/dtd/sgml/1.0/debiandoc.dtd";
    for (const std::string& f : {manual, debiandoc})
        ASSERT_EQ(access(f.c_str(), R_OK), 0) << f << " (installed by scripts/setup)";
    std::string plain = dir + "/menu.sgml";
    ASSERT_EQ(runProgramToFiles({"gzip", "-dc", manual}, plain, dir + "/gzip.err"), 0);
    std::string text = readFile(plain), packed = readFile(manual), dtd = readFile(debiandoc);
    write("cut.sgml", text.substr(0, text.size() / 2));
    write("cut.sgml.gz", packed.substr(0, packed.size() / 2));
    // The manual's own document type declaration, pointed at a copy of its DTD cut in half.
    write("cutdtd/debiandoc.dtd", dtd.substr(0, dtd.size() / 2));
    write("cutdtd/menu.sgml",
          "<!doctype debiandoc system \"debiandoc.dtd\">" + text.substr(text.find('\n')));
    const char* excluded =
        "<!DOCTYPE doc [<!ELEMENT doc - - (t, p*) +(ix)>\n"
        "<!ELEMENT t - %c (#PCDATA) -(ix)>\n<!ELEMENT p - O (#PCDATA)>\n"
        "<!ELEMENT ix - - (#PCDATA)>]>\n<doc><t>Title<ix>index</ix>%s<p>x</doc>\n";
    char buffer[512];
    snprintf(buffer, sizeof buffer, excluded, 'O', "");
    write("excluded.sgml", buffer);
    snprintf(buffer, sizeof buffer, excluded, '-', "</t>");
    write("keptinside.sgml", buffer);
    write("wide.sgml", "<!DOCTYPE p [<!ELEMENT p - - (#PCDATA)>]>\n<p>&#8220;quoted&#8221;</p>\n");
    write("attribute.sgml", "<!DOCTYPE p [<!ELEMENT p - - (#PCDATA)>]>\n"
                            "<p lang=en>a<p lang=fr>b</p></p>\n");
    const std::string cutEnd = "Tok Error: End tag of ";
    const struct {
        std::string file;
        int status;
        std::string first; // the first line of standard error begins so
        int vetStatus = -1; // markvet's, where it differs
        std::string vetFirst = "";
    } cases[] = {
        {"cut.sgml", 1, cutEnd},
        // A gzip stream that ends early is a damaged file: bookc, which unpacks its source
        // with the tokenizer's unpacker, says so as markvet's tokenizer does.
        {"cut.sgml.gz", 1, "bookc Severe error: Compressed file @/cut.sgml.gz ends early", 2,
         "Tok Severe error: Compressed file @/cut.sgml.gz ends early"},
        {"cutdtd/menu.sgml", 1, "Tok Error: Element TITLE is not declared."},
        {"excluded.sgml", 0, ""},
        {"keptinside.sgml", 1,
         "Tok Error: Element IX is excluded from T, whose end tag may not be omitted: it is put "
         "inside it all the same."},
        {"wide.sgml", 0,
         "Tok Warning: Character reference &#8220; lies beyond the 8-bit character set: it and "
         "any other is kept as written."},
        {"attribute.sgml", 1, "Tok Error: Attribute LANG of element P is not declared."},
    };
    for (const auto& c : cases) {
        for (const std::string tool : {"bookc", "markvet"}) {
            std::vector<std::string> lines;
            std::vector<std::string> args =
                tool == "bookc"
                    ? std::vector<std::string> {VORDIX_BOOKC, "compile", "-n",
                                                "@",          "lost",    "@/" + c.file}
                    : std::vector<std::string> {VORDIX_MARKVET, "-q", "-f", "@/" + c.file};
            int status = run(args, &lines);
            std::string errors = readFile(dir + "/run.err");
            std::string first = errors.substr(0, errors.find('\n'));
            SCOPED_TRACE(tool + " " + c.file + "\n" + errors);
            bool vetOwn = tool == "markvet" && c.vetStatus >= 0;
            std::string expected = vetOwn ? c.vetFirst : c.first;
            for (size_t at; (at = expected.find('@')) != std::string::npos;)
                expected.replace(at, 1, dir);
            EXPECT_EQ(status, vetOwn ? c.vetStatus : c.status);
            EXPECT_EQ(first.compare(0, expected.size(), expected), 0) << first;
            if (c.first.empty()) {
                EXPECT_EQ(errors, "");
            }
            // Each name is told once, however often it stands.
            EXPECT_LE(std::count(lines.begin(), lines.end(), first), 1);
        }
    }
    // The references stay in the book as they were written.
    ASSERT_EQ(compileFile("wide", dir + "/wide.sgml"), 0);
    _Et* et = open("wide");
    ASSERT_NE(et, nullptr);
    char* all = ETdupAllText(et, 1, 1024);
    ASSERT_NE(all, nullptr);
    EXPECT_STREQ(all, "&#8220;quoted&#8221;");
    OSfree(all);
    close(et);
}

} // namespace

namespace {

// Omitted tags and document types, one verdict in both tools: the tree the reference parser
// builds, or a refusal whose first line says why; the words and data end up indexed whole and
// under the element they stand in.
TEST_F(ToolStatus, OmittedTagsAndDocumentTypesOneVerdict)
{
    const struct {
        std::string file, text;
        int status;
        std::string first;
        int vetStatus = -1;
        std::string vetFirst = "";
    } cases[] = {
        {"pi.sgml",
         "<?pi>\n<!DOCTYPE d [<!ELEMENT d - - (p+)><!ELEMENT p - O (#PCDATA)>]>\n"
         "<d><p>alpha<p>beta</d>\n",
         0, ""},
        {"excluded.sgml",
         "<!DOCTYPE d [<!ELEMENT d - - (b)><!ELEMENT b O O (c) -(c)>"
         "<!ELEMENT c - - (#PCDATA)>]>\n<d><c>a</c></d>\n",
         1, "Tok Error: Start tag C not allowed here."},
        {"unknowntype.sgml", "<!doctype lnuxdoc system>\n<article><title>T</article>\n", 1,
         "Sgml Warning: No DTD found for book lost", 2, "No DTD name"},
        {"nodoctype.sgml", "<d><p>alpha<p>beta</d>\n", 1,
         "Sgml Warning: No DTD found for book lost", 2, "No DTD name"},
        {"xhtml.html",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
         "<html><head><title>T</title><meta name=\"a\" content=\"b\" /></head>"
         "<body><p>&lt;X11/Xmu.h&gt;</p></body></html>\n",
         1, "Tok Error: Document type html is XHTML"},
    };
    for (const auto& c : cases) {
        write(c.file, c.text);
        for (const std::string tool : {"bookc", "markvet"}) {
            std::vector<std::string> lines;
            int status =
                run(tool == "bookc"
                        ? std::vector<std::string> {VORDIX_BOOKC, "compile", "-n", "@", "lost",
                                                    "@/" + c.file}
                        : std::vector<std::string> {VORDIX_MARKVET, "-q", "-f", "@/" + c.file},
                    &lines);
            std::string errors = readFile(dir + "/run.err");
            std::string first = errors.substr(0, errors.find('\n'));
            SCOPED_TRACE(tool + " " + c.file + "\n" + errors);
            bool vetOwn = tool == "markvet" && c.vetStatus >= 0;
            std::string expected = vetOwn ? c.vetFirst : c.first;
            EXPECT_EQ(status, vetOwn ? c.vetStatus : c.status);
            EXPECT_EQ(first.compare(0, expected.size(), expected), 0) << first;
        }
    }
    const std::string idxquery = VORDIX_BINARY_DIR "/idxquery";
    write("body.html", "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
                       "<title>T</title>\nBody words.\n");
    write("words.sgml",
          "<!DOCTYPE d [<!ELEMENT d - - (p+)><!ELEMENT p - O (#PCDATA)>]>\n"
          "<d><p>Sep<!-- c -->arated ano<?pi>ther two<![ INCLUDE [sec]]>tion\n</d>\n");
    ASSERT_EQ(compileFile("body", dir + "/body.html"), 0) << readFile(lastErrors);
    ASSERT_EQ(compileFile("words", dir + "/words.sgml"), 0) << readFile(lastErrors);
    std::vector<std::string> lines;
    ASSERT_EQ(run({idxquery, "@", "body", "<body> containing Body"}, &lines), 0);
    EXPECT_TRUE(anyHolds(lines, "BODY Body words.")) << testing::PrintToString(lines);
    for (const char* word : {"Separated", "another", "twosection"}) {
        lines.clear();
        ASSERT_EQ(run({idxquery, "-n", "@", "words", word}, &lines), 0);
        EXPECT_TRUE(anyHolds(lines, "hits 1")) << word << testing::PrintToString(lines);
    }
}

} // namespace
