// Configuration reader: values by type, first occurrence wins, lists, case, blanks, sections
// and includes, the order in which the file is searched, distrust of files others may change,
// and the banner and notices.
#include "engine/base/srty.h"
#include "container_errors.h"
#include "engine_support.h"
#include "engine/base/os.h"
#include "engine/base/path.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The engine's own names. Every test uses the one file name, since the first name given is
// remembered for the process.
const char* const kName = ".jqrrc";
const char* const kVariable = "JQRRC";
const char* const kNone = "none"; // the default text: compared by address

// Keeps an environment variable's value and puts it back afterwards.
class SavedVariable {
public:
    explicit SavedVariable(const char* name) : name_(name)
    {
        const char* value = getenv(name);
        had_ = value != nullptr;
        if (value)
            value_ = value;
    }
    ~SavedVariable()
    {
        if (had_)
            setenv(name_, value_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::string value_;
    bool had_ = false;
};

class ConfigFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("HOME", home_.path().c_str(), 1);
        unsetenv(kVariable);
        unsetenv("LANG");
    }
    void TearDown() override { freeValues(); }

    // Loads the file that the variable names into the table's targets.
    int load(const std::string& path)
    {
        freeValues();
        setenv(kVariable, path.c_str(), 1);
        int result = SRTYloadConfigs(table_, kName, kVariable, "QVM");
        unsetenv(kVariable);
        return result;
    }
    void freeValues()
    {
        for (char** text : {&dataDir_, &font_, &books_, &first_, &second_})
            if (*text != kNone)
                OSfree(*text);
        dataDir_ = font_ = books_ = first_ = second_ = nullptr;
    }

    EngineTmpDir home_, dir_;
    SavedVariable savedHome_ {"HOME"}, savedLang_ {"LANG"}, savedVariable_ {kVariable};
    long size_ = 0, letter_ = 0;
    char *dataDir_ = nullptr, *font_ = nullptr, *books_ = nullptr;
    char *first_ = nullptr, *second_ = nullptr;
    SrtyConfigEntry table_[8] = {
        {"SIZE", SRTY_NUMBER, &size_, 12},
        {"LETTER", SRTY_CHAR, &letter_, 'q'},
        {"DATA_DIR", SRTY_TEXT, &dataDir_, (intptr_t)kNone},
        {"FONT", SRTY_TEXT, &font_, 0},
        {"BOOK_DBASE", SRTY_LIST, &books_, 0},
        {"TWICE", SRTY_TEXT, &first_, 0},
        {"TWICE", SRTY_TEXT, &second_, 0},
        {nullptr, 0, nullptr, 0},
    };
};

TEST_F(ConfigFiles, ValuesByType)
{
    ASSERT_STREQ(PATHget(96), kName);
    setenv("VORDIX_TEST_ROOT", "/srv/books", 1);
    std::string path = dir_.write("rc", "# a comment\n"
                                        "\n"
                                        "SIZE 42px\n"
                                        "size 7\n"
                                        "LETTER xyz\n"
                                        "  Font   Times Roman   \n"
                                        "FONT Helvetica\n"
                                        "BOOK_DBASE $VORDIX_TEST_ROOT/a\n"
                                        "UNKNOWN value\n"
                                        "book_dbase b#c\n"
                                        "TWICE one\n"
                                        "TWICE two\n");
    ASSERT_EQ(load(path), 0);
    EXPECT_EQ(size_, 42);
    EXPECT_EQ(letter_, 'x');
    EXPECT_STREQ(dataDir_, "none");
    EXPECT_STREQ(font_, "Times Roman");
    EXPECT_STREQ(books_, "/srv/books/a;b#c");
    EXPECT_STREQ(first_, "one");
    EXPECT_STREQ(second_, "two");
    unsetenv("VORDIX_TEST_ROOT");
}

TEST_F(ConfigFiles, DefaultsBeforeReading)
{
    size_ = 99, letter_ = 0;
    ASSERT_EQ(load(dir_.write("rc", "SIZE\n")), 0);
    EXPECT_EQ(size_, 0); // a key without digits reads as 0
    EXPECT_EQ(letter_, 'q');
    EXPECT_STREQ(dataDir_, "none");
    EXPECT_EQ(font_, nullptr);
}

