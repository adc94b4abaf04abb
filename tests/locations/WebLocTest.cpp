// Web pages as locations: URLs, comparison, anchors and roots, text form, web access off,
// and the registry's creation of the web sources.

// gtest before the X headers, whose None macro it would trip over.
#include <gtest/gtest.h>

#include "locations/framework/AttrValArray.h"
#include "locations/sources/GlimLocMgr.h"
#include "locations/framework/InfoTypeMgr.h"
#include "locations/sources/WebBrowser.h"
#include "locations/sources/WebLoc.h"
#include "locations/sources/WebLocMgr.h"
#include "WebTestSupport.h"
#include "platform/wf/WfSharedDialogs.h"

#include <memory>

namespace {

// Holds one manager that starts with an empty configuration. Pages keep a pointer to it, and as a
// member it outlives the ones that a test body creates.
class WebPages : public ::testing::Test {
protected:
    void SetUp() override { configure(""); }
    // May be called again within a test: the later settings then take effect for pages made
    // afterwards.
    void configure(const std::string& params)
    {
        JmStr text = params.c_str();
        mgr.init(nullptr, text);
    }
    std::unique_ptr<WebLoc> page(const char* protocol, const char* host, const char* path,
                                 const char* anchor = "", const char* title = "")
    {
        std::unique_ptr<WebLoc> loc(new WebLoc(&mgr, "c", nullptr));
        // init() takes the title before the anchor, while page() has them the other way round, so
        // that tests can leave out the title.
        loc->init(protocol, host, path, title, anchor);
        return loc;
    }

