// Saved settings of the print box: the save dialog's list, saving the user's spooler options
// to ".vqprc" and each printer's options to its settings file, and reading them back.

#include "PrintUiFixture.h"
#include "support/WindowWithdrawn.h"

#include <Xm/List.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <pwd.h>
#include <sys/stat.h>

namespace {

class PuiSettings : public PrintBoxTest {
protected:
    void SetUp() override
    {
        PrintBoxTest::SetUp();
        printer("alpha", "First queue");
        printer("beta", "Second queue");
        makeClass("team", "alpha");
        struct passwd* pw = getpwuid(getuid());
        user = pw ? pw->pw_name : "";
    }
    std::vector<std::string> saveList(Widget box, bool selectedOnly)
    {
        XmString* items = nullptr;
        int count = 0;
        XtVaGetValues(PB(box).saveList, selectedOnly ? XmNselectedItems : XmNitems, &items,
                      selectedOnly ? XmNselectedItemCount : XmNitemCount, &count, nullptr);
        std::vector<std::string> names;
        for (int i = 0; i < count; i++) {
            char* text = nullptr;
            XmStringGetLtoR(items[i], const_cast<char*>(XmFONTLIST_DEFAULT_TAG), &text);
            names.push_back(text ? text : "");
            XtFree(text);
        }
        return names;
    }
    // Presses the box's save button, once the window manager has let go of the save dialog if
    // it was taken down: shown again before then, twm can lose it with its frame. Pressed while
    // the dialog is shown, it stays.
    void pressSave(Widget box)
    {
        ASSERT_TRUE(puiPump([&] { return mayShowAgain(PB(box).saveDialog); }));
        press(PuiPrintBoxGetChild(box, PuiDIALOG_SAVE_BUTTON));
    }
    // Answers the save dialog once it is on the screen, as a user does.
    void answer(Widget box, int reason)
    {
        ASSERT_TRUE(puiPump([&] { return shellShown(PB(box).saveDialog); }));
        XmSelectionBoxCallbackStruct cbs = {};
        cbs.reason = reason;
        XtCallCallbacks(PB(box).saveDialog, reason == XmCR_OK ? XmNokCallback : XmNapplyCallback,
                        &cbs);
    }
    void select(Widget box, int position)
    {
        XmListSelectPos(PB(box).printerSelectionList, position, True);
    }
    std::string user;
};

TEST_F(PuiSettings, TheSaveDialogOffersChangedPrintersElseTheSelectedOneButNoClass)
{
    Widget box = makeBox();
    XtManageChild(box);
    pressSave(box);
    EXPECT_EQ(saveList(box, false), std::vector<std::string> {"alpha"});
    EXPECT_EQ(saveList(box, true), std::vector<std::string> {"alpha"});
    // Pressed again while open: nothing changes.
    XmListDeselectAllItems(PB(box).saveList);
    pressSave(box);
    EXPECT_TRUE(saveList(box, true).empty());
    // Taken down once on the screen, as a user's hand would go.
    ASSERT_TRUE(puiPump([&] { return shellShown(PB(box).saveDialog); }));
    XtUnmanageChild(PB(box).saveDialog);

    XmTextFieldSetString(PB(box).specOptionsText, const_cast<char*>("duplex"));
    select(box, 2);
    XmTextFieldSetString(PB(box).specOptionsText, const_cast<char*>("tray=2"));
    select(box, 3); // the class
    pressSave(box);
    EXPECT_EQ(saveList(box, true), (std::vector<std::string> {"alpha", "beta"}));
    ASSERT_TRUE(puiPump([&] { return shellShown(PB(box).saveDialog); }));
    XtUnmanageChild(PB(box).saveDialog);

    Widget other = makeBox();
    select(other, 3);
    press(PuiPrintBoxGetChild(other, PuiDIALOG_SAVE_BUTTON));
    EXPECT_TRUE(saveList(other, false).empty());
}

TEST_F(PuiSettings, SavedSettingsAreReadBackByANewBox)
{
    Widget box = makeBox();
    PuiPrintBoxPart& p = PB(box);
    XmToggleButtonSetState(p.copyToggle, True, True);
    XmToggleButtonSetState(p.mailToggle, True, True);
    XmToggleButtonSetState(p.messageToggle, True, True);
    XmTextFieldSetString(p.bannerText, const_cast<char*>("Q3 - draft"));
    XmTextFieldSetString(p.specOptionsText, const_cast<char*>("-o\"tray 2\""));
    pressSave(box);
    answer(box, XmCR_OK);
    EXPECT_EQ(log.reasons, std::vector<int> {PuiCR_SAVE});
    EXPECT_EQ(slurp(dir.file(".vqprc")), "-c -m -w -t\"Q3 - draft\" \n");
    EXPECT_EQ(slurp(root + "/settings/alpha/" + user), "-o\"tray 2\"\n");
    EXPECT_FALSE(p.printerOptionsTable[0].changed);
    // Saved again without an edit: only the selected printer is offered.
    pressSave(box);
    EXPECT_EQ(saveList(box, false), std::vector<std::string> {"alpha"});

    _SLReset(); // as a new program would start
    Widget again = makeBox();
    PuiPrintBoxPart& q = PB(again);
    EXPECT_TRUE(XmToggleButtonGetState(q.copyToggle));
    EXPECT_TRUE(XmToggleButtonGetState(q.mailToggle));
    EXPECT_TRUE(XmToggleButtonGetState(q.messageToggle));
    EXPECT_TRUE(XmToggleButtonGetState(q.customTitleToggle));
    EXPECT_EQ(fieldText(q.bannerText), "Q3 - draft");
    EXPECT_EQ(fieldText(q.specOptionsText), "-o\"tray 2\"");
    select(again, 2);
    EXPECT_EQ(fieldText(q.specOptionsText), "");
}

TEST_F(PuiSettings, WithNothingSelectedOnlyTheSpoolerOptionsAreSaved)
{
    Widget box = makeBox();
    XmTextFieldSetString(PB(box).specOptionsText, const_cast<char*>("duplex"));
    pressSave(box);
    XmListDeselectAllItems(PB(box).saveList);
    answer(box, XmCR_OK);
    EXPECT_EQ(log.reasons, std::vector<int> {PuiCR_SAVE});
    EXPECT_EQ(slurp(dir.file(".vqprc")), "\n");
    EXPECT_EQ(access((root + "/settings/alpha/" + user).c_str(), F_OK), -1);
    EXPECT_TRUE(PB(box).printerOptionsTable[0].changed);
}

TEST_F(PuiSettings, AFailedSaveStopsAndKeepsTheRestChanged)
{
    Widget box = makeBox();
    XmTextFieldSetString(PB(box).specOptionsText, const_cast<char*>("duplex"));
    select(box, 2);
    XmTextFieldSetString(PB(box).specOptionsText, const_cast<char*>("tray=2"));
    rmdir((root + "/settings/alpha").c_str()); // nowhere to save alpha's options
    log.reasons.clear();
    pressSave(box);
    answer(box, XmCR_OK);
    EXPECT_EQ(log.reasons, std::vector<int> {PuiCR_ERROR});
    EXPECT_EQ(log.value, 26);
    EXPECT_TRUE(PB(box).printerOptionsTable[0].changed);
    EXPECT_TRUE(PB(box).printerOptionsTable[1].changed);
    EXPECT_EQ(access((root + "/settings/beta/" + user).c_str(), F_OK), -1);
}

TEST_F(PuiSettings, AdministratorsAlsoSaveForAllUsers)
{
    if (user != "root")
        GTEST_SKIP() << "only root and lp save for all users";
    Widget box = makeBox();
    Widget dialog = PB(box).saveDialog;
    XmString ok = nullptr, apply = nullptr;
    char* title = nullptr;
    XtVaGetValues(dialog, XmNokLabelString, &ok, XmNapplyLabelString, &apply, nullptr);
    XtVaGetValues(XtParent(dialog), XmNtitle, &title, nullptr);
    EXPECT_STREQ(title, "Save Settings");
    char *okText = nullptr, *applyText = nullptr;
    XmStringGetLtoR(ok, const_cast<char*>(XmFONTLIST_DEFAULT_TAG), &okText);
    XmStringGetLtoR(apply, const_cast<char*>(XmFONTLIST_DEFAULT_TAG), &applyText);
    EXPECT_STREQ(okText, "Save - Personal");
    EXPECT_STREQ(applyText, "Save - All Users");
    EXPECT_TRUE(XtIsManaged(XmSelectionBoxGetChild(dialog, XmDIALOG_APPLY_BUTTON)));
    EXPECT_FALSE(XtIsManaged(XmSelectionBoxGetChild(dialog, XmDIALOG_HELP_BUTTON)));
    EXPECT_FALSE(XtIsManaged(XmSelectionBoxGetChild(dialog, XmDIALOG_TEXT)));
    XtFree(okText);
    XtFree(applyText);
    XmStringFree(ok);
    XmStringFree(apply);

    XmTextFieldSetString(PB(box).specOptionsText, const_cast<char*>("duplex"));
    pressSave(box);
    answer(box, XmCR_APPLY);
    EXPECT_FALSE(XtIsManaged(dialog));
    EXPECT_EQ(slurp(root + "/settings/alpha/defaultSettings"), "duplex\n");
    EXPECT_EQ(log.reasons, std::vector<int> {PuiCR_SAVE});
}

TEST_F(PuiSettings, UnreadableSettingsFallBackToTheResources)
{
    // A folder where the file should be, and a printer file that is a folder too.
    mkdir(dir.file(".vqprc").c_str(), 0755);
    mkdir((root + "/settings/alpha/" + user).c_str(), 0755);
    Arg a[2];
    XtSetArg(a[0], PuiNjobTitle, "From resources");
    XtSetArg(a[1], PuiNmail, True);
    Widget box = makeBox({a[0], a[1]});
    EXPECT_TRUE(log.reasons.empty());
    EXPECT_EQ(fieldText(PB(box).bannerText), "From resources");
    EXPECT_TRUE(XmToggleButtonGetState(PB(box).mailToggle));
    EXPECT_EQ(fieldText(PB(box).specOptionsText), "");
    EXPECT_STREQ(PB(box).printerOptionsTable[0].options, "");
    // Saving over them fails and says so.
    pressSave(box);
    answer(box, XmCR_OK);
    EXPECT_EQ(log.reasons, std::vector<int> {PuiCR_ERROR});
}

} // namespace
