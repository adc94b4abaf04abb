/*
 * Checks the arena allocator behind the FALLOC functions, which cuts pieces from blocks and gives
 * memory back a whole arena at a time. The tests work through an owning Arena holder, take pieces
 * with alloc or FALLOCalloc and compare their addresses with the counters that stats reads. Much
 * depends on the difference between FALLOCclear, which rewinds the arena and keeps its standard
 * blocks, and FALLOCclearAll, which drops the blocks but keeps the block size. The remaining tests
 * cover refused handles and sizes, random refills and an arena that lost its memory for a while.
 */
#include "engine/base/fal.h"
#include "engine/base/os_alloc_hook.h"

#include "container_errors.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <random>
#include <string>
#include <utility>
#include <vector>
#include "vordix_build_paths.h"

namespace {

// Owns one arena for the length of a test. The conversion lets the holder be passed straight to
// the FALLOC functions, and the destructor frees the arena even when an ASSERT leaves the test
// early.
struct Arena {
    Arena() : a(FALLOCnew()) { }
    ~Arena() { FALLOCdestroy(a); }
    operator _Falloc*() const { return a; }
    _Falloc* a;
};

_FallocStats stats(_Falloc* arena)
{
    // Starting from -1, a value no count or size takes, makes a field that the call leaves unset
    // show up in the comparisons that follow.
    _FallocStats s {-1, -1, -1, -1};
    EXPECT_EQ(FALLOCgetStats(arena, &s), &s);
    return s;
}

char* alloc(_Falloc* arena, int size, int zero = 0)
{
    return static_cast<char*>(FALLOCalloc(arena, size, zero));
}

TEST(Falloc, NewArenaHasNoBlocksAndTheDefaultBlockSize)
{
    Arena arena;
    _FallocStats s = stats(arena);
    EXPECT_EQ(s.total, 0);
    EXPECT_EQ(s.standardCount, 0);
    EXPECT_EQ(s.oversizedCount, 0);
    EXPECT_EQ(s.blockSize, 4084);
    EXPECT_EQ(FALLOCgetStats(arena, nullptr), nullptr);
    EXPECT_EQ(FALLOCalloc(arena, 0, 0), nullptr); // no block yet
}

TEST(Falloc, PiecesAreRoundedToEightBytes)
{
    Arena arena;
    // Each pair is a request and the distance to the piece after it: 9 bytes take 16, 100 take
    // 104. The whole loop uses 216 bytes, so it stays in one block and the address differences
    // mean something.
    const std::pair<int, int> cases[] = {{1, 8}, {8, 8}, {9, 16}, {15, 16}, {16, 16}, {100, 104}};
    for (auto [size, step] : cases) {
        char* a = alloc(arena, size);
        char* b = alloc(arena, 1);
        EXPECT_EQ(b - a, step) << size;
        EXPECT_EQ(FALLOCalloc(arena, 0, 0), b + 8) << "a request of 0 gives the free position";
    }
}

TEST(Falloc, FullStandardBlockOpensTheNextAndLeavesItsTail)
{
    Arena arena;
    // 4080 is already a multiple of 8 and leaves 4 of the 4084 bytes, too few for the next piece
    // of 8.
    char* first = alloc(arena, 4080);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(stats(arena).standardCount, 1);
    char* second = alloc(arena, 8);
    EXPECT_TRUE(second < first || second >= first + 4084);
    _FallocStats s = stats(arena);
    EXPECT_EQ(s.standardCount, 2);
    // The total counts whole blocks, so the 4 unused bytes at the end of the first are included.
    EXPECT_EQ(s.total, 2 * 4084);
    EXPECT_EQ(alloc(arena, 8), second + 8);
}

TEST(Falloc, OversizedRequestGetsItsOwnBlock)
{
    Arena arena;
    char* small = alloc(arena, 16);
    char* big = alloc(arena, 5000);
    ASSERT_NE(big, nullptr);
    memset(big, 1, 5000);
    // The oversized block does not become the current one: the next small piece still follows the
    // 16 bytes of the first.
    EXPECT_EQ(alloc(arena, 8), small + 16);
    _FallocStats s = stats(arena);
    EXPECT_EQ(s.standardCount, 1);
    EXPECT_EQ(s.oversizedCount, 1);
    EXPECT_EQ(s.total, 4084 + 5000);
    // 4084 rounds to 4088, beyond the block size.
    alloc(arena, 4084);
    EXPECT_EQ(stats(arena).oversizedCount, 2);
}

TEST(Falloc, ClearReusesTheStandardBlocksInOrder)
{
    Arena arena;
    std::vector<char*> before;
    // A block of 4084 has 1084 bytes left after a piece of 3000, so each of the five pieces opens
    // a block of its own.
    for (int i = 0; i < 5; i++)
        before.push_back(alloc(arena, 3000));
    alloc(arena, 9000);
    FALLOCclear(arena);
    _FallocStats s = stats(arena);
    // The total restarts at 0 although five blocks are kept. It counts only what is obtained after
    // the clear, which is why the refill below leaves it at 0 and the sixth block brings it to
    // 4084.
    EXPECT_EQ(s.total, 0);
    EXPECT_EQ(s.standardCount, 5);
    EXPECT_EQ(s.oversizedCount, 0);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(alloc(arena, 3000), before[i]) << i;
    EXPECT_EQ(stats(arena).standardCount, 5);
    EXPECT_EQ(stats(arena).total, 0);
    alloc(arena, 3000);
    EXPECT_EQ(stats(arena).standardCount, 6);
    EXPECT_EQ(stats(arena).total, 4084);
}

// Past its first pages an arena takes its pieces from bulk blocks, of growing sizes and then of
// huge pages, which a rewind returns in the same order: the pieces stay apart and keep what
// was written in them, and a refill after a rewind lands where the first fill did.
TEST(Falloc, ALargeArenaGoesOnInBulkBlocks)
{
    Arena arena;
    std::vector<char*> pieces;
    for (int i = 0; i < 3000; i++) {
        pieces.push_back(alloc(arena, 3000));
        ASSERT_NE(pieces.back(), nullptr);
        memset(pieces.back(), i & 0xff, 3000);
    }
    // Piece i is probed at offset i, so the check moves through the pieces' whole length as it
    // goes along. It runs after the last write, when an overlap would already have spoiled an
    // earlier piece.
    for (int i = 0; i < 3000; i++)
        ASSERT_EQ(pieces[i][i % 3000], (char)(i & 0xff)) << i;
    _FallocStats s = stats(arena);
    // With blocks of 4084 this allows 65536 / 4084 + 1 = 17 standard blocks, far fewer than the
    // 3000 that one block per piece would need.
    EXPECT_LE(s.standardCount, (64 << 10) / s.blockSize + 1);
    EXPECT_GE(s.total, 3000 * 3000);
    FALLOCclear(arena);
    EXPECT_EQ(stats(arena).standardCount, s.standardCount);
    for (int i = 0; i < 3000; i++)
        ASSERT_EQ(alloc(arena, 3000), pieces[i]) << i;
    // A total of 0 after the refill shows that it took no new block of either kind.
    EXPECT_EQ(stats(arena).total, 0);
}

TEST(Falloc, ClearAllMakesTheArenaNewWithItsBlockSize)
{
    Arena arena;
    FALLOCsetBlockSize(arena, 512);
    alloc(arena, 100);
    alloc(arena, 1000);
    FALLOCclearAll(arena);
    _FallocStats s = stats(arena);
    EXPECT_EQ(s.total, 0);
    EXPECT_EQ(s.standardCount, 0);
    EXPECT_EQ(s.oversizedCount, 0);
    EXPECT_EQ(s.blockSize, 512);
    // 500 rounds to 504, which fits a block of 512 but would not fit if the size had changed to
    // something smaller.
    EXPECT_NE(alloc(arena, 500), nullptr);
    EXPECT_EQ(stats(arena).total, 512);
}

TEST(Falloc, BlockSizeIsFixedOnceBlocksExist)
{
    Arena arena;
    // A block of 100 holds the piece of 96 and has 4 bytes left, so the piece of 8 goes to a
    // second block.
    FALLOCsetBlockSize(arena, 100);
    char* a = alloc(arena, 96);
    char* b = alloc(arena, 8);
    EXPECT_NE(b, a + 96);
    EXPECT_EQ(stats(arena).standardCount, 2);
    FALLOCsetBlockSize(arena, 4000);
    FALLOCsetBlockSize(arena, 0);
    EXPECT_EQ(stats(arena).blockSize, 100);
    alloc(arena, 200);
    EXPECT_EQ(stats(arena).oversizedCount, 1);
}

TEST(Falloc, ZeroFlagLooksAtItsLowByte)
{
    Arena arena;
    char* piece = alloc(arena, 24);
    memset(piece, 0xAB, 24);
    // Only the low byte decides: 0x100 has a low byte of 0 and leaves the old bytes, while 0x1FF
    // has 0xFF and clears them.
    const std::pair<int, char> cases[] = {{0, '\xAB'}, {0x100, '\xAB'}, {1, 0}, {0x1FF, 0}};
    for (auto [flag, expected] : cases) {
        // The pattern has to be written again for each case, since an earlier case may have left
        // zeros. The clear then makes the next request return this same piece.
        memset(piece, 0xAB, 24);
        FALLOCclear(arena);
        ASSERT_EQ(alloc(arena, 24, flag), piece);
        for (int i = 0; i < 24; i++)
            ASSERT_EQ(piece[i], expected) << flag;
    }
}

TEST(Falloc, StrdupCopiesIntoTheArena)
{
    Arena arena;
    char text[] = "pooled text";
    char* copy = FALLOCstrdup(arena, text);
    ASSERT_NE(copy, nullptr);
    text[0] = 'X';
    EXPECT_STREQ(copy, "pooled text");
    EXPECT_STREQ(FALLOCstrdup(arena, ""), "");
    EXPECT_EQ(FALLOCstrdup(arena, nullptr), nullptr);
}

TEST(Falloc, BadHandlesAreRefusedWithError8011)
{
    FALLOCdestroy(nullptr);
    EXPECT_EQ(FALLOCalloc(nullptr, 8, 0), nullptr);
    // A zero-filled record does not carry the live mark.
    alignas(16) unsigned char junk[512] = {};
    _Falloc* bad = reinterpret_cast<_Falloc*>(junk);
    ReportedErrors log;
    ERRsetLookupFile(nullptr, VORDIX_SOURCE_DIR "/data/jqr/config/C/errors.txt");
    EXPECT_EQ(FALLOCalloc(bad, 8, 0), nullptr);
    FALLOCclear(bad);
    FALLOCclearAll(bad);
    FALLOCdestroy(bad);
    ASSERT_EQ(log.reports.size(), 4u);
    // One name for each call above, in order. The third call is FALLOCclearAll; as this is a
    // substring search, a text with either FALLOCclear or FALLOCclearAll matches.
    const char* functions[] = {"FALLOCalloc", "FALLOCclear", "FALLOCclear", "FALLOCdestroy"};
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(log.reports[i].first, 8011);
        EXPECT_NE(log.reports[i].second.find(functions[i]), std::string::npos)
            << log.reports[i].second;
    }
}

