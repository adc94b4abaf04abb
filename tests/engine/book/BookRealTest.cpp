// Real SGML documents that Debian ships, compiled into books and read back: the element
// tree, the attributes and the text of every element equal what the reference parser
// reports for them.
#include <unistd.h>
#include <algorithm>
#include <set>
#include "engine/base/os.h"
#include "engine/base/utlattr.h"
#include "engine/book/et.h"
#include "book_fixture.h"
#include "book_tree.h"

namespace {

class BookReal : public BookTest {
protected:
    // A source the reference parser reads without error; linuxdoc documents are first written
    // out with every tag (their DTD's short references imply tags the tokenizer does not).
    std::string prepare(const std::string& path, bool normalise)
    {
        std::string plain = path;
        if (path.size() > 3 && path.compare(path.size() - 3, 3, ".gz") == 0) {
            plain = dir + "/plain.sgml";
            EXPECT_EQ(runProgramToFiles({"gzip", "-dc", path}, plain, dir + "/gzip.err"), 0);
        }
        if (!normalise)
            return plain;
        std::string out = dir + "/normal.sgml";
        EXPECT_EQ(runProgramToFiles({"osgmlnorm", "-d", plain}, out, dir + "/norm.err"), 0);
        return out;
    }

    Esis reference(const std::string& source)
    {
        std::string out = dir + "/esis.txt";
        EXPECT_EQ(runProgramToFiles({"onsgmls", source}, out, dir + "/esis.err"), 0)
            << readFile(dir + "/esis.err");
        return Esis::parse(readFile(out));
    }

    void expectSame(const std::string& path, bool normalise, std::vector<std::string> options)
    {
        SCOPED_TRACE(path);
        ASSERT_EQ(access(path.c_str(), R_OK), 0) << path << " (installed by scripts/setup)";
        std::string source = prepare(path, normalise);
        ASSERT_EQ(compileFile("doc", source, options), 0) << readFile(lastErrors);
        _Et* et = open("doc");
        ASSERT_NE(et, nullptr);
        expectBookIs(et, reference(source));
    }

