/*
 * Checks a hashed string pool that keeps one copy of each text and attaches a datum to each entry.
 * The bucket layout cannot be read directly, so the tests infer it from the order of a walk:
 * buckets ascending, newest entry first within a bucket. Deleting only clears a datum; the entry
 * and its text remain, and a walk still returns them. Fixed cases pin these rules, and a random
 * run then compares the pool with a map of entry lists.
 */
#include "engine/base/stp.h"

#include "container_data.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <deque>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Pool {
    explicit Pool(int e) : p(STRPOOLnew(e)) { }
    ~Pool() { STRPOOLdestroy(p); }
    operator _Strpool*() const { return p; }
    _Strpool* p;
};

// Collects the entries in walk order, with the pool's own string pointers, so tests can compare
// identity as well as text. The position is kept in the pool, so calling this restarts a walk
// already under way there.
std::vector<std::pair<char*, void*>> walk(_Strpool* p)
{
    std::vector<std::pair<char*, void*>> out;
    char* s;
    void* d;
    STRPOOLstartSeq(p);
    while (STRPOOLnextSeq(p, &s, &d))
        out.emplace_back(s, d);
    return out;
}

// A text whose bytes sum to n (n >= 1), every byte below 128.
std::string withSum(int n)
{
    // For 250 the bytes are 100, 100 and 50. Stopping at 100 or less leaves a last byte of 1 to
    // 100, never a zero that would end the text early.
    std::string s;
    for (; n > 100; n -= 100)
        s += static_cast<char>(100);
    return s + static_cast<char>(n);
}

// Two texts share a bucket exactly when the newer one comes right before the older one in a
// walk of a pool holding only them, given that the older one lies in bucket 1.
int bucketCount(int e)
{
    // The bucket is the byte sum modulo the bucket count. With 8 buckets, sums 3 and 5 land behind
    // bucket 1 and the older text is walked first; at k = 8 the sum 9 wraps to bucket 1, and the
    // newer text leads. The result is -1 if no k up to 512 wraps.
    for (int k = 2; k <= 512; k *= 2) {
        Pool p(e);
        STRPOOLadd(p, withSum(1).c_str(), D(1));
        STRPOOLadd(p, withSum(1 + k).c_str(), D(2));
        if (walk(p).front().second == D(2))
            return k;
    }
    return -1;
}

TEST(Strpool, BucketCountFollowsTheExponent)
{
    // Exponents 1 to 8 give that power of two, zero and negative ones fall back to 8 buckets, and
    // larger ones stop at 256.
    const std::pair<int, int> cases[] = {{0, 8}, {-2, 8}, {1, 2},   {2, 4},
                                         {3, 8}, {6, 64}, {8, 256}, {12, 256}};
    for (auto [e, size] : cases)
        EXPECT_EQ(bucketCount(e), size) << e;
}

TEST(Strpool, AnagramsShareABucketAndHighBytesCountNegatively)
{
    Pool p(8);
    STRPOOLadd(p, "ab", D(1));
    STRPOOLadd(p, "ba", D(2));
    auto w = walk(p);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_STREQ(w[0].first, "ba");
    EXPECT_STREQ(w[1].first, "ab");

    // 0xFF counts as -1: with 'b' it sums to 'a', the bucket of "a".
    Pool q(8);
    STRPOOLadd(q, "a", D(1));
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape.
    STRPOOLadd(q,
               "\xff"
               "b",
               D(2));
    STRPOOLadd(q, "c", D(3));
    w = walk(q);
    EXPECT_STREQ(w[0].first, "\xff"
                             "b");
    EXPECT_STREQ(w[1].first, "a");
}

TEST(Strpool, AddingTheSameTextKeepsOneEntry)
{
    Pool p(4);
    char text[] = "name";
    char* pooled = STRPOOLadd(p, text, D(1));
    ASSERT_NE(pooled, nullptr);
    EXPECT_NE(pooled, text);
    EXPECT_EQ(STRPOOLadd(p, "name", D(2)), pooled);
    EXPECT_EQ(STRPOOLadd(p, pooled, D(3)), pooled);
    EXPECT_EQ(STRPOOLfind(p, "name"), D(3));
    EXPECT_EQ(walk(p).size(), 1u);
}

