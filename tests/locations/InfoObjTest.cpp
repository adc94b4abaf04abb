// Stored link objects: the fields taken from the location, ownership of the location, the
// definition string.

#include "TestKind.h"

#include "locations/framework/InfoObj.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A test location that also carries an element id, as online-book locations do.
class EidLoc : public TestLoc {
public:
    using TestLoc::TestLoc;
    // Must build an EidLoc and copy each field by hand: InfoObj copies its location through
    // clone(), so a field left out here would be lost in every copied link. The pointer list is
    // cloned too, which gives each location a list of its own.
    InfoLoc* clone() override
    {
        EidLoc* copy = new EidLoc(_mgr, _uniqueID, clonePointers());
        copy->title = title;
        copy->path = path;
        copy->startEid = startEid;
        copy->_note = _note;
        return copy;
    }
    // Extends the list made by TestLoc and passes it on to the caller. StartEid is appended even
    // when it is empty.
    AttrValArray* rep() override
    {
        AttrValArray* list = TestLoc::rep();
        list->append(AttrVal("StartEid", startEid));
        return list;
    }
    // Takes StartEid out and hands the other attributes, in their old order, to TestLoc. If
    // StartEid occurs twice the last value wins. The caller's array is not changed.
    bool initFromRep(AttrValArray& attributes) override
    {
        AttrValArray rest;
        for (unsigned int i = 0; i < attributes.length(); i++) {
            if (attributes[i].attribute() == "StartEid")
                startEid = attributes[i].value();
            else
                rest.append(attributes[i]);
        }
        return TestLoc::initFromRep(rest);
    }
    JmStr startEid;
};

// Its type name must match the Brevia row of the table below. Creating EidLoc objects is what lets
// StartEid in a text reach the location.
struct BookMgr : TestLocMgr {
    BookMgr() : TestLocMgr("Brevia") { }
    // Cookie and pointers arrive separately and go to the constructor; only the attributes pass
    // through initFromRep. Its result is not looked at, so a location is returned in either case.
    InfoLoc* create(JmStr cookie, JmStrArray* pointers, AttrValArray& attributes) override
    {
        EidLoc* loc = new EidLoc(this, cookie, pointers);
        loc->initFromRep(attributes);
        return loc;
    }
};

// Both functions of a row must be given the same manager class, since one makes the manager that
// the other initialises.
const InfoTypeKind objKinds[] = {
    {"Alpha", InfoTypeCreate<AlphaMgr>, InfoTypeInit<AlphaMgr>},
    {"Brevia", InfoTypeCreate<BookMgr>, InfoTypeInit<BookMgr>},
};

class LinkObject : public ::testing::Test {
protected:
    void SetUp() override
    {
        JmStrArray configs;
        ASSERT_TRUE(registry.init("", configs));
    }
    // Dereferences the result at once, so the text must name a type in objKinds. The link takes
    // the location over, and the caller owns the link.
    InfoObj* make(const char* text) { return new InfoObj(*registry.makeInfoLoc(text)); }

    // The table is passed as a pointer, so the count has to be kept equal to its number of rows.
    InfoTypeMgr registry {objKinds, 2};
};

