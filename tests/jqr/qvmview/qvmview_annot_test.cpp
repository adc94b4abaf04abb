// Annotations from a view: notes made as the user in files of their own, read back by a new
// context, and the objects an annotation may open depending on whose file it came from.
#include "qvmview_fixture.h"

#include <filesystem>
#include <map>
#include <string>

#include "jqr/qvm/qvm_private.h"

namespace {

namespace fs = std::filesystem;

// Counts the objects built per script name; builds nothing.
struct Built {
    // Entries appear on first use, so reading the count of a script that was never launched gives
    // 0.
    std::map<std::string, int> count;
};
// Points at the counter of the running test. It has to be set before an annotation is launched,
// because countConstruct dereferences it without a check.
Built* built = nullptr;
// The second argument is the pointer given when the script was registered, here the script's own
// name, so one function can count for several scripts. The null it returns is not taken as a
// failed launch: permitted launches below still give 0.
void* countConstruct(QvmViewId, void* name, QvmExrefId, unsigned long, const char*)
{
    ++built->count[static_cast<const char*>(name)];
    return nullptr;
}

class QvmAnnotViewTest : public QvmViewTest {
protected:
    std::string privateAnnots() const { return dirs.file("p") + "/annots/" + OSgetLoginId(); }
    std::string publicAnnots() const { return dirs.file("q") + "/annots/" + OSgetLoginId(); }
    // Gives null when either the book or the view fails, so a caller needs to check only the view;
    // *book is set in both cases.
    QvmViewId showGuide(QvmBookId* book)
    {
        *book = openGuide();
        return *book ? viewInForm(*book, "fulltext", 400, 300) : nullptr;
    }
};

TEST_F(QvmAnnotViewTest, ANoteMadeOnAnElementIsSavedAndFoundByANewContext)
{
    QvmBookId book;
    QvmViewId view = showGuide(&book);
    ASSERT_NE(view, nullptr);
    unsigned long element = firstOfType(book, "sect");
    ASSERT_NE(element, 0u);
    // Both titles reduce to the same file stem: lower case, the space turned into '_', cut to
    // eight characters, which gives "check_wi". The suffixes .1 and .2 keep the two files apart.
    char first[] = "Check Wiring!", second[] = "Check wiring again";
    ASSERT_EQ(QVMaddAnnotationAsUser(view, element, first, 0, "note"), 0);
    ASSERT_EQ(QVMaddAnnotationAsUser(view, element, second, 0, "note"), 0);
    EXPECT_TRUE(fs::is_regular_file(privateAnnots() + "/guide/check_wi.1"));
    EXPECT_TRUE(fs::is_regular_file(privateAnnots() + "/guide/check_wi.2"));
    // The user's private directory is open to its owner alone, mode 0700.
    EXPECT_EQ(fs::status(privateAnnots()).permissions() & fs::perms::all, fs::perms::owner_all);

    // From here on the notes can only come from the files. The old book handle went with the old
    // context, hence the second openGuide.
    restartAsServer();
    book = openGuide();
    ASSERT_NE(book, nullptr);
    QvmAnnotationInfo info;
    // Annotations of an element are numbered from 1 with the latest first, so the note made first
    // is number 2.
    ASSERT_EQ(QVMgetAnnotationInfo(book, &info, element, 2), 0);
    EXPECT_STREQ(info.title, "Check Wiring!");
    EXPECT_STREQ(info.linkType, "note");
    EXPECT_STREQ(info.targetType, "jqr-note");
    // The target value is an attribute string, and its filename attribute is what ties the
    // annotation to its note file.
    EXPECT_NE(std::string(info.targetValue).find("filename=\"check_wi.1\""), std::string::npos);
    EXPECT_EQ(info.isPublic, 0);

    // Deleting the note removes its file.
    ASSERT_EQ(QVMdeleteAnnotation(book, element, "Check Wiring!"), 0);
    EXPECT_FALSE(fs::exists(privateAnnots() + "/guide/check_wi.1"));
    EXPECT_TRUE(fs::exists(privateAnnots() + "/guide/check_wi.2"));
}

TEST_F(QvmAnnotViewTest, AnotherUsersAnnotationOpensNotesAndLinksButNeverAProgram)
{
    Built counts;
    built = &counts;
    // Each script is registered with its own name as client data, which becomes the key in counts.
    for (const char* name : {"jqr-launch", "jqr-link", "host-map"})
        ASSERT_EQ(
            QVMaddScript(context, name, countConstruct, nullptr, nullptr, const_cast<char*>(name)),
            0);
    QvmBookId book = openGuide();
    ASSERT_NE(book, nullptr);
    for (const char* target : {"jqr-launch", "jqr-link", "host-map"}) {
        // Written as the running user's public annotations first, then turned into another user's
        // by moving the directory and changing its owner.
        ASSERT_EQ(QVMaddAnnotation(book, 3, (std::string("theirs ") + target).c_str(), 1,
                                   "bookmark", target, "cmd=\"xterm\""),
                  0);
    }
    // The book is closed before its annotation directory moves, and opened again afterwards so
    // that it reads the files from their new place.
    QVMdestroyBook(book);
    std::string theirs = dirs.file("q") + "/annots/" + kOtherUser;
    fs::create_directories(theirs);
    fs::rename(publicAnnots() + "/guide", theirs + "/guide");
    if (!handToOtherUser(theirs))
        GTEST_SKIP() << "handing files to another user needs root";
    // The second set of public annotations goes into a fresh directory of the user's own, so
    // element 3 now carries six: three of each owner.
    book = openGuide();
    ASSERT_NE(book, nullptr);
    for (const char* target : {"jqr-launch", "jqr-link", "host-map"})
        ASSERT_EQ(QVMaddAnnotation(book, 3, (std::string("mine ") + target).c_str(), 1, "bookmark",
                                   target, "cmd=\"xterm\""),
                  0);
    QvmViewId view = viewInForm(book, "fulltext", 400, 300);
    ASSERT_NE(view, nullptr);

    // The built column is a running total per script, not a count per case: jqr-link reaches 1
    // with the other user's annotation and 2 with the user's own. host-map is refused only from
    // the other user's file, while jqr-launch is refused from both of these public files.
    struct Case {
        const char* title;
        int result;
        const char* script;
        int built;
    } cases[] = {
        {"theirs jqr-launch", -1, "jqr-launch", 0}, {"theirs host-map", -1, "host-map", 0},
        {"theirs jqr-link", 0, "jqr-link", 1},      {"mine jqr-launch", -1, "jqr-launch", 0},
        {"mine host-map", 0, "host-map", 1},        {"mine jqr-link", 0, "jqr-link", 2},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that message 4268 is counted per launch, once for a refusal and
        // not at all for a success.
        messages.seen.clear();
        EXPECT_EQ(QVMlaunchAnnot(view, 3, c.title), c.result) << c.title;
        EXPECT_EQ(counts.count[c.script], c.built) << c.title;
        EXPECT_EQ(messages.count(4268), c.result ? 1 : 0) << c.title;
    }
    QvmAnnotationInfo info;
    int others = 0;
    // The numbering has no gaps, so the first failing number ends the list. All three foreign
    // annotations are counted: a refused launch does not hide them.
    for (int n = 1; QVMgetAnnotationInfo(book, &info, 3, n) == 0; ++n)
        others += std::string(info.owner) == kOtherUser;
    EXPECT_EQ(others, 3);
    // The counter is a local of this test, so the pointer must not outlive it.
    built = nullptr;
}

TEST_F(QvmAnnotViewTest, ANoteFileIsAPlainNameInsideItsOwnersDirectoryAndOnlyTheUsersIsRemoved)
{
    QvmBookId book = openGuide();
    ASSERT_NE(book, nullptr);
    std::string user = OSgetLoginId();
    // The genre picks the base directory, p for private and q for public, in either letter case;
    // the owner names the directory below annots. An absolute path, a separator or ".." in the
    // file name, a "../" in the owner, or no file name at all gives no path.
    struct Case {
        std::string attributes;
        std::string path; // empty: none
    } cases[] = {
        {"filename=\"n.1\" owner=\"" + user + "\" genre=\"private\"",
         dirs.file("p") + "/annots/" + user + "/guide/n.1"},
        {"filename=\"n.1\" owner=\"ann\" genre=\"PUBLIC\"",
         dirs.file("q") + "/annots/ann/guide/n.1"},
        {"filename=\"/etc/passwd\" owner=\"" + user + "\" genre=\"private\"", ""},
        {"filename=\"../../x\" owner=\"" + user + "\" genre=\"private\"", ""},
        {"filename=\"a/b\" owner=\"" + user + "\" genre=\"private\"", ""},
        {"filename=\"..\" owner=\"" + user + "\" genre=\"private\"", ""},
        {"filename=\"n.1\" owner=\"../" + user + "\" genre=\"private\"", ""},
        {"owner=\"" + user + "\" genre=\"private\"", ""},
    };
    for (const Case& c : cases) {
        char out[QVM_SCRATCH];
        // A null result is compared as the empty string, which is how the table marks a refused
        // name.
        const char* path = _QVMderiveNoteFilename(book, 1, c.attributes.c_str(), out);
        EXPECT_EQ(path ? std::string(path) : "", c.path) << c.attributes;
    }

    // Both files are called n.1 and are written without any annotation, so the removals below
    // depend on the attribute string alone.
    std::string foreign = dirs.write("q/annots/ann/guide/n.1", "theirs");
    std::string own = dirs.write("p/annots/" + user + "/guide/n.1", "mine");
    // A note of another owner is refused with -1 and its file stays.
    EXPECT_EQ(_QVMdestroyNoteAnnotation(book, nullptr, 1, 1,
                                        "filename=\"n.1\" owner=\"ann\" genre=\"public\""),
              -1);
    EXPECT_TRUE(fs::exists(foreign));
    EXPECT_EQ(_QVMdestroyNoteAnnotation(
                  book, nullptr, 1, 0,
                  ("filename=\"n.1\" owner=\"" + user + "\" genre=\"private\"").c_str()),
              0);
    EXPECT_FALSE(fs::exists(own));
}

} // namespace
