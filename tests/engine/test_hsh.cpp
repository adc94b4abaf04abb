/*
 * Checks the chained hash table behind the HASH functions, whose keys are either long words or
 * byte strings of a given length. Most tests fill a small table and read it back through walks,
 * and a walk keeps its position in the table itself, so starting another one, even inside a
 * helper, replaces it. Buckets cannot be read directly, so the helpers deduce them from the start
 * bucket at which a walk stops finding an entry. The last tests run random operations against
 * standard containers that are kept in the same order as the table.
 */
#include "engine/base/hsh.h"

#include "container_data.h"

#include <gtest/gtest.h>

#include <stdint.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

struct HashTable {
    explicit HashTable(int n) : t(HASHnew(n)) { }
    ~HashTable() { HASHdestroy(t); }
    operator _Hash*() const { return t; }
    _Hash* t;
};

// Restarts the table's own walk and runs it to the end, so a walk the caller had in progress is
// lost unless it was saved first.
std::vector<std::pair<long, void*>> walkAll(_Hash* t)
{
    std::vector<std::pair<long, void*>> out;
    long key;
    void* data;
    HASHstartSeq(t);
    while (HASHnextSeq(t, &key, &data))
        out.emplace_back(key, data);
    return out;
}

// Collects the data stored under one key in the order of the chain, and is empty for an absent
// key. It moves the same cursor as walkAll.
std::vector<void*> walkKey(_Hash* t, long key)
{
    std::vector<void*> out;
    long k;
    void* data;
    HASHstartMultSeq(t, key);
    while (HASHnextMultSeq(t, &k, &data)) {
        EXPECT_EQ(k, key);
        out.push_back(data);
    }
    return out;
}

// The bucket that holds the table's only entry: the last start bucket whose walk still sees it.
int bucketOfOnlyEntry(_Hash* t)
{
    int b = 0;
    // An entry in bucket 3 is still found from starts 1, 2 and 3 but not from 4, so the result is
    // 3. An entry in bucket 0 is already missed from start 1. The loop ends because a start beyond
    // the size gives an empty walk.
    for (;; b++) {
        HASHstartSeqBucket(t, b + 1);
        if (!HASHnextSeq(t, nullptr, nullptr))
            return b;
    }
}

int bucketCount(_Hash* t)
{
    // A walk from a bucket at or beyond the size is empty even with an entry in the last bucket.
    HASHadd(t, -8, D(1)); // -8 has every bucket bit set
    // The entry for -8 lies in the last bucket, whose index is the size less one. Entries in
    // earlier buckets do not disturb the result, because the search runs on until no start bucket
    // sees an entry.
    int size = bucketOfOnlyEntry(t) + 1;
    HASHdelete(t, -8);
    return size;
}

TEST(Hash, BucketCountIsNextPowerOfTwo)
{
    EXPECT_EQ(HASHnew(0), nullptr);
    EXPECT_EQ(HASHnew(-3), nullptr);
    // Pairs of the requested count and the real one: 5 becomes 8 and 100 becomes 128, while a
    // power of two stays as it is.
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2},  {3, 4},   {4, 4},    {5, 8},
                                         {8, 8}, {9, 16}, {31, 32}, {100, 128}};
    for (auto [n, size] : cases) {
        HashTable t(n);
        ASSERT_NE(t.t, nullptr) << n;
        EXPECT_EQ(bucketCount(t), size) << n;
    }
}

