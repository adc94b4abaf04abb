/*
 * Checks an on-disk B-tree that maps string keys to integer values, working on trees built in
 * temporary files. The parameterised tests run the same operations over four node layouts, and a
 * visitor copies the pairs into a vector so that contents and order are compared together. State
 * passes to a later opening only through the file: a test flushes the manager, lets it go out of
 * scope and opens the tree again at the base location it saved. The other tests cover shared
 * files, refused openings, removal during a visit and keys that contain NUL bytes.
 */
#include "platform/rw/RWBTreeOnDisk.h"
#include "platform/rw/RWFileManager.h"
#include "platform/rw/RWLittleEndian.h"
#include "RWTestFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Pairs stay in the order they were visited, so comparing two of these checks the tree's ordering
// as well as its contents.
typedef std::vector<std::pair<std::string, RWstoredValue>> Entries;

// The visitor's untyped argument must point to an Entries. The key becomes a std::string up to its
// first NUL, so this suits only trees whose keys end at a NUL.
void collect(const char* key, RWstoredValue value, void* x)
{
    static_cast<Entries*>(x)->emplace_back(key, value);
}

Entries entriesOf(const RWBTreeOnDisk& tree)
{
    Entries out;
    tree.applyToKeyAndValue(collect, &out);
    return out;
}

// A std::map walks its keys in std::string order, which compares bytes as unsigned, so equality
// demands that same order from the tree.
Entries entriesOf(const std::map<std::string, RWstoredValue>& model)
{
    return Entries(model.begin(), model.end());
}

// Random printable keys from 1 to maxChars characters, with many shared prefixes.
std::string randomKey(std::mt19937& rng, unsigned maxChars)
{
    // The array's size counts the ending NUL, hence the minus one in the index below: it keeps NUL
    // out of the keys, which would otherwise be cut short by c_str().
    static const char alphabet[] = "abcdefghij0123456789-|:/";
    size_t n = 1 + rng() % maxChars;
    std::string k(n, 'a');
    for (char& c : k)
        c = alphabet[rng() % (sizeof alphabet - 1)];
    return k;
}

// Tree layouts the link store uses: key lengths 50 and 256, half order 10, minimum fill 10;
// and a small order that makes splits and merges frequent.
struct Layout {
    unsigned keyLength;
    unsigned halfOrder;
    unsigned minFill;
};

// Layout {50, 10, 10} becomes key50_order10_fill10. The result serves as a test name, so it must
// be unique among the layouts and hold only letters, digits and underscores.
std::string describe(const Layout& l)
{
    return "key" + std::to_string(l.keyLength) + "_order" + std::to_string(l.halfOrder) + "_fill" +
           std::to_string(l.minFill);
}

// GoogleTest finds this by argument-dependent lookup and prints a failing parameter with it
// instead of dumping its bytes.
void PrintTo(const Layout& l, std::ostream* os)
{
    *os << describe(l);
}

std::string layoutName(const ::testing::TestParamInfo<Layout>& info)
{
    return describe(info.param);
}

class RWBTreeLayout : public ::testing::TestWithParam<Layout> {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // directory.
    void SetUp() override { ASSERT_TRUE(dir.ok()); }

    // With no start location a new tree is created; with one, the tree already stored there is
    // opened. Callers declare the manager before the tree, so the tree is destroyed first.
    std::unique_ptr<RWBTreeOnDisk> makeTree(RWFileManager& fm, RWoffset start = RWNIL)
    {
        const Layout& l = GetParam();
        return std::unique_ptr<RWBTreeOnDisk>(new RWBTreeOnDisk(
            fm, 100, start == RWNIL ? RWBTreeOnDisk::create : RWBTreeOnDisk::autoCreate,
            l.keyLength, false, start, RWBTreeOnDisk::V6Style, l.halfOrder, l.minFill));
    }

    // Members are initialised in declaration order, so the directory must stay above the path
    // built from it.
    TempDir dir;
    std::string path = dir.file("tree");
};

