// The book tools on damaged books, as a user meets them: each says what is damaged, shows what
// can be read, and exits with a failure; on the intact book each exits 0 without a word. Also
// each tool's help, which is its usage on standard output.
#include <algorithm>
#include "book_fixture.h"
#include "engine/index/ind_query.h"

namespace {

// A manual of 36 sections, one paragraph each, the word "frob" in every one.
std::string manual()
{
    std::string text = "<!DOCTYPE doc [\n<!ELEMENT doc - - (title, sect+)>\n"
                       "<!ELEMENT sect - - (title, p+)>\n<!ELEMENT (title|p) - - (#PCDATA)>\n]>\n"
                       "<doc><title>Frob Manual</title>\n";
    for (int i = 1; i <= 36; i++)
        text += "<sect><title>Section " + std::to_string(i) + "</title><p>Paragraph " +
                std::to_string(i) + " on how to frob.</p></sect>\n";
    return text + "</doc>\n";
}

struct Damage {
    const char* what;
    const char* file; // of the book's folder: "jqr/toc.tdr", "index/index.dat", ...
    double keep; // the share of the file kept
    long entryBoundary; // > 0: cut to a whole number of entries of this size past the head
};

struct DamagedRun {
    const char* damage; // the Damage by its name, "" for the intact book
    std::vector<std::string> args; // "@" stands for the damaged copy's database
    int status;
    std::string firstError; // the first line of standard error holds this ("" for none)
};

class DamagedBookTools : public BookTest {
protected:
    void SetUp() override
    {
        BookTest::SetUp();
        std::string source = write("manual.sgml", manual());
        ASSERT_EQ(compileFile("manual", source, {"-t", "toc=sect:10", "-t", "flat=sect:6"}), 0)
            << readFile(lastErrors);
    }

    // A copy of the database with one file of the book cut; its folder.
    std::string damagedCopy(const Damage& d)
    {
        std::string copy = dir + "/" + d.what;
        std::filesystem::create_directories(copy);
        std::filesystem::copy(dir + "/books", copy + "/books",
                              std::filesystem::copy_options::recursive);
        std::string path = copy + "/books/manual/" + d.file;
        std::string bytes = readFile(path);
        size_t size = (size_t)(bytes.size() * d.keep);
        if (d.entryBoundary)
            size = 28 + (size - 28) / d.entryBoundary * d.entryBoundary;
        std::filesystem::resize_file(path, size);
        return copy;
    }

