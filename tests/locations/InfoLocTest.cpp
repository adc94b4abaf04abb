// Locations and managers: the text form written by printRep and read back by the registry,
// titles from notes, pointer lists, manager parameters and narrowing.

#include "TestKind.h"

#include "locations/framework/InfoObj.h"
#include "locations/framework/QueryNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the bar-separated text of a location in both directions: printRep writes cookie, type and
// Name=value fields, and makeInfoLoc turns such text back into a location. The fixture opens a
// registry of test kinds without a database, alpha() builds locations by hand on its first
// manager, and read() parses text. The later tests need no registry: they use an AlphaMgr directly
// for titles, parameter parsing and narrowing a search to given locations.
class LocationText : public ::testing::Test {
protected:
    // An empty configuration list still creates the kinds of the table, and alpha() needs this
    // because it asks for type(0). A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        JmStrArray configs;
        ASSERT_TRUE(registry.init("", configs));
    }
    // The caller owns the result. It is null when the type is unknown, so tests assert on it
    // before they dereference it.
    std::unique_ptr<InfoLoc> read(const char* text)
    {
        return std::unique_ptr<InfoLoc>(registry.makeInfoLoc(text));
    }
    // Returns a raw pointer that the caller must own. The default cookie marks a run-time
    // location, which printRep writes with nothing before the first bar; tests that expect a
    // cookie in the text pass their own.
    TestLoc* alpha(const char* path, const char* cookie = "#DYNAMIC")
    {
        TestLoc* loc = new TestLoc(registry.type(0), cookie, nullptr);
        loc->path = path;
        return loc;
    }
    InfoTypeMgr registry {testKinds(), numTestKinds};
};

TEST_F(LocationText, DynamicLocationWithoutFieldsPrintsBarAndType)
{
    std::unique_ptr<TestLoc> loc(alpha(""));
    // The empty title, the missing note and the missing pointer list leave no field, but Path is
    // written even when it is empty.
    EXPECT_STREQ("|Alpha|Path=", static_cast<char*>(loc->printRep()));
}

TEST_F(LocationText, PrintsCookieAttributesPointersAndNote)
{
    std::unique_ptr<TestLoc> loc(alpha("/x", "c1"));
    loc->title = "T";
    JmStrArray* pointers = new JmStrArray;
    pointers->append(JmStr("a"));
    pointers->append(JmStr("b"));
    // The location takes the list over, so the test does not delete it.
    loc->setPointers(pointers);
    JmStr note("see LinkTitle=Getting Started");
    loc->note(note);
    // Fields come out in a fixed order with the note last, and pointers are joined by one space.
    // The second "=" inside the note stays as it is, because a field's name ends at its first "=".
    EXPECT_STREQ("c1|Alpha|Title=T|Path=/x|Pointers=a b|Note=see LinkTitle=Getting Started",
                 static_cast<char*>(loc->printRep()));
}

TEST_F(LocationText, EmptyPointerListPrintsNothingAndClonesEmpty)
{
    std::unique_ptr<TestLoc> loc(alpha("/x"));
    // Having no list and having an empty one are different states: the first clones to null, the
    // second to a new list of length 0. Both print no Pointers field, so the difference does not
    // survive the text form.
    EXPECT_EQ(nullptr, loc->clonePointers());
    loc->setPointers(new JmStrArray);
    EXPECT_STREQ("|Alpha|Path=/x", static_cast<char*>(loc->printRep()));
    std::unique_ptr<JmStrArray> copy(loc->clonePointers());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(0u, copy->length());
    EXPECT_NE(loc->pointers(), copy.get());
}

TEST_F(LocationText, ReadsCookieTypeAndFieldsSkippingEmptyOnes)
{
    // Only empty fields after the cookie are skipped, which makes Alpha the type here. An empty
    // first field counts: it is an empty cookie.
    auto loc = read("c1||Alpha||Path=x");
    ASSERT_TRUE(loc);
    EXPECT_STREQ("c1", static_cast<char*>(loc->cookie()));
    EXPECT_STREQ("Alpha", static_cast<char*>(loc->mgr()->typeStr()));
    EXPECT_STREQ("x", static_cast<char*>(static_cast<TestLoc*>(loc.get())->path));
}