TEST_P(RWBTreeLayout, InsertFindReplaceRemove)
{
    RWFileManager fm(path.c_str());
    auto tree = makeTree(fm);
    ASSERT_TRUE(tree->isValid());
    EXPECT_EQ(tree->keyLength(), GetParam().keyLength);
    RWCString found;
    RWstoredValue v = 0;
    EXPECT_FALSE(tree->findKeyAndValue("absent", found, v));
    EXPECT_TRUE(tree->insertKeyAndValue("cookie-1", 100));
    EXPECT_TRUE(tree->insertKeyAndValue("cookie-2", 200));
    // A duplicate insert is refused and must leave the first value alone, which the lookup below
    // confirms by still finding 100.
    EXPECT_FALSE(tree->insertKeyAndValue("cookie-1", 999));
    ASSERT_TRUE(tree->findKeyAndValue("cookie-1", found, v));
    EXPECT_EQ(found, "cookie-1");
    EXPECT_EQ(v, 100);
    RWstoredValue old = 0;
    EXPECT_TRUE(tree->replaceValue("cookie-2", 250, old));
    EXPECT_EQ(old, 200);
    EXPECT_FALSE(tree->replaceValue("cookie-3", 1, old));
    ASSERT_TRUE(tree->removeKeyAndValue("cookie-2", found, v));
    EXPECT_EQ(found, "cookie-2");
    EXPECT_EQ(v, 250);
    EXPECT_FALSE(tree->removeKeyAndValue("cookie-2", found, v));
    EXPECT_EQ(tree->entries(), 1);
    EXPECT_EQ(entriesOf(*tree), (Entries {{"cookie-1", 100}}));
}

// With key length 50, a key of 49 characters is accepted and one of 50 is refused, by insert and
// by find alike. A null key is refused too, but an empty one is a real key and sorts first.
TEST_P(RWBTreeLayout, KeysUpToOneLessThanTheKeyLength)
{
    unsigned len = GetParam().keyLength;
    RWFileManager fm(path.c_str());
    auto tree = makeTree(fm);
    std::string longest(len - 1, 'k');
    std::string tooLong(len, 'k');
    EXPECT_TRUE(tree->insertKeyAndValue(longest.c_str(), 1));
    EXPECT_FALSE(tree->insertKeyAndValue(tooLong.c_str(), 2));
    EXPECT_FALSE(tree->insertKeyAndValue(nullptr, 3));
    RWCString found;
    RWstoredValue v = 0;
    EXPECT_TRUE(tree->findKeyAndValue(longest.c_str(), found, v));
    EXPECT_EQ(found.str(), longest);
    EXPECT_FALSE(tree->findKeyAndValue(tooLong.c_str(), found, v));
    EXPECT_TRUE(tree->insertKeyAndValue("", 4));
    EXPECT_EQ(entriesOf(*tree), (Entries {{"", 4}, {longest, 1}}));
}

// A long random run against std::map, checked as it goes and after reopening the file.
TEST_P(RWBTreeLayout, RandomOperationsMatchAMap)
{
    // This gives at most 49 characters for key length 50 and 60 for key length 256.
    const unsigned maxChars = std::min(GetParam().keyLength - 1, 60u);
    // The seed depends only on the layout, 50 * 31 + 10 = 1560 for the first one, so a failing run
    // repeats exactly.
    std::mt19937 rng(GetParam().keyLength * 31 + GetParam().halfOrder);
    std::map<std::string, RWstoredValue> model;
    // Keys stay here after they are removed from the model, so picking from this list yields both
    // present and absent keys.
    std::vector<std::string> known;
    RWoffset base;
    {
        RWFileManager fm(path.c_str());
        auto tree = makeTree(fm);
        base = tree->baseLocation();
        for (int step = 0; step < 20000; ++step) {
            // Values 0 to 4 insert, 5 to 7 remove, 8 replaces and 9 looks up. From 4 upward the
            // key comes from the known list, so 4 is an insert that often meets a duplicate or
            // brings back a removed key.
            int op = static_cast<int>(rng() % 10);
            std::string k = (!known.empty() && op >= 4) ? known[rng() % known.size()]
                                                        : randomKey(rng, maxChars);
            RWCString found;
            RWstoredValue v = 0;
            if (op < 5) {
                RWstoredValue value = static_cast<RWstoredValue>(rng());
                // emplace leaves an existing entry untouched, which is the same rule the tree
                // follows for duplicates, so one flag predicts the tree's answer.
                bool fresh = model.emplace(k, value).second;
                ASSERT_EQ(tree->insertKeyAndValue(k.c_str(), value), fresh) << k;
                if (fresh)
                    known.push_back(k);
            } else if (op < 8) {
                bool present = model.erase(k) == 1;
                ASSERT_EQ(tree->removeKeyAndValue(k.c_str(), found, v), present) << k;
            } else if (op < 9) {
                RWstoredValue old = 0;
                auto it = model.find(k);
                ASSERT_EQ(tree->replaceValue(k.c_str(), step, old), it != model.end());
                if (it != model.end()) {
                    EXPECT_EQ(old, it->second);
                    it->second = step;
                }
            } else {
                auto it = model.find(k);
                ASSERT_EQ(tree->findKeyAndValue(k.c_str(), found, v), it != model.end()) << k;
                if (it != model.end()) {
                    EXPECT_EQ(v, it->second);
                }
            }
            ASSERT_EQ(tree->entries(), static_cast<long>(model.size()));
            // Walking the whole tree at each step would be slow, so the full comparison runs at
            // steps 0, 2500 and so on up to 17500, while the entry count is checked every time.
            if (step % 2500 == 0) {
                ASSERT_EQ(entriesOf(*tree), entriesOf(model));
            }
        }
        ASSERT_EQ(entriesOf(*tree), entriesOf(model));
        ASSERT_TRUE(fm.Flush());
    }
    // The block above has ended, so the writing tree and manager are gone and what is read here
    // comes from the file.
    RWFileManager fm(path.c_str(), "r");
    auto tree = makeTree(fm, base);
    ASSERT_TRUE(tree->isValid());
    EXPECT_EQ(tree->entries(), static_cast<long>(model.size()));
    EXPECT_EQ(entriesOf(*tree), entriesOf(model));
}

