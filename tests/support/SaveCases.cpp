#include "support/SaveCases.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "support/ReadFile.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace {

const uid_t NOBODY = 65534;
const char OLD[] = "old";

// Who saves: the test's own user, nobody (whom modes stop), or nobody with no room to write.
enum Saver { ME, NOBODY_USER, DISK_FULL };

struct SaveCase {
    const char* name;
    // Makes the case in its folder (mode 0755, the test's user's), "@" standing for the leaf;
    // false when it cannot.
    std::function<bool(const std::string& folder, const std::string& leaf)> make;
    const char* saved;   // the name the writer saves under
    Saver saver;
    bool succeeds;
    const char* changed; // the file that gets the new text, or the old one kept
    const char* link;    // a link that must still be one after the save; null for none
};

bool write(const std::string& path, const char* text, mode_t mode)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    bool ok = fd >= 0 && ::write(fd, text, strlen(text)) == (ssize_t)strlen(text);
    return close(fd) == 0 && ok && chmod(path.c_str(), mode) == 0;
}

bool isLink(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The name with "@" put for the leaf.
std::string named(const char* name, const std::string& leaf)
{
    std::string text = name;
    size_t at = text.find('@');
    return at == std::string::npos ? text : text.replace(at, 1, leaf);
}

// Every entry below the folder, links not followed, by its name from the folder.
std::set<std::string> listing(const std::string& folder, const std::string& prefix = "")
{
    std::set<std::string> names;
    DIR* dir = opendir((folder + "/" + prefix).c_str());
    while (struct dirent* entry = dir ? readdir(dir) : nullptr) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        names.insert(prefix + name);
        struct stat st;
        if (lstat((folder + "/" + prefix + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            for (const std::string& below : listing(folder, prefix + name + "/"))
                names.insert(below);
    }
    if (dir)
        closedir(dir);
    return names;
}

const SaveCase CASES[] = {
    {"plain file",
     [](const std::string& f, const std::string& l) { return write(f + "/" + l, OLD, 0640); },
     "@", ME, true, "@", nullptr},
    {"own link",
     [](const std::string& f, const std::string& l) {
         return mkdir((f + "/data").c_str(), 0755) == 0 && write(f + "/data/" + l, OLD, 0640) &&
                symlink(("data/" + l).c_str(), (f + "/" + l).c_str()) == 0;
     },
     "@", ME, true, "data/@", "@"},
    {"dangling link, its folder there",
     [](const std::string& f, const std::string& l) {
         return mkdir((f + "/data").c_str(), 0755) == 0 &&
                symlink(("data/" + l).c_str(), (f + "/" + l).c_str()) == 0;
     },
     "@", ME, true, "data/@", "@"},
    {"dangling link, no folder",
     [](const std::string& f, const std::string& l) {
         return symlink(("gone/" + l).c_str(), (f + "/" + l).c_str()) == 0;
     },
     "@", ME, false, "gone/@", "@"},
    {"link planted in a shared folder",
     [](const std::string& f, const std::string& l) {
         std::string shared = f + "/shared", link = shared + "/" + l, victim = f + "/victim";
         return write(victim, OLD, 0644) && mkdir(shared.c_str(), 0755) == 0 &&
                chmod(shared.c_str(), 01777) == 0 &&
                runUnprivileged([&] { return symlink(victim.c_str(), link.c_str()); }) == 0;
     },
     "shared/@", ME, false, "victim", "shared/@"},
    {"file planted in a shared folder",
     [](const std::string& f, const std::string& l) {
         std::string shared = f + "/shared", planted = shared + "/" + l;
         return mkdir(shared.c_str(), 0755) == 0 && chmod(shared.c_str(), 01777) == 0 &&
                runUnprivileged([&] { return write(planted, OLD, 0666) ? 0 : 1; }) == 0;
     },
     "shared/@", ME, false, "shared/@", nullptr},
    {"link to a folder, its text ending in /",
     [](const std::string& f, const std::string& l) {
         return mkdir((f + "/real").c_str(), 0755) == 0 && write(f + "/real/" + l, OLD, 0640) &&
                symlink("real/", (f + "/folder").c_str()) == 0;
     },
     "folder/@", ME, true, "real/@", "folder"},
    {"read-only folder",
     [](const std::string& f, const std::string& l) {
         return write(f + "/" + l, OLD, 0666) && chmod(f.c_str(), 0555) == 0;
     },
     "@", NOBODY_USER, false, "@", nullptr},
    {"read-only file",
     [](const std::string& f, const std::string& l) {
         std::string file = f + "/" + l;
         return write(file, OLD, 0444) && chown(file.c_str(), NOBODY, NOBODY) == 0 &&
                chown(f.c_str(), NOBODY, NOBODY) == 0;
     },
     "@", NOBODY_USER, false, "@", nullptr},
    {"disk full",
     [](const std::string& f, const std::string& l) {
         return write(f + "/" + l, OLD, 0666) && chown(f.c_str(), NOBODY, NOBODY) == 0;
     },
     "@", DISK_FULL, false, "@", nullptr},
};

// The writer's answer where the case's saver runs it.
bool saves(const SaveWriter& writer, const std::string& name, Saver saver)
{
    if (saver == ME)
        return writer(name);
    int answer = runUnprivileged([&] {
        if (saver == DISK_FULL) {
            // Past one byte every write fails, as on a full disk; the signal is the default
            // answer of a too large write, the error what a program meets.
            struct rlimit oneByte = {1, 1};
            signal(SIGXFSZ, SIG_IGN);
            setrlimit(RLIMIT_FSIZE, &oneByte);
        }
        return writer(name) ? 0 : 1;
    });
    EXPECT_GE(answer, 0) << "the save's child ended by a signal";
    return answer == 0;
}

// The entry beside the name saved, by its name from the folder, folders reached through links
// taken as the links lead (the listing does not follow them).
std::string besideSaved(const std::string& folder, const std::string& saved, const char* entry)
{
    std::string there = folder + "/" + saved.substr(0, saved.rfind('/') + 1);
    char* real = realpath(there.c_str(), nullptr);
    char* top = realpath(folder.c_str(), nullptr);
    std::string path = entry;
    if (real && top && strncmp(real, top, strlen(top)) == 0 && real[strlen(top)] == '/')
        path = std::string(real + strlen(top) + 1) + "/" + entry;
    free(real);
    free(top);
    return path;
}

void expectCase(const SaveWriter& writer, const SaveTarget& target, const SaveCase& c)
{
    SCOPED_TRACE(c.name);
    TempDir tmp;
    std::string folder = tmp / "case";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(chmod(tmp.path().c_str(), 0755), 0);
    ASSERT_TRUE(c.make(folder, target.leaf));
    std::set<std::string> before = listing(folder);
    std::string saved = named(c.saved, target.leaf), changed = named(c.changed, target.leaf);
    bool answer = saves(writer, folder + "/" + saved, c.saver);
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(answer, c.succeeds);
    if (c.succeeds) {
        EXPECT_NE(readFile(folder + "/" + changed), OLD);
    } else if (access((folder + "/" + changed).c_str(), F_OK) == 0) {
        EXPECT_EQ(readFile(folder + "/" + changed), OLD);
    }
    if (c.link) {
        EXPECT_TRUE(isLink(folder + "/" + named(c.link, target.leaf)))
            << c.link << " is no longer a link";
    }
    // Nothing is left behind or taken away: only the file saved and its companion are new.
    std::set<std::string> after = listing(folder);
    std::string companion = target.companion ? besideSaved(folder, saved, target.companion) : "";
    for (std::set<std::string>* names : {&before, &after}) {
        names->erase(changed);
        names->erase(companion);
    }
    EXPECT_EQ(after, before) << "the save left or took entries";
}

} // namespace

void expectSaveCases(const SaveWriter& writer, const SaveTarget& target)
{
    for (const SaveCase& c : CASES)
        expectCase(writer, target, c);
    TempDir tmp;
    std::string made = tmp / target.leaf;
    EXPECT_TRUE(writer(made));
    struct stat st;
    ASSERT_EQ(stat(made.c_str(), &st), 0);
    if (target.privateFile) {
        EXPECT_EQ(st.st_mode & 077, 0u) << "a new private file may be read by others";
    }
    ASSERT_EQ(chmod(made.c_str(), 0604), 0);
    EXPECT_TRUE(writer(made));
    ASSERT_EQ(stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u) << "the saved file's mode changed";
}
