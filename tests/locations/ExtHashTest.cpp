// The line reader and the external hash table with its big-endian table file.

#include "locations/framework/ExtHash.h"
#include "locations/framework/JmStrExt.h"
#include "support/ReadFile.h"
#include "support/SaveCases.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <memory>
#include <string>

namespace {

// Closes the stream at the end of its scope. For a file being written that also flushes it, so the
// tests close the writer's block before they read the same path. A failed open leaves f null.
struct File {
    explicit File(const std::string& path, const char* mode = "r")
        : f(fopen(path.c_str(), mode)) { }
    ~File()
    {
        if (f)
            fclose(f);
    }
    FILE* f;
};

TEST(LineReader, ReadsLinesOfAnyLength)
{
    TempDir dir;
    std::string l600(600, 'a'), l510(510, 'b');
    // The lines cover two long ones, a carriage return that is kept as part of the text, an empty
    // line, and a last line without a newline.
    std::string path = dir.write("lines", l600 + "\n" + l510 + "\nwith cr\r\n\nlast");
    File in(path);
    JmStrExt line;
    for (const std::string& expected :
         {l600, l510, std::string("with cr\r"), std::string(), std::string("last")}) {
        line.getLine(in.f);
        EXPECT_EQ(expected, static_cast<char*>(line));
    }
    // Reading past the end gives an empty line, the same text as a blank line in the file; only
    // feof() tells the two apart.
    line.getLine(in.f);
    EXPECT_EQ(0u, line.length());
    EXPECT_TRUE(feof(in.f));
}

TEST(ExtHashSizing, PrimeBucketCounts)
{
    TempDir dir;
    File data(dir.write("data", ""));
    // The expected number of records is rounded up to an odd prime: 8 gives 11, and 2 gives 3
    // although 2 is itself prime. For 0 and 1 there is a single bucket.
    struct Case {
        int expected, buckets;
    } cases[] = {{0, 1}, {1, 1}, {2, 3}, {8, 11}, {10, 11}, {100, 101}, {1000, 1009}};
    for (const Case& c : cases) {
        ExtHash table;
        table.setDataFile(data.f);
        table.build(c.expected);
        EXPECT_EQ(c.buckets, table.size()) << c.expected;
    }
}

TEST(ExtHashHash, ElfHash)
{
    // Values of the System V ABI hash function (as readelf computes them).
    ExtHash table;
    TempDir dir;
    File data(dir.write("data", ""));
    table.setDataFile(data.f);
    // hash() returns the value already reduced to a bucket number. With this many buckets 0x61
    // comes through whole, while the three longer names are compared after the same remainder is
    // taken.
    table.build(65536);
    struct Case {
        const char* key;
        unsigned int h;
    } cases[] = {{"", 0},
                 {"a", 0x61},
                 {"printf", 0x077905a6},
                 {"exit", 0x0006cf04},
                 {"syscall", 0x0b09985c}};
    for (const Case& c : cases)
        EXPECT_EQ(c.h % static_cast<unsigned int>(table.size()), table.hash(c.key)) << c.key;
}

// Supplies a data file of five records and a table that is bound to it but not built, so that each
// test picks its own bucket count. A space ends the key and the run of spaces after it is skipped;
// a tab does not, so "al\tpha" is a key. "alpha" occurs twice, and a lookup is expected to give
// the first record.
class ExtHashTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.write("data", "alpha one\nbeta   two words\nal\tpha tab key\nalpha again\n"
                                 "gamma three\n");
        data.reset(new File(path));
        table.setDataFile(data->f);
    }
    std::string find(ExtHash& t, const char* key)
    {
        JmStr k(key);
        std::unique_ptr<JmStr> found(static_cast<JmStr*>(t.find(k)));
        return found ? std::string(static_cast<char*>(*found)) : std::string("<none>");
    }
    TempDir dir;
    std::string path;
    std::unique_ptr<File> data;
    ExtHash table;
};

TEST_F(ExtHashTable, FindsRecordsByExactKey)
{
    // Four different keys in three buckets mean that at least two share one, so a lookup has to
    // compare the whole key and not just the bucket. "alph" checks that a prefix is no match.
    table.build(2); // three buckets: chains are shared
    EXPECT_EQ("one", find(table, "alpha"));
    EXPECT_EQ("two words", find(table, "beta"));
    EXPECT_EQ("tab key", find(table, "al\tpha"));
    EXPECT_EQ("three", find(table, "gamma"));
    EXPECT_EQ("<none>", find(table, "alph"));
    EXPECT_EQ("<none>", find(table, "delta"));
}

