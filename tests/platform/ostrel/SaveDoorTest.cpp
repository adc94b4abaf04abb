// The save door: every case of the shared save table, links kept with their target's mode,
// and the reason of a refusal naming the file.
#include "platform/ostrel/savedoor.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "support/ReadFile.h"
#include "support/SaveCases.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace {

bool saved(const std::string& path, const std::string& text, std::string* why = nullptr,
           mode_t newMode = 0644)
{
    char reason[SAVEDOOR_WHY_MAX] = "";
    int answer = SAVEDOORwrite(path.c_str(), text.data(), text.size(), newMode, reason, sizeof reason);
    if (why)
        *why = reason;
    return answer == 0;
}

int entries(const std::string& folder)
{
    int count = 0;
    DIR* dir = opendir(folder.c_str());
    while (struct dirent* entry = dir ? readdir(dir) : nullptr)
        count += entry->d_name[0] != '.' || entry->d_name[1] > '.';
    if (dir)
        closedir(dir);
    return count;
}

} // namespace

TEST(SaveDoor, HoldsEverySaveCase)
{
    expectSaveCases([](const std::string& name) { return saved(name, "new text"); });
    SaveTarget settings;
    settings.privateFile = true;
    expectSaveCases([](const std::string& name) { return saved(name, "new text", nullptr, 0600); },
                    settings);
}