    // Compiles a source into book `name`, which must compile without a word, and opens it.
    _Et* compiledClean(const std::string& name, const std::string& source)
    {
        EXPECT_EQ(compileFile(name, source), 0) << readFile(lastErrors);
        EXPECT_EQ(readFile(lastErrors), "");
        return open(name);
    }
};

TEST_F(BookReal, LinuxdocDocumentsReadBackAsTheReferenceParsesThem)
{
    for (const char* path : {"/usr/share/doc/linuxdoc-tools/guide.sgml.gz",
                             "/usr/share/doc/linuxdoc-tools/example/example.sgml.gz",
                             "/usr/share/doc/linuxdoc-tools/example/example-tr.sgml"})
        expectSame(path, true, {});
}

TEST_F(BookReal, CodedTextReadsBackTheSame)
{
    expectSame("/usr/share/doc/linuxdoc-tools/guide.sgml.gz", true, {"-z"});
}

TEST_F(BookReal, DocBookDocumentsReadBackAsTheReferenceParsesThem)
{
    for (const char* path : {"/usr/share/doc/man-db/examples/manpage.example.sgml",
                             "/usr/share/doc/docbook/examples/docbk45.sgml",
                             "/usr/share/doc/docbook/examples/docbk42.sgml"})
        expectSame(path, false, {});
}

// Debian's LinuxDoc guide as the build compiles it into the sample library, straight from
// /usr/share: its DTD's short references are not read, so the build writes the guide out
// with every tag first.
TEST_F(BookReal, SampleLinuxdocGuideIsTheReferenceTreeOfTheGuide)
{
    const std::string guide = "/usr/share/doc/linuxdoc-tools/guide.sgml.gz";
    ASSERT_EQ(access(guide.c_str(), R_OK), 0) << guide << " (installed by scripts/setup)";
    _Et* et = ETnew(VORDIX_BINARY_DIR "/samples", "guide");
    ASSERT_NE(et, nullptr) << "the sample library is built with the program";
    expectBookIs(et, reference(prepare(guide, true)));
    ETdestroy(et);
}

// Data where the open element takes none opens the element whose start tag may be omitted
// and that takes data, as the reference parser infers it.
TEST_F(BookReal, DataOpensTheElementWhoseStartTagIsOmitted)
{
    const char* dtd = "<!DOCTYPE doc [\n"
                      "<!ELEMENT doc - - (sect+, part*)>\n"
                      "<!ELEMENT sect - O (heading, p*, sub*)>\n"
                      "<!ELEMENT heading O O (#PCDATA)>\n"
                      "<!ELEMENT p O O (#PCDATA|em)*>\n"
                      "<!ELEMENT em - - (#PCDATA)>\n"
                      "<!ELEMENT sub - - (title, p*)>\n"
                      "<!ELEMENT title - - (#PCDATA)>\n"
                      "<!ELEMENT part - - (heading, body)>\n"
                      "<!ELEMENT body O O (#PCDATA)>\n"
                      "<!ENTITY amp CDATA \"&#38;\">\n"
                      "<!ENTITY copy SDATA \"[copy  ]\">\n"
                      "]>\n";
    // A reference to an SDATA or CDATA entity is data too: it opens the heading, also after
    // text or blanks that wait for it.
    const char* bodies[] = {
        "<doc><sect>Introduction<p>Text.</doc>",
        "<doc><sect>&amp; entity text opens the heading<p>x</doc>",
        "<doc><sect>Foo &copy;<p>x</doc>",
        "<doc><sect>&copy; first<p>x</doc>",
        "<doc><sect>\n&copy;<p>x</doc>",
        "<doc><sect>Caf&copy;\n<p>x<sect>Q &amp; &copy; A<p>y</doc>",
        "<doc><sect>One<p>a<sub><title>T</title><p>b</sub><sect>Two<p><em>c</em></doc>",
        "<doc><sect>One<part>Heading</heading>the body follows the heading</part></doc>",
        "<doc><sect><heading>Written</heading><p>x<part><heading>H</heading>body</part></doc>",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        std::string source = write("case.sgml", std::string(dtd) + body + "\n");
        ASSERT_EQ(compileFile("case", source), 0) << readFile(lastErrors);
        _Et* et = open("case");
        ASSERT_NE(et, nullptr);
        expectBookIs(et, reference(source));
        close(et);
    }
}

// HTML documents whose HTML, HEAD and BODY start tags are left out, where the element that
// comes first is one that only an omitted element's inclusions admit (META in HEAD, INS in
// BODY): the omitted elements open around it as the reference parser opens them.
TEST_F(BookReal, InclusionsOfAnOmittedElementOpenIt)
{
    const std::string doctype = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n";
    const char* bodies[] = {
        "<meta name=\"KEYWORDS\" content=\"b\">\n<title>T</title>\n<p>x\n",
        "<link rel=\"stylesheet\" href=\"s.css\">\n<title>T</title>\n<p>x\n",
        "<title>T</title>\n<ins>new</ins>\n<p>x\n",
        "<title>T</title>\n<script type=\"text/javascript\">var a;</script>\n<p>x\n",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        std::string source = write("case.html", doctype + body);
        ASSERT_EQ(compileFile("case", source), 0) << readFile(lastErrors);
        _Et* et = open("case");
        ASSERT_NE(et, nullptr);
        expectBookIs(et, reference(source));
        close(et);
    }
}

// Documents of DTDs of their own where tags are left out and null end tags close elements,
// each read back as the reference parser reads it; no element is said to be closed by another
// end tag than the null end tag its start tag enabled.
TEST_F(BookReal, OmittedTagsAndNullEndTagsAsTheReferenceInfersThem)
{
    const struct {
        const char* declarations;
        const char* body;
    } documents[] = {
        // An entity whose text is empty, in an attribute value literal of the DTD and of the
        // document: the literal's closing quote still ends it.
        {"<!ELEMENT doc - - (url|p)*>\n<!ELEMENT url - O EMPTY>\n<!ELEMENT p - O (#PCDATA)>\n"
         "<!ENTITY nothing SDATA \"\">\n<!ENTITY word CDATA \"w\">\n"
         "<!ATTLIST url id CDATA #REQUIRED name CDATA \"&nothing\">\n"
         "<!ATTLIST p role CDATA #IMPLIED>\n",
         "<doc><url id=\"x\"><p role=\"&nothing;\">a<url id='y&nothing;z' name=\"&word;&nothing\">"
         "<p>b</doc>"},
        // A null end tag enabled by a start tag that fits only once Q has ended.
        {"<!ELEMENT doc - - (p+)>\n<!ELEMENT p - O (#PCDATA|q|tt)*>\n"
         "<!ELEMENT q - O (#PCDATA)>\n<!ELEMENT tt - - (#PCDATA)>\n",
         "<doc><p><q>quoted <tt/x/ after<p>next</doc>"},
        // An element that an exclusion keeps out of T but that the document includes ends T
        // first, T's end tag being omissible.
        {"<!ELEMENT doc - - (t, p*) +(ix)>\n<!ELEMENT t - O (#PCDATA) -(ix)>\n"
         "<!ELEMENT p - O (#PCDATA|ix)*>\n<!ELEMENT ix - - (#PCDATA)>\n",
         "<doc><t>Title<ix>index</ix><p>para<ix>in p</ix> more</doc>"},
        // ... and by a start tag that opens its parent, whose start tag was left out.
        {"<!ELEMENT doc - - (sect+)>\n<!ELEMENT sect - O (heading, p*)>\n"
         "<!ELEMENT heading O O (#PCDATA|tt)*>\n<!ELEMENT p - O (#PCDATA|tt)*>\n"
         "<!ELEMENT tt - - (#PCDATA)>\n",
         "<doc><sect><tt/title/ field<p>text <tt/code/ more<sect>Two</doc>"},
    };
    for (const auto& d : documents) {
        SCOPED_TRACE(d.body);
        std::string source = write("case.sgml", std::string("<!DOCTYPE doc [\n") + d.declarations +
                                                    "]>\n" + d.body + "\n");
        _Et* et = compiledClean("case", source);
        ASSERT_NE(et, nullptr);
        expectBookIs(et, reference(source));
        close(et);
    }
}

// The null end tag after "x" ends TT, whose start tag waited behind the end of Q.
TEST_F(BookReal, NullEndTagAfterImpliedEndTagsEndsItsElement)
{
    std::string source = write("net.sgml", "<!DOCTYPE p [\n<!ELEMENT p - O (#PCDATA|q|tt)*>\n"
                                           "<!ELEMENT q - O (#PCDATA)>\n"
                                           "<!ELEMENT tt - - (#PCDATA)>\n]>\n"
                                           "<p><q>quoted <tt/x/ after\n");
    _Et* et = compiledClean("net", source);
    ASSERT_NE(et, nullptr);
    std::vector<EtElement> tt = elementsOf(et, "TT");
    ASSERT_EQ(tt.size(), 1u);
    char* text = ETdupAllText(et, tt[0], 1024);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "x");
    OSfree(text);
}