TEST_F(ExtHashTable, TableFileRoundTrip)
{
    table.build(5);
    std::string tablePath = dir.file("table");
    {
        File out(tablePath, "w");
        table.writeTable(out.f);
    }
    // Never built: it gets its buckets from the table file alone, but needs the data file as well,
    // because the table file holds positions and not the records.
    ExtHash back;
    back.setDataFile(data->f);
    {
        File in(tablePath);
        ASSERT_TRUE(back.readTable(in.f));
    }
    EXPECT_EQ(table.size(), back.size());
    // "zeta" is in neither table, so a miss has to survive the round trip too.
    for (const char* key : {"alpha", "beta", "al\tpha", "gamma", "zeta"})
        EXPECT_EQ(find(table, key), find(back, key)) << key;
    // Same bytes when written again.
    std::string againPath = dir.file("again");
    {
        File out(againPath, "w");
        back.writeTable(out.f);
    }
    std::ifstream a(tablePath, std::ios::binary), b(againPath, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}),
              std::string(std::istreambuf_iterator<char>(b), {}));
}

namespace {

std::vector<std::string> namesIn(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A table is saved whole or not at all: a write that fails (here the file size limit, which
// fails the writes past it) leaves the old file and no temporary beside it.
TEST_F(ExtHashTable, SavingReplacesTheFileWholeOrNotAtAll)
{
    table.build(5);
    std::string tablePath = dir.file("table");
    ASSERT_TRUE(table.saveTable(tablePath.c_str()));
    const std::string saved = readFile(tablePath);
    // The file is a sequence of 32-bit words, so its size is a multiple of four. A table of one
    // record already takes 16 bytes, and this one holds more.
    ASSERT_EQ(saved.size() % 4, 0u);
    ASSERT_GT(saved.size(), 16u);
    // A mode set by hand, to be found again after the replacement below.
    chmod(tablePath.c_str(), 0640);

    std::string lines;
    // Each record takes at least one four-byte position in the table file, so 20000 of them need
    // 80000 bytes or more. That is past the limit of 65536 set below, and the save must fail
    // partway.
    for (int i = 0; i < 20000; i++)
        lines += "key" + std::to_string(i) + " value\n";
    File many(dir.write("many", lines));
    ExtHash big;
    big.setDataFile(many.f);
    big.build(20000);
    // Runs in the child process of EXPECT_EXIT, so the limit does not reach the other tests.
    // SIGXFSZ is ignored because its default action would kill the child, whereas an ignored one
    // makes the write return an error. Status 0 means that the save reported failure.
    auto saveWithinLimit = [&] {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = 64 * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(big.saveTable(tablePath.c_str()) ? 1 : 0);
    };
    EXPECT_EXIT(saveWithinLimit(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(saved, readFile(tablePath));
    // The complete listing is compared, so a temporary file left under any name would show.
    EXPECT_EQ((std::vector<std::string> {"data", "many", "table"}), namesIn(dir.path()));

    EXPECT_FALSE(table.saveTable(dir.file("missing/table").c_str()));
    // The same save without the limit succeeds, which shows that the limit alone made it fail in
    // the child.
    ASSERT_TRUE(big.saveTable(tablePath.c_str()));
    struct stat info;
    ASSERT_EQ(0, stat(tablePath.c_str(), &info));
    EXPECT_EQ(0640u, info.st_mode & 07777) << "a replaced table keeps its mode";
    ExtHash back;
    back.setDataFile(many.f);
    File in(tablePath);
    ASSERT_TRUE(back.readTable(in.f));
    EXPECT_EQ(big.size(), back.size());
}

// A table file is saved as every file of the user's is.
TEST_F(ExtHashTable, IsSavedThroughTheSaveDoor)
{
    table.build(5);
    expectSaveCases([&](const std::string& name) { return table.saveTable(name.c_str()); });
}

TEST_F(ExtHashTable, TableFileIsBigEndian)
{
    ExtHash one;
    File data1(dir.write("one", "k v\n"));
    one.setDataFile(data1.f);
    // One bucket and one record give the smallest filled table: the bucket count 1, the bucket
    // number 0, the record's position 0 in the data file, and -1 as the end of the chain. The
    // length is passed to std::string because the bytes hold zeros.
    one.build(0);
    std::string tablePath = dir.file("table");
    {
        File out(tablePath, "w");
        one.writeTable(out.f);
    }
    std::ifstream in(tablePath, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(std::string("\0\0\0\1"
                          "\0\0\0\0"
                          "\0\0\0\0"
                          "\xff\xff\xff\xff",
                          16),
              bytes);
}

TEST_F(ExtHashTable, DamagedTableFilesAreRefused)
{
    // Each row breaks one rule of the layout: a bucket number has to be below the count (7 of 3 is
    // not), a chain needs at least one position and its end mark, a bucket may appear once, and
    // the count itself must be whole, not negative and within what the file can hold.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"bucket out of range", std::string("\0\0\0\3"
                                            "\0\0\0\7"
                                            "\0\0\0\0"
                                            "\xff\xff\xff\xff",
                                            16)},
        {"chain without end mark", std::string("\0\0\0\3"
                                               "\0\0\0\1"
                                               "\0\0\0\0",
                                               12)},
        {"negative count", std::string("\xff\xff\xff\xfe", 4)},
        {"absurd count", std::string("\x7f\xff\xff\xff"
                                     "\0\0\0\0"
                                     "\0\0\0\0"
                                     "\xff\xff\xff\xff",
                                     16)},
        {"bucket twice", std::string("\0\0\0\3"
                                     "\0\0\0\1"
                                     "\0\0\0\0"
                                     "\xff\xff\xff\xff"
                                     "\0\0\0\1"
                                     "\0\0\0\0"
                                     "\xff\xff\xff\xff",
                                     28)},
        {"empty chain", std::string("\0\0\0\3"
                                    "\0\0\0\1"
                                    "\xff\xff\xff\xff",
                                    12)},
        {"truncated count", std::string("\0\0", 2)},
    };
    for (const Case& c : cases) {
        ExtHash damaged;
        damaged.setDataFile(data->f);
        File in(dir.write("bad", c.bytes));
        EXPECT_FALSE(damaged.readTable(in.f)) << c.what;
        // A refused file leaves a table with no buckets, and a lookup in it must still answer with
        // a miss, although there is no bucket to pick.
        EXPECT_EQ(0, damaged.size()) << c.what;
        EXPECT_EQ("<none>", find(damaged, "alpha")) << c.what;
    }
}

// A table file with a hole claims a size it does not hold: neither the buckets made nor the
// words read may follow the claim past what a real table of that size needs. Each is read in a
// child, whose peak of memory shows what the reader made.
TEST_F(ExtHashTable, ATableFileWithAHoleMakesNoMoreThanItsBytesAllow)
{
    // The first two rows claim far more buckets than the file's size can justify. The last claims
    // a single one, but its file is one word longer than 16 MB.
    struct Case {
        const char* what;
        std::string head;
        off_t size;
    } cases[] = {
        {"2^31 buckets claimed in 200 MB", std::string("\x7f\xff\xff\xff", 4), 200L << 20},
        {"16 million buckets claimed in 2 MB", std::string("\x01\0\0\0", 4), 2L << 20},
        {"a file past the bound", std::string("\0\0\0\1", 4), (16L << 20) + 4},
    };
    for (const Case& c : cases) {
        std::string path = dir.write("holed", c.head);
        // Extending the file this way takes next to no disk space, and the added part reads as
        // zeros. The reader thus sees the claimed count followed by words of 0.
        ASSERT_EQ(0, truncate(path.c_str(), c.size)) << c.what;
        // ru_maxrss is a peak that never goes down, so the difference is what reading added to it,
        // in KB on Linux. Growth must stay below 16 MB; 16 million buckets at only four bytes each
        // would already take 64 MB. The child starts afresh for each row, which keeps one row's
        // peak out of the next.
        auto readAndWeigh = [&] {
            struct rusage before, after;
            getrusage(RUSAGE_SELF, &before);
            ExtHash holed;
            holed.setDataFile(data->f);
            File in(path);
            bool refused = !holed.readTable(in.f) && holed.size() == 0;
            getrusage(RUSAGE_SELF, &after);
            fprintf(stderr, "grew %ld KB\n", after.ru_maxrss - before.ru_maxrss);
            _exit(refused && after.ru_maxrss - before.ru_maxrss < 16 * 1024 ? 0 : 1);
        };
        EXPECT_EXIT(readAndWeigh(), ::testing::ExitedWithCode(0), "") << c.what;
    }
}

// An empty line ends the reading of records, so "alpha" on the second line is not found. The
// bucket count still follows the number given to build(): 4 becomes 5.
TEST(ExtHashEmpty, FirstLineEmptyGivesAnEmptyTable)
{
    TempDir dir;
    File data(dir.write("data", "\nalpha one\n"));
    ExtHash table;
    table.setDataFile(data.f);
    table.build(4);
    EXPECT_EQ(5, table.size());
    JmStr key("alpha");
    EXPECT_EQ(nullptr, table.find(key));
    testing::internal::CaptureStdout();
    table.printStats();
    // No records make the average 0/0, which prints as "-nan". The histogram's single number
    // counts the five buckets with chains of length 0.
    EXPECT_EQ("5 buckets, 0 used, max size 0, avg expected access -nan\nHistogram: 5\n",
              testing::internal::GetCapturedStdout());
}

TEST_F(ExtHashTable, Statistics)
{
    table.build(0); // one bucket holding all five records
    testing::internal::CaptureStdout();
    table.printStats();
    // Finding the records of a chain of five takes 1, 2, 3, 4 and 5 steps, 15 in all and 3 on
    // average. The histogram is indexed by chain length, so the only bucket is counted in the
    // sixth place. The second "alpha" counts as a record of its own.
    EXPECT_EQ("1 buckets, 1 used, max size 5, avg expected access 3.000000\n"
              "Histogram: 0 0 0 0 0 1\n",
              testing::internal::GetCapturedStdout());
}

} // namespace
