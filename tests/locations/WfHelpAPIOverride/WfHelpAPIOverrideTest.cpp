// A program's own help-request function replaces the library's for the whole process, the
// library's own calls included (this test program defines KWBHelpMsg).

#include <gtest/gtest.h>

#include "locations/sources/WfHelpAPI.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> requests;

} // namespace

extern "C" int KWBHelpMsg(const char* key, const char* book, const char* userData)
{
    requests.push_back(std::string(key ? key : "-") + "/" + (book ? book : "-") + "/" +
                       (userData ? userData : "-"));
    return 7;
}

TEST(WfHelpAPIOverride, TheLibrarysCallsReachTheProgramsFunction)
{
    requests.clear();
    EXPECT_EQ(7, KWBHelpIndexMsg("index", "book"));
    EXPECT_EQ(7, KWBHelpMsg("key", nullptr, "data"));
    EXPECT_EQ(std::vector<std::string>({"index/book/-", "key/-/data"}), requests);
    EXPECT_EQ(1, KWBHelpInit(nullptr, nullptr, nullptr));
}