// Data where the open element takes none opens the element its model requires first, when
// that element's start tag may be left out, also where it stands in an inner group.
TEST_F(BookReal, DataOpensTheRequiredElementOfAnInnerGroup)
{
    const char* models[] = {
        "(heading,(p+)?,sect*)", "(heading,sect*)",      "((heading,(p+)?),sect*)",
        "((heading),sect*)",     "((heading,p*),sect*)",
    };
    for (const char* model : models) {
        SCOPED_TRACE(model);
        std::string source =
            write("chapt.sgml", std::string("<!DOCTYPE chapt [\n<!ELEMENT chapt - O ") + model +
                                    ">\n<!ELEMENT sect - O (heading,p*)>\n"
                                    "<!ELEMENT heading O O (#PCDATA)>\n"
                                    "<!ELEMENT p O O (#PCDATA)>\n]>\n"
                                    "<chapt>Chapter one <sect>Section one <p>Body.\n");
        _Et* et = compiledClean("chapt", source);
        ASSERT_NE(et, nullptr);
        Esis esis = reference(source);
        EXPECT_EQ(std::count_if(esis.elements.begin(), esis.elements.end(),
                                [](const EsisElement& e) { return e.name == "HEADING"; }),
                  2);
        EXPECT_EQ(elementsOf(et, "HEADING").size(), 2u);
        expectBookIs(et, esis);
        close(et);
    }
}