TEST(Strpool, DuplicatesShareTheCopyNewestFirst)
{
    Pool p(4);
    char* first = STRPOOLaddDuplicate(p, "view", D(1));
    char* second = STRPOOLaddDuplicate(p, "view", D(2));
    EXPECT_EQ(first, second);
    EXPECT_EQ(STRPOOLfind(p, "view"), D(2));
    auto w = walk(p);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0], std::make_pair(first, D(2)));
    EXPECT_EQ(w[1], std::make_pair(first, D(1)));
    // Deleting acts on the newest entry only.
    EXPECT_EQ(STRPOOLdelete(p, "view"), first);
    // The cleared newest entry hides the older one: find does not fall through to D(2)'s
    // predecessor D(1), and a second delete finds nothing to clear.
    EXPECT_EQ(STRPOOLfind(p, "view"), nullptr);
    EXPECT_EQ(STRPOOLdelete(p, "view"), nullptr);
}

TEST(Strpool, AddIfNotThereKeepsANonZeroDatum)
{
    Pool p(3);
    void* existing = D(99);
    char* pooled = STRPOOLaddIfNotThere(p, "k", D(1), &existing);
    EXPECT_EQ(existing, nullptr);
    // Set to a value the pool does not hold, so a call that failed to write the result would show.
    existing = D(99);
    EXPECT_EQ(STRPOOLaddIfNotThere(p, "k", D(2), &existing), pooled);
    EXPECT_EQ(existing, D(1));
    EXPECT_EQ(STRPOOLfind(p, "k"), D(1));
    STRPOOLdelete(p, "k");
    existing = D(99);
    // An entry whose datum was cleared counts as free: the new datum is stored, and null is
    // reported as the previous one.
    EXPECT_EQ(STRPOOLaddIfNotThere(p, "k", D(3), &existing), pooled);
    EXPECT_EQ(existing, nullptr);
    EXPECT_EQ(STRPOOLfind(p, "k"), D(3));
    EXPECT_EQ(STRPOOLaddIfNotThere(p, "k", D(4), nullptr), pooled);
    EXPECT_EQ(STRPOOLfind(p, "k"), D(3));
}

TEST(Strpool, AddPairMapsTheKeyToThePooledValue)
{
    Pool p(3);
    char* key = STRPOOLaddPair(p, "colour", "blue");
    ASSERT_NE(key, nullptr);
    char* value = static_cast<char*>(STRPOOLfind(p, "colour"));
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, "blue");
    // Both calls return the pooled key and store the same pooled value, so the order in which the
    // arguments are evaluated does not matter.
    EXPECT_EQ(STRPOOLaddPair(p, "shade", "blue"), STRPOOLadd(p, "shade", value));
    EXPECT_EQ(STRPOOLfind(p, "shade"), value);
    // The value's text is pooled but has no datum of its own, so a null from find does not prove
    // that a text is absent.
    EXPECT_EQ(STRPOOLfind(p, "blue"), nullptr);
}

TEST(Strpool, DeletedStringStaysPooled)
{
    Pool p(3);
    EXPECT_EQ(STRPOOLdelete(p, "absent"), nullptr);
    char* pooled = STRPOOLadd(p, "x", D(5));
    EXPECT_EQ(STRPOOLdelete(p, "x"), pooled);
    EXPECT_EQ(STRPOOLfind(p, "x"), nullptr);
    auto w = walk(p);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0], std::make_pair(pooled, D(0)));
}

