// A topic tree nested two hundred thousand levels deep, far deeper than the call stack would
// reach: the navigator starts on it, shows its root and first topic, or the whole chain opened
// to its last topic as the saved state asks, and ends normally, saving the state it showed.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "NavigatorTestSupport.h"
#include "RunningNavigator.h"
#include "support/TempDir.h"

namespace {

TEST(DeepTopicTree, TheNavigatorStartsOnATreeTwoHundredThousandLevelsDeep)
{
    struct Case {
        const char* saved; // the tree state saved before the start, if any
        const char* shown; // the tree state saved at the end
    } cases[] = {{"", "n1"}, {"treeState=n200000\n", "n200000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        TempDir home;
        std::string lib = home.file("lib");
        makeLibrary(lib, {"9.2"});
        {
            std::ofstream tree(lib + "/9.2/structs.tree");
            tree << "0|n0| |Root|\n";
            for (int d = 1; d <= 200000; d++)
                tree << d << "|n" << d << "| |Topic|\n";
        }
        home.write(".vordixrc",
                   std::string("saveOnExit=1\nnetAvailable=0\nVordState:\ncurVord=Tree\n") +
                       c.saved);
        RunningNavigator nav(home.path(), {navigatorProgram, "-lib", lib, "-os", "9.2", "-xrm",
                                           "*watchLibrary: False"});
        ASSERT_TRUE(nav.waitWindow("Vordixon -- Ostrel 9.2", 120000))
            << "the navigator did not start";
        ASSERT_EQ(nav.close(120000), 0);
        std::string rc = readFile(home.file(".vordixrc"));
        EXPECT_NE(rc.find(std::string("\ntreeState=") + c.shown + "\n"), std::string::npos) << rc;
    }
}

} // namespace
