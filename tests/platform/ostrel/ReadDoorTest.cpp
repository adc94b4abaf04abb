// The reading door: a regular file opens, close-on-exec and blocking; a named pipe, a device
// or a folder is refused at once; a whole read stops at its bound; each refusal names the file
// and the reason.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/ostrel/readdoor.h"
#include "support/TempDir.h"

namespace {

TEST(ReadDoor, ARegularFileOpensCloseOnExecAndBlocking)
{
    TempDir dir;
    std::string path = dir.write("file", "text");
    int fd = RDopen(path.c_str());
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    EXPECT_FALSE(fcntl(fd, F_GETFL) & O_NONBLOCK);
    close(fd);
    std::string bytes;
    EXPECT_TRUE(RDreadWhole(path.c_str(), 4, bytes));
    EXPECT_EQ(bytes, "text");
}

TEST(ReadDoor, WhatIsNotARegularFileIsRefusedAndNamed)
{
    TempDir dir;
    std::string fifo = dir.file("fifo"), big = dir.write("big", "12345");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        size_t bound;
        int error;
        const char* reason;
    } cases[] = {
        {fifo, 100, EINVAL, "is a named pipe, not a file"},
        {dir.path(), 100, EISDIR, "is a folder"},
        {"/dev/null", 100, EINVAL, "is a device, not a file"},
        {dir.file("missing"), 100, ENOENT, "No such file or directory"},
        {big, 4, EFBIG, "larger than 4 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string why, bytes = "old";
        errno = 0;
        EXPECT_FALSE(RDreadWhole(c.path.c_str(), c.bound, bytes, &why));
        EXPECT_EQ(errno, c.error);
        EXPECT_EQ(why, c.path + ": " + c.reason);
        EXPECT_EQ(bytes, "");
        if (c.bound == 100) {
            why.clear();
            EXPECT_EQ(RDfopen(c.path.c_str(), &why), nullptr);
            EXPECT_EQ(why, c.path + ": " + c.reason);
        }
    }
}

// A caller that must read the very name in its folder refuses a link, and names it.
TEST(ReadDoor, ALinkIsRefusedWhenTheCallerAsks)
{
    TempDir dir;
    std::string path = dir.write("file", "text"), link = dir.file("link");
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    std::string bytes, why;
    EXPECT_TRUE(RDreadWhole(link.c_str(), 4, bytes));
    EXPECT_EQ(bytes, "text");
    EXPECT_FALSE(RDreadWhole(link.c_str(), 4, bytes, &why, RD_NO_LINK));
    EXPECT_EQ(why, link + ": is a symbolic link");
    EXPECT_EQ(RDfopen(link.c_str(), &why, RD_NO_LINK), nullptr);
    EXPECT_TRUE(RDreadWhole(path.c_str(), 4, bytes, &why, RD_NO_LINK));
}

// Another layer's descriptor opened without blocking is checked the same way.
TEST(ReadDoor, AnAdoptedDescriptorIsCheckedAndLosesNonBlocking)
{
    TempDir dir;
    std::string path = dir.write("file", "text");
    int fd = RDadopt(open(path.c_str(), O_RDONLY | O_NONBLOCK), path.c_str());
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(fcntl(fd, F_GETFL) & O_NONBLOCK);
    close(fd);
    std::string why;
    int folder = open(dir.path().c_str(), O_RDONLY | O_NONBLOCK);
    EXPECT_EQ(RDadopt(folder, dir.path().c_str(), &why), -1);
    EXPECT_EQ(why, dir.path() + ": is a folder");
    // Refused, the descriptor was closed.
    EXPECT_EQ(fcntl(folder, F_GETFD), -1);
    errno = ENOENT;
    EXPECT_EQ(RDadopt(-1, "gone", &why), -1);
    EXPECT_EQ(errno, ENOENT);
}

} // namespace
