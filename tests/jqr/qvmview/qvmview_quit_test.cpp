// Quitting from a view's frame: the host's quit callbacks run; without one the host process
// goes on and the engine stays usable.
#include "qvmview_fixture.h"

namespace {

int countQuit(QvmContextId, void* count, void*, void*, void*, void*)
{
    ++*static_cast<int*>(count);
    return 0;
}

TEST_F(QvmViewTest, QuitRunsTheHostsQuitCallbacksAndNeverEndsTheProcessItself)
{
    context->pg->setResource("opt_noconfirm", "TRUE");
    QvmBookId book = openGuide();
    ASSERT_NE(book, nullptr);
    QvmViewId view = QVMnewView(book, "fulltext", nullptr, "fulltext", 1, nullptr, nullptr, 0x61);
    ASSERT_NE(view, nullptr);
    // No quit callback: the test process is still here to check the view afterwards.
    EXPECT_EQ(QVMperformViewMenuAction(view, "quit"), 0);
    EXPECT_EQ(view->stamp, QVM_STAMP_ALIVE);

    int quits = 0;
    ASSERT_EQ(QVMaddApplicationCallback(context, 1, countQuit, &quits), 0);
    EXPECT_EQ(QVMperformViewMenuAction(view, "quit"), 0);
    EXPECT_EQ(quits, 1);
    QVMdestroyView(view);
    QVMdestroyBook(book);
}

} // namespace
