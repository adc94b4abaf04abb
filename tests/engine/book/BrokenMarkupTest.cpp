// Documents whose markup is broken where the reference parser (onsgmls) says so, and valid ones
// that look broken: the compiler and the checker say what is wrong and where, and exit
// non-zero, rather than drop the rest of the document in silence; a valid one compiles with
// the reference parser's text.
#include <algorithm>
#include "book_fixture.h"
#include "book_tree.h"

namespace {

const std::string kFixtures = VORDIX_SOURCE_DIR "/tests/fixtures/sgml-broken/";

struct Row {
    std::string file; // in the fixtures, or written by the test
    int bookc; // exit status of bookc compile
    std::string bookcFirst; // the first line of its complaints holds this
    int markvet; // exit status of markvet -q
    std::string markvetFirst;
    std::string anyLine = ""; // some line of both holds this
};

bool holds(const std::vector<std::string>& lines, const std::string& part)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

std::string shown(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& l : lines)
        all += "\n  " + l;
    return all;
}

// A row of a document that both tools refuse, the first line of each saying why.
Row told(const std::string& file, const std::string& first)
{
    return {file, 1, first, 1, first};
}

class BrokenMarkup : public BookTest {
protected:
    // The program's exit status and the lines it printed on standard error.
    int run(const std::vector<std::string>& argv, std::vector<std::string>* lines)
    {
        int status = runProgramToFiles(argv, dir + "/run.out", dir + "/run.err");
        std::istringstream text(readFile(dir + "/run.err"));
        for (std::string line; std::getline(text, line);)
            lines->push_back(line);
        return status;
    }

    std::string source(const std::string& file)
    {
        return file.find('/') == std::string::npos ? kFixtures + file : file;
    }

    // NUL, which no text of ours can hold, as the reference that we keep as written.
    static std::string keptAsWritten(const std::string& data)
    {
        std::string text;
        for (char c : data)
            text += c ? std::string(1, c) : "&#0;";
        return text;
    }

    // The reference parser's elements and data of a valid document, NUL kept as written.
    Esis reference(const std::string& path)
    {
        std::string out = dir + "/esis.txt";
        EXPECT_EQ(runProgramToFiles({"onsgmls", path}, out, dir + "/esis.err"), 0)
            << readFile(dir + "/esis.err");
        Esis esis = Esis::parse(readFile(out));
        esis.data = keptAsWritten(esis.data);
        for (EsisElement& e : esis.elements)
            e.text = keptAsWritten(e.text);
        return esis;
    }

    // Each row's document through bookc and markvet: their exit statuses and first lines, one
    // verdict from both, and for a document both take, the reference parser's elements and
    // text (attribute values are checked where they are read).
    void expectTable(const std::vector<Row>& table)
    {
        int books = 0;
        for (const Row& r : table) {
            std::string path = source(r.file), book = "b" + std::to_string(books++);
            std::vector<std::string> compiled, checked;
            int bookc = run({VORDIX_BOOKC, "compile", "-n", dir, book, path}, &compiled);
            int markvet = run({VORDIX_MARKVET, "-q", "-f", path}, &checked);
            std::string first = compiled.empty() ? "" : compiled[0];
            EXPECT_EQ(bookc, r.bookc) << "bookc " << r.file << shown(compiled);
            EXPECT_NE(first.find(r.bookcFirst), std::string::npos)
                << "bookc " << r.file << shown(compiled);
            EXPECT_EQ(markvet, r.markvet) << "markvet " << r.file << shown(checked);
            first = checked.empty() ? "" : checked[0];
            EXPECT_NE(first.find(r.markvetFirst), std::string::npos)
                << "markvet " << r.file << shown(checked);
            EXPECT_TRUE(r.anyLine.empty() ||
                        (holds(compiled, r.anyLine) && holds(checked, r.anyLine)))
                << r.file << ": " << r.anyLine << shown(compiled) << shown(checked);
            EXPECT_EQ(bookc == 0, markvet == 0) << r.file << shown(compiled) << shown(checked);
            if (r.bookc == 0) {
                SCOPED_TRACE(r.file);
                _Et* et = open(book);
                EXPECT_NE(et, nullptr);
                if (et)
                    expectBookIs(et, reference(path), Attributes::Apart);
            }
        }
    }
};

