/*
 * Checks that a widget array starts out null, appends and copies, and that indexing past the end
 * of each array type dies with its assertion message.
 */
#include <gtest/gtest.h>

#include "vordix/widgets/GCArray.h"
#include "vordix/widgets/PixelArray.h"
#include "vordix/widgets/WidgetArray.h"

namespace {

TEST(WidgetArrayTest, NewElementsAreNullAndNothingIsOwned)
{
    WidgetArray widgets(3);
    EXPECT_STREQ("ARRAY", widgets.className());
    for (unsigned int i = 0; i < widgets.length(); i++)
        EXPECT_EQ(nullptr, widgets[i]);
    // No widget exists at this address, so the array may store, compare and copy the pointer but
    // must not dereference it.
    Widget fake = reinterpret_cast<Widget>(0x1000);
    widgets.append(fake);
    EXPECT_EQ(3, widgets.find(fake));
    WidgetArray copy(widgets);
    EXPECT_EQ(fake, copy[3]);
}

TEST(WidgetArrayTest, IndexingPastTheEndFailsItsAssertion)
{
    struct Case {
        const char* pattern;
        void (*index)();
    } cases[] = {
        {"index\\*sizeof\\(Widget\\) < num, file WidgetArray",
         [] {
             WidgetArray a(2);
             (void)a[2];
         }},
        {"index\\*sizeof\\(Pixel\\) < num, file PixelArray",
         [] {
             // A default-constructed array is empty, so even index 0 fails: 0 < 0 is false.
             PixelArray a;
             (void)a[0];
         }},
        {"index\\*sizeof\\(GC\\) < num, file GCArray",
         [] {
             GCArray a(1);
             (void)a[5];
         }},
    };
    // EXPECT_DEATH runs the call in a child process, so one aborted case does not end the loop.
    for (const Case& c : cases)
        EXPECT_DEATH(c.index(), c.pattern);
}

} // namespace