// Debian's DebianDoc manual of the menu package, compiled straight from where Debian
// installs it (gzip-compressed, its DTD found through the system's catalogues).
TEST_F(BookReal, DebianDocManualStraightFromItsPackage)
{
    const std::string manual = "/usr/share/doc/menu/menu.sgml.gz";
    ASSERT_EQ(access(manual.c_str(), R_OK), 0) << manual << " (installed by scripts/setup)";
    _Et* et = compiledClean("menu", manual);
    ASSERT_NE(et, nullptr);
    expectBookIs(et, reference(prepare(manual, false)));
}

// A DebianDoc document of our own with the DTD's lists, inline elements, cross references
// (whose name attribute defaults to an empty entity) and null end tags.
TEST_F(BookReal, DebianDocDocumentOfOurOwn)
{
    std::string source = write(
        "notes.sgml",
        "<!doctype debiandoc public \"-//DebianDoc//DTD DebianDoc//EN\">\n"
        "<book>\n<title>Frob notes\n<author>A. Writer <email/writer@example.org/\n"
        "<version>1.0, <date>\n<abstract>How to <em>frob</em> a <tt/widget/.</abstract>\n"
        "<toc sect>\n<chapt>Questions &amp; answers\n<p>Ask.\n<chapt>Caf&eacute;\n<p>Coffee.\n"
        "<chapt>Getting started\n<p>Install <package/frob/ and run <prgn/frob/.\n"
        "See <url id=\"http://example.org/frob\"> and <url id=\"http://example.org/\" "
        "name=\"the site\">.\n"
        "<list compact>\n<item>one <file>/etc/frob.conf</file>\n<item><p>two\n</list>\n"
        "<sect>Options\n<p><taglist>\n<tag><tt/-v/\n<item>verbose\n<tag><tt/-q/\n"
        "<item>quiet, see <ref id=\"opts\">\n</taglist>\n"
        "<enumlist>\n<item>first <var/file/\n<item>second <strong>bold</strong>\n</enumlist>\n"
        "<sect1 id=\"opts\">More\n<p>An <example>frob -v x</example> example.\n"
        "<appendix>Licence\n<p>Free.\n</book>\n");
    _Et* et = compiledClean("notes", source);
    ASSERT_NE(et, nullptr);
    Esis esis = reference(source);
    for (const char* name : {"TAGLIST", "ENUMLIST", "LIST", "EMAIL", "URL", "HEADING", "P"})
        EXPECT_TRUE(std::any_of(esis.elements.begin(), esis.elements.end(),
                                [&](const EsisElement& e) { return e.name == name; }))
            << name;
    expectBookIs(et, esis);
}

