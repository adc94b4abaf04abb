// Block cache: recycling order, write-back, failed write-backs, files under a small descriptor
// limit, and the byte, line and search operations of cached files.
#include "engine/base/bio.h"
#include "engine/base/bio_private.h"
#include "engine_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Opens cached files and block pools for the tests and keeps track of them, so that whatever a
// test leaves open is destroyed afterwards. Files go before pools, because their unwritten blocks
// live there, and at the end no descriptor may be left. Tests that need a handle's final result,
// such as a failed write-back, destroy it early through close, which takes it off the list.
class BlockCache : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (_Bio* f : files_)
            BIOdestroy(f);
        for (_BioPool* p : pools_)
            BIOdestroyPool(p);
        EXPECT_EQ(BIO__NUM_FDS, 0);
    }
    _Bio* open(_BioPool* pool, const std::string& path, int flags = O_RDWR | O_CREAT)
    {
        // A null pool is allowed and makes such handles share one. A failed open gives null and is
        // not recorded, so there is nothing to destroy later.
        _Bio* f = BIOnew(pool, path.c_str(), flags, 0644);
        if (f)
            files_.push_back(f);
        return f;
    }
    // Destroys a handle that open() made and reports BIOdestroy's result.
    int close(_Bio* f)
    {
        // Takes the handle off the list first, or TearDown would destroy it a second time. The
        // handle must be on the list: erasing at the end position is not allowed.
        files_.erase(std::find(files_.begin(), files_.end(), f));
        return BIOdestroy(f);
    }
    _BioPool* pool(int size, int count)
    {
        _BioPool* p = BIOnewPool(size, count);
        if (p)
            pools_.push_back(p);
        return p;
    }
    std::string content(_Bio* f, long offset, int length)
    {
        std::string out(length, '\0');
        // Reads at the given offset, apart from the handle's own position. At the end of the file
        // fewer bytes come back and the string shrinks to them; an error gives an empty string.
        int n = BIOmemRead(f, out.data(), length, offset);
        out.resize(n < 0 ? 0 : n);
        return out;
    }

    EngineTmpDir dir_;

private:
    std::vector<_Bio*> files_;
    std::vector<_BioPool*> pools_;
};

// A read hook that notes the offset of each block fetched from the file. A read served from the
// cache leaves no entry, which is how the test tells hits from loads.
void recordLoad(void* data, char*, long offset, int)
{
    static_cast<std::vector<long>*>(data)->push_back(offset);
}

TEST_F(BlockCache, FirstLoadedIsFirstReplaced)
{
    _BioPool* p = pool(4096, 2);
    // The file has three blocks and the pool two, so the third block can only come in by pushing
    // another out.
    _Bio* f = open(p, dir_.write("three", std::string(3 * 4096, 'x')), O_RDONLY);
    ASSERT_TRUE(f);
    std::vector<long> loads;
    BioReadHookArg hook = {recordLoad, &loads};
    ASSERT_EQ(BIOctl(f, 0, &hook), 0);

    char byte;
    // If the block unused for longest were replaced, the fourth read would drop 4096 and the last
    // one would hit, leaving only three loads. The fourth load of offset 0 proves that the order
    // of loading decides.
    for (long offset : {0L, 4096L, 0L, 8192L, 0L})
        ASSERT_EQ(BIOmemRead(f, &byte, 1, offset), 1);
    // The third read hits; the fourth recycles offset 0, loaded first though used last.
    EXPECT_EQ(loads, (std::vector<long> {0, 4096, 8192, 0}));
}

TEST_F(BlockCache, BucketsOfBlockAddresses)
{
    _BioPool* p = pool(4096, 7);
    // The pool makes two buckets for each block. The expected bucket numbers below belong to a
    // pool of this shape.
    ASSERT_EQ(p->bucketCount, 14);
    struct {
        dev_t device;
        ino_t inode;
        long offset;
        uint32_t bucket;
    } cases[] = {
        {0, 1, 0, 3},
        {0, 0, 8192, 1}, // the mixed key has bit 31 set: the shift copies it
        {5, 5, 8192, 1}, // device and inode cancel out
        {(dev_t)1 << 32, 0, 8192, 1}, // only the low 32 bits take part
    };
    for (auto& c : cases)
        EXPECT_EQ(_BIObucketOf(p, c.device, c.inode, c.offset), c.bucket);
}