// Repeated spaces between pointers count as one separator, but a value that begins with a space
// gives no list at all. When the field occurs twice the last one wins, so a followed by z leaves
// only z.
TEST_F(LocationText, PointerValues)
{
    struct Case {
        const char* text;
        std::vector<std::string> pointers; // empty: no list
    } cases[] = {
        {"c|Alpha|Pointers=a  b", {"a", "b"}},
        {"c|Alpha|Pointers= a b", {}},
        {"c|Alpha|Pointers=", {}},
        {"c|Alpha|Pointers=a|Pointers=z", {"z"}},
    };
    for (const Case& c : cases) {
        auto loc = read(c.text);
        ASSERT_TRUE(loc) << c.text;
        const JmStrArray* list = loc->pointers();
        if (c.pointers.empty()) {
            // Reading yields a null list here, never an empty one.
            EXPECT_EQ(nullptr, list) << c.text;
            continue;
        }
        ASSERT_NE(nullptr, list) << c.text;
        // Fatal on purpose: the loop below indexes both lists by the same number.
        ASSERT_EQ(c.pointers.size(), list->length()) << c.text;
        for (unsigned int i = 0; i < list->length(); i++)
            EXPECT_EQ(c.pointers[i], static_cast<char*>((*list)[i])) << c.text;
    }
}

// Values that plain writing lost: ending in a backslash (the next field was swallowed),
// starting with "=", holding a bar; the note too. Old texts without them read as before.
TEST_F(LocationText, EveryValueReadsBackAsWritten)
{
    // After C++ unescaping, the first value ends in one backslash and the second in two, while
    // "\\|" is a backslash followed by a bar. Each value is used as title, path and note, so it is
    // tried both in front of another field and at the end of the text.
    const char* values[] = {"list C:\\", "C:\\dir\\\\", "=x", "a|b", "\\|", "a\\b", "|=|\\"};
    for (const char* value : values) {
        std::unique_ptr<TestLoc> loc(alpha(value, "c2"));
        loc->title = value;
        JmStr note(value);
        loc->note(note);
        auto back = read(loc->printRep());
        ASSERT_TRUE(back) << value;
        const TestLoc* t = static_cast<TestLoc*>(back.get());
        EXPECT_STREQ(value, static_cast<char*>(t->path)) << value;
        EXPECT_STREQ(value, static_cast<char*>(t->title)) << value;
        EXPECT_STREQ(value, static_cast<char*>(back->note())) << value;
        // Writing the location that was read back must give the same text again, so repeated
        // saving cannot add further escapes.
        EXPECT_STREQ(static_cast<char*>(loc->printRep()), static_cast<char*>(back->printRep()));
    }
    // Here the backslashes stand before d and x, not before a bar or another backslash, so they
    // are read as ordinary characters.
    auto old = read("c|Alpha|Title=C:\\dir\\x|Path=p");
    ASSERT_TRUE(old);
    EXPECT_STREQ("C:\\dir\\x", static_cast<char*>(static_cast<TestLoc*>(old.get())->title));
}