// Debian's LinuxDoc guide compiled as it is written: its data holds short references of the
// DTD's maps, which are not read, so the compile fails and says where; its normalised form,
// with every tag written out, holds none and compiles without a word.
TEST_F(BookReal, RawLinuxdocGuideFailsWhereItsShortReferencesStand)
{
    const std::string guide = "/usr/share/doc/linuxdoc-tools/guide.sgml.gz";
    ASSERT_EQ(access(guide.c_str(), R_OK), 0) << guide << " (installed by scripts/setup)";
    EXPECT_EQ(compileFile("raw", guide), 1);
    std::string errors = readFile(lastErrors);
    // "Line N: the data holds the short reference "D", ..." for each delimiter D met: once,
    // at a line of the source that holds it (an empty line for a record start and end).
    std::vector<std::string> source;
    std::istringstream text(readFile(prepare(guide, false)));
    for (std::string line; std::getline(text, line);)
        source.push_back(line);
    std::set<std::string> told;
    std::istringstream lines(errors);
    const std::string says = ": the data holds the short reference \"";
    for (std::string line; std::getline(lines, line);) {
        size_t at = line.find(says);
        if (at == std::string::npos || line.compare(0, 16, "Tok Error: Line ") != 0)
            continue;
        size_t number = std::stoul(line.substr(16, at - 16)), from = at + says.size();
        std::string delimiter = line.substr(from, line.find('"', from) - from);
        EXPECT_TRUE(told.insert(delimiter).second) << "told once: " << delimiter;
        ASSERT_TRUE(number >= 1 && number <= source.size()) << line;
        if (delimiter == "&#RS;&#RE;") {
            EXPECT_EQ(source[number - 1], "") << line;
        } else {
            EXPECT_NE(source[number - 1].find(delimiter), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(told.count("&#RS;&#RE;")) << errors;
    EXPECT_GE(told.size(), 3u) << errors;
    EXPECT_NE(errors.find("osgmlnorm -d"), std::string::npos) << errors;
    EXPECT_NE(errors.find("bookc: raw compiled with " + std::to_string(told.size()) + " errors"),
              std::string::npos)
        << errors;

    ASSERT_EQ(compileFile("normal", prepare(guide, true)), 0) << readFile(lastErrors);
    EXPECT_EQ(readFile(lastErrors), "");
}

// A manual whose chapters are entities in a folder beside it, compiled from elsewhere: the
// chapters are found beside the manual, and a missing one fails the compile by its name.
class BookManual : public BookReal {
protected:
    std::string manual()
    {
        write("manual/chapters/one.sgml",
              "<chapter><title>Getting frob</title>"
              "<para>Run <command>cd frob &amp;&amp; ./configure</command>.</para></chapter>\n");
        write("manual/chapters/two.sgml",
              "<chapter><title>Using frob</title><para>&lt;frob&gt; frobs.</para></chapter>\n");
        return write("manual/frob.sgml",
                     "<!DOCTYPE book PUBLIC \"-//OASIS//DTD DocBook V4.5//EN\" [\n"
                     "<!ENTITY one SYSTEM \"chapters/one.sgml\">\n"
                     "<!ENTITY two SYSTEM \"chapters/two.sgml\">\n"
                     "]>\n<book><title>Frob</title>\n&one;\n&two;\n</book>\n");
    }
};

TEST_F(BookManual, ChapterEntitiesAreFoundBesideTheManual)
{
    std::string source = manual();
    ASSERT_NE(std::filesystem::current_path(), std::filesystem::path(dir + "/manual"));
    ASSERT_EQ(compileFile("frob", source), 0) << readFile(lastErrors);
    _Et* et = open("frob");
    ASSERT_NE(et, nullptr);
    Esis esis = reference(source);
    int chapters = 0;
    for (const EsisElement& e : esis.elements)
        chapters += e.name == "CHAPTER";
    ASSERT_EQ(chapters, 2) << "the reference reads both chapters";
    expectBookIs(et, esis);
}

TEST_F(BookManual, AMissingChapterFailsTheCompileByItsName)
{
    std::string source = manual();
    ASSERT_EQ(unlink((dir + "/manual/chapters/two.sgml").c_str()), 0);
    EXPECT_NE(compileFile("frob", source), 0);
    std::string errors = readFile(lastErrors);
    EXPECT_NE(errors.find("bookc: frob not compiled: entity two (\"chapters/two.sgml\") cannot be "
                          "read"),
              std::string::npos)
        << errors;
    EXPECT_EQ(open("frob"), nullptr) << "no book is left as if compiled";
}

} // namespace