TEST_F(BlockCache, PoolShapesAreChecked)
{
    // Zero and negative values are tried for size and count in turn, with the other value valid,
    // so each check is reached by itself.
    struct {
        int size, count;
    } bad[] = {{0, 4}, {4096, 0}, {-1, 4}, {4096, -2}};
    for (auto& c : bad) {
        // Clears the error of the case before, so the code read below comes from this call.
        BIOclearError();
        EXPECT_EQ(BIOnewPool(c.size, c.count), nullptr);
        EXPECT_EQ(BIOgetError(), BIO_ERR_ARGUMENT);
    }
}

TEST_F(BlockCache, ReshapingKeepsOrWritesBackData)
{
    _BioPool* p = pool(4096, 4);
    std::string path = dir_ / "reshape";
    _Bio* f = open(p, path);
    ASSERT_TRUE(f);
    ASSERT_EQ(BIOwrite(f, "hello", 5), 5);

    // Fewer blocks of the same size keep the cached, unwritten bytes.
    ASSERT_EQ(BIOresizePool(p, 4096, 2), 0);
    // The file on disk is still empty, so the "hello" read next can only come from the block kept
    // in memory.
    EXPECT_EQ(readFile(path), "");
    EXPECT_EQ(content(f, 0, 5), "hello");

    // A new block size writes the dirty block back before dropping every block.
    ASSERT_EQ(BIOresizePool(p, 1024, 2), 0);
    EXPECT_EQ(readFile(path), "hello");
    EXPECT_EQ(content(f, 0, 5), "hello");
}

TEST_F(BlockCache, DestroyWritesBack)
{
    std::string path = dir_ / "written";
    _Bio* f = open(nullptr, path);
    ASSERT_TRUE(f);
    // The letters repeat every 26 bytes, which no power of two is a multiple of, so neighbouring
    // blocks differ and a block written to the wrong place would show.
    std::string data(10000, '\0');
    for (size_t i = 0; i < data.size(); i++)
        data[i] = (char)('a' + i % 26);
    ASSERT_EQ(BIOwrite(f, data.data(), (int)data.size()), (int)data.size());
    EXPECT_LT(readFile(path).size(), data.size()); // the last blocks are still cached
    EXPECT_EQ(close(f), 0);
    EXPECT_EQ(readFile(path), data);
}

TEST_F(BlockCache, FlushWritesDirtyBlocks)
{
    std::string path = dir_ / "flushed";
    _Bio* f = open(nullptr, path);
    ASSERT_TRUE(f);
    ASSERT_EQ(BIOputs(f, "line\n"), 5);
    // Nothing reaches the file before the flush: BIOputs only fills a cached block.
    EXPECT_EQ(readFile(path), "");
    EXPECT_EQ(BIOflush(f), 0);
    EXPECT_EQ(readFile(path), "line\n");
}

TEST_F(BlockCache, FailedWriteBackIsReportedByDestroy)
{
    // Every write to /dev/full fails with "no space left", while opening it succeeds. BIOwrite
    // still reports 4 bytes, as it only reaches the cache, so the loss first shows in the result
    // of BIOdestroy, which callers must check.
    _Bio* full = open(nullptr, "/dev/full", O_RDWR);
    ASSERT_TRUE(full);
    ASSERT_EQ(BIOwrite(full, "lost", 4), 4);
    EXPECT_EQ(close(full), -1);
    EXPECT_EQ(BIOgetError(), BIO_ERR_WRITE);
}

TEST_F(BlockCache, RecycledBlockKeepsDataWhenWriteBackFails)
{
    // With a single block, any use of one file needs the block the other one holds.
    _BioPool* p = pool(4096, 1);
    _Bio* full = open(p, "/dev/full", O_RDWR);
    _Bio* other = open(p, dir_.write("other", "other bytes"), O_RDONLY);
    ASSERT_TRUE(full && other);
    ASSERT_EQ(BIOwrite(full, "kept", 4), 4);

    char buffer[16];
    // The read fails with a write error: the block must be written back before it can be reused,
    // that fails, and dropping it would lose "kept".
    EXPECT_EQ(BIOmemRead(other, buffer, 5, 0), -1); // needs the only block, which cannot go
    EXPECT_EQ(BIOgetError(), BIO_ERR_WRITE);
    EXPECT_EQ(content(full, 0, 4), "kept"); // still cached and dirty
    // Destroying the handle reports the failure but gives the block up, so the other file can be
    // read from now on.
    EXPECT_EQ(close(full), -1);
    EXPECT_EQ(content(other, 0, 5), "other");
}

