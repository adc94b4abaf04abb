// A journal whose directory entry could not be made durable must not let a commit through.

#include "platform/rw/RWFile.h"
#include "RWTestFiles.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

// Set while a test wants the sync of a directory to fail, as on a failing disk.
bool failDirectorySync = false;

} // namespace

// This program's fsync stands in for the C library's (the store's library calls it through
// the usual symbol lookup); it fails only for directories, and only when asked to.
extern "C" int fsync(int fd)
{
    using Fsync = int (*)(int);
    static Fsync real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    struct stat info;
    if (failDirectorySync && fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

namespace {

TEST(RWJournalSync, AFailedDirectorySyncFailsTheCommitAndKeepsTheFile)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    std::string path = dir.file("data");
    {
        RWFile f(path.c_str());
        ASSERT_TRUE(f.isValid());
        ASSERT_TRUE(f.Write(1));
        failDirectorySync = true;
        EXPECT_FALSE(f.Flush());
        failDirectorySync = false;
        EXPECT_EQ(0, rwFileSize(path)) << "nothing reached the file";
        EXPECT_FALSE(rwFileExists(path + "-journal")) << "the journal that might vanish is gone";
        EXPECT_TRUE(f.Flush());
        EXPECT_EQ(4, rwFileSize(path));
    }
    RWFile again(path.c_str());
    int value = 0;
    ASSERT_TRUE(again.SeekTo(0) && again.Read(value));
    EXPECT_EQ(1, value);
}

} // namespace