TEST(Hash, WordKeyBucketsIgnoreTheLowThreeBits)
{
    // The bucket is the key shifted right by three, cut to the bits of the size. In a table of 8,
    // key 63 gives 7, key 64 gives 8 and so wraps to 0, and -1 has its bits set and gives 7.
    const std::pair<long, int> cases[] = {{0, 0},  {7, 0},  {8, 1}, {16, 2},
                                          {63, 7}, {64, 0}, {-1, 7}};
    for (auto [key, bucket] : cases) {
        HashTable t(8);
        HASHadd(t, key, D(1));
        EXPECT_EQ(bucketOfOnlyEntry(t), bucket) << key;
    }
    // With one bucket no key bit counts, so these four keys share bucket 0 and a walk from bucket
    // 1 finds nothing.
    HashTable one(1);
    for (long key : {0L, 8L, 12345L, -99L})
        HASHaddMult(one, key, D(1));
    HASHstartSeqBucket(one, 1);
    EXPECT_EQ(HASHnextSeq(one, nullptr, nullptr), 0);
    EXPECT_EQ(walkAll(one).size(), 4u);
}

TEST(Hash, ByteKeyBucketsSumShiftedSignedBytes)
{
    const struct {
        std::string key;
        int bucket;
    } cases[] = {{"abc", 0}, {"\xE9", 5}, {"", 0}, {"\x08", 1}};
    for (const auto& c : cases) {
        HashTable t(8);
        // The length is passed apart from the bytes, so an empty key is a valid key of length 0
        // and goes to bucket 0. The byte 8 goes to bucket 1, since 8 shifted right by three is 1.
        ASSERT_EQ(HASHaddn(t, static_cast<int>(c.key.size()), c.key.data(), D(1)), 0);
        EXPECT_EQ(bucketOfOnlyEntry(t), c.bucket) << c.key;
    }
}

TEST(Hash, AddReplacesAndFindGivesLatestData)
{
    HashTable t(8);
    // The result tells a new key, 0, from a replaced one, 1. The replacement leaves one entry, as
    // the walk below confirms.
    EXPECT_EQ(HASHadd(t, 5, D(1)), 0);
    EXPECT_EQ(HASHadd(t, 5, D(2)), 1);
    EXPECT_EQ(HASHfind(t, 5), D(2));
    EXPECT_EQ(HASHfind(t, 6), nullptr);
    EXPECT_EQ(walkAll(t).size(), 1u);
    EXPECT_EQ(HASHdelete(t, 5), 1);
    EXPECT_EQ(HASHdelete(t, 5, D(2)), 0);
    EXPECT_EQ(HASHfind(t, 5), nullptr);
}

TEST(Hash, MultiValuedKeysWalkNewestFirst)
{
    HashTable t(8);
    for (intptr_t d : {1, 2, 3})
        EXPECT_EQ(HASHaddMult(t, 5, D(d)), 0);
    HASHaddMult(t, 5, D(2)); // same key and datum again
    // An entry is added in front of its equals, so 1, 2, 3 read back as 3, 2, 1, and the second
    // D(2) comes before them.
    EXPECT_EQ(walkKey(t, 5), (std::vector<void*> {D(2), D(3), D(2), D(1)}));
    // One call removes one entry. D(2) is stored twice, so two calls succeed and the third finds
    // nothing.
    EXPECT_EQ(HASHdeleteMult(t, 5, D(2)), 1);
    EXPECT_EQ(HASHdeleteMult(t, 5, D(2)), 1);
    EXPECT_EQ(HASHdeleteMult(t, 5, D(2)), 0);
    EXPECT_EQ(HASHdeleteMult(t, 4, D(1)), 0);
    EXPECT_EQ(walkKey(t, 5), (std::vector<void*> {D(3), D(1)}));
    EXPECT_EQ(HASHfind(t, 5), D(3));
    EXPECT_TRUE(walkKey(t, 13).empty());
}

TEST(Hash, ChainsAreSortedBySignedKey)
{
    // A single bucket puts the keys in one chain, so the walk shows the chain's own order. As
    // signed values, -16 and -1 come before 0.
    HashTable t(1);
    for (long key : {40L, -16L, 8L, 0L, -1L})
        HASHadd(t, key, D(1));
    std::vector<long> keys;
    for (auto& e : walkAll(t))
        keys.push_back(e.first);
    EXPECT_EQ(keys, (std::vector<long> {-16, -1, 0, 8, 40}));
}