    WebLocMgr mgr;
};

TEST(WebLoc, MakesURLs)
{
    // A slash is put between host and path unless the path brings its own, so "docs/a.html" and
    // "/docs/a.html" give the same URL, and an empty path gives "/". The '#' appears only with an
    // anchor.
    struct Case {
        const char *protocol, *host, *path, *anchor, *url;
    } cases[] = {
        {"p", "h", "docs/a.html", "", "p://h/docs/a.html"},
        {"p", "h", "/docs/a.html", "s3", "p://h/docs/a.html#s3"},
        {"http", "h:8080", "", "", "http://h:8080/"},
        {"ftp", "h", "/", "x", "ftp://h/#x"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.url,
                     static_cast<char*>(WebLoc::makeURL(c.protocol, c.host, c.path, c.anchor)));
}

TEST_F(WebPages, CompareWithoutTitlesAndContainTheirAnchors)
{
    auto whole = page("http", "h", "/a", "", "T1"), titled = page("http", "h", "/a", "", "T2"),
         anchored = page("http", "h", "/a", "s1"), otherHost = page("http", "g", "/a"),
         otherProtocol = page("ftp", "h", "/a");
    // The title plays no part in equality, but the anchor does.
    EXPECT_TRUE(*whole == *titled);
    EXPECT_FALSE(*whole == *anchored);
    // Containment runs one way: the whole page holds its anchored places and any page equal to
    // itself, while an anchored place does not hold the page. Host and protocol have to match.
    EXPECT_TRUE(whole->contains(*anchored));
    EXPECT_TRUE(whole->contains(*titled));
    EXPECT_FALSE(anchored->contains(*whole));
    EXPECT_FALSE(whole->contains(*otherHost));
    EXPECT_FALSE(whole->contains(*otherProtocol));
    // A page and its anchored place are unequal, yet neither the path nor the anchor makes the
    // page come first.
    EXPECT_FALSE(*whole < *anchored);
}

TEST_F(WebPages, RootOfAnAnchoredPageIsTheWholePage)
{
    auto anchored = page("http", "h", "/a", "s1", "Title");
    EXPECT_FALSE(anchored->isRoot());
    // The root of an anchored page is a new object, so the caller takes ownership. It keeps the
    // title and drops the anchor.
    std::unique_ptr<InfoLoc> root(anchored->getRootLoc());
    WebLoc* whole = static_cast<WebLoc*>(root.get());
    EXPECT_TRUE(whole->isRoot());
    EXPECT_STREQ("Title", static_cast<char*>(whole->title()));
    // The root was not read from a library, so it does not inherit the cookie "c". The dynamic id
    // is written as nothing, which is why the text form below begins with '|'.
    EXPECT_EQ(InfoLoc::DYNAMIC_LOCID, whole->cookie());
    EXPECT_STREQ("|URL|Protocol=http|Host=h|Path=/a|Title=Title",
                 static_cast<char*>(whole->printRep()));
    EXPECT_STREQ("c|URL|Protocol=http|Host=h|Path=/a|Anchor=s1|Title=Title",
                 static_cast<char*>(anchored->printRep()));
}

TEST_F(WebPages, ReadsAttributesInAnyOrderAndReportsUnknownOnes)
{
    AttrValArray list;
    // The attributes come in reverse, with the unknown Link in the middle. It is reported, but the
    // ones after it are still read, and the text form puts them back into its fixed order. Path
    // stays "p" there: a slash is added only when a URL is made.
    list.initFromRep("Title=T|Anchor=a|Link=x|Path=p|Host=h|Protocol=http", '|');
    testing::internal::CaptureStderr();
    std::unique_ptr<InfoLoc> loc(mgr.create("k", nullptr, list));
    EXPECT_EQ("bad WebLoc attribute: Link\n", testing::internal::GetCapturedStderr());
    EXPECT_STREQ("k|URL|Protocol=http|Host=h|Path=p|Anchor=a|Title=T",
                 static_cast<char*>(loc->printRep()));
    std::unique_ptr<InfoLoc> copy(loc->clone());
    EXPECT_TRUE(*copy == *loc);
    EXPECT_STREQ("T", static_cast<char*>(copy->description()));
    InfoLocArray none;
    loc->getContainers(none);
    EXPECT_EQ(0u, none.length());
}

TEST_F(WebPages, OpenInTheBrowserUnlessWebAccessIsOff)
{
    TempDir dir;
    std::string record = dir.file("record");
    std::string browser = recordingProgram(dir, "mosaic", record);
    configure("browser=" + browser + "|netAvailable=0");
    JmStr why;
    EXPECT_FALSE(page("http", "h", "/a")->available(why));
    EXPECT_STREQ(WebLoc::webAccessOffText, static_cast<char*>(why));
    // Must start nothing. There is no event to wait for here, so the proof comes further down,
    // where the record holds the later page alone.
    page("http", "h", "/off")->launchView();

    configure("browser=" + browser + "|netAvailable=1");
    // The page is deleted at the end of this statement, while the browser may still be starting,
    // so a launch must not depend on the location living on.
    page("http", "h", "docs/a.html")->launchView();
    ASSERT_TRUE(pumpUntil([&] { return countOf(readFile(record), "--\n") == 1; }));
    EXPECT_EQ("[http://h/docs/a.html]\n--\n", readFile(record));
    // The manager offers no search, and search() answers with null, even for a null query, rather
    // than with an empty array.
    EXPECT_EQ(0, mgr.searchable());
    EXPECT_EQ(InfoLocMgr::VIEW_LAUNCH, mgr.viewable());
    JmStrArray none;
    EXPECT_EQ(nullptr, mgr.search(nullptr, none, 2, -1));
}

// A library's page whose protocol is no web scheme (one made to read as an option of the
// browser among them) is refused with a box; the browser starts only for the others.
TEST_F(WebPages, AProtocolThatIsNoWebSchemeIsRefusedWithABox)
{
    if (!haveTestApp())
        GTEST_SKIP() << "no display";
    TempDir dir;
    std::string record = dir.file("record");
    // Leaves out netAvailable, so web access is on by default.
    configure("browser=" + recordingProgram(dir, "mosaic", record));
    WfMessageDialog* dialog = getTheErrorDialog();
    for (const char* protocol : {"--foo", "-remote", "javascript"}) {
        dialog->unpost();
        page(protocol, "www.gnu.org", "/software/coreutils/manual/")->launchView();
        EXPECT_TRUE(dialog->isPosted()) << protocol;
        EXPECT_EQ("Refused to open a web address that does not begin with http:, https:, ftp: or "
                  "file:.",
                  std::string(dialog->isPosted() ? dialog->messageText() : ""))
            << protocol;
    }
    dialog->unpost();
    // A page with a proper scheme gives the wait an end. The record must hold this run alone, so
    // none of the three refused pages reached the browser.
    page("https", "www.gnu.org", "/software/coreutils/manual/")->launchView();
    ASSERT_TRUE(pumpUntil([&] { return countOf(readFile(record), "--\n") == 1; }));
    EXPECT_EQ("[https://www.gnu.org/software/coreutils/manual/]\n--\n", readFile(record));
    EXPECT_FALSE(dialog->isPosted());
}

TEST(WebSources, TheRegistryCreatesThemFromTheirConfigurations)
{
    InfoTypeMgr registry;
    JmStrArray configs;
    // The text before the first '|' names the type whose manager gets the rest as its parameters.
    configs.append(JmStr("Glim|browser=/opt/netscape|host=h.example:81|netAvailable=1"));
    configs.append(JmStr("URL|browser=/usr/local/bin/mosaic|netAvailable=0"));
    ASSERT_TRUE(registry.init(JmStr(), configs));
    // The other kinds of the build are there too; the web kinds keep the table's order.
    int glimAt = -1, webAt = -1;
    // The position in the registry depends on which kinds are built in, so both managers are
    // looked up by type name. An index left at -1 means not found, and the ASSERTs stop the test
    // before it is used.
    for (int i = 0; i < registry.numTypes(); i++) {
        if (registry.type(i)->typeStr() == "Glim")
            glimAt = i;
        if (registry.type(i)->typeStr() == "URL")
            webAt = i;
    }
    ASSERT_GE(glimAt, 0);
    ASSERT_GT(webAt, glimAt);
    GlimLocMgr* glim = static_cast<GlimLocMgr*>(registry.type(glimAt));
    WebLocMgr* web = static_cast<WebLocMgr*>(registry.type(webAt));
    EXPECT_STREQ("Glim", static_cast<char*>(glim->typeStr()));
    EXPECT_STREQ("Glimnet web page", static_cast<char*>(glim->desc()));
    EXPECT_STREQ("h.example:81", static_cast<char*>(glim->glimHost()));
    // Each manager takes its method from the end of its own browser setting: /opt/netscape allows
    // remote control, mosaic does not.
    EXPECT_EQ(WebBrowser::WEB_API_NCAPI, glim->browser()->api());
    EXPECT_STREQ("URL", static_cast<char*>(web->typeStr()));
    EXPECT_STREQ("World-Wide Web page", static_cast<char*>(web->desc()));
    EXPECT_EQ(0, web->netAvailable());
    EXPECT_EQ(WebBrowser::WEB_API_OTHER, web->browser()->api());
    EXPECT_NE(nullptr, web->icon());

    // The text reads cookie, type, attributes; the type picks the manager that creates the
    // location. Declared after the registry, loc is destroyed first, while its manager still
    // exists.
    std::unique_ptr<InfoLoc> loc(registry.makeInfoLoc("c9|URL|Protocol=http|Host=h|Path=/x"));
    ASSERT_TRUE(loc);
    EXPECT_STREQ("c9|URL|Protocol=http|Host=h|Path=/x", static_cast<char*>(loc->printRep()));
}

} // namespace
