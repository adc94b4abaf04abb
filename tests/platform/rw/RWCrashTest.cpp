#include "platform/rw/RWBTreeOnDisk.h"
#include "platform/rw/RWCString.h"
#include "platform/rw/RWFileManager.h"
#include "RWTestFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A writer process is killed with SIGKILL in the middle of its changes; the file it leaves
// must reopen and read back exactly what its last finished Flush committed (or, when the kill
// came after the next change was committed but before the writer said so, that change too).

namespace {

typedef std::map<std::string, std::string> Links;

// One committed change to a store laid out like the link store: records of text, a cookie
// index (key length 50) and a definition index (key length 256) pointing at them.
struct Change {
    std::vector<std::pair<std::string, std::string>> add;
    std::vector<std::string> remove;
    std::vector<std::pair<std::string, std::string>> rewrite;
};

std::string definitionOf(const std::string& cookie)
{
    return "ManPage:" + cookie + "/" + std::string(200, 'd');
}

void applyToLinks(const Change& c, Links& links)
{
    for (const auto& a : c.add)
        links[a.first] = a.second;
    for (const auto& r : c.remove)
        links.erase(r);
    for (const auto& w : c.rewrite)
        links[w.first] = w.second;
}

std::vector<Change> makeChanges(int count)
{
    std::mt19937 rng(11);
    Links links;
    std::vector<Change> changes;
    int serial = 0;
    auto text = [&rng](const std::string& cookie) {
        return cookie + "|ManPage|" +
               std::string(10 + rng() % 300, static_cast<char>('a' + rng() % 26));
    };
    for (int i = 0; i < count; ++i) {
        Change c;
        std::vector<std::string> existing;
        for (const auto& l : links)
            existing.push_back(l.first);
        std::shuffle(existing.begin(), existing.end(), rng);
        for (size_t k = 0; k < existing.size() && k < 4; ++k)
            c.remove.push_back(existing[k]);
        for (size_t k = 4; k < existing.size() && k < 7; ++k)
            c.rewrite.emplace_back(existing[k], text(existing[k]));
        for (int k = 0; k < 14; ++k) {
            char cookie[32];
            snprintf(cookie, sizeof cookie, "cookie-%05d", serial++);
            c.add.emplace_back(cookie, text(cookie));
        }
        applyToLinks(c, links);
        changes.push_back(c);
    }
    return changes;
}

Links stateAfter(const std::vector<Change>& changes, size_t n)
{
    Links links;
    for (size_t i = 0; i < n && i < changes.size(); ++i)
        applyToLinks(changes[i], links);
    return links;
}

RWoffset readBase(RWFileManager& fm, int which)
{
    int base = 0;
    if (fm.start() == RWNIL || !fm.SeekTo(fm.start() + 4 * which) || !fm.Read(base))
        return 0; // not a tree: the trees opened there are not valid
    return base;
}

// The store opened on a file: the header at the file's start holds the two trees' base
// locations as 32-bit words.
struct Store {
    Store(const std::string& path, const char* mode)
        : fm(path.c_str(), mode), cookies(fm, 100, RWBTreeOnDisk::autoCreate, 50, false,
                                          readBase(fm, 0), RWBTreeOnDisk::V6Style, 10, 10),
          defns(fm, 100, RWBTreeOnDisk::autoCreate, 256, false, readBase(fm, 1),
                RWBTreeOnDisk::V6Style, 10, 10)
    {
    }
    bool valid() const { return fm.isValid() && cookies.isValid() && defns.isValid(); }