// Ascending inserts split nodes until the tree is several levels deep; removing everything
// merges them back into one leaf, and the freed nodes are reused by the next fill.
TEST_P(RWBTreeLayout, SplitsAndMergesChangeHeightAndReuseSpace)
{
    // Scaling by the half order keeps the tree deep in every layout: half order 10 gives 800 keys,
    // half order 2 gives 160.
    const int count = static_cast<int>(GetParam().halfOrder) * 2 * 40;
    RWFileManager fm(path.c_str());
    auto tree = makeTree(fm);
    EXPECT_EQ(tree->height(), 1);
    char key[32];
    long firstFill = 0;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < count; ++i) {
            // Zero padding makes text order equal number order, so these inserts really do ascend.
            snprintf(key, sizeof key, "%08d", i);
            ASSERT_TRUE(tree->insertKeyAndValue(key, i));
        }
        EXPECT_GE(tree->height(), 3);
        // The second fill lives entirely in the nodes the first one freed.
        if (round == 0)
            firstFill = fm.Size();
        else
            EXPECT_EQ(fm.Size(), firstFill);
        // Remove from the middle outward so both borrowing and merging happen.
        RWCString found;
        RWstoredValue v = 0;
        for (int d = 0; d < count; ++d) {
            // With 800 keys this visits 400, 399, 401, 398 and so on, ending with 799 and 0, so
            // each key is removed exactly once.
            int i = (d % 2 == 0) ? count / 2 + d / 2 : count / 2 - 1 - d / 2;
            snprintf(key, sizeof key, "%08d", i);
            ASSERT_TRUE(tree->removeKeyAndValue(key, found, v)) << key;
            ASSERT_EQ(v, i);
        }
        EXPECT_EQ(tree->entries(), 0);
        EXPECT_EQ(tree->height(), 1);
        EXPECT_TRUE(entriesOf(*tree).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, RWBTreeLayout,
                         ::testing::Values(Layout {50, 10, 10}, Layout {256, 10, 10},
                                           Layout {50, 2, 1}, Layout {256, 3, 2}),
                         layoutName);

class RWBTreeOnDiskTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.ok()); }
    TempDir dir;
    std::string path = dir.file("tree");
};