TEST(Falloc, NegativeSizeIsRefused)
{
    Arena arena;
    EXPECT_EQ(FALLOCalloc(arena, -8, 0), nullptr);
    EXPECT_EQ(stats(arena).standardCount, 0);
}

// Random requests in clear-and-refill cycles: pieces never overlap, stay 8-aligned from their
// block, and a repeated cycle needs no new standard block.
TEST(Falloc, RandomCyclesKeepPiecesApartAndReachASteadyState)
{
    Arena arena;
    std::vector<int> sizes;
    std::mt19937 rng(4711);
    for (int i = 0; i < 3000; i++)
        sizes.push_back(rng() % 8 == 0 ? static_cast<int>(rng() % 9000)
                                       : static_cast<int>(rng() % 300));
    int32_t standardAfterFirst = 0;
    for (int cycle = 0; cycle < 3; cycle++) {
        std::vector<std::pair<unsigned char*, int>> pieces;
        for (size_t i = 0; i < sizes.size(); i++) {
            auto* piece = static_cast<unsigned char*>(FALLOCalloc(arena, sizes[i], 0));
            // A request of 0 gives the free position, which is null before the first block and
            // otherwise belongs to the next piece, so it is neither written nor recorded.
            if (sizes[i] == 0)
                continue;
            ASSERT_NE(piece, nullptr);
            ASSERT_EQ(reinterpret_cast<uintptr_t>(piece) % 8, 0u);
            memset(piece, static_cast<int>(i & 0xff), static_cast<size_t>(sizes[i]));
            pieces.emplace_back(piece, sizes[i]);
        }
        size_t n = 0;
        for (size_t i = 0; i < sizes.size(); i++) {
            if (sizes[i] == 0)
                continue;
            // Only requests above 0 were recorded, so n runs behind i and advances just for those.
            auto [piece, size] = pieces[n++];
            for (int k = 0; k < size; k++)
                ASSERT_EQ(piece[k], static_cast<unsigned char>(i & 0xff)) << i;
        }
        // The first cycle sets the count that the two later ones must meet exactly.
        if (cycle == 0)
            standardAfterFirst = stats(arena).standardCount;
        EXPECT_EQ(stats(arena).standardCount, standardAfterFirst);
        FALLOCclear(arena);
    }
}

