/*
 * Runs a file-backed space allocator against real files in a temporary directory and judges it by
 * the offsets it hands out and by what is read back from them. The fixture supplies a path, and
 * tests that concern persistence close one manager in an inner block before opening another on
 * that path, so the second can know only what reached the file. Freed spaces are fenced by live
 * ones where reuse is tested, which makes a returned offset proof of where the space came from.
 * The last test mixes these operations at random and keeps its own map of live spaces to check
 * against.
 */
#include "platform/rw/RWFileManager.h"
#include "RWTestFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

class RWFileManagerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.ok()); }

    // Fills space with a pattern that names it, so overlaps show up when read back.
    static void stamp(RWFileManager& fm, RWoffset at, size_t bytes)
    {
        // The letter follows from the offset: 48 % 23 is 2, giving 'C'. For offsets that are
        // multiples of 8, two spaces share a letter only when they lie a multiple of 184 bytes
        // apart, so close neighbours always differ.
        std::string s(bytes, static_cast<char>('A' + at % 23));
        ASSERT_TRUE(fm.SeekTo(at));
        ASSERT_TRUE(fm.Write(s.data(), s.size()));
    }
    // Returns a bool instead of asserting, so a failed seek, a short read and a wrong byte all
    // fail at the caller's own line.
    static bool stamped(RWFileManager& fm, RWoffset at, size_t bytes)
    {
        std::string s(bytes, ' ');
        return fm.SeekTo(at) && fm.Read(&s[0], bytes) &&
               s == std::string(bytes, static_cast<char>('A' + at % 23));
    }

    TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in declaration
    // order.
    std::string path = dir.file("space");
};

TEST_F(RWFileManagerTest, StartIsTheFirstSpaceAndSurvivesReopen)
{
    RWoffset first;
    {
        RWFileManager fm(path.c_str());
        ASSERT_TRUE(fm.isValid());
        EXPECT_EQ(fm.start(), RWNIL);
        first = fm.allocate(12);
        ASSERT_NE(first, RWNIL);
        EXPECT_EQ(fm.start(), first);
        RWoffset second = fm.allocate(12);
        EXPECT_NE(second, first);
        EXPECT_EQ(fm.start(), first);
        ASSERT_TRUE(fm.SeekTo(first));
        ASSERT_TRUE(fm.Write(1234));
        ASSERT_TRUE(fm.Flush());
    }
    RWFileManager fm(path.c_str(), "r");
    ASSERT_TRUE(fm.isValid());
    // No offset is handed over by the file's user here; start() is how a later run finds its first
    // space again.
    EXPECT_EQ(fm.start(), first);
    int v = 0;
    ASSERT_TRUE(fm.SeekTo(fm.start()));
    ASSERT_TRUE(fm.Read(v));
    EXPECT_EQ(v, 1234);
}

