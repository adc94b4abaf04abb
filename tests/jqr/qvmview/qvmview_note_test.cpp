// Note objects: which note files a note may show and which it may write. Only plain names in
// the directory of the note's owner are opened, never through a link; another user's note is
// shown read-only and never saved; the window manager's close drops unsaved edits.
#include "qvmview_fixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/stp.h"
#include "jqr/ctl/CtlScrolledText.h"
#include "jqr/edit/Edit.h"
#include "jqr/qvm/qvm_builtin.h"
#include "support/FileKind.h"

namespace {

namespace fs = std::filesystem;

std::string windowText(Edit* window)
{
    char* text = window->getText();
    std::string out = text ? text : "";
    free(text);
    return out;
}

class QvmNoteTest : public QvmViewTest {
protected:
    void SetUp() override
    {
        QvmViewTest::SetUp();
        if (!context)
            return;
        book = openGuide();
        ASSERT_NE(book, nullptr);
        view = viewInForm(book, "fulltext", 400, 300);
        ASSERT_NE(view, nullptr);
        user = OSgetLoginId();
    }
    std::string attributes(const std::string& file, const std::string& owner,
                           const std::string& genre) const
    {
        return " title=\"T\" filename=\"" + file + "\" owner=\"" + owner + "\" genre=\"" + genre +
               "\"";
    }
    std::string noteDir(const char* base, const std::string& owner) const
    {
        return dirs.file(base) + "/annots/" + owner + "/guide";
    }

    QvmBookId book = nullptr;
    QvmViewId view = nullptr;
    std::string user;
};

// In place of a note a named pipe, a folder, a file the user cannot read, an empty file or one
// past the notes' bound: read at once, empty, or refused with the note's file named.
TEST(QvmNoteFile, ANoteThatIsNoFileIsRefusedAndNamed)
{
    auto read = [](const std::string& path) {
        std::string text, why;
        if (_QVMreadNote(path.c_str(), text, &why))
            return text.empty() ? 0 : 2;
        fprintf(stderr, "%s\n", why.c_str());
        return 1;
    };
    forEachFileKind("note.1", "my words", 16u << 20, read,
                    [](FileKind kind, const std::string& path, const BoundedRun& run) {
                        EXPECT_EQ(run.status, kind == FileKind::Empty ? 0 : 1) << run.errors;
                        if (kind != FileKind::Empty) {
                            EXPECT_NE(run.errors.find(path), std::string::npos) << run.errors;
                        }
                    });
}

TEST_F(QvmNoteTest, ANoteShowsOnlyARegularFileInItsOwnersDirectoryAndOnlyTheOwnerEdits)
{
    std::string secret = dirs.write("secret.txt", "the secret");
    std::string own = dirs.write("p/annots/" + user + "/guide/own.1", "my words");
    dirs.write(std::string("q/annots/") + kOtherUser + "/guide/theirs.1", "their words");
    if (!handToOtherUser(dirs.file("q/annots/") + kOtherUser))
        GTEST_SKIP() << "handing files to another user needs root";
    fs::create_symlink(secret, noteDir("p", user) + "/link.1");

    struct Case {
        std::string attributes;
        bool made;
        bool editable;
        std::string shown;
    } cases[] = {
        {attributes("own.1", user, "private"), true, true, "my words"},
        {attributes("theirs.1", kOtherUser, "public"), true, false, "their words"},
        // A link is not followed: the note opens empty.
        {attributes("link.1", user, "private"), true, true, ""},
        {attributes(secret, user, "private"), false, false, ""},
        {attributes("../../../../secret.txt", user, "private"), false, false, ""},
        {attributes("own.1", "../" + user, "private"), false, false, ""},
        {" title=\"T\" owner=\"" + user + "\"", false, false, ""},
    };
    for (const Case& c : cases) {
        void* note = _QVMnoteConstruct(view, nullptr, nullptr, 1, c.attributes.c_str());
        EXPECT_EQ(note != nullptr, c.made) << c.attributes;
        if (!note)
            continue;
        Edit* window = _QVMnoteWindow(note);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->editable != 0, c.editable) << c.attributes;
        EXPECT_EQ(windowText(window), c.shown) << c.attributes;
        // Saving writes only the user's own note, through the link's place, not its target.
        window->text->setText("changed");
        _QVMsaveNote(note);
        _QVMnoteDestroy(view, note, nullptr, 1);
    }
    EXPECT_EQ(fileText(own), "changed");
    EXPECT_EQ(fileText(noteDir("q", kOtherUser) + "/theirs.1"), "their words");
    EXPECT_EQ(fileText(secret), "the secret");
    EXPECT_EQ(messages.count(2002), 1); // the link's save, refused
}