// While it lives, every engine allocation fails.
struct MemoryRunsOut {
    MemoryRunsOut()
    {
        _OSsetAllocHook([](size_t) { return false; });
    }
    ~MemoryRunsOut() { _OSsetAllocHook(nullptr); }
    // A copy would remove the hook when it was destroyed, while the first object still counted on
    // it.
    MemoryRunsOut(const MemoryRunsOut&) = delete;
    MemoryRunsOut& operator=(const MemoryRunsOut&) = delete;
};

TEST(Falloc, AnArenaClearedWhenMemoryRanOutAllocatesOnceMemoryIsBack)
{
    ReportedErrors errors;
    Arena arena;
    ASSERT_NE(alloc(arena, 100), nullptr);
    ASSERT_NE(alloc(arena, 9000), nullptr);
    {
        MemoryRunsOut out;
        FALLOCclearAll(arena); // cannot make its block arrays again
        EXPECT_EQ(alloc(arena, 100), nullptr);
        EXPECT_EQ(alloc(arena, 9000), nullptr);
    }
    EXPECT_GE(errors.count(ENGINE_ERR_MEMORY_EXHAUSTED), 1);
    // The first round has to build what the failed clear could not; the second starts from a clear
    // that had memory. 9000 exceeds the block size, hence one block of each kind per round.
    for (int round = 0; round < 2; round++) {
        char* small = alloc(arena, 100);
        char* large = alloc(arena, 9000);
        ASSERT_NE(small, nullptr);
        ASSERT_NE(large, nullptr);
        memset(small, 1, 100);
        memset(large, 2, 9000);
        EXPECT_EQ(stats(arena).standardCount, 1);
        EXPECT_EQ(stats(arena).oversizedCount, 1);
        FALLOCclearAll(arena);
    }
}

} // namespace
