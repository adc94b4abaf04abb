// Real documents of the installed SGML packages, tokenized with their DTDs and compared with
// the element structure that the reference parser reports for them.
#include <fstream>
#include <sstream>
#include "support/ReadFile.h"
#include "tok_fixture.h"
#include "tok_reader.h"

namespace {

class TokReal : public TokTest {
protected:
    void SetUp() override
    {
        TokTest::SetUp();
        catalog.load("/etc/sgml/catalog");
    }

    // "(NAME" and ")NAME" lines of the reference parser's output.
    std::vector<std::string> referenceTags(const std::string& path)
    {
        std::string out = dir + "/esis.txt", err = dir + "/esis.err";
        EXPECT_EQ(runProgramToFiles({"onsgmls", path}, out, err), 0) << readFile(err);
        std::vector<std::string> tags;
        std::istringstream lines(readFile(out));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && (line[0] == '(' || line[0] == ')'))
                tags.push_back(line);
        return tags;
    }

    // The reference parser finds no error in the document.
    void expectValid(const std::string& path)
    {
        std::string out = dir + "/valid.txt", err = dir + "/valid.err";
        EXPECT_EQ(runProgramToFiles({"onsgmls", "-s", path}, out, err), 0) << path;
        EXPECT_EQ(readFile(err), "") << path;
    }

    std::vector<std::string> ourTags(const std::string& path)
    {
        make(2048, 4096, 32767, 256);
        TOKsetOption(tok, 1, 0);
        std::vector<std::string> tags;
        EXPECT_TRUE(readDocument(tok, catalog, path, [&](int type, const char* text) {
            if (type == TOKEN_START || type == TOKEN_EMPTY)
                tags.push_back(std::string("(") + text);
            if (type == TOKEN_END || type == TOKEN_EMPTY)
                tags.push_back(std::string(")") + text);
        }));
        return tags;
    }

    // A linuxdoc document with every tag written out by the reference normaliser.
    std::string normalised(const std::string& source)
    {
        std::string plain = source;
        if (source.size() > 3 && source.compare(source.size() - 3, 3, ".gz") == 0) {
            plain = dir + "/plain.sgml";
            EXPECT_EQ(runProgramToFiles({"gzip", "-dc", source}, plain, dir + "/gzip.err"), 0);
        }
        std::string out = dir + "/normal.sgml";
        EXPECT_EQ(runProgramToFiles({"osgmlnorm", "-d", plain}, out, dir + "/norm.err"), 0);
        return out;
    }

    SgmlCatalog catalog;
};

TEST_F(TokReal, DocBookDocumentsGiveTheReferenceElements)
{
    const char* documents[] = {
        "/usr/share/doc/docbook/examples/docbk45.sgml",
        "/usr/share/doc/docbook/examples/docbk44.sgml",
        "/usr/share/doc/docbook/examples/docbk42.sgml",
        "/usr/share/doc/man-db/examples/manpage.example.sgml",
    };
    for (const char* path : documents) {
        ASSERT_EQ(access(path, R_OK), 0) << path << " (installed by scripts/setup)";
        expectValid(path);
        reports.clear();
        std::vector<std::string> ours = ourTags(path);
        EXPECT_EQ(ours, referenceTags(path)) << path;
        EXPECT_EQ(numbers(), std::vector<int> {}) << path;
        EXPECT_GT(ours.size(), 1u);
    }
}

// The linuxdoc DTD uses short references, which the tokenizer refuses (and so does not infer
// the tags they stand for); its normalised documents spell every tag out.
TEST_F(TokReal, LinuxdocDocumentsGiveTheReferenceElements)
{
    const char* documents[] = {
        "/usr/share/doc/linuxdoc-tools/example/example.sgml.gz",
        "/usr/share/doc/linuxdoc-tools/example/example-tr.sgml",
        "/usr/share/doc/linuxdoc-tools/guide.sgml.gz",
    };
    int refused = refusedDeclarations(readFile("/usr/share/sgml/dtd/linuxdoc96.dtd"));
    ASSERT_GT(refused, 0);
    for (const char* path : documents) {
        ASSERT_EQ(access(path, R_OK), 0) << path << " (installed by scripts/setup)";
        std::string normal = normalised(path);
        expectValid(normal);
        reports.clear();
        std::vector<std::string> ours = ourTags(normal);
        EXPECT_EQ(ours, referenceTags(normal)) << path;
        EXPECT_EQ(count(4507), refused) << path;
        EXPECT_EQ((int)reports.size(), refused) << path;
        EXPECT_GT(ours.size(), 40u);
    }
}

// As written, the example leaves out the start tags of its document element and title page;
// they are inferred from the content models as the reference parser infers them. (Later its
// short references imply tags that the tokenizer does not: each delimiter met is reported.)
TEST_F(TokReal, LinuxdocExampleAsWrittenGetsItsOmittedStartTags)
{
    const char* source = "/usr/share/doc/linuxdoc-tools/example/example.sgml.gz";
    ASSERT_EQ(access(source, R_OK), 0) << source << " (installed by scripts/setup)";
    std::string plain = dir + "/example.sgml";
    ASSERT_EQ(runProgramToFiles({"gzip", "-dc", source}, plain, dir + "/gzip.err"), 0);
    std::vector<std::string> ours = ourTags(plain), reference = referenceTags(plain);
    ASSERT_GE(ours.size(), 6u);
    ASSERT_GE(reference.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(ours.begin(), ours.begin() + 6),
              std::vector<std::string>(reference.begin(), reference.begin() + 6));
    EXPECT_EQ(ours[2], "(TITLEPAG");
    EXPECT_EQ(count(4507), refusedDeclarations(readFile("/usr/share/sgml/dtd/linuxdoc96.dtd")));
    EXPECT_GT(count(TOK_ERR_SHORT_REFERENCE_MET), 0);
    EXPECT_EQ(count(4507) + count(TOK_ERR_SHORT_REFERENCE_MET), (int)reports.size());
}

// HTML 4.01 as people write it, with the W3C DTDs that Debian ships: "<br/>" and the like end
// the start tag of an EMPTY element with a null end tag, which enables nothing there (the ">"
// after it is data), so no element is reported as opened with a null end tag enabled.
TEST_F(TokReal, Html401EmptyElementsEndedByANullEndTag)
{
    const struct {
        const char* publicId;
        const char* body;
    } documents[] = {
        {"-//W3C//DTD HTML 4.01 Transitional//EN",
         "<p>one<br/>two<br>three</p>\n<hr/>\n"
         "<p><img src=\"a.png\" alt=\"a\"/> and <img src=\"b.png\" alt=\"b\"></p>\n"
         "<ul><li>first<br/><li>second</ul>\n"},
        {"-//W3C//DTD HTML 4.01//EN",
         "<div><p>a<br/>b</p><hr/><p>c<br/></div>\n<table><tr><td>x<br/>y</table>\n"},
    };
    for (const auto& d : documents) {
        std::string path = write("page.html", std::string("<!DOCTYPE HTML PUBLIC \"") + d.publicId +
                                                  "\">\n<html><head><title>Notes</title></head>\n"
                                                  "<body>" +
                                                  d.body + "</body></html>\n");
        expectValid(path);
        reports.clear();
        std::vector<std::string> ours = ourTags(path);
        EXPECT_EQ(ours, referenceTags(path)) << d.body;
        EXPECT_EQ(count(2528), 0) << d.body;
        EXPECT_GT(ours.size(), 10u);
    }
}

} // namespace
