/*
 * Drives a real finder widget with synthetic key presses and compares what its callback announces
 * with what the field then holds. The fixture builds the finder in its own shell and registers a
 * listener; type() sends the keys one by one and pumps events until the listener has heard
 * something new. The announced text and the field's text can differ, so the tests check both.
 */
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <Xm/Form.h>
#include <Xm/TextF.h>

#include <string>
#include <vector>

#include "vordix/widgets/ActiveFinder.h"
#include "ViewsTestSupport.h"

namespace {

class Listener : public WfCallbackObject {
public:
    void found(WfCallbackObject*, void*, void* callData)
    {
        heard.push_back(static_cast<const char*>(callData));
    }
    std::vector<std::string> heard;
};

class ActiveFinderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell = makeShell("finderShell", 300, 60);
        finder = new ActiveFinder("ivFind", shell);
        finder->addCallback(ActiveFinder::newFindStringCallback, &listener, &Listener::found);
        finder->show();
        XtRealizeWidget(shell);
        ASSERT_TRUE(waitViewable(finder->entryWidget()));
    }
    void TearDown() override
    {
        delete finder;
        XtDestroyWidget(shell);
    }
    // Types keys and waits until each has been announced or has changed the field.
    void type(const std::vector<KeySym>& keys)
    {
        for (KeySym k : keys) {
            // The count is taken before the key goes out, so the wait ends on this key's own
            // announcement and the next key is not sent early.
            size_t before = listener.heard.size();
            sendKey(finder->entryWidget(), k);
            ASSERT_TRUE(pumpUntil([&] { return listener.heard.size() > before; }));
        }
    }
    Widget shell = nullptr;
    ActiveFinder* finder = nullptr;
    Listener listener;
};

TEST_F(ActiveFinderTest, BuildsItsWidgetTree)
{
    EXPECT_STREQ("ActiveFinder", finder->className());
    EXPECT_STREQ("ivFind", XtName(finder->baseWidget()));
    EXPECT_STREQ("entry", XtName(finder->entryWidget()));
    EXPECT_NE(nullptr, XtNameToWidget(finder->baseWidget(), "finderLabel"));
    EXPECT_STREQ("", static_cast<const char*>(finder->entry()));
}

TEST_F(ActiveFinderTest, TypingAnnouncesEachPrefix)
{
    type({XK_a, XK_b});
    EXPECT_EQ((std::vector<std::string> {"a", "ab"}), listener.heard);
    EXPECT_STREQ("ab", static_cast<const char*>(finder->entry()));
}

TEST_F(ActiveFinderTest, BackspaceAnnouncesTheTextBeforeTheDeletion)
{
    type({XK_a, XK_b, XK_BackSpace});
    // The third announcement is still "ab" although the field already holds "a" once the key is
    // handled.
    EXPECT_EQ((std::vector<std::string> {"a", "ab", "ab"}), listener.heard);
    EXPECT_STREQ("a", static_cast<const char*>(finder->entry()));
}

TEST_F(ActiveFinderTest, ReplacingASelectionAppendsTheInsertedText)
{
    type({XK_a, XK_b});
    // Positions 1 to 2 cover just the "b". Typing x then leaves "ax" in the field, while the
    // announcement is the old "ab" with "x" appended.
    XmTextFieldSetSelection(finder->entryWidget(), 1, 2,
                            XtLastTimestampProcessed(XtDisplay(shell)));
    type({XK_x});
    EXPECT_EQ("abx", listener.heard.back());
    EXPECT_STREQ("ax", static_cast<const char*>(finder->entry()));
}

TEST_F(ActiveFinderTest, ClearEmptiesSilently)
{
    type({XK_a, XK_b});
    listener.heard.clear();
    finder->clear();
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_STREQ("", static_cast<const char*>(finder->entry()));
    type({XK_c});
    // Hearing "c" alone, not "abc", shows that the silent clear really emptied the text
    // announcements are built from.
    EXPECT_EQ((std::vector<std::string> {"c"}), listener.heard);
}

} // namespace
