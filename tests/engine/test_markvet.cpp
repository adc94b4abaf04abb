// The checker markvet: its options on a table of command lines, report lines and their
// indentation, element ids in copies, faults reported with their clause, and the print
// functions of a program that runs the checker itself.
#include <stdarg.h>
#include "markvet_fixture.h"
#include "vordix_build_paths.h"

namespace {

// The tests lean on these declarations. DOC needs both its tags, while SEC, TITLE and P may leave
// out their end tags. BR is EMPTY and has none. LEVEL has the default 1, so a SEC that writes no
// attribute still yields one.
const char* const docDtd = "<!ELEMENT doc - - (sec+)>\n"
                           "<!ELEMENT sec - O (title, (p|br)*)>\n"
                           "<!ELEMENT (title|p) - O (#PCDATA)>\n"
                           "<!ELEMENT br - O EMPTY>\n"
                           "<!ATTLIST sec id ID #IMPLIED level NUMBER 1>\n";

const char* const docText =
    "<!DOCTYPE doc SYSTEM \"doc.dtd\">\n"
    "<doc>\n"
    "<sec id=s1><title>One\n"
    "<p>A long paragraph of text that goes on for more than forty characters.\n"
    "<sec><title>Two<p>x<br><p>y\n"
    "</doc>\n";

// Each test starts with doc.dtd and doc.sgm written afresh side by side, so the SYSTEM name in the
// document type declaration can be found without a -d option.
class Markvet : public MarkvetTest {
protected:
    // The base set-up runs first, since the files are written through the fixture.
    void SetUp() override
    {
        MarkvetTest::SetUp();
        write("doc.dtd", docDtd);
        doc = write("doc.sgm", docText);
    }
    // Path of doc.sgm as returned by write, handed to the checker after -f.
    std::string doc;
};

// One row of the table. Fields left off at the end of a row keep their defaults, so a row that
// names no status expects 0.
struct CommandCase {
    const char* name;
    std::vector<std::string> args; // "DOC" stands for the document's path
    // Texts the output must contain and texts it must not contain.
    std::vector<std::string> shown, notShown;
    int status = 0; // 1: the document holds errors; 2: nothing could be checked
};

TEST_F(Markvet, OptionsOnATableOfCommandLines)
{
    // Report lines carry their kind in parentheses, padded to a fixed width, with the name after
    // it. DOC follows directly because it is the outermost element; SEC gets one underscore and
    // TITLE two. The parenthesis also keeps this text apart from the "Start tag" row of the
    // statistics, which a quiet run still prints.
    const std::string startLine = "(Start tag             ) ";
    // Rows are built at run time because some expected texts contain the test's directory. Status
    // 2 goes with the rows where no document could be read. An unknown option or a stray argument
    // is only reported, and the document is still checked with status 0. In the narrow display row
    // the text is cut after 40 characters, at "fo", and three dots are added.
    CommandCase cases[] = {
        {"no arguments: banner, usage, no document",
         {},
         {"Version v2.3c, January 1993", "Format: ", " -countbyname -statistics     -verifyMore",
          "No document given (-f filename)", "Set-up failed: nothing was checked"},
         {startLine},
         2},
        {"document with the DTD named after it",
         {"-f", "DOC"},
         {"DTD " + dir + "/doc.dtd opened", startLine + "'DOC'",
          startLine + "_'SEC' | 'ID=S1 LEVEL=\"1\"'", startLine + "__'TITLE'",
          "(Empty element         ) __'BR'\n", "(End tag               ) _'/SEC'",
          "Started: ", "Finished: ", "items checked"},
         {"Statistics of", "Set-up failed"}},
        {"quiet with statistics",
         {"-q", "-s", "-f", "DOC"},
         {"Statistics of", "Start tag   "},
         {startLine}},
        {"an exclamation mark clears a flag", {"-q!", "-f", "DOC"}, {startLine + "'DOC'"}, {}},
        {"an abbreviation names the option",
         {"-quietly", "-f", "DOC"},
         {},
         {startLine, "items checked"}},
        {"a quiet run says only what is wrong",
         {"-q", "-f", "DOC"},
         {},
         {startLine, "SGML document checker", "Version v2.3c", "Started: ", "Finished: ",
          "DTD ", "Checkpoint", "items checked"}},
        {"no checkpoints", {"-r", "0", "-f", "DOC"}, {"No checkpoints"}, {"Checkpoint:"}},
        {"a checkpoint every two items",
         {"-r", "2", "-f", "DOC"},
         {"Checkpoint every 2 items", "Checkpoint: item 2, line", "Checkpoint: item 4, line"},
         {"Checkpoint: item 3"}},
        {"empty elements", {"-e", "br", "hr", "-f", "DOC"}, {"Elements declared EMPTY: br hr"}, {}},
        {"unknown option", {"-k", "-f", "DOC"}, {"Unknown option -k", "items checked"}, {}},
        {"value option at the end",
         {"-f"},
         {"Option -f needs a value", "No document given"},
         {},
         2},
        {"output option at the end", {"-o"}, {"Option -o needs an output directory"}, {}, 2},
        {"argument that is no option",
         {"stray", "-", "-f", "DOC"},
         {"Argument 'stray' is no option", "Argument '-' is no option", "items checked"},
         {}},
        {"narrow display",
         {"-n", "-f", "DOC"},
         {"'A long paragraph of text that goes on fo...'"},
         {"forty characters"}},
        {"names counted",
         {"-c", "-s", "-q", "-f", "DOC"},
         {"* Elements by name", "* Attributes by name", "* Entities by name"},
         {}},
        {"report lines from an item on",
         {"-w", "8", "-f", "DOC"},
         {"Report lines start at item 8", "#0008 "},
         {"#0007 ", startLine + "'DOC'"}},
        {"report lines from a line on",
         {"-l", "5", "-f", "DOC"},
         {"Report lines start at line 5", "L   5#"},
         {"L   4#", "L   2#"}},
        {"inferred end tags reported",
         {"-v", "-q", "-f", "DOC"},
         {"End tag of SEC inferred", "ISO 8879 clause 7.3.1"},
         {},
         1},
        {"qualified names", {"-g", "-f", "DOC"}, {"'DOC,SEC,TITLE'"}, {}},
        {"ids and keywords after report lines", {"-a", "-f", "DOC"}, {"new id 'b', keyword"}, {}},
        {"document that cannot be opened",
         {"-f", "/nonexistent/x.sgm"},
         {"Document /nonexistent/x.sgm cannot be read: No such file or directory",
          "Set-up failed"},
         {"No entity file"},
         2},
    };
    for (const auto& c : cases) {
        // Only an argument that is exactly "DOC" is replaced by the path; the others go through as
        // written.
        std::vector<std::string> args;
        for (const auto& a : c.args)
            args.push_back(a == "DOC" ? doc : a);
        MarkvetRun run = markvet(args);
        // EXPECT lets the remaining rows run after a failure, so the row's name is needed to tell
        // which one failed.
        EXPECT_EQ(run.status, c.status) << c.name;
        for (const auto& s : c.shown)
            EXPECT_TRUE(run.has(s)) << c.name << ": " << s << "\n" << run.output;
        for (const auto& s : c.notShown)
            EXPECT_FALSE(run.has(s)) << c.name << ": " << s;
    }
}

// What is wrong with the command line is said before the banner, and the check goes on.
TEST_F(Markvet, ACommandLineFaultComesBeforeTheBanner)
{
    MarkvetRun run = markvet({"-k", "-f", doc});
    size_t fault = run.output.find("Unknown option -k");
    // The message must be present before its position means anything, so the test stops here if it
    // is missing.
    ASSERT_NE(fault, std::string::npos) << run.output;
    EXPECT_LT(fault, run.output.find("SGML document checker")) << run.output;
    EXPECT_TRUE(run.has("items checked")) << run.output;
}

// With -x the DTD's SDATA (and PI and NDATA) entities are references, not replaced.
TEST_F(Markvet, ExpansionOfDataEntitiesTurnedOff)
{
    // The declaration subset declares both the entity and the element, so the document needs
    // nothing from a DTD file.
    std::string sdata = write("sdata.sgm", "<!DOCTYPE d [<!ENTITY ouml SDATA \"[ouml]\">"
                                           "<!ELEMENT d - - (#PCDATA)>]><d>a&ouml;b</d>");
    // An empty file given with -d serves as the DTD, leaving the subset's declarations as the only
    // ones.
    std::string none = write("none.dtd", "");
    // With replacement on, the entity's start is reported under its name and its text then arrives
    // as data, both one level inside D.
    MarkvetRun expanded = markvet({"-f", sdata, "-d", none});
    EXPECT_TRUE(expanded.has("(SDATA entity start    ) _'ouml'")) << expanded.output;
    EXPECT_TRUE(expanded.has("(Data                  ) _'[ouml]'")) << expanded.output;
    // The same document with -x: the name appears as a reference, and the replacement text must
    // not appear as data.
    MarkvetRun plain = markvet({"-x", "-f", sdata, "-d", none});
    EXPECT_TRUE(plain.has("(Entity reference      ) _'ouml'")) << plain.output;
    EXPECT_FALSE(plain.has("(Data                  ) _'[ouml]'")) << plain.output;
}

TEST_F(Markvet, DebugLineComesOnce)
{
    MarkvetRun run = markvet({"-t", "-f", doc});
    EXPECT_EQ(run.count("********* -t option: Debugger should now be triggered:"), 1);
}

TEST_F(Markvet, StatisticsCountElementsAndAttributes)
{
    // The -c option adds the counts by name, which the P, SEC, LEVEL and ID rows need.
    MarkvetRun run = markvet({"-q", "-s", "-c", "-f", doc});
    std::vector<std::string> lines = run.lines();
    // Finds the first output line that starts with the prefix. If there is none it returns an
    // empty string, so the comparison fails and shows the row as missing. The spaces at the end of
    // the short prefixes keep a name such as P from matching a longer name that starts the same
    // way.
    auto line = [&](const std::string& prefix) {
        for (const auto& l : lines)
            if (l.compare(0, prefix.size(), prefix) == 0)
                return l;
        return std::string();
    };
    // Eight start tags: one DOC, two SEC, two TITLE and three P. BR is not among them, as it is
    // counted in the row for empty elements.
    EXPECT_EQ(line("   Start tag "), "   Start tag                       8  #1");
    EXPECT_EQ(line("   Empty element "), "   Empty element                   1  #3");
    EXPECT_EQ(line("   P     "), "   P                               3");
    EXPECT_EQ(line("   SEC   "), "   SEC                             2");
    // LEVEL is counted for both SEC elements although neither writes it, because the default
    // supplies it. With the one ID written on the first SEC this gives the 3 attributes expected
    // below.
    EXPECT_EQ(line("   LEVEL "), "   LEVEL                           2");
    EXPECT_EQ(line("   ID    "), "   ID                              1");
    EXPECT_EQ(line("   Attributes      "), "   Attributes                      3");
    // The deepest path is DOC, SEC, then TITLE, P or BR.
    EXPECT_EQ(line("   Greatest element depth"), "   Greatest element depth          3");
}

// A document whose type declaration names no DTD, and whose name names none either, is read
// without one; nothing could be checked against it.
TEST_F(Markvet, DocumentNameWithoutSgmEndingHasNoDtd)
{
    std::string text = docText;
    // The 17 characters are the space, SYSTEM, another space and the quoted doc.dtd, which leaves
    // a declaration that names only the document type.
    text.replace(text.find(" SYSTEM \"doc.dtd\""), 17, "");
    std::string txt = write("doc.txt", text);
    MarkvetRun run = markvet({"-f", txt});
    EXPECT_TRUE(run.has("No DTD name: the document name does not end in .sgm")) << run.output;
    EXPECT_TRUE(run.has("DTD  could not be opened")) << run.output;
    // The elements are still reported without a DTD, yet the status is 2.
    EXPECT_TRUE(run.has("'DOC'")) << run.output;
    EXPECT_EQ(run.status, 2);
}

// The DTD the document type declaration names is found beside the document, whatever the
// document's name and wherever the checker runs.
TEST_F(Markvet, TheDtdTheDocumentNamesIsFoundBesideIt)
{
    MarkvetRun run = markvet({"-f", write("doc.txt", docText)});
    EXPECT_TRUE(run.has("DTD " + dir + "/doc.dtd opened")) << run.output;
    EXPECT_FALSE(run.has("Tok ")) << run.output;
    EXPECT_EQ(run.status, 0);
}

// Below "/books/" the book's folder names the book, the folder above it is the collection,
// whose entity folder supplies entities, and the DTD is named after the document.
TEST_F(Markvet, BookAndCollectionFromTheFileName)
{
    // The folders are listed parent first, since mkdir makes one level at a time.
    for (const char* d : {"/lib", "/lib/ents", "/lib/books", "/lib/books/guide"})
        ASSERT_EQ(mkdir((dir + d).c_str(), 0755), 0);
    // The entity file lies only in the collection's folder, not beside the document, so its text
    // can appear only if that folder is searched.
    write("lib/ents/shared.ent", "shared text");
    write("lib/books/guide/guide.dtd", "<!ELEMENT guide - - (#PCDATA)>\n");
    // The subset declares an entity but no element, so the element declarations still have to come
    // from guide.dtd.
    std::string guide =
        write("lib/books/guide/guide.sgm",
              "<!DOCTYPE guide [<!ENTITY s SYSTEM 'shared.ent'>]><guide>&s;</guide>");
    MarkvetRun run = markvet({"-f", guide});
    EXPECT_TRUE(run.has("DTD " + dir + "/lib/books/guide/guide.dtd opened")) << run.output;
    EXPECT_TRUE(run.has("'shared text'")) << run.output;
    EXPECT_FALSE(run.has("Tok ")) << run.output;
}

// A DTD all in the declaration subset is the whole DTD: no file is looked for, not even the
// one named after the document that lies beside it. An entity file that is missing is looked
// for without a collection where the document's path holds no "/books/", and its reports are
// the checker's own.
TEST_F(Markvet, ADtdInTheDeclarationSubsetNeedsNoFile)
{
    // The subset is left open so that each document can close it with "]>", the second one after
    // adding an entity declaration of its own.
    const std::string subset = "<!DOCTYPE d [<!ELEMENT d - - (p+)><!ELEMENT p - O (#PCDATA)>";
    std::string inner = write("inner.sgm", subset + "]>\n<d><p>x</d>\n");
    MarkvetRun quiet = markvet({"-q", "-f", inner});
    EXPECT_EQ(quiet.status, 0);
    // A quiet run over a document without faults prints nothing at all.
    EXPECT_EQ(quiet.output, "");
    MarkvetRun told = markvet({"-f", inner});
    EXPECT_EQ(told.status, 0);
    EXPECT_FALSE(told.has("could not be opened")) << told.output;
    EXPECT_FALSE(told.has("No DTD name")) << told.output;
    // This DTD would allow only Q inside D. If it were read, the P in the document would be a
    // fault, so a silent run shows that it was left alone.
    write("inner.dtd", "<!ELEMENT d - - (q)>\n");
    MarkvetRun beside = markvet({"-q", "-f", inner});
    EXPECT_EQ(beside.status, 0);
    EXPECT_EQ(beside.output, "");
    std::string missing =
        write("missing.sgm", subset + "<!ENTITY ch SYSTEM 'nochapter.sgml'>]>\n<d><p>x &ch;</d>\n");
    MarkvetRun lost = markvet({"-q", "-f", missing});
    EXPECT_EQ(lost.status, 1);
    EXPECT_TRUE(lost.has("markvet Severe error: No entity file at \"nochapter.sgml\"."))
        << lost.output;
    EXPECT_FALSE(lost.has("Error Severe")) << lost.output;
    EXPECT_FALSE(lost.has("missing.sgm/")) << lost.output;
    EXPECT_FALSE(lost.has("\"/ents/")) << lost.output;
}

TEST_F(Markvet, IndentationFollowsTheNesting)
{
    // There is no document type declaration and the DTD is empty; the nesting comes from the tags
    // alone.
    std::string small = write("small.sgm", "<e0><e1><e2></e2></e1></e0>");
    MarkvetRun run = markvet({"-f", small, "-d", write("none.dtd", "")});
    EXPECT_TRUE(run.has("(Start tag             ) __'E2'")) << run.output;
    // An end tag is indented like its start tag: two underscores for E2, none for E0.
    EXPECT_TRUE(run.has("(End tag               ) __'/E2'")) << run.output;
    EXPECT_TRUE(run.has("(End tag               ) '/E0'")) << run.output;

    std::string deep;
    // Element E0 is outermost and E103 innermost, enough to pass the indentation limit by several
    // levels.
    for (int i = 0; i < 104; i++)
        deep += "<e" + std::to_string(i) + ">";
    for (int i = 103; i >= 0; i--)
        deep += "</e" + std::to_string(i) + ">";
    run = markvet({"-f", write("deep.sgm", deep), "-d", dir + "/none.dtd"});
    // Several elements lie beyond the limit, but the message comes once.
    EXPECT_EQ(run.count("Nesting too deep to indent (99 levels)"), 1) << run.output;
    // At the limit the row of underscores ends in an asterisk. From E101 on, a number in
    // parentheses takes the place of the row: 99 for E101, 100 for E102.
    EXPECT_TRUE(run.has(std::string(98, '_') + "*'E100'")) << run.output;
    EXPECT_TRUE(run.has(") (99)_'E101'")) << run.output;
    EXPECT_TRUE(run.has(") (100)_'E102'")) << run.output;
}

// Nesting far beyond any real document means lost end tags: the run stops there.
TEST_F(Markvet, ExtremeNestingEndsTheRun)
{
    std::string deep;
    // 1100 start tags without an end tag go past the limit of 1024.
    for (int i = 0; i < 1100; i++)
        deep += "<e" + std::to_string(i) + ">";
    MarkvetRun run = markvet({"-f", write("deep.sgm", deep), "-d", write("none.dtd", "")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.count("***** Nesting level extremely high (1024) -- exiting *****"), 1)
        << run.output;
    // The count is 0 because the DTD file is empty.
    EXPECT_EQ(run.count("DTD or portions missing? (0 element declarations seen)"), 1);
    // The closing line is still printed, so the run ends in order even when it stops early.
    EXPECT_TRUE(run.has("Finished: "));
}

TEST_F(Markvet, CopiesGetAnIdAfterEveryStartTag)
{
    std::string out = dir + "/out";
    ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
    MarkvetRun run = markvet({"-q", "-o", out, "-f", doc});
    EXPECT_TRUE(run.has("Copies with element ids go to " + out)) << run.output;
    EXPECT_TRUE(run.has("Copies are written to " + out)) << run.output;
    std::string copy = readFile(out + "/doc.sgm");
    // Position 0 means the copy begins with this text. The inserted instruction goes on with a
    // time that differs between runs, so only its fixed part is compared.
    EXPECT_EQ(copy.find("<!DOCTYPE doc SYSTEM \"doc.dtd\">\n<?JQR: markvet test file, time: "), 0u)
        << copy;
    // The instruction's closing bracket stands directly before the DOC tag; adding 1 skips it, so
    // the body starts at the tag. Were the text not found, npos plus 1 would wrap to 0 and the
    // whole copy would fail the comparison.
    std::string body = copy.substr(copy.find("><doc>") + 1);
    // The ids follow the order of the start tags: nothing after the sign for DOC, then b for the
    // first SEC, up to i for the last P. The empty BR takes one as well, h, while the end tag gets
    // none. Apart from these the text is unchanged.
    EXPECT_EQ(body,
              "<doc><?@>\n"
              "<sec id=s1><?@b><title><?@c>One\n"
              "<p><?@d>A long paragraph of text that goes on for more than forty characters.\n"
              "<sec><?@e><title><?@f>Two<p><?@g>x<br><?@h><p><?@i>y\n"
              "</doc>\n");
    // The DTD is copied too, without any insertion.
    EXPECT_EQ(readFile(out + "/doc.dtd"), docDtd);
}

TEST_F(Markvet, FaultsAreReportedWithTheirClause)
{
    const std::string dtd = "<!DOCTYPE d [<!ELEMENT d - - (s*)><!ELEMENT s - O EMPTY>"
                            "<!ATTLIST s n CDATA #REQUIRED>]>\n";
    // Every row leaves out the status and so expects 1, the result for a document with errors.
    struct {
        const char* name;
        std::string body;
        std::vector<std::string> shown;
        std::vector<std::string> options;
        std::vector<std::string> notShown;
        int status = 1;
    } cases[] = {
        {"missing required attribute",
         "<d><s n=1>\n<s></d>",
         {"Required attribute N missing", "ISO 8879 clause 7.9.9.1",
          "line 3 of entity '#DOCUMENT'"},
         {},
         {}},
        {"marked section that is never closed",
         "<d>\n<![ IGNORE [<s n=2></d>",
         {"Ignored marked section that began on line 3 does not end", "ISO 8879 clause 10.4"},
         {},
         {}},
        // An element that the document type does not declare is an error, as the reference
        // parser has it, whether or not inferred end tags are reported too.
        {"undeclared element",
         "<d><x></x></d>",
         {"Element X is not declared", "ISO 8879 clause 7.8"},
         {},
         {}},
        {"undeclared element, verifying more",
         "<d><x></x></d>",
         {"Element X is not declared", "ISO 8879 clause 7.8"},
         {"-v"},
         {}},
        {"declared element where no open element allows it",
         "<d><s n=1><d></d></d>",
         {"Start tag D not allowed here", "FQGI:      D"},
         {},
         {}},
    };
    std::string none = write("none.dtd", "");
    for (const auto& c : cases) {
        // Each case overwrites the same file before its run. The empty DTD leaves the subset as
        // the only source of declarations.
        std::vector<std::string> args = {"-q", "-f", write("fault.sgm", dtd + c.body), "-d", none};
        args.insert(args.end(), c.options.begin(), c.options.end());
        MarkvetRun run = markvet(args);
        EXPECT_EQ(run.status, c.status) << c.name;
        for (const auto& s : c.shown)
            EXPECT_TRUE(run.has(s)) << c.name << ": " << s << "\n" << run.output;
        for (const auto& s : c.notShown)
            EXPECT_FALSE(run.has(s)) << c.name << ": " << s;
    }
}

// A program that runs the checker itself receives its lines through its own functions.
std::vector<std::string> printed;
// Text printed without a line end, kept until captureLine completes the line.
std::string pending;

// Stands in for the print function that does not end the line. It formats like printf, appends the
// result to pending and returns the formatted length. The buffer bounds one call's text to 4095
// characters.
int capture(const char* format, ...)
{
    char buffer[4096];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    pending += buffer;
    return n;
}

// Stands in for the print function that ends the line: what is pending and the new text become one
// entry in printed. Pending is then cleared so that the next line starts empty.
int captureLine(const char* format, ...)
{
    char buffer[4096];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    printed.push_back(pending + buffer);
    pending.clear();
    return n;
}

TEST_F(Markvet, PrintFunctionsOfTheCaller)
{
    // The functions must be in place before the checker runs, or its lines would not reach
    // printed.
    TOKsetPrintCallbacks(capture, captureLine);
    std::string path = doc;
    // The checker takes argc and argv as main does, with the program's name first. The pointers
    // refer into path, which has to live until the call returns.
    std::vector<char*> argv = {(char*)"markvet", (char*)"-s", (char*)"-f", (char*)path.c_str()};
    EXPECT_EQ(TOKsgmlrvw((int)argv.size(), argv.data(), VORDIX_SOURCE_DIR "/data/jqr"), 0);
    // The standard functions are put back at once, so that later tests in the same process do not
    // print into these captures. The check above is an EXPECT, which does not leave the test
    // before this line.
    TOKsetPrintCallbacks(OSprintf, OSprintfnl);
    // Searches the completed lines only; text still in pending is not seen.
    auto has = [&](const std::string& text) {
        return std::any_of(printed.begin(), printed.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    };
    EXPECT_TRUE(has("(Start tag             ) _'SEC' | 'ID=S1 LEVEL=\"1\"'"));
    EXPECT_TRUE(has("Statistics of " + doc));
    EXPECT_TRUE(has(doc + ": "));
    // Nothing may be left over: the last text printed was ended as a line.
    EXPECT_TRUE(pending.empty());
}

} // namespace