TEST(Strpool, DeleteGivenDataClearsTheFirstHolderInEachBucket)
{
    Pool p(1); // two buckets: sums of even and odd parity
    STRPOOLadd(p, "a", D(7)); // odd
    STRPOOLadd(p, "c", D(7)); // odd, newer
    STRPOOLadd(p, "b", D(7)); // even
    STRPOOLadd(p, "d", D(8)); // even
    // The search stops at the first match in each bucket. In the odd one that is the newer "c", so
    // "a" keeps its datum; in the even one "d" does not match and "b" is cleared.
    STRPOOLdeleteGivenData(p, D(7));
    EXPECT_EQ(STRPOOLfind(p, "c"), nullptr);
    EXPECT_EQ(STRPOOLfind(p, "a"), D(7));
    EXPECT_EQ(STRPOOLfind(p, "b"), nullptr);
    EXPECT_EQ(STRPOOLfind(p, "d"), D(8));
}

TEST(Strpool, EmptyPoolWalksNothing)
{
    for (int e : {1, 3, 8}) {
        Pool p(e);
        EXPECT_TRUE(walk(p).empty());
    }
}

TEST(Strpool, ResetEmptiesThePoolAndKeepsItsSize)
{
    Pool p(2);
    for (int i = 0; i < 500; i++)
        STRPOOLadd(p, std::to_string(i).c_str(), D(i + 1));
    // The walk is opened before the reset to show that the reset ends it as well.
    STRPOOLstartSeq(p);
    STRPOOLreset(p);
    EXPECT_EQ(STRPOOLnextSeq(p, nullptr, nullptr), 0);
    EXPECT_TRUE(walk(p).empty());
    EXPECT_EQ(STRPOOLfind(p, "7"), nullptr);
    EXPECT_NE(STRPOOLadd(p, "7", D(1)), nullptr);
    EXPECT_EQ(STRPOOLfind(p, "7"), D(1));
}

TEST(Strpool, AddDuringAWalkIsSeenOnlyInBucketsNotYetReached)
{
    Pool p(3);
    STRPOOLadd(p, withSum(2).c_str(), D(1));
    STRPOOLadd(p, withSum(5).c_str(), D(2));
    char* s;
    STRPOOLstartSeq(p);
    ASSERT_TRUE(STRPOOLnextSeq(p, &s, nullptr)); // bucket 2
    STRPOOLadd(p, withSum(1).c_str(), D(3)); // bucket 1, already passed
    // With 8 buckets, 14 modulo 8 is 6, beyond the bucket 2 the walk stands in.
    STRPOOLadd(p, withSum(14).c_str(), D(4)); // bucket 6, still ahead
    std::vector<void*> rest;
    void* d;
    while (STRPOOLnextSeq(p, nullptr, &d))
        rest.push_back(d);
    EXPECT_EQ(rest, (std::vector<void*> {D(2), D(4)}));
}

TEST(Strpool, WideSetKeepsBothTerminatingZeros)
{
    Pool p(3);
    const char wide[] = "ab\0\0";
    char* pooled = STRPOOLwadd(p, wide, D(1));
    ASSERT_NE(pooled, nullptr);
    EXPECT_EQ(memcmp(pooled, wide, 4), 0);
    EXPECT_EQ(STRPOOLwfind(p, "ab"), D(1));
    EXPECT_EQ(STRPOOLwaddDuplicate(p, wide, D(2)), pooled);
    void* existing;
    // The literal's own terminator supplies the second zero, making four bytes.
    char* other = STRPOOLwaddIfNotThere(p, "cd\0", D(3), &existing);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(memcmp(other, "cd\0\0", 4), 0);
    EXPECT_EQ(STRPOOLwdelete(p, "ab"), pooled);
    char* s;
    void* d;
    int n = 0;
    STRPOOLstartSeq(p);
    while (STRPOOLwnextSeq(p, &s, &d))
        n++;
    // Two entries for "ab" and one for "cd"; the deleted one still counts.
    EXPECT_EQ(n, 3);
}

