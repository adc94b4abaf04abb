// Knowledge-base documents: the viewer's program line with server and path as arguments of
// their own, reply lines, comparison, text form, collections, stored documents.

// gtest before the X headers, whose None macro it would trip over.
#include <gtest/gtest.h>

#include "locations/framework/AttrValArray.h"
#include "locations/framework/InfoTypeMgr.h"
#include "locations/sources/MarletHash.h"
#include "locations/sources/MarletLoc.h"
#include "locations/sources/MarletLocMgr.h"
#include "WebTestSupport.h"

#include <memory>

namespace {

// Each test gets its own manager, set up with a null database. Documents are built with the
// address of that manager, so they are kept as locals of the test body, which end before the
// fixture does.
class KnowledgeBase : public ::testing::Test {
protected:
    void SetUp() override { mgr.init(nullptr); }
    // The "c" given here is the identifier that comes back as the first field of printRep, as in
    // "c|Marlet|Path=kb/1|Title=".
    std::unique_ptr<MarletLoc> doc(const char* path, const char* title)
    {
        std::unique_ptr<MarletLoc> loc(new MarletLoc(&mgr, "c", nullptr));
        loc->init(path, title);
        return loc;
    }

    MarletLocMgr mgr;
};

TEST_F(KnowledgeBase, ShowsADocumentThroughTheTerminalClientAndPager)
{
    // Stand-ins: the terminal records its arguments and runs the rest after -e; the client
    // records its arguments and prints the document; the pager keeps what it was given.
    TempDir dir;
    // The shift drops -e, and exec then runs the remaining words as a command, so the shell
    // pipeline really executes with its arguments as passed.
    writeScript(dir, "xqsh",
                "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + dir.file("terminal") +
                    "'\nshift\nexec \"$@\"\n");
    writeScript(dir, "marletcmd",
                "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + dir.file("client") +
                    "'\necho 'document text'\n");
    // The text is gathered under a temporary name and renamed at the end, so a reader polling for
    // "pager" finds either nothing or the finished file.
    writeScript(dir, "more",
                "cat > '" + dir.file("pager.tmp") + "'\nprintf '%s\\n' \"$*\" >> '" +
                    dir.file("pager.tmp") + "'\nmv '" + dir.file("pager.tmp") + "' '" +
                    dir.file("pager") + "'\n");
    std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (dir.path() + ":" + oldPath).c_str(), 1);
    testing::internal::CaptureStderr();
    // The path holds a blank, a quote, a semicolon and a command substitution, each of which a
    // shell would act on if the path were pasted into the command text. The document is a
    // temporary and is gone once this statement ends.
    doc("kb/1234 it's; $(touch x)", "T")->launchView();
    std::string printed = testing::internal::GetCapturedStderr();
    // The pager finishes last: the terminal writes its record before it starts the pipeline, and
    // the client writes its own before it prints. Once "pager" has content, the other two files
    // are complete.
    ASSERT_TRUE(pumpUntil([&] { return !readFile(dir.file("pager")).empty(); }));
    setenv("PATH", oldPath.c_str(), 1);

    EXPECT_EQ("Command: xqsh -e sh -c marletcmd -server \"$1\" -docf \"$2\" -nohtml | more -w sh "
              "marlet.support.example kb/1234 it's; $(touch x)\n",
              printed);
    // The word after the -c script becomes $0, here "sh", which makes the server $1 and the
    // document path $2.
    EXPECT_EQ("[-e]\n[sh]\n[-c]\n[marletcmd -server \"$1\" -docf \"$2\" -nohtml | more -w]\n"
              "[sh]\n[marlet.support.example]\n[kb/1234 it's; $(touch x)]\n",
              readFile(dir.file("terminal")));
    EXPECT_EQ("[-server]\n[marlet.support.example]\n[-docf]\n[kb/1234 it's; $(touch x)]\n"
              "[-nohtml]\n",
              readFile(dir.file("client")));
    EXPECT_EQ("document text\n-w\n", readFile(dir.file("pager")));
    EXPECT_FALSE(std::ifstream(dir.file("x")).good());
    JmStr why;
    EXPECT_TRUE(doc("a", "b")->available(why));
}

TEST_F(KnowledgeBase, ReadsReplyLines)
{
    // Six lines give four documents. Text up to the first blank or tab is dropped, the next field
    // is the title and the last tab field is the path. The empty line and "noblank" yield nothing,
    // a line without tabs is its own path, and "x \tkb/9" has no title and shows its path instead.
    JmStr reply = "0.93 Disk errors\t1996-04-01\tkb/77\n\nnoblank\n0.5 Title only\n"
                  "x \tkb/9\n7\tTabbed title\tkb/8\n";
    InfoLocArray found;
    mgr.parseResults(reply, &found);
    struct Expect {
        const char *title, *path;
    } expect[] = {{"Disk errors", "kb/77"},
                  {"Title only", "0.5 Title only"},
                  {"kb/9", "kb/9"},
                  {"Tabbed title", "kb/8"}};
    // This must stop the test on a mismatch, because the loop indexes the four expected entries by
    // the number found.
    ASSERT_EQ(4u, found.length());
    for (unsigned int i = 0; i < found.length(); i++) {
        MarletLoc* loc = static_cast<MarletLoc*>(found[i]);
        EXPECT_STREQ(expect[i].title, static_cast<char*>(loc->title()));
        EXPECT_STREQ(expect[i].path, static_cast<char*>(loc->path()));
        EXPECT_EQ(0, loc->numHits());
        EXPECT_EQ(InfoLoc::DYNAMIC_LOCID, loc->cookie());
        // The array does not free its documents here; the caller deletes each one.
        delete loc;
    }
}