TEST_F(ConfigFiles, SectionsAndIncludes)
{
    std::string inner = dir_.write("inner", "FONT before any section\n"
                                            "[markvet]\n"
                                            "SIZE 1\n"
                                            "[unix]\n"
                                            "BOOK_DBASE from-unix\n"
                                            "SYSCONFIG " +
                                                (dir_ / "deeper") +
                                                ";\n"
                                                "[UNIX]\n"
                                                "LETTER u\n");
    dir_.write("deeper", "[UNIX]\nDATA_DIR too deep\n");
    std::string outer = dir_.write("outer", "[markvet]\n"
                                            "BOOK_DBASE first\n"
                                            "sysconfig ;" +
                                                inner + ";" + (dir_ / "absent") +
                                                "\n"
                                                "BOOK_DBASE last\n"
                                                "SIZE 5\n");
    ReportedErrors errors;
    ASSERT_EQ(load(outer), 0);
    EXPECT_STREQ(books_, "first;from-unix;last");
    EXPECT_EQ(letter_, 'u');
    EXPECT_EQ(size_, 5);
    EXPECT_EQ(font_, nullptr);
    EXPECT_STREQ(dataDir_, "none");
    // One report for the include nested too deep, one for the missing file.
    EXPECT_EQ(errors.numbers(), (std::vector<int> {2000, 2000}));
}

TEST_F(ConfigFiles, SearchOrder)
{
    home_.write(kName, "SIZE 2\n");
    std::string cwd = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    std::string local = dir_.write(kName, "SIZE 1\n");

    struct {
        int mode;
        long size;
    } cases[] = {
        {0644, 1}, // the working directory's own file
        {0664, 2}, // writable by the group: HOME's instead
        {0646, 2}, // writable by others
    };
    for (auto& c : cases) {
        chmod(local.c_str(), c.mode);
        EXPECT_EQ(SRTYloadConfigs(table_, kName, kVariable, nullptr), 0);
        EXPECT_EQ(size_, c.size) << std::oct << c.mode;
    }
    if (geteuid() == 0) {
        chmod(local.c_str(), 0644);
        ASSERT_EQ(chown(local.c_str(), 65534, 65534), 0);
        EXPECT_EQ(SRTYloadConfigs(table_, kName, kVariable, nullptr), 0);
        EXPECT_EQ(size_, 2) << "another user's file";
    }
    // A null name is the one given first.
    EXPECT_EQ(SRTYloadConfigs(table_, nullptr, kVariable, nullptr), 0);
    EXPECT_EQ(size_, 2);
    ASSERT_EQ(chdir(cwd.c_str()), 0);
}

// A configuration file that is a pipe, or of gigabytes (sparse, or damaged), is refused at once
// and told, never read through.
TEST_F(ConfigFiles, AFileThatIsNoConfigurationIsRefusedAtOnceWithTheReason)
{
    std::string pipe = dir_ / "pipe", large = dir_ / "large";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    int fd = open(large.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(ftruncate(fd, off_t(64) << 30), 0);
    close(fd);
    for (const std::string& path : {pipe, large}) {
        SCOPED_TRACE(path);
        // In a child, so that a read through 64 GB fails the case instead of holding the run.
        EXPECT_EXIT(
            {
                alarm(20);
                ReportedErrors errors;
                bool refused = load(path) != 0 && errors.numbers() == std::vector<int> {2000};
                _exit(refused ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(ConfigFiles, MissingFile)
{
    home_.write(kName, "SIZE 2\n");
    ReportedErrors errors;
    // The variable names a missing file: neither the working directory nor HOME is tried.
    setenv(kVariable, (dir_ / "absent").c_str(), 1);
    EXPECT_EQ(SRTYloadConfigs(table_, kName, kVariable, nullptr), -1);
    unsetenv(kVariable);
    EXPECT_EQ(size_, 12);
    ASSERT_EQ(errors.reports.size(), 1u);
    EXPECT_NE(errors.reports[0].second.find(std::string("Can't find config file '") + kName),
              std::string::npos);
}

TEST(Banner, CopyrightAndNotice)
{
    SavedVariable lang("LANG");
    unsetenv("LANG");
    testing::internal::CaptureStderr();
    SRTYcopyright("Navigator", "2.1", "");
    SRTYcopyright("Navigator", "2.1", nullptr);
    std::string banner = testing::internal::GetCapturedStderr();
    EXPECT_EQ(banner.find(std::string("Navigator 2.1, ") + OSgetBuildDate() + "\n"), 0u);
    EXPECT_NE(banner.find("\nNavigator 2.1\n"), std::string::npos);
    EXPECT_NE(banner.find("Issue #" + std::to_string(OSgetIssueNumber(0)) + "\n"),
              std::string::npos);
    EXPECT_EQ(banner.substr(banner.size() - 2), "\n\n");

    EngineTmpDir data;
    data.write("config/C/notices/welcome.txt", "first line\nsecond line\n");
    testing::internal::CaptureStderr();
    SRTYnotice(data.path().c_str(), "welcome");
    SRTYnotice(data.path().c_str(), "absent");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "first line\nsecond line\n\n");
}

} // namespace