TEST(Strpool, NullPoolAndStringAreAccepted)
{
    Pool p(3);
    EXPECT_EQ(STRPOOLadd(p, nullptr, D(1)), nullptr);
    EXPECT_EQ(STRPOOLaddDuplicate(p, nullptr, D(1)), nullptr);
    EXPECT_EQ(STRPOOLaddIfNotThere(p, nullptr, D(1), nullptr), nullptr);
    EXPECT_EQ(STRPOOLaddPair(p, "k", nullptr), nullptr);
    EXPECT_EQ(STRPOOLfind(p, nullptr), nullptr);
    EXPECT_EQ(STRPOOLadd(nullptr, "a", D(1)), nullptr);
    EXPECT_EQ(STRPOOLwadd(nullptr, "a", D(1)), nullptr);
    EXPECT_EQ(STRPOOLfind(nullptr, "a"), nullptr);
    EXPECT_EQ(STRPOOLdelete(nullptr, "a"), nullptr);
    STRPOOLdeleteGivenData(nullptr, D(1));
    STRPOOLstartSeq(nullptr);
    EXPECT_EQ(STRPOOLnextSeq(nullptr, nullptr, nullptr), 0);
    STRPOOLreset(nullptr);
    STRPOOLdestroy(nullptr);
}

// Random adds, finds and deletes against a map from each text to its entries' data, newest
// first; every text keeps one pooled copy.
TEST(Strpool, FollowsAMapOfEntryListsModel)
{
    Pool p(5);
    std::map<std::string, std::deque<void*>> model;
    std::map<std::string, char*> copies;
    std::mt19937 rng(31337);
    for (int step = 0; step < 100000; step++) {
        std::string text = "k" + std::to_string(rng() % 700);
        if (rng() % 16 == 0)
            text += "\xe4";
        void* data = D(static_cast<intptr_t>(rng() % 4)); // 0 is "no datum"
        auto it = model.find(text);
        char* pooled = nullptr;
        switch (rng() % 6) {
        case 0:
            pooled = STRPOOLadd(p, text.c_str(), data);
            if (it == model.end())
                model[text].push_front(data);
            else
                it->second.front() = data;
            break;
        case 1:
            pooled = STRPOOLaddDuplicate(p, text.c_str(), data);
            model[text].push_front(data);
            break;
        case 2: {
            // The data run from 0 to 3, so an output left unwritten cannot match the expected
            // value.
            void* existing = D(-1);
            pooled = STRPOOLaddIfNotThere(p, text.c_str(), data, &existing);
            void* expected = it != model.end() ? it->second.front() : nullptr;
            ASSERT_EQ(existing, expected) << step;
            if (it == model.end())
                model[text].push_front(data);
            else if (!expected)
                it->second.front() = data;
            break;
        }
        case 3: {
            // Only the newest entry decides: if its datum is already null, delete returns null
            // even when older entries hold data.
            bool clears = it != model.end() && it->second.front();
            char* got = STRPOOLdelete(p, text.c_str());
            ASSERT_EQ(got != nullptr, clears) << step;
            if (clears) {
                it->second.front() = nullptr;
                ASSERT_EQ(got, copies[text]);
            }
            break;
        }
        default:
            ASSERT_EQ(STRPOOLfind(p, text.c_str()),
                      it == model.end() ? nullptr : it->second.front());
        }
        if (pooled) {
            ASSERT_STREQ(pooled, text.c_str());
            // An existing text keeps its first recorded pointer, so the check below catches a
            // second copy.
            auto [c, added] = copies.emplace(text, pooled);
            ASSERT_EQ(c->second, pooled) << "one copy per text";
            (void)added;
        }
    }
    std::map<std::string, std::deque<void*>> walked;
    // Entries of one text share a bucket and come newest first, so appending rebuilds the model's
    // order. Deleted entries appear with null data in both.
    for (auto& [s, d] : walk(p)) {
        ASSERT_EQ(copies[s], s);
        walked[s].push_back(d);
    }
    EXPECT_EQ(walked, model);
}

} // namespace
