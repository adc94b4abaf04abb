#include "engine/base/utlderive.h"

#include "container_errors.h"
#include "engine_support.h"
#include "vordix_build_paths.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <utility>
#include <vector>

namespace {

/* A data directory, a collection holding the book "guide", and a private home. */
class UtlderiveTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char* home = getenv("HOME");
        hadHome_ = home != nullptr;
        savedHome_ = home ? home : "";
        home_ = tmp_ / "home";
        data_ = tmp_ / "data";
        coll_ = tmp_ / "coll";
        tmp_.write("home/.keep", "");
        setenv("HOME", home_.c_str(), 1);
    }
    void TearDown() override
    {
        if (hadHome_)
            setenv("HOME", savedHome_.c_str(), 1);
        else
            unsetenv("HOME");
    }
    std::string entity(const char* systemId, const char* publicId, int report = 0)
    {
        char out[UTIL_PATH_MAX] = "untouched";
        const char* got = UTILderiveEntityFile(data_.c_str(), coll_.c_str(), "guide", systemId,
                                               publicId, out, report);
        EXPECT_EQ(got ? std::string(got) : std::string(), std::string(out));
        return out;
    }

    EngineTmpDir tmp_;
    std::string home_, data_, coll_, savedHome_;
    bool hadHome_ = false;
};

} // namespace

TEST_F(UtlderiveTest, SearchOrder)
{
    /* The same name in every place: each removal uncovers the next place in the order. */
    std::string places[] = {tmp_.write("home/x.ent", "h"),
                            tmp_.write("coll/books/guide/x.ent", "b"),
                            tmp_.write("coll/ents/x.ent", "c"), tmp_.write("data/ents/x.ent", "d")};
    for (const std::string& expected : places) {
        EXPECT_EQ(entity("x.ent", ""), expected);
        remove(expected.c_str());
    }
    EXPECT_EQ(entity("x.ent", ""), "");
}

TEST_F(UtlderiveTest, SystemIdentifierItselfFirst)
{
    std::string abs = tmp_.write("elsewhere/x.ent", "");
    tmp_.write("data/ents/x.ent", "");
    EXPECT_EQ(entity(abs.c_str(), ""), abs);
}

TEST_F(UtlderiveTest, MappedPaths)
{
    std::string abs = tmp_.write("dtds/abs.dtd", "");
    tmp_.write("data/ents/map.txt", "-//T//DTD Abs//EN " + abs + "\n-//T//DTD Rel//EN rel/x.dtd\n");
    EXPECT_EQ(entity("", "-//T//DTD Abs//EN"), abs);
    /* A relative mapping is tried in each folder, after the system identifier there. */
    std::string inColl = tmp_.write("coll/ents/rel/x.dtd", "");
    EXPECT_EQ(entity("", "-//T//DTD Rel//EN"), inColl);
    std::string sysInData = tmp_.write("data/ents/sys.dtd", "");
    EXPECT_EQ(entity("sys.dtd", "-//T//DTD Rel//EN"), inColl);
    remove(inColl.c_str());
    EXPECT_EQ(entity("sys.dtd", "-//T//DTD Rel//EN"), sysInData);
}

TEST_F(UtlderiveTest, ReportsEveryRejectedCandidate)
{
    ReportedErrors errors;
    EXPECT_EQ(entity("none.ent", "", 1), "");
    /* The identifier itself, then home, book folder and both entity folders. */
    EXPECT_EQ(errors.count(6511), 5);
    ReportedErrors quiet;
    entity("none.ent", "", 0);
    EXPECT_TRUE(quiet.reports.empty());
}

TEST_F(UtlderiveTest, NullFoldersCountAsEmpty)
{
    char out[UTIL_PATH_MAX];
    std::string abs = tmp_.write("x.ent", "");
    EXPECT_STREQ(UTILderiveEntityFile(nullptr, nullptr, nullptr, abs.c_str(), nullptr, out, 0),
                 abs.c_str());
    EXPECT_EQ(UTILderiveEntityFile(nullptr, nullptr, nullptr, "no-such.ent", nullptr, out, 0),
              nullptr);
    EXPECT_STREQ(out, "");
}

TEST_F(UtlderiveTest, TooLongCandidatesAreSkipped)
{
    std::string longName(300, 'n');
    EXPECT_EQ(entity(longName.c_str(), ""), "");
}

TEST_F(UtlderiveTest, BookFilesInTheBookFolderFirst)
{
    std::string dtd = tmp_.write("coll/books/guide/guide.dtd", "");
    std::string ctl = tmp_.write("coll/books/guide/guide.ctl", "");
    tmp_.write("data/ents/map.txt", "-//JQR//GENERIC QRS//EN $DATA/generic.qrs\n");
    std::string qrs = tmp_.write("data/generic.qrs", "");
    char out[UTIL_PATH_MAX];
    EXPECT_STREQ(UTILderiveDtdFile(data_.c_str(), coll_.c_str(), "guide", "other.dtd", "-//X//EN",
                                   nullptr, out),
                 dtd.c_str());
    EXPECT_STREQ(UTILderiveCtlFile(data_.c_str(), coll_.c_str(), "guide", nullptr, out),
                 ctl.c_str());
    EXPECT_STREQ(UTILderiveQrsFile(data_.c_str(), coll_.c_str(), "guide", nullptr, out),
                 qrs.c_str());
    EXPECT_EQ(UTILderiveCtlFile(data_.c_str(), coll_.c_str(), "other", nullptr, out), nullptr);
}

