// Message routing, the last error code, options and the configuration reader.
#include "qvm_fixture.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "support/ReadFile.h"

namespace {

// Checks where a reported message ends up, which error code is kept, how options are stored and
// how a configuration file is read. The routing test makes a new server context for each row of
// its table, the fixture tests share one context whose callback records into messages, and the
// reader test needs no context. Messages are raised by ERRerrNum or by a book that fails to open,
// then looked for in a recorder, on the standard error or in the log named after the process
// number. The default callback and the environment belong to the whole process, so a test that
// changes them puts them back.
enum Route { HOST, DEFAULT, NONE };

// Without a callback the number decides: 1999, 6001 and 6901 are printed, while 2500 and 5999 go
// to the log alone.
TEST(QvmRouting, EachMessageGoesToTheHostCallbackElseTheDefaultElseStandardError)
{
    struct Case {
        int number;
        Route route;
        bool host, fallback, printed;
    } cases[] = {
        // Numbers without a catalogue text, so that the text names them.
        {1500, HOST, true, false, false},    {2500, HOST, true, false, false},
        {6901, HOST, true, false, false},    {1500, DEFAULT, false, true, false},
        {2500, DEFAULT, false, true, false}, {6901, DEFAULT, false, true, false},
        {1999, NONE, false, false, true},    {2500, NONE, false, false, false},
        {5999, NONE, false, false, false},   {6001, NONE, false, false, true},
        {6901, NONE, false, false, true},
    };
    TempDir dirs;
    // The directory and the process number stay the same, so all rows look at one path.
    std::string log = dirs.file("private") + "/lexo." + std::to_string(getpid());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " route " << c.route);
        QvmMessages host, fallback;
        // The default callback is the process's; the newest context takes the messages.
        QVMsetErrCallback(nullptr, c.route == DEFAULT ? QvmMessages::record : nullptr, &fallback);
        QvmContextId context = QVMnewContextServer(qvmDataDir(), dirs.file("private").c_str(),
                                                   dirs.file("public").c_str(), 0);
        ASSERT_NE(context, nullptr);
        // Set on the context itself, so it can only follow the context's creation.
        if (c.route == HOST)
            QVMsetErrCallback(context, QvmMessages::record, &host);
        // The capture encloses just the report, so output from making or destroying the context
        // cannot count as printed.
        testing::internal::CaptureStderr();
        ERRerrNum(nullptr, c.number);
        std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(host.count(c.number), c.host ? 1 : 0);
        EXPECT_EQ(fallback.count(c.number), c.fallback ? 1 : 0);
        EXPECT_EQ(printed.find(std::to_string(c.number)) != std::string::npos, c.printed)
            << printed;
        // Every message reaches the per-process log, whatever else takes it.
        std::string logged = readFile(log);
        // One newline means one message. As the path is shared by the rows, it also shows that
        // lines of earlier rows are gone.
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
        EXPECT_NE(logged.find(std::to_string(c.number)), std::string::npos) << logged;
        struct stat info;
        ASSERT_EQ(stat(log.c_str(), &info), 0);
        // The mask drops the file type bits and leaves the permissions: read and write for the
        // owner, nothing for others.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        QVMdestroyContext(context);
        // The fallback recorder ends with this pass of the loop, so the process must not keep a
        // pointer to it.
        QVMsetErrCallback(nullptr, nullptr, nullptr);
    }
}

TEST_F(QvmServerTest, TheLogIsNeverWrittenThroughALink)
{
    TempDir elsewhere;
    std::string target = elsewhere.write("target", "");
    std::string log = privateDir() + "/lexo." + std::to_string(getpid());
    // symlink fails when the name exists, so no message may have created the log before this
    // point.
    ASSERT_EQ(symlink(target.c_str(), log.c_str()), 0);
    ERRerrNum(nullptr, 2500);
    EXPECT_EQ(messages.count(2500), 1);
    // The callback still got the message; only the write to the file is given up.
    EXPECT_EQ(readFile(target), "");
}

