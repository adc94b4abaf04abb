// The task-card source: configuration, keyword search over a small card library, locations
// named from the catalogue, stored locations found by card name.

#include "locations/framework/InfoLocDB.h"
#include "locations/framework/InfoTypeMgr.h"
#include "locations/framework/KeywordIndex.h"
#include "locations/framework/QueryNode.h"
#include "locations/framework/QueryParser.h"
#include "SearchedLocations.h"
#include "StoredLocations.h"
#include "locations/sources/TaskCardHash.h"
#include "locations/sources/TaskCardLoc.h"
#include "locations/sources/TaskCardLocMgr.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <sys/stat.h>

namespace {

// A card library with release 5.3: five cards, a keyword index over them, one card file.
class CardLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdir makes one level at a time, so 5.3 has to exist before 5.3/tcml.
        mkdir(dir.file("5.3").c_str(), 0755);
        mkdir(dir.file("5.3/tcml").c_str(), 0755);
        // The 5 on the first line is the number of cards, which are numbered 0 to 4. Each line
        // after it holds a number, a name without blanks and a title that runs to the end of the
        // line.
        dir.write("5.3/index.cat", "5 6\n0 addUser Adding a user\n1 addPrinter Adding a printer\n"
                                   "2 netSetup Setting up the network\n3 rmUser Removing a user\n"
                                   "4 lpTrouble Printer troubles\n");
        dir.write("5.3/index.stop", "the\n");
        // Each line is a word and its card=hits pairs, so printer occurs 3 times in card 4 and
        // twice in card 1. Searches return cards in the order of these pairs, not by card number.
        dir.write("5.3/index.index", "printer 4=3|1=2|9=1\nuser 0=1|3=2\nadding 0=2|1=1\n"
                                     "network 2=1\nall 0=1|1=1|2=1|3=1|4=1\n");
        dir.write("5.3/tcml/addUser", "card\n");
        KeywordIndex index;
        JmStr message;
        // Building the index produces the index.hash file that searches read. If it fails, the
        // assertion ends SetUp and the test's body is not run.
        ASSERT_TRUE(index.buildIndex(dir.file("5.3/index").c_str(), message));
        // Only the library is set. The release stays at its default, 5.3, which is why the files
        // above are in a folder of that name.
        JmStr config(("defaultLib=" + dir.path()).c_str());
        mgr.init(nullptr, config);
    }

    // "name \"title\" hits" per location, joined by "; "; "null" for no array.
    std::string search(const char* text, int maxDocs = -1)
    {
        return searchDescribed<TaskCardLoc>(mgr, text, maxDocs, [](TaskCardLoc& loc) {
            return std::string(static_cast<char*>(loc.name())) + " \"" +
                   static_cast<char*>(loc.title()) + "\" " + std::to_string(loc.numHits());
        });
    }

    TempDir dir;
    TaskCardLocMgr mgr;
};

TEST_F(CardLibrary, SearchNamesHitsFromTheCatalogueInIndexOrder)
{
    // With two words a card must have both, and its hits are added: card 1 has adding once and
    // printer twice, which gives 3, while cards 0 and 4 have one word each and drop out. A maxDocs
    // of -1 sets no limit, 2 keeps the first two, and 0 gives an empty array, which is not the
    // same as null.
    struct Case {
        const char* query;
        int maxDocs;
        const char* found;
    } cases[] = {
        // Card 9 has no catalogue entry and is skipped.
        {"printer", -1, "lpTrouble \"Printer troubles\" 3; addPrinter \"Adding a printer\" 2"},
        {"adding printer", -1, "addPrinter \"Adding a printer\" 3"},
        {"all", 2, "addUser \"Adding a user\" 1; addPrinter \"Adding a printer\" 1"},
        {"all", -1,
         "addUser \"Adding a user\" 1; addPrinter \"Adding a printer\" 1; netSetup "
         "\"Setting up the network\" 1; rmUser \"Removing a user\" 1; lpTrouble "
         "\"Printer troubles\" 1"},
        {"all", 0, ""},
        {"absent", -1, ""},
        // No significant word: the error goes to the user and nothing is searched.
        {"xy", -1, "null"},
    };
    EXPECT_EQ(InfoLocMgr::SEARCH_FULLTEXT, mgr.searchable());
    for (const Case& c : cases)
        EXPECT_EQ(c.found, search(c.query, c.maxDocs)) << c.query << " " << c.maxDocs;
}

TEST_F(CardLibrary, FoundCardsFollowTheManagersLibrary)
{
    JmStr error;
    QueryParser parser;
    QueryNode* query = parser.parse("network", error);
    JmStrArray subsets;
    std::unique_ptr<InfoLocArray> found(mgr.search(query, subsets, 0, -1));
    // The found locations do not depend on the query, so it can be freed before they are looked
    // at.
    QueryParser::freeQueryNodes(query);
    ASSERT_EQ(1u, found->length());
    // The array does not delete its locations, so this one needs an owner of its own beside found.
    std::unique_ptr<TaskCardLoc> loc(static_cast<TaskCardLoc*>((*found)[0]));
    EXPECT_EQ(dir.path(), static_cast<char*>(loc->lib()));
    EXPECT_STREQ("5.3", static_cast<char*>(loc->os()));
    // Library and release come from the manager and are not part of the text form. The text begins
    // with "|" because a dynamic location prints an empty cookie.
    EXPECT_STREQ("|TaskCard|Name=netSetup|Title=Setting up the network",
                 static_cast<char*>(loc->printRep()));
}