TEST_F(QvmNoteTest, AnotherUsersNoteThatNamesTheReadersOwnFileIsRefused)
{
    dirs.write("p/annots/" + user + "/guide/own.1", "my words");
    unsigned long element = firstOfType(book, "sect");
    ASSERT_NE(element, 0u);
    // Another user's public annotation whose note claims to be the reader's private one.
    ASSERT_EQ(QVMaddAnnotation(book, element, "Yours", 1, "note", "jqr-note",
                               attributes("own.1", user, "private").c_str()),
              0);
    ASSERT_EQ(QVMaddAnnotation(book, element, "Mine", 1, "note", "jqr-note",
                               attributes("m.1", kOtherUser, "public").c_str()),
              0);
    QVMdestroyBook(book);
    fs::create_directories(dirs.file("q") + "/annots/" + kOtherUser);
    fs::rename(noteDir("q", user), noteDir("q", kOtherUser));
    if (!handToOtherUser(dirs.file("q") + "/annots/" + kOtherUser))
        GTEST_SKIP() << "handing files to another user needs root";
    book = openGuide();
    ASSERT_NE(book, nullptr);
    view = viewInForm(book, "fulltext", 400, 300);
    ASSERT_NE(view, nullptr);

    EXPECT_EQ(QVMlaunchAnnot(view, element, "Yours"), -1);
    EXPECT_EQ(messages.count(4268), 1);
    EXPECT_EQ(QVMlaunchAnnot(view, element, "Mine"), 0);
    EXPECT_EQ(messages.count(4268), 1);
}

TEST_F(QvmNoteTest, TheWindowManagersCloseDropsUnsavedEdits)
{
    std::string own = dirs.write("p/annots/" + user + "/guide/own.1", "kept");
    unsigned long element = firstOfType(book, "sect");
    ASSERT_EQ(QVMaddAnnotation(book, element, "Own", 0, "note", "jqr-note",
                               attributes("own.1", user, "private").c_str()),
              0);
    ASSERT_EQ(QVMlaunchAnnot(view, element, "Own"), 0);
    QvmAnnotationInfo info;
    ASSERT_EQ(QVMgetAnnotationInfo(book, &info, element, 1), 0);
    auto* exref = static_cast<QvmExrefId>(
        STRPOOLfind(book->openAnnots, (user + ".Own." + std::to_string(element)).c_str()));
    ASSERT_NE(exref, nullptr);
    Edit* window = _QVMnoteWindow(exref->clientData);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(window->shell); }));
    window->text->setText("lost");
    // Launching it again shows the same window.
    EXPECT_EQ(QVMlaunchAnnot(view, element, "Own"), 0);
    EXPECT_EQ(_QVMnoteWindow(exref->clientData), window);

    // The window manager's close: the delete protocol's message to the shell.
    XEvent close = {};
    close.xclient.type = ClientMessage;
    close.xclient.window = XtWindow(window->shell);
    close.xclient.message_type = XInternAtom(pg->display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = (long)XInternAtom(pg->display, "WM_DELETE_WINDOW", False);
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(pg->display, close.xclient.window, False, NoEventMask, &close);
    EXPECT_TRUE(pumpPg(pg, [&] {
        return STRPOOLfind(book->openAnnots, (user + ".Own." + std::to_string(element)).c_str()) ==
               nullptr;
    }));
    EXPECT_EQ(fileText(own), "kept");
}

} // namespace

namespace {

// A note whose folder cannot be made (a home that cannot be written) is not kept, and the
// user is told so, and why, instead of the note silently missing.
TEST_F(QvmNoteTest, ANoteThatCannotBeStoredIsReportedAndNotAdded)
{
    struct Case {
        int isPublic;
        const char* base;
    } cases[] = {{0, "p"}, {1, "q"}};
    unsigned long element = firstOfType(book, "sect");
    ASSERT_NE(element, 0u);
    for (const Case& c : cases) {
        // A file where the folder would be: not even a privileged user makes a folder in it.
        fs::remove_all(dirs.file(c.base));
        dirs.write(c.base, "");
        messages.seen.clear();
        char title[] = "Kept nowhere";
        QVMaddAnnotationAsUser(view, element, title, c.isPublic, "note");
        EXPECT_EQ(messages.count(QVM_ERR_NOTE_NOT_STORED), 1) << c.base;
        // The box says why, as the boxes of the lists do.
        for (const auto& m : messages.seen)
            if (m.first == QVM_ERR_NOTE_NOT_STORED)
                EXPECT_NE(m.second.find(dirs.file(c.base) + "/annots: Not a directory"),
                          std::string::npos)
                    << m.second;
        QvmAnnotationInfo info;
        EXPECT_NE(QVMgetAnnotationInfo(book, &info, element, 1), 0) << c.base;
    }
}

} // namespace
