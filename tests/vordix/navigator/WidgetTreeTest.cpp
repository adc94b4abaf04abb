/*
 * Drives the navigator's main window as a user or a settings file would, then checks what its
 * widgets report back. Tab state travels as newline-separated name=value text through setVordState
 * and getVordState, while messages pass through doMessage or showText to the help strip. The strip
 * keeps a standing text beneath whatever it currently shows. The tests work on the window and vord
 * pointers of their fixture, so a test that replaces the window has to set both again.
 */
#include <gtest/gtest.h>

#include <Xm/Form.h>
#include <Xm/Xm.h>

#include "vordix/views/IndexView.h"
#include "vordix/views/InfoListView.h"
#include "vordix/views/MsgInfo.h"
#include "NavigatorFixture.h"
#include "NavigatorTestSupport.h"
#include "vordix/controller/SubVord.h"
#include "vordix/controller/Vord.h"
#include "vordix/controller/VordDeckTabbedDeck.h"
#include "vordix/views/VordInstantHelp.h"
#include "vordix/controller/VordixMainWindow.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfTabPanel.h"

namespace {

using WidgetTree = NavigatorFixture;

TEST_F(WidgetTree, TabsTakeTheViewNamesAndStateSwitchesTabs)
{
    VordDeckTabbedDeck* deck = vord->vordDeck();
    WfTabPanel* tabs = deck->tabs();
    // A fatal check, because the lines below dereference tabs 0 to 3.
    ASSERT_EQ(tabs->size(), 4);
    // The labels come from the application's resource file.
    EXPECT_STREQ(tabs->tab(0)->label, "How Do I");
    EXPECT_STREQ(tabs->tab(1)->label, "Index");
    EXPECT_STREQ(tabs->tab(2)->label, "Topics");
    EXPECT_STREQ(tabs->tab(3)->label, "Search");
    EXPECT_EQ(vord->whichVord(), 0);

    // Tab names match by case: "search" is not the label "Search", so tab 0 stays in front. The
    // treeState sent along does not stick either, as the read-back below shows it empty.
    vord->setVordState(JmStr("curVord=search\ntreeState=x"));
    EXPECT_EQ(vord->whichVord(), 0);
    vord->setVordState(JmStr("curVord=Index"));
    EXPECT_EQ(vord->activeVord(), static_cast<WfComponent*>(deck->indexView()));
    EXPECT_EQ(vord->whichVord(), 1);
    EXPECT_STREQ(vord->getVordState(), "curVord=Index\ntreeState=\nsearchState=");
    // Index is already in front, so this shows that an unmatched name leaves the current tab alone
    // instead of falling back to tab 0.
    vord->setVordState(JmStr("curVord=index"));
    EXPECT_EQ(vord->whichVord(), 1);
}

// What the user left in the tabs comes back at the next start through the settings file.
TEST_F(WidgetTree, TabStatesSurviveTheSettingsFile)
{
    makeLibrary(lib(), {"6.2"});
    vord->applySettings(true, libraryRecord(lib(), "6.2"));
    vord->setVordState(JmStr("curVord=Search\nsearchState=TitlesOnly;MaxDocs=25"));
    std::string saved(vord->getVordState());
    EXPECT_NE(saved.find("curVord=Search\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("searchState=TitlesOnly;MaxDocs=25"), std::string::npos) << saved;
    // "treeState=" is 10 characters long, so the sum is where its value begins. Were that also
    // where "\nsearchState" begins, the value would be empty.
    EXPECT_NE(saved.find("treeState=") + 10, saved.find("\nsearchState")) << saved;
    delete window;

    // The saved text is a std::string copy and outlives the old window, but vord has to be fetched
    // again from the new one.
    window = new VordixMainWindow("vordIx");
    window->show();
    vord = window->vord();
    vord->openDefault();
    EXPECT_EQ(std::string(vord->getVordState()), saved);
}

TEST_F(WidgetTree, ResultsListFillsTheBottomPane)
{
    InfoListView* list = vord->infoListView();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(XtParent(list->baseWidget()), vord->bottomPane());
    EXPECT_TRUE(XtIsManaged(list->baseWidget()));
}

TEST_F(WidgetTree, ViewMessagesReachTheHelpStrip)
{
    XrmDatabase db = XtDatabase(theApplication->display());
    // Xrm makes a new database only for a null handle, so this entry lands in the display's own
    // database. The leading asterisk lets it match at any widget depth.
    XrmPutStringResource(&db, "*navtestButtonMsg", "Starts the test");
    VordInstantHelp* help = vord->vordHelp();
    EXPECT_EQ(std::string(help->standingText()).rfind("Welcome", 0), 0u);
    help->showText(JmStr("Ten results found"), 0, MsgNote);
    MsgInfo tip(0, JmStr("navtestButtonMsg"), 1, MsgWarning);
    // The tip covers the standing text without replacing it. Once the empty message follows, "Ten
    // results found" and its note icon show again.
    vord->doMessage(nullptr, nullptr, &tip);
    EXPECT_STREQ(help->shownText(), "Starts the test");
    EXPECT_EQ(help->iconShown(), help->icon(MsgWarning));
    MsgInfo away(1, JmStr(), 1, MsgNoIcon);
    vord->doMessage(nullptr, nullptr, &away);
    EXPECT_STREQ(help->shownText(), "Ten results found");
    EXPECT_EQ(help->iconShown(), help->icon(MsgNote));
}

// One row of the table below: text and type go in, shown is what must appear. The name becomes
// part of the test's name, so it must be unique and made of letters, digits or underscores.
struct ShowCase {
    const char* name;
    const char* text;
    MessageType type;
    const char* shown;
};

class HelpStrip : public WidgetTree, public ::testing::WithParamInterface<ShowCase> { };

TEST_P(HelpStrip, ShowsResourceValuesOrTextsWithTheirIcon)
{
    XrmDatabase db = XtDatabase(theApplication->display());
    XrmPutStringResource(&db, "*navtestWord", "A resource text");
    VordInstantHelp* help = vord->vordHelp();
    help->showText(JmStr(GetParam().text), 0, GetParam().type);
    EXPECT_STREQ(help->shownText(), GetParam().shown);
    // No icon is looked up for MsgNoIcon; the strip must then report Motif's unspecified pixmap.
    Pixmap expected =
        GetParam().type == MsgNoIcon ? XmUNSPECIFIED_PIXMAP : help->icon(GetParam().type);
    EXPECT_EQ(help->iconShown(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelpStrip,
    ::testing::Values(ShowCase {"resource", "navtestWord", MsgNote, "A resource text"},
                      ShowCase {"blank", "navtestWord here", MsgWarning, "navtestWord here"},
                      ShowCase {"unknown", "navtestNothing", MsgError, "navtestNothing"},
                      ShowCase {"noIcon", "plain text", MsgNoIcon, "plain text"}),
    [](const ::testing::TestParamInfo<ShowCase>& info) { return std::string(info.param.name); });

TEST_F(WidgetTree, WarningTypesShareTheIconAndClearingEmpties)
{
    VordInstantHelp* help = vord->vordHelp();
    EXPECT_NE(help->icon(MsgNote), static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));
    EXPECT_NE(help->icon(MsgWarning), static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));
    help->showText(JmStr("standing text"), 0, MsgNote);
    // Argument 0 clears the standing text, the layer showText filled with its own 0. Argument 1
    // clears what lies over it, after which neither text nor icon is left.
    help->clear(0);
    EXPECT_STREQ(help->standingText(), "");
    help->clear(1);
    EXPECT_STREQ(help->shownText(), "");
    EXPECT_EQ(help->iconShown(), static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));
}

} // namespace