    RWFileManager fm;
    RWBTreeOnDisk cookies;
    RWBTreeOnDisk defns;
};

bool createStore(const std::string& path)
{
    unlink(path.c_str());
    unlink((path + "-journal").c_str());
    RWFileManager fm(path.c_str());
    RWoffset header = fm.allocate(8);
    RWBTreeOnDisk cookies(fm, 100, RWBTreeOnDisk::create, 50, false, RWNIL, RWBTreeOnDisk::V6Style,
                          10, 10);
    RWBTreeOnDisk defns(fm, 100, RWBTreeOnDisk::create, 256, false, RWNIL, RWBTreeOnDisk::V6Style,
                        10, 10);
    return header != RWNIL && cookies.isValid() && defns.isValid() && fm.SeekTo(header) &&
           fm.Write(static_cast<int>(cookies.baseLocation())) &&
           fm.Write(static_cast<int>(defns.baseLocation())) && fm.Flush();
}

RWoffset saveRecord(RWFileManager& fm, const std::string& text)
{
    RWoffset at = fm.allocate(text.size() + 4);
    return at != RWNIL && fm.SeekTo(at) && RWCString(text).saveOn(fm) ? at : RWNIL;
}

bool applyToStore(Store& s, const Change& c)
{
    RWCString found;
    RWstoredValue at = 0, old = 0;
    for (const auto& a : c.add) {
        at = saveRecord(s.fm, a.second);
        if (at == RWNIL || !s.cookies.insertKeyAndValue(a.first.c_str(), at) ||
            !s.defns.insertKeyAndValue(definitionOf(a.first).c_str(), at))
            return false;
    }
    for (const auto& r : c.remove) {
        if (!s.cookies.removeKeyAndValue(r.c_str(), found, at) ||
            !s.defns.removeKeyAndValue(definitionOf(r).c_str(), found, old) || old != at ||
            !s.fm.deallocate(at))
            return false;
    }
    for (const auto& w : c.rewrite) {
        at = saveRecord(s.fm, w.second);
        if (at == RWNIL || !s.cookies.replaceValue(w.first.c_str(), at, old) ||
            !s.defns.replaceValue(definitionOf(w.first).c_str(), at, old) || !s.fm.deallocate(old))
            return false;
    }
    return true;
}

// The writer: applies every change, flushing after each, and reports the count of
// committed changes on the descriptor. Never returns.
[[noreturn]] void runWriter(const std::string& path, const std::vector<Change>& changes, int report)
{
    Store s(path, nullptr);
    if (!s.valid())
        _exit(2);
    for (size_t i = 0; i < changes.size(); ++i) {
        if (!applyToStore(s, changes[i]) || !s.fm.Flush())
            _exit(3);
        int done = static_cast<int>(i + 1);
        if (write(report, &done, sizeof done) != sizeof done)
            _exit(4);
    }
    _exit(0);
}

// Reads the whole store back, checking that both indexes agree; false when it does not open
// or does not hang together.
bool readBack(const std::string& path, const char* mode, Links& out, std::string& why)
{
    Store s(path, mode);
    if (!s.valid()) {
        why = "store does not open";
        return false;
    }
    std::vector<std::pair<std::string, RWstoredValue>> entries;
    s.cookies.applyToKeyAndValue(
        [](const char* k, RWstoredValue v, void* x) {
            static_cast<std::vector<std::pair<std::string, RWstoredValue>>*>(x)->emplace_back(k, v);
        },
        &entries);
    if (static_cast<long>(entries.size()) != s.cookies.entries() ||
        s.defns.entries() != s.cookies.entries()) {
        why = "entry counts disagree";
        return false;
    }
    out.clear();
    for (const auto& e : entries) {
        RWCString found, text;
        RWstoredValue at = 0;
        if (!s.defns.findKeyAndValue(definitionOf(e.first).c_str(), found, at) || at != e.second ||
            !s.fm.SeekTo(e.second) || !text.restoreFrom(s.fm)) {
            why = "record of " + e.first + " unreadable";
            return false;
        }
        out[e.first] = text.str();
    }
    return true;
}

std::vector<int> readReports(int fd)
{
    std::vector<int> reports;
    int v = 0;
    while (read(fd, &v, sizeof v) == sizeof v)
        reports.push_back(v);
    return reports;
}

bool writesToFiles(long nr)
{
    switch (nr) {
    case SYS_write:
    case SYS_pwrite64:
    case SYS_writev:
    case SYS_pwritev:
    case SYS_fsync:
    case SYS_fdatasync:
    case SYS_ftruncate:
    case SYS_openat:
    case SYS_unlink:
    case SYS_unlinkat:
    case SYS_rename:
        return true;
    default:
        return false;
    }
}

struct TracedRun {
    bool traced = false; // false when this system does not allow tracing
    bool killed = false; // the kill point was reached
    int writes = 0; // file-changing system calls seen
    int committed = 0; // changes the writer reported as flushed
    int exitCode = -1;
};

// Runs the writer under ptrace and kills it on entry to its killAt-th file-changing system
// call (so that call never happens); with killAt 0 it runs to the end.
TracedRun runTraced(const std::string& path, const std::vector<Change>& changes, int killAt)
{
    TracedRun run;
    int fds[2];
    if (pipe(fds) != 0)
        return run;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(99);
        raise(SIGSTOP);
        runWriter(path, changes, fds[1]);
    }
    close(fds[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSTOPPED(status)) {
        run.traced = true;
        ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
        bool entering = true;
        int signal = 0;
        for (;;) {
            ptrace(PTRACE_SYSCALL, pid, nullptr, signal);
            signal = 0;
            if (waitpid(pid, &status, 0) != pid || WIFEXITED(status) || WIFSIGNALED(status))
                break;
            if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
                signal = WSTOPSIG(status);
                continue;
            }
            if (entering) {
                user_regs_struct regs;
                ptrace(PTRACE_GETREGS, pid, nullptr, &regs);
                if (writesToFiles(static_cast<long>(regs.orig_rax)) && ++run.writes == killAt) {
                    kill(pid, SIGKILL);
                    waitpid(pid, &status, 0);
                    run.killed = true;
                    break;
                }
            }
            entering = !entering;
        }
    }
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    std::vector<int> reports = readReports(fds[0]);
    close(fds[0]);
    run.committed = reports.empty() ? 0 : reports.back();
    return run;
}

class RWCrashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.ok());
        changes = makeChanges(6);
    }

    // The store left behind reads back as after `committed` changes, or one more; checked
    // read-only (the journal read over the file), then read-write (the journal applied), then
    // read-only again.
    void expectCommittedState(int committed)
    {
        Links before = stateAfter(changes, static_cast<size_t>(committed));
        Links after = stateAfter(changes, static_cast<size_t>(committed) + 1);
        for (const char* mode : {"r", static_cast<const char*>(nullptr), "r"}) {
            SCOPED_TRACE(mode ? "read-only" : "read-write");
            Links got;
            std::string why;
            ASSERT_TRUE(readBack(path, mode, got, why)) << why;
            EXPECT_TRUE(got == before || got == after)
                << got.size() << " links; committed " << committed << " changes";
        }
        // The read-write opening applied the journal and removed it.
        EXPECT_FALSE(rwFileExists(path + "-journal"));
    }

    TempDir dir;
    std::string path = dir.file("links");
    std::vector<Change> changes;
};

// The kill points run in four shards of consecutive writes, so that the test programs run them
// side by side; every shard spans complete changes and so meets a journal left unapplied.
class RWCrashShard : public RWCrashTest, public ::testing::WithParamInterface<int> { };

TEST_P(RWCrashShard, KilledAtEveryFileWriteLeavesTheCommittedState)
{
    const int shards = 4;
    ASSERT_TRUE(createStore(path));
    TracedRun full = runTraced(path, changes, 0);
    if (!full.traced)
        GTEST_SKIP() << "ptrace is not allowed here";
    ASSERT_EQ(full.exitCode, 0);
    ASSERT_EQ(full.committed, static_cast<int>(changes.size()));
    expectCommittedState(full.committed);
    ASSERT_GT(full.writes, static_cast<int>(changes.size()) * 5);
    RecordProperty("kill_points", full.writes);

    bool sawUnappliedJournal = false;
    int first = GetParam() * full.writes / shards + 1;
    int last = (GetParam() + 1) * full.writes / shards;
    for (int killAt = first; killAt <= last; ++killAt) {
        SCOPED_TRACE("killed at file write " + std::to_string(killAt));
        ASSERT_TRUE(createStore(path));
        TracedRun run = runTraced(path, changes, killAt);
        ASSERT_TRUE(run.killed);
        // A complete journal that the writer had no time to apply.
        Links got;
        std::string why;
        sawUnappliedJournal = sawUnappliedJournal ||
                              (rwFileSize(path + "-journal") > 0 && readBack(path, "r", got, why) &&
                               got == stateAfter(changes, static_cast<size_t>(run.committed) + 1));
        expectCommittedState(run.committed);
        if (HasFatalFailure())
            return;
    }
    EXPECT_TRUE(sawUnappliedJournal);
}

INSTANTIATE_TEST_SUITE_P(Shards, RWCrashShard, ::testing::Range(0, 4));

// A journal left beside a file belongs to that file only: a new file put in its place under the
// same name does not take its pages.
TEST_F(RWCrashTest, JournalOfAReplacedFileIsIgnored)
{
    ASSERT_TRUE(createStore(path));
    TracedRun full = runTraced(path, changes, 0);
    if (!full.traced)
        GTEST_SKIP() << "ptrace is not allowed here";
    for (int killAt = 1; killAt <= full.writes; ++killAt) {
        ASSERT_TRUE(createStore(path));
        TracedRun run = runTraced(path, changes, killAt);
        Links got;
        std::string why;
        if (run.committed < 1 || rwFileSize(path + "-journal") <= 0 ||
            !readBack(path, "r", got, why) ||
            got != stateAfter(changes, static_cast<size_t>(run.committed) + 1))
            continue;
        std::string fresh = dir.file("fresh");
        std::string journal = path + "-journal";
        std::string keep = dir.file("kept-journal");
        ASSERT_EQ(rename(journal.c_str(), keep.c_str()), 0);
        ASSERT_TRUE(createStore(fresh));
        ASSERT_EQ(rename(fresh.c_str(), path.c_str()), 0);
        ASSERT_EQ(rename(keep.c_str(), journal.c_str()), 0);
        for (const char* mode : {"r", static_cast<const char*>(nullptr)}) {
            ASSERT_TRUE(readBack(path, mode, got, why)) << why;
            EXPECT_TRUE(got.empty());
        }
        return;
    }
    FAIL() << "no kill point left an unapplied journal";
}

// Without tracing: the writer is killed as soon as it has reported a given number of commits,
// wherever it then is in the next change.
TEST_F(RWCrashTest, KilledAfterEachReportLeavesTheCommittedState)
{
    for (int after = 0; after <= static_cast<int>(changes.size()); ++after) {
        SCOPED_TRACE("killed after report " + std::to_string(after));
        ASSERT_TRUE(createStore(path));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            runWriter(path, changes, fds[1]);
        }
        close(fds[1]);
        int committed = 0;
        int v = 0;
        while (committed < after && read(fds[0], &v, sizeof v) == sizeof v)
            committed = v;
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        std::vector<int> later = readReports(fds[0]);
        close(fds[0]);
        if (!later.empty())
            committed = later.back();
        expectCommittedState(committed);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
