// The toolkit's headers define macros (None, Bool ...) that clash with the test framework's
// names, so the framework comes first.
#include <gtest/gtest.h>

#include "jmds/JmArgs.h"

#include "support/AssertText.h"

namespace {

TEST(JmArgs, FillsToCapacityAndResets)
{
    // Two slots fill up exactly, so the third set() is the first to trip the assertion.
    // EXPECT_DEATH runs that call in a child process, so the count here stays at 2.
    JmArgs args(2);
    int target = 0;
    args.set("pointer", &target);
    args.set("number", -3);
    EXPECT_EQ(2u, args.count());
    EXPECT_STREQ("pointer", args.list()[0].name);
    EXPECT_EQ(reinterpret_cast<XtArgVal>(&target), args.list()[0].value);
    EXPECT_EQ(-3, static_cast<int>(args.list()[1].value));
    EXPECT_DEATH(args.set("third", 1), assertionPattern("_count < _max", "JmArgs"));
    args.reset();
    EXPECT_EQ(0u, args.count());
    args.set("again", 1);
    args.set("twice", 2);
    EXPECT_EQ(2u, args.count());
    EXPECT_STREQ("twice", args.list()[1].name);
}

TEST(JmArgs, PointersKeepEveryBit)
{
    static_assert(sizeof(XtArgVal) >= sizeof(void*), "argument values hold pointers");
    JmArgs args(1);
    // The address is never dereferenced. It needs 47 bits, so a value squeezed through a 32-bit
    // int would lose the leading 0x7fff and compare unequal.
    void* high = reinterpret_cast<void*>(0x7fff12345678UL);
    args.set("widget", high);
    EXPECT_EQ(high, reinterpret_cast<void*>(args.list()[0].value));
}

TEST(JmArgs, ZeroCapacityAcceptsNothing)
{
    // With a maximum of zero even the first set() fails, since 0 < 0 is false.
    JmArgs args(0);
    EXPECT_EQ(0u, args.count());
    EXPECT_DEATH(args.set("any", 0), assertionPattern("_count < _max", "JmArgs"));
}

} // namespace
