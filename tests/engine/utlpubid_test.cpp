/*
 * Checks how a public identifier is turned into a file path through map.txt files. The fixture
 * gives each test a data directory, a collection and a home under a temporary directory; tests
 * write map files there and call map(), which returns the path or "(null)". One large test builds
 * its map from the SGML catalogues installed on the machine, while the others use small maps to
 * fix the line rules, the variables and the order in which map files are consulted.
 */
#include "engine/base/utlpubid.h"

#include "engine/base/utlderive.h"

#include "engine_support.h"
#include "engine/base/os.h"

#include <gtest/gtest.h>

#include <ctype.h>
#include <stdlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

/* A data directory, a collection and a private home; the map file lives in the data
   directory's entity folder. */
class UtlpubidTest : public testing::Test {
protected:
    // HOME is process-wide, so it is pointed at the temporary tree and put back in TearDown; the
    // user's real home then has no say in the results.
    void SetUp() override
    {
        const char* home = getenv("HOME");
        savedHome_ = home ? home : "";
        // Kept apart from the saved text because an unset HOME and an empty one must be restored
        // differently.
        hadHome_ = home != nullptr;
        setenv("HOME", (tmp_ / "home").c_str(), 1);
        tmp_.write("home/.keep", "");
        data_ = tmp_ / "data";
        coll_ = tmp_ / "coll";
    }
    void TearDown() override
    {
        if (hadHome_)
            setenv("HOME", savedHome_.c_str(), 1);
        else
            unsetenv("HOME");
    }
    void writeMap(const std::string& text) { tmp_.write("data/ents/map.txt", text); }
    // Turns a null result into the text "(null)", so that a failed lookup can be compared like any
    // other answer and never reaches std::string as a null pointer.
    std::string map(const char* id, const char* book = "guide")
    {
        char out[UTIL_PATH_MAX] = "untouched";
        const char* got = UTILmapPublicID(data_.c_str(), coll_.c_str(), book, id, out);
        return got ? std::string(got) : std::string("(null)");
    }

    EngineTmpDir tmp_;
    std::string data_, coll_, savedHome_;
    bool hadHome_ = false;
};

struct CatalogEntry {
    std::string id, file;
};

std::string lowered(std::string s)
{
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)tolower(c); });
    return s;
}

/* A quoted literal or a bare word at the stream's position. */
std::string token(std::istream& in)
{
    in >> std::ws;
    // At the end of the stream peek gives EOF, which is no quote, so the bare-word branch runs and
    // the token comes back empty.
    int q = in.peek();
    std::string out;
    if (q == '"' || q == '\'') {
        in.get();
        // Reads to the matching quote and drops it, so a literal may contain blanks and the other
        // kind of quote.
        std::getline(in, out, (char)q);
    } else {
        in >> out;
    }
    return out;
}

/* The PUBLIC entries of one SGML catalogue, with system identifiers made absolute. */
void readCatalog(const std::string& file, std::vector<CatalogEntry>* out,
                 std::vector<std::string>* nested)
{
    std::ifstream in(file);
    std::string dir = file.substr(0, file.rfind('/'));
    std::string word;
    while (in >> word) {
        if (word == "--") {
            std::string skip;
            while (in >> skip && skip.size() >= 2 && skip.compare(skip.size() - 2, 2, "--") != 0)
                ;
        } else if (word == "PUBLIC") {
            std::string id = token(in), sys = token(in);
            // A relative name is taken from the catalogue's own folder: "dtd/a.dtd" in
            // /etc/sgml/x.cat becomes /etc/sgml/dtd/a.dtd.
            out->push_back({id, sys[0] == '/' ? sys : dir + "/" + sys});
        } else if (word == "CATALOG") {
            nested->push_back(token(in));
        }
    }
}

/* Every PUBLIC entry reachable from the installed sgml-data and docbook catalogues, in order. */
std::vector<CatalogEntry> installedEntries()
{
    std::vector<CatalogEntry> entries;
    std::vector<std::string> roots = {"/etc/sgml/sgml-data.cat", "/etc/sgml/docbook.cat"};
    for (const std::string& root : roots) {
        std::vector<std::string> catalogs, none;
        readCatalog(root, &entries, &catalogs);
        // The list grows while it is walked, so the loop uses an index and reads the size afresh
        // each time. readCatalog receives a reference into this same vector and must be done with
        // the name before its first push_back, which may move the elements.
        for (size_t i = 0; i < catalogs.size(); i++)
            readCatalog(catalogs[i], &entries, &catalogs);
    }
    return entries;
}

} // namespace

TEST_F(UtlpubidTest, MapsEveryInstalledPublicIdentifier)
{
    /* Each kept line is the first whose identifier the lookup can meet, so every entry has one
       expected answer: later duplicates (in any letter case) and identifiers that begin an
       earlier one are left out. Paths sit under $(SGML) to stay within the 64 characters a
       mapping keeps. */
    const std::string root = "/usr/share/sgml";
    // Lets the $(SGML) written into the map resolve to the root folder; it is unset at the end of
    // the test.
    setenv("SGML", root.c_str(), 1);
    std::vector<CatalogEntry> kept;
    std::ostringstream mapText;
    mapText << "# made from the installed SGML catalogues\n\n";
    for (const CatalogEntry& e : installedEntries()) {
        std::string rest =
            e.file.compare(0, root.size(), root) == 0 ? e.file.substr(root.size()) : "";
        std::string mapped = "$(SGML)" + rest;
        // Leaves out files outside the root, paths over the limit and entries whose file OSfile
        // does not confirm.
        if (rest.empty() || mapped.size() > 64 || OSfile(e.file.c_str()) != 1)
            continue;
        bool shadowed = std::any_of(kept.begin(), kept.end(), [&](const CatalogEntry& k) {
            // With "ab cd" kept, a later "AB c" is shadowed, but "ab cde" is not.
            return lowered(k.id).compare(0, e.id.size(), lowered(e.id)) == 0;
        });
        if (shadowed)
            continue;
        kept.push_back(e);
        mapText << e.id << "\t" << mapped << "\n";
    }
    writeMap(mapText.str());
    // Without this, a machine lacking the catalogues would pass with nothing compared.
    ASSERT_GT(kept.size(), 50u);
    for (const CatalogEntry& e : kept) {
        EXPECT_EQ(map(e.id.c_str()), e.file) << e.id;
        char dtd[UTIL_PATH_MAX];
        // The same identifier must lead to the same file when the DTD is derived through
        // UTILderiveDtdFile.
        EXPECT_STREQ(UTILderiveDtdFile(data_.c_str(), coll_.c_str(), "nobook", "", e.id.c_str(),
                                       nullptr, dtd),
                     e.file.c_str())
            << e.id;
    }
    unsetenv("SGML");
}

