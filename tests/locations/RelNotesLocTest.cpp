// Release-notes locations: text form, containment, description and the viewer's arguments.

#include "SourceTestApp.h"

#include "locations/framework/AttrValArray.h"
#include "locations/sources/RelNotesLoc.h"
#include "locations/sources/RelNotesLocMgr.h"
#include "support/StandIn.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

namespace {

typedef std::vector<std::string> Args;

// An empty chapter means the notes of the whole product. The caller owns the result.
RelNotesLoc* notes(RelNotesLocMgr& mgr, const char* app, const char* chapter)
{
    RelNotesLoc* loc = new RelNotesLoc(&mgr, InfoLoc::DYNAMIC_LOCID, nullptr);
    loc->init(app, chapter);
    return loc;
}

TEST(RelNotesLoc, TextFormAlwaysHoldsBothAttributes)
{
    RelNotesLocMgr mgr;
    AttrValArray attrs;
    // Only App is given, yet Chapter is printed with an empty value, and the clone prints the same
    // text, cookie included.
    attrs.initFromRep("App=dev", '|');
    std::unique_ptr<InfoLoc> loc(mgr.create("r1", nullptr, attrs));
    EXPECT_STREQ("r1|RelNotes|App=dev|Chapter=", static_cast<char*>(loc->printRep()));
    std::unique_ptr<InfoLoc> copy(loc->clone());
    EXPECT_STREQ("r1|RelNotes|App=dev|Chapter=", static_cast<char*>(copy->printRep()));
    AttrValArray bad;
    // The unknown attribute comes first on purpose: it is reported on stderr, but Chapter after it
    // is still read and create() still returns a location.
    bad.initFromRep("Title=x|Chapter=3", '|');
    testing::internal::CaptureStderr();
    std::unique_ptr<InfoLoc> kept(mgr.create("r2", nullptr, bad));
    EXPECT_EQ("bad RelNotesLoc attribute: Title\n", testing::internal::GetCapturedStderr());
    EXPECT_STREQ("3", static_cast<char*>(static_cast<RelNotesLoc*>(kept.get())->chapter()));
    JmStr why;
    // A location without a product still counts as available.
    EXPECT_TRUE(kept->available(why));
}

TEST(RelNotesLoc, DescriptionEqualityAndContainment)
{
    RelNotesLocMgr mgr;
    // Two products, each with and without a chapter, give the pairs below every mix of same and
    // different product.
    std::unique_ptr<RelNotesLoc> whole(notes(mgr, "dev", "")), chapter(notes(mgr, "dev", "3")),
        other(notes(mgr, "net", "")), otherChapter(notes(mgr, "net", "3"));
    EXPECT_STREQ("Release notes for dev", static_cast<char*>(whole->description()));
    EXPECT_STREQ("Release notes for dev - Chapter 3", static_cast<char*>(chapter->description()));
    // Containment is not equality. Whole notes hold themselves and the chapters of the same
    // product, so dev holds dev chapter 3 but not net chapter 3. A chapter holds nothing, not even
    // itself, though it equals itself.
    struct Case {
        RelNotesLoc* a;
        RelNotesLoc* b;
        bool contains;
        bool equal;
    } cases[] = {
        {whole.get(), chapter.get(), true, false},
        {whole.get(), whole.get(), true, true},
        {whole.get(), other.get(), false, false},
        {whole.get(), otherChapter.get(), false, false},
        {chapter.get(), chapter.get(), false, true},
        {chapter.get(), whole.get(), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.contains, c.a->contains(*c.b))
            << static_cast<char*>(c.a->description()) << " / "
            << static_cast<char*>(c.b->description());
        EXPECT_EQ(c.equal, *c.a == *c.b);
    }
}

TEST(RelNotesLocMgr, PathComesFromTheConfiguration)
{
    // There is no built-in path here: a missing setting and an empty one both give "". Other
    // settings are passed over, and a blank inside the value is kept.
    struct Case {
        const char* config;
        const char* path;
    } cases[] = {
        {"", ""}, {"path=", ""}, {"path=/p", "/p"}, {"other=1|path=/notes dir", "/notes dir"}};
    for (const Case& c : cases) {
        RelNotesLocMgr mgr;
        JmStr config(c.config);
        EXPECT_TRUE(mgr.init(nullptr, config));
        EXPECT_STREQ(c.path, static_cast<char*>(mgr.relNotesPath()));
        EXPECT_EQ(nullptr, mgr.search(nullptr, mgr.subsetIDs(), 0, -1));
        EXPECT_EQ(0, mgr.searchable());
        EXPECT_EQ(InfoLocMgr::VIEW_LAUNCH, mgr.viewable());
        EXPECT_STREQ("Product release notes", static_cast<char*>(mgr.desc()));
    }
}

TEST(RelNotesLoc, ViewerDefaultsToTheSystemsViewer)
{
    RelNotesLocMgr mgr;
    // This test has no application and so no relNotesViewer resource, which leaves the built-in
    // program. viewerArgs() begins with that program, and the empty chapter adds no element.
    std::unique_ptr<RelNotesLoc> loc(notes(mgr, "dev", ""));
    EXPECT_EQ((Args {"/usr/sbin/vrelnotes", "dev"}), loc->viewerArgs());
}

// The viewer is chosen by an application resource, so these tests need the shared application and
// are skipped when DISPLAY is not set.
class RelNotesViewer : public SourceAppTest { };

TEST_F(RelNotesViewer, ViewerGetsEachPartAsOneArgument)
{
    TempDir dir;
    StandIn viewer(dir.path(), "vrelnotes");
    setResource("relNotesViewer", viewer.path());
    // The order is "-rpath" with its path, then product, then chapter. An empty part is left out
    // altogether, not passed as an empty argument: path "/p", product dev and no chapter give
    // three arguments. Blanks, quotes and shell characters must arrive unchanged inside their own
    // argument.
    struct Case {
        const char* path;
        const char* app;
        const char* chapter;
        Args args;
    } cases[] = {
        {"", "dev", "", {"dev"}},
        {"", "dev", "3", {"dev", "3"}},
        {"/p", "dev", "", {"-rpath", "/p", "dev"}},
        {"/p q",
         "it's \"dev\"; $(touch pwned)",
         "3 `id`",
         {"-rpath", "/p q", "it's \"dev\"; $(touch pwned)", "3 `id`"}},
        {"", "", "", {}},
    };
    for (const Case& c : cases) {
        RelNotesLocMgr mgr;
        JmStr config((std::string("path=") + c.path).c_str());
        mgr.init(nullptr, config);
        std::unique_ptr<RelNotesLoc> loc(notes(mgr, c.app, c.chapter));
        // One viewer serves all the cases, so the record of the previous launch has to go first.
        // Otherwise the second case could read the first one's {"dev"} in place of its own
        // arguments.
        std::remove((viewer.path() + ".record").c_str());
        loc->launchView();
        EXPECT_EQ(c.args, viewer.args()) << c.app;
    }
    EXPECT_FALSE(std::ifstream(dir.file("pwned")).good());
}

// The viewer's command line has no "--": a product or chapter from the library that begins
// with "-" is refused with the reason and never reaches it, while the next one does.
TEST_F(RelNotesViewer, AProductOrChapterThatWouldBeAnOptionNeverReachesTheViewer)
{
    // The product is at fault in the first two cases, with and without a chapter. In the third the
    // product is fine and the chapter alone causes the refusal.
    struct Case {
        const char* app;
        const char* chapter;
    } cases[] = {{"-rpath", ""}, {"--help", "3"}, {"dev", "-x"}};
    RelNotesLocMgr mgr;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.app) + " " + c.chapter);
        // A folder for each case keeps a record left by one case from being taken for a run in the
        // next.
        TempDir dir;
        StandIn refused(dir.path(), "vrelnotes");
        setResource("relNotesViewer", refused.path());
        std::unique_ptr<RelNotesLoc> loc(notes(mgr, c.app, c.chapter));
        JmStr why;
        EXPECT_FALSE(loc->available(why));
        EXPECT_NE(std::string(static_cast<char*>(why)).find("begins with \"-\""),
                  std::string::npos);
        // Launched in spite of the answer from available(), because launchView() must refuse by
        // itself and not count on its caller having asked.
        loc->launchView();
        // A launch made after it has run to its end.
        StandIn next(dir.path(), "next");
        // Naming another viewer from here on keeps the two launches apart: the good one can only
        // leave its record with next, so anything recorded by refused came from the launch above.
        setResource("relNotesViewer", next.path());
        std::unique_ptr<RelNotesLoc> good(notes(mgr, "dev", ""));
        EXPECT_TRUE(good->available(why));
        good->launchView();
        EXPECT_EQ(next.args(), Args {"dev"});
        EXPECT_FALSE(refused.ran());
    }
}

} // namespace
