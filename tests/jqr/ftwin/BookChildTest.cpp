// The book frame inside a host's widget: its bottom form follows the lookup setting, and the
// host's destroying its widget runs the close procedure and leaves an object that the owner
// can still delete. The application frame has no widget and keeps nothing.
#include "FtwinFixture.h"

#include <Xm/Form.h>

#include "jqr/bkchild/BookChild.h"
#include "jqr/mgr/MgrForm.h"
#include "jqr/qvxwin/Qvxwin.h"

namespace {

class BookChildTest : public FtwinTest {
protected:
    void SetUp() override
    {
        FtwinTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the code
        // below would go on without a display.
        if (IsSkipped())
            return;
        host = XtVaAppCreateShell("host", "Jqr", topLevelShellWidgetClass, pg->display, XmNwidth,
                                  500, XmNheight, 400, nullptr);
        form = XtVaCreateManagedWidget("hostform", xmFormWidgetClass, host, nullptr);
    }
    void TearDown() override
    {
        // The window goes before the host because its widgets live inside the host's form. After a
        // skip both pointers are still null.
        delete child;
        if (host)
            XtDestroyWidget(host);
        FtwinTest::TearDown();
    }
    // The fixture keeps the window and deletes it in TearDown, so a test that deletes it earlier
    // must clear the pointer. The check is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value.
    BookChild* makeChild(long flags)
    {
        child = new BookChild(pg, nullptr, form, "ftwin", "Book", FtwinOwner::callback, flags);
        child->_clientData = &owner;
        std::string priv = home.path() + "/private";
        EXPECT_EQ(child->init(flags, sampleFunctionFile().c_str(), priv.c_str(), priv.c_str()), 1);
        return child;
    }
    static void closed(void* count) { ++*static_cast<int*>(count); }

    Widget host = nullptr, form = nullptr;
    BookChild* child = nullptr;
};

} // namespace

TEST_F(BookChildTest, WithoutAPanelTheBottomFormStaysHidden)
{
    makeChild(FTWIN_HAS_TOC);
    // The form is created even without a lookup panel; it is only left unmanaged and so takes no
    // room.
    ASSERT_TRUE(child->_bottomForm);
    EXPECT_FALSE(XtIsManaged(child->_bottomForm->widget));
    EXPECT_EQ(child->_lookup, nullptr);
    EXPECT_EQ(child->_mainForm, nullptr);
}

TEST_F(BookChildTest, HidingThePanelHidesTheWholeBottomForm)
{
    makeChild(FTWIN_HAS_TOC | FTWIN_HAS_LOOKUP);
    ASSERT_TRUE(child->_lookup);
    EXPECT_TRUE(XtIsManaged(child->_bottomForm->widget));
    XtRealizeWidget(host);
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(host); }));
    screenshot("embedded-frame");
    // Hiding and showing go through the window's own command handler, and the whole form must
    // follow, not just the panel in it.
    child->_item(FTWIN_HIDE_LOOKUP, 1);
    EXPECT_FALSE(XtIsManaged(child->_bottomForm->widget));
    child->_item(FTWIN_SHOW_LOOKUP, 1);
    EXPECT_TRUE(XtIsManaged(child->_bottomForm->widget));
}

TEST_F(BookChildTest, TheHostsDestructionClosesTheWindowOnceAndLeavesItToItsOwner)
{
    // The second round has no close procedure set, and the destruction must then pass without a
    // call.
    for (bool withClose : {true, false}) {
        makeChild(FTWIN_HAS_LOOKUP);
        int closes = 0;
        if (withClose)
            child->setCloseInfo(closed, &closes);
        XtDestroyWidget(host);
        // Cleared at once, so that TearDown cannot destroy the same widget again if the test stops
        // early.
        host = nullptr;
        pumpPg(
            pg, [] { return false; }, 5);
        EXPECT_EQ(closes, withClose ? 1 : 0);
        // The owner deletes the window afterwards; nothing of the host's is touched.
        delete child;
        child = nullptr;
        // A new host for the next round; the last one is left to TearDown.
        host = XtVaAppCreateShell("host", "Jqr", topLevelShellWidgetClass, pg->display, XmNwidth,
                                  500, XmNheight, 400, nullptr);
        form = XtVaCreateManagedWidget("hostform", xmFormWidgetClass, host, nullptr);
    }
}

TEST(Qvxwin, HasNoWidgetAndNeverCalls)
{
    Pg* pg = menuPg();
    if (!pg)
        GTEST_SKIP() << "no X server";
    int calls = 0;
    // The return type is spelled out because "return 1" alone would make it int, and the lambda
    // would not convert to the handler's type.
    auto handler = [](Qvxwin*, void* count, QvxwinMsg, void*) -> char {
        ++*static_cast<int*>(count);
        return 1;
    };
    Qvxwin* frame = new Qvxwin(pg, nullptr, handler, &calls, "Vordix");
    EXPECT_EQ(frame->widget, nullptr);
    EXPECT_EQ(frame->pg, pg);
    delete frame;
    // Checked after the delete, so a call made during destruction would count too.
    EXPECT_EQ(calls, 0);
}
