// Shared notes between two ordinary users of one public base: each user's public annotations
// of a book are saved in a folder of that user's own, and each reads the other's, shown as the
// other's, whoever used the base first.
#include "qvm_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/SystemUser.h"
#include "support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;

// The owner of the first public annotation titled so on element 2 of the guide, or "".
std::string ownerOf(QvmContextId context, const char* title)
{
    QvmBookId book = QVMnewBook(context, qvmSamples(), "guide", nullptr, nullptr, 0);
    if (!book)
        return "no book";
    std::string owner;
    QvmAnnotationInfo info;
    QVMstartAnnotationSequence(book, 2);
    while (QVMnextAnnotationSequence(book, &info) == 0)
        if (std::string(info.title) == title && info.isPublic)
            owner = info.owner;
    QVMdestroyBook(book);
    return owner;
}

// How many public annotations on element 2 of the guide are titled so.
int countOf(QvmContextId context, const char* title)
{
    QvmBookId book = QVMnewBook(context, qvmSamples(), "guide", nullptr, nullptr, 0);
    if (!book)
        return -1;
    int count = 0;
    QvmAnnotationInfo info;
    QVMstartAnnotationSequence(book, 2);
    while (QVMnextAnnotationSequence(book, &info) == 0)
        count += std::string(info.title) == title && info.isPublic;
    QVMdestroyBook(book);
    return count;
}

int addShared(QvmContextId context, const char* title)
{
    QvmBookId book = QVMnewBook(context, qvmSamples(), "guide", nullptr, nullptr, 0);
    int added = book ? QVMaddAnnotation(book, 2, title, 1, "jqr-note", "file", "n") : -1;
    if (book)
        QVMdestroyBook(book);
    return added;
}

class QvmSharedTest : public QvmServerTest {
protected:
    // The other user's steps, in a child that is that user, with a context of its own over its
    // home and the shared base: 0 when step answered true.
    int asOther(const std::function<bool(QvmContextId)>& step)
    {
        std::string home = other.home, shared = publicDir();
        return runAsUser(other.uid, other.gid, [=] {
            QvmContextId own =
                QVMnewContextServer(qvmDataDir(), (home + "/private").c_str(), shared.c_str(), 0);
            return own && step(own) ? 0 : 1;
        });
    }
    SystemUser other;
};

TEST_F(QvmSharedTest, TwoUsersEachShareNotesAndReadTheOthersAsTheirs)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a second user is made by root";
    ASSERT_TRUE(other.ok());
    // The public base is shared as /tmp is; the test's own folder lets the other user through.
    ASSERT_EQ(chmod(dirs.path().c_str(), 0755), 0);
    for (bool rootFirst : {true, false}) {
        SCOPED_TRACE(rootFirst ? "root first" : "the other user first");
        fs::remove_all(publicDir() + "/annots");
        ASSERT_EQ(chmod(publicDir().c_str(), 01777), 0);
        auto rootAdds = [&] { EXPECT_EQ(addShared(context, "remark of root"), 0); };
        auto otherAdds = [&] {
            EXPECT_EQ(asOther([](QvmContextId own) {
                          return addShared(own, "remark of the other") == 0;
                      }),
                      0);
        };
        if (rootFirst) {
            rootAdds();
            otherAdds();
        } else {
            otherAdds();
            rootAdds();
        }
        EXPECT_EQ(ownerOf(context, "remark of the other"), other.name);
        EXPECT_EQ(ownerOf(context, "remark of root"), "root");
        EXPECT_EQ(asOther([](QvmContextId own) {
                      return ownerOf(own, "remark of root") == "root" &&
                             ownerOf(own, "remark of the other") == OSgetLoginId();
                  }),
                  0);
        struct stat st;
        ASSERT_EQ(lstat((publicDir() + "/annots/" + other.name).c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, other.uid);
    }
}

// What one user shares of a book is the list in the folder named after that user: folders that
// user makes under other names (another user's name among them), each holding a link to that
// list, add nothing, so one user cannot make every reader of the book read the list again and
// again.
TEST_F(QvmSharedTest, EachUserSharesOneListOfABookWhateverFoldersItMakes)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a second user is made by root";
    ASSERT_TRUE(other.ok());
    ASSERT_EQ(chmod(dirs.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(publicDir().c_str(), 01777), 0);
    std::string annots = publicDir() + "/annots";
    EXPECT_EQ(asOther([annots](QvmContextId own) {
                  if (addShared(own, "remark of the other") != 0)
                      return false;
                  std::string list = annots + "/" + OSgetLoginId() + "/guide/index.cat";
                  for (int i = 0; i < 40; i++) {
                      std::string folder = annots + (i ? "/copy" + std::to_string(i) : "/nobody");
                      if (mkdir(folder.c_str(), 0755) != 0 ||
                          mkdir((folder + "/guide").c_str(), 0755) != 0 ||
                          link(list.c_str(), (folder + "/guide/index.cat").c_str()) != 0)
                          return false;
                  }
                  return countOf(own, "remark of the other") == 1;
              }),
              0);
    EXPECT_EQ(countOf(context, "remark of the other"), 1);
    EXPECT_EQ(ownerOf(context, "remark of the other"), other.name);
}

} // namespace