TEST(Hash, WalkThatDeletesEachReturnedEntryEmptiesTheTable)
{
    HashTable t(4);
    for (long key = 0; key < 40; key += 3)
        HASHadd(t, key, D(key + 1));
    std::multiset<long> seen;
    long key;
    HASHstartSeq(t);
    while (HASHnextSeq(t, &key, nullptr)) {
        seen.insert(key);
        // The walk has already moved to the following entry when it returns one, so the entry just
        // returned may be deleted without losing the place.
        EXPECT_EQ(HASHdelete(t, key), 1);
    }
    // The keys 0, 3, up to 39 are 14 in number. The multiset would count a key returned twice, and
    // the set shows that the 14 are distinct.
    EXPECT_EQ(seen.size(), 14u);
    EXPECT_EQ(std::set<long>(seen.begin(), seen.end()).size(), 14u);
    EXPECT_TRUE(walkAll(t).empty());
}

TEST(Hash, DeletingTheEntryAWalkReturnsNextMovesTheWalkOn)
{
    HashTable t(1);
    for (long key : {1L, 2L, 3L})
        HASHadd(t, key, D(key));
    long key;
    HASHstartSeq(t);
    ASSERT_EQ(HASHnextSeq(t, &key, nullptr), 1);
    EXPECT_EQ(key, 1);
    // Key 2 is where the cursor stands after key 1 was returned. The deletion has to push the
    // cursor on to key 3, or the next step would use a removed entry.
    EXPECT_EQ(HASHdelete(t, 2), 1);
    ASSERT_EQ(HASHnextSeq(t, &key, nullptr), 1);
    EXPECT_EQ(key, 3);
    EXPECT_EQ(HASHnextSeq(t, &key, nullptr), 0);
}

TEST(Hash, DeleteMultMovesTheWalkOnLikeDelete)
{
    HashTable t(1);
    HASHaddMult(t, 1, D(10));
    HASHaddMult(t, 2, D(20));
    HASHaddMult(t, 2, D(21));
    HASHaddMult(t, 3, D(30));
    long key;
    void* data;
    HASHstartSeq(t);
    ASSERT_EQ(HASHnextSeq(t, &key, &data), 1);
    // Equal keys stand newest first, so D(21) comes before D(20) and the cursor is on it. The walk
    // goes on with D(20), under the same key.
    EXPECT_EQ(HASHdeleteMult(t, 2, D(21)), 1); // the entry the walk returns next
    ASSERT_EQ(HASHnextSeq(t, &key, &data), 1);
    EXPECT_EQ(data, D(20));

    // In a one-key walk the cursor moves to the key's next entry, or ends with the key.
    HASHstartMultSeq(t, 2);
    // D(20) is the last entry of key 2. Key 3 is still in the chain behind it, but a walk over one
    // key must not run on into it.
    EXPECT_EQ(HASHdeleteMult(t, 2, D(20)), 1);
    EXPECT_EQ(HASHnextMultSeq(t, &key, &data), 0);
}

TEST(Hash, SavedWalkResumesAfterANestedKeyWalk)
{
    // With two buckets, keys 0 and 16 share bucket 0 and key 8 is in bucket 1, so the outer walk
    // crosses a bucket boundary as well as a chain.
    HashTable t(2);
    for (long key : {0L, 8L, 16L})
        HASHaddMult(t, key, D(key + 1));
    HASHaddMult(t, 8, D(100));
    std::vector<std::pair<long, void*>> outer;
    long key;
    void* data;
    HASHstartSeq(t);
    while (HASHnextSeq(t, &key, &data)) {
        outer.emplace_back(key, data);
        _HashEntry* entry;
        int bucket;
        // walkKey moves the table's only cursor to its end. The entry and bucket saved here put
        // the outer walk back where it was; without them it would stop after its first entry.
        HASHsaveSeq(t, &entry, &bucket);
        EXPECT_EQ(walkKey(t, 8), (std::vector<void*> {D(100), D(9)}));
        HASHrestoreSeq(t, entry, bucket);
    }
    EXPECT_EQ(outer.size(), 4u);
}