TEST_F(KnowledgeBase, ComparesByPathAndWritesBothAttributes)
{
    // The first two share a path but not a title, the first and third a title but not a path, so
    // equality can only come from the path.
    auto a = doc("kb/1", "One"), b = doc("kb/1", "Other"), c = doc("kb/2", "One");
    EXPECT_TRUE(*a == *b);
    EXPECT_TRUE(a->contains(*b) && b->contains(*a));
    EXPECT_FALSE(*a == *c);
    EXPECT_FALSE(*a < *c);
    EXPECT_STREQ("c|Marlet|Path=kb/1|Title=", static_cast<char*>(doc("kb/1", "")->printRep()));
    AttrValArray list;
    // The attributes arrive in the reverse of the written order, with one unknown name among them.
    // The unknown one is reported and left out, and the document is still created.
    list.initFromRep("Title=T|Path=p|Extra=1", '|');
    testing::internal::CaptureStderr();
    std::unique_ptr<InfoLoc> loc(mgr.create("k", nullptr, list));
    EXPECT_EQ("bad MarletLoc attribute: Extra\n", testing::internal::GetCapturedStderr());
    EXPECT_STREQ("k|Marlet|Path=p|Title=T", static_cast<char*>(loc->printRep()));
    // Both pointers delete what they hold, so the root has to be a separate object that compares
    // equal to the document.
    std::unique_ptr<InfoLoc> root(loc->getRootLoc());
    EXPECT_TRUE(*root == *loc);
    EXPECT_TRUE(root->isRoot());
}

TEST_F(KnowledgeBase, OffersNineCollectionsAndNoSearch)
{
    EXPECT_EQ(9u, mgr.subsetIDs().length());
    EXPECT_EQ(9u, mgr.subsetDescs().length());
    EXPECT_STREQ("Marlet", static_cast<char*>(mgr.typeStr()));
    EXPECT_STREQ("KWB document server", static_cast<char*>(mgr.desc()));
    EXPECT_EQ(3, mgr.searchable());
    EXPECT_EQ(1, mgr.viewable());
    JmStrArray none;
    EXPECT_EQ(nullptr, mgr.search(nullptr, none, 2, -1));
    // The type is absent from the built-in table, so a registry that is to know it needs a kind
    // table of its own.
    for (int i = 0; i < InfoTypeMgr::numBuiltinKinds; i++)
        EXPECT_STRNE("Marlet", InfoTypeMgr::builtinKinds[i].typeStr);
}

TEST(MarletHash, FindsStoredDocumentsAndSkipsOtherKinds)
{
    static const InfoTypeKind kinds[] = {
        {"Marlet", InfoTypeCreate<MarletLocMgr>, InfoTypeInit<MarletLocMgr>},
    };
    TempDir dir;
    std::string dbPath = writeLocationDatabase(
        dir, {"m1|Marlet|Path=kb/1|Title=One|Pointers=Ta", "m2|Marlet|Path=kb/2|Title=Two"});
    InfoTypeMgr registry(kinds, 1);
    JmStrArray configs;
    configs.append(JmStr("Marlet"));
    ASSERT_TRUE(registry.init(dbPath.c_str(), configs));
    MarletLocMgr* mgr = static_cast<MarletLocMgr*>(registry.type(0));
    // The table is written from the opened database, so this comes after registry.init, and the
    // manager is initialised again afterwards to have a table to open.
    writeHashTable<MarletHash>(registry.db(), mgr, ".marlet.hash");
    mgr->init(registry.db());
    ASSERT_NE(nullptr, mgr->locHash());
    // The probe shares only its path with the stored entry: its identifier is the dynamic one and
    // its title is empty. The lookup still returns m2 with its stored title.
    MarletLoc found(mgr, InfoLoc::DYNAMIC_LOCID, nullptr);
    found.init("kb/2", "");
    InfoLocArray containers;
    found.getContainers(containers);
    ASSERT_EQ(1u, containers.length());
    std::unique_ptr<InfoLoc> stored(containers[0]);
    EXPECT_STREQ("m2|Marlet|Path=kb/2|Title=Two", static_cast<char*>(stored->printRep()));
    mgr->shutdown();
    EXPECT_EQ(nullptr, mgr->locHash());
    EXPECT_EQ(nullptr, mgr->locDB());
}

} // namespace
