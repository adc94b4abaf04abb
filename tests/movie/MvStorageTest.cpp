// Storage streams of every kind: seek, read, write, the positioned read and its windows,
// the resource file's name, and the failure paths.

#include "movie/mv_storage.h"

#include "movie/mv_core.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <cstring>
#include <string>
#include <vector>

namespace {

unsigned char patternAt(long i)
{
    return static_cast<unsigned char>((i * 7 + i / 251) & 0xff);
}

std::string patternFile(const TempDir& dir, const char* name, long size)
{
    std::string bytes(static_cast<size_t>(size), '\0');
    for (long i = 0; i < size; i++)
        bytes[static_cast<size_t>(i)] = static_cast<char>(patternAt(i));
    return dir.write(name, bytes);
}

bool matchesPattern(const std::vector<unsigned char>& got, long from)
{
    for (size_t i = 0; i < got.size(); i++)
        if (got[i] != patternAt(from + static_cast<long>(i)))
            return false;
    return true;
}

struct StorageFixture : ::testing::Test {
    TempDir dir;
    std::vector<MVstorage> made;
    void TearDown() override
    {
        for (MVstorage s : made)
            __mvS_Destroy(s);
    }
    MVstorage keep(MVstorage s)
    {
        made.push_back(s);
        return s;
    }
    MVstorage file(long size, int flags = O_RDONLY)
    {
        MVstorage s = nullptr;
        EXPECT_EQ(__mvS_CreateWithFile(patternFile(dir, "data", size).c_str(), flags, &s), 0);
        return keep(s);
    }
};

TEST_F(StorageFixture, MemoryStreamKeepsWithinItsBlock)
{
    unsigned char block[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    MVstorage s = nullptr;
    ASSERT_EQ(__mvS_CreateWithMem(block, 10, &s), 0);
    keep(s);
    EXPECT_EQ(__mvS_FileMode(s), 2);
    unsigned char buf[4];
    int pos = -1;

    ASSERT_EQ(__mvS_Seek(s, 8, SEEK_SET, &pos), 0);
    EXPECT_EQ(__mvS_Read(s, buf, 4), -1);
    EXPECT_EQ(mvErrno, MV_ERR_MEM_BOUNDS);

    struct Case {
        int offset, whence, ok, position;
    } seeks[] = {{10, SEEK_SET, 1, 10}, {11, SEEK_SET, 0, 10}, {-1, SEEK_SET, 0, 10},
                 {-3, SEEK_CUR, 1, 7},  {-8, SEEK_CUR, 0, 7},  {-10, SEEK_END, 1, 0},
                 {1, SEEK_END, 0, 0},   {2, SEEK_CUR, 1, 2}};
    for (const Case& c : seeks) {
        SCOPED_TRACE(std::to_string(c.offset) + " from " + std::to_string(c.whence));
        EXPECT_EQ(__mvS_Seek(s, c.offset, c.whence, &pos), c.ok ? 0 : -1);
        if (!c.ok) {
            EXPECT_EQ(mvErrno, MV_ERR_MEM_BOUNDS);
        }
        // A refused seek keeps the old position.
        EXPECT_EQ(s->position, c.position);
    }
    ASSERT_EQ(__mvS_Read(s, buf, 4), 0);
    EXPECT_EQ(buf[0], 2);
    EXPECT_EQ(buf[3], 5);
    const unsigned char in[3] = {70, 71, 72};
    ASSERT_EQ(__mvS_Write(s, in, 3), 0);
    EXPECT_EQ(block[6], 70);
    EXPECT_EQ(block[8], 72);
    EXPECT_EQ(__mvS_Write(s, in, 3), -1);
    EXPECT_EQ(s->position, 9);
    EXPECT_EQ(__mvS_SeeknRead(s, 6, buf, 4), 0);
    EXPECT_EQ(buf[0], 70);
}

TEST_F(StorageFixture, DummyStreamOnlyCounts)
{
    MVstorage s = nullptr;
    ASSERT_EQ(__mvS_CreateDummy(&s), 0);
    keep(s);
    char bytes[7] = {};
    int pos = -1;
    ASSERT_EQ(__mvS_Write(s, bytes, 5), 0);
    ASSERT_EQ(__mvS_Write(s, bytes, 7), 0);
    ASSERT_EQ(__mvS_Seek(s, 0, SEEK_CUR, &pos), 0);
    EXPECT_EQ(pos, 12);
    ASSERT_EQ(__mvS_Seek(s, 0, SEEK_END, &pos), 0);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(__mvS_Read(s, bytes, 1), -1);
    EXPECT_EQ(mvErrno, MV_ERR_BAD_VALUE);
    EXPECT_EQ(__mvS_CacheFile(s, 1), -1);
}

TEST_F(StorageFixture, DescriptorStreamCountsFromWhereTheDescriptorStood)
{
    std::string path = patternFile(dir, "fd", 4096);
    int fd = open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(lseek(fd, 100, SEEK_SET), 100);
    MVstorage s = nullptr;
    ASSERT_EQ(__mvS_CreateWithFD(fd, 0, &s), 0);
    EXPECT_EQ(__mvS_FileMode(s), 2);
    EXPECT_EQ(s->baseOffset, 100);
    std::vector<unsigned char> buf(4);
    int pos = -1;
    ASSERT_EQ(__mvS_Seek(s, 0, SEEK_SET, &pos), 0);
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 100);
    ASSERT_EQ(__mvS_Read(s, buf.data(), 4), 0);
    EXPECT_TRUE(matchesPattern(buf, 100));
    ASSERT_EQ(__mvS_Seek(s, 0, SEEK_CUR, &pos), 0);
    EXPECT_EQ(pos, 4);
    ASSERT_EQ(__mvS_SeeknRead(s, 1000, buf.data(), 4), 0);
    EXPECT_TRUE(matchesPattern(buf, 1100));
    // Reading past the file's end is a failure, not a short success.
    EXPECT_EQ(__mvS_SeeknRead(s, 3990, buf.data(), 4), 0);
    EXPECT_EQ(__mvS_SeeknRead(s, 3994, buf.data(), 4), -1);
    // The descriptor stays the caller's.
    __mvS_Destroy(s);
    EXPECT_NE(fcntl(fd, F_GETFD), -1);
    close(fd);
}

TEST_F(StorageFixture, NamedFileReadsWritesAndReportsOpenFailures)
{
    MVstorage s = file(64, O_RDWR);
    ASSERT_NE(s, nullptr);
    const char text[] = "movie";
    ASSERT_EQ(__mvS_Seek(s, 10, SEEK_SET), 0);
    ASSERT_EQ(__mvS_Write(s, text, 5), 0);
    char back[5];
    ASSERT_EQ(__mvS_SeeknRead(s, 10, back, 5), 0);
    EXPECT_EQ(std::string(back, 5), "movie");

    MVstorage none = nullptr;
    EXPECT_EQ(__mvS_CreateWithFile(dir.file("missing").c_str(), O_RDONLY, &none), -1);
    EXPECT_EQ(mvErrno, ENOENT);
    MVstorage ro = file(64, O_RDONLY);
    EXPECT_EQ(__mvS_FileMode(ro), 0);
    EXPECT_EQ(__mvS_Write(ro, text, 5), -1);
    EXPECT_EQ(mvErrno, EBADF);
}

TEST_F(StorageFixture, CacheWindowsMoveOnlyAsFarAsAReadNeeds)
{
    const int W = MV_CACHE_WINDOW;
    MVstorage s = file(800000);
    ASSERT_EQ(__mvS_CacheFile(s, 1), 0);
    EXPECT_EQ(s->cacheStart, 0);
    EXPECT_EQ(s->cacheStart2, W);

    struct Case {
        int pos, count, start; // start: first window's offset after the read
    } reads[] = {
        {W - 8, 16, 0}, // straddles the two windows
        {2 * W + 5, 16, W}, // a little past the second: shift forward one block
        {W + 3, 100, W}, // inside: nothing moves
        {100, 8, 0}, // the window just before: shift back
        {600000, 64, 4 * W}, // far ahead: reload both from 524288
        {10, 4, 0}, // far behind: reload
        {799990, 10, 6 * W}, // the file's last bytes, in a short window
    };
    for (const Case& c : reads) {
        SCOPED_TRACE(c.pos);
        std::vector<unsigned char> buf(static_cast<size_t>(c.count));
        ASSERT_EQ(__mvS_SeeknRead(s, c.pos, buf.data(), c.count), 0);
        EXPECT_TRUE(matchesPattern(buf, c.pos));
        EXPECT_EQ(s->cacheStart, c.start);
        EXPECT_EQ(s->cacheStart2, c.start + W);
    }
    // Past the end, the windows hold nothing to give: a failure, as without the cache.
    std::vector<unsigned char> buf(16);
    EXPECT_EQ(__mvS_SeeknRead(s, 799990, buf.data(), 16), -1);
    // Off, the windows stay; reads go to the file again.
    ASSERT_EQ(__mvS_CacheFile(s, 0), 0);
    EXPECT_NE(s->cacheBuf, nullptr);
    ASSERT_EQ(__mvS_SeeknRead(s, 300000, buf.data(), 16), 0);
    EXPECT_TRUE(matchesPattern(buf, 300000));
}

TEST_F(StorageFixture, FailedWindowLoadsAreReported)
{
    MVstorage s = file(1000);
    ASSERT_EQ(__mvS_CacheFile(s, 1), 0);
    std::vector<unsigned char> buf(16);
    ASSERT_EQ(__mvS_SeeknRead(s, 900, buf.data(), 16), 0);
    // A descriptor that cannot be read (a directory) makes the next window load fail.
    int good = s->fd;
    s->fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(s->fd, 0);
    EXPECT_EQ(__mvS_SeeknRead(s, 700000, buf.data(), 16), -1);
    EXPECT_EQ(mvErrno, EISDIR);
    close(s->fd);
    s->fd = good;
    // The half-loaded pair is not trusted: the next read loads again and succeeds.
    ASSERT_EQ(__mvS_SeeknRead(s, 10, buf.data(), 16), 0);
    EXPECT_TRUE(matchesPattern(buf, 10));
}

TEST(StorageResource, ResourceFileNamesSitInTheDirectoryBesideTheMovie)
{
    struct Case {
        const char *word, *path, *name;
    } cases[] = {{".HSresource", "/movies/clip.mov", "/movies/.HSresource/clip.mov"},
                 {".resource", "/movies/clip.mov", "/movies/.resource/clip.mov"},
                 {".HSresource", "clip.mov", ".HSresource/clip.mov"},
                 {".resource", "a/b/", "a/b/.resource/"}};
    char buf[1024];
    for (const Case& c : cases) {
        ASSERT_EQ(__mvS_MakeResourceFileName(c.word, c.path, buf, sizeof buf), 0);
        EXPECT_STREQ(buf, c.name);
    }
    std::string longPath(1100, 'x');
    EXPECT_EQ(__mvS_MakeResourceFileName(".resource", longPath.c_str(), buf, sizeof buf), -1);
}

TEST_F(StorageFixture, ResourceFileIsOpenedFromEitherDirectory)
{
    ASSERT_EQ(mkdir(dir.file(".resource").c_str(), 0755), 0);
    dir.write(".resource/clip.mov", "RSRC");
    std::string movie = dir.write("clip.mov", "data");
    MVstorage s = nullptr, rsrc = nullptr;
    ASSERT_EQ(__mvS_CreateWithFile(movie.c_str(), O_RDONLY, &s), 0);
    keep(s);
    ASSERT_EQ(__mvS_OpenResourceFork(s, &rsrc), 0);
    keep(rsrc);
    char buf[4];
    ASSERT_EQ(__mvS_SeeknRead(rsrc, 0, buf, 4), 0);
    EXPECT_EQ(std::string(buf, 4), "RSRC");

    MVstorage mem = nullptr, none = nullptr;
    ASSERT_EQ(__mvS_CreateWithMem(buf, 4, &mem), 0);
    keep(mem);
    EXPECT_EQ(__mvS_OpenResourceFork(mem, &none), -1);
}

} // namespace

namespace {

// The positioned read is one step: threads reading the same descriptor never see each
// other's seek between their own seek and read.
TEST_F(StorageFixture, PositionedReadsOfThreadsDoNotMix)
{
    MVstorage s = file(1 << 16);
    ASSERT_NE(s, nullptr);
    std::atomic<int> wrong {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back([&, t] {
            std::vector<unsigned char> buf(64);
            for (int i = 0; i < 2000; i++) {
                int pos = ((i * 977 + t * 4099) % 1000) * 64;
                if (__mvS_SeeknRead(s, pos, buf.data(), 64) != 0 || !matchesPattern(buf, pos))
                    wrong++;
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