// Every input but the attribute-value ones (checked where attribute values are). Short
// references are not read: a valid document whose data holds one is refused, naming it.
TEST_F(BrokenMarkup, EachToolSaysWhatIsWrongAndWhere)
{
    const std::string met = "the data holds the short reference ";
    write("pi.sgml", "<!DOCTYPE d [<!ELEMENT d - O (#PCDATA)>]>\n<d>one\n<?pi text\ntwo\n");
    write("comdcl.sgml", "<!DOCTYPE d [<!ELEMENT d - O (#PCDATA)>]>\n<d>one\n<!-- c --\ntwo\n");
    write("cdatams.sgml", "<!DOCTYPE d [<!ELEMENT d - O (#PCDATA)>]>\n<d>one\n<![ CDATA [ two\n");
    write("usemaparg.sgml", "<!DOCTYPE d [<!ELEMENT d - O (#PCDATA)>]>\n<d>one <!USEMAP m d> two\n");
    write("subset.sgml", "<!DOCTYPE d [\n<!ELEMENT d - O (#PCDATA)>\n");
    write("literal.sgml", "<!DOCTYPE d [\n<!ENTITY e \"abc\n<!ELEMENT d - O (#PCDATA)>]>\n<d>x\n");
    write("groupdata.sgml", "<!DOCTYPE d [<!ELEMENT d - - (#PCDATA)>]>\n<d>a </( b</d>\n");
    write("blankentity.sgml", "<!DOCTYPE d [<!ELEMENT d - - (#PCDATA)>\n<!ENTITY sp \" \">\n"
                              "<!SHORTREF m \"_\" sp>\n<!USEMAP m d>]>\n<d>a_b</d>\n");
    const Row table[] = {
        {"F1-unclosed-comment.sgml", 1,
         "Comment that begins on line 5 is not closed: the input ends inside it", 1,
         "Comment that begins on line 5 is not closed"},
        {"F1b-debian-menu-ch1-comment.html", 1, "", 1,
         "Comment that begins on line 57 is not closed", "Comment that begins on line 57"},
        {"F2-usemap-unclosed.sgml", 1, "Name start expected, not '<'", 1,
         "Name start expected, not '<'",
         "Markup declaration that begins on line 5 is not closed before the tag on line 6"},
        {"F2b-shortref-unclosed.sgml", 1,
         "Declaration SHORTREF is not allowed in the document instance", 1,
         "Declaration SHORTREF is not allowed in the document instance",
         "Markup declaration that begins on line 5 is not closed before the tag on line 6"},
        {"F2c-usemap-in-instance.sgml", 1, "Line 12: " + met + "\"_\"", 1,
         "Line 12: " + met + "\"_\""},
        {"F2d-docbook-usemap.sgml", 1, "Name start expected, not '<'", 1,
         "Name start expected, not '<'",
         "Markup declaration that begins on line 6 is not closed before the tag on line 7"},
        {"F3-shortref-at-chunk-4094.sgml", 1, "Line 8: " + met + "\"--\"", 1,
         "Line 8: " + met + "\"--\""},
        {"F3b-shortref-at-chunk-16382.sgml", 1, "Line 8: " + met + "\"--\"", 1,
         "Line 8: " + met + "\"--\""},
        {"F4-tab-shortref.sgml", 1, "Line 13: " + met + "\"&#TAB;\"", 1,
         "Line 13: " + met + "\"&#TAB;\""},
        {"F4b-shortref-in-cdata-ms.sgml", 0, "", 0, ""},
        {"F5-unclosed-include.sgml", 1,
         "Marked section INCLUDE that begins on line 5 is not closed: the input ends inside it",
         1, "Marked section INCLUDE that begins on line 5 is not closed"},
        {"F5b-cut-in-start-tag.sgml", 1, "Input ended inside a start tag", 1,
         "Input ended inside a start tag"},
        {"F6-empty-start-tag.sgml", 0, "", 0, ""},
        {"F6b-charref-0.sgml", 0, "Character reference &#0; names the character NUL", 0,
         "Character reference &#0; names the character NUL"},
        {dir + "/pi.sgml", 1, "Processing instruction that begins on line 3 is not closed", 1,
         "Processing instruction that begins on line 3 is not closed"},
        {dir + "/comdcl.sgml", 1, "Data inside a comment declaration", 1,
         "Data inside a comment declaration",
         "Markup declaration that begins on line 3 is not closed: the input ends inside it"},
        {dir + "/cdatams.sgml", 1, "Marked section CDATA that begins on line 3 is not closed", 1,
         "Marked section CDATA that begins on line 3 is not closed"},
        {dir + "/usemaparg.sgml", 1, "Short reference map m is not defined", 1,
         "Short reference map m is not defined", "Markup skipped from line 2 to line 2"},
        {dir + "/subset.sgml", 1, "Declaration subset that begins on line 1 is not closed", 1,
         "Declaration subset that begins on line 1 is not closed"},
        {dir + "/literal.sgml", 1, "Literal that begins on line 2 is not closed", 1,
         "Literal that begins on line 2 is not closed"},
        {dir + "/groupdata.sgml", 0, "", 0, ""},
        {dir + "/blankentity.sgml", 1, "Line 5: " + met + "\"_\"", 1, "Line 5: " + met + "\"_\""},
    };
    expectTable(std::vector<Row>(std::begin(table), std::end(table)));
}

