#include <gtest/gtest.h>

#include <Xm/Form.h>
#include <Xm/Xm.h>

#include "MsgInfo.h"
#include "NavigatorFixture.h"
#include "NavigatorTestSupport.h"
#include "SubVord.h"
#include "Vord.h"
#include "VordDeckTabbedDeck.h"
#include "VordInstantHelp.h"
#include "WfApp.h"
#include "WfTabPanel.h"

namespace {

// A tab view with nothing to select, made under the deck like the navigator's views.
class FakeVord : public SubVord {
public:
    FakeVord(const char* name, Widget parent) : SubVord(name)
    {
        _w = XmCreateForm(parent, const_cast<char*>(name), nullptr, 0);
        installDestroyHandler();
    }
    int hasSelection() override { return 0; }
    void selExpandAll() override {}
    void selExpand() override {}
    void selCollapse() override {}
    void selRetrieveDocs() override {}
    void selRetrieveAllSubdocs() override {}
    void selSearchUnder() override {}
    JmStrArray lastEvent() override { return JmStrArray(); }
    void redoEvent(HistoryEvent*) override {}
    VordState* curState() override { return nullptr; }
};

class WidgetTree : public NavigatorFixture {
protected:
    void TearDown() override
    {
        NavigatorFixture::TearDown();
        for (FakeVord* v : views)
            delete v;
    }
    FakeVord* host(VordDeckTabbedDeck::Tab tab, const char* name)
    {
        VordDeckTabbedDeck* deck = vord->vordDeck();
        FakeVord* v = new FakeVord(name, deck->baseWidget());
        views.push_back(v);
        deck->addVord(tab, v);
        return v;
    }
    std::vector<FakeVord*> views;
};

TEST_F(WidgetTree, EmptyDeckHasNoActiveView)
{
    EXPECT_EQ(vord->activeVord(), nullptr);
    EXPECT_EQ(vord->whichVord(), -1);
    EXPECT_STREQ(vord->getVordState(), "curVord=\ntreeState=\nsearchState=");
}

TEST_F(WidgetTree, TabsTakeTheViewNamesAndStateSwitchesTabs)
{
    host(VordDeckTabbedDeck::HowToTab, "howToViewUI");
    FakeVord* index = host(VordDeckTabbedDeck::IndexTab, "indexViewUI");
    WfTabPanel* tabs = vord->vordDeck()->tabs();
    ASSERT_EQ(tabs->size(), 2);
    EXPECT_STREQ(tabs->tab(0)->label, "howToViewUI");
    EXPECT_STREQ(tabs->tab(1)->label, "indexViewUI");

    vord->setVordState(JmStr("curVord=Search\ntreeState=x"));
    EXPECT_NE(vord->whichVord(), 1);
    vord->setVordState(JmStr("curVord=Index"));
    EXPECT_EQ(vord->activeVord(), index);
    EXPECT_EQ(vord->whichVord(), 1);
    EXPECT_STREQ(vord->getVordState(), "curVord=Index\ntreeState=\nsearchState=");
}

TEST_F(WidgetTree, ViewMessagesReachTheHelpStrip)
{
    XrmDatabase db = XtDatabase(theApplication->display());
    XrmPutStringResource(&db, "*navtestButtonMsg", "Starts the test");
    VordInstantHelp* help = vord->vordHelp();
    EXPECT_EQ(std::string(help->standingText()).rfind("Welcome", 0), 0u);
    help->showText(JmStr("Ten results found"), 0, MsgNote);
    MsgInfo tip(0, JmStr("navtestButtonMsg"), 1, MsgWarning);
    vord->doMessage(nullptr, nullptr, &tip);
    EXPECT_STREQ(help->shownText(), "Starts the test");
    EXPECT_EQ(help->iconShown(), help->icon(MsgWarning));
    MsgInfo away(1, JmStr(), 1, MsgNoIcon);
    vord->doMessage(nullptr, nullptr, &away);
    EXPECT_STREQ(help->shownText(), "Ten results found");
    EXPECT_EQ(help->iconShown(), help->icon(MsgNote));
}

struct ShowCase {
    const char* name;
    const char* text;
    MessageType type;
    const char* shown;
};

class HelpStrip : public WidgetTree, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(HelpStrip, ShowsResourceValuesOrTextsWithTheirIcon)
{
    XrmDatabase db = XtDatabase(theApplication->display());
    XrmPutStringResource(&db, "*navtestWord", "A resource text");
    VordInstantHelp* help = vord->vordHelp();
    help->showText(JmStr(GetParam().text), 0, GetParam().type);
    EXPECT_STREQ(help->shownText(), GetParam().shown);
    Pixmap expected = GetParam().type == MsgNoIcon ? XmUNSPECIFIED_PIXMAP : help->icon(GetParam().type);
    EXPECT_EQ(help->iconShown(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelpStrip,
    ::testing::Values(ShowCase{"resource", "navtestWord", MsgNote, "A resource text"},
                      ShowCase{"blank", "navtestWord here", MsgWarning, "navtestWord here"},
                      ShowCase{"unknown", "navtestNothing", MsgError, "navtestNothing"},
                      ShowCase{"noIcon", "plain text", MsgNoIcon, "plain text"}),
    [](const ::testing::TestParamInfo<ShowCase>& info) { return std::string(info.param.name); });

TEST_F(WidgetTree, WarningTypesShareTheIconAndClearingEmpties)
{
    VordInstantHelp* help = vord->vordHelp();
    EXPECT_NE(help->icon(MsgNote), static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));
    EXPECT_NE(help->icon(MsgWarning), static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));
    help->showText(JmStr("standing text"), 0, MsgNote);
    help->clear(0);
    EXPECT_STREQ(help->standingText(), "");
    help->clear(1);
    EXPECT_STREQ(help->shownText(), "");
    EXPECT_EQ(help->iconShown(), static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));
}

}  // namespace
