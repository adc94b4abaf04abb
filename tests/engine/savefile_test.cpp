// Saves through the temporary-file-and-rename helper: a linked file stays linked, its target
// gets the text and keeps its mode, and nothing is left beside it.
#include "engine/base/savefile.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine_support.h"

namespace {

// Each case builds its files by hand, saves through saved, and then checks the result on disk with
// stat, lstat, readAll and entries instead of relying on the helper's return value alone. Opening,
// writing and committing happen in that order inside saved, which is true only when the commit
// returns 0. A fresh temporary folder per test keeps the entry counts exact.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool saved(const std::string& path, const std::string& text)
{
    _SaveFile* save = SAVEFILEopen(path.c_str());
    if (!save)
        return false;
    fputs(text.c_str(), SAVEFILEstream(save));
    return SAVEFILEcommit(save) == 0;
}

int entries(const std::string& folder)
{
    int count = 0;
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened counts as 0. The test on the second character skips "." and
    // ".." but still counts a hidden name such as ".tmp", so a leftover dot file shows up.
    while (struct dirent* entry = dir ? readdir(dir) : nullptr)
        count += entry->d_name[0] != '.' || entry->d_name[1] > '.';
    if (dir)
        closedir(dir);
    return count;
}

} // namespace

TEST(SaveFile, ALinkedFileIsSavedIntoItsTargetKeepingItsMode)
{
    EngineTmpDir tmp;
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
            // The empty link text of the "absolute" row stands for the target's full path, known
            // only at run time.
            ASSERT_EQ(symlink(*c.link ? c.link : target.c_str(), named.c_str()), 0);
        }
        EXPECT_TRUE(saved(named, "new"));
        struct stat st;
        ASSERT_EQ(lstat(named.c_str(), &st), 0);
        EXPECT_EQ(S_ISLNK(st.st_mode), c.link != nullptr);
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        // The mode is compared first; only then is mode 0 opened up, so that readAll can read the
        // text.
        if (c.mode == 0)
            chmod(target.c_str(), 0600);
        EXPECT_EQ(readAll(target), "new");
        EXPECT_EQ(entries(folder), 2); // the file or link, and data/
        EXPECT_EQ(entries(folder + "/data"), c.link ? 1 : 0);
    }
}

TEST(SaveFile, ANewNameGetsANewFile)
{
    EngineTmpDir tmp;
    EXPECT_TRUE(saved(tmp.file("fresh"), "text"));
    EXPECT_EQ(readAll(tmp.file("fresh")), "text");
    EXPECT_EQ(entries(tmp.path()), 1);
}