// The link store keeps three trees in one file and finds them again by their base locations.
TEST_F(RWBTreeOnDiskTest, SeveralTreesShareOneFile)
{
    RWoffset bases[3];
    // The first and third trees have the same key length, so mixing them up would show in their
    // contents rather than as a refused opening.
    const unsigned lengths[3] = {50, 256, 50};
    {
        RWFileManager fm(path.c_str());
        std::vector<std::unique_ptr<RWBTreeOnDisk>> trees;
        for (int t = 0; t < 3; ++t) {
            trees.emplace_back(new RWBTreeOnDisk(fm, 100, RWBTreeOnDisk::create, lengths[t], false,
                                                 RWNIL, RWBTreeOnDisk::V6Style, 10, 10));
            bases[t] = trees.back()->baseLocation();
        }
        for (int i = 0; i < 500; ++i) {
            for (int t = 0; t < 3; ++t) {
                std::string k = "t" + std::to_string(t) + "-" + std::to_string(i);
                // The remainder by 3 marks the owning tree: i = 2 in tree 1 stores 7, and 7 % 3 is
                // 1. Together with the key prefix it exposes an entry that landed in the wrong
                // tree.
                ASSERT_TRUE(trees[t]->insertKeyAndValue(k.c_str(), i * 3 + t));
            }
        }
        ASSERT_TRUE(fm.Flush());
    }
    RWFileManager fm(path.c_str(), "r");
    for (int t = 0; t < 3; ++t) {
        RWBTreeOnDisk tree(fm, 100, RWBTreeOnDisk::autoCreate, lengths[t], false, bases[t],
                           RWBTreeOnDisk::V6Style, 10, 10);
        ASSERT_TRUE(tree.isValid());
        Entries all = entriesOf(tree);
        ASSERT_EQ(all.size(), 500u);
        for (const auto& e : all) {
            EXPECT_EQ(e.first.substr(0, 2), "t" + std::to_string(t));
            EXPECT_EQ(e.second % 3, t);
        }
        RWCString found;
        RWstoredValue v = 0;
        // The manager was opened with "r", so a valid tree still answers reads but must refuse
        // both kinds of change.
        EXPECT_FALSE(tree.insertKeyAndValue("read-only", 1));
        EXPECT_FALSE(tree.removeKeyAndValue(all.front().first.c_str(), found, v));
    }
}

TEST_F(RWBTreeOnDiskTest, RefusesBadLayoutsAndPlaces)
{
    RWFileManager fm(path.c_str());
    RWBTreeOnDisk good(fm, 10, RWBTreeOnDisk::create, 50);
    ASSERT_TRUE(good.isValid());
    // An allocated record that holds no tree gives the cases a location that lies inside the file
    // yet must not open.
    RWoffset record = fm.allocate(64);
    struct Case {
        const char* name;
        unsigned keyLength;
        RWoffset start;
        unsigned halfOrder;
        unsigned minFill;
    };
    const Case cases[] = {
        {"other key length", 256, good.baseLocation(), 10, 10},
        {"not a tree", 50, record, 10, 10},
        {"past the end", 50, fm.Size() + 100, 10, 10},
        {"fill above half order", 50, RWNIL, 4, 5},
        {"zero fill", 50, RWNIL, 4, 0},
        {"zero order", 50, RWNIL, 0, 0},
        {"no room for a key", 1, RWNIL, 10, 10},
    };
    // The refused trees share one manager with the good tree. Each must report itself invalid and
    // then answer false to insert and find.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RWBTreeOnDisk t(fm, 10, RWBTreeOnDisk::autoCreate, c.keyLength, false, c.start,
                        RWBTreeOnDisk::V6Style, c.halfOrder, c.minFill);
        EXPECT_FALSE(t.isValid());
        RWCString found;
        RWstoredValue v = 0;
        EXPECT_FALSE(t.insertKeyAndValue("k", 1));
        EXPECT_FALSE(t.findKeyAndValue("k", found, v));
    }
}

// The visitor receives a single pointer, so the tree to change and the log of visited keys travel
// together. The tree is not owned.
struct Sweep {
    RWBTreeOnDisk* tree;
    std::vector<std::string> seen;
};

void removeWhileVisiting(const char* key, RWstoredValue, void* x)
{
    Sweep* s = static_cast<Sweep*>(x);
    // The key is copied before the removal, so the log does not depend on what the pointer refers
    // to afterwards.
    s->seen.push_back(key);
    RWCString found;
    RWstoredValue v = 0;
    s->tree->removeKeyAndValue(key, found, v);
}

