// Web-site pages as locations: comparison, text form, opening, web access off, and matching
// with the stored pages of the location database through ".glim.hash".

// gtest before the X headers, whose None macro it would trip over.
#include <gtest/gtest.h>

#include "locations/framework/AttrValArray.h"
#include "locations/sources/GlimHash.h"
#include "locations/sources/GlimLoc.h"
#include "locations/sources/GlimLocMgr.h"
#include "locations/framework/InfoTypeMgr.h"
#include "locations/sources/WebLoc.h"
#include "WebTestSupport.h"

#include <memory>

namespace {

class GlimPages : public ::testing::Test {
protected:
    void SetUp() override { configure("host=glim.example"); }
    // May be called again on the same manager, so a test can replace the host and browser that
    // SetUp gave or switch web access off and on.
    void configure(const std::string& params)
    {
        JmStr text = params.c_str();
        mgr.init(nullptr, text);
    }
    std::unique_ptr<GlimLoc> page(const char* path, const char* title = "", const char* anchor = "")
    {
        std::unique_ptr<GlimLoc> loc(new GlimLoc(&mgr, InfoLoc::DYNAMIC_LOCID, nullptr));
        loc->init(path, title, anchor);
        return loc;
    }

    // The pages hold a pointer to this manager. It lives in the fixture and so outlasts the pages
    // a test makes in its body.
    GlimLocMgr mgr;
};

TEST_F(GlimPages, CompareByPathAlone)
{
    auto a = page("/a.html", "A"), sameOtherTitle = page("/a.html", "other", "sec"),
         b = page("/b.html", "A");
    EXPECT_TRUE(*a == *sameOtherTitle);
    EXPECT_FALSE(*a == *b);
    // Not a statement about order: "/a.html" would sort before "/b.html", yet the comparison gives
    // false.
    EXPECT_FALSE(*a < *b);
    // A page without an anchor contains the same path with one, but not the other way round:
    // "/a.html" holds "/a.html#sec" and is not held by it.
    EXPECT_TRUE(a->contains(*sameOtherTitle));
    EXPECT_FALSE(sameOtherTitle->contains(*a));
    EXPECT_FALSE(a->contains(*b));
}

TEST_F(GlimPages, WritesPathAndATitleOnlyWhenThereIsOne)
{
    // The text starts with "|" because the cookie field of a page made with DYNAMIC_LOCID is
    // written empty.
    EXPECT_STREQ("|Glim|Path=/a.html|Title=Install Guide",
                 static_cast<char*>(page("/a.html", "Install Guide")->printRep()));
    EXPECT_STREQ("|Glim|Path=/a.html", static_cast<char*>(page("/a.html")->printRep()));
}

TEST_F(GlimPages, AnAnchorAttributeIsNotOneOfTheKinds)
{
    AttrValArray list;
    list.initFromRep("Path=/p|Anchor=s1|Title=T", '|');
    // The unknown attribute is reported on stderr and skipped; the path before it and the title
    // after it are still taken.
    testing::internal::CaptureStderr();
    std::unique_ptr<InfoLoc> loc(mgr.create("c1", nullptr, list));
    EXPECT_EQ("bad GlimLoc attribute: Anchor\n", testing::internal::GetCapturedStderr());
    GlimLoc* glim = static_cast<GlimLoc*>(loc.get());
    EXPECT_STREQ("/p", static_cast<char*>(glim->path()));
    EXPECT_STREQ("", static_cast<char*>(glim->anchor()));
    EXPECT_STREQ("T", static_cast<char*>(glim->locTitle()));
    EXPECT_TRUE(glim->isRoot());
    // A clone keeps the cookie "c1", while the root location below compares equal to its page but
    // carries the dynamic cookie.
    std::unique_ptr<InfoLoc> copy(glim->clone());
    EXPECT_STREQ("c1|Glim|Path=/p|Title=T", static_cast<char*>(copy->printRep()));
    std::unique_ptr<InfoLoc> root(glim->getRootLoc());
    EXPECT_TRUE(*root == *glim);
    EXPECT_EQ(InfoLoc::DYNAMIC_LOCID, root->cookie());
}

TEST_F(GlimPages, OpenThePageOnTheServiceHost)
{
    TempDir dir;
    std::string record = dir.file("record");
    configure("host=glim.example:8080|browser=" + recordingProgram(dir, "mosaic", record));
    page("index.html")->launchView();
    page("/index.html")->launchView();
    // An empty path opens the top page, "/". The two calls above lead to one and the same address,
    // with or without the leading slash, which is why it is counted twice below.
    page("")->launchView();
    page("/doc.html", "", "part2")->launchView();
    // Each launch is a process of its own and they may finish in any order, so the entries are
    // counted and not compared in sequence.
    ASSERT_TRUE(pumpUntil([&] { return countOf(readFile(record), "--\n") == 4; }));
    std::string got = readFile(record);
    EXPECT_EQ(2, countOf(got, "[http://glim.example:8080/index.html]\n--\n")) << got;
    EXPECT_EQ(1, countOf(got, "[http://glim.example:8080/]\n--\n")) << got;
    EXPECT_EQ(1, countOf(got, "[http://glim.example:8080/doc.html#part2]\n--\n")) << got;
}

TEST_F(GlimPages, WebAccessOffMakesEveryPageUnavailable)
{
    TempDir dir;
    std::string record = dir.file("record");
    configure("netAvailable=0|browser=" + recordingProgram(dir, "mosaic", record));
    JmStr why;
    EXPECT_FALSE(page("/a")->available(why));
    EXPECT_STREQ("You have turned off World-Wide Web access.\nIf you believe your network is "
                 "working, please\ncheck \"Enable World-Wide Web access\" in Web Preferences.",
                 static_cast<char*>(why));
    page("/a")->launchView();
    // Configuring the same manager again is enough to bring access back.
    configure("netAvailable=2");
    EXPECT_TRUE(page("/a")->available(why));
    // The record is still empty, so launchView started no browser while access was off.
    EXPECT_EQ("", readFile(record));
}

TEST(GlimHash, FindsTheStoredPageOfAFoundOne)
{
    // With a single kind in the table, type(0) below is the GlimLocMgr.
    static const InfoTypeKind kinds[] = {
        {"Glim", InfoTypeCreate<GlimLocMgr>, InfoTypeInit<GlimLocMgr>},
    };
    TempDir dir;
    std::string dbPath = writeLocationDatabase(
        dir, {"k1|Glim|Path=/support/install.html|Title=Install|Pointers=Tsetup",
              "k2|Glim|Path=/other.html", "k3|Glim|Path=/third.html|Pointers=Hthree"});
    InfoTypeMgr registry(kinds, 1);
    JmStrArray configs;
    configs.append(JmStr("Glim"));
    ASSERT_TRUE(registry.init(dbPath.c_str(), configs));
    GlimLocMgr* mgr = static_cast<GlimLocMgr*>(registry.type(0));
    // No ".glim.hash" has been written yet, so init left the manager without a table.
    EXPECT_EQ(nullptr, mgr->locHash());

    // Without a table the list stays as it was.
    GlimLoc found(mgr, InfoLoc::DYNAMIC_LOCID, nullptr);
    found.init("/third.html", "", "");
    InfoLocArray containers;
    // The list holds a plain pointer to a local object, so its first entry must not be deleted.
    containers.append(&found);
    found.getContainers(containers);
    EXPECT_EQ(1u, containers.length());

    writeHashTable<GlimHash>(registry.db(), mgr, ".glim.hash");
    JmStr none;
    // The table is picked up in init, so writing the file has no effect on the manager until init
    // runs again.
    mgr->init(registry.db(), none);
    ASSERT_NE(nullptr, mgr->locHash());
    // Now the found page is replaced by the stored one with the same path, k3, so the length stays
    // 1. The new entry is a separate object, which the unique_ptr below takes over.
    found.getContainers(containers);
    ASSERT_EQ(1u, containers.length());
    std::unique_ptr<InfoLoc> stored(containers[0]);
    EXPECT_STREQ("k3", static_cast<char*>(stored->cookie()));
    EXPECT_STREQ("Hthree", static_cast<char*>((*stored->pointers())[0]));

    found.init("/nowhere.html", "", "");
    // The list still points at the stored page, which is alive as long as "stored" is. With a
    // table, a path that is not in it empties the list; without one the list was left alone.
    found.getContainers(containers);
    EXPECT_EQ(0u, containers.length());
}

} // namespace