TEST_F(QvmServerTest, TheLastErrorStaysUntilTheNextFailure)
{
    EXPECT_EQ(QVMnewBook(context, qvmSamples(), "no-such-book", nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(QVMgetError(), 6);
    QvmBookId book = openSample("guide");
    ASSERT_NE(book, nullptr);
    // The successful open leaves the 6 of the failed one in place, so the code means something
    // only after a call has failed.
    EXPECT_EQ(QVMgetError(), 6);
    // The book is still open in this context, and a second open of it is refused with its own
    // code, 7.
    EXPECT_EQ(openSample("guide"), nullptr);
    EXPECT_EQ(QVMgetError(), 7);
    // Names that would leave the books folder are not opened.
    for (const char* name : {"../books/guide", "..", "guide/../guide"})
        EXPECT_EQ(QVMnewBook(context, qvmSamples(), name, nullptr, nullptr, 0), nullptr) << name;
}

// Any client of the display may ask the viewer for a book, with a book or shelf name of 100 KB:
// the report names the book's path cut short, with its length, and the reason.
TEST_F(QvmServerTest, ABookPathTooLongToMakeIsSaidCutWithItsReason)
{
    const std::string longName(100 * 1024, 'n');
    const struct {
        const char* what;
        std::string database, name;
    } cases[] = {
        {"a long book name", qvmSamples(), longName},
        {"a long shelf name", privateDir() + "/KWB_bookshelves/" + longName, "guide"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder belongs to the fixture and would still hold the first case's message, which
        // breaks the count of one below.
        messages.seen.clear();
        EXPECT_EQ(QVMnewBook(context, c.database.c_str(), c.name.c_str(), nullptr, nullptr, 0),
                  nullptr);
        std::string path = c.database + "/" + c.name;
        // The length given is that of the whole path, not of the part shown: a database path of 20
        // characters gives 20 + 1 + 102400 = 102421.
        std::string said = "Cannot read the file " + path.substr(0, ERR_SHOWN_MAX / 2) + "... (" +
                           std::to_string(path.size()) + " characters): File name too long";
        ASSERT_EQ(messages.seen.size(), 1u);
        EXPECT_NE(messages.seen[0].second.find(said), std::string::npos) << messages.seen[0].second;
    }
}

TEST_F(QvmServerTest, OptionsKeepTextsAsCopiesAndIntegersAsTheyAre)
{
    char text[] = "A4";
    QVMsetOption(context, 5, text);
    // Changing the caller's buffer after the call shows that the option does not point into it.
    text[0] = 'B';
    EXPECT_STREQ(static_cast<const char*>(QVMgetOption(context, 5)), "A4");
    QVMsetOption(context, 5, nullptr);
    EXPECT_EQ(QVMgetOption(context, 5), nullptr);
    EXPECT_EQ(QVMgetOption(context, 6), nullptr);
    // The pointer carries the number 3 itself and is never followed; the index decides whether a
    // value is a text or an integer.
    QVMsetOption(context, 4, reinterpret_cast<void*>(3));
    EXPECT_EQ(QVMgetOption(context, 4), reinterpret_cast<void*>(3));
    QVMsetOption(context, 2, reinterpret_cast<void*>(1));
    EXPECT_EQ(QVMgetOption(context, 2), reinterpret_cast<void*>(1));
    // Indexes outside the range are ignored: nothing is stored, and reading them gives null.
    for (int index : {-1, 7}) {
        QVMsetOption(context, index, "x");
        EXPECT_EQ(QVMgetOption(context, index), nullptr);
    }
}

// Repeated COLLECTION lines are joined with a semicolon, while for BROWSER the first line wins.
// The length counts the terminator, so 3 leaves "ly" of "lynx" and 1 leaves an empty text.
TEST(QvmOptions, TheConfigurationReaderJoinsListKeysAndCutsToTheBuffer)
{
    TempDir dir;
    std::string file = dir.write("jqr.cfg", "BOOK_DBASE /one\nCOLLECTION first\nCOLLECTION second\n"
                                            "BROWSER lynx\nBROWSER links\nEMPTY\n");
    // The reader gets the name of this variable, which leads it to the test's own file.
    setenv("QVM_TEST_CONFIG", file.c_str(), 1);
    struct Case {
        const char* key;
        int length;
        int result;
        const char* value;
    } cases[] = {
        {"COLLECTION", 64, 0, "first;second"},
        {"BROWSER", 64, 0, "lynx"},
        {"BROWSER", 3, 0, "ly"},
        {"BROWSER", 1, 0, ""},
        {"MISSING", 64, -1, ""},
    };
    for (const Case& c : cases) {
        // The filler shows that a missing key empties the buffer as well as returning -1.
        char buffer[64] = "untouched";
        EXPECT_EQ(QVMreadOption(nullptr, "jqr.cfg", "QVM_TEST_CONFIG", c.key, buffer, c.length),
                  c.result)
            << c.key;
        EXPECT_STREQ(buffer, c.value) << c.key << " " << c.length;
    }
    unsetenv("QVM_TEST_CONFIG");
}

} // namespace
