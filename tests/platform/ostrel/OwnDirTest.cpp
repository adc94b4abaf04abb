// Folders of the user's own and the top folders users share: which tops are taken (with the
// owner and the fix named when refused), and that a save goes to the folder checked, whatever
// was renamed or planted in its place between the check and the save.
#include "platform/ostrel/owndir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ostrel/savedoor.h"
#include "support/ReadFile.h"
#include "support/SystemUser.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;

const uid_t NOBODY = 65534;

std::string notShared(const std::string& top, const char* owner)
{
    return top + ": the folder belongs to " + owner +
           " and is not shared by all users as /tmp is; its owner or an administrator shares it "
           "with \"chmod 1777 " +
           top + "\"";
}

// The user's folder in top, as OWNDIRmine takes it: "" when taken, else the reason.
std::string mine(const std::string& top)
{
    char why[SAVEDOOR_WHY_MAX] = "";
    int fd = OWNDIRmine(top.c_str(), 01777, 0755, why, sizeof why);
    if (fd >= 0)
        close(fd);
    return fd >= 0 ? "" : why;
}

void makeTop(const std::string& top, uid_t owner, mode_t mode)
{
    fs::remove_all(top);
    fs::create_directories(top);
    ASSERT_EQ(chown(top.c_str(), owner, owner), 0);
    ASSERT_EQ(chmod(top.c_str(), mode), 0);
}

class OwnDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "folders of other users are made by root";
        ASSERT_TRUE(dirs.ok());
        // The other users reach the shared folders through the test's own.
        ASSERT_EQ(chmod(dirs.path().c_str(), 0755), 0);
    }
    TempDir dirs;
};

