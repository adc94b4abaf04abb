/*
 * Drives the SubVord base through a tab whose own operations are empty, so that what the tests see
 * comes from the shared message, help and results code. A Receiver registered for both callbacks
 * copies what it hears, and the tests compare those copies with tables of expected values. The
 * instant help test also needs a realized, visible button, since it works with crossing events. A
 * separate table checks the line that WfUnimplemented writes to standard error.
 */
#include <gtest/gtest.h>

#include <Xm/Form.h>
#include <Xm/PushB.h>

#include <string>
#include <vector>

#include "vordix/views/MsgInfo.h"
#include "vordix/controller/SubVord.h"
#include "ViewsTestSupport.h"
#include "vordix/widgets/WfUnimplemented.h"

namespace {

// A tab with nothing of its own: the ten operations do nothing.
class PlainTab : public SubVord {
public:
    PlainTab(const char* name, Widget parent) : SubVord(name)
    {
        _w = XtVaCreateManagedWidget(name, xmFormWidgetClass, parent, nullptr);
    }
    int hasSelection() override { return 0; }
    void selExpandAll() override { }
    void selExpand() override { }
    void selCollapse() override { }
    void selRetrieveDocs() override { }
    void selRetrieveAllSubdocs() override { }
    void selSearchUnder() override { }
    JmStrArray lastEvent() override { return JmStrArray(); }
    void redoEvent(HistoryEvent*) override { }
    VordState* curState() override { return nullptr; }
};

struct Seen {
    int clear;
    std::string text;
    int transient;
    int type;
};

class Receiver : public WfCallbackObject {
public:
    // Copies every field while the call runs, so a test can read the record later without relying
    // on the lifetime of the call data. The text is turned into a std::string and so must not be
    // null, even for a clearing message.
    void message(WfCallbackObject*, void*, void* callData)
    {
        MsgInfo* m = static_cast<MsgInfo*>(callData);
        seen.push_back({m->clear, static_cast<const char*>(m->text), m->transient, m->type});
    }
    void results(WfCallbackObject*, void*, void* callData) { lastResults = callData; }
    std::vector<Seen> seen;
    // Starts at a value that is not null, so a null delivered by the callback differs from no call
    // at all.
    void* lastResults = reinterpret_cast<void*>(1);
};

class SubVordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell = makeShell("subVordShell", 200, 100);
        tab = new PlainTab("searchTab", shell);
        tab->addCallback(SubVord::messageCallback, &receiver, &Receiver::message);
        tab->addCallback(SubVord::resultsCallback, &receiver, &Receiver::results);
    }
    void TearDown() override
    {
        // The tab goes first, while the shell that holds its form still exists.
        delete tab;
        XtDestroyWidget(shell);
    }
    Widget shell = nullptr;
    PlainTab* tab = nullptr;
    Receiver receiver;
};

TEST_F(SubVordTest, CallbackNamesAreTheControllers)
{
    EXPECT_STREQ("sdMessageCallback", SubVord::messageCallback);
    EXPECT_STREQ("sdResultsCallback", SubVord::resultsCallback);
}

TEST_F(SubVordTest, MessagesCarryTheirFields)
{
    struct Case {
        bool clear;
        const char* text;
        int transient;
        MessageType type;
        // The last number is the type as an integer: 0 for MsgNote, 1 for MsgWarning, 2 for
        // MsgError. Clearing gives 3 with an empty text, whatever type the row names, because
        // clearMsg takes only the transient flag.
        Seen expected;
    } cases[] = {
        {false, "statusReady", 0, MsgNote, {0, "statusReady", 0, 0}},
        {false, "Nothing was found.", 0, MsgError, {0, "Nothing was found.", 0, 2}},
        {false, "checking", 1, MsgWarning, {0, "checking", 1, 1}},
        {true, nullptr, 0, MsgNote, {1, "", 0, 3}},
        {true, nullptr, 1, MsgNote, {1, "", 1, 3}},
    };
    for (const Case& c : cases) {
        // Emptied for each row, so the count of one below proves that a call sends exactly one
        // message.
        receiver.seen.clear();
        if (c.clear)
            tab->clearMsg(static_cast<unsigned char>(c.transient));
        else
            tab->showMsg(c.text, static_cast<unsigned char>(c.transient), c.type);
        ASSERT_EQ(1u, receiver.seen.size());
        const Seen& s = receiver.seen[0];
        EXPECT_EQ(c.expected.clear, s.clear);
        EXPECT_EQ(c.expected.text, s.text);
        EXPECT_EQ(c.expected.transient, s.transient);
        EXPECT_EQ(c.expected.type, s.type);
    }
}

TEST_F(SubVordTest, InstantHelpOnEnterAndLeave)
{
    Widget button = XtVaCreateManagedWidget("svSearchButton", xmPushButtonWidgetClass,
                                            tab->baseWidget(), nullptr);
    tab->setupInstantHelp(button);
    XtRealizeWidget(shell);
    ASSERT_TRUE(waitViewable(button));
    // Forgets messages that real crossings may have caused while the window came up under the
    // pointer.
    receiver.seen.clear();

    sendCrossing(button, EnterNotify);
    // Waits for the enter message before the leave is sent, which fixes the order of the two
    // records.
    ASSERT_TRUE(pumpUntil([this] { return receiver.seen.size() >= 1; }));
    sendCrossing(button, LeaveNotify);
    ASSERT_TRUE(pumpUntil([this] { return receiver.seen.size() >= 2; }));

    ASSERT_EQ(2u, receiver.seen.size());
    EXPECT_EQ(0, receiver.seen[0].clear);
    // The message carries the resource name, built from the widget name plus "Msg", and not the
    // wording stored under it.
    EXPECT_EQ("svSearchButtonMsg", receiver.seen[0].text);
    EXPECT_EQ(1, receiver.seen[0].transient);
    EXPECT_EQ(MsgNote, receiver.seen[0].type);
    EXPECT_EQ(1, receiver.seen[1].clear);
    EXPECT_EQ("", receiver.seen[1].text);
    EXPECT_EQ(1, receiver.seen[1].transient);
    EXPECT_EQ(MsgNoIcon, receiver.seen[1].type);
}

TEST_F(SubVordTest, NullResultsReachTheReceiver)
{
    tab->callCallbacks(SubVord::resultsCallback, nullptr);
    EXPECT_EQ(nullptr, receiver.lastResults);
}

TEST(WfUnimplementedTest, WritesTheReport)
{
    struct Case {
        bool withWidget;
        const char* name;
        const char* expected;
    } cases[] = {
        {false, "OsFrame::apply", "The member function OsFrame::apply()  was invoked\n"},
        {true, "HowToViewUI::selExpand",
         "The member function HowToViewUI::selExpand()  was invoked by reporter\n"},
    };
    Widget shell = makeShell("unimplementedShell", 10, 10);
    // Left unmanaged: the report needs only the widget's name, which becomes the " by reporter"
    // ending.
    Widget reporter = XtVaCreateWidget("reporter", xmPushButtonWidgetClass, shell, nullptr);
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        WfUnimplemented(c.withWidget ? reporter : nullptr, c.name);
        EXPECT_EQ(c.expected, testing::internal::GetCapturedStderr());
    }
    XtDestroyWidget(shell);
}

} // namespace
