// The record store: bucket numbers, the three kinds of record under both add policies,
// streams, restructure and rehash keeping every record, and a large store reopened.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <unistd.h>
#include <algorithm>
#include <string.h>
#include <map>
#include <string>
#include <vector>
#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/index/ibs.h"
#include "engine/index/ibs_private.h"
#include "engine/container_errors.h"
#include "support/ReadFile.h"
#include "support/TempDir.h"
#include "vordix_build_paths.h"

namespace {

// Holds what one lookup gave. For a data record result is the length of data. References, records
// without data and absent keys come back as codes instead, with data left empty, and value1 and
// value2 matter just for a reference.
struct Found {
    long result;
    std::string data;
    long value1, value2;
};

// Passes the key's length explicitly, copies the bytes the store hands back into a std::string and
// frees the store's buffer, so callers own nothing. The two values start at 0, which is what a
// test sees if the store leaves them alone.
Found lookUp(_Ibase* store, const std::string& key)
{
    Found found {0, "", 0, 0};
    char* data = nullptr;
    found.result =
        IBASEmatchSmallRec(store, key.data(), (int)key.size(), &data, &found.value1, &found.value2);
    // The copy hangs on data and not on result: result is a length only when bytes came back, and
    // a negative code cast to size_t would ask for an enormous string.
    if (data)
        found.data.assign(data, (size_t)found.result);
    OSfree(data);
    return found;
}

// Reads a big-endian 32-bit number straight from the file, apart from the store's own reading
// code. Four bytes must follow offset. The first byte is cast before its shift, because a value of
// 0x80 or more moved up 24 places would not fit a signed int.
uint32_t headField(const std::string& file, int offset)
{
    std::string bytes = readFile(file);
    const unsigned char* p = (const unsigned char*)bytes.data() + offset;
    return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// Pads the number to seven digits, so keyOf(3) is "key0000003". Keys have equal length up to i =
// 9999999, and their byte order is then their numeric order.
std::string keyOf(int i)
{
    char key[32];
    snprintf(key, sizeof key, "key%07d", i);
    return key;
}

TEST(IbaseHash, BucketCountsFollowTheSizeHint)
{
    TempDir dir;
    // The counts follow hint / 15 with the fraction dropped: 30 gives 2 and 4000 gives 266. 14
    // would give 0 and is raised to 1, 300000 would give 20000 and is held at 16000, and a hint of
    // 0 or less gives 266.
    struct {
        long hint;
        uint32_t buckets;
    } cases[] = {{0, 266}, {-3, 266}, {14, 1}, {15, 1}, {30, 2}, {4000, 266}, {300000, 16000}};
    for (auto c : cases) {
        std::string path = dir.file("s");
        // The store is closed before its head is read, and the same path is used again for the
        // next hint, so creating a store has to replace the one already there.
        IBASEdestroy(IBASEnew(path.c_str(), 1, c.hint, 1));
        EXPECT_EQ(headField(path, 16), c.buckets) << c.hint;
    }
}

TEST(IbaseHash, FoldedHashTakesBytesAsSigned)
{
    // A zeroed structure is enough here, since hashing needs no open file. The last argument picks
    // the kind of hash: 1 folds the key, 2 is the table-driven kind and 0xA5A5A5A5 the
    // sixteen-byte one.
    _Ibase probe {};
    // An empty key still hashes to a fixed word, 281, which is then reduced to the table size: 281
    // for 16000 buckets and 281 - 40 * 7 = 1 for 7. A table size of 0 must give 0 and not divide
    // by zero.
    EXPECT_EQ(_IBASEgetHashKey(&probe, "", 0, 16000, 1), 281u % 16000);
    EXPECT_EQ(_IBASEgetHashKey(&probe, "", 0, 7, 1), 281u % 7);
    EXPECT_EQ(_IBASEgetHashKey(&probe, "abc", 3, 0, 1), 0u);
    // 0x80 at position 4 XORs the sign-extended 0xFFFFFF80 into the word.
    const char high[5] = {0, 0, 0, 0, (char)0x80};
    EXPECT_EQ(_IBASEgetHashKey(&probe, high, 5, 16000, 1),
              _IBASEfoldKeyIntoTable(0xFFFFFF80u, 16000));
    // Only the first 16 bytes count for the sixteen-byte kind.
    std::string a(20, 'x'), b = a;
    b[18] = 'y';
    EXPECT_EQ(_IBASEgetHashKey(&probe, a.data(), 20, 9973, 0xA5A5A5A5u),
              _IBASEgetHashKey(&probe, b.data(), 20, 9973, 0xA5A5A5A5u));
}

TEST(IbaseHash, TolvaneHashStaysInTheTableForHighBytes)
{
    _Ibase probe {};
    std::string key = "\xE9t\xE9\xFF\x80";
    // A byte such as 0xE9 is negative as a signed char, so the hash has to cope with that and
    // still land below the bucket count. With one bucket the only permitted result is 0.
    for (uint32_t buckets : {1u, 2u, 266u, 16000u})
        EXPECT_LT(_IBASEgetHashKey(&probe, key.data(), (int)key.size(), buckets, 2), buckets);
    _IBASEinitTolvaneHashing(&probe);
    // 16^7 is 2^28, so 37 is shifted up 28 bits and only its low four bits, 0101, stay in the
    // 32-bit word: the entry is 0x50000000. Bit 7 weighs 16^0, which leaves 37 itself at index
    // 128.
    EXPECT_EQ(probe.tolvaneTable[1], 37u << 28); // bit 0 weighs 16^7
    EXPECT_EQ(probe.tolvaneTable[128], 37u);
    // The probe was set up by hand and is not passed to a destroy call, so its table has to be
    // freed here.
    OSfree(probe.tolvaneTable);
}

// One step of a record table: add (or replace) a key, or check what a lookup gives.
struct Step {
    const char* key;
    const char* data; // null: no data
    // Non-zero values with null data ask for a reference record when the store appends. With both
    // at 0 and no data the record is one without data.
    long value1, value2;
    long expectResult; // of the lookup after the step
    const char* expectData;
};

class IbaseRecords : public ::testing::TestWithParam<int> { };

TEST_P(IbaseRecords, AddReplaceAndLookUpEveryKind)
{
    // The parameter goes to IBASEnew as its last argument: 0 appends records without searching, 1
    // searches for the key first and replaces what it finds. The same table of steps runs under
    // both, with expectations changed below where the policies differ.
    int lookupOnAdd = GetParam();
    TempDir dir;
    std::string path = dir.file("store");
    _Ibase* store = IBASEnew(path.c_str(), 1, 30, lookupOnAdd);
    ASSERT_TRUE(store);
    std::vector<Step> steps = {
        {"alpha", "first data", 0, 0, 10, "first data"},
        {"beta", nullptr, 0, 0, IBASE_NO_DATA, ""},
        {"delta", "", 0, 0, IBASE_NO_DATA, ""},
        {"gamma", nullptr, 7, 42, IBASE_REFERENCE, ""},
    };
    if (lookupOnAdd) { // search mode makes data records only, of length 0 when there is none
        steps[1].expectResult = steps[2].expectResult = steps[3].expectResult = 0;
    }
    if (lookupOnAdd) { // search mode replaces in place; shorter and longer data, then an empty one
        steps.push_back({"alpha", "short", 0, 0, 5, "short"});
        steps.push_back({"alpha", "a much longer text than before", 0, 0, 30,
                         "a much longer text than before"});
        steps.push_back({"beta", "now data", 0, 0, 8, "now data"});
    }
    for (const Step& s : steps) {
        long length = s.data ? (long)strlen(s.data) : 0;
        // A key length of 0 makes the store measure the string itself. The lookup that follows
        // passes the real length and must reach the same record.
        ASSERT_EQ(IBASEaddRec(store, s.key, 0, s.data, length, s.value1, s.value2), 0) << s.key;
        Found found = lookUp(store, s.key);
        EXPECT_EQ(found.result, s.expectResult) << s.key;
        EXPECT_EQ(found.data, s.expectData) << s.key;
        if (s.expectResult == IBASE_REFERENCE) {
            EXPECT_EQ(found.value1, s.value1);
            EXPECT_EQ(found.value2, s.value2);
        }
    }
    EXPECT_EQ(lookUp(store, "absent").result, IBASE_ABSENT);
    EXPECT_EQ(_IBASE__ERRNO, IBASE_ERR_NOT_FOUND);
    // Closing and reopening for reading shows that the records live in the file and not just in
    // the open store. In search mode "gamma" became a data record of length 0, so its second value
    // reads as 0 there instead of 42.
    IBASEdestroy(store);
    store = IBASEnewRead(path.c_str(), 1);
    ASSERT_TRUE(store);
    EXPECT_EQ(lookUp(store, "gamma").value2, lookupOnAdd ? 0 : 42);
    EXPECT_EQ(lookUp(store, "alpha").data,
              lookupOnAdd ? "a much longer text than before" : "first data");
    EXPECT_EQ(IBASEaddRec(store, "x", 1, "y", 1, 0, 0), -1);
    EXPECT_EQ(_IBASE__ERRNO, IBASE_ERR_NOT_WRITABLE);
    // Deleting removes the file from disk but leaves the handle allocated, which is why
    // IBASEdestroyRead still follows.
    EXPECT_EQ(IBASEdelete(store), 0);
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    IBASEdestroyRead(store);
}
INSTANTIATE_TEST_SUITE_P(Policies, IbaseRecords, ::testing::Values(0, 1));

TEST(IbaseRecords, AppendModeFindsTheNewerOfTwoEqualKeys)
{
    TempDir dir;
    // A size hint of 15 gives a single bucket, so both records share one tree. With 0 as the last
    // argument the second add does not replace the first, and the lookup has to meet the newer
    // record before the older one.
    _Ibase* store = IBASEnew(dir.file("s").c_str(), 1, 15, 0);
    IBASEaddRec(store, "k", 1, "old", 3, 0, 0);
    IBASEaddRec(store, "k", 1, "new", 3, 0, 0);
    EXPECT_EQ(lookUp(store, "k").data, "new");
    IBASEdestroy(store);
}

TEST(IbaseRecords, MatchRecCutsLongDataIntoPieces)
{
    TempDir dir;
    _Ibase* store = IBASEnew(dir.file("s").c_str(), 1, 15, 1);
    std::string data(70000, 'q');
    // The values repeat every 256 bytes, while a piece is 32767 bytes long, one short of a
    // multiple of 256. Each piece therefore starts at a different point of the pattern, and
    // swapped or shifted pieces would show in the joined text.
    for (size_t i = 0; i < data.size(); i++)
        data[i] = (char)(i * 7);
    ASSERT_EQ(IBASEaddRec(store, "big", 3, data.data(), (long)data.size(), 0, 0), 0);
    _Ilist* list = ILISTnew(0, 1, nullptr, nullptr);
    EXPECT_EQ(IBASEmatchRec(store, "big", 3, list, nullptr, nullptr), 70000);
    ASSERT_EQ(ILISTinqPosnL(list), 3);
    std::string joined;
    std::vector<long> lengths;
    // List positions count from 1. The caller owns both the piece and its bytes, and the bytes go
    // first because the piece holds the only pointer to them here.
    for (int n = 1; n <= 3; n++) {
        IbasePiece* piece = (IbasePiece*)ILISTinqDataN(list, n);
        lengths.push_back(piece->length);
        joined.append(piece->bytes, (size_t)piece->length);
        OSfree(piece->bytes);
        OSfree(piece);
    }
    // A piece holds at most 32767 bytes, so 70000 splits into two full pieces and 70000 - 65534 =
    // 4466.
    EXPECT_EQ(lengths, (std::vector<long> {32767, 32767, 4466}));
    EXPECT_EQ(joined, data);
    ILISTdestroy(list);
    IBASEdestroy(store);
}

TEST(IbaseStreams, ReadWriteSeekAndTruncate)
{
    TempDir dir;
    _Ibase* store = IBASEnew(dir.file("s").c_str(), 1, 15, 1);
    _IbaseRecStream* s = IBASEallocRecStream(store, "rec", 3, 10, 0, 0, 1);
    ASSERT_TRUE(s);
    // The stream has the fixed size of 10 it was allocated with: a write of 13 bytes stores 10 and
    // says so, and the next write, now at the end, stores 0.
    EXPECT_EQ(IBASEwriteRecStream(s, "0123456789ABC", 13), 10);
    EXPECT_EQ(IBASEwriteRecStream(s, "x", 1), 0);
    EXPECT_EQ(IBASEseekRecStream(s, 10, 0), -1); // exactly the length
    EXPECT_EQ(_IBASE__ERRNO, IBASE_ERR_SEEK);
    // Mode 2 counts from the end, so -3 in a record of 10 bytes lands on 7, which is also the
    // return value. The read of 16 then stops at the end with 3 bytes, and the zeroed buffer
    // terminates them for the string comparison.
    EXPECT_EQ(IBASEseekRecStream(s, -3, 2), 7);
    char buffer[16] = {0};
    EXPECT_EQ(IBASEreadRecStream(s, buffer, 16), 3);
    EXPECT_STREQ(buffer, "789");
    EXPECT_EQ(IBASEseekRecStream(s, 0, 9), -1);
    EXPECT_EQ(_IBASE__ERRNO, IBASE_ERR_ARGUMENT);
    // Truncation can shorten a record but not lengthen it: 11 is refused for a record of 10, while
    // 4 is accepted and becomes the length a later lookup gives.
    EXPECT_EQ(IBASEtruncRecStream(s, 11), -1);
    EXPECT_EQ(IBASEtruncRecStream(s, 4), 0);
    EXPECT_EQ(IBASEinqRecStreamSize(s), 4);
    IBASEdestroyRecStream(s);
    EXPECT_EQ(lookUp(store, "rec").data, "0123");
    // In an empty record position 0 already equals the length, so even a seek to the start is
    // refused.
    _IbaseRecStream* empty = IBASEallocRecStream(store, "none", 4, 0, 0, 0, 1);
    EXPECT_EQ(IBASEseekRecStream(empty, 0, 0), -1);
    IBASEdestroyRecStream(empty);
    _IbaseRecStream* anonymous = IBASEallocRecStream(store, nullptr, 0, 64, 0, 0, 1);
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(IBASEwriteRecStream(anonymous, "scratch", 7), 7);
    IBASEdestroyRecStream(anonymous); // its area is reused by the next growth
    ASSERT_EQ(IBASEaddRec(store, "reuse", 5, "0123456789", 10, 0, 0), 0);
    EXPECT_EQ(lookUp(store, "reuse").data, "0123456789");
    IBASEdestroy(store);
}

TEST(IbaseFree, ExtentsMergeAndShortOnesAreDropped)
{
    TempDir dir;
    _Ibase* store = IBASEnew(dir.file("s").c_str(), 1, 15, 1);
    _IBASEaddFree(store, 1000, 10); // alone and short: dropped
    EXPECT_EQ(store->freeHead, nullptr);
    _IBASEaddFree(store, 1000, 40);
    _IBASEaddFree(store, 1080, 40);
    // The new extent runs from 1040 to 1080 and touches the one before and the one after, so three
    // extents become one from 1000 to 1120. Merging has to look both ways, or two neighbours would
    // stay separate.
    _IBASEaddFree(store, 1040, 40); // joins both
    ASSERT_TRUE(store->freeHead);
    EXPECT_EQ(store->freeHead->offset, 1000u);
    EXPECT_EQ(store->freeHead->length, 120u);
    EXPECT_EQ(store->freeHead->next, nullptr);
    // Space is cut from the front: 100 of 120 bytes leave 20 at 1100, just enough to stay on the
    // list. Taking 1 from those would leave 19, so the whole extent is handed out and the list
    // becomes empty.
    EXPECT_EQ(_IBASEgetFree(store, 100), 1000); // 20 remain
    EXPECT_EQ(store->freeHead->offset, 1100u);
    EXPECT_EQ(_IBASEgetFree(store, 1), 1100); // less than 20 would remain: all of it
    EXPECT_EQ(store->freeHead, nullptr);
    IBASEdestroy(store);
}

// Fills a store with n records of every kind and returns what each key holds.
std::map<std::string, Found> fill(_Ibase* store, int n)
{
    std::map<std::string, Found> expected;
    bool search = store->lookupOnAdd != 0; // makes data records only
    for (int i = 0; i < n; i++) {
        std::string key = keyOf(i), data = "data of " + key;
        // The reference case is tested first and wins where both remainders match: i = 23 gives 3
        // modulo 5 and 2 modulo 7 and becomes a reference. The smallest i here is 3, so neither
        // value is 0 and the record is not mistaken for one without data.
        if (i % 5 == 3) {
            IBASEaddRec(store, key.c_str(), 0, nullptr, 0, i + 1, i);
            expected[key] = search ? Found {0, "", 0, 0} : Found {IBASE_REFERENCE, "", i + 1, i};
        } else if (i % 7 == 2) {
            IBASEaddRec(store, key.c_str(), 0, nullptr, 0, 0, 0);
            expected[key] = {search ? 0 : IBASE_NO_DATA, "", 0, 0};
        } else {
            IBASEaddRec(store, key.c_str(), 0, data.data(), (long)data.size(), 0, 0);
            expected[key] = {(long)data.size(), data, 0, 0};
        }
    }
    return expected;
}

void expectAll(_Ibase* store, const std::map<std::string, Found>& expected)
{
    // Mismatches are counted and checked once at the end, so a broken store gives one failure
    // instead of thousands.
    int wrong = 0;
    for (const auto& [key, want] : expected) {
        Found got = lookUp(store, key);
        if (got.result != want.result || got.data != want.data ||
            (want.result == IBASE_REFERENCE &&
             (got.value1 != want.value1 || got.value2 != want.value2)))
            wrong++;
    }
    EXPECT_EQ(wrong, 0);
}

int treeHeight(_Ibase* store, uint32_t offset)
{
    // Offset 0 means no record. A head that cannot be read counts as 1000 levels, far above the
    // limit the caller works out, so the failure shows up as a height that is too large.
    if (offset == 0)
        return 0;
    _IbaseHead head;
    if (_IBASEreadHead(store, offset, &head) != 0)
        return 1000;
    return 1 + std::max(treeHeight(store, head.lower), treeHeight(store, head.higher));
}

TEST(IbaseMaintenance, RestructureBalancesAndKeepsEveryRecord)
{
    for (int lookupOnAdd : {0, 1}) {
        TempDir dir;
        std::string path = dir.file("index.dat");
        _Ibase* store = IBASEnew(path.c_str(), 1, 150, lookupOnAdd); // 10 buckets
        auto expected = fill(store, 2000);
        ASSERT_EQ(IBASErestructure(store, dir.path().c_str()), 0);
        expectAll(store, expected);
        for (uint32_t b = 0; b < store->bucketCount; b++) {
            int n = 0; // records of the bucket: walk them all
            // The walk keeps its own stack of offsets to count the bucket's records. Links of 0
            // are pushed as well and skipped when they come off.
            std::vector<uint32_t> todo = {store->buckets[b]};
            while (!todo.empty()) {
                uint32_t at = todo.back();
                todo.pop_back();
                if (!at)
                    continue;
                _IbaseHead head;
                ASSERT_EQ(_IBASEreadHead(store, at, &head), 0);
                n++;
                todo.push_back(head.lower);
                todo.push_back(head.higher);
            }
            // A balanced tree of n records has floor(log2(n)) + 1 levels. For n = 200 that is 8,
            // since 7 levels hold at most 127. An empty bucket is handled apart because log2(0) is
            // not finite.
            int limit = n ? (int)floor(log2(n)) + 1 : 0;
            EXPECT_LE(treeHeight(store, store->buckets[b]), limit);
        }
        EXPECT_NE(access(dir.file("index.tmp").c_str(), F_OK), 0);
        IBASEdestroy(store);
        store = IBASEnewRead(path.c_str(), 1);
        expectAll(store, expected);
        IBASEdestroy(store);
    }
}

TEST(IbaseMaintenance, RehashFitsBucketsAndKeepsDataRecords)
{
    for (int lookupOnAdd : {0, 1}) {
        TempDir dir;
        std::string path = dir.file("index.dat");
        _Ibase* store = IBASEnew(path.c_str(), 1, 15, lookupOnAdd); // one bucket
        auto expected = fill(store, 1500);
        ASSERT_EQ(IBASErehash(store, dir.path().c_str()), 0);
        // The bucket count comes from the 1500 records present before the rehash, 1500 / 15 = 100,
        // although append mode carries over just 1029 of them.
        EXPECT_EQ(store->bucketCount, 100u);
        for (auto it = expected.begin(); it != expected.end();) { // only data records are carried
            if (it->second.result < 0)
                it = expected.erase(it);
            else
                ++it;
        }
        expectAll(store, expected);
        IBASEdestroy(store);
        store = IBASEnewRead(path.c_str(), 1);
        ASSERT_TRUE(store);
        expectAll(store, expected);
        // Key 3 was added as a reference. Append mode stored it as one and the rehash drops it,
        // while search mode stored it as data of length 0, which is carried over.
        EXPECT_EQ(lookUp(store, keyOf(3)).result, lookupOnAdd ? 0 : IBASE_ABSENT);
        IBASEdestroy(store);
    }
}

TEST(IbaseMaintenance, StopListListsRecordsWithoutData)
{
    TempDir dir;
    _Ibase* store = IBASEnew(dir.file("s").c_str(), 1, 15, 1);
    // In the single bucket "m" is the root, "c" and "z" lie below it and "a" lies below "c". "c"
    // has data and is not listed, yet the walk must still go through it to reach "a".
    IBASEaddRec(store, "m", 1, nullptr, 0, 0, 0);
    IBASEaddRec(store, "c", 1, "x", 1, 0, 0);
    IBASEaddRec(store, "a", 1, nullptr, 0, 0, 0);
    IBASEaddRec(store, "z", 1, nullptr, 0, 0, 0);
    std::string out = dir.file("stop");
    FILE* f = fopen(out.c_str(), "w");
    EXPECT_EQ(IBASEreproduceStopList(store, f), 1);
    fclose(f);
    EXPECT_EQ(readFile(out), "m\nz\na\n"); // breadth-first: root, then its subtrees' roots
    IBASEdestroy(store);
}

TEST(IbaseOpen, HeadChecks)
{
    TempDir dir;
    std::string path = dir.file("s");
    IBASEdestroy(IBASEnew(path.c_str(), 1, 15, 1));
    std::string bytes = readFile(path);
    bytes[11] = 5;
    std::string newer = dir.write("newer", bytes);
    EXPECT_EQ(IBASEnewRead(newer.c_str(), 1), nullptr);
    EXPECT_EQ(_IBASE__ERRNO, IBASE_ERR_VERSION);
    // With 4 in byte 11 the version is accepted again, which leaves the changed first byte as the
    // reason for the refusal. IBASEnew15readOnly opens the same file all the same.
    bytes[11] = 4;
    bytes[0] = 'J';
    std::string other = dir.write("other", bytes);
    EXPECT_EQ(IBASEnewRead(other.c_str(), 1), nullptr);
    EXPECT_EQ(_IBASE__ERRNO, IBASE_ERR_MAGIC);
    _Ibase* loose = IBASEnew15readOnly(other.c_str());
    EXPECT_TRUE(loose);
    IBASEdestroyRead(loose);
    EXPECT_EQ(IBASEnew(path.c_str(), 2, 0, 0), nullptr);
    EXPECT_EQ(_IBASE__ERRNO, IBASE_ERR_ARGUMENT);
    // 40 bytes are fewer than a store's head takes, so this fails as a read error and not as a
    // wrong format.
    std::string shortFile = dir.write("short", bytes.substr(0, 40));
    EXPECT_EQ(IBASEnewRead(shortFile.c_str(), 0), nullptr);
    EXPECT_EQ(_IBASE__ERRNO, IBASE_ERR_READ);
}

// Damaged stores: links outside the file, a cycle, a key length past the end, a bucket count
// larger than the file; each gives a failure code, no out-of-bounds read, and a report of the
// damage with the file, the byte and what is wrong.
TEST(IbaseOpen, DamagedStoresFailCleanly)
{
    TempDir dir;
    std::string path = dir.file("s");
    _Ibase* store = IBASEnew(path.c_str(), 1, 15, 1);
    IBASEaddRec(store, "m", 1, "mm", 2, 0, 0);
    IBASEaddRec(store, "a", 1, "aa", 2, 0, 0);
    IBASEdestroy(store);
    std::string good = readFile(path);
    // Byte 88 holds the offset of the first bucket's root record. With one bucket that is "m",
    // added first, and "a" hangs from its lower link.
    uint32_t root = headField(path, 88);
    // Writes a number in the byte order headField reads, so 0x00FFFFFF becomes 00 FF FF FF.
    auto put32 = [](std::string& s, size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++)
            s[at + i] = (char)(v >> (24 - 8 * i));
    };
    // at and value say which four bytes to overwrite, and key is the lookup that meets the damage.
    // where is the byte the report must name: the target of a bad link, or the start of the record
    // whose key or data is wrong.
    struct Damage {
        const char* name;
        size_t at;
        uint32_t value;
        const char* key;
        uint32_t where;
        const char* what;
    };
    // Looking up "a" makes the search follow the root's lower link, which the first two cases
    // damage. The others are met at the root itself, so they look up "m".
    Damage cases[] = {
        {"lower link past the end", root + 12, 0x00FFFFFF, "a", 0x00FFFFFF,
         "a link points outside the records"},
        {"lower link to itself", root + 12, root, "a", root,
         "a bucket's records link back in a loop"},
        {"key length past the end", root + 8, 0x7FFFFFFF, "m", root,
         "the record's key runs past the end of the file"},
        {"data past the end", root + 4, 0x00FFFFFF, "m", root,
         "the record's data runs past the end of the file"},
        {"root inside the head", 88, 4, "m", 4, "a link points outside the records"},
    };
    // The expected report texts come from this message file. It is unset again at the end of the
    // test so that later tests do not inherit it.
    ERRsetLookupFile(nullptr, VORDIX_SOURCE_DIR "/data/jqr/config/C/errors.txt");
    for (const Damage& d : cases) {
        std::string bad = good;
        put32(bad, d.at, d.value);
        std::string file = dir.write("bad", bad);
        _Ibase* s = IBASEnewRead(file.c_str(), 1);
        // Opening still succeeds, since these kinds of damage lie in links and records that are
        // read during a lookup.
        ASSERT_TRUE(s) << d.name;
        ReportedErrors errors;
        Found found = lookUp(s, d.key);
        EXPECT_EQ(found.result, IBASE_DAMAGED) << d.name;
        EXPECT_EQ(_IBASE__ERRNO, IBASE_ERR_DAMAGED) << d.name;
        ASSERT_EQ(errors.numbers(), std::vector<int> {IBS_ERR_DAMAGED}) << d.name;
        std::string report = errors.reports[0].second;
        EXPECT_EQ(report.substr(report.find(": ") + 2),
                  "Record store " + file + " is damaged at byte " + std::to_string(d.where) + ": " +
                      d.what + ".")
            << d.name;
        IBASEdestroyRead(s);
    }
    std::string huge = good;
    // Byte 16 holds the bucket count. A table of 0x40000000 buckets cannot fit in this small file,
    // so the store is refused when it is opened, before any lookup.
    put32(huge, 16, 0x40000000);
    std::string file = dir.write("huge", huge);
    ReportedErrors errors;
    EXPECT_EQ(IBASEnewRead(file.c_str(), 1), nullptr);
    EXPECT_EQ(_IBASE__ERRNO, IBASE_ERR_DAMAGED);
    EXPECT_EQ(errors.numbers(), std::vector<int> {IBS_ERR_DAMAGED});
    ERRsetLookupFile(nullptr, nullptr);
}

TEST(IbaseLarge, HundredThousandRecordsReopenAndAreFound)
{
    TempDir dir;
    std::string path = dir.file("big");
    _Ibase* store = IBASEnew(path.c_str(), 1, 100000, 1);
    std::vector<std::string> keys;
    for (int i = 0; i < 100000; i++) {
        // 100003 is prime, so i * 7919 % 100003 gives a different number for each i below 100000.
        // The keys arrive scattered, for example 7919 for i = 1 and 2944 for i = 13, which keeps
        // the trees from growing as long chains. The product stays below 2^31.
        keys.push_back(keyOf(i * 7919 % 100003));
        ASSERT_EQ(IBASEaddRec(store, keys.back().c_str(), 0, keys.back().c_str(), 4, 0, 0), 0);
    }
    IBASEdestroy(store);
    EXPECT_EQ(headField(path, 20), 100000u);
    store = IBASEnewRead(path.c_str(), 1);
    int missing = 0;
    for (const std::string& key : keys) {
        Found found = lookUp(store, key);
        if (found.result != 4 || found.data != key.substr(0, 4))
            missing++;
    }
    EXPECT_EQ(missing, 0);
    IBASEdestroy(store);
}

} // namespace
