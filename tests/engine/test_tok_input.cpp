// Gzip-compressed entity files: read unpacked when whole; refused, with the reason, when cut
// short, failing their check, too large to unpack or without a place to unpack to.
#include "tok_fixture.h"
#include <memory>
#include "support/Spawn.h"
#include "engine/sgml/tokpriv.h"
#include "support/ReadFile.h"

namespace {

class TokInput : public TokTest {
protected:
    // The text gzip-compressed, as the file `name`.
    std::string packed(const std::string& name, const std::string& text)
    {
        std::string plain = write(name + ".plain", text), path = dir + "/" + name;
        EXPECT_EQ(runProgramToFiles({"gzip", "-c", plain}, path, dir + "/gzip.err"), 0);
        return readFile(path);
    }
};

// The temporary folder named for the test's length, the one before it back at the end.
struct TempFolder {
    explicit TempFolder(const char* folder)
    {
        const char* was = getenv("TMPDIR");
        had = was != nullptr;
        before = was ? was : "";
        setenv("TMPDIR", folder, 1);
    }
    ~TempFolder()
    {
        if (had)
            setenv("TMPDIR", before.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    bool had;
    std::string before;
};

TEST_F(TokInput, DamagedCompressedDocumentsAreRefusedWithTheReason)
{
    const std::string text = "<!DOCTYPE doc [<!ELEMENT doc - - (#PCDATA)>]>\n<doc>" +
                             std::string(40000, 'x') + "</doc>\n";
    const std::string whole = packed("doc.sgml.gz", text);
    std::string badCheck = whole;
    badCheck[badCheck.size() - 8] ^= 0x55; // the stored CRC
    struct {
        const char* what;
        std::string file;
        const char* tempFolder;
        std::vector<int> reports; // none: the document is read
    } cases[] = {
        {"whole", whole, nullptr, {}},
        {"cut in half", whole.substr(0, whole.size() / 2), nullptr, {TOK_ERR_GZIP_CUT}},
        {"its check fails", badCheck, nullptr, {TOK_ERR_GZIP_DAMAGED}},
        {"nowhere to unpack", whole, "/nonexistent/folder", {TOK_ERR_GZIP_NOT_UNPACKED}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        make();
        reports.clear();
        std::string path = write("case.sgml.gz", c.file);
        std::unique_ptr<TempFolder> folder(c.tempFolder ? new TempFolder(c.tempFolder) : nullptr);
        bool opened = TOKopenDocument(tok, path.c_str());
        EXPECT_EQ(opened, c.reports.empty());
        EXPECT_EQ(numbers(), c.reports);
        if (!opened)
            continue;
        std::string data;
        for (const TokItem& item : readAll())
            data += item.type == TOKEN_DATA ? item.text : "";
        EXPECT_EQ(data, std::string(40000, 'x'));
    }
}

// An entity cut short is one the document misses: the reader learns which.
TEST_F(TokInput, ACutEntityIsMissing)
{
    std::string words;
    for (unsigned i = 0, n = 1; i < 3000; i++, n = n * 1103515245u + 12345u)
        words += std::to_string(n % 100000) + " ";
    std::string part = packed("part.sgml.gz", "<p>" + words + "\n");
    write("part.sgml.gz", part.substr(0, part.size() / 2));
    make();
    std::string path = write("doc.sgml", "<!DOCTYPE doc [<!ELEMENT doc - - (p*)>\n"
                                         "<!ELEMENT p - O (#PCDATA)>\n"
                                         "<!ENTITY part SYSTEM \"part.sgml.gz\">]>\n"
                                         "<doc>&part;</doc>\n");
    ASSERT_TRUE(TOKopenDocument(tok, path.c_str()));
    readAll();
    EXPECT_EQ(count(TOK_ERR_GZIP_CUT), 1);
    EXPECT_EQ(count(TOK_ERR_ENTITY_FILE_NOT_FOUND), 0);
    const char* systemId = nullptr;
    ASSERT_NE(TOKinqMissingEntity(tok, &systemId), nullptr);
    EXPECT_STREQ(TOKinqMissingEntity(tok, &systemId), "part");
}

// A small file that unpacks to more than its bound is refused once past the bound; without a
// bound given, the bound is half the temporary folder's free space.
TEST_F(TokInput, UnpackingStopsAtItsBound)
{
    std::string path = dir + "/zeros.gz";
    std::string zeros = packed("zeros.gz", std::string(3 << 20, '\0'));
    ASSERT_LT(zeros.size(), 65536u);
    make();
    for (long long bound : {1LL << 20, -1LL}) {
        reports.clear();
        FILE* out = _TOKunpack(tok, path.c_str(), bound);
        if (bound > 0) {
            EXPECT_EQ(out, nullptr);
            EXPECT_EQ(numbers(), std::vector<int> {TOK_ERR_GZIP_TOO_LARGE});
            ASSERT_FALSE(reports.empty());
            EXPECT_NE(reports[0].text.find("more than 1 MB"), std::string::npos) << reports[0].text;
        } else {
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(numbers(), std::vector<int> {});
            fseek(out, 0, SEEK_END);
            EXPECT_EQ(ftell(out), 3L << 20);
        }
        if (out)
            fclose(out);
    }
}

// One that unpacks beyond the bound is measured before it is written: the file it would have
// gone to stays empty.
TEST_F(TokInput, NothingIsWrittenOfOneBeyondTheBound)
{
    std::string path = dir + "/zeros.gz";
    packed("zeros.gz", std::string(3 << 20, '\0'));
    make();
    FILE* out = tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(TOKunpackTo(nullptr, path.c_str(), out, dir.c_str(), 2 << 20), 0);
    fseek(out, 0, SEEK_END);
    EXPECT_EQ(ftell(out), 0L);
    rewind(out);
    EXPECT_EQ(TOKunpackTo(nullptr, path.c_str(), out, dir.c_str(), 3 << 20), 1);
    fseek(out, 0, SEEK_END);
    EXPECT_EQ(ftell(out), 3L << 20);
    fclose(out);
}

} // namespace
