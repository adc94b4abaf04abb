// The loader's equation converter: equation markup written as TeX, typeset by jqrtex with
// Debian's TeX into DVI that the loader reports as the element's data, and book text that
// tries to run, read or write things outside TeX's own directory.
#include <stdio.h>
#include <unistd.h>

#include "book_fixture.h"
#include "engine/book/sgm.h"
#include "engine/book/sgm_eqn.h"
#include "engine/dvi/dvi.h"
#include "support/Spawn.h"
#include "support/TempDir.h"

namespace {

const std::string dataDir = VORDIX_SOURCE_DIR "/data/jqr";
const std::string jqrtex = VORDIX_BINARY_DIR "/jqrtex";

SgmlNode* element(SgmlNode* parent, const std::string& name, const std::string& attrs = "")
{
    parent->children.push_back(std::make_unique<SgmlNode>());
    SgmlNode* n = parent->children.back().get();
    n->up = parent;
    n->shortName = n->name = name;
    n->attrs = attrs;
    n->hasAttrs = !attrs.empty();
    return n;
}

void data(SgmlNode* parent, const std::string& text)
{
    parent->children.push_back(std::make_unique<SgmlNode>());
    SgmlNode* n = parent->children.back().get();
    n->up = parent;
    n->isData = true;
    n->text = text;
}

std::string toTeX(const SgmlTree& tree, const char* options)
{
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    _SGMLeqnConvertToTeX(out, &tree, options, "/data");
    fclose(out);
    std::string tex(text, size);
    free(text);
    return tex;
}

// The converted element between the file's opening and closing lines.
std::string body(const std::string& tex)
{
    size_t begin = tex.find("\\JQRbegin%\n") + 11, end = tex.rfind("%\n\\JQRend%\n%\n\\end\n");
    return begin < end && end != std::string::npos ? tex.substr(begin, end - begin)
                                                   : "(frame broken)";
}

class SgmlEqnTeX : public BookTest { };

TEST_F(SgmlEqnTeX, TheFileFramesTheElementWithTheMarkupsInputs)
{
    SgmlTree tree;
    tree.top.shortName = "F";
    data(&tree.top, "x");
    EXPECT_EQ(
        toTeX(tree, "iso"),
        "\\nonstopmode\n\\input /data/tex/inputs/jqr.tex\n\\input /data/tex/inputs/iso.tex\n%\n"
        "\\JQRbegin%\n%\n\\F/{x}%\n\\JQRend%\n%\n\\end\n");
    // An unknown markup names its own input file and gets no macros of ours.
    const std::string mine = "\\nonstopmode\n\\input /data/tex/inputs/mine.tex\n%\n\\JQRbegin%\n",
                      none = "\\nonstopmode\n\\JQRbegin%\n";
    EXPECT_EQ(toTeX(tree, "mine").substr(0, mine.size()), mine);
    EXPECT_EQ(toTeX(tree, "").substr(0, none.size()), none);
}

TEST_F(SgmlEqnTeX, ScriptsAreGatheredWithTheirBase)
{
    struct Case {
        const char* what;
        const char* options;
        std::function<void(SgmlNode*)> build;
        const char* tex;
    };
    const Case cases[] = {
        {"a text base and a superscript", "iso",
         [](SgmlNode* f) {
             data(f, "x");
             data(element(f, "SUP"), "2");
         },
         "%\n\\F/{\\JQRsubscripts{\\SCRIPT{x}\\SUP/{2}}}"},
        {"a script as the first child has an empty base", "iso",
         [](SgmlNode* f) { data(element(f, "SUB"), "i"); },
         "%\n\\F/{\\JQRsubscripts{\\SCRIPT{}\\SUB/{i}}}"},
        {"arbor: the base is the last character", "arbor",
         [](SgmlNode* f) {
             data(f, "ab");
             data(element(f, "SUP"), "2");
         },
         "%\n\\F/{a\\JQRsubscripts{\\SCRIPT{b}\\SUP/{2}}}"},
        {"two scripts on one element base; F is no formula in iso12083", "iso12083",
         [](SgmlNode* f) {
             data(element(f, "ROMAN"), "e");
             data(element(f, "SUP"), "2");
             data(element(f, "INF"), "k");
         },
         "%\n\t\\F/{\\JQRsubscripts{\\SCRIPT{%\n\t\\ROMAN/{e}}\\SUP/{2}\\INF/{k}}}"},
        {"attributes, values in lower case", "iso",
         [](SgmlNode* f) { data(element(f, "FR", "ALIGN=\"Left\" ID=X1"), "1"); },
         "%\n\\F/{%\n\t\\FR\\ALIGN={left} \\ID={x1} /{1}}"},
        {"percent signs and backslashes as they stand", "iso",
         [](SgmlNode* f) { data(f, "50% \\alpha"); }, "%\n\\F/{50% \\alpha}"},
        {"a tensor with its suffixes", "iso",
         [](SgmlNode* f) { data(element(f, "TENSOR", "KIND=up SUFFIX=\"i j\""), "T"); },
         "%\n\\F/{\\TENSORbegin\\KIND=up ~{T}\\SUFFIX{i}\\SUFFIX{j}\\TENSORend }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SgmlTree tree;
        tree.top.shortName = "F";
        c.build(&tree.top);
        EXPECT_EQ(body(toTeX(tree, c.options)), c.tex);
    }
}

TEST_F(SgmlEqnTeX, SdataEntitiesGiveTheirTeXTextOrNothingWithError2179)
{
    SgmlTree tree;
    tree.top.shortName = "F";
    element(&tree.top, "#SDATA", "name='alpha' TeX=\"\\alpha\"");
    element(&tree.top, "#SDATA", "name='frown' [frown ]");
    EXPECT_EQ(body(toTeX(tree, "iso")), "%\n\\F/{\\SDATA{\\alpha}\\relax }");
    EXPECT_TRUE(reported(2179));
}

// A loader over the given document with the control file; its reported nodes.
class SgmlEqnLoad : public BookTest {
protected:
    void SetUp() override
    {
        BookTest::SetUp();
        SGMLsetEqnProgram(jqrtex.c_str());
    }
    static int child(void*, unsigned, unsigned, unsigned, const char*, int, int) { return 1; }
    static int text(void* self, unsigned, unsigned, unsigned node, const char* bytes, int length,
                    const char* kind, int)
    {
        if (std::string(kind) == "#NDATA")
            ((SgmlEqnLoad*)self)->ndata[node] += std::string(bytes, length);
        return 1;
    }
    int load(const std::string& document, const std::string& control)
    {
        write("books/b/b.sgm", document);
        _Sgml* sgml = SGMLnew(dataDir.c_str(), dir.c_str(), "b", nullptr, 1, this, nullptr, child,
                              text, nullptr);
        EXPECT_NE(sgml, nullptr);
        EXPECT_EQ(SGMLloadControlFile(sgml, write("control", control).c_str()), 1);
        int ok = SGMLparse(sgml);
        SGMLdestroy(sgml);
        return ok;
    }
    // The characters of the reported DVI document, read back with the DVI reader.
    std::string typesetCodes()
    {
        std::string all;
        for (const auto& n : ndata)
            all += n.second;
        std::string path = write("eq.dvi", all), codes;
        _Dvi* dvi = DVInew(nullptr, nullptr);
        if (DVIloadFile(dvi, path.c_str()) == 0) {
            DviCommand* c;
            while (DVInextSeq(dvi, &c))
                if (c->kind == DVI_SET_CHAR || c->kind == DVI_PUT_CHAR)
                    codes += (char)c->code;
        }
        DVIdestroy(dvi);
        return codes;
    }
    std::map<unsigned, std::string> ndata;
};

const char* kEqDoc = "<!DOCTYPE doc [ <!ELEMENT doc - - (p)+> <!ELEMENT p - - (#PCDATA|f)*>"
                     " <!ELEMENT f - - (#PCDATA|sup|sub)*> <!ELEMENT (sup|sub) - - (#PCDATA)> ]>\n"
                     "<doc><p>Energy: <f>E=mc<sup>2</sup></f> and more.</p></doc>\n";

TEST_F(SgmlEqnLoad, AnEquationBecomesTheDviThatTeXMade)
{
    ASSERT_EQ(load(kEqDoc, "<control tag=f converter=jqr-eqn options=iso>"), 1);
    ASSERT_EQ(ndata.size(), 1u);
    EXPECT_EQ(ndata.begin()->second.substr(0, 2), "\xf7\x02"); // pre, DVI version 2
    EXPECT_EQ(typesetCodes(), "E=mc2");
    EXPECT_FALSE(reported(4173));
}

TEST_F(SgmlEqnLoad, TeXPrimitivesInTheBookRunReadAndWriteNothingOutside)
{
    std::string marker = dir + "/ran", secret = write("secret.tex", "SECRET"),
                written = dir + "/written.tex";
    const std::string attempts[] = {
        "\\immediate\\write18{touch " + marker + "}a",
        "\\immediate\\openout3=" + written + " \\immediate\\write3{x}\\immediate\\closeout3 a",
        "\\input " + secret + " a",
        "\\input ../../../../../../../.." + secret + " a",
    };
    for (const std::string& tex : attempts) {
        SCOPED_TRACE(tex);
        ndata.clear();
        ASSERT_EQ(load("<!DOCTYPE doc [ <!ELEMENT doc - - (f)+> <!ELEMENT f - - (#PCDATA)> ]>\n"
                       "<doc><f>" +
                           tex + "</f></doc>\n",
                       "<control tag=f converter=jqr-eqn options=iso>"),
                  1);
        EXPECT_NE(access(marker.c_str(), F_OK), 0) << "TeX ran a shell command";
        EXPECT_NE(access(written.c_str(), F_OK), 0) << "TeX wrote outside its directory";
        EXPECT_EQ(typesetCodes().find("SECRET"), std::string::npos) << "TeX read outside";
    }
    // TeX stops at a file it may not open; a shell escape it merely ignores.
    ndata.clear();
    load("<!DOCTYPE doc [ <!ELEMENT doc - - (f)+> <!ELEMENT f - - (#PCDATA)> ]>\n<doc><f>" +
             attempts[0] + "</f></doc>\n",
         "<control tag=f converter=jqr-eqn options=iso>");
    EXPECT_EQ(typesetCodes(), "a");
}

TEST_F(SgmlEqnLoad, AnUnknownConverterIsReportedAndItsElementLoads)
{
    ASSERT_EQ(load(kEqDoc, "<control tag=f converter=other>"), 1);
    EXPECT_TRUE(ndata.empty());
    EXPECT_TRUE(reported(4173));
}

TEST(Jqrtex, MovesTheDviAndLeavesNoFilesBehind)
{
    ::TempDir dir, tmp;
    std::string in =
        dir.write("in.tex", "\\nonstopmode\n\\input " + dataDir +
                                "/tex/inputs/jqr.tex\n\\JQRbegin%\nx^2%\n\\JQRend%\n\\end\n");
    setenv("TMPDIR", tmp.path().c_str(), 1);
    EXPECT_TRUE(runProgram({jqrtex, in, dir.file("out.dvi"), dataDir}));
    unsetenv("TMPDIR");
    EXPECT_EQ(access(dir.file("out.dvi").c_str(), F_OK), 0);
    EXPECT_EQ(std::filesystem::is_empty(tmp.path()), true);
    EXPECT_FALSE(runProgram({jqrtex, dir.file("missing.tex"), dir.file("no.dvi"), dataDir}));
    EXPECT_FALSE(runProgram({jqrtex, in}));
}

} // namespace
