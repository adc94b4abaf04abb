// The registry makes the local source kinds from their configuration strings and reads their
// location texts back.

#include "locations/framework/InfoTypeMgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Opens a registry with one configuration string for each local kind, then reads a location text
// of each and expects printRep to return exactly that text. The fields must therefore stand in the
// order in which their kind writes them.
TEST(LocalSourcesRegistry, KindsAreCreatedAndReadTheirLocationTexts)
{
    InfoTypeMgr registry;
    JmStrArray configs;
    for (const char* config : {"ManPage|path=/m", "TaskCard|defaultOS=6.2", "RelNotes|path=/r",
                               "Quorvel|breviaLib=/b", "AppLaunch"})
        configs.append(config);
    ASSERT_TRUE(registry.init("", configs));
    const char* texts[] = {
        "1|ManPage|Cmd=ls|Title=list|Section=1",
        "2|TaskCard|Name=addUser|Title=Adding a user",
        "3|RelNotes|App=dev|Chapter=3",
        "4|Quorvel|Title=Adding a Printer",
        "5|AppLaunch|Cmd=/usr/bin/x|Args=-a b|Desc=Editor",
    };
    for (const char* text : texts) {
        std::unique_ptr<InfoLoc> loc(registry.makeInfoLoc(text));
        ASSERT_TRUE(loc) << text;
        EXPECT_STREQ(text, static_cast<char*>(loc->printRep()));
        // Reading a text does not show that the manager came up, so its state is checked
        // separately.
        EXPECT_TRUE(loc->mgr()->initialized()) << text;
    }
}

} // namespace
