// Book annotations: the user's files written after each change and read back by a new context,
// other users' public files read under their files' owner, directory modes, folders made first
// by another user refused, apostrophes refused and failed saves reported.
#include "qvm_fixture.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>

#include "jqr/qvm/qvm_private.h"

namespace {

namespace fs = std::filesystem;

// Another local user: the tests run as root, who hands files and folders to that user.
const uid_t NOBODY = 65534;
// Message number the tests count in messages.seen: one for each refused public save, none when the
// folder is acceptable.
const int FOLDER_REFUSED = 2003;
// Message number expected once when a book is opened while something unusable stands where an
// index.cat belongs.
const int LIST_UNREADABLE = 2431;

// A file that cannot be opened reads as an empty string, so checking that a text is absent proves
// something only beside a check that the file was written.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes a file whose reported size is large though no data is written to it, so a gigabyte case
// stays quick. The file is created first because truncate works only on an existing path.
void makeSparse(const std::string& path, off_t size)
{
    std::ofstream(path).close();
    ASSERT_EQ(truncate(path.c_str(), size), 0);
}

// Masks with 07777 so the sticky bit is kept and 01777 differs from 0777. A path that cannot be
// examined gives 0, which matches none of the expected modes, so a missing file fails the
// comparison too.
mode_t modeOf(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class QvmAnnotTest : public QvmServerTest {
protected:
    // The test user's folder for the sample book under either the public or the private base;
    // callers add index.cat themselves.
    std::string own(const std::string& base) const
    {
        return base + "/annots/" + OSgetLoginId() + "/guide";
    }
    // A public file of another user whose items claim to be the test user's: written as the
    // test user's own public file, then moved into the other user's directory.
    void writeForeignFile(const std::string& user)
    {
        // Letting the library write the file gives it the real format with the test user's name in
        // it. The note sits on element 3, which is where the callers look for it.
        QvmBookId book = openSample("guide");
        ASSERT_NE(book, nullptr);
        ASSERT_EQ(QVMaddAnnotation(book, 3, "See the launcher", 1, "jqr-launch", "cmd", "xterm"),
                  0);
        QVMdestroyBook(book);
        std::string dir = publicDir() + "/annots/" + user + "/guide";
        fs::create_directories(dir);
        // Moving instead of copying leaves no list in the test user's own folder. When the given
        // user is the test user, source and target are the same path, the rename changes nothing
        // and only the chown below matters.
        fs::rename(own(publicDir()) + "/index.cat", dir + "/index.cat");
        ASSERT_EQ(chown((dir + "/index.cat").c_str(), NOBODY, NOBODY), 0);
    }
};


// The private and the public note are both added to element 2, then the context is replaced by one
// on the same directories, so what is found afterwards has to come from the saved files.
TEST_F(QvmAnnotTest, ANoteAddedToAnElementIsFoundAfterReopeningInANewContext)
{
    QvmBookId book = openSample("guide");
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(QVMaddAnnotation(book, 2, "Read this first", 0, "jqr-note", "file", "n1"), 0);
    ASSERT_EQ(QVMaddAnnotation(book, 2, "Shared remark", 1, "jqr-note", "file", "n2"), 0);
    QVMdestroyContext(context);
    context = QVMnewContextServer(qvmDataDir(), privateDir().c_str(), publicDir().c_str(), 0);
    ASSERT_NE(context, nullptr);
    book = openSample("guide");
    ASSERT_NE(book, nullptr);

    struct Case {
        const char* title;
        const char* value;
        long isPublic;
    } cases[] = {{"Read this first", "n1", 0}, {"Shared remark", "n2", 1}};
    for (const Case& c : cases) {
        bool found = false;
        QvmAnnotationInfo info;
        // The sequence is restarted for each case because the loop below runs it to its end.
        ASSERT_EQ(QVMstartAnnotationSequence(book, 2), 0);
        while (QVMnextAnnotationSequence(book, &info) == 0)
            if (std::string(info.title) == c.title) {
                found = true;
                EXPECT_STREQ(info.targetValue, c.value);
                EXPECT_STREQ(info.owner, OSgetLoginId());
                EXPECT_STREQ(info.linkType, "jqr-note");
                EXPECT_EQ(info.isPublic, c.isPublic);
            }
        EXPECT_TRUE(found) << c.title;
    }
    QvmAnnotationInfo info;
    // Element 3 was given no note, so asking for its first one fails: notes stay with the element
    // they were added to.
    EXPECT_EQ(QVMgetAnnotationInfo(book, &info, 3, 1), -1);
}

TEST_F(QvmAnnotTest, EachVisibilityRewritesOnlyItsOwnFileInDirectoriesOfFixedModes)
{
    fs::create_directories(publicDir());
    fs::create_directories(privateDir());
    // The mode given to a new directory is cut by the umask, so it is set explicitly. With both
    // bases open to everyone, the strict modes checked at the end cannot have come from them.
    chmod(publicDir().c_str(), 0777);
    chmod(privateDir().c_str(), 0777);
    QvmBookId book = openSample("guide");
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(QVMaddAnnotation(book, 2, "mine", 0, "jqr-note", "file", "p"), 0);
    // After the private note alone there must be no public file yet; the public save that follows
    // must not carry "mine" along.
    EXPECT_TRUE(fs::exists(own(privateDir()) + "/index.cat"));
    EXPECT_FALSE(fs::exists(own(publicDir()) + "/index.cat"));
    ASSERT_EQ(QVMaddAnnotation(book, 2, "ours", 1, "jqr-note", "file", "q"), 0);
    std::string publicText = readFile(own(publicDir()) + "/index.cat");
    EXPECT_NE(publicText.find("ours"), std::string::npos);
    EXPECT_EQ(publicText.find("mine"), std::string::npos);

    struct Case {
        std::string path;
        // Everyone may make a folder in the shared annots directory, but its sticky bit keeps
        // users from removing or renaming each other's. Below it public folders are 0755, readable
        // by others, while the private tree is 0700 from annots down.
        mode_t mode;
    } cases[] = {{publicDir() + "/annots", 01777},
                 {publicDir() + "/annots/" + OSgetLoginId(), 0755},
                 {own(publicDir()), 0755},
                 {privateDir() + "/annots", 0700},
                 {own(privateDir()), 0700}};
    for (const Case& c : cases)
        EXPECT_EQ(modeOf(c.path), c.mode) << c.path;
}

// Three names compete here: the directory says mallory, the text inside names the test user, and
// the file belongs to uid 65534. The expected owner "nobody" shows that the file's uid decides.
TEST_F(QvmAnnotTest, AnotherUsersPublicFileIsListedUnderItsFilesOwner)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "handing a file to another user needs root";
    writeForeignFile("mallory");
    QvmBookId book = openSample("guide");
    ASSERT_NE(book, nullptr);
    QvmAnnotationInfo info;
    ASSERT_EQ(QVMgetAnnotationInfo(book, &info, 3, 1), 0);
    EXPECT_STREQ(info.title, "See the launcher");
    EXPECT_STREQ(info.owner, "nobody");
    EXPECT_EQ(info.isPublic, 1);

    // Saving the user's own public file never takes the forged item into it.
    ASSERT_EQ(QVMaddAnnotation(book, 2, "own", 1, "jqr-note", "file", "o"), 0);
    std::string publicText = readFile(own(publicDir()) + "/index.cat");
    EXPECT_EQ(publicText.find("launcher"), std::string::npos);
    // The other user's file must still hold its item after the save, so the save neither merged it
    // nor rewrote it.
    EXPECT_NE(readFile(publicDir() + "/annots/mallory/guide/index.cat").find("launcher"),
              std::string::npos);
}

// The user's public folder made first by another user, or so that others may write in it: the
// public save is refused with a reason and writes nothing there, and a file planted there is
// read as its planter's, never as the user's. A folder the user makes is the user's alone.
TEST_F(QvmAnnotTest, AUsersFolderMadeFirstByAnotherUserIsRefusedAndItsFileNeverTakenAsTheUsers)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "handing a folder to another user needs root";
    std::string mine = publicDir() + "/annots/" + OSgetLoginId();
    std::string elsewhere = dirs.file("elsewhere");
    struct Case {
        const char* what;
        std::function<void()> plant;
        // A refused case expects -1, exactly one FOLDER_REFUSED message and no list written; the
        // accepted case expects 0 and no such message.
        bool refused;
    } cases[] = {
        {"made by another user",
         [&] {
             fs::create_directories(own(publicDir()));
             for (const std::string& dir : {mine, own(publicDir())})
                 ASSERT_EQ(chown(dir.c_str(), NOBODY, NOBODY), 0);
         },
         true},
        {"the user's but writable by all",
         [&] {
             fs::create_directories(mine);
             chmod(mine.c_str(), 0777);
         },
         true},
        {"a link to a folder of the user's",
         [&] {
             fs::create_directories(publicDir() + "/annots");
             fs::create_directories(elsewhere);
             // The link and its target both belong to the test user, so a check of ownership alone
             // would let this through. The target must not gain a guide folder either.
             fs::create_directory_symlink(elsewhere, mine);
         },
         true},
        {"not there yet", [] {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(publicDir() + "/annots");
        // Removing annots deletes the link but not the folder it points to, so that folder is
        // cleared separately to keep the cases independent.
        fs::remove_all(elsewhere);
        c.plant();
        messages.seen.clear();
        QvmBookId book = openSample("guide");
        ASSERT_NE(book, nullptr);
        EXPECT_EQ(QVMaddAnnotation(book, 2, "shared", 1, "jqr-note", "file", "s"),
                  c.refused ? -1 : 0);
        EXPECT_EQ(messages.count(FOLDER_REFUSED), c.refused ? 1 : 0);
        QVMdestroyBook(book);
        if (c.refused) {
            EXPECT_FALSE(fs::exists(own(publicDir()) + "/index.cat"));
            EXPECT_FALSE(fs::exists(elsewhere + "/guide"));
            continue;
        }
        struct stat st;
        for (const std::string& dir : {mine, own(publicDir())}) {
            // lstat looks at the entry itself, so a link standing in place of a folder would not
            // pass as the folder it points to.
            ASSERT_EQ(lstat(dir.c_str(), &st), 0) << dir;
            EXPECT_EQ(st.st_uid, geteuid()) << dir;
            EXPECT_EQ(st.st_mode & 07777, 0755u) << dir;
        }
    }

    // A file another user put in a folder of the user's name reads as that user's.
    fs::remove_all(publicDir() + "/annots");
    // The file is written and handed over in place, under the test user's own name. Both the file
    // and the folder above guide then belong to the other user, and the note must be listed as
    // that user's.
    writeForeignFile(OSgetLoginId());
    ASSERT_EQ(chown(mine.c_str(), NOBODY, NOBODY), 0);
    QvmBookId book = openSample("guide");
    ASSERT_NE(book, nullptr);
    QvmAnnotationInfo info;
    ASSERT_EQ(QVMgetAnnotationInfo(book, &info, 3, 1), 0);
    EXPECT_STREQ(info.owner, "nobody");
}

// Private items go to files no one else may read; a public file stays readable by all.
TEST_F(QvmAnnotTest, AFileThatMayHoldPrivateItemsIsTheUsersAlone)
{
    QvmBookId book = openSample("guide");
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(QVMaddAnnotation(book, 2, "mine", 0, "jqr-note", "file", "p"), 0);
    ASSERT_EQ(QVMaddAnnotation(book, 2, "ours", 1, "jqr-note", "file", "q"), 0);
    std::string exported = dirs.file("exported");
    // By now the book holds both a private and a public note, and the exported file is expected
    // with the private mode 0600, not the public 0644.
    ASSERT_EQ(QVMsaveAnnotations(book, 0, exported.c_str()), 0);
    struct Case {
        std::string path;
        mode_t mode;
    } cases[] = {{own(privateDir()) + "/index.cat", 0600},
                 {exported, 0600},
                 {own(publicDir()) + "/index.cat", 0644}};
    for (const Case& c : cases)
        EXPECT_EQ(modeOf(c.path), c.mode) << c.path;
}

// Each case puts the apostrophe in just one of title, target type and target value, so each field
// is shown to be checked by itself.
TEST_F(QvmAnnotTest, AnApostropheInAnyQuotedTextIsRefusedAndNothingIsWritten)
{
    QvmBookId book = openSample("guide");
    ASSERT_NE(book, nullptr);
    struct Case {
        const char* title;
        const char* targetType;
        const char* targetValue;
    } cases[] = {{"it's", "file", "a"}, {"t", "fi'le", "a"}, {"t", "file", "o'clock"}};
    for (const Case& c : cases) {
        messages.seen.clear();
        EXPECT_EQ(QVMaddAnnotation(book, 2, c.title, 1, "jqr-note", c.targetType, c.targetValue),
                  -1);
        EXPECT_EQ(messages.count(2267), 1);
    }
    // Not even the folder exists, so the refusal comes before any directory is made. The lookup
    // after it shows that the refused notes were not kept in memory either.
    EXPECT_FALSE(fs::exists(own(publicDir())));
    QvmAnnotationInfo info;
    EXPECT_EQ(QVMgetAnnotationInfo(book, &info, 2, 1), -1);
}

// What stands in a list's place and is no list of notes (another user's public one or the
// user's own) is passed over at once and reported with the file and the reason; the book opens.
TEST_F(QvmAnnotTest, AListThatIsNoFileOrIsHugeIsReportedWithItsReasonAndTheBookStillOpens)
{
    // Each plant could stall or flood a plain read: opening a pipe waits for a writer, /dev/zero
    // never ends, and 1l << 30 is 1073741824 bytes. The reason is a piece of text the message must
    // contain.
    struct Case {
        const char* what;
        std::string dir;
        std::function<void(const std::string&)> plant;
        const char* reason;
    } cases[] = {
        {"a named pipe", publicDir() + "/annots/nobody/guide",
         [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); }, "named pipe"},
        {"a folder", publicDir() + "/annots/nobody/guide",
         [](const std::string& p) { fs::create_directory(p); }, "is a folder"},
        {"a link to /dev/zero", publicDir() + "/annots/nobody/guide",
         [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, "symbolic link"},
        {"a sparse gigabyte", publicDir() + "/annots/nobody/guide",
         [](const std::string& p) { makeSparse(p, 1l << 30); }, "larger than"},
        {"the user's own sparse gigabyte", own(privateDir()),
         [](const std::string& p) { makeSparse(p, 1l << 30); }, "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(publicDir() + "/annots");
        fs::remove_all(privateDir() + "/annots");
        // Only the parent folder is made here; the plant itself then takes the place of index.cat.
        fs::create_directories(c.dir);
        std::string path = c.dir + "/index.cat";
        c.plant(path);
        messages.seen.clear();
        QvmBookId book = openSample("guide");
        ASSERT_NE(book, nullptr);
        ASSERT_EQ(messages.count(LIST_UNREADABLE), 1);
        for (const auto& m : messages.seen)
            if (m.first == LIST_UNREADABLE) {
                EXPECT_NE(m.second.find(path), std::string::npos) << m.second;
                EXPECT_NE(m.second.find(c.reason), std::string::npos) << m.second;
            }
        QVMdestroyBook(book);
    }
    // The loop clears the directories only before each case, so what the last case planted is
    // still there and is removed here.
    fs::remove_all(publicDir() + "/annots");
    fs::remove_all(privateDir() + "/annots");
}

TEST_F(QvmAnnotTest, AFailedSaveIsReportedAndAMissingAnnotationToRemoveIsNamed)
{
    fs::create_directories(publicDir());
    // A plain file where the annots directory belongs makes the public save fail even for root,
    // whom directory permissions would not stop.
    std::ofstream(publicDir() + "/annots") << "not a directory";
    QvmBookId book = openSample("guide");
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(QVMaddAnnotation(book, 2, "lost", 1, "jqr-note", "file", "x"), -1);

    // The private save goes to another directory and still succeeds after the public one failed.
    ASSERT_EQ(QVMaddAnnotation(book, 2, "kept", 0, "jqr-note", "file", "y"), 0);
    ASSERT_EQ(QVMstartFullAnnotationSequence(book), 0);
    unsigned long element = 0;
    QvmAnnotationInfo info;
    int count = 0;
    while (QVMnextFullAnnotationSequence(book, &element, &info) == 0) {
        EXPECT_EQ(element, 2u);
        ++count;
    }
    // Both notes are counted: "lost" stays in the open book although its save failed, unlike a
    // note refused for an apostrophe.
    EXPECT_EQ(count, 2);
    messages.seen.clear();
    // Element 2 has two notes, so number 5 does not exist. The call still returns 0, and only the
    // message tells that nothing was there to remove.
    EXPECT_EQ(_QVMremoveAnnotation(book, 2, 5, 0), 0);
    EXPECT_EQ(messages.count(4261), 1);
    EXPECT_EQ(QVMclearAnnotations(book), 0);
    EXPECT_EQ(QVMgetAnnotationInfo(book, &info, 2, 1), -1);
}

} // namespace