TEST_F(BlockCache, MoreFilesThanDescriptors)
{
    _BioPool* p = pool(512, 3); // few blocks, so that most transfers need a descriptor
    std::vector<_Bio*> handles;
    std::vector<std::string> paths, expected;
    const int files = 12;
    for (int i = 0; i < files; i++) {
        paths.push_back(dir_ / ("f" + std::to_string(i)));
        handles.push_back(open(p, paths.back()));
        ASSERT_TRUE(handles.back());
        // Set after the first open, since an earlier value would be overwritten.
        if (i == 0)
            BIO__MAX_FDS = 3; // the limit is computed when the first handle opens
        expected.emplace_back();
    }
    for (int round = 0; round < 40; round++)
        for (int i = 0; i < files; i++) {
            std::string piece = std::to_string(i) + ":" + std::to_string(round) + ";";
            // The filling grows from 0 to 300 letters and starts again every seventh round, so
            // pieces end at changing places and often cross a 512-byte block. Round 6 of file 2
            // writes "2:6;" and 300 times "c", 304 bytes in all.
            piece += std::string(round % 7 * 50, (char)('a' + i));
            ASSERT_EQ(BIOwrite(handles[i], piece.data(), (int)piece.size()), (int)piece.size());
            expected[i] += piece;
            ASSERT_LE(BIO__NUM_FDS, 3);
        }
    for (int i = 0; i < files; i++) {
        // Asks for ten bytes more than were written, so a file that came out too long would be
        // noticed.
        EXPECT_EQ(content(handles[i], 0, (int)expected[i].size() + 10), expected[i]);
        ASSERT_LE(BIO__NUM_FDS, 3);
    }
    // All handles are closed before the files are compared, as closing writes back the blocks
    // still in the cache.
    for (int i = 0; i < files; i++)
        EXPECT_EQ(close(handles[i]), 0);
    for (int i = 0; i < files; i++)
        EXPECT_EQ(readFile(paths[i]), expected[i]);
}

TEST_F(BlockCache, LeastRecentlyUsedDescriptorIsClosed)
{
    _BioPool* p = pool(4096, 2);
    std::vector<_Bio*> handles;
    // Eleven files share ten descriptors, so opening the last one closes the descriptor of the
    // first, unused for longest. Reading the first file then opens it again at the cost of the
    // second, and the count stays at 10.
    for (int i = 0; i < 11; i++) {
        handles.push_back(open(p, dir_.write("d" + std::to_string(i), "data")));
        ASSERT_TRUE(handles.back());
        if (i == 0)
            BIO__MAX_FDS = 10;
    }
    EXPECT_EQ(handles[0]->fd, -1);
    EXPECT_GE(handles[1]->fd, 0);
    EXPECT_EQ(content(handles[0], 0, 4), "data"); // reopens the first file
    EXPECT_GE(handles[0]->fd, 0);
    EXPECT_EQ(handles[1]->fd, -1);
    EXPECT_EQ(BIO__NUM_FDS, 10);
}

