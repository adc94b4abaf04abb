// The engine error relay: error 2340 reaches the hook, the warning and its kill button, and
// the registration goes with the relay.
#include "BooksTestSupport.h"

#include <memory>
#include <string>
#include <vector>

#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include "locations/books/JmErr.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfSharedDialogs.h"
#include "support/ReadFile.h"
#include "support/Spawn.h"
#include "support/XTestSupport.h"

namespace {

class CountingErr : public JmErr {
public:
    using JmErr::JmErr;
    void processTableErr() override { ++tableErrors; }
    int tableErrors = 0;
};

// Calls the context's error callback as the engine does: (text, number, null, 0).
void report(QvmContextId context, int number)
{
    QvmApplicationCallbackProc callback = nullptr;
    void* data = nullptr;
    ASSERT_EQ(QVMinqApplicationCallback(context, QVM_ERROR_CALLBACK, &callback, &data), 0);
    ASSERT_NE(callback, nullptr);
    callback(context, data, const_cast<char*>("text"),
             reinterpret_cast<void*>(static_cast<intptr_t>(number)), nullptr, nullptr);
}

using JmErrTest = BooksTest;

TEST_F(JmErrTest, OnlyError2340ReachesTheHook)
{
    CountingErr relay(context);
    for (int number : {2339, 2131, 0, 2341})
        report(context, number);
    EXPECT_EQ(relay.tableErrors, 0);
    report(context, 2340);
    EXPECT_EQ(relay.tableErrors, 1);
}

TEST_F(JmErrTest, TheRelayUnregistersItselfAndNothingElse)
{
    {
        CountingErr relay(context);
    }
    QvmApplicationCallbackProc callback = nullptr;
    void* data = nullptr;
    QVMinqApplicationCallback(context, QVM_ERROR_CALLBACK, &callback, &data);
    EXPECT_EQ(callback, nullptr);
    {
        CountingErr relay(context);
        QVMsetErrCallback(context, EngineMessages::record, &messages);
    }
    QVMinqApplicationCallback(context, QVM_ERROR_CALLBACK, &callback, &data);
    EXPECT_EQ(data, &messages);
}

// A relay that outlives its context leaves the context alone.
TEST_F(JmErrTest, ARelayDestroyedAfterItsContextLeavesItAlone)
{
    QvmContextId other =
        QVMnewContextServer(VORDIX_SOURCE_DIR "/data/jqr", dirs.file("private").c_str(),
                            dirs.file("public").c_str(), 0);
    ASSERT_NE(other, nullptr);
    auto relay = std::make_unique<CountingErr>(other);
    report(other, 2340);
    EXPECT_EQ(relay->tableErrors, 1);
    QVMdestroyContext(other);
    EXPECT_FALSE(QVMisLiveContext(other));
    relay.reset();
    EXPECT_TRUE(QVMisLiveContext(context));
}

// A program of its own derives the relay, linked against the library alone, and destroys it
// after its context: run as it stands, and under valgrind, which sees every read or write of
// freed memory (the address sanitizer's own tree cannot run under it, and checks it itself).
TEST_F(JmErrTest, AProgramDerivesTheRelayFromTheLibraryAlone)
{
    const std::vector<std::string> program = {VORDIX_BINARY_DIR "/books_derived_relay",
                                              VORDIX_SOURCE_DIR "/data/jqr", dirs.file("private"),
                                              dirs.file("public")};
    EXPECT_EQ(runProgramStatus(program, SpawnStreams()), 0);
#if !defined(__SANITIZE_ADDRESS__)
    std::vector<std::string> checked = {"valgrind", "-q", "--error-exitcode=3", "--leak-check=no"};
    checked.insert(checked.end(), program.begin(), program.end());
    SpawnStreams streams;
    streams.errorFile = dirs.file("valgrind.txt");
    EXPECT_EQ(runProgramStatus(checked, streams), 0) << readFile(streams.errorFile);
#endif
}

TEST_F(JmErrTest, TheWarningOffersToKillFurtherMessages)
{
    XrmDatabase db = XtDatabase(theApplication->display());
    XrmPutLineResource(&db, "*narrowErr: the table is too narrow");
    JmErr relay(context);
    EXPECT_STREQ(relay.acceptLabel(), "Ok");
    EXPECT_STREQ(relay.killLabel(), "Kill Message");
    relay.setLastErr(2340, nullptr);
    EXPECT_EQ(JmErr::showErr(&relay), True);
    EXPECT_EQ(postedWarning(), "the table is too narrow");
    EXPECT_EQ(relay.lastErr(), 0);
    WfMessageDialog* dialog = getTheWarningDialog();
    XtCallCallbacks(dialog->baseWidget(), XmNcancelCallback, nullptr);
    EXPECT_EQ(relay.cancelErr(), 1);
    EXPECT_EQ(postedWarning(), "");
    EXPECT_EQ(JmErr::showErr(&relay), True);
    EXPECT_EQ(postedWarning(), "");
    // Queued from the event loop, it runs once.
    relay.setCancelErr(0);
    relay.queueShowErr(theApplication->appContext());
    EXPECT_TRUE(pumpUntil([] { return postedWarning() == "the table is too narrow"; }));
    forgetPosted();
}

} // namespace
