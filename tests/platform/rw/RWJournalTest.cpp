// What a load makes of the records a writer left in its journal: whole, cut short, damaged, of an
// older generation or of the earlier layout; and a writer killed after many commits, some of
// them past a checkpoint.

#include "platform/rw/RWFile.h"
#include "platform/rw/RWJournal.h"
#include "platform/rw/RWLittleEndian.h"
#include "RWTestFiles.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Pages of one commit, each filled with one byte.
typedef std::vector<std::pair<int64_t, char>> Fills;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class RWJournalTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.ok()); }

    bool append(RWJournal& journal, int64_t size, const Fills& fills)
    {
        std::vector<std::string> bytes;
        for (const auto& f : fills)
            bytes.emplace_back(RWJournal::pageSize, f.second);
        RWJournal::Pages pages;
        for (size_t i = 0; i < fills.size(); ++i)
            pages.emplace_back(fills[i].first, bytes[i].data());
        return journal.append(size, pages, 0600);
    }

    // The fill byte of each page an image holds, by page number.
    static std::map<int64_t, char> fillsOf(const RWJournal::Image& image)
    {
        std::map<int64_t, char> fills;
        for (const auto& p : image.pages)
            fills[p.first] = p.second.empty() ? 0 : p.second[0];
        return fills;
    }

    TempDir dir;
    std::string data = dir.file("data");
    std::string journalPath = data + "-journal";
    RWJournal::Identity id {7, 11};
};

const size_t headerBytes = 40;
size_t recordBytes(size_t pages)
{
    return 16 + pages * (8 + RWJournal::pageSize) + 8;
}