// A file renamed over while its handle's descriptor was closed to make room is another file:
// the handle does not read it (its cached blocks belong to the old one), and says why.
TEST_F(BlockCache, AFileReplacedUnderItsNameIsNotReadThroughTheOldHandle)
{
    // With one block in the pool, reading another file drops the block of "book", so a later read
    // of it has to go to the file.
    _BioPool* p = pool(512, 1);
    std::string path = dir_.write("book", std::string(2048, 'o'));
    std::vector<_Bio*> handles {open(p, path)};
    ASSERT_TRUE(handles[0]);
    BIO__MAX_FDS = 2;
    EXPECT_EQ(content(handles[0], 0, 4), "oooo");
    std::string fresh = dir_.write("book.new", std::string(2048, 'n'));
    // A rename puts another file under the name. A descriptor still open would go on reading the
    // old file; only opening by name meets the new one.
    ASSERT_EQ(rename(fresh.c_str(), path.c_str()), 0);
    for (int i = 0; i < 2; i++) { // two more files take both descriptors
        handles.push_back(open(p, dir_.write("other" + std::to_string(i), "other")));
        ASSERT_TRUE(handles.back());
        EXPECT_EQ(content(handles.back(), 0, 5), "other");
    }
    // The case arises only if the first handle has lost its descriptor by now.
    ASSERT_EQ(handles[0]->fd, -1);
    char bytes[4];
    // The read has to open the path again, finds another file there and fails. It must not return
    // "nnnn", nor keep the descriptor it just opened.
    EXPECT_EQ(BIOmemRead(handles[0], bytes, 4, 1024), -1);
    EXPECT_EQ(BIOgetError(handles[0]), BIO_ERR_REOPEN);
    EXPECT_EQ(handles[0]->fd, -1);
    EXPECT_LE(BIO__NUM_FDS, 2);
    _Bio* again = open(p, path); // a new handle reads the new file
    ASSERT_TRUE(again);
    EXPECT_EQ(content(again, 1024, 4), "nnnn");
    EXPECT_EQ(close(again), 0);
    // The handle opened last is not in this list and was closed above, so none is closed twice.
    for (_Bio* h : handles)
        close(h);
}

TEST_F(BlockCache, HandlesOfOneFileShareBlocks)
{
    std::string path = dir_ / "shared";
    _Bio* a = open(nullptr, path);
    ASSERT_TRUE(a);
    // The ten bytes cross offset 8192, where a new 4096-byte block would start, and make the empty
    // file 8190 + 10 = 8200 bytes long.
    ASSERT_EQ(BIOmemWrite(a, "0123456789", 10, 8190), 10);
    EXPECT_EQ(BIOsetSeek(a, 0, 2), 8200);
    _Bio* b = open(nullptr, path, O_RDONLY);
    ASSERT_TRUE(b);
    EXPECT_EQ(content(b, 8190, 10), "0123456789");
    // Offset 8192 is the third of the ten bytes, so "AB" replaces "23". The first handle sees it
    // at once, as blocks belong to the file and not to the handle.
    ASSERT_EQ(BIOmemWrite(b, "AB", 2, 8192), 2);
    EXPECT_EQ(content(a, 8190, 10), "01AB456789");
}

TEST_F(BlockCache, OpenFlags)
{
    std::string path = dir_.write("flags", "abc");
    _Bio* appended = open(nullptr, path, O_WRONLY | O_APPEND);
    ASSERT_TRUE(appended);
    // With O_APPEND the position starts at the end of the three bytes, so "de" follows "abc".
    EXPECT_EQ(BIOinqSeek(appended), 3);
    ASSERT_EQ(BIOputs(appended, "de"), 2);
    EXPECT_EQ(content(appended, 0, 10), "abcde"); // write-only still reads
    EXPECT_EQ(close(appended), 0);
    EXPECT_EQ(readFile(path), "abcde");

    BIOclearError();
    // Without O_CREAT a missing file is an error and is not made.
    EXPECT_EQ(open(nullptr, dir_ / "missing", O_RDONLY), nullptr);
    EXPECT_EQ(BIOgetError(), BIO_ERR_OPEN);
}

TEST_F(BlockCache, BytesAndLines)
{
    _Bio* f = open(nullptr, dir_.write("lines", "ab\ncd"));
    ASSERT_TRUE(f);
    char buffer[16];
    // The count includes the delimiter. The last line has none and ends with the file; after that
    // the count is 0.
    EXPECT_EQ(BIOgets(f, buffer, 16, '\n'), 3);
    EXPECT_EQ(std::string(buffer, 3), "ab\n");
    EXPECT_EQ(BIOgets(f, buffer, 16, '\n'), 2);
    EXPECT_EQ(std::string(buffer, 2), "cd");
    EXPECT_EQ(BIOgets(f, buffer, 16, '\n'), 0);

    BIOclearError();
    EXPECT_EQ(BIOgetc(f), -1);
    EXPECT_EQ(BIOgetError(), BIO_ERR_EOF);
    // The byte comes back as an unsigned value, 233 and not a negative number, so it cannot be
    // confused with the -1 for an error.
    EXPECT_EQ(BIOputc(f, 0xE9), 233);
    // Whence 1 counts from the current position: the new byte made it 6, so one back is 5, the
    // byte just written.
    EXPECT_EQ(BIOsetSeek(f, -1, 1), 5);
    EXPECT_EQ(BIOgetc(f), 233);
    EXPECT_EQ(BIOsetSeek(f, 0, 2), 6);
}