TEST(Hash, StartBucketBeyondTheSizeGivesAnEmptyWalk)
{
    HashTable t(4);
    HASHadd(t, 24, D(1)); // bucket 3
    // 4 is the first bucket past the end, and a negative start is handled like one that is too
    // large.
    for (int b : {4, 5, 1000, -1}) {
        HASHstartSeqBucket(t, b);
        EXPECT_EQ(HASHnextSeq(t, nullptr, nullptr), 0) << b;
    }
    HASHstartSeqBucket(t, 3);
    EXPECT_EQ(HASHnextSeq(t, nullptr, nullptr), 1);
}

TEST(Hash, ByteKeysAreCopiedAndMatchedByContent)
{
    HashTable t(16);
    char key[4] = "abc";
    EXPECT_EQ(HASHaddn(t, 3, key, D(1)), 0);
    key[0] = 'x';
    EXPECT_EQ(HASHfindn(t, 3, "abc"), D(1));
    // The caller's buffer now reads "xbc", which was never added, while the entry keeps its own
    // copy of "abc".
    EXPECT_EQ(HASHfindn(t, 3, key), nullptr);
    EXPECT_EQ(HASHaddn(t, 3, "abc", D(2)), 1);
    EXPECT_EQ(HASHfindn(t, 3, "abc"), D(2));
    EXPECT_EQ(HASHfindn(t, 3, nullptr), nullptr);
    // A null key and a negative length are refused with -1, apart from the 0 and 1 of an add that
    // worked.
    EXPECT_EQ(HASHaddn(t, 3, nullptr, D(1)), -1);
    EXPECT_EQ(HASHaddn(t, -1, "abc", D(1)), -1);
    EXPECT_EQ(HASHdeleten(t, 3, "abc"), 1);
    EXPECT_EQ(HASHdeleten(t, 3, "abc"), 0);
    EXPECT_EQ(HASHfindn(t, 3, "abc"), nullptr);
}

TEST(Hash, ResetEmptiesTheTableAndEndsTheWalk)
{
    HashTable t(8);
    for (long key = 0; key < 100; key++)
        HASHadd(t, key, D(key + 1));
    HASHstartSeq(t);
    // This leaves the cursor on an entry that the reset is about to remove, so the reset has to
    // end the walk as well.
    HASHnextSeq(t, nullptr, nullptr);
    HASHreset(t);
    EXPECT_EQ(HASHnextSeq(t, nullptr, nullptr), 0);
    EXPECT_TRUE(walkAll(t).empty());
    // A result of 0 means the key counts as new, though 3 was among the hundred keys added before
    // the reset.
    EXPECT_EQ(HASHadd(t, 3, D(3)), 0);
    EXPECT_EQ(HASHfind(t, 3), D(3));
    // The reset keeps the bucket count. Key 3 is in bucket 0 at this point, which does not disturb
    // the measurement.
    EXPECT_EQ(bucketCount(t), 8);

    HashTable bytes(8);
    HASHaddn(bytes, 4, "wxyz", D(7));
    HASHreset(bytes);
    EXPECT_EQ(HASHfindn(bytes, 4, "wxyz"), nullptr);
    EXPECT_EQ(HASHaddn(bytes, 4, "wxyz", D(8)), 0);
    EXPECT_EQ(HASHfindn(bytes, 4, "wxyz"), D(8));
}

