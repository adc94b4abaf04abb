// Real SGML documents that Debian ships, compiled into books and read back: the element
// tree, the attributes and the text equal what the reference parser reports for them.
#include <unistd.h>
#include "engine/base/os.h"
#include "engine/base/utlattr.h"
#include "engine/book/et.h"
#include "esis.h"
#include "book_fixture.h"

namespace {

std::string squeezed(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (isspace((unsigned char)c)) {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::string withoutBlanks(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (!isspace((unsigned char)c))
            out += c;
    return out;
}

// "" when equal, else the place where the texts part, with some text around it.
std::string difference(const std::string& a, const std::string& b)
{
    if (a == b)
        return "";
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        i++;
    size_t from = i > 40 ? i - 40 : 0;
    return "at " + std::to_string(i) + ": ours '" + a.substr(from, 80) + "' reference '" +
           b.substr(from, 80) + "'";
}

// References in attribute value literals are replaced (linuxdoc's URL url="...&tilde;..."
// holds the SDATA entity's text, as the reference parser gives it).
std::map<std::string, std::string> comparable(std::map<std::string, std::string> attrs)
{
    for (auto& entry : attrs)
        entry.second = Esis::unescape(entry.second, true);
    return attrs;
}

struct WalkedContent {
    std::vector<EsisElement> elements;
    std::string text;
};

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

    // The tagged elements below the book's root, walked with the engine, and their text.
    WalkedContent walk(_Et* et)
    {
        WalkedContent c;
        _EtGen* gen = ETnewSequence(et, 1, 2, 1, 1, 1);
        EtElement el;
        int state, depth = 0;
        while (ETnextSequence(gen, &el, &state)) {
            int kind = ETgetElementType(et, el);
            if (kind == ET_KIND_TAGGED) {
                if (state < 0) {
                    depth--;
                    continue;
                }
                EsisElement e {ETgetShortType(et, el), depth++, {}};
                const char* attrs = ETgetAttrs(et, el);
                char name[256], value[32768];
                for (int i = 1; attrs && UTILgetAttrN(attrs, i, name, value, sizeof value, nullptr);
                     i++)
                    e.attrs[name] = value;
                c.elements.push_back(e);
            } else if ((kind & ET_KIND_TEXT) && state > 0) {
                const char* text = ETgetText(et, el);
                c.text += text ? text : "";
            }
        }
        ETdestroySequence(gen);
        return c;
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

    void expectBookIs(_Et* et, const Esis& esis)
    {
        WalkedContent ours = walk(et);
        ASSERT_EQ(ours.elements.size(), esis.elements.size());
        for (size_t i = 0; i < ours.elements.size(); i++) {
            const EsisElement &a = ours.elements[i], &b = esis.elements[i];
            ASSERT_EQ(a.name, b.name) << "element " << i;
            ASSERT_EQ(a.depth, b.depth) << "element " << i << " " << a.name;
            EXPECT_EQ(comparable(a.attrs), comparable(b.attrs)) << "element " << i << " " << a.name;
        }
        EXPECT_EQ(difference(squeezed(ours.text), squeezed(esis.data)), "");
        char* all = ETdupAllText(et, 1, 1 << 26);
        ASSERT_NE(all, nullptr);
        EXPECT_EQ(difference(withoutBlanks(all), withoutBlanks(esis.data)), "");
        OSfree(all);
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
                      "]>\n";
    const char* bodies[] = {
        "<doc><sect>Introduction<p>Text.</doc>",
        "<doc><sect>&amp; entity text opens the heading<p>x</doc>",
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