// A pointer holding a bar or ending in a backslash is escaped as the other fields are: it
// reads back as written instead of turning into fields of its own.
TEST_F(LocationText, PointersHoldingABarOrEndingInABackslashReadBack)
{
    // Written unescaped, the first pointer would read back as the pointer p and a separate Cmd
    // field. In the fourth list the backslash stands before the space that joins the pointers, in
    // the third at the end of the text.
    const std::vector<std::vector<std::string>> lists = {
        {"p|Cmd=rm"}, {"|"}, {"a\\"}, {"a\\", "b|c"}, {"x", "=y"}};
    for (const std::vector<std::string>& list : lists) {
        // Names the list in any failure below, fatal ones included. It reads the first element, so
        // no list in the table may be empty.
        SCOPED_TRACE(list[0]);
        std::unique_ptr<TestLoc> loc(alpha("/x", "c1"));
        JmStrArray* pointers = new JmStrArray;
        for (const std::string& pointer : list)
            pointers->append(JmStr(pointer.c_str()));
        loc->setPointers(pointers);
        auto back = read(loc->printRep());
        ASSERT_TRUE(back);
        ASSERT_NE(back->pointers(), nullptr);
        ASSERT_EQ(back->pointers()->length(), list.size());
        for (unsigned int i = 0; i < list.size(); i++)
            EXPECT_EQ(list[i], static_cast<char*>((*back->pointers())[i]));
        EXPECT_STREQ(static_cast<char*>(loc->printRep()), static_cast<char*>(back->printRep()));
        EXPECT_STREQ(static_cast<char*>(static_cast<TestLoc*>(back.get())->path), "/x");
    }
}

TEST_F(LocationText, UnknownTypeAndFreshCookies)
{
    // An unknown type gives null and one line on stderr that names it. The capture must be
    // collected before another can start.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(read("c|Nope|Path=x"));
    EXPECT_EQ("bad InfoLoc type string: Nope\n", testing::internal::GetCapturedStderr());

    // An empty cookie field asks for a new cookie, so reading the same text twice gives two
    // different identities. The length 36 is the UUID text form: 32 hex digits and 4 hyphens.
    auto first = read("|Alpha|Path=x");
    auto second = read("|Alpha|Path=x");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(36u, first->cookie().length());
    EXPECT_NE(first->cookie(), second->cookie());
}

// The cookie argument replaces the one in the text: c1 is dropped and c9 is kept.
TEST_F(LocationText, TwoArgumentFormTakesTheGivenCookie)
{
    JmStr cookie("c9");
    std::unique_ptr<InfoLoc> loc(registry.makeInfoLoc("c1|Alpha|Path=x", cookie));
    ASSERT_TRUE(loc);
    EXPECT_STREQ("c9", static_cast<char*>(loc->cookie()));
}

// The input already has its fields in the order printRep uses, which is why the texts can be
// compared directly. The clone must carry the cookie as well, since it is part of the printed
// text.
TEST_F(LocationText, RoundTripKeepsEverything)
{
    auto loc = read("c5|Alpha|Title=Hello world|Path=/a/b|Pointers=H1 T2 I3|Note=n=1");
    ASSERT_TRUE(loc);
    EXPECT_STREQ("c5|Alpha|Title=Hello world|Path=/a/b|Pointers=H1 T2 I3|Note=n=1",
                 static_cast<char*>(loc->printRep()));
    std::unique_ptr<InfoLoc> copy(loc->clone());
    EXPECT_STREQ(static_cast<char*>(loc->printRep()), static_cast<char*>(copy->printRep()));
}

// The link title is what follows "LinkTitle=" in the note. If the marker is absent or nothing
// follows it, the location's own title is used; the words "Getting Started" alone do not count.
// For this kind both descriptions give the same text.
TEST(LocationTitle, NoteLinkTitle)
{
    struct Case {
        const char* note;
        const char* linkTitle;
    } cases[] = {
        {"see LinkTitle=Getting Started", "Getting Started"},
        {"Getting Started", "own title"},
        {"ends with LinkTitle=", "own title"},
        {"", "own title"},
    };
    AlphaMgr mgr;
    for (const Case& c : cases) {
        TestLoc loc(&mgr, "c", nullptr);
        loc.title = "own title";
        JmStr note(c.note);
        loc.note(note);
        EXPECT_STREQ(c.linkTitle, static_cast<char*>(loc.linkTitle())) << c.note;
        EXPECT_STREQ(c.linkTitle, static_cast<char*>(loc.description())) << c.note;
        EXPECT_STREQ(c.linkTitle, static_cast<char*>(loc.longDescription())) << c.note;
    }
}