TEST_F(UtlpubidTest, LineRules)
{
    writeMap("# comment -//A//DTD X//EN /wrong\n"
             "\n"
             "-//A//DTD Mixed Case//EN   /dtds/mixed.dtd   \n"
             "-//A//DTD Longer Name//EN /dtds/longer.dtd\n"
             "-//A//DTD Twice//EN /dtds/first.dtd\n"
             "-//A//DTD Twice//EN /dtds/second.dtd\n"
             "-//A//DTD Data//EN $DATA/dtds/x.dtd\n"
             "-//A//DTD Book//EN $(COLL)$DS#BOOK\n"
             "-//A//DTD Vars//EN /$BOOKDB|$DTD|$PLATFORM\n"
             "-//A//DTD Long//EN /" +
             std::string(80, 'p') + "\n");
    EXPECT_EQ(map("-//a//dtd MIXED case//en"), "/dtds/mixed.dtd");
    /* Only the sought length is compared: the rest of a longer identifier becomes the path. */
    EXPECT_EQ(map("-//A//DTD Longer"), "Name//EN /dtds/longer.dtd");
    EXPECT_EQ(map("-//A//DTD Twice//EN"), "/dtds/first.dtd");
    EXPECT_EQ(map("-//A//DTD Data//EN"), data_ + "/dtds/x.dtd");
    // $DS gives "/" and #BOOK gives the book name in parentheses.
    EXPECT_EQ(map("-//A//DTD Book//EN"), coll_ + "/(guide)");
    // $BOOKDB stands for the collection, and $DTD is empty here, which leaves the two bars side by
    // side.
    EXPECT_EQ(map("-//A//DTD Vars//EN"), "/" + coll_ + "||" + OSgetPlatform());
    // The line holds 81 characters of path; 64 are kept, the slash and 63 letters.
    EXPECT_EQ(map("-//A//DTD Long//EN"), "/" + std::string(63, 'p'));
    EXPECT_EQ(map("-//A//DTD Missing//EN"), "(null)");
    // A comment line is skipped even when the sought text begins it.
    EXPECT_EQ(map("# comment"), "(null)");
    EXPECT_EQ(map(""), "(null)");
}

TEST_F(UtlpubidTest, UnknownVariablesComeFromTheEnvironment)
{
    writeMap("-//A//DTD Env//EN $UTLPUBIDROOT/x\n");
    setenv("UTLPUBIDROOT", "/from/env", 1);
    EXPECT_EQ(map("-//A//DTD Env//EN"), "/from/env/x");
    unsetenv("UTLPUBIDROOT");
    EXPECT_EQ(map("-//A//DTD Env//EN"), "/x");
}

TEST_F(UtlpubidTest, MapFileInTheBookFolderComesFirst)
{
    writeMap("-//A//DTD X//EN /from/data\n");
    tmp_.write("coll/books/guide/map.txt", "-//A//DTD X//EN /from/book\n");
    EXPECT_EQ(map("-//A//DTD X//EN"), "/from/book");
    // Only the book "guide" has its own map, so another book falls back to the data directory.
    EXPECT_EQ(map("-//A//DTD X//EN", "other"), "/from/data");
}

TEST_F(UtlpubidTest, WorkingDirectoryMapFileMustBeTheUsersOwn)
{
    writeMap("-//A//DTD X//EN /from/data\n");
    std::string local = tmp_.write("work/map.txt", "-//A//DTD X//EN /from/work\n");
    std::string cwd = std::filesystem::current_path().string();
    ASSERT_EQ(chdir((tmp_ / "work").c_str()), 0);
    struct {
        int mode;
        const char* mapped;
    } cases[] = {
        {0644, "/from/work"},
        {0664, "/from/data"}, // writable by the group
        {0646, "/from/data"}, // writable by others
    };
    for (auto& c : cases) {
        chmod(local.c_str(), c.mode);
        EXPECT_EQ(map("-//A//DTD X//EN"), c.mapped) << std::oct << c.mode;
    }
    // Only root may give a file away, so this case is left out for other users. The mode returns
    // to 0644 first; otherwise the write bit from the last case would be reason enough for
    // refusal.
    if (geteuid() == 0) {
        chmod(local.c_str(), 0644);
        ASSERT_EQ(chown(local.c_str(), 65534, 65534), 0);
        EXPECT_EQ(map("-//A//DTD X//EN"), "/from/data") << "another user's file";
    }
    // The working directory belongs to the whole process, so it is restored for later tests.
    ASSERT_EQ(chdir(cwd.c_str()), 0);
}

TEST_F(UtlpubidTest, NoMapFile)
{
    EXPECT_EQ(map("-//A//DTD X//EN"), "(null)");
}
