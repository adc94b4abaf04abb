// The controller's handling of announced results: cookies resolved through the location
// database, search results shown as they come, clearing, and pointers from containers.
#include <gtest/gtest.h>

#include <memory>

#include "vordix/views/HowToView.h"
#include "vordix/views/InfoListView.h"
#include "locations/framework/InfoLoc.h"
#include "locations/framework/InfoLocDB.h"
#include "NavigatorFixture.h"
#include "NavigatorTestSupport.h"
#include "vordix/controller/Vord.h"
#include "vordix/controller/VordDeckTabbedDeck.h"

namespace {

// Entries a1, a2 and a3 name two pointers, none and one, so a test can pick a location with or
// without pointers of its own.
class Results : public NavigatorFixture {
protected:
    void SetUp() override
    {
        NavigatorFixture::SetUp();
        makeLibrary(lib(), {"6.2"});
        writeLocations(lib() + "/6.2",
                       {"a1|AppLaunch|Cmd=/bin/true|Desc=First|Pointers=Hcopy/file I1",
                        "a2|AppLaunch|Cmd=/bin/true|Desc=Second",
                        "a3|AppLaunch|Cmd=/bin/true|Desc=Third|Pointers=Tfiles"});
        vord->applySettings(true, libraryRecord(lib(), "6.2"));
        // A failed assertion in SetUp makes GoogleTest skip the test body, so no test here runs
        // with list still null.
        ASSERT_NE(vord->db(), nullptr);
        list = vord->infoListView();
    }
    void announceCookies(std::initializer_list<const char*> cookies)
    {
        JmStrArray array = strArray(cookies);
        vord->doSearchResults(nullptr, vord->vordDeck()->howToView(), &array);
    }
    InfoListView* list = nullptr;
};

TEST_F(Results, CookiesShowTheirLocationsAndUnknownOnesAreSkipped)
{
    // The cookies come in another order than in the library, so the checks also hold the list to
    // the announced order; the unknown one leaves no gap.
    announceCookies({"a3", "missing", "a1"});
    ASSERT_EQ(list->curResults().length(), 2u);
    EXPECT_STREQ(list->curResults()[0]->cookie(), "a3");
    EXPECT_STREQ(list->curResults()[1]->cookie(), "a1");

    // A null set of results clears the list, here from two entries to none.
    vord->doSearchResults(nullptr, vord->vordDeck()->howToView(), nullptr);
    EXPECT_EQ(list->curResults().length(), 0u);
}

TEST_F(Results, SearchResultsAreTakenOverAndAnEmptySetShowsNothing)
{
    InfoLocArray found;
    found.append(vord->db()->find(JmStr("a2")));
    vord->doSearchResults(nullptr, list, &found);
    ASSERT_EQ(list->curResults().length(), 1u);
    EXPECT_STREQ(list->curResults()[0]->cookie(), "a2");

    InfoLocArray none;
    // One result is still shown from the step above, so a length of 0 proves that the empty set
    // replaced it.
    vord->doSearchResults(nullptr, list, &none);
    EXPECT_EQ(list->curResults().length(), 0u);
}

TEST_F(Results, PointersFromContainersAreGivenOnlyWhereMissing)
{
    // The test owns both locations; they are declared before locs, so they outlive the array that
    // refers to them.
    std::unique_ptr<InfoLoc> with(vord->db()->find(JmStr("a1")));
    std::unique_ptr<InfoLoc> without(vord->db()->find(JmStr("a2")));
    ASSERT_TRUE(with && without);
    InfoLocArray locs;
    locs.append(with.get());
    locs.append(without.get());
    vord->buildPointers(&locs);
    ASSERT_NE(with->pointers(), nullptr);
    EXPECT_EQ(with->pointers()->length(), 2u);
    // A location without pointers ends with an empty array, not a null one, while a1 keeps its
    // two.
    ASSERT_NE(without->pointers(), nullptr);
    EXPECT_EQ(without->pointers()->length(), 0u);
}

} // namespace
