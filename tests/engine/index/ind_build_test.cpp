// The index build and reading its files: record shapes, offsets and wrap markers, span and
// alias kinds, stop and go lists, accent variants, the vocabulary, flushed builds equal to
// unflushed ones, the arena within its limit, flush files merged into runs past their cap, the
// flush log, and a killed build resumed from its log.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <fstream>
#include <functional>
#include "engine/base/bio.h"
#include "engine/base/fal.h"
#include "engine/index/ibs.h"
#include "engine/index/ind_build.h"
#include "index_fixture.h"

namespace {

class IndexBuild : public IndexFixture { };

TEST_F(IndexBuild, RecordShapesFollowTheirPostings)
{
    std::string dir = tmp.file("ix");
    // Each entry is a word, its kind, its element and its offset. "Alone" is found as "alone"
    // because text words are folded, and element 0 enters "known" into the index without a
    // posting, which gives 0 hits where an unknown word gives -1.
    ASSERT_EQ(build(dir, {{"Alone", 1, 5, 7},
                          {"pair", 1, 3, 10},
                          {"pair", 1, 200, 11},
                          {"pair", 1, 70000, 12},
                          {"groups", 1, 1, 1},
                          {"groups", 1, 2, 2},
                          {"groups", 1, 0x10000, 3},
                          {"known", 1, 0, 0}}),
              0);
    _Index* index = open(dir);
    ASSERT_TRUE(index);
    long n;
    EXPECT_EQ(hits(index, 1, "alone", &n), (std::vector<IndexHitValue> {{5, 7}}));
    EXPECT_EQ(hits(index, 1, "pair"),
              (std::vector<IndexHitValue> {{3, 10}, {200, 11}, {70000, 12}}));
    EXPECT_EQ(hits(index, 1, "groups").size(), 3u);
    hits(index, 1, "known", &n);
    EXPECT_EQ(n, 0);
    hits(index, 1, "absent", &n);
    EXPECT_EQ(n, -1);
    // The data record of "pair": count 1, 03 000A; count 1, 00C8 000B; count 1, 011170 000C.
    char* data = nullptr;
    // A key is the kind as one byte followed by the word. The record has one group per element
    // width, each a 4-byte count and then element and 2-byte offset: (4+1+2) + (4+2+2) + (4+3+2) =
    // 24. Element 200 already takes two bytes.
    EXPECT_EQ(IBASEmatchSmallRec(index->store, "\1pair", 5, &data, nullptr, nullptr), 24);
    EXPECT_EQ(std::string(data, 24),
              std::string("\0\0\0\1\3\0\x0A\0\0\0\1\0\xC8\0\x0B\0\0\0\1\1\x11\x70\0\x0C", 24));
    OSfree(data);
    // n0 = 2, n1 = 0, n2 = 1: 4 + 6 + 4 + 4 + 5 = 23 bytes.
    EXPECT_EQ(IBASEmatchSmallRec(index->store, "\1groups", 7, &data, nullptr, nullptr), 23);
    OSfree(data);
    INDEXdestroy(index);
}

TEST_F(IndexBuild, DamagedRecordsAreRefused)
{
    std::string dir = tmp.file("ix");
    mkdir(dir.c_str(), 0755);
    // A store by hand: a record whose groups do not add up to its length.
    std::string path = dir + "/index.dat";
    _Ibase* store = IBASEnew(path.c_str(), 1, 15, 1);
    std::string good("\0\0\0\2\1\0\1\2\0\2\0\0\0\0\0\0\0\1\1\0\0\0\3", 23);
    // One extra byte is left after the last group, too little for another 4-byte count. The other
    // bad record claims 0x7FFFFFFF postings with three bytes behind the count, so a reader must
    // check the count against the length before it allocates or reads.
    std::string longer = good + std::string(1, '\0');
    std::string huge("\x7F\xFF\xFF\xFF\1\0\1", 7);
    IBASEaddRec(store, "\1good", 5, good.data(), (long)good.size(), 0, 0);
    IBASEaddRec(store, "\1longer", 7, longer.data(), (long)longer.size(), 0, 0);
    IBASEaddRec(store, "\1huge", 5, huge.data(), (long)huge.size(), 0, 0);
    IBASEdestroy(store);
    // The length is given because the text contains a NUL. The literal is split before the 3
    // because "\0" followed directly by a digit would be read as one octal escape.
    tmp.write("ix/vocab.dat", std::string("\1good\0"
                                          "3\n",
                                          8));
    _Index* index = open(dir);
    ASSERT_TRUE(index);
    long n;
    EXPECT_EQ(hits(index, 1, "good", &n),
              (std::vector<IndexHitValue> {{1, 1}, {2, 2}, {0x10000, 3}}));
    // Damage has a code of its own, apart from other failures.
    for (const char* word : {"longer", "huge"}) {
        hits(index, 1, word, &n);
        EXPECT_EQ(n, -4) << word;
    }
    INDEXdestroy(index);
}

TEST_F(IndexBuild, WrapMarkersRestoreGlobalOffsets)
{
    std::string dir = tmp.file("ix");
    ASSERT_EQ(build(dir, {{"early", 1, 10, 0x7FF0},
                          {"late", 1, 10, 0x8005},
                          {"middle", 1, 15, 0x8100},
                          {"turn", 1, 20, 0x10000},
                          {"end", 1, 25, 0x10003}}),
              0);
    _Index* index = open(dir);
    ASSERT_TRUE(index);
    // A marker is recorded where the running offset passes a multiple of 0x8000: in element 10,
    // between 0x7FF0 and 0x8005, and in element 20, at 0x10000.
    EXPECT_EQ(hits(index, 4, "WRAP"), (std::vector<IndexHitValue> {{10, 0}, {20, 0}}));
    // Records keep the low 15 bits of an offset, so 0x8005 is stored as 5. A global lookup adds
    // 0x8000 for each marker passed: "end" is stored as 3 and lies after two, which gives 0x10003.
    // "early" and "late" share element 10, so the marker's element alone cannot tell them apart.
    struct {
        const char* word;
        uint32_t stored, global;
    } cases[] = {{"early", 0x7FF0, 0x7FF0},
                 {"late", 0x0005, 0x8005},
                 {"middle", 0x0100, 0x8100},
                 {"end", 3, 0x10003}};
    for (auto c : cases) {
        EXPECT_EQ(hits(index, 1, c.word)[0].offset, c.stored) << c.word;
        EXPECT_EQ(hits(index, 1, c.word, nullptr, true)[0].offset, c.global) << c.word;
    }
    INDEXdestroy(index);
}

TEST_F(IndexBuild, KindsSpansAndLists)
{
    std::string dir = tmp.file("ix");
    // Stop words are folded like the text, so "The" stops "the". "of" does not occur among the
    // words at all and still gets its entry in the vocabulary with a count of 0.
    std::string stop = tmp.write("stop", "The\nof\n");
    ASSERT_EQ(build(dir,
                    {{"Para", 3, 100, 150},
                     {"Note", 3, 100, 99},
                     {"Big", 3, 100, 40000},
                     {"ID=Intro", 2, 100, 1},
                     {"the", 1, 101, 1},
                     {"Word", 5, 101, 2},
                     {"line\nbreak", 1, 101, 3},
                     {"Sect", 7, 102, 9}},
                    0, stop),
              0);
    _Index* index = open(dir);
    // A span is stored as its length, last + 1 - first: 100 to 150 gives 51 and 100 to 99 gives 0.
    // 100 to 40000 would give 39901, which does not fit in 15 bits and is stored as 0.
    EXPECT_EQ(hits(index, 3, "para"), (std::vector<IndexHitValue> {{100, 51}}));
    EXPECT_EQ(hits(index, 3, "note"), (std::vector<IndexHitValue> {{100, 0}}));
    EXPECT_EQ(hits(index, 3, "big"), (std::vector<IndexHitValue> {{100, 0}}));
    EXPECT_EQ(hits(index, 2, "ID=Intro"), (std::vector<IndexHitValue> {{100, 1}})); // not folded
    // Kind 5 is stored under kind 1, and kind 7 further down under kind 3 with its number taken as
    // it stands instead of being turned into a length.
    EXPECT_EQ(hits(index, 1, "word"), (std::vector<IndexHitValue> {{101, 2}}));
    // A newline inside a word becomes a space. The vocabulary has one entry a line, so a newline
    // that was kept would split the entry in two.
    EXPECT_EQ(hits(index, 1, "line break"), (std::vector<IndexHitValue> {{101, 3}}));
    EXPECT_EQ(hits(index, 3, "sect"), (std::vector<IndexHitValue> {{102, 9}}));
    long n;
    hits(index, 1, "the", &n);
    EXPECT_EQ(n, 0); // a stop word: known, no postings
    INDEXdestroy(index);
    std::string vocab = readFile(dir + "/vocab.dat");
    EXPECT_NE(vocab.find(std::string("\1the\0"
                                     "0\n",
                                     7)),
              std::string::npos);
    EXPECT_NE(vocab.find(std::string("\1of\0"
                                     "0\n",
                                     6)),
              std::string::npos);
    EXPECT_EQ(vocab.find("line\nbreak"), std::string::npos);
}

TEST_F(IndexBuild, GoListKeepsOtherWordsWithoutPostings)
{
    std::string dir = tmp.file("ix");
    mkdir(dir.c_str(), 0755);
    std::string go = tmp.write("go", "kept\n");
    _Index* index = INDEXnew(nullptr, dir.c_str(), INDEX_BUILD, nullptr);
    // The list has to be loaded before the first word is added. Words outside it return 1 instead
    // of 0: they enter the vocabulary with a count of 0 but get no postings.
    INDEXbuildGoListTable(index, go.c_str());
    long e, o;
    ASSERT_EQ(INDEXstart(index, 1, &e, &o), 0);
    // The words are arrays and not literals because INDEXaddWord folds them in the caller's
    // memory.
    char kept[] = "Kept", other[] = "other";
    EXPECT_EQ(INDEXaddWord(index, kept, 1, 3, 1), 0);
    EXPECT_EQ(INDEXaddWord(index, other, 1, 3, 2), 1);
    EXPECT_STREQ(kept, "kept"); // folded in place
    ASSERT_EQ(INDEXend(index), 0);
    INDEXdestroy(index);
    EXPECT_NE(readFile(dir + "/vocab.dat")
                  .find(std::string("\1other\0"
                                    "0\n",
                                    9)),
              std::string::npos);
}

TEST_F(IndexBuild, MemoryLimitAndCtl)
{
    std::string dir = tmp.file("ix");
    mkdir(dir.c_str(), 0755);
    _Index* index = INDEXnew(nullptr, dir.c_str(), INDEX_BUILD, nullptr);
    long used, limit;
    INDEXinqMemory(index, &used, &limit);
    EXPECT_EQ(limit, 0x200000);
    // A limit of 50000 is ignored without an error and the default of 0x200000 bytes stays. 50001
    // is the smallest value accepted, which is why other tests use it to force as many flushes as
    // they can.
    INDEXsetMemoryLimit(index, 50000);
    INDEXinqMemory(index, &used, &limit);
    EXPECT_EQ(limit, 0x200000);
    INDEXsetMemoryLimit(index, 50001);
    INDEXinqMemory(index, &used, &limit);
    EXPECT_EQ(limit, 50001);
    EXPECT_EQ(INDEXctl(index, 3, 0x10000), 0);
    EXPECT_EQ(INDEXctl(index, 3, 1), -1);
    INDEXdestroy(index);
    EXPECT_EQ(INDEXinqMemory(nullptr, &used, &limit), 0);
    // The path must be a directory and the mode one of the known ones, or no index is made.
    EXPECT_EQ(INDEXnew(nullptr, tmp.write("file", "x").c_str(), INDEX_QUERY, nullptr), nullptr);
    EXPECT_EQ(INDEXnew(nullptr, dir.c_str(), 7, nullptr), nullptr);
}

// Latin-1 spellings: élan, Élan and elan strip to one form; naïve has no plain twin.
TEST_F(IndexBuild, AccentVariantsAreFoundFromThePlainForm)
{
    std::string dir = tmp.file("ix");
    ASSERT_EQ(build(dir, {{"\xC9lan", 1, 2, 1},
                          {"elan", 1, 3, 1},
                          {"\xE9lan", 1, 4, 1},
                          {"na\xEFve", 1, 5, 1},
                          {"plain", 1, 6, 1}}),
              0);
    _Index* index = open(dir);
    ASSERT_TRUE(index && index->accentTable);
    // The last argument of hits asks for the accent variants too. É folds to é, so elements 2 and
    // 4 belong to one accented word and element 3 to the plain one.
    EXPECT_EQ(hits(index, 1, "elan", nullptr, true),
              (std::vector<IndexHitValue> {{2, 1}, {3, 1}, {4, 1}}));
    EXPECT_EQ(hits(index, 1, "\xE9lan", nullptr, true),
              (std::vector<IndexHitValue> {{2, 1}, {4, 1}})); // an accented word finds itself
    EXPECT_EQ(hits(index, 1, "naive", nullptr, true), (std::vector<IndexHitValue> {{5, 1}}));
    // With these options the roles are reversed: the plain form finds itself alone, and the
    // accented form also finds the plain spelling.
    index->accentOptionA = 1; // as INDEXsetAccentOptions(index, 1, 0) sets them
    index->accentOptionB = 0;
    EXPECT_EQ(hits(index, 1, "elan", nullptr, true), (std::vector<IndexHitValue> {{3, 1}}));
    EXPECT_EQ(hits(index, 1, "\xE9lan", nullptr, true),
              (std::vector<IndexHitValue> {{2, 1}, {3, 1}, {4, 1}}));
    char* data = nullptr;
    // Octal 13 is kind 11, whose records lead from a plain form to its accented spelling. The data
    // is 4 bytes, a single spelling, because É and é were folded together. "plain" has no accented
    // form and so gets no such record.
    EXPECT_EQ(IBASEmatchSmallRec(index->store, "\13elan", 5, &data, nullptr, nullptr), 4);
    EXPECT_EQ(std::string(data), "\xE9lan");
    OSfree(data);
    EXPECT_EQ(IBASEmatchSmallRec(index->store, "\13plain", 6, &data, nullptr, nullptr),
              IBASE_ABSENT);
    INDEXdestroy(index);
}

std::vector<IndexWord> manyWords(int elements)
{
    std::vector<IndexWord> words;
    long counter = 1;
    // Each element yields a span of one to three elements, an id of its own and 40 text words out
    // of at most 997 different ones. The words therefore recur across the whole build and their
    // postings must be joined from many flushes. The offset counter runs on through the elements,
    // so 1200 of them reach 48000.
    for (int e = 1; e <= elements; e++) {
        words.push_back({"sect", 3, e, e + (e % 3)});
        words.push_back({"id=s" + std::to_string(e), 2, e, 1});
        for (int w = 0; w < 40; w++)
            words.push_back({"w" + std::to_string((e * 7 + w * 13) % 997), 1, e, counter++});
    }
    return words;
}

// Files equal but for the store head's time field (bytes 12-15); a failure names the first
// differing byte instead of printing the files.
::testing::AssertionResult sameFiles(const std::string& a, const std::string& b, bool store)
{
    std::string x = readFile(a), y = readFile(b);
    if (store && x.size() > 16 && y.size() > 16) {
        x.replace(12, 4, 4, '\0');
        y.replace(12, 4, 4, '\0');
    }
    if (x == y)
        return ::testing::AssertionSuccess();
    // mismatch stops at the end of the shorter file. When one file is the beginning of the other,
    // the reported byte is therefore the shorter one's length.
    size_t at = std::mismatch(x.begin(), x.end(), y.begin(), y.end()).first - x.begin();
    return ::testing::AssertionFailure() << a << " (" << x.size() << " bytes) and " << b << " ("
                                         << y.size() << " bytes) differ at byte " << at;
}

TEST_F(IndexBuild, FlushedBuildEqualsUnflushedBuild)
{
    auto words = manyWords(1200); // more than 0x8000 words: wrap markers too
    std::string one = tmp.file("one"), many = tmp.file("many");
    ASSERT_EQ(build(one, words), 0);
    ASSERT_EQ(build(many, words, 60000), 0);
    // The log must show a second flush, or the limit would not have caused any merging and the
    // comparison below would prove nothing.
    std::string log = readFile(many + "/index.log");
    EXPECT_NE(log.find("FLUSH    2: Element"), std::string::npos);
    EXPECT_NE(log.find("DONE MAKING BOOK"), std::string::npos);
    EXPECT_TRUE(sameFiles(one + "/vocab.dat", many + "/vocab.dat", false));
    EXPECT_TRUE(sameFiles(one + "/index.dat", many + "/index.dat", true));
    for (std::string left : {"vocab.1", "index.1", "vocab.bwd", "vocab.a", "index.tmp"})
        EXPECT_NE(access((many + "/" + left).c_str(), F_OK), 0) << left;
}

// The bytes of blocks the build's arena holds, counted or kept for reuse alike.
long arenaHeld(_Index* index)
{
    _FallocStats s;
    FALLOCgetStats(index->arena, &s);
    return std::max<long>((long)s.standardCount * s.blockSize, s.total);
}

TEST_F(IndexBuild, ArenaStaysWithinItsLimitAndFlushesChangeNothing)
{
    auto words = manyWords(1200);
    std::string one = tmp.file("one");
    ASSERT_EQ(build(one, words), 0);
    for (long limit : {50001L, 60000L, 150000L, 400000L}) {
        std::string dir = tmp.file("limit" + std::to_string(limit));
        long peak = 0, block = 0;
        // The callback sees the index while the build runs, so the largest size the arena reaches
        // is caught and not just its size at the end.
        ASSERT_EQ(build(dir, words, limit, "",
                        [&](_Index* index) {
                            peak = std::max(peak, arenaHeld(index));
                            _FallocStats s;
                            block = FALLOCgetStats(index->arena, &s)->blockSize;
                        }),
                  0);
        // clang-format off
        EXPECT_LE(block, limit / 8) << limit;
        EXPECT_LE(peak, limit + block) << limit;
        EXPECT_NE(readFile(dir + "/index.log").find("FLUSH    3:"), std::string::npos) << limit;
        EXPECT_TRUE(sameFiles(one + "/vocab.dat", dir + "/vocab.dat", false)) << limit;
        EXPECT_TRUE(sameFiles(one + "/index.dat", dir + "/index.dat", true)) << limit;
        // clang-format on
    }
}

// A word whose record is many times the size of the buffer it is written through, with
// elements of every width, reads back the same whether it was merged from flushes or not.
TEST_F(IndexBuild, LargeRecordsSpanEveryGroupMergedOrNot)
{
    std::vector<IndexWord> words;
    std::vector<IndexHitValue> expected;
    for (long i = 0; i < 3000; i++) {
        // Widths grow with i: element 1 takes one byte, 201 two, 72201 at i = 19 three, and from i
        // = 290 on, with 16820001, four. The last one is 1798800201, still below 2^31.
        long element = 1 + i * i * 200; // 1 byte up to 4 bytes
        words.push_back({"big", 1, element, i});
        // A different filler word goes with each posting of "big". These 3000 words use up the
        // arena, so the low limit is reached several times while "big" is still growing.
        words.push_back({"f" + std::to_string(i), 1, element, i + 1});
        expected.push_back({(uint32_t)element, (uint32_t)i});
    }
    for (long limit : {0L, 50001L}) {
        std::string dir = tmp.file("ix" + std::to_string(limit));
        ASSERT_EQ(build(dir, words, limit), 0) << limit;
        // Checks that the two passes really take different paths: five flushes or more under the
        // low limit, and fewer under the default one.
        bool flushed = readFile(dir + "/index.log").find("FLUSH    5:") != std::string::npos;
        EXPECT_EQ(flushed, limit != 0);
        _Index* index = open(dir);
        EXPECT_EQ(hits(index, 1, "big"), expected) << limit;
        INDEXdestroy(index);
    }
}

// The names left in an index directory.
std::vector<std::string> entries(const std::string& dir)
{
    // A directory that cannot be opened gives an empty list. Names starting with a dot are passed
    // over, and the rest is sorted because readdir promises no order and the tests compare whole
    // lists.
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = d ? readdir(d) : nullptr)
        if (e->d_name[0] != '.')
            names.push_back(e->d_name);
    if (d)
        closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// More flushes than flush files may be numbered: the files are merged on the way, first all
// into one run, then those after it into a second.
TEST_F(IndexBuild, FlushesBeyondTheCapMergeIntoRuns)
{
    auto words = manyWords(11000);
    std::string one = tmp.file("one"), capped = tmp.file("capped");
    // 64 MiB leaves room to hold these words without the many flushes the other build goes
    // through, so the two files come about in very different ways.
    ASSERT_EQ(build(one, words, 64L << 20), 0);
    ASSERT_EQ(build(capped, words, 50001), 0);
    std::string log = readFile(capped + "/index.log");
    size_t at = 0;
    // Each search starts where the one before matched, so the order counts. At 999 the flush files
    // are merged into run 1 and numbering goes on at 2. At the next 999 those from 2 on become run
    // 2, so numbering goes on at 3.
    for (const char* record : {"FLUSH  999:", "FLUSH    2:", "FLUSH  999:", "FLUSH    3:"}) {
        at = log.find(record, at);
        ASSERT_NE(at, std::string::npos) << record;
    }
    EXPECT_TRUE(sameFiles(one + "/vocab.dat", capped + "/vocab.dat", false));
    EXPECT_TRUE(sameFiles(one + "/index.dat", capped + "/index.dat", true));
    // The exact list shows that flush files, merged runs and temporary files have all been
    // removed.
    EXPECT_EQ(entries(capped), (std::vector<std::string> {"index.dat", "index.log", "vocab.dat"}));
}

TEST_F(IndexBuild, FreshStartRemovesOnlyTheIndexFiles)
{
    std::string dir = tmp.file("ix");
    ASSERT_EQ(build(dir, {{"word", 1, 1, 1}}), 0);
    ASSERT_EQ(build(dir, {{"again", 1, 1, 1}}), 0); // its own files are replaced
    _Index* index = open(dir);
    long n;
    hits(index, 1, "word", &n);
    EXPECT_EQ(n, -1);
    INDEXdestroy(index);
    // A file the index does not know makes a fresh start fail before it removes anything: the
    // foreign file and the existing vocabulary must both still be there afterwards.
    tmp.write("ix/notes.txt", "keep me");
    EXPECT_NE(build(dir, {{"third", 1, 1, 1}}), 0);
    EXPECT_EQ(readFile(dir + "/notes.txt"), "keep me");
    EXPECT_EQ(access((dir + "/vocab.dat").c_str(), F_OK), 0);
}

TEST_F(IndexBuild, VocabularyIsSortedAndWalked)
{
    std::string dir = tmp.file("ix");
    ASSERT_EQ(build(dir, {{"beta", 1, 1, 1},
                          {"alpha", 1, 1, 2},
                          {"alphabet", 1, 2, 3},
                          {"beta", 1, 3, 4},
                          {"para", 3, 1, 3},
                          {"zeta", 1, 4, 5}}),
              0);
    _Index* index = open(dir);
    std::vector<std::pair<std::string, long>> walked;
    char word[INDEX_VOCAB_WORD_MAX];
    long count;
    // The walk starts at the first word not below the given text, so "alpha" is passed over and
    // "alphabet" comes first. It ends with the kind, which is why "para" does not follow "zeta". A
    // null start begins at the kind's first word.
    ASSERT_EQ(INDEXsetVocab(index, 1, "alphab"), 0);
    while (INDEXnextVocab(index, word, &count))
        walked.push_back({word, count});
    EXPECT_EQ(walked, (std::vector<std::pair<std::string, long>> {
                          {"alphabet", 1}, {"beta", 2}, {"zeta", 1}}));
    ASSERT_EQ(INDEXsetVocab(index, 3, nullptr), 0);
    ASSERT_EQ(INDEXnextVocab(index, word, &count), 1);
    EXPECT_STREQ(word, "para");
    EXPECT_EQ(INDEXnextVocab(index, word, &count), 0);
    // The bisection gives the position of the first line not below the key. "\1" is at or before
    // the first entry and gives 0, while "\x7F" is above every kind in the file and gives its end.
    EXPECT_EQ(_INDEXbisectText(index->vocabFile, "\1", 1), 0);
    EXPECT_EQ(_INDEXbisectText(index->vocabFile, "\x7F", 1), BIOsetSeek(index->vocabFile, 0, 2));
    INDEXdestroy(index);
}

TEST_F(IndexBuild, FlushLogRecordsAndResumePoints)
{
    std::string dir = tmp.file("ix");
    mkdir(dir.c_str(), 0755);
    _Index* index = INDEXnew(nullptr, dir.c_str(), INDEX_BUILD, nullptr);
    ASSERT_TRUE(_INDEXflogCreate(index, -1, -1, -1, ""));
    EXPECT_EQ(_INDEXflogCreate(index, -1, -1, -1, ""), nullptr); // it exists
    _INDEXflogAppend(index, 0, 120, 5, 0, nullptr);
    _INDEXflogAppend(index, 0, 300, 17, 0, nullptr);
    // Closing and reopening makes the values below come from the file and not from memory. After
    // two flush records the number is 3, the one the next flush would take.
    _INDEXflogClose(index);
    ASSERT_TRUE(_INDEXflogOpen(index));
    int flushes;
    long element, offset;
    _INDEXflogLast(index, &flushes, &element, &offset, nullptr, nullptr);
    EXPECT_EQ(flushes, 3);
    EXPECT_EQ(element, 300);
    EXPECT_EQ(offset, 17);
    // The second argument is the sort of record: 0 a flush, 1 a merge, 2 the end. After a merge
    // the element is -1 and after the end it is 0. Neither is a place to resume from, which takes
    // an element above 0.
    _INDEXflogAppend(index, 1, 0, 0, 42, "/x/vocab.dat");
    int category;
    EXPECT_EQ(_INDEXflogLast(index, nullptr, &element, nullptr, nullptr, &category), 1);
    EXPECT_EQ(element, -1);
    EXPECT_EQ(category, 4);
    _INDEXflogClose(index);
    _INDEXflogOpen(index);
    _INDEXflogLast(index, nullptr, &element, &offset, nullptr, nullptr);
    EXPECT_EQ(element, -1);
    _INDEXflogAppend(index, 2, 0, 0, 0, nullptr);
    _INDEXflogClose(index);
    _INDEXflogOpen(index);
    _INDEXflogLast(index, nullptr, &element, &offset, nullptr, nullptr);
    EXPECT_EQ(element, 0);
    _INDEXflogClose(index);
    // Numbers stop at 999, so 1000 gives an empty name instead of a fourth digit.
    EXPECT_EQ(std::string(_INDEXfilename(index, 1, 1000)), "");
    EXPECT_EQ(std::string(_INDEXfilename(index, 5, 7)), dir + "/index.7");
    EXPECT_EQ(_INDEXflogErase(index), 1);
    INDEXdestroy(index);
}

// Feeds words from the resume point on (all of them when there is none).
int feedFrom(_Index* index, const std::vector<IndexWord>& words, long element, long offset)
{
    bool skipping = element > 0;
    for (const IndexWord& w : words) {
        // The resume point holds the offset as it is stored and not as the caller passed it, so
        // the same reduction is repeated here: a text word at 0x8005 is compared as 5, and a span
        // from 100 to 150 as 51.
        long stored = w.kind == 1   ? w.offset & 0x7FFF
                      : w.kind == 3 ? (w.offset + 1 - w.element)
                                    : w.offset;
        if (skipping) {
            if (w.element < element)
                continue;
            if (w.element == element && stored != offset)
                continue;
            // The word at the resume point is already in the flushed files, so feeding starts with
            // the one after it. If a later element turns up first, feeding starts with that word
            // instead, so that nothing is lost.
            if (w.element == element) {
                skipping = false;
                continue;
            }
            skipping = false;
        }
        // Adding a word may fold it in place, so a copy is passed and the caller's list stays fit
        // for another build.
        std::string copy = w.word;
        // Only a negative result is a failure, since 1 means that a list left the word out.
        if (INDEXaddWord(index, &copy[0], w.kind, w.element, w.offset) < 0)
            return -1;
    }
    return 0;
}

// Builds the words into dir in a child, which dies without ending the build once `dies` says
// so after a word, given the log's flush count; true when it died that way.
bool killedBuild(const std::string& dir, const std::vector<IndexWord>& words, long limit,
                 const std::function<bool(int)>& dies)
{
    mkdir(dir.c_str(), 0755);
    pid_t child = fork();
    if (child == 0) {
        _Index* index = INDEXnew(nullptr, dir.c_str(), INDEX_BUILD, nullptr);
        INDEXsetMemoryLimit(index, limit);
        long e, o;
        INDEXstart(index, 1, &e, &o);
        for (const IndexWord& w : words) {
            std::string copy = w.word;
            INDEXaddWord(index, &copy[0], w.kind, w.element, w.offset);
            int flushes = 0;
            _INDEXflogLast(index, &flushes, nullptr, nullptr, nullptr, nullptr);
            // SIGKILL cannot be caught, so nothing is closed or written on the way out. The files
            // stay just as they were after this word.
            if (dies(flushes))
                kill(getpid(), SIGKILL);
        }
        // Reached when dies never said yes. The ordinary exit makes the parent return false, and
        // _exit keeps the child from running on into the rest of the test program.
        _exit(3);
    }
    int status;
    return waitpid(child, &status, 0) == child && WIFSIGNALED(status);
}

TEST_F(IndexBuild, KilledBuildResumesFromItsLog)
{
    auto words = manyWords(1500);
    std::string whole = tmp.file("whole"), killed = tmp.file("killed");
    ASSERT_EQ(build(whole, words, 60000), 0);
    // builds until its third flush is logged, then dies without ending
    ASSERT_TRUE(killedBuild(killed, words, 60000, [](int flushes) { return flushes == 4; }));
    _Index* index = INDEXnew(nullptr, killed.c_str(), INDEX_BUILD, nullptr);
    INDEXsetMemoryLimit(index, 60000);
    long element = 0, offset = 0;
    // With 0 as the second argument INDEXstart tries to resume. 1 means that it can and that
    // element and offset hold the last word already flushed, while 2 means that there is nothing
    // to resume and the caller has to build anew.
    ASSERT_EQ(INDEXstart(index, 0, &element, &offset), 1);
    EXPECT_GT(element, 1);
    ASSERT_EQ(feedFrom(index, words, element, offset), 0);
    ASSERT_EQ(INDEXend(index), 0);
    INDEXdestroy(index);
    EXPECT_TRUE(sameFiles(whole + "/vocab.dat", killed + "/vocab.dat", false));
    EXPECT_TRUE(sameFiles(whole + "/index.dat", killed + "/index.dat", true));
    // A finished build's log says so; a log ending in a merge cannot be resumed.
    index = INDEXnew(nullptr, killed.c_str(), INDEX_BUILD, nullptr);
    EXPECT_EQ(INDEXstart(index, 0, &element, &offset), 2);
    INDEXdestroy(index);
}

void copyDir(const std::string& from, const std::string& to)
{
    mkdir(to.c_str(), 0755);
    // Copies the plain files of one directory level, which is how an index directory is laid out.
    for (const std::string& name : entries(from))
        OScopyFile((from + "/" + name).c_str(), (to + "/" + name).c_str());
}

// A killed build whose flush files are not what its log says (emptied, cut, swapped, missing,
// or a log whose resume point no flush file covers) is not resumed: the build starts afresh,
// and the index equals one built whole.
TEST_F(IndexBuild, DamagedFlushFilesAreBuiltAfresh)
{
    auto words = manyWords(1500);
    std::string whole = tmp.file("whole"), killed = tmp.file("killed");
    ASSERT_EQ(build(whole, words, 60000), 0);
    ASSERT_TRUE(killedBuild(killed, words, 60000, [](int flushes) { return flushes == 4; }));
    // Shortens a file to the given part of its size, so 0 empties it and 0.5 keeps the first half.
    // The result says whether the damage was really done, and the test asserts it before going on.
    auto cut = [](const std::string& path, double part) {
        struct stat st;
        return stat(path.c_str(), &st) == 0 &&
               truncate(path.c_str(), (off_t)(st.st_size * part)) == 0;
    };
    // Goes through a third name, because renaming one file straight onto the other would destroy
    // it.
    auto swap = [](const std::string& a, const std::string& b) {
        std::string t = a + ".t";
        return rename(a.c_str(), t.c_str()) == 0 && rename(b.c_str(), a.c_str()) == 0 &&
               rename(t.c_str(), b.c_str()) == 0;
    };
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> damage;
    };
    const Case cases[] = {
        {"emptied",
         [&](const std::string& d) { return cut(d + "/index.1", 0) && cut(d + "/vocab.1", 0); }},
        {"index cut", [&](const std::string& d) { return cut(d + "/index.2", 0.5); }},
        {"vocabulary cut", [&](const std::string& d) { return cut(d + "/vocab.3", 0.5); }},
        {"last run cut short",
         [&](const std::string& d) {
             return cut(d + "/index.3", 0.9) && cut(d + "/vocab.3", 0.9);
         }},
        {"runs swapped",
         [&](const std::string& d) {
             return swap(d + "/index.1", d + "/index.2") && swap(d + "/vocab.1", d + "/vocab.2");
         }},
        {"vocabularies swapped",
         [&](const std::string& d) { return swap(d + "/vocab.1", d + "/vocab.2"); }},
        {"kinds swapped",
         [&](const std::string& d) { return swap(d + "/index.1", d + "/vocab.1"); }},
        {"run missing",
         [&](const std::string& d) { return unlink((d + "/index.2").c_str()) == 0; }},
        {"log without runs",
         [&](const std::string& d) {
             // Opening the stream empties the old log. What remains is a single flush record,
             // while the directory still holds the flush files of later ones.
             std::ofstream(d + "/index.log")
                 << "<MKLOG version='-1'>\n\nFLUSH    1: Element        6, offset    1, on x.\n\n";
             return true;
         }},
    };
    for (const Case& c : cases) {
        // The case's place in the array makes a directory name without the spaces of its
        // description. Each case gets a fresh copy of the killed build, so damage does not pile
        // up.
        std::string name = std::string("damaged") + std::to_string(&c - cases),
                    dir = tmp.file(name);
        copyDir(killed, dir);
        ASSERT_TRUE(c.damage(dir)) << c.name;
        _Index* index = INDEXnew(nullptr, dir.c_str(), INDEX_BUILD, nullptr);
        INDEXsetMemoryLimit(index, 60000);
        long element = 0, offset = 0;
        // The damage must be noticed at the start, before a word is fed. If it were found only
        // when the runs are merged, the words skipped up to the resume point would be lost.
        EXPECT_EQ(INDEXstart(index, 0, &element, &offset), 2) << c.name;
        INDEXdestroy(index);
        // as the book indexer does when there is nothing to resume from
        ASSERT_EQ(build(dir, words, 60000), 0) << c.name;
        EXPECT_TRUE(sameFiles(whole + "/vocab.dat", dir + "/vocab.dat", false)) << c.name;
        EXPECT_TRUE(sameFiles(whole + "/index.dat", dir + "/index.dat", true)) << c.name;
    }
}

