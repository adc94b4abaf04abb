// The save door: every case of the shared save table, links kept with their target's mode,
// and the reason of a refusal naming the file.
#include "platform/ostrel/savedoor.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/ReadFile.h"
#include "support/SaveCases.h"
#include "support/TempDir.h"

namespace {

bool saved(const std::string& path, const std::string& text, std::string* why = nullptr,
           mode_t newMode = 0644)
{
    char reason[SAVEDOOR_WHY_MAX] = "";
    int answer = SAVEDOORwrite(path.c_str(), text.data(), text.size(), newMode, reason, sizeof reason);
    if (why)
        *why = reason;
    return answer == 0;
}

int entries(const std::string& folder)
{
    int count = 0;
    DIR* dir = opendir(folder.c_str());
    while (struct dirent* entry = dir ? readdir(dir) : nullptr)
        count += entry->d_name[0] != '.' || entry->d_name[1] > '.';
    if (dir)
        closedir(dir);
    return count;
}

} // namespace

TEST(SaveDoor, HoldsEverySaveCase)
{
    expectSaveCases([](const std::string& name) { return saved(name, "new text"); });
    SaveTarget settings;
    settings.privateFile = true;
    expectSaveCases([](const std::string& name) { return saved(name, "new text", nullptr, 0600); },
                    settings);
}

TEST(SaveDoor, ALinkedFileIsSavedIntoItsTargetKeepingItsMode)
{
    TempDir tmp;
    struct Case {
        const char* name;
        const char* link; // the link's text, relative or absolute; null for no link
        mode_t mode;
    } cases[] = {
        {"plain", nullptr, 0640},
        {"relative", "data/settings", 0600},
        {"absolute", "", 0644},
        {"locked", "data/settings", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string folder = tmp.file(c.name);
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(mkdir((folder + "/data").c_str(), 0700), 0);
        std::string target = c.link ? folder + "/data/settings" : folder + "/settings";
        std::ofstream(target) << "old";
        ASSERT_EQ(chmod(target.c_str(), c.mode), 0);
        std::string named = folder + "/settings";
        if (c.link) {
            ASSERT_EQ(symlink(*c.link ? c.link : target.c_str(), named.c_str()), 0);
        }
        EXPECT_TRUE(saved(named, "new"));
        struct stat st;
        ASSERT_EQ(lstat(named.c_str(), &st), 0);
        EXPECT_EQ(S_ISLNK(st.st_mode), c.link != nullptr);
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        if (c.mode == 0)
            chmod(target.c_str(), 0600);
        EXPECT_EQ(readFile(target), "new");
        EXPECT_EQ(entries(folder), 2); // the file or link, and data/
        EXPECT_EQ(entries(folder + "/data"), c.link ? 1 : 0);
    }
}

TEST(SaveDoor, ANewNameGetsANewFile)
{
    TempDir tmp;
    EXPECT_TRUE(saved(tmp.file("fresh"), "text"));
    EXPECT_EQ(readFile(tmp.file("fresh")), "text");
    EXPECT_EQ(entries(tmp.path()), 1);
}

TEST(SaveDoor, ARefusalNamesTheFileAndTheReason)
{
    TempDir tmp;
    ASSERT_EQ(mkdir(tmp.file("folder").c_str(), 0755), 0);
    ASSERT_EQ(symlink("gone/file", tmp.file("dangling").c_str()), 0);
    ASSERT_EQ(mkfifo(tmp.file("pipe").c_str(), 0644), 0);
    // A link whose text ends in "/" names a folder, never a file to make.
    ASSERT_EQ(symlink("fresh/", tmp.file("slashed").c_str()), 0);
    struct Case {
        const char* name;
        const char* reason;
    } cases[] = {
        {"folder", "it is a folder"},
        {"folder/", "it names a folder"},
        {"dangling", "cannot go through gone: No such file or directory"},
        {"pipe", "it is not a regular file"},
        {"none/file", "cannot go through none: No such file or directory"},
        {"slashed", "the link slashed leads to a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_FALSE(saved(tmp.file(c.name), "new", &why));
        EXPECT_EQ(why, tmp.file(c.name) + ": " + c.reason);
    }
    EXPECT_EQ(entries(tmp.path()), 4);
}

// A name as long as a folder's entry may be is saved, new or replaced: the temporary file
// beside it keeps within the same bound.
TEST(SaveDoor, ANameOfAnyLengthAnEntryMayHaveIsSaved)
{
    TempDir tmp;
    for (size_t length : {size_t(245), size_t(246), size_t(250), size_t(255)}) {
        SCOPED_TRACE(length);
        std::string name = tmp.file(std::string(length, 'n'));
        std::string why;
        EXPECT_TRUE(saved(name, "first", &why)) << why;
        EXPECT_TRUE(saved(name, "second", &why)) << why;
        EXPECT_EQ(readFile(name), "second");
        EXPECT_EQ(unlink(name.c_str()), 0);
        EXPECT_EQ(entries(tmp.path()), 0);
    }
}
