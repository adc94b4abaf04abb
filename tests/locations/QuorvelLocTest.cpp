// Task-procedure locations: catalogue directories, title lookup, availability and the
// script's command line.

#include "locations/framework/AttrValArray.h"
#include "locations/sources/QuorvelLoc.h"
#include "locations/sources/QuorvelLocMgr.h"
#include "support/StandIn.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

typedef std::vector<std::string> Args;

// available() leaves this text in why when no catalogue lists the title. It is compared whole, so
// its line breaks and double blanks count.
const char notInstalled[] = "This Quorvel multimedia presentation does not\n"
                            "appear to be installed on your system.  Please install\n"
                            "the 'quor_vel' product from your Helpcrate CD.";

// Each test gets a fresh folder of catalogues and a manager pointed at it. dir is declared before
// mgr, so the folder outlives the manager.
class ProcedureDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A "catalog" that is a folder cannot be read; the other catalogues still count.
        for (const char* sub : {"printers", ".old", "empty", "odd", "odd/catalog"})
            mkdir(dir.file(sub).c_str(), 0755);
        // Covers an empty line, a line without a title, fields parted by blanks or by a tab, and a
        // title whose opening quote is never closed. That last one is looked up below as Half
        // quoted, without the quote.
        dir.write("printers/catalog", "\naddprinter.sh  x   \"Adding a Printer\"\n"
                                      "lonely.sh second\n"
                                      "plain.sh\ty\tPlain Title\n"
                                      "odd.sh z \"Half quoted\n");
        // The folder's name begins with a dot, and the lookup is expected to pass it over although
        // its catalogue is well formed.
        dir.write(".old/catalog", "hidden.sh x Hidden Title\n");
        // "|" parts the settings, so the blank in "/books lib" belongs to the value. The launch
        // tests rely on that blank to show that the library is not split in two.
        JmStr config(("defaultPath=" + dir.path() + "|breviaLib=/books lib").c_str());
        mgr.init(nullptr, config);
    }

    // The caller owns the result. The tests hold it in a local unique_ptr, which is gone before
    // the fixture's mgr is destroyed.
    QuorvelLoc* titled(const char* title)
    {
        QuorvelLoc* loc = new QuorvelLoc(&mgr, InfoLoc::DYNAMIC_LOCID, nullptr);
        loc->init(title);
        return loc;
    }

    TempDir dir;
    QuorvelLocMgr mgr;
};