TEST_F(BlockCache, LinesAcrossBlocks)
{
    // The first line has 20 characters and a line end. Its 21 bytes lie in three blocks of 8, one
    // more than the pool holds, so a block is recycled while the line is being read.
    _BioPool* p = pool(8, 2);
    _Bio* f = open(p, dir_.write("long", "0123456789abcdefghij\nxyz"));
    ASSERT_TRUE(f);
    char buffer[32];
    EXPECT_EQ(BIOgets(f, buffer, 32, '\n'), 21);
    EXPECT_EQ(std::string(buffer, 21), "0123456789abcdefghij\n");
    // A limit of 2 stops inside the line "xyz", and the position moves only past what was
    // returned: 21 + 2 = 23.
    EXPECT_EQ(BIOgets(f, buffer, 2, '\n'), 2);
    EXPECT_EQ(BIOinqSeek(f), 23);
}

TEST_F(BlockCache, ByteSearch)
{
    // The commas stand at offsets 1 and 3. Direction 0 searches forward and 1 backward from the
    // current position; from the end the search runs backward although direction is 0.
    _Bio* f = open(nullptr, dir_.write("search", "a,b,c"));
    ASSERT_TRUE(f);
    struct {
        long start;
        int whence, direction;
        long found;
    } cases[] = {
        {0, 0, 0, 1}, // from the start
        {4, 2, 0, 3}, // from the end backward: the last one
        {1, 1, 0, 1}, // from the position: the byte there itself
        {2, 1, 0, 3}, // forward
        {2, 1, 1, 1}, // backward
    };
    for (auto& c : cases) {
        BIOsetSeek(f, c.start, 0);
        EXPECT_EQ(BIOcharSeek(f, ',', c.whence, c.direction), c.found);
        // A search that succeeds leaves the position on the byte found, not behind it.
        EXPECT_EQ(BIOinqSeek(f), c.found);
    }
    BIOclearError();
    EXPECT_EQ(BIOcharSeek(f, 'z', 0, 0), -1);
    EXPECT_EQ(BIOgetError(), BIO_ERR_NOT_FOUND);
}

TEST_F(BlockCache, BadArguments)
{
    _Bio* f = open(nullptr, dir_.write("args", "abc"));
    ASSERT_TRUE(f);
    char byte;
    // The calls are stored as lambdas, so each runs in the loop after the error has been cleared.
    // A seek to a negative place returns that place, -3, while the other refusals return -1.
    struct {
        std::function<long()> call;
        long result;
        int code;
    } cases[] = {
        {[&] { return BIOsetSeek(f, -3, 0); }, -3, BIO_ERR_NEGATIVE},
        {[&] { return BIOsetSeek(f, 0, 3); }, -1, BIO_ERR_ARGUMENT},
        {[&] { return BIOcharSeek(f, 'a', 1, 2); }, -1, BIO_ERR_ARGUMENT},
        {[&] { return BIOcharSeek(f, 'a', 5, 0); }, -1, BIO_ERR_ARGUMENT},
        {[&] { return (long)BIOctl(f, 1, nullptr); }, -1, BIO_ERR_ARGUMENT},
        {[&] { return (long)BIOmemRead(f, &byte, 1, -1); }, -1, BIO_ERR_NEGATIVE},
        {[&] { return (long)BIOmemWrite(f, "x", 1, -5); }, -1, BIO_ERR_NEGATIVE},
    };
    // A position other than 0 shows that a refused call does not move it.
    BIOsetSeek(f, 2, 0);
    for (auto& c : cases) {
        BIOclearError();
        EXPECT_EQ(c.call(), c.result);
        EXPECT_EQ(BIOgetError(), c.code);
        EXPECT_EQ(BIOinqSeek(f), 2);
    }
    EXPECT_EQ(readFile(dir_ / "args"), "abc");
}

} // namespace
