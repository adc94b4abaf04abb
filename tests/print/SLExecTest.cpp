#include "SpoolFixture.h"

#include <fcntl.h>

namespace {

// Whether the process has ended (a zombie counts), polling for a bounded time.
bool gone(pid_t pid)
{
    for (int i = 0; i < 500; i++) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string pidField, name, state;
        if (!(stat >> pidField >> name >> state) || state == "Z")
            return true;
        usleep(10000);
    }
    return false;
}

// The pid a started shell writes to the file, waiting for it for a bounded time; 0 if none.
pid_t pidIn(const std::string& file)
{
    for (int i = 0; i < 500; i++) {
        std::ifstream in(file);
        pid_t pid = 0;
        if (in >> pid && pid > 0)
            return pid;
        usleep(10000);
    }
    return 0;
}

class SLExecTest : public SpoolTest {
protected:
    int exec(const std::string& script, const SLJobSource* job = nullptr, int timed = 0,
             int* timedOut = nullptr)
    {
        return _SLExec(job, {"/bin/sh", "-c", script}, timed, timedOut);
    }
    std::vector<std::string> lines()
    {
        return std::vector<std::string>(_SLspooler_out_buf, _SLspooler_out_buf + _SLspooler_nout);
    }
};

TEST_F(SLExecTest, StatusAndOutputLinesComeBack)
{
    EXPECT_EQ(exec("echo a; echo b >&2"), 0);
    EXPECT_EQ(lines(), (std::vector<std::string> {"a", "b"}));
    // A last line without its line end keeps all its text.
    EXPECT_EQ(exec("printf 'one\\ntwo'"), 0);
    EXPECT_EQ(lines(), (std::vector<std::string> {"one", "two"}));
    EXPECT_EQ(exec("exit 3"), 3);
    EXPECT_EQ(lines(), (std::vector<std::string> {"Spooler command execution error.",
                                                  "Filenames or other input data may",
                                                  "be improperly specified."}));
    EXPECT_EQ(_SLspooler_exit, 3);
}

TEST_F(SLExecTest, KilledCommandsAndMissingProgramsFail)
{
    EXPECT_EQ(exec("kill -TERM $$"), -1);
    EXPECT_EQ(_SLExec(nullptr, {dir.file("no-such-program")}, 0, nullptr), -1);
    EXPECT_EQ(_SLspooler_nout, 0);
}

TEST_F(SLExecTest, ArgumentsReachTheProgramUntouched)
{
    const std::vector<std::string> words = {"it's", "$(touch pwned)", "a b", "; rm -rf x", "*"};
    SLCommand cmd = {"/bin/sh", "-c", "for a; do echo \"[$a]\"; done", "sh"};
    cmd.insert(cmd.end(), words.begin(), words.end());
    ASSERT_EQ(_SLExec(nullptr, cmd, 0, nullptr), 0);
    std::vector<std::string> want;
    for (const std::string& w : words)
        want.push_back("[" + w + "]");
    EXPECT_EQ(lines(), want);
    EXPECT_NE(access("pwned", F_OK), 0);
}

TEST_F(SLExecTest, ATimedCommandThatFallsSilentIsKilledWithItsGroup)
{
    SLnet_timeout = 1;
    std::string pidFile = dir.file("grandchild");
    int timedOut = 0;
    // The child speaks only once its pid is written, so the silence is timed from then on.
    EXPECT_EQ(exec("sh -c 'echo $$ > " + pidFile + "; echo early; exec sleep 30' & sleep 30",
                   nullptr, 1, &timedOut),
              -1);
    EXPECT_EQ(timedOut, 1);
    EXPECT_EQ(lines(), std::vector<std::string> {"early"});
    // The command's own child went with it.
    pid_t grandchild = pidIn(pidFile);
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(gone(grandchild));
    EXPECT_EQ(exec("sleep 0; echo quick", nullptr, 1, &timedOut), 0);
    EXPECT_EQ(timedOut, 0);
}

TEST_F(SLExecTest, JobDataReachesTheCommandsInput)
{
    // Large both ways: the command prints its input back before it has read all of it.
    std::string data;
    for (int i = 0; i < 20000; i++)
        data += "line " + std::to_string(i) + "\n";
    SLJobSource buf = {SL_JOB_BUFFER, nullptr, -1, data.data(), data.size()};
    ASSERT_EQ(exec("cat", &buf), 0);
    ASSERT_EQ(_SLspooler_nout, 20000);
    EXPECT_STREQ(_SLspooler_out_buf[19999], "line 19999");

    std::string file = dir.write("job", "from a descriptor\n");
    int fd = open(file.c_str(), O_RDONLY);
    SLJobSource fdJob = {SL_JOB_FD, nullptr, fd, nullptr, 0};
    ASSERT_EQ(exec("cat", &fdJob), 0);
    close(fd);
    EXPECT_EQ(lines(), std::vector<std::string> {"from a descriptor"});

    // A command that stops reading early does not end this process, and one that closes its
    // output before it has read everything still gets the end of its input.
    EXPECT_EQ(exec("head -c 1 >/dev/null; echo done", &buf), 0);
    EXPECT_EQ(exec("exec >/dev/null 2>&1; cat >/dev/null", &buf), 0);
}

TEST_F(SLExecTest, CommandsSeeThePlainMessageEnvironment)
{
    setenv("LANG", "de_DE.UTF-8", 1);
    ASSERT_EQ(exec("echo $LANG $MSGVERB"), 0);
    EXPECT_EQ(lines(), std::vector<std::string> {"C label:text:action"});
    unsetenv("LANG");
}

TEST_F(SLExecTest, ListHelpers)
{
    EXPECT_EQ(_SLIsEmpty(" \t "), 1);
    EXPECT_EQ(_SLSkipSpace(" \t "), nullptr);
    EXPECT_STREQ(_SLSkipSpace("  x "), "x ");
    SLCommand words;
    _SLSplitOptions(" -o \"a b\" -x'c d'  plain ", words);
    EXPECT_EQ(words, (SLCommand {"-o", "a b", "-xc d", "plain"}));
    for (const char* bad : {"", "-x", "a/b", "..", "a\nb"})
        EXPECT_FALSE(_SLValidName(bad)) << bad;
    EXPECT_TRUE(_SLValidName("Office laser"));
    EXPECT_FALSE(_SLValidHost("host;rm"));
    EXPECT_TRUE(_SLValidHost("print-1.example.org"));
}

} // namespace