// A build killed after its flush files were merged into one run resumes to the same index; so
// does one that died while the merged run was being put in place, or before the merge was
// committed by its flush record.
TEST_F(IndexBuild, KilledBuildResumesAcrossMergedRuns)
{
    auto words = manyWords(6500);
    std::string whole = tmp.file("whole"), killed = tmp.file("killed"),
                beforeMerge = tmp.file("before");
    ASSERT_EQ(build(whole, words, 50001), 0);
    // keeps the directory as it was at flush 999, dies just after the merge
    ASSERT_TRUE(killedBuild(killed, words, 50001, [&](int flushes) {
        // kept is read before the copy is made, so the directory is saved once, at the first 999.
        // It also tells the two moments with number 2 apart: early in the build nothing has been
        // saved yet, and after the merge the copy exists and the child may die.
        bool kept = access(beforeMerge.c_str(), F_OK) == 0;
        if (flushes == 999 && !kept)
            copyDir(killed, beforeMerge);
        return flushes == 2 && kept;
    }));
    struct Case {
        const char* name;
        const std::string& from;
        std::vector<std::pair<std::string, std::string>> moved; // renamed before the resume
        std::vector<std::string> stray; // files written before the resume
    };
    // The second case puts the merged run back under number 0, as if the build had died before the
    // final rename, with files of an old flush still about. In the third the log still ends at
    // 999, so the files numbered 0 must be ignored and the flush files used.
    const Case cases[] = {
        {"after the merge", killed, {}, {}},
        {"merged run not in place",
         killed,
         {{"index.1", "index.0"}, {"vocab.1", "vocab.0"}},
         {"index.7", "vocab.7"}},
        {"merge not committed", beforeMerge, {}, {"index.0", "vocab.0"}},
    };
    for (const Case& c : cases) {
        std::string name = "resumed" + std::to_string(&c - cases), dir = tmp.file(name);
        copyDir(c.from, dir);
        for (const auto& [from, to] : c.moved)
            ASSERT_EQ(rename((dir + "/" + from).c_str(), (dir + "/" + to).c_str()), 0) << c.name;
        for (const std::string& stray : c.stray)
            tmp.write(name + "/" + stray, "stray");
        _Index* index = INDEXnew(nullptr, dir.c_str(), INDEX_BUILD, nullptr);
        INDEXsetMemoryLimit(index, 50001);
        long element = 0, offset = 0;
        ASSERT_EQ(INDEXstart(index, 0, &element, &offset), 1) << c.name;
        ASSERT_EQ(feedFrom(index, words, element, offset), 0) << c.name;
        ASSERT_EQ(INDEXend(index), 0) << c.name;
        INDEXdestroy(index);
        // clang-format off
        EXPECT_TRUE(sameFiles(whole + "/vocab.dat", dir + "/vocab.dat", false)) << c.name;
        EXPECT_TRUE(sameFiles(whole + "/index.dat", dir + "/index.dat", true)) << c.name;
        // Stray files, too, must be gone once the resumed build has ended.
        EXPECT_EQ(entries(dir), (std::vector<std::string> {"index.dat", "index.log", "vocab.dat"})) << c.name;
        // clang-format on
    }
}