TEST(LocationCookie, FreshUuidText)
{
    JmStr a, b;
    ASSERT_TRUE(InfoObj::cookie(a));
    ASSERT_TRUE(InfoObj::cookie(b));
    EXPECT_EQ(36u, a.length());
    EXPECT_EQ('-', a[8]);
    EXPECT_NE(a, b);
}

// Lookup is case-sensitive, takes the first of two equal names, and returns an empty string for a
// missing one, so "path=" and an absent path look alike. In x=a\|b=2 the backslash protects the
// bar and one pair results. In x=a\\|b=2 the two backslashes stand for one, the bar separates, and
// there are two pairs.
TEST(ManagerParams, ParseAndFind)
{
    AlphaMgr mgr;
    struct Case {
        const char* params;
        const char* key;
        const char* value;
        unsigned int pairs;
    } cases[] = {
        {"", "a", "", 0},
        {"a=1||b=2", "b", "2", 2},
        {"path=", "path", "", 1},
        {"path=/x", "Path", "", 1},
        {"a=1|a=2", "a", "1", 2},
        {"x=a\\|b=2", "x", "a|b=2", 1},
        {"x=a\\\\|b=2", "x", "a\\", 2},
    };
    for (const Case& c : cases) {
        JmStr params(c.params), key(c.key);
        std::unique_ptr<AttrValArray> list(mgr.parseAttrVals(params));
        EXPECT_EQ(c.pairs, list->length()) << c.params;
        EXPECT_STREQ(c.value, static_cast<char*>(mgr.findAttr(*list, key))) << c.params;
    }
}

// Two hits lie below /docs/b, one lies below neither given location, and none lies below /docs/a.
// Narrowing must therefore keep b, and only once.
class Narrowing : public ::testing::Test {
protected:
    void SetUp() override
    {
        a.path = "/docs/a";
        b.path = "/docs/b";
        for (const char* path : {"/docs/b/copy", "/docs/b/copy2", "/other/copy"}) {
            TestLoc* hit = new TestLoc(&mgr, "h", nullptr);
            hit->path = path;
            mgr.haystack.append(hit);
        }
        given.append(&a);
        given.append(&b);
        // words and trunc run in parallel: each word needs its own entry in trunc.
        query.words.append(JmStr("copy"));
        query.trunc.append(0);
    }
    // The arrays do not delete their elements (given even holds the addresses of fixture members),
    // so the hits are freed here.
    void TearDown() override
    {
        for (unsigned int i = 0; i < mgr.haystack.length(); i++)
            delete mgr.haystack[i];
    }
    // Declared before a and b, whose initialisers take its address, and so destroyed after them.
    AlphaMgr mgr;
    TestLoc a {&mgr, "ca", nullptr};
    TestLoc b {&mgr, "cb", nullptr};
    InfoLocArray given;
    QueryNode query;
};

TEST_F(Narrowing, KeepsClonesOfContainingLocations)
{
    std::unique_ptr<InfoLocArray> kept(mgr.searchInLocs(&query, given));
    ASSERT_TRUE(kept);
    ASSERT_EQ(1u, kept->length());
    EXPECT_NE(&b, (*kept)[0]);
    EXPECT_TRUE(*(*kept)[0] == b);
    EXPECT_STREQ("cb", static_cast<char*>((*kept)[0]->cookie()));
    EXPECT_EQ(2, mgr.lastFlags);
    // The unique_ptr frees the array but not the clone inside it.
    delete (*kept)[0];
}

TEST_F(Narrowing, SearchModeFollowsAbilities)
{
    mgr.abilities = InfoLocMgr::SEARCH_TITLES;
    std::unique_ptr<InfoLocArray> kept(mgr.searchInLocs(&query, given));
    ASSERT_TRUE(kept);
    EXPECT_EQ(1, mgr.lastFlags);
    delete (*kept)[0];

    mgr.abilities = 0;
    // Clears the 1 left by the first search. If it is still 0 after the call, no search was
    // started for a manager without search abilities.
    mgr.lastFlags = 0;
    EXPECT_EQ(nullptr, mgr.searchInLocs(&query, given));
    EXPECT_EQ(0, mgr.lastFlags);
}

} // namespace