TEST(Hash, NullTableIsAcceptedEverywhere)
{
    // The results follow a pattern: an add gives -1, a lookup null, a delete 0, and a walk ends at
    // once. The calls without a result just have to return.
    _Hash* t = nullptr;
    EXPECT_EQ(HASHadd(t, 1, D(1)), -1);
    EXPECT_EQ(HASHaddMult(t, 1, D(1)), -1);
    EXPECT_EQ(HASHaddn(t, 1, "a", D(1)), -1);
    EXPECT_EQ(HASHfind(t, 1), nullptr);
    EXPECT_EQ(HASHfindn(t, 1, "a"), nullptr);
    EXPECT_EQ(HASHdelete(t, 1), 0);
    EXPECT_EQ(HASHdeleteMult(t, 1, D(1)), 0);
    EXPECT_EQ(HASHdeleten(t, 1, "a"), 0);
    HASHstartSeq(t);
    HASHstartMultSeq(t, 1);
    EXPECT_EQ(HASHnextSeq(t, nullptr, nullptr), 0);
    EXPECT_EQ(HASHnextMultSeq(t, nullptr, nullptr), 0);
    HASHsaveSeq(t, nullptr, nullptr);
    HASHrestoreSeq(t, nullptr, 0);
    HASHreset(t);
    HASHdump(t);
    HASHdestroy(t);
}

TEST(Hash, DumpPrintsBucketsThenAWalk)
{
    HashTable t(2);
    HASHadd(t, 8, D(0x10));
    // In a table of two buckets both 8 and 9 belong to bucket 1, since each gives 1 when shifted
    // right by three. Bucket 0 stays empty and prints as NULL.
    HASHadd(t, 9, D(0x11));
    testing::internal::CaptureStderr();
    HASHdump(t);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "hash table, size 2:\n"
                                                      "0:\tNULL\n"
                                                      "1:\t(8, 0x10) (9, 0x11) \n"
                                                      "now, using seq:\n"
                                                      "(8, 0x10)\n"
                                                      "(9, 0x11)\n");
    // The second half of the dump walks with the table's own cursor and leaves it at the end, so a
    // dump inside a walk ends that walk.
    EXPECT_EQ(HASHnextSeq(t, nullptr, nullptr), 0);
}

// Random operations on word keys against a multimap that keeps equal keys newest first.
TEST(Hash, WordKeysFollowAMultimapModel)
{
    HashTable t(64);
    std::multimap<long, void*> model;
    std::mt19937 rng(20261214);
    // Gives the first of the equal keys in the model, which is the newest, or end when the key is
    // absent. HASHadd, HASHfind and HASHdelete act on that one entry.
    auto firstOf = [&](long key) {
        auto it = model.lower_bound(key);
        return it != model.end() && it->first == key ? it : model.end();
    };
    for (int step = 0; step < 200000; step++) {
        long key = static_cast<long>(rng() % 2000) - 1000;
        // Only five data values are in use, so the same datum often occurs twice under one key and
        // HASHdeleteMult has to choose the right one.
        void* data = D(1 + static_cast<intptr_t>(rng() % 5));
        switch (rng() % 6) {
        case 0: {
            auto it = firstOf(key);
            int expected = it == model.end() ? 0 : 1;
            if (it == model.end())
                model.emplace(key, data);
            else
                it->second = data;
            ASSERT_EQ(HASHadd(t, key, data), expected) << step;
            break;
        }
        case 1:
            // The hint puts the new element directly before its equals. A plain insert would go
            // after them and turn the newest-first order round.
            model.emplace_hint(model.lower_bound(key), key, data);
            ASSERT_EQ(HASHaddMult(t, key, data), 0);
            break;
        case 2: {
            auto it = firstOf(key);
            ASSERT_EQ(HASHdelete(t, key), it == model.end() ? 0 : 1) << step;
            if (it != model.end())
                model.erase(it);
            break;
        }
        case 3: {
            auto range = model.equal_range(key);
            auto it = range.first;
            // The first match in this order is the newest entry with that datum, which is the one
            // the table has to remove.
            while (it != range.second && it->second != data)
                ++it;
            ASSERT_EQ(HASHdeleteMult(t, key, data), it == range.second ? 0 : 1) << step;
            if (it != range.second)
                model.erase(it);
            break;
        }
        case 4: {
            auto it = firstOf(key);
            ASSERT_EQ(HASHfind(t, key), it == model.end() ? nullptr : it->second) << step;
            break;
        }
        default: {
            std::vector<void*> expected;
            auto range = model.equal_range(key);
            for (auto it = range.first; it != range.second; ++it)
                expected.push_back(it->second);
            ASSERT_EQ(walkKey(t, key), expected) << step;
        }
        }
    }
    // A whole walk gives every entry once: by bucket, then key, then newest first.
    std::vector<std::pair<long, void*>> expected(model.begin(), model.end());
    // The model is already in order of signed key and then newest first. A stable sort by bucket
    // alone keeps that order within each bucket, which is how the table lays out its chains. The
    // mask 63 belongs to the 64 buckets asked for above.
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
        return ((static_cast<unsigned long>(a.first) >> 3) & 63) <
               ((static_cast<unsigned long>(b.first) >> 3) & 63);
    });
    EXPECT_EQ(walkAll(t), expected);
}

