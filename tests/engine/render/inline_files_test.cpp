// Inline object files named by absolute paths: the name handed on to be opened is the one that
// was checked, so a link swapped between the check and the open cannot lead out of the allowed
// folders.
#include <gtest/gtest.h>

#include <errno.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/os.h"
#include "engine/render/InlineFiles.h"
#include "support/CheckedThenSwapped.h"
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

std::string contents(FILE* file)
{
    std::string text;
    for (int c; file && (c = fgetc(file)) != EOF;)
        text += (char)c;
    if (file)
        fclose(file);
    return text;
}

// A folder on the checked name swapped for a link between the check and the open: the reader
// that opens the checked name gets nothing, where a plain open reads the file outside.
TEST(InlineFiles, AFolderSwappedAfterTheCheckIsRefusedAtTheOpen)
{
    TempDir dir;
    std::string path = checkedThenSwapped(dir, "figure", "figure", "secret");
    ASSERT_FALSE(path.empty());
    ASSERT_EQ(contents(fopen(path.c_str(), "rb")), "secret") << "the swap did not take";
    errno = 0;
    EXPECT_EQ(OSfopenChecked(path.c_str(), "rb"), nullptr);
    EXPECT_EQ(errno, EACCES);
    // A name nobody checked opens as fopen opens it; checked again, the swapped name is refused.
    EXPECT_EQ(contents(OSfopenChecked(dir.file("secret/figure").c_str(), "rb")), "secret");
    InlineFiles files;
    files.addRoot(dir.file("allowed").c_str());
    std::string again;
    EXPECT_FALSE(files.resolve(nullptr, 0, dir.file("allowed/sub/figure").c_str(), &again));
    // The file checked where it now lies opens.
    ASSERT_TRUE(files.resolve(nullptr, 0, dir.file("allowed/old/figure").c_str(), &again));
    EXPECT_EQ(contents(OSfopenChecked(again.c_str(), "rb")), "figure");
}

} // namespace