// Markup begun in an entity and finished after it, in each kind of entity: the entity's end
// inside it is told, in the compiler and the checker alike, where it was silently joined to
// what follows the reference. Also the inputs found with it: text before the document
// element, declarations in the instance, a document without elements, references in
// attribute values, and end or start tags left out that their declaration requires.
TEST_F(BrokenMarkup, MarkupCutByTheEndOfItsEntityIsTold)
{
    const std::string head = "<!DOCTYPE d [\n<!ELEMENT d - - (p+)>\n<!ELEMENT p - O (#PCDATA|q)*>\n"
                             "<!ELEMENT q - - (#PCDATA)>\n<!ATTLIST p t CDATA #IMPLIED>\n"
                             "<!ENTITY sp \" \">\n<!SHORTREF m \"_\" sp>\n";
    struct Cut {
        std::string name, open, close, told;
    };
    const Cut cuts[] = {
        {"pi", "<?x", ">", "ends inside the processing instruction that begins on its line 1"},
        {"stag", "<q", ">x</q>", "ends inside a start tag"},
        {"etag", "<q>x</q", ">", "ends inside an end tag"},
        {"usemap", "<!USEMAP m", ">",
         "ends inside the markup declaration that begins on its line 1"},
        {"comment", "<!-- c", " -- >",
         "ends inside the markup declaration that begins on its line 1"},
        {"cdata", "<![ CDATA [ x", " ]]>",
         "ends inside the CDATA marked section that begins on its line 1"},
    };
    std::vector<Row> table;
    for (const Cut& c : cuts) {
        // an internal entity, and a chapter file
        std::string name = dir + "/ent-" + c.name + ".sgml";
        write("ent-" + c.name + ".sgml", head + "<!ENTITY e \"" + c.open +
                                             "\">\n]>\n<d><p>alpha &e;" + c.close +
                                             " beta\n<p>tail</d>\n");
        table.push_back(told(name, "Entity e " + c.told));
        write("ch-" + c.name + ".sgml", "<p>chapter " + c.open);
        name = dir + "/ext-" + c.name + ".sgml";
        write("ext-" + c.name + ".sgml", head + "<!ENTITY ch SYSTEM \"ch-" + c.name +
                                             ".sgml\">\n]>\n" + "<d><p>alpha\n&ch;" + c.close +
                                             "\n<p>tail</d>\n");
        table.push_back(told(name, "Entity ch " + c.told));
    }
    // a parameter entity in the declaration subset
    const Cut subsetCuts[] = {
        {"pi", "<?x", ">", "ends inside the processing instruction that begins on its line 1"},
        {"element", "<!ELEMENT x - - (#PCDATA)", ">",
         "ends inside the markup declaration that begins on its line 1"},
        {"comment", "<!-- c", " -- >",
         "ends inside the markup declaration that begins on its line 1"},
    };
    for (const Cut& c : subsetCuts) {
        write("pe-" + c.name + ".sgml", head + "<!ENTITY % pp \"" + c.open + "\">\n%pp;" + c.close +
                                            "\n]>\n<d><p>alpha\n<p>tail</d>\n");
        table.push_back(told(dir + "/pe-" + c.name + ".sgml", "Entity pp " + c.told));
    }
    const std::string fifth = kFixtures + "fifth/";
    const std::string notAllowed = " is not allowed in the document instance";
    write("inst-attlist.sgml", head + "]>\n<d><p>alpha<!ATTLIST p u CDATA #IMPLIED> beta</d>\n");
    write("inst-notation.sgml", head + "]>\n<d><p>alpha<!NOTATION n SYSTEM \"n\"> beta</d>\n");
    write("inst-element.sgml", head + "]>\n<d><p>alpha<!ELEMENT x - - (#PCDATA)> beta</d>\n");
    write("inst-usemap.sgml", head + "]>\n<d><p>alpha<!USEMAP nomap> beta</d>\n");
    write("after-root.sgml", head + "]>\n<d><p>alpha</d>\ntrailing words\n");
    write("stag-required.sgml", "<!DOCTYPE d [<!ELEMENT d - - (s)><!ELEMENT s - - (#PCDATA)>]>\n"
                                "<d>text</d>\n");
    write("tab.sgml",
          head + "<!ENTITY e \"a&#TAB;b\">\n]>\n<d><p t=\"a&#TAB;b\">x&#TAB;y &e;</d>\n");
    write("no-root-tag.sgml", "<!DOCTYPE d [<!ELEMENT d - - (t)><!ELEMENT t - - (#PCDATA)>]>\n"
                              "<t>x</t></d>\n");
    write("ch-sr.sgml", "<p>chapter_one two\nthree_four\n");
    write("ext-sr.sgml", head + "<!USEMAP m p>\n<!ENTITY ch SYSTEM \"ch-sr.sgml\">\n]>\n"
                                "<d><p>alpha\n&ch;\n<p>tail</d>\n");
    write("big-attribute.sgml",
          "<!DOCTYPE d [<!ELEMENT d - - (#PCDATA)><!ATTLIST d a CDATA #IMPLIED>]>\n"
          "<d a=\"x &#300; y\">t</d>\n");
    const Row found[] = {
        told(fifth + "db1.sgml",
             "Data outside the document element: Draft notes: check chapter two"),
        told(fifth + "ent-unclosed-pi.sgml",
             "Entity e ends inside the processing instruction that begins on its line 1"),
        told(fifth + "ext-unclosed-pi.sgml",
             "Entity ch ends inside the processing instruction that begins on its line 1"),
        told(fifth + "href.html", "Entity b is not defined"),
        told(fifth + "av2.sgml", "Character name BOGUS unknown"),
        told(fifth + "nodoc.sgml", "The document holds no element"),
        told(fifth + "ent-inst-use.sgml", "Declaration ENTITY" + notAllowed),
        told(fifth + "ext-unclosed-decl.sgml", "Short reference map x is not defined"),
        told(fifth + "o3.sgml", "End tag of S left out, where its declaration does not allow it"),
        told(dir + "/inst-attlist.sgml", "Declaration ATTLIST" + notAllowed),
        told(dir + "/inst-notation.sgml", "Declaration NOTATION" + notAllowed),
        told(dir + "/inst-element.sgml", "Declaration ELEMENT" + notAllowed),
        told(dir + "/inst-usemap.sgml", "Short reference map nomap is not defined"),
        told(dir + "/after-root.sgml", "Data outside the document element: trailing words"),
        told(dir + "/stag-required.sgml",
             "Start tag of S left out before data, where its declaration does not allow it"),
        {dir + "/tab.sgml", 0, "", 0, ""},
        {dir + "/big-attribute.sgml", 0, "Character reference &#300; lies beyond", 0,
         "Character reference &#300; lies beyond"},
        told(dir + "/ext-sr.sgml", "Line 1 of entity ch: the data holds the short reference \"_\""),
        {dir + "/no-root-tag.sgml", 1, "", 1, "", "End tag D of an element that is not open."},
    };
    table.insert(table.end(), std::begin(found), std::end(found));
    expectTable(table);
}

