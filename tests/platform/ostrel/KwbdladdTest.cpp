// Adding shared libraries by the names callers have always used: the GL libraries and the 3D
// toolkit load under their Debian names, other names as they stand, missing ones fail.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "platform/ostrel/kwbdladd.h"

namespace {

TEST(KwbdladdTest, NamesMapToTheLibrariesDebianShips)
{
    const struct {
        const char* asked;
        const char* loaded;
    } names[] = {{"libGL.so", "libGL.so.1"},
                 {"libGLU.so", "libGLU.so.1"},
                 {"libTessaly.so.2", "libInventor.so.1"},
                 {"libTessalyXt.so.2", "libInventorXt.so.1"},
                 {"libm.so.6", "libm.so.6"}};
    for (const auto& n : names)
        EXPECT_STREQ(kwbdlname(n.asked), n.loaded) << n.asked;
    EXPECT_EQ(kwbdlname(nullptr), nullptr);
}

TEST(KwbdladdTest, LoadsOnceAndFailsForMissingLibraries)
{
    EXPECT_EQ(kwbdladd("libGLU.so", 1), 0);
    EXPECT_EQ(kwbdladd("libGLU.so", 0), 0);
    // Its functions are there for everyone now.
    EXPECT_NE(dlsym(RTLD_DEFAULT, "gluErrorString"), nullptr);
    EXPECT_EQ(kwbdladd("libNoSuchLibrary.so.9", 1), -1);
    EXPECT_EQ(kwbdladd("", 1), -1);
    EXPECT_EQ(kwbdladd(nullptr, 1), -1);
}

} // namespace