TEST_F(UtlderiveTest, DtdDefaults)
{
    char out[UTIL_PATH_MAX];
    /* The book's name with ".dtd" stands in for the system identifier ... */
    std::string named = tmp_.write("data/ents/guide.dtd", "");
    EXPECT_STREQ(UTILderiveDtdFile(data_.c_str(), coll_.c_str(), "guide", "", "", nullptr, out),
                 named.c_str());
    /* ... and the generic identifier for the public one; an absolute mapping is tried before
       the folders. */
    tmp_.write("data/ents/map.txt", "-//JQR/GENERIC DTD//EN $DATA/generic.dtd\n");
    std::string generic = tmp_.write("data/generic.dtd", "");
    EXPECT_STREQ(UTILderiveDtdFile(data_.c_str(), coll_.c_str(), "guide", "", "", nullptr, out),
                 generic.c_str());
}

TEST_F(UtlderiveTest, MapFile)
{
    char out[UTIL_PATH_MAX];
    EXPECT_EQ(UTILderiveMapFile(data_.c_str(), coll_.c_str(), "guide", nullptr, out), nullptr);
    std::string map = tmp_.write("data/ents/map.txt", "");
    EXPECT_STREQ(UTILderiveMapFile(data_.c_str(), coll_.c_str(), "guide", nullptr, out),
                 map.c_str());
}

TEST_F(UtlderiveTest, StyleFolderOfTheBookOrFromItsEntityFile)
{
    /* Each book has files of its own; a map file is written just before the case it serves. */
    struct Case {
        const char* book;
        std::vector<std::pair<const char*, const char*>> files;
        const char* styleFile;
        int how;
    } cases[] = {
        {"guide",
         {{"coll/books/guide/styles/main.rev", ""}},
         "coll/books/guide/styles/main.rev",
         UTIL_STYLES_BOOK},
        {"entity",
         {{"coll/books/entity/styles.ent",
           "<!ENTITY s PUBLIC \"-//T//STYLES Shared//EN\" \"shared\">\n"}},
         "coll/ents/shared/a.rev",
         UTIL_STYLES_SEARCHED},
        /* A plain file named "styles" is read as the entity file itself. */
        {"plain",
         {{"coll/books/plain/styles", "\"-//T//STYLES Mapped//EN\"\n"},
          {"data/ents/map.txt", "-//T//STYLES Mapped//EN $DATA/mapped\n"}},
         "data/mapped/a.rev",
         UTIL_STYLES_SEARCHED},
        /* No style file at all: the generic identifier. */
        {"bare",
         {{"data/ents/map.txt", "-//JQR//GENERIC STYLES//EN $DATA/styles\n"}},
         "data/styles/a.rev",
         UTIL_STYLES_SEARCHED},
    };
    for (const Case& c : cases) {
        for (const auto& [name, bytes] : c.files)
            tmp_.write(name, bytes);
        std::string style = tmp_.write(c.styleFile, "");
        char out[UTIL_PATH_MAX];
        int how = -1;
        EXPECT_STREQ(UTILderiveStyleDir(data_.c_str(), coll_.c_str(), c.book, nullptr, out, &how),
                     style.substr(0, style.rfind('/')).c_str())
            << c.book;
        EXPECT_EQ(how, c.how) << c.book;
    }
}

TEST_F(UtlderiveTest, NoStyleFolder)
{
    /* The generic identifier maps to a folder that does not exist. */
    tmp_.write("data/ents/map.txt", "-//JQR//GENERIC STYLES//EN $DATA/styles\n");
    char out[UTIL_PATH_MAX];
    int how = -1;
    EXPECT_EQ(UTILderiveStyleDir(data_.c_str(), coll_.c_str(), "guide", nullptr, out, &how),
              nullptr);
    EXPECT_EQ(how, UTIL_STYLES_NONE);
    EXPECT_EQ(UTILderiveStyleDir(data_.c_str(), coll_.c_str(), "guide", nullptr, out, nullptr),
              nullptr);
}

// Resolving writes no more than the output's size: what would not fit is refused whole.
TEST(UtlResolvePath, FitsTheOutputOrIsRefused)
{
    char out[12];
    memset(out, '#', sizeof out);
    EXPECT_EQ(_UTILresolvePath("/abcdef", out, 8), 1);
    EXPECT_STREQ(out, "/abcdef");
    EXPECT_EQ(_UTILresolvePath("/abcdefg", out, 8), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(std::string(out + 8, 4), "####");
    EXPECT_EQ(_UTILresolvePath("/a", nullptr, 8), 0);
}

// The data directory maps the generic query-forms identifier to the forms it ships, so every
// book without forms of its own is offered them.
TEST(UtlderiveShipped, BooksWithoutFormsOfTheirOwnGetTheShippedForms)
{
    char out[UTIL_PATH_MAX];
    ASSERT_TRUE(UTILderiveQrsFile(VORDIX_SOURCE_DIR "/data/jqr", "/nonexistent/collection", "guide",
                                  nullptr, out));
    std::string found = out;
    EXPECT_EQ(found.substr(found.size() - 16), "/forms/books.qrs") << found;
}
