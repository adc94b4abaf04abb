// External sort: output equal to the system sort on inputs several times the memory limit,
// run files gone afterwards, truncated outputs, failures that leave no files behind, and the
// order of equal lines.
#include "engine/base/utlsort.h"
#include "engine_support.h"

#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Text order: a line ranks higher, and comes first, when it sorts before the other.
int ascending(const void* a, const void* b, void*)
{
    int order = strcmp((const char*)a, (const char*)b);
    return order < 0 ? 1 : order > 0 ? -1 : 0;
}

int allEqual(const void*, const void*, void*)
{
    return 0;
}

// Lines of random bytes (printable and high ones), with empty lines and repeats.
std::string randomLines(size_t bytes, unsigned seed)
{
    std::mt19937 random(seed);
    std::string text, previous;
    while (text.size() < bytes) {
        std::string line;
        if (random() % 10 == 0) {
            line = previous;
        } else {
            size_t length = random() % 60;
            for (size_t i = 0; i < length; i++)
                line += (char)(random() % 4 == 0 ? 0x80 + random() % 0x7f : ' ' + random() % 95);
        }
        text += line + "\n";
        previous = line;
    }
    return text;
}

// The output of LC_ALL=C sort on the file, run through an argument vector.
std::string systemSort(const std::string& input, const std::string& output)
{
    pid_t child = fork();
    if (child == 0) {
        setenv("LC_ALL", "C", 1);
        execlp("sort", "sort", "-o", output.c_str(), input.c_str(), (char*)nullptr);
        _exit(127);
    }
    int status = -1;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? readFile(output) : "<failed>";
}

class ExternalSort : public ::testing::Test {
protected:
    std::string prefix() const { return dir_ / "run."; }
    int runFilesLeft() const
    {
        int count = 0;
        for (auto& entry : std::filesystem::directory_iterator(dir_.path()))
            count += entry.path().filename().string().rfind("run.", 0) == 0;
        return count;
    }
    int sort(const std::string& input, const std::string& output, long limit,
             PqueueCompareProc compare = ascending)
    {
        return UTILsortFile(input.c_str(), output.c_str(), prefix().c_str(), compare, nullptr,
                            limit);
    }
    EngineTmpDir dir_;
};

TEST_F(ExternalSort, MatchesSystemSortBeyondMemory)
{
    struct {
        size_t bytes;
        long limit;
    } cases[] = {{4 << 20, 1 << 20}, {3 << 20, 0}, {100 << 10, 1 << 20}};
    unsigned seed = 1;
    for (auto& c : cases) {
        std::string input = dir_.write("in", randomLines(c.bytes, seed++));
        ASSERT_EQ(sort(input, dir_ / "out", c.limit), 0);
        EXPECT_TRUE(readFile(dir_ / "out") == systemSort(input, dir_ / "expected"))
            << c.bytes << " bytes, limit " << c.limit;
        EXPECT_EQ(runFilesLeft(), 0);
    }
}

TEST_F(ExternalSort, SmallInputsNeedNoRunFiles)
{
    // A prefix in a missing folder fails as soon as a run file is wanted.
    std::string unusable = dir_ / "missing/run.";
    struct {
        const char* input;
        const char* output;
    } cases[] = {{"", ""}, {"b\na\n\nc\n", "\na\nb\nc\n"}, {"z\ny", "y\nz\n"}};
    for (auto& c : cases) {
        std::string input = dir_.write("in", c.input);
        EXPECT_EQ(UTILsortFile(input.c_str(), (dir_ / "out").c_str(), unusable.c_str(), ascending,
                               nullptr, 0),
                  0);
        EXPECT_EQ(readFile(dir_ / "out"), c.output);
    }
}

TEST_F(ExternalSort, OutputIsTruncated)
{
    std::string output = dir_.write("out", std::string(5000, '#') + "\n");
    for (const char* text : {(const char*)"b\na\n", (const char*)nullptr}) {
        std::string input =
            dir_.write("in", text ? text : randomLines(3 << 20, 7)); // with and without runs
        ASSERT_EQ(sort(input, output, 1 << 20), 0);
        std::string sorted = readFile(output);
        EXPECT_EQ(sorted.find(std::string(100, '#')), std::string::npos);
        EXPECT_EQ(sorted.size(), readFile(input).size());
    }
}

TEST_F(ExternalSort, FailuresLeaveNoFiles)
{
    std::string input = dir_.write("in", randomLines(3 << 20, 3));
    // The output cannot be opened: the runs were written and must go again.
    std::filesystem::create_directory(dir_ / "folder");
    EXPECT_EQ(sort(input, dir_ / "folder", 1 << 20), -1);
    EXPECT_EQ(runFilesLeft(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "folder"));

    // Writing the merged output fails with lines of every run still queued.
    EXPECT_EQ(sort(input, "/dev/full", 1 << 20), -1);
    EXPECT_EQ(runFilesLeft(), 0);

    // A missing input, and a limit below the minimum, touch nothing.
    EXPECT_EQ(sort(dir_ / "absent", dir_ / "out1", 0), -1);
    EXPECT_EQ(sort(input, dir_ / "out2", 4096), -1);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out1"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out2"));
    EXPECT_EQ(runFilesLeft(), 0);
}

TEST_F(ExternalSort, EqualLinesOfHigherRunsComeFirst)
{
    // Every line compares equal. Runs hold consecutive input lines, so the output must be the
    // runs from the last to the first: it splits into blocks of consecutive line numbers, each
    // block below all blocks before it.
    const int count = 60000;
    std::string text;
    for (int i = 0; i < count; i++)
        text += std::to_string(i) + std::string(i % 40, '.') + "\n";
    std::string input = dir_.write("in", text);
    ASSERT_EQ(sort(input, dir_ / "out", 1 << 20, allEqual), 0);

    std::vector<int> order;
    std::istringstream lines(readFile(dir_ / "out"));
    for (std::string line; std::getline(lines, line);)
        order.push_back(std::stoi(line));
    ASSERT_EQ((int)order.size(), count);
    std::vector<int> laterMax(count + 1, -1);
    for (int p = count - 1; p >= 0; p--)
        laterMax[p] = std::max(order[p], laterMax[p + 1]);
    int runs = 1, seenMin = count;
    for (int p = 0; p + 1 < count; p++) {
        seenMin = std::min(seenMin, order[p]);
        runs += laterMax[p + 1] < seenMin; // everything after lies below everything before
    }
    EXPECT_GE(runs, 5);
    EXPECT_EQ(order.front() > order.back(), true);
}

TEST_F(ExternalSort, LongLinesAreCutIntoPieces)
{
    std::string longLine = std::string(254, 'x') + "y";
    std::string input = dir_.write("in", "b\n" + longLine + "\n" + std::string(300, 'm') + "\n");
    ASSERT_EQ(sort(input, dir_ / "out", 0), 0);
    EXPECT_EQ(readFile(dir_ / "out"),
              "b\n" + std::string(45, 'm') + "\n" + std::string(255, 'm') + "\n" + longLine + "\n");
}

} // namespace
