// Frame directories and the file space manager over a memory stream.

#include "movie/mv_dir.h"

#include "movie/mv_core.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The storage works on the file vector, the manager on the storage and the list on the manager, so
// they are created in that order. The header word belongs to the fixture because the manager is
// given its address as block 0's owner.
struct Space : ::testing::Test {
    // The parentheses matter: braces around the same two values would build a vector of two
    // elements rather than one of 1 MiB.
    std::vector<unsigned char> file = std::vector<unsigned char>(1 << 20, 0);
    MVstorage storage = nullptr;
    MVfileMgr mgr = nullptr;
    MVdirList list = nullptr;
    int header = -1; // block 0's owner word

    // A file whose header block holds headerBytes.
    void open(int headerBytes = 4)
    {
        // An ASSERT that fails in this helper leaves only the helper, not the test that called it.
        ASSERT_EQ(__mvS_CreateWithMem(file.data(), static_cast<int>(file.size()), &storage), 0);
        ASSERT_EQ(__mvFM_Create(storage, &mgr), 0);
        // Blocks that already exist in the file are registered between InitStart and InitDone;
        // allocation begins after that.
        __mvFM_InitStart(mgr);
        ASSERT_EQ(__mvFM_InitBlock(mgr, 0, headerBytes, &header), 0);
        __mvFM_InitDone(mgr);
        ASSERT_EQ(__mvDL_Create(&list, mgr), 0);
    }
    void SetUp() override { open(); }
    void TearDown() override
    {
        // Destroys in reverse order of creation, so the list and the manager go while what they
        // were built on still exists. Tests that need another header size call this themselves and
        // then open again, which leaves a fresh set for the framework's own call.
        __mvDL_Destroy(list);
        __mvFM_Destroy(mgr);
        __mvS_Destroy(storage);
    }
    // Inserts frames of 4 bytes each whose bytes count up from first.
    void insert(int at, int frames, int first)
    {
        // The values wrap at 256: with first 0, frame 300 is filled with 44.
        std::vector<unsigned char> data(static_cast<size_t>(frames) * 4);
        for (size_t i = 0; i < data.size(); i++)
            data[i] = static_cast<unsigned char>(first + i / 4);
        // The seek picks the place for the insertion: new frames go in front of the entry that
        // starts there, or at the end when the position equals the total.
        ASSERT_EQ(__mvDL_Seek(list, at, nullptr, nullptr, nullptr, nullptr), 0);
        ASSERT_EQ(__mvDL_InsertEntry(list, frames, frames * 4, data.data()), 0);
    }
    // Each entry as "firstFrame+frameCount".
    std::string layout()
    {
        std::string out;
        // Head and tail are markers without frames, so the walk starts after one and stops at the
        // other. An empty list gives just "total 0".
        for (MVdirEntry e = list->head->next; e != list->tail; e = e->next)
            out += std::to_string(e->firstFrame) + "+" + std::to_string(e->frameCount) + " ";
        return out + "total " + std::to_string(__mvDL_TotalFrames(list));
    }
    const _MVfileBlock* blockAt(int offset)
    {
        // Returns the first block at the offset. Blocks of zero bytes can share an offset with the
        // next one, so the test for those compares owners instead.
        for (int i = 0; i < mgr->count; i++)
            if (mgr->blocks[i].offset == offset)
                return &mgr->blocks[i];
        return nullptr;
    }
};

TEST_F(Space, NewListSeeksOnlyToItsEnd)
{
    // The starting values differ from the expected results, so an output that the seek leaves
    // untouched is noticed.
    int count = -1, first = -1, frames = -1, offset = 0, size = 0;
    EXPECT_EQ(__mvDL_TotalFrames(list), 0);
    ASSERT_EQ(__mvDL_DirCount(list, &count), 0);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(__mvDL_Seek(list, 0, &first, &frames, &offset, &size), 0);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(offset, -1);
    EXPECT_EQ(size, -1);
    for (int bad : {1, -1}) {
        EXPECT_EQ(__mvDL_Seek(list, bad, nullptr, nullptr, nullptr, nullptr), -1);
        EXPECT_EQ(mvErrno, MV_ERR_BAD_FRAME);
    }
    EXPECT_EQ(__mvDL_DeleteEntry(list), -1); // the end position holds nothing to delete
}

