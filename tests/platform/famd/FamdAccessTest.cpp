// What another user may watch: the daemon judges by the user at the other end of the
// connection, not by the uid a request claims.
#include "support/FamdHarness.h"
#include "support/Unprivileged.h"
#include "support/WireText.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using famdtest::Daemon;
using famdtest::FramedSocket;
using famdtest::TempDir;

const uid_t NOBODY = 65534;

// Runs as NOBODY in a child: watches path claiming uid and tells whether the listing began as
// expected ('e' or 'A').
bool childSees(unsigned short port, const std::string& path, uid_t claimed, char expected)
{
    pid_t pid = fork();
    if (pid == 0) {
        if (setgroups(0, nullptr) < 0 || setgid(NOBODY) < 0 || setuid(NOBODY) < 0)
            _exit(3);
        FramedSocket sock;
        std::string got;
        if (!sock.connectTo(port) ||
            !sock.sendFramed(z("M1 " + std::to_string(claimed) + " " + std::to_string(NOBODY) +
                               " " + path + "\n")) ||
            !sock.receive(&got))
            _exit(2);
        _exit(got == z(std::string(1, expected) + "1 " + path + "\n") ? 0 : 1);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FamdAccess, OtherUserMayWatchOnlyWhatItMayRead)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    TempDir top;
    ASSERT_EQ(0, chmod(top.path().c_str(), 0755));
    std::string open = top / "open", closed = top / "closed", inside = top / "closed/inner";
    ASSERT_EQ(0, mkdir(open.c_str(), 0755));
    ASSERT_EQ(0, mkdir(closed.c_str(), 0700));
    ASSERT_EQ(0, mkdir(inside.c_str(), 0755));
    std::string searchOnly = top / "searchonly";
    ASSERT_EQ(0, mkdir(searchOnly.c_str(), 0711));
    Daemon daemon;
    ASSERT_TRUE(daemon.start(false));

    struct Case {
        std::string path;
        uid_t claimed;
        char first;
    };
    for (const Case& c : std::vector<Case> {
             {open, NOBODY, 'e'},
             {closed, NOBODY, 'A'}, // not readable
             {inside, NOBODY, 'A'}, // not reachable
             {searchOnly, NOBODY, 'A'}, // names not readable
             {closed, 0, 'A'}, // claiming root changes nothing
         }) {
        EXPECT_TRUE(childSees(daemon.port(), c.path, c.claimed, c.first))
            << c.path << " claimed uid " << c.claimed;
    }
    EXPECT_EQ(0, daemon.stop());
}

} // namespace

namespace {

std::string nobodyIds()
{
    return " " + std::to_string(NOBODY) + " " + std::to_string(NOBODY) + " ";
}

std::string request(char letter, int reqnum, const std::string& path)
{
    return z(letter + std::to_string(reqnum) + nobodyIds() + path + "\n");
}

// The text of an event without its newline and zero byte.
std::string text(const std::string& message)
{
    std::string t(message.c_str());
    if (!t.empty() && t.back() == '\n')
        t.pop_back();
    return t;
}

// The name an event carries: what follows its letter, number and blank (and, for a change,
// its word of change information).
std::string nameOf(const std::string& event)
{
    size_t blank = event.find(' ');
    std::string rest = blank == std::string::npos ? "" : event.substr(blank + 1);
    if (event[0] == 'c' && rest.find(' ') != std::string::npos)
        rest = rest.substr(rest.find(' ') + 1);
    return rest;
}

// Reads events until `last` (the whole text) arrives; false when the connection ends first.
bool readUntil(FramedSocket& sock, const std::string& last, std::vector<std::string>* events)
{
    for (std::string got; sock.receive(&got);) {
        events->push_back(text(got));
        if (events->back() == last)
            return true;
    }
    return false;
}

// Other tests make and remove folders under /tmp while the root folder is listed: one gone
// since its listing cannot be judged, so it counts as one that may be listed.
bool mayList(const std::string& dir)
{
    DIR* d = opendir(dir.c_str());
    if (d)
        closedir(d);
    return d != nullptr || errno == ENOENT;
}

// The first event that names something in a folder the process may not list, or under one of
// the kernel's tables; "" when there is none. Names are relative to top.
std::string leak(const std::vector<std::string>& events, const std::string& top)
{
    for (const std::string& e : events) {
        std::string name = nameOf(e);
        if (name.empty() || name[0] == '/' || name.find('/') == std::string::npos)
            continue;
        std::string folder = top + (top == "/" ? "" : "/") + name.substr(0, name.rfind('/'));
        if (!mayList(folder) || name.rfind("proc/", 0) == 0 || name.rfind("sys/", 0) == 0)
            return e;
    }
    return std::string();
}

std::string firstHolding(const std::vector<std::string>& events, const std::string& part)
{
    for (const std::string& e : events)
        if (e.find(part) != std::string::npos)
            return e;
    return std::string();
}

// Runs body as the user nobody in a child. Each time body calls ready(), the parent runs
// between() with the number of the call (from 0) while the child waits. Gives what body
// returned: "" when it saw nothing wrong.
std::string asNobody(const std::function<std::string(const std::function<void()>&)>& body,
                     const std::function<void(int)>& between = {})
{
    int up[2], down[2], result[2];
    if (pipe(up) < 0 || pipe(down) < 0 || pipe(result) < 0)
        return "no pipes";
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(up[0]);
        close(down[1]);
        close(result[0]);
        std::string said = dropToNobody() ? body([&] {
            char c = 1;
            if (write(up[1], &c, 1) != 1 || read(down[0], &c, 1) != 1)
                _exit(2);
        })
                                          : "could not become nobody";
        _exit(write(result[1], said.data(), said.size()) == (ssize_t)said.size() ? 0 : 2);
    }
    close(up[1]);
    close(down[0]);
    close(result[1]);
    char c;
    for (int step = 0; read(up[0], &c, 1) == 1; step++) {
        if (between)
            between(step);
        c = 1;
        EXPECT_EQ(1, write(down[1], &c, 1));
    }
    std::string said;
    char buf[4096];
    for (ssize_t n; (n = read(result[0], buf, sizeof buf)) > 0;)
        said.append(buf, (size_t)n);
    int status = -1;
    waitpid(pid, &status, 0);
    for (int fd : {up[0], down[1], result[0]})
        close(fd);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        said += " (child status " + std::to_string(status) + ")";
    return said;
}

