// Every build stages the engine data folder, a build with nothing to do too: links already
// right are left as they are, a wrong one is put right and a missing one made again.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/Spawn.h"
#include "support/TempDir.h"
#include "vordix_build_paths.h"

namespace {

// The link's own inode, 0 when path is no link.
ino_t linkInode(const std::string& path)
{
    struct stat st = {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) ? st.st_ino : 0;
}

std::string linkTarget(const std::string& path)
{
    char buffer[4096];
    ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

TEST(StageDataDir, LeavesRightLinksAloneAndPutsTheOthersRight)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    for (const char* name : {"config/a", "icons/b", "styles/c", "misc/d", "ps/e"})
        dir.write(std::string("source/") + name, "x");
    const std::string source = dir / "source", out = dir / "out";
    const std::string stage = VORDIX_SOURCE_DIR "/scripts/data/stage-data-dir";
    ASSERT_TRUE(runProgram({stage, source, out}));
    const ino_t config = linkInode(out + "/config");
    ASSERT_NE(0u, config);
    ASSERT_EQ(0, unlink((out + "/icons").c_str()));
    ASSERT_EQ(0, symlink(dir.path().c_str(), (out + "/icons").c_str()));
    ASSERT_EQ(0, unlink((out + "/styles").c_str()));

    ASSERT_TRUE(runProgram({stage, source, out}));
    EXPECT_EQ(config, linkInode(out + "/config")) << "a right link made again";
    for (const char* name : {"config", "icons", "styles"})
        EXPECT_EQ(source + "/" + name, linkTarget(out + "/" + name)) << name;
    // The folders the build makes itself are not linked.
    for (const char* name : {"misc", "ps"})
        EXPECT_EQ(0u, linkInode(out + "/" + name)) << name;
}

} // namespace