// HTML pages whose head holds each of its elements first, with the HTML start tag given or left
// out, in the strict, transitional and 3.2 document types: written to the test's folder.
std::vector<std::string> headVariants(const std::string& dir)
{
    struct Type {
        const char* name;
        const char* publicId;
        const char* typed; // attributes of SCRIPT and STYLE
        std::vector<const char*> heads;
    };
    const Type types[] = {
        {"s401",
         "-//W3C//DTD HTML 4.01//EN",
         " type=\"text/plain\"",
         {"title", "base", "script", "style", "meta", "link", "object"}},
        {"t401",
         "-//W3C//DTD HTML 4.01 Transitional//EN",
         " type=\"text/plain\"",
         {"title", "base", "isindex", "script", "style", "meta", "link", "object"}},
        {"h32",
         "-//W3C//DTD HTML 3.2 Final//EN",
         "",
         {"title", "base", "isindex", "script", "style", "meta", "link"}},
    };
    const std::map<std::string, std::string> first = {
        {"title", ""},
        {"base", "<base href=\"http://example.org/\">\n"},
        {"isindex", "<isindex>\n"},
        {"script", "<script%s>var x;</script>\n"},
        {"style", "<style%s>p {}</style>\n"},
        {"meta", "<meta name=\"a\" content=\"b\">\n"},
        {"link", "<link rel=\"next\" href=\"n.html\">\n"},
        {"object", "<object data=\"o\"></object>\n"},
    };
    std::vector<std::string> paths;
    for (const Type& t : types)
        for (const char* head : t.heads)
            for (bool html : {true, false}) {
                std::string element = first.at(head), at = "%s";
                size_t typed = element.find(at);
                if (typed != std::string::npos)
                    element.replace(typed, at.size(), t.typed);
                std::string path =
                    dir + "/" + t.name + "-" + head + (html ? "-html" : "") + ".html";
                std::ofstream(path)
                    << "<!DOCTYPE HTML PUBLIC \"" << t.publicId << "\">\n"
                    << (html ? "<html>\n" : "") << element << "<title>T</title>\n<p>Body text.\n";
                paths.push_back(path);
            }
    return paths;
}