TEST_F(RWJournalTest, RecordsAddUpUntilOneDoesNotHold)
{
    {
        RWJournal writer(data, id);
        ASSERT_TRUE(append(writer, 8192, {{0, 'a'}, {1, 'b'}}));
        ASSERT_TRUE(append(writer, 12288, {{1, 'c'}, {2, 'd'}}));
        ASSERT_TRUE(append(writer, 12000, {{0, 'e'}}));
    }
    const std::string whole = readFile(journalPath);
    ASSERT_EQ(whole.size(), headerBytes + 2 * recordBytes(2) + recordBytes(1));
    const size_t second = headerBytes + recordBytes(2);
    struct Case {
        const char* what;
        std::string journal;
        bool loads;
        int64_t size;
        std::map<int64_t, char> fills;
    };
    std::string flipped = whole;
    flipped[second + 100] ^= 1;
    std::string badHeader = whole;
    badHeader[25] ^= 1;
    const Case cases[] = {
        {"whole", whole, true, 12000, {{0, 'e'}, {1, 'c'}, {2, 'd'}}},
        {"last record cut short",
         whole.substr(0, whole.size() - 100),
         true,
         12288,
         {{0, 'a'}, {1, 'c'}, {2, 'd'}}},
        {"second record damaged", flipped, true, 8192, {{0, 'a'}, {1, 'b'}}},
        {"first record cut short", whole.substr(0, headerBytes + 50), false, 0, {}},
        {"header damaged", badHeader, false, 0, {}},
        {"header alone", whole.substr(0, headerBytes), false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rwWriteText(journalPath, c.journal);
        RWJournal::Image image;
        ASSERT_EQ(RWJournal(data, id).load(image), c.loads);
        if (!c.loads)
            continue;
        EXPECT_EQ(image.size, c.size);
        EXPECT_EQ(fillsOf(image), c.fills);
    }
    RWJournal::Image image;
    rwWriteText(journalPath, whole);
    EXPECT_FALSE(RWJournal(data, {7, 12}).load(image)) << "the journal of another file";
}

// A journal of any length or kind costs a load a few reads: a pipe in its place is refused,
// never waited on; 64 GB of nothing, or a whole record followed by 64 GB of nothing, is read
// only as far as it holds (reading it whole took the memory of its length, or aborted).
TEST_F(RWJournalTest, AJournalOfAnyLengthOrKindIsReadAsFarAsItHolds)
{
    {
        RWJournal writer(data, id);
        ASSERT_TRUE(append(writer, 8192, {{0, 'a'}, {1, 'b'}}));
    }
    const std::string record = readFile(journalPath);
    const off_t huge = off_t(64) << 30;
    struct Case {
        const char* what;
        std::function<bool()> make;
        bool loads;
    } cases[] = {
        {"a pipe",
         [&] { return unlink(journalPath.c_str()) == 0 && mkfifo(journalPath.c_str(), 0600) == 0; },
         false},
        {"64 GB of nothing",
         [&] {
             unlink(journalPath.c_str());
             rwWriteText(journalPath, "");
             return truncate(journalPath.c_str(), huge) == 0;
         },
         false},
        {"a record, then 64 GB of nothing",
         [&] {
             rwWriteText(journalPath, record);
             return truncate(journalPath.c_str(), huge) == 0;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.make());
        // In a child, so that a load that waits or aborts fails the case instead of the run.
        pid_t child = fork();
        if (child == 0) {
            alarm(20);
            RWJournal::Image image;
            bool loads = RWJournal(data, id).load(image);
            std::map<int64_t, char> fills {{0, 'a'}, {1, 'b'}};
            _exit(loads == c.loads && (!loads || fillsOf(image) == fills) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    unlink(journalPath.c_str());
}

// Until the first record of a new generation lands the older ones still replay, all of them;
// once it has, the older records past it are no longer part of the journal.
TEST_F(RWJournalTest, ACheckpointEndsTheOlderRecords)
{
    RWJournal writer(data, id);
    ASSERT_TRUE(append(writer, 20480, {{0, 'a'}, {1, 'b'}, {2, 'c'}}));
    ASSERT_TRUE(append(writer, 20480, {{3, 'd'}, {4, 'e'}}));
    ASSERT_TRUE(writer.pending());
    writer.checkpoint();
    EXPECT_FALSE(writer.pending());
    RWJournal::Image image;
    ASSERT_TRUE(RWJournal(data, id).load(image));
    EXPECT_EQ(fillsOf(image).size(), 5u);

    ASSERT_TRUE(append(writer, 24576, {{5, 'z'}}));
    ASSERT_GT(rwFileSize(journalPath), static_cast<long>(headerBytes + recordBytes(1)));
    ASSERT_TRUE(RWJournal(data, id).load(image));
    EXPECT_EQ(image.size, 24576);
    EXPECT_EQ(fillsOf(image), (std::map<int64_t, char> {{5, 'z'}}));
}

// A journal of the earlier layout, as a writer of that layout killed after committing left it.
TEST_F(RWJournalTest, JournalOfTheFirstLayoutIsApplied)
{
    std::string j = "VXJRNL01";
    auto put = [&j](uint64_t v) {
        char b[8];
        rwPutU64(b, v);
        j.append(b, 8);
    };
    put(id.device);
    put(id.inode);
    put(6000);
    put(2);
    for (int page : {0, 1}) {
        put(static_cast<uint64_t>(page));
        j.append(RWJournal::pageSize, static_cast<char>('p' + page));
    }
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : j)
        h = (h ^ c) * 1099511628211ull;
    put(h);
    rwWriteText(journalPath, j);
    RWJournal::Image image;
    ASSERT_TRUE(RWJournal(data, id).load(image));
    EXPECT_EQ(image.size, 6000);
    EXPECT_EQ(fillsOf(image), (std::map<int64_t, char> {{0, 'p'}, {1, 'q'}}));
    j[100] ^= 1;
    rwWriteText(journalPath, j);
    EXPECT_FALSE(RWJournal(data, id).load(image));
}

// Commit i writes two pages and grows the file; the same steps on a string tell what the file
// must then hold.
template <class Apply>
void commitSteps(int count, Apply apply)
{
    for (int i = 0; i < count; ++i) {
        std::string page(RWJournal::pageSize, static_cast<char>('A' + i % 50));
        apply(i, (i % 5) * RWJournal::pageSize, page);
        apply(i, (5 + i) * static_cast<int64_t>(RWJournal::pageSize), page);
    }
}

TEST(RWJournalKill, CommitsAcrossCheckpointsSurviveAKill)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    std::string path = dir.file("data");
    // Enough commits of two pages for several checkpoints.
    const int commits = 1500;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        RWFile* f = new RWFile(path.c_str()); // never destroyed: the process ends as if killed
        int last = -1;
        commitSteps(commits, [&](int i, int64_t at, const std::string& page) {
            if (last != i && last >= 0 && !f->Flush())
                _exit(3);
            last = i;
            if (!f->SeekTo(at) || !f->Write(page.data(), page.size()))
                _exit(2);
        });
        _exit(f->Flush() ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::string expected;
    commitSteps(commits, [&](int, int64_t at, const std::string& page) {
        size_t end = static_cast<size_t>(at) + page.size();
        if (expected.size() < end)
            expected.resize(end, '\0');
        expected.replace(static_cast<size_t>(at), page.size(), page);
    });
    ASSERT_GT(rwFileSize(path + "-journal"), 0);
    for (const char* mode : {"r", static_cast<const char*>(nullptr), "r"}) {
        SCOPED_TRACE(mode ? "read-only" : "read-write");
        RWFile f(path.c_str(), mode);
        ASSERT_TRUE(f.isValid());
        ASSERT_EQ(f.Size(), static_cast<RWoffset>(expected.size()));
        std::string got(expected.size(), '\0');
        ASSERT_TRUE(f.Read(&got[0], got.size()));
        EXPECT_TRUE(got == expected);
    }
    EXPECT_FALSE(rwFileExists(path + "-journal"));
}

} // namespace