TEST_F(RWBTreeOnDiskTest, VisitorMayRemoveWhatItVisits)
{
    RWFileManager fm(path.c_str());
    // Small nodes whose minimum fill equals the half order force frequent restructuring while the
    // visit is still under way.
    RWBTreeOnDisk tree(fm, 100, RWBTreeOnDisk::create, 50, false, RWNIL, RWBTreeOnDisk::V6Style, 2,
                       2);
    std::vector<std::string> keys;
    for (int i = 0; i < 300; ++i) {
        // Starting at 1000 gives every key the same width, key1000 to key1299, so insertion order
        // is also sorted order and can be compared directly with the visiting order.
        keys.push_back("key" + std::to_string(1000 + i));
        ASSERT_TRUE(tree.insertKeyAndValue(keys.back().c_str(), i));
    }
    Sweep s {&tree, {}};
    tree.applyToKeyAndValue(removeWhileVisiting, &s);
    EXPECT_EQ(s.seen, keys);
    EXPECT_EQ(tree.entries(), 0);
}

TEST_F(RWBTreeOnDiskTest, IgnoreNullComparesWholeKeys)
{
    RWFileManager fm(path.c_str());
    // Passing true makes a key exactly 4 bytes, with NUL as ordinary data, so "abcd" fits here
    // although a NUL-ended key would be limited to 3 characters.
    RWBTreeOnDisk tree(fm, 10, RWBTreeOnDisk::create, 4, true);
    ASSERT_TRUE(tree.isValid());
    // The explicit lengths keep the NUL bytes in the strings. Read as C strings, the first two
    // keys would both be "a".
    const std::string keys[] = {std::string("a\0\0\0", 4), std::string("a\0b\0", 4),
                                std::string("\0\0\0\0", 4), "abcd"};
    for (size_t i = 0; i < 4; ++i)
        ASSERT_TRUE(tree.insertKeyAndValue(keys[i].data(), static_cast<RWstoredValue>(i)));
    EXPECT_FALSE(tree.insertKeyAndValue(keys[1].data(), 9));
    for (size_t i = 0; i < 4; ++i) {
        RWCString found;
        // No stored value is -1, so a lookup that left this untouched would fail the comparison.
        RWstoredValue v = -1;
        ASSERT_TRUE(tree.findKeyAndValue(keys[i].data(), found, v));
        EXPECT_EQ(found.str(), keys[i]);
        EXPECT_EQ(v, static_cast<RWstoredValue>(i));
    }
}

// The tree record's ignore-null word decides how many bytes a lookup takes from the caller's
// key: a flipped byte there must make the tree refuse to open, not read past a short key.
TEST_F(RWBTreeOnDiskTest, RefusesARecordWhoseFlagsDifferFromTheCallers)
{
    RWoffset base = RWNIL;
    {
        RWFileManager fm(path.c_str());
        RWBTreeOnDisk tree(fm, 10, RWBTreeOnDisk::create, 50);
        ASSERT_TRUE(tree.insertKeyAndValue("short", 7));
        base = tree.baseLocation();
        ASSERT_TRUE(fm.Flush());
    }
    // The record was created with the flag off. Each case writes the whole word again, so none
    // depends on the one before it.
    const struct {
        const char* name;
        uint32_t flags;
        bool callerIgnoresNull;
    } cases[] = {
        {"flag set in the file only", 1, false},
        {"flag cleared in the file only", 0, true},
        {"no such flag value", 0x100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            RWFileManager fm(path.c_str());
            char word[4];
            rwPutU32(word, c.flags);
            // The steps must run in this order, and && stops at the first failure. The flush puts
            // the altered word in the file before another manager opens it.
            ASSERT_TRUE(fm.SeekTo(base + 16) && fm.Write(word, sizeof word) && fm.Flush());
        }
        RWFileManager fm(path.c_str());
        RWBTreeOnDisk tree(fm, 10, RWBTreeOnDisk::autoCreate, 50, c.callerIgnoresNull, base);
        EXPECT_FALSE(tree.isValid());
        RWCString found;
        RWstoredValue v = 0;
        // "short" occupies 6 bytes with its NUL, whereas a lookup that ignored NULs would take 50
        // bytes from the caller.
        EXPECT_FALSE(tree.findKeyAndValue("short", found, v));
        EXPECT_FALSE(tree.insertKeyAndValue("k", 1));
    }
}

} // namespace