// As /tmp: root's or the user's own, or open to all with the sticky bit; another's folder
// otherwise (the third user's 0755 one first), one writable by all without the sticky bit and a
// link are refused, naming the owner and the fix; one not there is made shared.
TEST_F(OwnDirTest, ATopFolderIsTakenOnlyWhenSharedAsTmpIs)
{
    std::string top = dirs.file("annots");
    struct Case {
        const char* what;
        uid_t owner;
        mode_t mode;
        std::string reason;
    } cases[] = {
        {"a third user's, 0755", NOBODY, 0755, notShared(top, "nobody")},
        {"a third user's, writable by all", NOBODY, 0777, notShared(top, "nobody")},
        {"root's, writable by all", 0, 0777, notShared(top, "root")},
        {"root's, 0755", 0, 0755, ""},
        {"a third user's, sticky and writable by all", NOBODY, 01777, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeTop(top, c.owner, c.mode);
        EXPECT_EQ(mine(top), c.reason);
        EXPECT_EQ(fs::exists(top + "/root"), c.reason.empty());
    }
    fs::remove_all(top);
    fs::create_directory(dirs.file("elsewhere"));
    fs::create_directory_symlink(dirs.file("elsewhere"), top);
    EXPECT_EQ(mine(top), top + ": it is a link");
    fs::remove(top);
    EXPECT_EQ(mine(top), "");
    struct stat st;
    ASSERT_EQ(lstat(top.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 01777u);
}

// A top folder made 0755 by a third user serves neither of two others: each is told its owner.
TEST_F(OwnDirTest, ATopFolderOfAThirdUserIsRefusedToBothUsersNamingItsOwner)
{
    SystemUser other;
    ASSERT_TRUE(other.ok());
    std::string top = dirs.file("paths");
    makeTop(top, NOBODY, 0755);
    EXPECT_EQ(mine(top), notShared(top, "nobody"));
    EXPECT_EQ(runAsUser(other.uid, other.gid,
                        [&] { return mine(top) == notShared(top, "nobody") ? 0 : 1; }),
              0);
    EXPECT_FALSE(fs::exists(top + "/root"));
    EXPECT_FALSE(fs::exists(top + "/" + other.name));
}

// The owner of a shared top may rename the user's folder away between the check and the save,
// and plant a folder of its own in its place with a link to a private file of the user's: the
// save still lands in the folder checked, and the private file stays as it was.
TEST_F(OwnDirTest, ASaveGoesToTheFolderCheckedWhateverIsRenamedInBetween)
{
    std::string top = dirs.file("annots"), secret = dirs.file("private/secret");
    fs::create_directories(dirs.file("private"));
    std::ofstream(secret) << "root's own\n";
    ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
    makeTop(top, NOBODY, 01777);
    char why[SAVEDOOR_WHY_MAX] = "";
    int own = OWNDIRmine(top.c_str(), 01777, 0755, why, sizeof why);
    ASSERT_GE(own, 0) << why;
    EXPECT_EQ(runUnprivileged([&] {
                  std::error_code error;
                  fs::rename(top + "/root", top + "/moved", error);
                  fs::create_directories(top + "/root/media", error);
                  fs::create_symlink(secret, top + "/root/media/index.cat", error);
                  return error ? 1 : 0;
              }),
              0);
    int book = OWNDIRmakeAt(own, "media", 0755, why, sizeof why);
    close(own);
    ASSERT_GE(book, 0) << why;
    std::string note = "a shared note\n";
    _SaveDoor* save = SAVEDOORopenAt(book, "index.cat", SAVEDOOR_DOCUMENT, why, sizeof why);
    ASSERT_NE(save, nullptr) << why;
    fputs(note.c_str(), SAVEDOORstream(save));
    EXPECT_EQ(SAVEDOORcommit(save, why, sizeof why), 0) << why;
    close(book);
    EXPECT_EQ(readFile(secret), "root's own\n");
    EXPECT_EQ(readFile(top + "/moved/media/index.cat"), note);
    EXPECT_TRUE(fs::is_symlink(top + "/root/media/index.cat"));
}

// Each user's folder in a shared top is offered to the others as "<login>/<name>"; a folder not
// named after its owner, and a file in it of another owner, are not.
TEST_F(OwnDirTest, OtherUsersFilesAreOfferedUnderTheirOwnersLogin)
{
    std::string top = dirs.file("words");
    makeTop(top, 0, 01777);
    ASSERT_EQ(mine(top), "");
    std::ofstream(top + "/root/mine") << "1\n";
    for (const char* folder : {"nobody", "mallory"}) {
        fs::create_directory(top + "/" + folder);
        std::ofstream(top + "/" + folder + "/list") << "2\n";
        ASSERT_EQ(chown((top + "/" + folder).c_str(), NOBODY, NOBODY), 0);
        ASSERT_EQ(chown((top + "/" + folder + "/list").c_str(), NOBODY, NOBODY), 0);
    }
    std::ofstream(top + "/nobody/planted") << "3\n";
    // Lists saved in the top folder itself before each user had a folder there: the user's own
    // is still offered as the user's, another's not.
    std::ofstream(top + "/earlier") << "4\n";
    std::ofstream(top + "/planted-earlier") << "5\n";
    ASSERT_EQ(chown((top + "/planted-earlier").c_str(), NOBODY, NOBODY), 0);
    std::vector<std::string> shown;
    OWNDIRforEachShared(
        top.c_str(),
        [](const char* name, void* list) {
            static_cast<std::vector<std::string>*>(list)->push_back(name);
        },
        &shown);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string> {"earlier", "mine", "nobody/list"}));
    char path[4096];
    EXPECT_EQ(OWNDIRsharedPath(top.c_str(), "nobody/list", path, sizeof path), 1);
    EXPECT_EQ(std::string(path), top + "/nobody/list");
    EXPECT_EQ(OWNDIRsharedPath(top.c_str(), "mine", path, sizeof path), 1);
    EXPECT_EQ(std::string(path), top + "/root/mine");
    EXPECT_EQ(OWNDIRsharedPath(top.c_str(), "earlier", path, sizeof path), 1);
    EXPECT_EQ(std::string(path), top + "/earlier");
    for (const char* refused : {"mallory/list", "nobody/planted", "nobody/../root/mine", ".."})
        EXPECT_EQ(OWNDIRsharedPath(top.c_str(), refused, path, sizeof path), 0) << refused;
}

// One user filling its folder with names holds up no one's list of what is shared: of another
// user's folder a bounded number of names is looked at, while the user's own are all offered.
TEST_F(OwnDirTest, AnotherUsersFolderFullOfNamesIsLookedAtBoundedly)
{
    std::string top = dirs.file("paths");
    makeTop(top, 0, 01777);
    ASSERT_EQ(mine(top), "");
    fs::create_directory(top + "/nobody");
    ASSERT_EQ(chown((top + "/nobody").c_str(), NOBODY, NOBODY), 0);
    for (int i = 0; i < 5000; i++) {
        std::string list = top + "/nobody/list" + std::to_string(i);
        std::ofstream(list) << "1\n";
        ASSERT_EQ(chown(list.c_str(), NOBODY, NOBODY), 0);
    }
    for (int i = 0; i < 1500; i++)
        std::ofstream(top + "/root/own" + std::to_string(i)) << "2\n";
    std::vector<std::string> shown;
    OWNDIRforEachShared(
        top.c_str(),
        [](const char* name, void* list) {
            static_cast<std::vector<std::string>*>(list)->push_back(name);
        },
        &shown);
    auto others = std::count_if(shown.begin(), shown.end(), [](const std::string& name) {
        return name.rfind("nobody/", 0) == 0;
    });
    EXPECT_GT(others, 0);
    EXPECT_LE(others, 1024);
    EXPECT_EQ(shown.size() - size_t(others), 1500u);
}

} // namespace