TEST_F(IndexBuild, EmptyBuildAndLastWordFlushStillEnd)
{
    std::string empty = tmp.file("empty");
    // A build without a single word must still end properly and leave an index that opens and
    // answers that a word is absent.
    ASSERT_EQ(build(empty, {}), 0);
    _Index* index = open(empty);
    ASSERT_TRUE(index);
    long n;
    hits(index, 1, "x", &n);
    EXPECT_EQ(n, -1);
    INDEXdestroy(index);
    std::vector<IndexWord> words;
    for (int i = 1; i <= 3000; i++)
        words.push_back({"u" + std::to_string(i), 1, i, i});
    std::string dir = tmp.file("full");
    // Each pass builds into the same directory again, so the files of the pass before are
    // replaced. The different limits move the point at which the arena fills up.
    for (long memory : {50001L, 60000L, 70000L, 80000L}) // some limit ends on the last word
        ASSERT_EQ(build(dir, words, memory), 0) << memory;
}

TEST_F(IndexBuild, ProgressCallbackAndAbort)
{
    std::string dir = tmp.file("ix");
    std::vector<IndexWord> words;
    for (int i = 1; i <= 1000; i++)
        words.push_back({"often", 1, i, i});
    ASSERT_EQ(build(dir, words), 0);
    _Index* index = open(dir);
    int calls = 0;
    // The callback is a plain function pointer, so the lambda captures nothing and reaches the
    // counter through the data pointer. On its second call it asks for the abort.
    INDEXsetProcessingCallback(
        index,
        [](_Index* ix, void* data) {
            if (++*(int*)data == 2)
                INDEXabort(ix);
        },
        &calls);
    index->callbackCounter = 200;
    long n;
    hits(index, 1, "often", &n);
    // An aborted lookup has a code of its own, -3. Two calls in total show that the lookup stopped
    // there instead of going on through all 1000 hits.
    EXPECT_EQ(n, -3);
    EXPECT_EQ(calls, 2);
    // The flag is cleared by hand before the index is used again. The full lookup afterwards shows
    // that the abort left the index usable.
    index->abortFlag = 0;
    INDEXsetProcessingCallback(index, nullptr, nullptr);
    EXPECT_EQ(hits(index, 1, "often").size(), 1000u);
    INDEXdestroy(index);
}