// Random deletions during a walk: every entry that survives is returned exactly once.
TEST(Hash, WalkSurvivesRandomDeletions)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 50; round++) {
        HashTable t(16);
        std::set<long> present;
        for (int i = 0; i < 300; i++) {
            long key = static_cast<long>(rng() % 1000);
            // A random key may come up twice. Only an add that returns 0 made a new entry, and the
            // set holds each key once in any case.
            if (HASHadd(t, key, D(key + 1)) == 0)
                present.insert(key);
        }
        std::set<long> deleted, seen;
        long key;
        HASHstartSeq(t);
        while (HASHnextSeq(t, &key, nullptr)) {
            // An entry deleted earlier in the walk must not come up, and the next check refuses
            // one that comes up twice.
            ASSERT_FALSE(deleted.count(key));
            ASSERT_TRUE(seen.insert(key).second);
            // A victim may lie behind the cursor, be the entry just returned, or be the one the
            // cursor stands on. A miss returns 0 and is not recorded.
            for (int k = 0; k < 2; k++) {
                long victim = static_cast<long>(rng() % 1000);
                if (HASHdelete(t, victim))
                    deleted.insert(victim);
            }
        }
        // An entry may be absent from the walk only when a deletion took it first.
        for (long k : present)
            EXPECT_TRUE(seen.count(k) || deleted.count(k)) << k;
    }
}

TEST(Hash, ByteKeysFollowAnUnorderedMapModel)
{
    HashTable t(256);
    std::unordered_map<std::string, void*> model;
    std::mt19937 rng(99);
    const int len = 6;
    for (int step = 0; step < 100000; step++) {
        std::string key(len, '\0');
        // About a quarter of the bytes lie from 0x80 to 0xFF, the range where signed and unsigned
        // bytes differ. The others are a, b or c, so that whole keys come up again often enough to
        // be replaced, found and deleted.
        for (char& c : key)
            c = static_cast<char>(rng() % 4 == 0 ? 0x80 + rng() % 128 : 'a' + rng() % 3);
        void* data = D(1 + static_cast<intptr_t>(rng() % 1000));
        switch (rng() % 3) {
        case 0: {
            // This has to be read before the assignment, because indexing the map creates the key.
            bool had = model.count(key) != 0;
            model[key] = data;
            ASSERT_EQ(HASHaddn(t, len, key.data(), data), had ? 1 : 0);
            break;
        }
        case 1:
            ASSERT_EQ(HASHdeleten(t, len, key.data()), static_cast<int>(model.erase(key)));
            break;
        default: {
            auto it = model.find(key);
            ASSERT_EQ(HASHfindn(t, len, key.data()), it == model.end() ? nullptr : it->second);
        }
        }
    }
    std::unordered_map<std::string, void*> walked;
    // For byte keys the walk hands out the address of the stored bytes as a long. It gives no
    // length, which is why the keys of this test have the same one.
    for (auto& e : walkAll(t))
        walked.emplace(std::string(reinterpret_cast<const char*>(e.first), len), e.second);
    EXPECT_EQ(walked, model);
}

} // namespace
