// Inline object files named by absolute paths: the name handed on to be opened is the one that
// was checked, so a link swapped between the check and the open cannot lead out of the allowed
// folders.
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/os.h"
#include "engine/render/InlineFiles.h"
#include "platform/ostrel/readdoor.h"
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

// What a book names is read only as a regular file: a named pipe, a device or a folder is
// refused at once whichever reader asks (pictures, CGM, sounds, movies and DVI open with
// OSopenChecked or OSfopenChecked, inline texts are read whole with readText), a text past the
// bound is refused before it is read, and the reason names the file and what is wrong.
TEST(InlineFiles, WhatABookNamesPassesTheReadingDoor)
{
    TempDir dir;
    fs::create_directories(dir.file("allowed/folder"));
    ASSERT_EQ(mkfifo(dir.file("allowed/pipe").c_str(), 0600), 0);
    // A writer holds the pipe open, so that an open that waits on it returns at once.
    int writer = open(dir.file("allowed/pipe").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    std::string big = dir.write("allowed/big.txt", "");
    ASSERT_EQ(truncate(big.c_str(), 8ll << 30), 0);
    std::string nul = dir.write("allowed/nul.txt", std::string(1 << 20, '\0'));
    std::string plain = dir.write("allowed/plain.txt", "text");
    const struct {
        std::string name;
        bool opens; // the checked opens give a descriptor
        bool read; // the text is read whole
        const char* reason; // in the line that names the file, when refused
    } cases[] = {
        {dir.file("allowed/pipe"), false, false, "is a named pipe, not a file"},
        {dir.file("allowed/folder"), false, false, "is a folder"},
        {"/dev/zero", false, false, "is a device, not a file"},
        {big, true, false, "larger than"},
        {nul, true, true, ""},
        {plain, true, true, ""},
    };
    InlineFiles files;
    files.addRoot(dir.file("allowed").c_str());
    files.addRoot("/dev");
    for (const auto& c : cases) {
        std::string path;
        bool resolved = files.resolve(nullptr, 0, c.name.c_str(), &path);
        if (!resolved) {
            EXPECT_NE(std::string(c.reason), "") << c.name << ": refused";
            EXPECT_EQ(RDwhy(c.name.c_str()), c.name + ": " + c.reason);
            path = c.name;
        }
        int fd = OSopenChecked(path.c_str(), O_RDONLY);
        EXPECT_EQ(fd >= 0, c.opens) << c.name;
        if (fd >= 0)
            close(fd);
        FILE* stream = OSfopenChecked(path.c_str(), "rb");
        EXPECT_EQ(stream != nullptr, c.opens) << c.name;
        if (stream)
            fclose(stream);
        std::string text, why;
        EXPECT_EQ(InlineFiles::readText(path, &text, &why), c.read) << c.name;
        if (c.read)
            EXPECT_EQ(text.size(), (size_t)fs::file_size(path)) << c.name;
        else
            EXPECT_NE(why.find(path + ": " + c.reason), std::string::npos) << why;
    }
    close(writer);
}

} // namespace