TEST_F(ProcedureDir, TitlesAreLookedUpInTheCatalogues)
{
    // A null script marks a title that must not be found. Matching is exact: the same title in
    // lower case misses, and so does an empty one.
    struct Case {
        const char* title;
        const char* script;
    } cases[] = {
        {"Adding a Printer", "printers/addprinter.sh"},
        {"Plain Title", "printers/plain.sh"},
        {"Half quoted", "printers/odd.sh"},
        {"adding a printer", nullptr},
        {"Hidden Title", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QuorvelLoc> loc(titled(c.title));
        JmStr script, why;
        EXPECT_EQ(c.script != nullptr, loc->findTitle(script)) << c.title;
        EXPECT_EQ(c.script != nullptr, loc->available(why)) << c.title;
        if (c.script) {
            // The script is expected inside the folder of the catalogue that lists it: plain.sh in
            // printers/catalog gives printers/plain.sh below dir.
            EXPECT_EQ(dir.file(c.script), static_cast<char*>(script));
            EXPECT_STREQ("", static_cast<char*>(why));
        } else {
            EXPECT_STREQ(notInstalled, static_cast<char*>(why));
        }
    }
}

TEST_F(ProcedureDir, AvailabilityIsWorkedOutOnceLaunchLooksAgain)
{
    std::unique_ptr<QuorvelLoc> loc(titled("Late Title"));
    JmStr why;
    // This first question fixes the answer for loc. It has to come before the catalogue is
    // rewritten, or the second EXPECT_FALSE would not show that the answer is kept.
    EXPECT_FALSE(loc->available(why));
    StandIn script(dir.file("printers"), "late.sh");
    dir.write("printers/catalog", "late.sh x \"Late Title\"\n");
    EXPECT_FALSE(loc->available(why));
    EXPECT_STREQ(notInstalled, static_cast<char*>(why));
    // Unlike available(), a launch searches the catalogues afresh, so it finds the title added
    // since and runs late.sh.
    loc->launchView();
    EXPECT_EQ((Args {"/books lib"}), script.args());
    std::unique_ptr<InfoLoc> clone(loc->clone());
    EXPECT_TRUE(clone->available(why));
}

TEST_F(ProcedureDir, ScriptGetsTheBookLibraryAsOneArgument)
{
    // A script name is one field of the catalogue: no blanks, anything else.
    StandIn script(dir.file("printers"), "it's\"$(x);`y`");
    // The first blank ends the script's name, so x is the second field and Odd the title. Both
    // kinds of quote occur in the name, so wrapping it in either kind would not carry it through a
    // shell unchanged.
    dir.write("printers/catalog", "it's\"$(x);`y` x \"Odd\"\n");
    std::unique_ptr<QuorvelLoc> loc(titled("Odd"));
    loc->launchView();
    EXPECT_EQ((Args {"/books lib"}), script.args());
}

TEST_F(ProcedureDir, TextFormAndEquality)
{
    AttrValArray attrs;
    attrs.initFromRep("Title=Adding a Printer", '|');
    std::unique_ptr<InfoLoc> loc(mgr.create("q1", nullptr, attrs));
    EXPECT_STREQ("q1|Quorvel|Title=Adding a Printer", static_cast<char*>(loc->printRep()));
    EXPECT_STREQ("Adding a Printer", static_cast<char*>(loc->description()));
    // These two have the dynamic cookie while loc has q1, so equality and containment must rest on
    // the title alone.
    std::unique_ptr<QuorvelLoc> same(titled("Adding a Printer")), other(titled("Other"));
    EXPECT_TRUE(*loc == *same);
    EXPECT_TRUE(loc->contains(*same));
    EXPECT_FALSE(*loc == *other);
    // Capturing has to start before the bad attribute is read, because the message is written
    // during initFromRep.
    testing::internal::CaptureStderr();
    AttrValArray bad;
    bad.initFromRep("Name=x", '|');
    EXPECT_FALSE(same->initFromRep(bad));
    EXPECT_EQ("bad QuorvelLoc attribute: Name\n", testing::internal::GetCapturedStderr());
}

TEST(QuorvelLocMgr, ConfigurationKeepsDefaultsForEmptyValues)
{
    // An empty value counts as not given: "defaultPath=" leaves the built-in path, while breviaLib
    // in the same text still takes effect. The leading Quorvel has no "=" and changes neither
    // setting.
    struct Case {
        const char* config;
        const char* path;
        const char* brevia;
    } cases[] = {
        {"", "/usr/share/Helpcrate/quor_vel", "/usr/share/Brevia/library"},
        {"Quorvel|defaultPath=|breviaLib=/lib", "/usr/share/Helpcrate/quor_vel", "/lib"},
        {"defaultPath=/q", "/q", "/usr/share/Brevia/library"},
    };
    for (const Case& c : cases) {
        QuorvelLocMgr mgr;
        JmStr config(c.config);
        EXPECT_TRUE(mgr.init(nullptr, config));
        EXPECT_STREQ(c.path, static_cast<char*>(mgr.path()));
        EXPECT_STREQ(c.brevia, static_cast<char*>(mgr.breviaLib()));
        EXPECT_EQ(nullptr, mgr.search(nullptr, mgr.subsetIDs(), 0, -1));
        EXPECT_EQ(0, mgr.searchable());
        EXPECT_EQ(InfoLocMgr::VIEW_LAUNCH, mgr.viewable());
    }
    QuorvelLocMgr mgr;
    JmStr config("defaultPath=/nonexistent");
    mgr.init(nullptr, config);
    // A catalogue folder that does not exist gives an empty list, not a failure.
    QuorvelLoc loc(&mgr, "q", nullptr);
    EXPECT_EQ(0u, loc.getCatalogs().length());
}

} // namespace
