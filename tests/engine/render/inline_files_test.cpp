// Inline object files named by absolute paths: the name handed on to be opened is the one that
// was checked, so a link swapped between the check and the open cannot lead out of the allowed
// folders.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/InlineFiles.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct stat identity(const std::string& path)
{
    struct stat st {};
    stat(path.c_str(), &st);
    return st;
}

TEST(InlineFiles, TheResolvedNameIsTheFileThatWasChecked)
{
    TempDir dir;
    fs::create_directories(dir.file("allowed"));
    fs::create_directories(dir.file("secret"));
    std::ofstream(dir.file("allowed/figure.rgb")) << "figure";
    std::ofstream(dir.file("secret/key")) << "secret";
    std::string link = dir.file("allowed/link");
    fs::create_symlink(dir.file("allowed/figure.rgb"), link);
    InlineFiles files;
    files.addRoot(dir.file("allowed").c_str());

    std::string path;
    ASSERT_TRUE(files.resolve(nullptr, 0, link.c_str(), &path));
    struct stat checked = identity(dir.file("allowed/figure.rgb"));
    // The link now leads out of the allowed folder; what was resolved still names the figure.
    fs::remove(link);
    fs::create_symlink(dir.file("secret/key"), link);
    struct stat opened = identity(path);
    EXPECT_EQ(opened.st_dev, checked.st_dev);
    EXPECT_EQ(opened.st_ino, checked.st_ino);

    // Asked again, the link is refused.
    std::string again = "untouched";
    EXPECT_FALSE(files.resolve(nullptr, 0, link.c_str(), &again));
    EXPECT_EQ(again, "untouched");
}

} // namespace
