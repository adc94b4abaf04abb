// The X error trap: what it takes, what it leaves to the handler before it, nesting, several
// displays and threads.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/wf/WfXErrorTrap.h"
#include "support/Eventually.h"

namespace {

int handled = 0;

int countingHandler(Display*, XErrorEvent*)
{
    handled++;
    return 0;
}

// A request the server refuses: no window has this id.
void refusedRequest(Display* display)
{
    XUnmapWindow(display, 0x7fffffe);
}

class WfXErrorTrapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no X display";
        handled = 0;
        before = XSetErrorHandler(countingHandler);
    }
    void TearDown() override
    {
        if (!display)
            return;
        XSetErrorHandler(before);
        XCloseDisplay(display);
    }
    Display* display = nullptr;
    XErrorHandler before = nullptr;
};

struct Case {
    const char* name;
    // Makes requests under traps; says whether the traps noted what they should.
    std::function<bool(Display*)> run;
    // Errors that reach the handler before the traps.
    int passedOn;
};

const std::vector<Case> cases = {
    {"an error inside the trap is noted, not passed on",
     [](Display* d) {
         WfXErrorTrap trap(d);
         refusedRequest(d);
         return trap.failed();
     },
     0},
    {"a request that succeeds fails nothing",
     [](Display* d) {
         WfXErrorTrap trap(d);
         XSync(d, False);
         return !trap.failed();
     },
     0},
    {"an error of a request made before the trap reaches the handler before",
     [](Display* d) {
         refusedRequest(d);
         WfXErrorTrap trap(d);
         return !trap.failed();
     },
     1},
    {"nested traps: the inner takes its own errors, the outer those after it",
     [](Display* d) {
         WfXErrorTrap outer(d);
         bool innerFailed;
         {
             WfXErrorTrap inner(d);
             refusedRequest(d);
             innerFailed = inner.failed();
         }
         bool outerClean = !outer.failed();
         refusedRequest(d);
         return innerFailed && outerClean && outer.failed();
     },
     0},
    {"a null display traps nothing",
     [](Display*) {
         WfXErrorTrap trap(nullptr);
         return !trap.failed();
     },
     0},
};

TEST_F(WfXErrorTrapTest, TakesTheErrorsOfItsOwnRequests)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handled = 0;
        EXPECT_TRUE(c.run(display));
        XSync(display, False);
        EXPECT_EQ(handled, c.passedOn);
        // The handler before the traps is back.
        EXPECT_EQ(XSetErrorHandler(countingHandler), countingHandler);
    }
}

TEST_F(WfXErrorTrapTest, ErrorsOfAnotherDisplayReachTheHandlerBefore)
{
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    {
        WfXErrorTrap trap(display);
        refusedRequest(other);
        XSync(other, False);
        EXPECT_FALSE(trap.failed());
    }
    EXPECT_EQ(handled, 1);
    XCloseDisplay(other);
}

// Movie playback makes requests on the display from threads of its own while the event loop
// traps its GL calls: traps of two threads that end out of order each take their own errors
// and leave the handler as they found it.
TEST_F(WfXErrorTrapTest, TrapsOfTwoThreadsEndingOutOfOrder)
{
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    auto first = std::make_unique<WfXErrorTrap>(display);
    std::unique_ptr<WfXErrorTrap> second;
    bool secondFailed = false;
    // Each display is used by one thread at a time.
    std::thread([&] {
        second = std::make_unique<WfXErrorTrap>(other);
        refusedRequest(other);
        secondFailed = second->failed();
    }).join();
    EXPECT_TRUE(secondFailed);
    refusedRequest(display);
    EXPECT_TRUE(first->failed());
    first.reset();
    // The second trap still takes its display's errors.
    refusedRequest(other);
    XSync(other, False);
    EXPECT_EQ(handled, 0);
    second.reset();
    EXPECT_EQ(XSetErrorHandler(countingHandler), countingHandler);
    refusedRequest(other);
    XSync(other, False);
    EXPECT_EQ(handled, 1);
    XCloseDisplay(other);
}

// A trap that another thread begins on the display while this thread's lives (a playback thread
// beside the main one) is not given this thread's errors, nor this one the other's success.
TEST_F(WfXErrorTrapTest, TwoThreadsTrapsOnOneDisplayEachGetTheirOwnErrors)
{
    std::atomic<bool> otherBegan {false}, mineRequested {false};
    bool otherFailed = true, mineFailed = false;
    std::thread other;
    {
        WfXErrorTrap mine(display);
        other = std::thread([&] {
            WfXErrorTrap theirs(display);
            otherBegan = true;
            eventually([&] { return mineRequested.load(); });
            otherFailed = theirs.failed();
        });
        // Where nothing holds the other trap back it begins before this thread's request; the
        // wait is bounded, as it may wait for this trap to end.
        eventually([&] { return otherBegan.load(); }, 2000);
        refusedRequest(display);
        XFlush(display);
        mineRequested = true;
        mineFailed = mine.failed();
    }
    other.join();
    EXPECT_TRUE(mineFailed);
    EXPECT_FALSE(otherFailed);
    EXPECT_EQ(handled, 0);
}

} // namespace
