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

} // namespace