TEST(SaveDoor, ALinkedFileIsSavedIntoItsTargetKeepingItsMode)
{
    TempDir tmp;
    struct Case {
        const char* name;
        const char* link; // the link's text, relative or absolute; null for no link
        mode_t mode;
    } cases[] = {
        {"plain", nullptr, 0640},
        {"relative", "data/settings", 0600},
        {"absolute", "", 0644},
        {"locked", "data/settings", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string folder = tmp.file(c.name);
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(mkdir((folder + "/data").c_str(), 0700), 0);
        std::string target = c.link ? folder + "/data/settings" : folder + "/settings";
        std::ofstream(target) << "old";
        ASSERT_EQ(chmod(target.c_str(), c.mode), 0);
        std::string named = folder + "/settings";
        if (c.link) {
            ASSERT_EQ(symlink(*c.link ? c.link : target.c_str(), named.c_str()), 0);
        }
        EXPECT_TRUE(saved(named, "new"));
        struct stat st;
        ASSERT_EQ(lstat(named.c_str(), &st), 0);
        EXPECT_EQ(S_ISLNK(st.st_mode), c.link != nullptr);
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        if (c.mode == 0)
            chmod(target.c_str(), 0600);
        EXPECT_EQ(readFile(target), "new");
        EXPECT_EQ(entries(folder), 2); // the file or link, and data/
        EXPECT_EQ(entries(folder + "/data"), c.link ? 1 : 0);
    }
}

TEST(SaveDoor, ANewNameGetsANewFile)
{
    TempDir tmp;
    EXPECT_TRUE(saved(tmp.file("fresh"), "text"));
    EXPECT_EQ(readFile(tmp.file("fresh")), "text");
    EXPECT_EQ(entries(tmp.path()), 1);
}

TEST(SaveDoor, ARefusalNamesTheFileAndTheReason)
{
    TempDir tmp;
    ASSERT_EQ(mkdir(tmp.file("folder").c_str(), 0755), 0);
    ASSERT_EQ(symlink("gone/file", tmp.file("dangling").c_str()), 0);
    ASSERT_EQ(mkfifo(tmp.file("pipe").c_str(), 0644), 0);
    // A link whose text ends in "/" names a folder, never a file to make.
    ASSERT_EQ(symlink("fresh/", tmp.file("slashed").c_str()), 0);
    struct Case {
        const char* name;
        const char* reason;
    } cases[] = {
        {"folder", "it is a folder"},
        {"folder/", "it names a folder"},
        {"dangling", "cannot go through gone: No such file or directory"},
        {"pipe", "it is not a regular file"},
        {"none/file", "cannot go through none: No such file or directory"},
        {"slashed", "the link slashed leads to a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_FALSE(saved(tmp.file(c.name), "new", &why));
        EXPECT_EQ(why, tmp.file(c.name) + ": " + c.reason);
    }
    EXPECT_EQ(entries(tmp.path()), 4);
}

// A name as long as a folder's entry may be is saved, new or replaced: the temporary file
// beside it keeps within the same bound.
TEST(SaveDoor, ANameOfAnyLengthAnEntryMayHaveIsSaved)
{
    TempDir tmp;
    for (size_t length : {size_t(245), size_t(246), size_t(250), size_t(255)}) {
        SCOPED_TRACE(length);
        std::string name = tmp.file(std::string(length, 'n'));
        std::string why;
        EXPECT_TRUE(saved(name, "first", &why)) << why;
        EXPECT_TRUE(saved(name, "second", &why)) << why;
        EXPECT_EQ(readFile(name), "second");
        EXPECT_EQ(unlink(name.c_str()), 0);
        EXPECT_EQ(entries(tmp.path()), 0);
    }
}

namespace {

const uid_t PLANTER = 4242; // a user neither the test's nor nobody

// A shared folder (sticky, everyone may write) in a folder every user may go through.
std::string sharedFolder(const TempDir& tmp)
{
    std::string shared = tmp.file("shared");
    EXPECT_EQ(chmod(tmp.path().c_str(), 0755), 0);
    EXPECT_EQ(mkdir(shared.c_str(), 0755), 0);
    EXPECT_EQ(chmod(shared.c_str(), 01777), 0);
    return shared;
}

// A pipe or a socket at path, the planter's.
bool plant(const std::string& path, mode_t kind)
{
    bool made = false;
    if (kind == S_IFIFO) {
        made = mkfifo(path.c_str(), 0666) == 0;
    } else {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        struct sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        made = fd >= 0 && bind(fd, (struct sockaddr*)&address, sizeof address) == 0;
        close(fd);
    }
    return made && lchown(path.c_str(), PLANTER, PLANTER) == 0 && chmod(path.c_str(), 0666) == 0;
}

// SAVEDOORopenDevice's answer for name, in a child (as nobody when asked) that cannot hang the
// test: 1 reached, 0 none, -1 refused; 2 when the child did not answer in time.
int deviceAnswer(const std::string& name, bool asNobody, std::string* why)
{
    int pipes[2];
    if (pipe2(pipes, O_CLOEXEC) != 0)
        return 2;
    pid_t child = fork();
    if (child == 0) {
        alarm(10);
        if (asNobody && !dropToNobody())
            _exit(2);
        char reason[SAVEDOOR_WHY_MAX] = "";
        FILE* out = nullptr;
        int answer = SAVEDOORopenDevice(name.c_str(), &out, reason, sizeof reason);
        if (out)
            fputs("the saved text", out), fclose(out);
        ssize_t ignored = write(pipes[1], reason, strlen(reason));
        (void)ignored;
        _exit(answer + 1);
    }
    close(pipes[1]);
    char reason[SAVEDOOR_WHY_MAX];
    ssize_t n = read(pipes[0], reason, sizeof reason);
    close(pipes[0]);
    *why = std::string(reason, n > 0 ? (size_t)n : 0);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) - 1 : 2;
}

} // namespace

// A pipe or socket another user put in a shared folder is refused to a writer that may send
// its text to a device, as a planted file is, for root and for an ordinary user alike: the
// planter, reading, gets nothing.
TEST(SaveDoor, APlantedPipeOrSocketIsRefusedToEverySaver)
{
    for (mode_t kind : {S_IFIFO, S_IFSOCK}) {
        for (bool asNobody : {false, true}) {
            SCOPED_TRACE(std::string(kind == S_IFIFO ? "pipe" : "socket") +
                         (asNobody ? ", an ordinary user saving" : ", root saving"));
            TempDir tmp;
            std::string name = sharedFolder(tmp) + "/p.eps";
            ASSERT_TRUE(plant(name, kind));
            // The planter reads, so that a save sent there would not wait.
            int reader = kind == S_IFIFO ? open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
            std::string why;
            EXPECT_EQ(deviceAnswer(name, asNobody, &why), -1);
            EXPECT_EQ(why, name + ": it is another user's, in a folder everyone may write; it is not written");
            char got[64];
            if (reader >= 0) {
                EXPECT_LE(read(reader, got, sizeof got), 0) << "the planter got the text";
                close(reader);
            }
        }
    }
}

// The saver's own pipe that no program reads is refused at once, with the reason; one that a
// program reads gets the text.
TEST(SaveDoor, AnOwnPipeGetsTheTextOnlyWhenReadNeverWaited)
{
    TempDir tmp;
    std::string name = tmp.file("out.eps"), why;
    ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
    EXPECT_EQ(deviceAnswer(name, false, &why), -1);
    EXPECT_EQ(why, name + ": it is a named pipe that no program reads");
    int reader = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(deviceAnswer(name, false, &why), 1) << why;
    char got[64] = "";
    EXPECT_EQ(read(reader, got, sizeof got), (ssize_t)strlen("the saved text"));
    close(reader);
}

// A file written in place is reached as a save reaches it, and only a regular file that no
// other user planted or linked there is opened: what was planted, and the file it leads to,
// stay as they were.
TEST(SaveDoor, AFileWrittenInPlaceIsNeverOneAnotherUserPlanted)
{
    struct Case {
        const char* name;
        // Made by nobody in the shared folder, at "name", toward victim.
        std::function<int(const std::string& name, const std::string& victim)> plant;
    } cases[] = {
        {"link", [](const std::string& n, const std::string& v) { return symlink(v.c_str(), n.c_str()); }},
        {"second name", [](const std::string& n, const std::string& v) { return link(v.c_str(), n.c_str()); }},
        {"file", [](const std::string& n, const std::string&) {
             int fd = open(n.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
             return fd >= 0 && write(fd, "old", 3) == 3 && close(fd) == 0 ? 0 : 1;
         }},
        {"pipe", [](const std::string& n, const std::string&) { return mkfifo(n.c_str(), 0666); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        std::string shared = sharedFolder(tmp), name = shared + "/log", victim = tmp.file("victim");
        ASSERT_EQ(SAVEDOORwrite(victim.c_str(), "whole", 5, 0666, nullptr, 0), 0);
        // Another user may give the victim a second name where the kernel's protection of
        // links is off, as on these machines; the test makes it itself, wherever it runs.
        bool secondName = std::string(c.name) == "second name";
        ASSERT_EQ(secondName ? c.plant(name, victim)
                             : runUnprivileged([&] { return c.plant(name, victim); }),
                  0);
        struct stat before;
        ASSERT_EQ(lstat(name.c_str(), &before), 0);
        char why[SAVEDOOR_WHY_MAX] = "";
        int fd = SAVEDOORopenInPlace(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644, why, sizeof why);
        EXPECT_EQ(fd, -1);
        if (fd >= 0)
            close(fd);
        EXPECT_EQ(std::string(why).rfind(name + ": ", 0), 0u) << why;
        EXPECT_NE(std::string(why).find("another user's, in a folder everyone may write"), std::string::npos)
            << why;
        EXPECT_EQ(readFile(victim), "whole");
        struct stat after;
        ASSERT_EQ(lstat(name.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
    }
}

// The saver's own file in a shared folder, and a new one, are written in place: cut when asked,
// appended to otherwise; a link of the user's own is followed to its target.
TEST(SaveDoor, AnOwnFileIsWrittenInPlace)
{
    TempDir tmp;
    std::string shared = sharedFolder(tmp), name = shared + "/log";
    for (int flags : {O_WRONLY | O_CREAT | O_TRUNC, O_WRONLY | O_CREAT | O_APPEND, O_RDWR | O_CREAT | O_TRUNC}) {
        int fd = SAVEDOORopenInPlace(name.c_str(), flags, 0644, nullptr, 0);
        ASSERT_GE(fd, 0) << strerror(errno);
        EXPECT_EQ(write(fd, "ab", 2), 2);
        close(fd);
    }
    EXPECT_EQ(readFile(name), "ab");
    ASSERT_EQ(symlink("log", (shared + "/mine").c_str()), 0);
    int fd = SAVEDOORopenInPlace((shared + "/mine").c_str(), O_WRONLY | O_APPEND, 0644, nullptr, 0);
    ASSERT_GE(fd, 0) << strerror(errno);
    EXPECT_EQ(write(fd, "c", 1), 1);
    close(fd);
    EXPECT_EQ(readFile(name), "abc");
}