// The daemon as root runs it, a public folder holding a 0700 one, and a folder of nobody's own
// where nobody makes links.
class FamdOtherUser : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root to act as another user";
        ASSERT_EQ(0, chmod(top.path().c_str(), 0755));
        for (const char* d : {"pub", "empty", "play"})
            ASSERT_EQ(0, mkdir((top / d).c_str(), 0755));
        ASSERT_EQ(0, mkdir((top / "pub/secret").c_str(), 0700));
        for (const char* f : {"pub/visible.txt", "pub/shared.txt", "pub/secret/hidden-name.txt"})
            close(open((top / f).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
        for (const char* own : {"play", "pub/shared.txt"})
            ASSERT_EQ(0, chown((top / own).c_str(), NOBODY, NOBODY));
        ASSERT_TRUE(daemon.start(false, top / "daemon.log"));
    }

    void TearDown() override
    {
        if (!IsSkipped()) {
            EXPECT_EQ(0, daemon.stop());
        }
    }

    std::string log() const
    {
        std::ifstream in(top / "daemon.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TempDir top;
    Daemon daemon;
};

struct NobodyCase {
    const char* what;
    std::function<std::string(FramedSocket&, const TempDir&, const std::function<void()>&)> run;
    std::function<void(const TempDir&, int)> meanwhile; // what root does at each ready()
};

// A watch and its listing as nobody; "" when it gave nothing nobody may not see.
std::string collection(FramedSocket& sock, const std::string& path, int depth,
                       std::vector<std::string>* events)
{
    if (!sock.sendFramed(request('F', 1, path) + z("0 " + std::to_string(depth) + " *\n")) ||
        !readUntil(sock, "P1 " + path, events))
        return "no end of the listing of " + path;
    return leak(*events, path);
}

std::string linkFlippedDuringWatches(FramedSocket& sock, const TempDir& top)
{
    std::string door = top / "play/door", aside = top / "play/aside";
    std::atomic<bool> stop {false};
    std::thread flipper([&] {
        for (int i = 0; !stop; i++) {
            unlink(aside.c_str());
            if (symlink((top / (i % 2 ? "pub/secret" : "pub")).c_str(), aside.c_str()) == 0)
                rename(aside.c_str(), door.c_str());
        }
    });
    std::string seen;
    for (int i = 1; i <= 300 && seen.empty(); i++) {
        std::vector<std::string> events;
        if (!sock.sendFramed(request('M', i, door)) ||
            !readUntil(sock, "P" + std::to_string(i) + " " + door, &events))
            seen = "no end of the listing";
        else
            seen = firstHolding(events, "hidden-name");
    }
    stop = true;
    flipper.join();
    return seen;
}

// Links of root's in nobody's folder, into the public folder and into the 0700 one.
void makeLinks(const TempDir& top)
{
    for (auto& link : std::vector<std::pair<const char*, const char*>> {
             {"pub/secret", "play/to-secret"},
             {"pub/secret/hidden-name.txt", "play/to-hidden"},
             {"pub/shared.txt", "play/to-shared"}})
        ASSERT_EQ(0, symlink((top / link.first).c_str(), (top / link.second).c_str()));
}

// The first answer to a watch through each link that leads into the 0700 folder.
std::string throughLinksIntoTheClosedFolder(FramedSocket& sock, const TempDir& top)
{
    std::string said;
    int reqnum = 1;
    for (auto& watch : std::vector<std::pair<char, const char*>> {
             {'M', "play/to-secret"}, {'M', "play/to-hidden"}, {'W', "play/to-hidden"}}) {
        std::string path = top / watch.second, got;
        if (!sock.sendFramed(request(watch.first, reqnum, path)) || !sock.receive(&got))
            return "no answer";
        if (text(got) != "A" + std::to_string(reqnum) + " " + path)
            said += text(got) + "; ";
        std::vector<std::string> rest;
        readUntil(sock, "P" + std::to_string(reqnum++) + " " + path, &rest);
    }
    return said;
}

std::string fileThroughALink(FramedSocket& sock, const TempDir& top)
{
    std::string link = top / "play/to-shared";
    std::vector<std::string> events;
    if (!sock.sendFramed(request('W', 1, link)) || !readUntil(sock, "P1 " + link, &events))
        return "no end of the listing";
    if (events[0] != "e1 " + link)
        return "listed as " + events[0];
    int fd = open((top / "pub/shared.txt").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    bool wrote = fd >= 0 && write(fd, "+", 1) == 1;
    if (fd >= 0)
        close(fd);
    std::string got;
    if (!wrote)
        return "could not change the file";
    if (!sock.receive(&got))
        return "no event for the change of the link's file";
    return text(got) == "c1 content " + link ? "" : "event " + text(got);
}

TEST_F(FamdOtherUser, NobodyLearnsNothingOfFoldersItMayNotList)
{
    makeLinks(top);
    const std::vector<NobodyCase> cases = {
        {"collection of the root folder",
         [](FramedSocket& sock, const TempDir&, const std::function<void()>&) {
             std::vector<std::string> events;
             return collection(sock, "/", 2, &events);
         },
         {}},
        {"collection of a public folder holding a closed one, and changes in both",
         [](FramedSocket& sock, const TempDir& top, const std::function<void()>& ready) {
             std::vector<std::string> events;
             std::string said = collection(sock, top / "pub", 5, &events);
             if (said.empty() && firstHolding(events, "e1 visible.txt").empty())
                 said = "the public file was not listed";
             ready();
             if (said.empty() && !readUntil(sock, "F1 later", &events))
                 said = "no event for the public folder's new folder";
             ready();
             // The daemon has dealt with the closing once it tells of a file made after it.
             if (said.empty() && !readUntil(sock, "F1 settled", &events))
                 said = "no event for the public folder's file made after the closing";
             ready();
             if (said.empty() && !readUntil(sock, "F1 marker.txt", &events))
                 said = "no event for the public folder's new file";
             if (said.empty())
                 said = firstHolding(events, "secret/");
             return said.empty() ? firstHolding(events, "later/") : said;
         },
         // A folder made open and closed once watched: what comes into it later is not told.
         [](const TempDir& top, int step) {
             if (step == 0) {
                 mkdir((top / "pub/later").c_str(), 0755);
                 return;
             }
             if (step == 1) {
                 chmod((top / "pub/later").c_str(), 0700);
                 close(open((top / "pub/settled").c_str(), O_CREAT | O_WRONLY, 0644));
                 return;
             }
             for (const char* f :
                  {"pub/secret/new-secret-file", "pub/later/after-closing", "pub/marker.txt"})
                 close(open((top / f).c_str(), O_CREAT | O_WRONLY, 0644));
         }},
        {"folders closed just as they are made, while the daemon starts watching them",
         [](FramedSocket& sock, const TempDir& top, const std::function<void()>& ready) {
             std::vector<std::string> events;
             std::string said = collection(sock, top / "pub", 5, &events);
             ready();
             if (said.empty() && !readUntil(sock, "F1 quick-marker.txt", &events))
                 said = "no event for the public folder's new file";
             return said.empty() ? firstHolding(events, "/inside") : said;
         },
         // Each folder's rights change a little later than the one before: some change between
         // the daemon's check of the new folder and its watch on it, or its reading of it.
         [](const TempDir& top, int) {
             for (int i = 0; i < 400; i++) {
                 std::string folder = top / ("pub/quick" + std::to_string(i));
                 mkdir(folder.c_str(), 0755);
                 for (auto end =
                          std::chrono::steady_clock::now() + std::chrono::microseconds(i % 100);
                      std::chrono::steady_clock::now() < end;) { }
                 chmod(folder.c_str(), 0700);
                 close(open((folder + "/inside").c_str(), O_CREAT | O_WRONLY, 0644));
             }
             close(open((top / "pub/quick-marker.txt").c_str(), O_CREAT | O_WRONLY, 0644));
         }},
        {"a link flipped between the two folders while watches come",
         [](FramedSocket& sock, const TempDir& top, const std::function<void()>&) {
             return linkFlippedDuringWatches(sock, top);
         },
         {}},
        {"watches through links into the closed folder",
         [](FramedSocket& sock, const TempDir& top, const std::function<void()>&) {
             return throughLinksIntoTheClosedFolder(sock, top);
         },
         {}},
        {"a file watched through a link",
         [](FramedSocket& sock, const TempDir& top, const std::function<void()>&) {
             return fileThroughALink(sock, top);
         },
         {}},
    };
    for (const NobodyCase& c : cases) {
        std::string said = asNobody(
            [&](const std::function<void()>& ready) {
                FramedSocket sock;
                return sock.connectTo(daemon.port()) ? c.run(sock, top, ready)
                                                     : std::string("no connection");
            },
            [&](int step) {
                if (c.meanwhile)
                    c.meanwhile(top, step);
            });
        EXPECT_EQ("", said) << c.what;
    }
}

// Folders moved, renamed, relinked or closed after a watch began: what the watch still tells
// of is what its path leads the user to now, and may list.
struct ChangeCase {
    const char* what;
    char kind; // of the watch nobody makes of `watched`
    std::string watched;
    std::vector<const char*> folders; // made by root, 0755, before the watch
    std::function<void(const TempDir&)> nobodyAfter; // nobody's own step once watching
    std::function<void(const TempDir&)> rootAfter; // then root's
    std::vector<std::string> forbidden, required; // in the events that follow
};

void makeFile(const std::string& path)
{
    close(open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
}

// Points the link at target in one step, as rename does.
void relink(const std::string& link, const std::string& target)
{
    std::string aside = link + ".new";
    unlink(aside.c_str());
    if (symlink(target.c_str(), aside.c_str()) == 0)
        rename(aside.c_str(), link.c_str());
}

TEST_F(FamdOtherUser, FoldersMovedOrClosedAfterTheWatchTellNothingMore)
{
    const std::vector<ChangeCase> cases = {
        {"a link pointed elsewhere, then a folder behind its old target closed",
         'F',
         "play/link",
         {"pub/a", "pub/a/deep"},
         [](const TempDir& top) {
             for (const char* d : {"play/mirror", "play/mirror/a", "play/mirror/a/deep"})
                 mkdir((top / d).c_str(), 0755);
             relink(top / "play/link", top / "play/mirror");
         },
         [](const TempDir& top) {
             chmod((top / "pub/a").c_str(), 0700);
             makeFile(top / "pub/a/secret-after-close");
             makeFile(top / "pub/a/deep/secret-deep");
         },
         {"secret"},
         {}},
        {"a watched folder moved out into a closed one",
         'F',
         "pub",
         {"pub/b", "closed"},
         {},
         [](const TempDir& top) {
             chmod((top / "closed").c_str(), 0700);
             rename((top / "pub/b").c_str(), (top / "closed/b").c_str());
             makeFile(top / "closed/b/secret-after-move");
         },
         {"secret"},
         {}},
        {"a watched folder renamed, closed, and another made under its name",
         'F',
         "pub",
         {"pub/cur", "pub/from"},
         {},
         [](const TempDir& top) {
             rename((top / "pub/cur").c_str(), (top / "pub/old").c_str());
             mkdir((top / "pub/cur").c_str(), 0755);
             chmod((top / "pub/old").c_str(), 0700);
             makeFile(top / "pub/old/x-secret");
             rename((top / "pub/from").c_str(), (top / "pub/to").c_str());
             makeFile(top / "pub/to/new.txt");
         },
         {"x-secret", "from/new.txt"},
         {"F1 to/new.txt"}},
        {"the folder of a watched file closed",
         'W',
         "pub/visible.txt",
         {},
         {},
         [](const TempDir& top) {
             chmod((top / "pub").c_str(), 0700);
             int fd = open((top / "pub/visible.txt").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
             if (fd >= 0 && write(fd, "secret", 6) == 6)
                 close(fd);
             else if (fd >= 0)
                 close(fd);
         },
         {"c1 "},
         {}},
    };
    ASSERT_EQ(0, symlink((top / "pub").c_str(), (top / "play/link").c_str()));
    ASSERT_EQ(0, lchown((top / "play/link").c_str(), NOBODY, NOBODY));
    for (const ChangeCase& c : cases) {
        chmod((top / "pub").c_str(), 0755);
        for (const char* d : c.folders)
            mkdir((top / d).c_str(), 0755);
        std::string watched = top / c.watched, marker = top / "empty/marker";
        unlink(marker.c_str());
        std::vector<std::string> events;
        std::string said = asNobody(
            [&](const std::function<void()>& ready) {
                FramedSocket sock;
                std::string ask = request(c.kind, 1, watched);
                if (c.kind == 'F')
                    ask += z("0 5 *\n");
                if (!sock.connectTo(daemon.port()) || !sock.sendFramed(ask) ||
                    !readUntil(sock, "P1 " + watched, &events) ||
                    !sock.sendFramed(request('M', 2, top / "empty")) ||
                    !readUntil(sock, "P2 " + top / "empty", &events))
                    return std::string("no listing");
                if (c.nobodyAfter)
                    c.nobodyAfter(top);
                ready();
                // Events come in the order of the changes, root's last one last; the listings
                // of folders found meanwhile are done before a listing asked for after it.
                events.clear();
                if (!readUntil(sock, "F2 marker", &events) ||
                    !sock.sendFramed(request('M', 3, top / "empty")) ||
                    !readUntil(sock, "P3 " + top / "empty", &events))
                    return std::string("no event for the marker");
                for (const std::string& part : c.forbidden)
                    if (!firstHolding(events, part).empty())
                        return "told " + firstHolding(events, part);
                for (const std::string& part : c.required)
                    if (firstHolding(events, part).empty())
                        return "not told " + part;
                return std::string();
            },
            [&](int) {
                c.rootAfter(top);
                makeFile(marker);
            });
        EXPECT_EQ("", said) << c.what;
    }
}

// Events lost to a full inotify queue, most of them another user's: every watch is told its
// folder changed, root's too, and root is served after.
TEST_F(FamdOtherUser, AfterAnOverflowEveryWatchIsToldOfAChange)
{
    std::string rootFolder = top / "pub/secret", nobodyFolder = top / "play";
    FramedSocket root;
    std::vector<std::string> events;
    ASSERT_TRUE(root.connectTo(daemon.port()));
    ASSERT_TRUE(root.sendFramed(z("M1 0 0 " + rootFolder + "\n")));
    ASSERT_TRUE(readUntil(root, "P1 " + rootFolder, &events));
    long queued = 16384;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queued;
    std::string said = asNobody(
        [&](const std::function<void()>& ready) {
            FramedSocket sock;
            std::vector<std::string> mine;
            if (!sock.connectTo(daemon.port()) || !sock.sendFramed(request('M', 1, nobodyFolder)) ||
                !readUntil(sock, "P1 " + nobodyFolder, &mine))
                return std::string("no listing");
            ready();
            return readUntil(sock, "c1 content " + nobodyFolder, &mine)
                       ? std::string()
                       : std::string("nobody's watch was not told");
        },
        [&](int) {
            // The daemon stopped while more events come than inotify keeps.
            ASSERT_EQ(0, kill(daemon.pid(), SIGSTOP));
            for (long i = 0; i <= queued; i++)
                makeFile(nobodyFolder + "/f" + std::to_string(i));
            makeFile(rootFolder + "/lost.txt");
            ASSERT_EQ(0, kill(daemon.pid(), SIGCONT));
        });
    EXPECT_EQ("", said);
    EXPECT_TRUE(readUntil(root, "c1 content " + rootFolder, &events)) << "root was not told";
    std::string got;
    ASSERT_TRUE(root.sendFramed(z("M2 0 0 " + top / "empty" + "\n")));
    EXPECT_TRUE(root.receive(&got)) << "root was not answered after the overflow";
}

// Only root and the daemon's own user set how much the daemon logs: what it logs of root's
// watches stays out of reach of anyone who asks.
TEST_F(FamdOtherUser, LogLevelIsNotEveryonesToSet)
{
    std::string said = asNobody([&](const std::function<void()>&) {
        FramedSocket sock;
        std::vector<std::string> events;
        if (!sock.connectTo(daemon.port()))
            return std::string("no connection");
        for (const char* level : {"D\n", "V\n"})
            sock.sendFramed(z(level));
        // Requests are taken in order: once this one is listed, the others were taken.
        return sock.sendFramed(request('M', 1, top / "empty")) &&
                       readUntil(sock, "P1 " + top / "empty", &events)
                   ? std::string()
                   : std::string("no end of the listing");
    });
    ASSERT_EQ("", said);
    FramedSocket root;
    std::vector<std::string> events;
    ASSERT_TRUE(root.connectTo(daemon.port()));
    ASSERT_TRUE(root.sendFramed(z("M1 0 0 " + top / "pub/secret" + "\n")));
    ASSERT_TRUE(readUntil(root, "P1 " + top / "pub/secret", &events));
    EXPECT_NE("", firstHolding(events, "hidden-name.txt")) << "root's own watch lists the folder";
    EXPECT_EQ(std::string::npos, log().find("hidden-name")) << log();
}

// Folders of nobody's own, count wide and two deep: a collection watch of them keeps the
// daemon at work a while.
void makeTree(const std::string& top, int count)
{
    ASSERT_EQ(0, mkdir(top.c_str(), 0755));
    for (int i = 0; i < count; i++) {
        std::string sub = top + "/" + std::to_string(i);
        ASSERT_EQ(0, mkdir(sub.c_str(), 0755));
        for (int j = 0; j < count; j++)
            ASSERT_EQ(0, mkdir((sub + "/" + std::to_string(j)).c_str(), 0755));
    }
}

// A client that has closed its socket before the daemon took the connection is no one the
// kernel can still name: such connections may not raise the log level, which only root and
// the daemon's own user may set. The daemon is kept busy meanwhile, so that they are all
// closed by the time it takes them.
TEST_F(FamdOtherUser, ConnectionsClosedBeforeTheyAreTakenAreNotRoots)
{
    std::string tree = top / "play/tree";
    makeTree(tree, 40);
    std::string said = asNobody([&](const std::function<void()>&) {
        FramedSocket busy;
        std::vector<std::string> events;
        if (!busy.connectTo(daemon.port()) ||
            !busy.sendFramed(request('F', 1, tree) + z("0 3 *\n")))
            return std::string("no connection");
        for (int i = 0; i < 12; i++) {
            FramedSocket quick;
            if (!quick.connectTo(daemon.port()) || !quick.sendFramed(z("V\n")))
                return std::string("no quick connection");
        }
        return readUntil(busy, "P1 " + tree, &events) ? std::string()
                                                      : std::string("no end of the listing");
    });
    ASSERT_EQ("", said);
    FramedSocket root;
    std::vector<std::string> events;
    std::string secret = top / "pub/secret";
    ASSERT_TRUE(root.connectTo(daemon.port()));
    ASSERT_TRUE(root.sendFramed(z("M1 0 0 " + secret + "\n")));
    ASSERT_TRUE(readUntil(root, "P1 " + secret, &events));
    close(open((secret + "/passwords.txt").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
    ASSERT_TRUE(readUntil(root, "F1 passwords.txt", &events));
    EXPECT_EQ(std::string::npos, log().find("passwords")) << log();
    EXPECT_EQ(std::string::npos, log().find("uid 0")) << log();
}

// The processor time a process has used, in seconds.
double cpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; i++)
        if (i >= 14)
            ticks += atol(field.c_str());
    return (double)ticks / (double)sysconf(_SC_CLK_TCK);
}

// Root's request on a connection of its own, answered after at most a second of the daemon's
// own processor time: how much of a loaded machine the daemon gets is not the daemon's doing,
// so time on the clock only guards against a hang.
void expectRootServed(pid_t daemon, unsigned short port, const std::string& folder)
{
    double before = cpuSeconds(daemon);
    FramedSocket root;
    std::string got;
    ASSERT_TRUE(root.connectWithin(port, famdtest::BOUND_MS)) << "root's connection was not taken";
    ASSERT_TRUE(root.sendFramed(z("M1 0 0 " + folder + "\n")));
    ASSERT_TRUE(root.receive(&got, famdtest::BOUND_MS)) << "root's request was not answered";
    EXPECT_EQ("e1 " + folder, text(got));
    EXPECT_LT(cpuSeconds(daemon) - before, 1.0) << "processor seconds before root was answered";
}

class FamdCrowd : public FamdOtherUser {
protected:
    // A daemon with the descriptors a shell gives by default.
    void SetUp() override
    {
        FamdOtherUser::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(0, daemon.stop());
        ASSERT_TRUE(daemon.start(false, top / "daemon.log", 1024));
    }
};

TEST_F(FamdCrowd, ManyConnectionsOfOneUserLeaveRootServed)
{
    const int CONNECTIONS = 1100;
    rlimit lim = {4096, 4096};
    ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &lim)) << "the child needs a descriptor a connection";
    std::string said = asNobody(
        [&](const std::function<void()>& ready) {
            // One after another, each once the daemon has answered the one before (a watch's
            // listing, or the end of a connection refused): when it answers no more, the
            // daemon takes no more.
            std::vector<FramedSocket> socks(CONNECTIONS);
            for (FramedSocket& sock : socks) {
                pollfd p = {-1, POLLIN, 0};
                if (!sock.connectWithin(daemon.port(), 5000) ||
                    !sock.sendFramed(request('M', 1, top / "empty")) ||
                    (p.fd = sock.fd(), poll(&p, 1, 5000)) <= 0)
                    break;
            }
            ready();
            return std::string();
        },
        [&](int) { expectRootServed(daemon.pid(), daemon.port(), top / "empty"); });
    EXPECT_EQ("", said);
}

TEST_F(FamdCrowd, ManyWatchesOfOneUserLeaveRootServed)
{
    const int WATCHES = 100000;
    std::string folder = top / "empty";
    std::string said = asNobody(
        [&](const std::function<void()>& ready) {
            FramedSocket sock;
            if (!sock.connectTo(daemon.port()))
                return std::string("no connection");
            std::thread sender([&] {
                for (int i = 1; i <= WATCHES; i++)
                    if (!sock.sendFramed(request('M', i, folder)))
                        return;
            });
            std::vector<std::string> events;
            bool all = readUntil(sock, "P" + std::to_string(WATCHES) + " " + folder, &events);
            sender.join();
            if (!all)
                return std::string("not every watch was answered");
            // Root asks once nobody has left, and its watches are to be forgotten.
            sock.close();
            ready();
            return std::string();
        },
        [&](int) { expectRootServed(daemon.pid(), daemon.port(), folder); });
    EXPECT_EQ("", said);
}

// Long listings asked for by one user, on connections that read nothing, and collection
// watches cancelled as soon as asked for, many in one send: they go on a little each turn,
// and root is served between.
TEST_F(FamdCrowd, LongListingsOfOneUserLeaveRootServed)
{
    const int NAMES = 20000, CONNECTIONS = 20, PAIRS = 40;
    std::string many = top / "play/many";
    ASSERT_EQ(0, mkdir(many.c_str(), 0755));
    for (int i = 0; i < NAMES; i++)
        makeFile(many + "/name-" + std::to_string(i));
    std::string said = asNobody(
        [&](const std::function<void()>& ready) {
            std::vector<FramedSocket> socks(CONNECTIONS + 1);
            for (int i = 0; i < CONNECTIONS; i++)
                if (!socks[i].connectTo(daemon.port()) ||
                    !socks[i].sendFramed(request('M', 1, many)))
                    return std::string("no connection");
            std::string pairs;
            for (int i = 1; i <= PAIRS; i++)
                pairs += FramedSocket::frame(request('F', i, top / "play") + z("0 30 *\n")) +
                         FramedSocket::frame(z("C" + std::to_string(i) + nobodyIds() + "\n"));
            if (!socks[CONNECTIONS].connectTo(daemon.port()) || !socks[CONNECTIONS].sendRaw(pairs))
                return std::string("no connection for the pairs");
            ready();
            return std::string();
        },
        [&](int) { expectRootServed(daemon.pid(), daemon.port(), top / "empty"); });
    EXPECT_EQ("", said);
}

// Many suspended watches of one folder holding events with long names: each holds a bounded
// share, finds a duplicate at once, and is told on resumption that its folder changed when it
// could not hold everything; root is served meanwhile.
TEST_F(FamdCrowd, SuspendedWatchesHoldABoundedShare)
{
    const int WATCHES = 1000, FILES = 300;
    std::string folder = top / "play/held";
    ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
    std::string said = asNobody(
        [&](const std::function<void()>& ready) {
            FramedSocket sock;
            std::vector<std::string> events;
            if (!sock.connectTo(daemon.port()))
                return std::string("no connection");
            for (int i = 1; i <= WATCHES; i++)
                if (!sock.sendFramed(request('M', i, folder)) ||
                    !sock.sendFramed(z("S" + std::to_string(i) + nobodyIds() + "\n")))
                    return std::string("no requests");
            if (!readUntil(sock, "P" + std::to_string(WATCHES) + " " + folder, &events))
                return std::string("not every watch was answered");
            ready();
            events.clear();
            if (!sock.sendFramed(z("U1" + nobodyIds() + "\n")) ||
                !readUntil(sock, "c1 content " + folder, &events))
                return std::string("the resumed watch was not told of the change");
            return std::string();
        },
        [&](int) {
            for (int i = 0; i < FILES; i++)
                makeFile(folder + "/" + std::string(240, 'n') + std::to_string(1000 + i));
            expectRootServed(daemon.pid(), daemon.port(), top / "empty");
        });
    EXPECT_EQ("", said);
}

// Sixteen users, each with all the connections a user may hold, fill every connection but
// those kept for root.
TEST_F(FamdCrowd, ConnectionsOfSixteenUsersLeaveRootServed)
{
    const int USERS = 16;
    int ready[2], release[2];
    ASSERT_EQ(0, pipe(ready));
    ASSERT_EQ(0, pipe(release));
    std::vector<pid_t> users;
    for (int u = 0; u < USERS; u++) {
        fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            close(release[1]);
            uid_t uid = 60000 + u;
            if (setgroups(0, nullptr) < 0 || setgid(uid) < 0 || setuid(uid) < 0)
                _exit(3);
            // Each once the daemon has answered it or ended it, as in the test above.
            std::vector<FramedSocket> socks(64);
            for (FramedSocket& sock : socks) {
                pollfd p = {-1, POLLIN, 0};
                if (!sock.connectWithin(daemon.port(), famdtest::BOUND_MS) ||
                    !sock.sendFramed(request('M', 1, top / "empty")) ||
                    (p.fd = sock.fd(), poll(&p, 1, famdtest::BOUND_MS)) <= 0)
                    break;
            }
            char c = 1;
            if (write(ready[1], &c, 1) != 1 || read(release[0], &c, 1) < 0)
                _exit(2);
            _exit(0);
        }
        users.push_back(pid);
    }
    close(ready[1]);
    close(release[0]);
    char c;
    for (int u = 0; u < USERS; u++)
        ASSERT_EQ(1, read(ready[0], &c, 1)) << "a user's connections were not all answered";
    expectRootServed(daemon.pid(), daemon.port(), top / "empty");
    close(release[1]);
    close(ready[0]);
    for (pid_t pid : users) {
        int status = -1;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}

// Only the right to read every folder is kept: root's watch of another user's closed folder
// still works.
TEST_F(FamdOtherUser, DaemonKeepsOnlyTheRightToReadEveryFolder)
{
    std::string closed = top / "play/closed";
    ASSERT_EQ(0, mkdir(closed.c_str(), 0700));
    ASSERT_EQ(0, chown(closed.c_str(), NOBODY, NOBODY));
    FramedSocket root;
    std::vector<std::string> events;
    ASSERT_TRUE(root.connectTo(daemon.port()));
    ASSERT_TRUE(root.sendFramed(z("M1 0 0 " + closed + "\n")));
    ASSERT_TRUE(readUntil(root, "P1 " + closed, &events));
    EXPECT_EQ("e1 " + closed, events[0]);

    std::ifstream status("/proc/" + std::to_string(daemon.pid()) + "/status");
    std::string line, caps, ids;
    while (std::getline(status, line))
        if (line.rfind("CapEff:", 0) == 0 || line.rfind("CapPrm:", 0) == 0 ||
            line.rfind("CapBnd:", 0) == 0)
            caps += line + "\n";
        else if (line.rfind("Uid:", 0) == 0 || line.rfind("Gid:", 0) == 0)
            ids += line.substr(4) + "\t";
    std::string onlyReading = "0000000000000004";
    EXPECT_NE("", ids) << "no uids for the daemon";
    EXPECT_EQ(std::string::npos, ("\t" + ids).find("\t0\t")) << "the daemon is root: " << ids;
    EXPECT_EQ("CapPrm:\t" + onlyReading + "\nCapEff:\t" + onlyReading + "\nCapBnd:\t" +
                  onlyReading + "\n",
              caps);
}

} // namespace