TEST_F(RWFileManagerTest, FreedSpaceIsReused)
{
    struct Case {
        const char* name;
        size_t freed;
        size_t wanted;
        bool sameOffset;
    };
    // Rounded up in steps of 8, 97 and 100 bytes both become 104, so the third case fits although
    // more is asked for than was freed.
    const Case cases[] = {
        {"same size", 100, 100, true},
        {"smaller fits", 100, 40, true},
        {"rounded to the same block", 97, 100, true},
        {"larger does not fit", 40, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string p = dir.file(c.name);
        RWFileManager fm(p.c_str());
        RWoffset before = fm.allocate(8);
        RWoffset freed = fm.allocate(c.freed);
        // Keeps the freed space away from the end of the file. With live spaces on both sides it
        // can neither join a neighbour nor grow, so 100 bytes cannot fit where 40 were.
        RWoffset after = fm.allocate(8);
        ASSERT_NE(after, RWNIL);
        ASSERT_TRUE(fm.deallocate(freed));
        RWoffset again = fm.allocate(c.wanted);
        EXPECT_EQ(again == freed, c.sameOffset);
        EXPECT_NE(again, before);
        EXPECT_NE(again, after);
    }
}

TEST_F(RWFileManagerTest, NeighbouringFreeSpaceIsJoined)
{
    RWFileManager fm(path.c_str());
    std::vector<RWoffset> at;
    for (int i = 0; i < 5; ++i)
        at.push_back(fm.allocate(64));
    // Free out of order: the middle three must come back as one space.
    ASSERT_TRUE(fm.deallocate(at[3]));
    ASSERT_TRUE(fm.deallocate(at[1]));
    // Freeing 3 and 1 leaves two separate holes, so this call has to join on both sides at once.
    ASSERT_TRUE(fm.deallocate(at[2]));
    long end = fm.Size();
    // Three spaces of 64 bytes plus the 8 bytes that stood before the second and the third make
    // 208. Holes left unjoined could not hold that, and the file would have to grow.
    RWoffset joined = fm.allocate(3 * 64 + 2 * 8);
    EXPECT_EQ(joined, at[1]);
    EXPECT_EQ(fm.Size(), end);
}

TEST_F(RWFileManagerTest, FreeListSurvivesReopen)
{
    RWoffset freed;
    {
        RWFileManager fm(path.c_str());
        fm.allocate(16);
        freed = fm.allocate(200);
        // A live space after the freed one, so that getting the same offset back after reopening
        // means the free list was read, not that the file was extended there.
        fm.allocate(16);
        ASSERT_TRUE(fm.deallocate(freed));
        ASSERT_TRUE(fm.Flush());
    }
    RWFileManager fm(path.c_str());
    ASSERT_TRUE(fm.isValid());
    EXPECT_EQ(fm.allocate(200), freed);
}

TEST_F(RWFileManagerTest, RefusesToFreeWhatWasNotGiven)
{
    RWFileManager fm(path.c_str());
    RWoffset a = fm.allocate(32);
    RWoffset b = fm.allocate(32);
    // Frees a before the table is built, so the first case is a second free of an offset that was
    // once good.
    ASSERT_TRUE(fm.deallocate(a));
    struct Case {
        const char* name;
        RWoffset offset;
    };
    // Offsets 8 and b + 8 are both aligned, so alignment alone cannot reject them; b + 3 is the
    // case for that check.
    const Case cases[] = {
        {"freed twice", a},      {"nil", RWNIL},        {"inside the header", 8},
        {"inside space", b + 8}, {"misaligned", b + 3}, {"past the end", fm.Size() + 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(fm.deallocate(c.offset));
    }
    // The refused calls must leave b's own space intact and still freeable.
    EXPECT_TRUE(fm.deallocate(b));
}

TEST_F(RWFileManagerTest, ReadOnlyManagerChangesNothing)
{
    {
        RWFileManager fm(path.c_str());
        fm.allocate(10);
        ASSERT_TRUE(fm.Flush());
    }
    long size = rwFileSize(path);
    RWFileManager fm(path.c_str(), "r");
    ASSERT_TRUE(fm.isValid());
    EXPECT_EQ(fm.allocate(10), RWNIL);
    // start() is a live space that a writable manager would free, so the refusal comes from the
    // mode and not from the offset.
    EXPECT_FALSE(fm.deallocate(fm.start()));
    EXPECT_EQ(rwFileSize(path), size);
}

TEST_F(RWFileManagerTest, ForeignOrEmptyFilesAreRefused)
{
    struct Case {
        const char* name;
        std::string content;
        const char* mode;
    };
    // The cut header needs its explicit length of 8: built from the literal alone, the string
    // would stop at the first zero byte, after 5.
    const Case cases[] = {
        {"text", "this is not a managed file at all", nullptr},
        {"text read-only", "this is not a managed file at all", "r"},
        {"empty read-only", "", "r"},
        {"cut header", std::string("VXFM\x01\0\0\0", 8), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string p = dir.file(c.name);
        rwWriteText(p, c.content);
        RWFileManager fm(p.c_str(), c.mode);
        EXPECT_FALSE(fm.isValid());
        // An invalid manager can still be called and answers with RWNIL.
        EXPECT_EQ(fm.allocate(8), RWNIL);
    }
}

// Random allocations and frees: no two live spaces overlap, contents survive, space is reused.
TEST_F(RWFileManagerTest, RandomChurnKeepsSpacesApart)
{
    // A fixed seed gives the same sequence on each run, so a failing step can be reproduced.
    std::mt19937 rng(7);
    std::map<RWoffset, size_t> live;
    long peak = 0;
    {
        RWFileManager fm(path.c_str());
        for (int step = 0; step < 4000; ++step) {
            // Below 50 live spaces, two steps in three allocate. An empty map forces an
            // allocation, which keeps the modulo by live.size() below from dividing by zero.
            if (live.size() < 50 && (live.empty() || rng() % 3 != 0)) {
                size_t bytes = 1 + rng() % 300;
                RWoffset at = fm.allocate(bytes);
                ASSERT_NE(at, RWNIL);
                ASSERT_EQ(at % 8, 0);
                // The first live space at or after the new one. Since bytes is at least 1, an
                // offset handed out twice fails the first check too. Together with the space
                // before it, this covers every possible overlap, as the map's spaces are already
                // apart.
                auto next = live.lower_bound(at);
                if (next != live.end()) {
                    ASSERT_LE(at + static_cast<RWoffset>(bytes), next->first);
                }
                if (next != live.begin()) {
                    auto prev = std::prev(next);
                    ASSERT_LE(prev->first + static_cast<RWoffset>(prev->second), at);
                }
                stamp(fm, at, bytes);
                live[at] = bytes;
            } else {
                auto victim = live.begin();
                std::advance(victim, rng() % live.size());
                // Checked before the free, since afterwards the manager may use those bytes for
                // itself.
                ASSERT_TRUE(stamped(fm, victim->first, victim->second));
                ASSERT_TRUE(fm.deallocate(victim->first));
                live.erase(victim);
            }
            // Sampled at each step, so growth counts even if the file shrinks later. The limit
            // below is 64,000 bytes; frees cannot outnumber allocations, so at least 2000 steps
            // allocate, about 300,000 bytes at an average of 150.
            peak = std::max(peak, static_cast<long>(fm.Size()));
        }
        ASSERT_TRUE(fm.Flush());
    }
    // At most 50 spaces of up to ~300 bytes are live at once; without reuse the file would
    // be many times larger.
    EXPECT_LT(peak, 50 * 320 * 4);
    RWFileManager fm(path.c_str(), "r");
    for (const auto& s : live)
        EXPECT_TRUE(stamped(fm, s.first, s.second));
}

} // namespace