TEST_F(Space, InsertsShiftEveryLaterEntryAndSeeksFindTheirRun)
{
    insert(0, 50, 0);
    insert(50, 30, 100);
    // Frame 50 is where the run of 30 begins, so the new 10 frames push that run to 60.
    insert(50, 10, 200);
    EXPECT_EQ(layout(), "0+50 50+10 60+30 total 90");
    int first = -1, frames = -1;
    struct Case {
        int frame, first, frames;
    } seeks[] = {{65, 60, 30}, {0, 0, 50}, {59, 50, 10}, {89, 60, 30}, {90, 90, 0}};
    for (const Case& c : seeks) {
        ASSERT_EQ(__mvDL_Seek(list, c.frame, &first, &frames, nullptr, nullptr), 0) << c.frame;
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(frames, c.frames);
    }
    // Deletion works on the current entry, so the seek to frame 55 selects the run 50 to 59.
    ASSERT_EQ(__mvDL_Seek(list, 55, nullptr, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(__mvDL_DeleteEntry(list), 0);
    EXPECT_EQ(layout(), "0+50 50+30 total 80");
    unsigned char buf[120];
    ASSERT_EQ(__mvDL_Read(list, buf), 0); // the successor became current
    EXPECT_EQ(buf[0], 100);
}

TEST_F(Space, SplitMakesTwoNewBlocksAndFreesTheOld)
{
    insert(0, 1000, 0);
    // The offset has to be saved before the split, after which the entry at this place describes a
    // new block.
    int oldOffset = list->head->next->offset;
    ASSERT_EQ(__mvDL_Seek(list, 300, nullptr, nullptr, nullptr, nullptr), 0);
    // The 1200 bytes are the size of the first part, 300 frames of 4 bytes. The second part keeps
    // the other 2800 and becomes the current entry.
    ASSERT_EQ(__mvDL_SplitEntry(list, 300, 1200), 0);
    EXPECT_EQ(layout(), "0+300 300+700 total 1000");
    EXPECT_EQ(list->current, list->head->next->next);
    ASSERT_NE(blockAt(oldOffset), nullptr);
    EXPECT_TRUE(blockAt(oldOffset)->isFree);
    std::vector<unsigned char> second(2800);
    ASSERT_EQ(__mvDL_Read(list, second.data()), 0);
    // The bytes wrapped when they were inserted: frame 300 holds 44 and frame 999 holds 231.
    EXPECT_EQ(second[0], static_cast<unsigned char>(300));
    EXPECT_EQ(second[2799], static_cast<unsigned char>(999));
}

TEST_F(Space, ReuseNeedsAFreeBlockAtLeastHalfFilled)
{
    int a = -1, b = -1, c = -1, d = -1;
    ASSERT_EQ(__mvFM_Alloc(mgr, 1000, &a), 0);
    // This small block lies behind the first, so the freed space is a hole within the file and not
    // its end.
    ASSERT_EQ(__mvFM_Alloc(mgr, 8, &b), 0);
    ASSERT_EQ(__mvFM_Free(mgr, a), 0);
    int lengthBefore = __mvFM_FileLength(mgr);
    ASSERT_EQ(__mvFM_Alloc(mgr, 300, &c), 0);
    EXPECT_GE(c, lengthBefore); // 2 × 300 < 1000: appended
    ASSERT_EQ(__mvFM_Alloc(mgr, 600, &d), 0);
    EXPECT_EQ(d, a); // reused
    // The owner is the address passed to the allocation. The reused block keeps its 1000 reserved
    // bytes although 600 are used, so no second block is made from the rest.
    EXPECT_EQ(blockAt(a)->owner, &d);
    EXPECT_EQ(blockAt(a)->used, 600);
    EXPECT_EQ(blockAt(a)->reserved, 1000);
}

TEST_F(Space, AppendsStartOnEightByteBoundaries)
{
    TearDown();
    open(1001);
    int a = -1;
    ASSERT_EQ(__mvFM_FileLength(mgr), 1001);
    ASSERT_EQ(__mvFM_Alloc(mgr, 16, &a), 0);
    // 1001 rounds up to 1008. The 7 bytes between go to the header block's reserved size, so the
    // blocks still follow each other without a gap.
    EXPECT_EQ(a, 1008);
    EXPECT_EQ(mgr->blocks[0].reserved, 1008);
    EXPECT_EQ(__mvFM_FileLength(mgr), 1024);
}

TEST_F(Space, ZeroByteAppendWritesNothing)
{
    TearDown();
    open(16);
    // The last byte of an empty block at offset 16 would work out as offset 15, in the header. The
    // fill makes a write there visible.
    memset(file.data(), 'A', 16);
    int a = -1, b = -1;
    ASSERT_EQ(__mvFM_Alloc(mgr, 0, &a), 0);
    EXPECT_EQ(a, 16);
    EXPECT_EQ(file[15], 'A');
    // The next block starts at the same offset; freeing either takes only its owner's.
    ASSERT_EQ(__mvFM_Alloc(mgr, 8, &b), 0);
    EXPECT_EQ(b, 16);
    // Two blocks now start at 16, so the offset alone is ambiguous and the owner's address decides
    // which one is freed.
    ASSERT_EQ(__mvFM_Free(mgr, 16, &a), 0);
    int freed = 0;
    for (int i = 0; i < mgr->count; i++)
        if (mgr->blocks[i].offset == 16 && mgr->blocks[i].owner == &b)
            EXPECT_FALSE(mgr->blocks[i].isFree);
        else if (mgr->blocks[i].offset == 16)
            freed += mgr->blocks[i].isFree;
    EXPECT_EQ(freed, 1);
}

TEST_F(Space, FreeingAnUnknownOffsetFreesNothing)
{
    int a = -1;
    ASSERT_EQ(__mvFM_Alloc(mgr, 64, &a), 0);
    // Two offsets lie inside the block, one is negative and one is past the end. Freeing takes the
    // exact start of a block, not any offset within it.
    for (int offset : {a + 1, a + 63, -5, 1 << 20}) {
        EXPECT_EQ(__mvFM_Free(mgr, offset), -1) << offset;
        EXPECT_FALSE(blockAt(a)->isFree);
        EXPECT_FALSE(mgr->blocks[0].isFree);
    }
    EXPECT_EQ(__mvFM_Free(mgr, a), 0);
    EXPECT_TRUE(blockAt(a)->isFree);
}

TEST_F(Space, GrowingTheHeaderMovesTheSecondBlockAndTellsItsOwner)
{
    insert(0, 4, 7); // 16 bytes at offset 8
    int oldOffset = list->head->next->offset;
    // The header's 4 bytes are rounded up to 8, so 20 bytes cannot fit before this block and it
    // has to move.
    ASSERT_EQ(oldOffset, 8);
    ASSERT_EQ(__mvFM_EnsureDirSpace(mgr, 20), 0);
    // The entry's offset is the owner word of its block; the manager updates it during the move,
    // and the list is not asked.
    int moved = list->head->next->offset;
    EXPECT_NE(moved, oldOffset);
    EXPECT_GE(mgr->blocks[0].reserved, 20);
    EXPECT_EQ(mgr->blocks[0].used, 20);
    EXPECT_EQ(__mvFM_FindBlock(mgr, moved), mgr->count - 1);
    unsigned char buf[16];
    ASSERT_EQ(__mvDL_Seek(list, 0, nullptr, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(__mvDL_Read(list, buf), 0);
    EXPECT_EQ(buf[0], 7);
    // The contents moved too: byte 15 belongs to the fourth frame, whose value is 7 + 3 = 10.
    EXPECT_EQ(buf[15], 10);
}

TEST_F(Space, LoadingSortsBlocksAndGivesGapsToTheBlockBefore)
{
    TearDown();
    ASSERT_EQ(__mvS_CreateWithMem(file.data(), static_cast<int>(file.size()), &storage), 0);
    ASSERT_EQ(__mvFM_Create(storage, &mgr), 0);
    ASSERT_EQ(__mvDL_Create(&list, mgr), 0);
    __mvFM_InitStart(mgr);
    ASSERT_EQ(__mvFM_InitBlock(mgr, 0, 40, &header), 0);
    DMparams* p1;
    DMparams* p2;
    dmParamsCreate(&p1);
    dmParamsCreate(&p2);
    // The first entry lies later in the file, at 200, than the second at 100. The list keeps the
    // order of the calls, while the blocks are sorted by offset.
    ASSERT_EQ(__mvDL_InitEntry(list, 10, 200, 30, p1), 0);
    ASSERT_EQ(__mvDL_InitEntry(list, 5, 100, 50, p2), 0);
    EXPECT_EQ(__mvDL_InitEntry(list, 1, -4, 10, nullptr), -1); // offsets from files are checked
    __mvFM_InitDone(mgr);
    EXPECT_EQ(layout(), "0+10 10+5 total 15");
    ASSERT_EQ(mgr->count, 3);
    // The header uses 40 bytes, but the next block starts at 100, so it reserves all 100. The
    // block at 100 likewise reserves up to 200, and the file ends at 200 + 30 = 230.
    EXPECT_EQ(mgr->blocks[0].reserved, 100);
    EXPECT_EQ(mgr->blocks[1].offset, 100);
    EXPECT_EQ(mgr->blocks[1].reserved, 100);
    EXPECT_EQ(__mvFM_FileLength(mgr), 230);
    struct Case {
        // An offset inside a gap finds the block before it, as 99 does, and one past the end of
        // the file finds the last block.
        int offset, block;
    } finds[] = {{0, 0}, {99, 0}, {100, 1}, {199, 1}, {200, 2}, {5000, 2}};
    for (const Case& c : finds)
        EXPECT_EQ(__mvFM_FindBlock(mgr, c.offset), c.block) << c.offset;
}

} // namespace