    // Runs the invocation; its status, and the lines of standard error.
    int run(std::vector<std::string> args, const std::string& database,
            std::vector<std::string>* errors)
    {
        for (std::string& a : args)
            if (a == "@")
                a = database;
        int status = runProgramToFiles(args, dir + "/run.out", dir + "/run.err");
        std::istringstream text(readFile(dir + "/run.err"));
        for (std::string line; std::getline(text, line);)
            errors->push_back(line);
        return status;
    }
};

TEST_F(DamagedBookTools, EachToolSaysWhatIsDamagedAndFails)
{
    const std::string bookc = VORDIX_BOOKC, idxquery = VORDIX_BINARY_DIR "/idxquery";
    const Damage damages[] = {
        {"toc-cut-in-an-entry", "jqr/toc.tdr", 0.5, 0},
        {"toc-cut-between-entries", "jqr/toc.tdr", 0.5, 10},
        {"flat-toc-cut", "jqr/flat.tdr", 0.5, 0},
        {"data-cut", "jqr/manual.dat", 0.5, 0},
        {"directory-cut", "jqr/manual.edr", 0.5, 0},
        {"index-cut", "index/index.dat", 0.5, 0},
    };
    const DamagedRun table[] = {
        {"", {bookc, "dump", "-t", "toc", "@", "manual"}, 0, ""},
        {"", {idxquery, "@", "manual", "frob"}, 0, ""},
        {"toc-cut-in-an-entry",
         {bookc, "dump", "-t", "toc", "@", "manual"},
         1,
         "is damaged: it is cut short in an entry"},
        {"toc-cut-between-entries",
         {bookc, "dump", "-t", "toc", "@", "manual"},
         1,
         "The table of contents toc of book manual in"},
        {"flat-toc-cut",
         {bookc, "dump", "-t", "flat", "@", "manual"},
         1,
         "The table of contents flat of book manual in"},
        {"toc-cut-in-an-entry", {idxquery, "@", "manual", "frob"}, 0, ""},
        {"data-cut", {bookc, "dump", "@", "manual"}, 1, "its data lies past the end"},
        {"data-cut", {idxquery, "@", "manual", "frob"}, 1, "its data lies past the end"},
        {"directory-cut", {bookc, "dump", "@", "manual"}, 1, "Book manual in "},
        {"directory-cut", {idxquery, "@", "manual", "frob"}, 1, "element directory holds fewer"},
        {"index-cut", {idxquery, "@", "manual", "frob"}, 1, "damaged"},
    };
    for (const DamagedRun& c : table) {
        std::string database = dir;
        for (const Damage& d : damages)
            if (!strcmp(d.what, c.damage) && OSfile((dir + "/" + d.what).c_str()) != 2)
                damagedCopy(d);
        if (*c.damage)
            database = dir + "/" + c.damage;
        std::vector<std::string> errors;
        int status = run(c.args, database, &errors);
        std::string shown = std::string(c.damage) + ":";
        for (const std::string& a : c.args)
            shown += " " + a;
        for (const std::string& l : errors)
            shown += "\n  " + l;
        SCOPED_TRACE(shown);
        EXPECT_EQ(status, c.status);
        if (c.firstError.empty())
            EXPECT_TRUE(errors.empty());
        else
            EXPECT_TRUE(!errors.empty() && errors[0].find(c.firstError) != std::string::npos)
                << c.firstError;
    }
}

// A query that reads a damaged index says so in its status word, apart from running out of
// memory, and the query tool tells the two apart by that word alone.
TEST_F(DamagedBookTools, IndexDamageIsNotTakenForLackOfMemory)
{
    std::string database = damagedCopy({"index-cut", "index/index.dat", 0.5, 0});
    std::vector<std::string> errors;
    EXPECT_EQ(run({VORDIX_BINARY_DIR "/idxquery", "@", "manual", "frob"}, database, &errors), 1);
    std::string said;
    for (const std::string& l : errors)
        said += l + "\n";
    EXPECT_NE(said.find("idxquery: the query stopped at the damage reported"), std::string::npos)
        << said;
    EXPECT_EQ(said.find("not enough memory"), std::string::npos) << said;
    unsigned status = 0;
    long hits = -1;
    ASSERT_EQ(sscanf(readFile(dir + "/run.out").c_str(), "status 0x%x hits %ld", &status, &hits),
              2);
    EXPECT_EQ(status & (INDEX_STATUS_DAMAGED | INDEX_STATUS_NOMEMORY),
              (unsigned)INDEX_STATUS_DAMAGED);
}

// An index build resumed from a flush log whose flush files do not hold the book up to its
// resume point (emptied files, none at all, a point too large for a number), or from a log that
// is none (empty, garbage), is built afresh, said on the first line as a warning and never as a
// severe error, and finds what the intact book's index finds.
TEST_F(DamagedBookTools, ResumeThatItsFlushFilesDoNotCoverIsBuiltAfresh)
{
    std::vector<std::string> errors;
    const std::vector<std::string> query = {VORDIX_BINARY_DIR "/idxquery", "@", "manual", "frob"};
    ASSERT_EQ(run(query, dir, &errors), 0);
    const std::string intact = readFile(dir + "/run.out");
    ASSERT_NE(intact.find("hits 37"), std::string::npos) << intact;
    const struct {
        const char* name;
        const char* element;
        bool emptyRun;
        const char* said;
        const char* log = nullptr; // the log's text, when not one resuming at the element
    } cases[] = {
        {"empty-run", "6", true, "bookc Warning: The flush files in "},
        {"no-run", "40", false, "bookc Warning: The flush files in "},
        {"overflow", "88888888888888888888888888", false, "bookc Warning: The flush log in "},
        {"empty-log", "", false, "bookc Warning: The flush log ", ""},
        {"garbage-log", "", false, "bookc Warning: The flush log ", "garbage\n\x01\x02\n"},
    };
    for (const auto& c : cases) {
        std::string copy = dir + "/" + c.name, index = copy + "/books/manual/index";
        std::filesystem::create_directories(copy);
        std::filesystem::copy(dir + "/books", copy + "/books",
                              std::filesystem::copy_options::recursive);
        std::filesystem::remove(index + "/index.dat");
        std::filesystem::remove(index + "/vocab.dat");
        write(std::string(c.name) + "/books/manual/index/index.log",
              c.log ? std::string(c.log)
                    : std::string("<MKLOG version='-1'>\n\nFLUSH    ") + (c.emptyRun ? "2" : "1") +
                          ": Element " + c.element + ", offset    1, on x.\n\n");
        if (c.emptyRun) {
            write(std::string(c.name) + "/books/manual/index/index.1", "");
            write(std::string(c.name) + "/books/manual/index/vocab.1", "");
        }
        errors.clear();
        EXPECT_EQ(run({VORDIX_BOOKC, "index", "-r", "@", "manual"}, copy, &errors), 0) << c.name;
        ASSERT_FALSE(errors.empty()) << c.name;
        EXPECT_EQ(errors[0].rfind(c.said, 0), 0u) << c.name << ": " << errors[0];
        EXPECT_NE(errors[0].find("built afresh"), std::string::npos) << c.name << ": " << errors[0];
        for (const std::string& line : errors)
            EXPECT_EQ(line.find("Severe"), std::string::npos) << c.name << ": " << line;
        errors.clear();
        EXPECT_EQ(run(query, copy, &errors), 0) << c.name;
        EXPECT_EQ(readFile(dir + "/run.out"), intact) << c.name;
    }
}

// What the dump of a toc cut between entries still shows: its whole entries, none of them
// linked to an entry the file does not hold.
TEST_F(DamagedBookTools, ACutTocKeepsItsWholeEntriesAndNoLinkPastThem)
{
    std::string copy = damagedCopy({"cut", "jqr/toc.tdr", 0.5, 10});
    _Et* et = ETnew(copy.c_str(), "manual");
    ASSERT_NE(et, nullptr);
    opened.push_back(et);
    ASSERT_TRUE(ETopenTdir(et, "toc"));
    int count = ETgetTocEntryCount(et);
    EXPECT_EQ(count, 16);
    for (int i = 0; i < count; i++) {
        EtElement el = 0;
        int level = 0;
        ASSERT_TRUE(ETgetTocElement(et, i, &el, &level));
        EXPECT_NE(el, 0u) << i;
        EXPECT_LT(ETgetTocFirstChild(et, i), count) << i;
        EXPECT_LT(ETgetTocRightSibling(et, i), count) << i;
    }
    EXPECT_TRUE(reported(ET_ERR_TOC_DAMAGED));
}

TEST(BookToolsHelp, HelpIsTheUsageOnStandardOutput)
{
    char folder[] = "/tmp/bookhelpXXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    std::string out = std::string(folder) + "/out", err = std::string(folder) + "/err";
    for (const char* tool : {VORDIX_BOOKC, VORDIX_BINARY_DIR "/idxquery"}) {
        for (const char* help : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(tool) + " " + help);
            EXPECT_EQ(runProgramToFiles({tool, help}, out, err), 0);
            std::string usage = readFile(out);
            EXPECT_EQ(usage.compare(0, 7, "usage: "), 0) << usage;
            // Each option is explained on a line of its own.
            EXPECT_NE(usage.find("\n  -t "), std::string::npos) << usage;
            EXPECT_EQ(readFile(err), "");
        }
    }
    std::filesystem::remove_all(folder);
}

} // namespace