TEST_F(CardLibrary, WithoutCatalogueNothingIsSearchable)
{
    // Sets up the same manager a second time, now for a release that has no folder in this
    // library. The catalogue loaded by SetUp must not linger: catalog() is null and a word that
    // was found before gives no array.
    JmStr config("defaultOS=6.2");
    mgr.init(nullptr, config);
    EXPECT_EQ(nullptr, mgr.catalog());
    EXPECT_EQ(0, mgr.searchable());
    EXPECT_EQ("null", search("printer"));
    mgr.shutdown();
    EXPECT_FALSE(mgr.initialized());
}

TEST_F(CardLibrary, MissingIndexFailsTheSearch)
{
    // The manager is already set up and has its catalogue, so this shows that the index is opened
    // by the search itself and that its absence gives null, not an empty result.
    std::remove(dir.file("5.3/index.hash").c_str());
    EXPECT_EQ("null", search("printer"));
}

TEST(TaskCardLocMgr, ConfigurationKeepsDefaultsForEmptyValues)
{
    // An empty value keeps the default, so "defaultOS=" leaves 5.3 while defaultLib beside it is
    // taken. manPath has no default other than "", and a list of folders is kept as one text with
    // its colon.
    struct Case {
        const char* config;
        const char* lib;
        const char* os;
        const char* brevia;
        const char* quorvel;
        const char* manPath;
    } cases[] = {
        {"", "/usr/share/Helpcrate/TaskCards", "5.3", "/usr/share/Brevia/library",
         "/usr/share/Helpcrate/quor_vel", ""},
        {"TaskCard|defaultLib=/lib|defaultOS=|manPath=", "/lib", "5.3", "/usr/share/Brevia/library",
         "/usr/share/Helpcrate/quor_vel", ""},
        {"defaultOS=6.5|breviaLib=/b|quorVelLib=/q|manPath=/m1:/m2",
         "/usr/share/Helpcrate/TaskCards", "6.5", "/b", "/q", "/m1:/m2"},
    };
    for (const Case& c : cases) {
        TaskCardLocMgr mgr;
        JmStr config(c.config);
        EXPECT_TRUE(mgr.init(nullptr, config));
        EXPECT_TRUE(mgr.initialized());
        EXPECT_STREQ(c.lib, static_cast<char*>(mgr.defaultLib())) << c.config;
        EXPECT_STREQ(c.os, static_cast<char*>(mgr.defaultOS())) << c.config;
        EXPECT_STREQ(c.brevia, static_cast<char*>(mgr.breviaLib())) << c.config;
        EXPECT_STREQ(c.quorvel, static_cast<char*>(mgr.quorVelLib())) << c.config;
        EXPECT_STREQ(c.manPath, static_cast<char*>(mgr.manPath())) << c.config;
        EXPECT_EQ(InfoLocMgr::VIEW_LAUNCH, mgr.viewable());
        EXPECT_STREQ("TaskCard", static_cast<char*>(mgr.typeStr()));
    }
}

TEST(TaskCardLocMgr, QueryTextJoinsEveryWordOfEveryPhrase)
{
    JmStr error;
    QueryParser parser;
    QueryNode* query = parser.parse("add \"user printer*\"", error);
    ASSERT_NE(nullptr, query);
    // init() is not called: joining the words needs neither settings nor catalogue.
    TaskCardLocMgr mgr;
    // Words keep their order and are joined by single blanks. The quotes that made a phrase and
    // the "*" after printer are gone.
    EXPECT_STREQ("add user printer", static_cast<char*>(mgr.makeTCQuery(query)));
    QueryParser::freeQueryNodes(query);
}

TEST(TaskCardLocMgr, StoredLocationsAreFoundByCardName)
{
    TempDir dir;
    // The release-notes line comes first so that the cards do not start at offset 0 and the table
    // has a line of another kind to leave out. It takes 30 bytes with its newline, so the key file
    // puts tc1 at 30 and tc2 at 69.
    std::string dbPath = writeLocationDb(
        dir, {"rn1|RelNotes|App=dev|Chapter=", "tc1|TaskCard|Name=addUser|Title=Stored",
              "tc2|TaskCard|Name=rmUser"});
    JmStrArray configs;
    // The library does not exist, which shows that finding stored locations needs no card
    // catalogue.
    configs.append("TaskCard|defaultLib=/nonexistent");
    InfoTypeMgr builder, registry;
    // Two registries are needed because the table is read when a registry opens the database:
    // builder opens it without one and writes the file, then registry opens it again and finds the
    // file there.
    TaskCardLocMgr* mgr = managerWithTable<TaskCardHash, TaskCardLocMgr>(
        builder, registry, dbPath, configs, "TaskCard", ".taskcard.hash");
    // Without the table every lookup below would fail, so the test stops here.
    ASSERT_TRUE(mgr && mgr->locHash());
    // Without its table the manager keeps no database.
    EXPECT_EQ(nullptr, registryManager<TaskCardLocMgr>(builder, "TaskCard")->locDB());
    struct Case {
        const char* name;
        const char* stored;
    } cases[] = {{"addUser", "tc1"}, {"rmUser", "tc2"}, {"netSetup", ""}};
    for (const Case& c : cases) {
        TaskCardLoc loc(mgr, InfoLoc::DYNAMIC_LOCID, nullptr);
        // Only the name is given. The stored tc1 has a title and this location has none, yet they
        // must match, so the name alone decides. A card that is not stored gives "".
        loc.init(c.name, "", "", "");
        EXPECT_EQ(c.stored, storedContainer(loc)) << c.name;
    }
}

} // namespace