// The definition is the type, a colon and the description. A LinkTitle in the note goes before the
// title, so c3 becomes "Alpha:Other name", and without either only "Alpha:" is left. refs is the
// number of pointers, 3 for "p1 p2 p3".
TEST_F(LinkObject, FieldsComeFromTheLocationText)
{
    struct Case {
        const char* text;
        const char* type;
        const char* eid;
        short refs;
        const char* defn;
    } cases[] = {
        {"c1|Alpha|Title=Intro|Path=/a", "Alpha", "", 0, "Alpha:Intro"},
        {"c2|Alpha|Title=Intro|Path=/b|Pointers=p1 p2 p3", "Alpha", "", 3, "Alpha:Intro"},
        {"c3|Alpha|Title=Intro|Path=/c|Note=see LinkTitle=Other name", "Alpha", "", 0,
         "Alpha:Other name"},
        {"c4|Alpha|Path=/d", "Alpha", "", 0, "Alpha:"},
        {"c5|Brevia|Title=Guide|Path=/g|StartEid=4711", "Brevia", "4711", 0, "Brevia:Guide"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<InfoObj> link(make(c.text));
        // Wrapping the value in std::string makes the comparison one of text; two char pointers
        // would be compared by address.
        EXPECT_EQ(c.type, std::string(link->type())) << c.text;
        EXPECT_EQ(c.eid, std::string(link->eid())) << c.text;
        EXPECT_EQ(c.refs, link->refs()) << c.text;
        EXPECT_EQ(c.defn, std::string(link->defn())) << c.text;
        EXPECT_EQ(std::string(link->loc()->printRep()), std::string(link->guts()));
        EXPECT_EQ(std::string(link->loc()->longDescription()), std::string(link->title()));
        EXPECT_EQ(0, link->index());
    }
}

TEST_F(LinkObject, ARunTimeLocationKeepsItsType)
{
    TestLoc* loc = static_cast<TestLoc*>(registry.makeInfoLoc("c1|Alpha|Title=Now|Path=/n"));
    // The cookie is set after reading, because a text with an empty cookie field would get a fresh
    // one. Such a location prints with nothing before the first bar, and the type must still be
    // found.
    JmStr dynamic(InfoLoc::DYNAMIC_LOCID);
    loc->cookie(dynamic);
    InfoObj link(*loc);
    EXPECT_EQ("Alpha", std::string(link.type()));
    EXPECT_EQ("Alpha:Now", std::string(link.defn()));
    EXPECT_EQ(std::string(InfoLoc::DYNAMIC_LOCID), std::string(link.cookie()));
}

// Cookie and path differ, yet the definitions are equal, because for this kind only type and title
// enter them. A definition therefore does not identify a single location.
TEST_F(LinkObject, LinksToTheSameInformationShareTheirDefinition)
{
    std::unique_ptr<InfoObj> a(make("one|Alpha|Title=Same|Path=/x"));
    std::unique_ptr<InfoObj> b(make("two|Alpha|Title=Same|Path=/y"));
    EXPECT_NE(std::string(a->cookie()), std::string(b->cookie()));
    EXPECT_EQ(std::string(a->defn()), std::string(b->defn()));
}

TEST_F(LinkObject, CopiesOwnClonesOfTheLocation)
{
    std::unique_ptr<InfoObj> original(make("c1|Brevia|Title=Guide|Path=/g|StartEid=7"));
    original->index(5);
    // The copy gets its own clone of the location, made by EidLoc::clone, and keeps the index.
    // Losing StartEid in that clone would show in the eid check.
    InfoObj copy(*original);
    EXPECT_NE(original->loc(), copy.loc());
    EXPECT_EQ(std::string(original->guts()), std::string(copy.guts()));
    EXPECT_EQ(5, copy.index());
    EXPECT_EQ("7", std::string(copy.eid()));

    // Starts out as another kind with no element id, so the assignment has to replace the type and
    // the index as well as the location.
    std::unique_ptr<InfoObj> other(make("c2|Alpha|Title=Other|Path=/o"));
    *other = copy;
    EXPECT_NE(copy.loc(), other->loc());
    EXPECT_EQ("Brevia", std::string(other->type()));
    EXPECT_EQ(5, other->index());
    // Self-assignment must leave the same location object in place. Deleting the old location
    // before cloning would leave nothing to clone from.
    InfoLoc* kept = other->loc();
    InfoObj& self = *other;
    *other = self;
    EXPECT_EQ(kept, other->loc());
    // With the original gone, the copy can only answer from its own location.
    original.reset();
    EXPECT_EQ("Brevia:Guide", std::string(copy.defn()));
}

TEST_F(LinkObject, RestoreTakesANewLocationAndDerivesAgain)
{
    std::unique_ptr<InfoObj> link(make("c1|Brevia|Title=Guide|Path=/g|StartEid=7"));
    // The link takes over the new location, and everything derived follows it: the old element id
    // 7 must vanish because Alpha has none, and refs becomes 1 for the single pointer.
    link->restore(registry.makeInfoLoc("c2|Alpha|Title=Plain|Path=/p|Pointers=x"));
    EXPECT_EQ("Alpha", std::string(link->type()));
    EXPECT_EQ("", std::string(link->eid()));
    EXPECT_EQ(1, link->refs());
    EXPECT_EQ("c2", std::string(link->cookie()));
}

TEST_F(LinkObject, SettersChangeOnlyWhatTheyName)
{
    std::unique_ptr<InfoObj> link(make("c1|Brevia|Title=Guide|Path=/g|StartEid=7"));
    // The setter takes a number, but the id is kept and returned as text.
    link->eid(-12);
    EXPECT_EQ("-12", std::string(link->eid()));
    JmStr note("LinkTitle=Renamed");
    // Setting the note also writes it to the location and derives the definition again, so
    // "Brevia:Guide" turns into "Brevia:Renamed". The pointer count stays 0.
    link->note(note);
    EXPECT_EQ("LinkTitle=Renamed", std::string(link->note()));
    EXPECT_EQ("LinkTitle=Renamed", std::string(link->loc()->note()));
    EXPECT_EQ("Brevia:Renamed", std::string(link->defn()));
    EXPECT_EQ(0, link->refs());
    link->index(3);
    EXPECT_EQ(3, link->index());
}

// ManPage uses command and section, so m1 and m2 agree despite their titles, and without a section
// the slash goes too. TaskCard uses the name, Quorvel the title, and AppLaunch the command
// followed by its arguments, if there are any; Desc plays no part.
TEST(LocalLinkObject, EachLocalKindIsDefinedByItsOwnFields)
{
    InfoTypeMgr registry;
    JmStrArray configs;
    for (const char* config : {"ManPage|path=/m", "TaskCard|defaultOS=6.2", "RelNotes|path=/r",
                               "Quorvel|breviaLib=/b", "AppLaunch"})
        configs.append(config);
    ASSERT_TRUE(registry.init("", configs));
    struct Case {
        const char* text;
        const char* defn;
    } cases[] = {
        {"m1|ManPage|Cmd=ls|Title=list directory|Section=1", "ManPage:ls/1"},
        {"m2|ManPage|Cmd=ls|Title=another title|Section=1", "ManPage:ls/1"},
        {"m3|ManPage|Cmd=intro|Title=introduction", "ManPage:intro"},
        {"t1|TaskCard|Name=addUser|Title=Adding a user", "TaskCard:addUser"},
        {"q1|Quorvel|Title=Adding a Printer", "Quorvel:Adding a Printer"},
        {"a1|AppLaunch|Cmd=/usr/bin/x|Args=-a b|Desc=Editor", "AppLaunch:/usr/bin/x -a b"},
        {"a2|AppLaunch|Cmd=/usr/bin/x|Desc=Editor", "AppLaunch:/usr/bin/x"},
    };
    for (const Case& c : cases) {
        InfoLoc* loc = registry.makeInfoLoc(c.text);
        ASSERT_TRUE(loc) << c.text;
        // The link takes the location over and frees it at the end of each pass, so the loop has
        // no delete.
        InfoObj link(*loc);
        EXPECT_EQ(c.defn, std::string(link.defn())) << c.text;
    }
    // A kind without a rule of its own is known by its description.
    InfoLoc* notes = registry.makeInfoLoc("r1|RelNotes|App=dev|Chapter=3");
    ASSERT_TRUE(notes);
    InfoObj link(*notes);
    // notes is still valid here because link, which now owns it, is alive.
    EXPECT_EQ("RelNotes:" + std::string(notes->description()), std::string(link.defn()));
}

} // namespace

// With a host, "://" stands between protocol and host. Without one, the protocol is followed
// directly by the path, which gives "file/usr/share/doc". Glim goes by its path alone and ignores
// the title.
TEST(WebLinkObject, WebKindsAreDefinedByTheirFields)
{
    InfoTypeMgr registry;
    JmStrArray configs;
    for (const char* config : {"Glim|host=search.example|netAvailable=0", "URL|netAvailable=0"})
        configs.append(config);
    ASSERT_TRUE(registry.init("", configs));
    struct Case {
        const char* text;
        const char* defn;
    } cases[] = {
        {"u1|URL|Protocol=http|Host=h.example|Path=/a.html", "URL:http://h.example/a.html"},
        {"u2|URL|Protocol=file|Path=/usr/share/doc", "URL:file/usr/share/doc"},
        {"g1|Glim|Path=/docs/x.html|Title=X", "Glim:/docs/x.html"},
    };
    for (const Case& c : cases) {
        InfoLoc* loc = registry.makeInfoLoc(c.text);
        ASSERT_TRUE(loc) << c.text;
        InfoObj link(*loc);
        EXPECT_EQ(c.defn, std::string(link.defn())) << c.text;
    }
}