// An element that must be inferred where an inclusion comes first (the data after the inclusion
// opens it, in each kind of entity that may hold it), elements outside the document element,
// a document that holds no element and one whose DTD is all in its declaration subset: each
// read as the reference parser reads it, or refused by both tools, the first line saying why.
TEST_F(BrokenMarkup, InferredElementsAndTheDocumentElementAsTheReferenceHasThem)
{
    const std::string sixth = kFixtures + "sixth/";
    const std::string inclusion = "<!DOCTYPE d [\n<!ELEMENT d - - (s)>\n"
                                  "<!ELEMENT s O O (h, p*) +(ix)>\n<!ELEMENT h O O (#PCDATA)>\n"
                                  "<!ELEMENT p - O (#PCDATA)>\n<!ELEMENT ix - - (#PCDATA)>\n";
    write("incl-ch.sgml", "<ix>first</ix>Head");
    write("incl-ext.sgml",
          inclusion + "<!ENTITY ch SYSTEM \"incl-ch.sgml\">\n]>\n<d>&ch;<p>x</d>\n");
    write("incl-cdata.sgml",
          inclusion + "<!ENTITY c CDATA \"Head\">\n]>\n<d><ix>first</ix>&c;<p>x</d>\n");
    write("incl-sdata.sgml",
          inclusion + "<!ENTITY t SDATA \"[t]\">\n]>\n<d><ix>first</ix>&t; Head<p>x</d>\n");
    write("root-twice.sgml", "<!DOCTYPE d [<!ELEMENT d - - (p+)><!ELEMENT p - O (#PCDATA)>]>\n"
                             "<d><p>x</d>\n<d><p>y</d>\n");
    const std::string outside = "Element P outside the document element D";
    std::vector<Row> table = {
        {sixth + "F7b-inclusion-before-inferred.sgml", 0, "", 0, ""},
        {sixth + "s-incl-ent.sgml", 0, "", 0, ""},
        {sixth + "s-incl-tag.sgml", 0, "", 0, ""},
        {sixth + "s-incl-mid.sgml", 0, "", 0, ""},
        {sixth + "ld-fn.sgml", 0, "", 0, ""},
        {sixth + "h-script-first.html", 0, "", 0, ""},
        {sixth + "t401-object-none.html", 0, "", 0, ""},
        {sixth + "doc.sgm", 0, "", 0, ""},
        {dir + "/incl-ext.sgml", 0, "", 0, ""},
        {dir + "/incl-cdata.sgml", 0, "", 0, ""},
        {dir + "/incl-sdata.sgml", 0, "", 0, ""},
        told(sixth + "two-level-data.sgml",
             "Start tag of S left out before data, where its declaration does not allow it"),
        told(sixth + "pro7.sgml", outside),
        told(sixth + "second-root.sgml", outside),
        told(sixth + "pro-epi-omit.sgml", outside),
        told(dir + "/root-twice.sgml", "Element D outside the document element D"),
        told(sixth + "st-db-chapter.sgml", "Element CHAPTER outside the document element BOOK"),
        {sixth + "onlycomment.sgml", 1, "the document holds no element", 1,
         "The document holds no element"},
        told(sixth + "sr-ch.sgml",
             "Line 1 of entity ch: the data holds the short reference \"--\""),
        {sixth + "ch.sgml", 1, "Document does not begin with markup", 2,
         "Document does not begin with markup"},
    };
    for (const std::string& page : headVariants(dir))
        table.push_back({page, 0, "", 0, ""});
    expectTable(table);
}

