/*
 * Checks a buffered file class both through its own reads and from outside, by looking at the
 * bytes, size and mode of the file on disk. Writes stay with the writing object until a flush or
 * its destruction, so most tests write in an inner block and then open the path again to see what
 * was really stored. A journal beside the data file takes part in commits; the tests plant broken
 * ones and check that they neither change the content nor outlive the next writer. The remaining
 * tests fix which modes and paths give a valid file.
 */
#include "platform/rw/RWFile.h"
#include "RWTestFiles.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>

namespace {

class RWFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.ok()); }
    TempDir dir;
    std::string path = dir.file("data");
};

// The process's file-creation mask, read without changing it.
mode_t currentUmask()
{
    // Calling umask() would have to set a new mask to learn the old one, and the mask belongs to
    // the whole process.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The value is octal text after the label: for "Umask: 0022", substr(6) drops the label,
        // stoul skips the blank and base 8 yields 022.
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    // With no such line the mask counts as 0, under which a new file is expected to have the full
    // 0644.
    return 0;
}

TEST_F(RWFileTest, IntegersAreFixedWidthLittleEndian)
{
    {
        RWFile f(path.c_str());
        ASSERT_TRUE(f.isValid());
        ASSERT_TRUE(f.Write(0x01020304));
        ASSERT_TRUE(f.Write(-2));
        ASSERT_TRUE(f.Write(0x1122334455667788L));
        // One below INT_MIN does not fit in 32 bits, so a long cut down to an int on its way to
        // the file would come back changed.
        ASSERT_TRUE(f.Write(static_cast<long>(INT_MIN) - 1));
        ASSERT_TRUE(f.Flush());
    }
    // Read with a plain stream, so that a byte order wrong in both Write and Read cannot cancel
    // out. Two ints and two longs make 4 + 4 + 8 + 8 = 24 bytes, and the first long starts at 8.
    std::ifstream raw(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(bytes.substr(8, 8), std::string("\x88\x77\x66\x55\x44\x33\x22\x11", 8));

    RWFile f(path.c_str(), "r");
    int i = 0;
    long l = 0;
    ASSERT_TRUE(f.Read(i));
    EXPECT_EQ(i, 0x01020304);
    ASSERT_TRUE(f.Read(i));
    EXPECT_EQ(i, -2);
    ASSERT_TRUE(f.Read(l));
    EXPECT_EQ(l, 0x1122334455667788L);
    ASSERT_TRUE(f.Read(l));
    EXPECT_EQ(l, static_cast<long>(INT_MIN) - 1);
    // A read at the end must fail without moving the offset, which stays at 24.
    EXPECT_FALSE(f.Read(i));
    EXPECT_EQ(f.CurOffset(), 24);
}

TEST_F(RWFileTest, ReadsAndWritesAcrossPagesAndGaps)
{
    std::string big(10000, '\0');
    // The pattern repeats every 26 bytes, which does not divide a 4096-byte page, so a page stored
    // in the wrong place shows up.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>('a' + i % 26);
    {
        RWFile f(path.c_str());
        // Seeking past the end of an empty file is allowed. The write starts 6 bytes before the
        // first 4096-byte page ends and runs to 4090 + 10000 = 14090, in the fourth page.
        ASSERT_TRUE(f.SeekTo(4090));
        ASSERT_TRUE(f.Write(big.data(), big.size()));
        EXPECT_EQ(f.Size(), 14090);
        ASSERT_TRUE(f.Flush());
    }
    RWFile f(path.c_str(), "r");
    EXPECT_EQ(f.Size(), 14090);
    // Filled with 'x' so that the zeros expected afterwards must come from the read. The next read
    // goes on from 4090 without a seek.
    std::string gap(4090, 'x');
    ASSERT_TRUE(f.Read(&gap[0], gap.size()));
    EXPECT_EQ(gap, std::string(4090, '\0'));
    std::string back(big.size(), ' ');
    ASSERT_TRUE(f.Read(&back[0], back.size()));
    EXPECT_EQ(back, big);
}

TEST_F(RWFileTest, ChangesReachTheFileOnlyAtFlush)
{
    RWFile w(path.c_str());
    ASSERT_TRUE(w.Write(7));
    // Unflushed data is visible to the writer but not yet on disk.
    int v = 0;
    ASSERT_TRUE(w.SeekTo(0));
    ASSERT_TRUE(w.Read(v));
    EXPECT_EQ(v, 7);
    EXPECT_EQ(rwFileSize(path), 0);
    ASSERT_TRUE(w.Flush());
    EXPECT_EQ(rwFileSize(path), 4);
    // Opened while the writer still exists, so it is the flush, not the writer's destruction, that
    // made the value readable.
    RWFile r(path.c_str(), "r");
    ASSERT_TRUE(r.Read(v));
    EXPECT_EQ(v, 7);
}

TEST_F(RWFileTest, DestructionFlushesAndLeavesNoJournal)
{
    {
        RWFile w(path.c_str());
        ASSERT_TRUE(w.Write(42));
        ASSERT_TRUE(w.Flush());
        // Left unflushed on purpose: 43 can reach the file only through the destructor, while 42
        // was already committed.
        ASSERT_TRUE(w.Write(43));
    }
    EXPECT_FALSE(rwFileExists(path + "-journal"));
    RWFile r(path.c_str(), "r");
    int a = 0, b = 0;
    ASSERT_TRUE(r.Read(a));
    ASSERT_TRUE(r.Read(b));
    EXPECT_EQ(a, 42);
    EXPECT_EQ(b, 43);
}

// What a writer leaves when it is killed while writing the journal: the file's own content holds.
TEST_F(RWFileTest, TornJournalIsIgnoredAndReplaced)
{
    {
        RWFile w(path.c_str());
        ASSERT_TRUE(w.Write(11));
        ASSERT_TRUE(w.Flush());
    }
    std::string journal = path + "-journal";
    // Nothing at all, a bare opening, bytes of no known form, and a right opening followed only by
    // zeros.
    const std::string torn[] = {"", "VXJRNL01", std::string(5000, '\x5a'),
                                std::string("VXJRNL01") + std::string(4200, '\0')};
    for (const std::string& content : torn) {
        // The contents do not print well, but their lengths 0, 8, 5000 and 4208 differ and so name
        // the case.
        SCOPED_TRACE(content.size());
        rwWriteText(journal, content);
        // The cast gives both list elements the type const char*; a bare nullptr would stop the
        // loop from deducing one. Read-only goes first, on the journal just planted.
        for (const char* mode : {"r", static_cast<const char*>(nullptr)}) {
            RWFile f(path.c_str(), mode);
            int v = 0;
            ASSERT_TRUE(f.isValid());
            EXPECT_EQ(f.Size(), 4);
            ASSERT_TRUE(f.Read(v));
            EXPECT_EQ(v, 11);
        }
    }
    {
        // The last torn journal was planted before this writer opens; its commit must succeed all
        // the same and leave no journal behind.
        RWFile w(path.c_str());
        ASSERT_TRUE(w.SeekTo(0));
        ASSERT_TRUE(w.Write(12));
        ASSERT_TRUE(w.Flush());
    }
    EXPECT_FALSE(rwFileExists(journal));
    RWFile r(path.c_str(), "r");
    int v = 0;
    ASSERT_TRUE(r.Read(v));
    EXPECT_EQ(v, 12);
}

TEST_F(RWFileTest, OpeningRules)
{
    struct Case {
        const char* name;
        const char* mode;
        bool exists;
        bool valid;
        bool readOnly;
    };
    // The read-only flag is expected even when opening a missing file fails, while an unknown mode
    // is refused although the file exists and does not count as read-only.
    const Case cases[] = {
        {"missing, read-only", "r", false, false, true},
        {"missing, read-write creates", nullptr, false, true, false},
        {"existing, read-only", "r", true, true, true},
        {"existing, read-write", nullptr, true, true, false},
        {"unknown mode", "w+", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string p = dir.file(std::string("open-") + c.name);
        if (c.exists)
            rwWriteText(p, "abcd");
        RWFile f(p.c_str(), c.mode);
        EXPECT_EQ(f.isValid(), c.valid);
        EXPECT_EQ(f.isReadOnly(), c.readOnly);
        if (c.valid) {
            EXPECT_EQ(f.Write(1), !c.readOnly);
            // Flushing succeeds in read-only mode too, where the refused write has left nothing to
            // store.
            EXPECT_EQ(f.Flush(), true);
        }
    }
}

TEST_F(RWFileTest, NewFileFollowsTheUmaskAndLeavesItAlone)
{
    mode_t before = currentUmask();
    {
        RWFile f(path.c_str());
        ASSERT_TRUE(f.isValid());
    }
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask can only take bits away: 022 leaves 0644 as it is, 027 gives 0640 and 077 gives
    // 0600.
    EXPECT_EQ(st.st_mode & 0777, 0644 & ~before);
    EXPECT_EQ(currentUmask(), before);
}

TEST_F(RWFileTest, DirectoryIsNotAFile)
{
    // On POSIX systems a plain open() accepts a directory for reading and refuses it for writing,
    // so "r" is the mode that needs a check of its own.
    for (const char* mode : {"r", static_cast<const char*>(nullptr)}) {
        RWFile f(dir.file("").c_str(), mode);
        EXPECT_FALSE(f.isValid());
    }
}

} // namespace