TEST_F(IndexBuild, UnionKeepsEqualHitsOnceOrSumsCounts)
{
    IndexHitList a = _INDEXmallocHitList(3), b = _INDEXmallocHitList(2);
    INDEXhit(a, 0) = {1, 5, 1};
    INDEXhit(a, 1) = {2, 1, 1};
    INDEXhit(a, 2) = {4, 9, 1};
    INDEXhit(b, 0) = {2, 1, 1};
    INDEXhit(b, 1) = {3, 0, 1};
    _IndexQuery out {};
    // Both lists are in order of element and the result keeps that order. The hit of element 2 is
    // the same in both and is kept once, so 3 + 2 gives 4. The merge works without an index here.
    EXPECT_EQ(INDEXmergeUnion(nullptr, a, 3, b, 2, &out), 4);
    std::vector<uint32_t> elements;
    for (long i = 0; i < out.count; i++)
        elements.push_back(INDEXhit(out.hits, i).element);
    EXPECT_EQ(elements, (std::vector<uint32_t> {1, 2, 3, 4}));
    _INDEXfreeHitList(out.hits, out.count);
    std::string dir = tmp.file("ix");
    mkdir(dir.c_str(), 0755);
    _Index* index = INDEXnew(nullptr, dir.c_str(), INDEX_BUILD, nullptr);
    // With this querying type the second field is a count and not an offset. Hits of the same
    // element are then added up, and element 2 comes out as 1 + 1 = 2.
    index->queryingType = 1;
    EXPECT_EQ(INDEXmergeUnion(index, a, 3, b, 2, &out), 4);
    EXPECT_EQ(INDEXhit(out.hits, 1).offset, 2u); // the counts of element 2 summed
    _INDEXfreeHitList(out.hits, out.count);
    EXPECT_EQ(INDEXmergeUnion(index, a, 3, nullptr, 0, &out), 3);
    // When the other list is empty the result is the input list itself. It must then be freed
    // once, as a below, and not through out as well.
    EXPECT_EQ(out.hits, a); // handed over, not copied
    INDEXdestroy(index);
    _INDEXfreeHitList(a, 3);
    _INDEXfreeHitList(b, 2);
}

} // namespace
