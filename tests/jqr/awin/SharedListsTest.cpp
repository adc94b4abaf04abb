// Public lists between two ordinary users of one public base: a history list, a filter group
// and a query list, each saved as the windows save them (in the user's own folder of the shared
// top, held open) and each read by the other user as the windows offer them ("<login>/<name>"),
// whoever used the base first.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/annot/his.h"
#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "jqr/awin/AwinGroups.h"
#include "jqr/lwin/LwinEntry.h"
#include "platform/ostrel/owndir.h"
#include "platform/ostrel/savedoor.h"
#include "support/SystemUser.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;

// One kind of public list: its top folder, how a list naming its writer is saved in a folder
// held open, and the writer named by a list read from a path ("" when unreadable).
struct ListKind {
    const char* top;
    std::function<bool(const char* name, const std::string& writer, int folder)> save;
    std::function<std::string(const std::string& path)> writer;
};

std::vector<ListKind> kinds()
{
    return {
        {"paths",
         [](const char* name, const std::string& writer, int folder) {
             _Hist* list = HISTnew("history");
             bool saved =
                 list &&
                 HISTinsertItem(list, 0, writer.c_str(), 1, "v", "guide", 1, "ft", 0, 1, 1) == 0 &&
                 HISTsave(list, name, folder) == 0;
             HISTdestroy(list);
             return saved;
         },
         [](const std::string& path) {
             _Hist* list = HISTnew("history");
             std::string title = list && HISTload(list, path.c_str()) == 0 && HISTinqSize(list) == 1
                                     ? HISTinqTitle(list, 1)
                                     : "";
             HISTdestroy(list);
             return title;
         }},
        {"filters",
         [](const char* name, const std::string& writer, int folder) {
             AwinGroup group;
             group.name = writer;
             char why[SAVEDOOR_WHY_MAX];
             return AWINwriteGroups(name, {group}, why, sizeof why, folder);
         },
         [](const std::string& path) {
             std::vector<AwinGroup> groups;
             return AWINreadGroups(path.c_str(), &groups) && groups.size() == 1 ? groups[0].name
                                                                                : "";
         }},
        {"words",
         [](const char* name, const std::string& writer, int folder) {
             _Ilist* entries = ILISTnew(0, 1, nullptr, nullptr);
             ILISTaddL(entries, ("Words(" + writer + ")").c_str(), nullptr);
             char why[SAVEDOOR_WHY_MAX];
             bool saved = LWINsaveEntries(name, entries, why, sizeof why, folder);
             ILISTdestroy(entries);
             return saved;
         },
         [](const std::string& path) {
             FILE* in = fopen(path.c_str(), "r");
             _Ilist* entries = ILISTnew(0, 1, nullptr, nullptr);
             bool read = in && LWINreadEntries(in, entries) && ILISTinqPosnL(entries) == 1;
             std::string entry = read ? ILISTinqNameN(entries, 1) : "";
             ILISTdestroy(entries);
             if (in)
                 fclose(in);
             return entry.size() > 7 ? entry.substr(6, entry.size() - 7) : "";
         }},
    };
}

// The user's list of each kind, saved as "list" in the user's own folder of the kind's top.
bool saveAll(const std::string& base)
{
    bool saved = true;
    for (const ListKind& kind : kinds()) {
        char why[SAVEDOOR_WHY_MAX];
        int own = OWNDIRmine((base + "/" + kind.top).c_str(), 01777, 0755, why, sizeof why);
        saved = own >= 0 && kind.save("list", OWNDIRlogin(), own) && saved;
        if (own >= 0)
            close(own);
    }
    return saved;
}

// Whether every kind offers the other user's list as "<other>/list", read as that user's, and
// the user's own as "list".
bool readsBoth(const std::string& base, const std::string& other)
{
    bool read = true;
    for (const ListKind& kind : kinds()) {
        std::string top = base + "/" + kind.top;
        std::vector<std::string> shown;
        OWNDIRforEachShared(
            top.c_str(),
            [](const char* name, void* list) {
                static_cast<std::vector<std::string>*>(list)->push_back(name);
            },
            &shown);
        std::sort(shown.begin(), shown.end());
        std::vector<std::string> expected = {"list", other + "/list"};
        std::sort(expected.begin(), expected.end());
        char theirs[4096], mine[4096];
        read = read && shown == expected &&
               OWNDIRsharedPath(top.c_str(), (other + "/list").c_str(), theirs, sizeof theirs) &&
               OWNDIRsharedPath(top.c_str(), "list", mine, sizeof mine) &&
               kind.writer(theirs) == other && kind.writer(mine) == OWNDIRlogin();
        EXPECT_TRUE(read) << kind.top;
    }
    return read;
}

TEST(SharedListsTest, TwoUsersEachSharePublicListsAndReadTheOthersAsTheirs)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a second user is made by root";
    SystemUser other;
    ASSERT_TRUE(other.ok());
    TempDir dirs;
    ASSERT_TRUE(dirs.ok());
    std::string base = dirs.file("public");
    // The test's own folder lets the other user through; the base is shared as /tmp is.
    ASSERT_EQ(chmod(dirs.path().c_str(), 0755), 0);
    std::string name = other.name;
    for (bool rootFirst : {true, false}) {
        SCOPED_TRACE(rootFirst ? "root first" : "the other user first");
        fs::remove_all(base);
        fs::create_directory(base);
        ASSERT_EQ(chmod(base.c_str(), 01777), 0);
        auto otherSaves = [&] {
            EXPECT_EQ(runAsUser(other.uid, other.gid, [&] { return saveAll(base) ? 0 : 1; }), 0);
        };
        if (!rootFirst)
            otherSaves();
        EXPECT_TRUE(saveAll(base));
        if (rootFirst)
            otherSaves();
        EXPECT_TRUE(readsBoth(base, name));
        EXPECT_EQ(runAsUser(other.uid, other.gid, [&] { return readsBoth(base, "root") ? 0 : 1; }),
                  0);
    }
}

} // namespace