// A chapter file cut short at every byte: wherever the reference parser finds an error, the
// compile fails too (a cut inside a tag, a declaration or an instruction of the chapter no
// longer runs on into the master document).
TEST_F(BrokenMarkup, CutChapterIsNeverCompiledAsWhole)
{
    const std::string chapter = "<p t='one'>Chapter <q>quoted</q> text<?pi x>\n"
                                "<!-- note --><p>more<!USEMAP m> words</p>\n";
    std::string master = write(
        "master.sgml", "<!DOCTYPE d [\n<!ELEMENT d - - (p+)>\n<!ELEMENT p - O (#PCDATA|q)*>\n"
                       "<!ELEMENT q - - (#PCDATA)>\n<!ATTLIST p t CDATA #IMPLIED>\n"
                       "<!ENTITY sp \" \">\n<!SHORTREF m \"_\" sp>\n"
                       "<!ENTITY ch SYSTEM \"ch.sgml\">\n]>\n<d><p>alpha\n&ch;\n<p>tail</d>\n");
    int failing = 0;
    for (size_t cut = 1; cut < chapter.size(); cut++) {
        write("ch.sgml", chapter.substr(0, cut));
        runProgramToFiles({"onsgmls", "-s", master}, dir + "/ref.out", dir + "/ref.err");
        std::istringstream reference(readFile(dir + "/ref.err"));
        std::string wrong;
        for (std::string line; std::getline(reference, line);)
            if (line.find(":E: ") != std::string::npos)
                wrong = line;
        if (wrong.empty())
            continue;
        failing++;
        std::vector<std::string> lines;
        EXPECT_NE(
            run({VORDIX_BOOKC, "compile", "-n", dir, "cut" + std::to_string(cut), master}, &lines),
            0)
            << "chapter cut after " << cut << " bytes; onsgmls: " << wrong << shown(lines);
    }
    EXPECT_GE(failing, 40);
}

// A real document cut short at 40 places, among them inside a start tag: wherever the
// reference parser finds an error other than an element left unfinished, the compile fails.
TEST_F(BrokenMarkup, CutDocumentIsNeverCompiledAsWhole)
{
    const std::string manual = "/usr/share/doc/menu/html/ch1.html";
    ASSERT_EQ(access(manual.c_str(), R_OK), 0) << manual << " (installed by scripts/setup)";
    std::string whole = readFile(manual);
    std::vector<size_t> cuts = {1265}; // inside "<link "
    for (size_t i = 1; i < 40; i++)
        cuts.push_back(whole.size() * i / 40);
    int failing = 0;
    for (size_t cut : cuts) {
        std::string path = write("cut.html", whole.substr(0, cut));
        runProgramToFiles({"onsgmls", "-s", "-c", "/etc/sgml/catalog", path}, dir + "/ref.out",
                          dir + "/ref.err");
        std::istringstream reference(readFile(dir + "/ref.err"));
        std::string wrong;
        for (std::string line; std::getline(reference, line);)
            if (line.find(":E: ") != std::string::npos &&
                line.find("not finished but document ended") == std::string::npos)
                wrong = line;
        if (wrong.empty())
            continue;
        failing++;
        std::vector<std::string> lines;
        EXPECT_NE(run({VORDIX_BOOKC, "compile", "-n", dir, "cut" + std::to_string(cut), path},
                      &lines),
                  0)
            << "cut after " << cut << " bytes; onsgmls: " << wrong << shown(lines);
    }
    EXPECT_GE(failing, 20);
}

} // namespace
