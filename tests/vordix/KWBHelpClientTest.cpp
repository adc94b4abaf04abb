// The help-request client against a stand-in help server: an X client of the test that owns
// the server's selection and reads the request property back.
#include <gtest/gtest.h>

#include "vordix/watch/KWBHelpClient.h"
#include "locations/sources/WfHelpAPI.h"
#include "support/Eventually.h"
#include "support/FileKind.h"
#include "support/PipeRelease.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <clocale>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The lines a stand-in program recorded (its argv), or nothing yet.
std::vector<std::string> recorded(const fs::path& file)
{
    // A file that is not there yet opens as a failed stream, the loop does not run and the list is
    // empty.
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A stand-in program that records its arguments, one a line, in `record`.
void writeRecorder(const fs::path& script, const fs::path& record)
{
    std::ofstream out(script);
    // The script writes to a temporary name and renames it at the end, so once the record exists
    // it is complete and waiting for its existence is enough. "$0" comes first, which makes the
    // first line the path the program was started by.
    out << "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > '"
        << record.string() << ".tmp' && mv '" << record.string() << ".tmp' '" << record.string()
        << "'\n";
    // Closing writes the text out, and Linux refuses to run a file that is still open for writing.
    out.close();
    fs::permissions(script, fs::perms::owner_all);
}

// The stand-in help server: a window of its own X connection owning the selection.
struct StandInServer {
    Display* display = nullptr;
    Window window = None;

    void take(const std::string& selection)
    {
        // A second connection makes this a separate X client, as a real help server would be. The
        // window is not mapped; it serves to own the selection and to receive the property.
        display = XOpenDisplay(nullptr);
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display, XInternAtom(display, selection.c_str(), False), window,
                           CurrentTime);
        // Xlib buffers requests. Without this the client under test, on another connection, could
        // still find the selection without an owner.
        XSync(display, False);
    }
    ~StandInServer()
    {
        // Closing the connection also destroys the window and gives up the selection. The display
        // is null if take() was not called.
        if (display)
            XCloseDisplay(display);
    }

    // The request as found on the window. length is what the X server reports and text stops at
    // the first zero byte, so a test can see whether the ending zero was sent.
    struct Property {
        bool typed = false;
        int format = 0;
        unsigned long length = 0;
        std::string text;
    };
    Property request() const
    {
        Property p;
        // Atoms belong to the X server, not to a connection, so this is the same atom the client
        // uses.
        Atom atom = XInternAtom(display, "KWB_HELP_REQUEST", False);
        Atom type = None;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // The limit counts units of four bytes, so up to 262144 bytes are read. The property is
        // not deleted by reading. Without such a property data stays null and the result keeps its
        // empty values.
        if (XGetWindowProperty(display, window, atom, 0, 1 << 16, False, AnyPropertyType, &type,
                               &p.format, &p.length, &after, &data) == Success &&
            data) {
            // The client uses the same atom as the property's name and as its type.
            p.typed = type == atom;
            p.text.assign(reinterpret_cast<char*>(data),
                          strnlen(reinterpret_cast<char*>(data), p.length));
            XFree(data);
        }
        return p;
    }
};

// Each test has its own display connection and folder. The usual order is useResources, which
// tells the client through the display's database where to look for files and programs, then init,
// which loads those settings, then a StandInServer that takes the client's selection, and last the
// request, which is read back from the server's window.
class KWBHelpClientTest : public testing::Test {
protected:
    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(nullptr, display);
        // mkdtemp writes the name it chose over the six X, so this has to be an array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/kwbhelpXXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
    }
    void TearDown() override
    {
        // TearDown also runs after SetUp has failed, and the display may then be null.
        if (display) {
            XrmDatabase db = XrmGetDatabase(display);
            // The display lets go of the database before it is destroyed, so it does not keep a
            // pointer to freed memory. The check below destroys it only if it is still the one
            // useResources made.
            XrmSetDatabase(display, nullptr);
            if (db && db == settingsDb)
                XrmDestroyDatabase(db);
            XCloseDisplay(display);
        }
        // With an error code remove_all does not throw, so a failed removal does not fail the
        // test.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // Resources of the client's display, as the navigator's merged database would hold them.
    void useResources(const std::string& text)
    {
        // The display does not take over the database. It is kept in settingsDb so that TearDown
        // can free it.
        settingsDb = XrmGetStringDatabase(text.c_str());
        XrmSetDatabase(display, settingsDb);
    }

    void writeFile(const fs::path& path, const std::string& text)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    Display* display = nullptr;
    XrmDatabase settingsDb = nullptr;
    fs::path dir;
};

// One call and the exact text it must produce. A null field stands for an argument the caller
// leaves out, and index chooses the "list" request, which carries no user data.
struct RequestCase {
    const char* name;
    bool index;
    const char* key;
    const char* book;
    const char* userData;
    const char* separator;
    const char* expected;
};

const RequestCase requestCases[] = {
    {"AllFields", false, "printinfo", "Guide", "extra", ":",
     "client=\"HelpTest\" command=\"view\" book=\"Guide\" keyvalue=\"printinfo\" separator=\":\" "
     "user_data=\"extra\" title=\"HelpTest\" subsys=\"\""},
    {"NoBookNoDataEmptySeparator", false, "key", nullptr, nullptr, "",
     "client=\"HelpTest\" command=\"view\" book=\"\" keyvalue=\"key\" separator=\".\" "
     "user_data=\"\" title=\"HelpTest\" subsys=\"\""},
    {"IndexWithoutSeparator", true, "contents", "Book", nullptr, nullptr,
     "client=\"HelpTest\" command=\"list\" book=\"Book\" keyvalue=\"contents\" separator=\".\" "
     "user_data=\"\" title=\"HelpTest\" subsys=\"\""},
    {"QuotesBackslashesNewlinesEscaped", false, "a\" command=\"x", "b\\", "two\nlines", ".",
     "client=\"HelpTest\" command=\"view\" book=\"b\\\\\" keyvalue=\"a\\\" command=\\\"x\" "
     "separator=\".\" user_data=\"two\\nlines\" title=\"HelpTest\" subsys=\"\""},
};

// GoogleTest finds this through the type's namespace and prints the case by its name instead of
// its raw bytes.
void PrintTo(const RequestCase& c, std::ostream* os)
{
    *os << c.name;
}

class KWBHelpRequestTest : public KWBHelpClientTest,
                           public testing::WithParamInterface<RequestCase> { };

TEST_P(KWBHelpRequestTest, TheServerGetsTheExactText)
{
    const RequestCase& c = GetParam();
    // Points the client at the empty test folder, so that no installed defaults file can change
    // the title in the expected text.
    useResources("HelpTest.helpDefaultsDir: " + dir.string() + "\n");
    KWBHelpClient client;
    EXPECT_EQ(1, client.init(display, "HelpTest", c.separator));
    StandInServer server;
    // The name is known after init, and the selection must be owned before the request, or the
    // client would go the way of a missing server.
    server.take(client.selectionName());
    int result = c.index ? client.request("list", c.key, c.book, nullptr)
                         : client.request("view", c.key, c.book, c.userData);
    EXPECT_EQ(1, result);
    StandInServer::Property p = server.request();
    EXPECT_TRUE(p.typed);
    EXPECT_EQ(8, p.format);
    // The length counts the ending zero byte, which is sent as part of the property.
    EXPECT_EQ(std::string(c.expected).size() + 1, p.length);
    EXPECT_EQ(c.expected, p.text);
}

INSTANTIATE_TEST_SUITE_P(Requests, KWBHelpRequestTest, testing::ValuesIn(requestCases),
                         [](const testing::TestParamInfo<RequestCase>& info) {
                             return std::string(info.param.name);
                         });

// The two places a title can come from and the result. With a null fileText no defaults file is
// written at all.
struct TitleCase {
    const char* name;
    const char* displayResources;
    const char* fileText;
    const char* title;
    const char* subsystem;
};

// The display's resources come before the defaults file, and the class name is the last resort for
// the title. The subsystem has no such fallback and stays empty.
const TitleCase titleCases[] = {
    {"NoneGivesTheClass", "", nullptr, "HelpTest", ""},
    {"FromTheDisplay", "HelpTest.helpTitle: Shown Title\nHelpTest.helpSubSys: Sub One\n", nullptr,
     "Shown Title", "Sub One"},
    {"FromTheDefaultsFile", "", "*helpTitle: File Title\n*helpSubSys: File Sub\n", "File Title",
     "File Sub"},
    {"TheDisplayFirst", "HelpTest.helpTitle: Shown Title\n", "*helpTitle: File Title\n",
     "Shown Title", ""},
};

void PrintTo(const TitleCase& c, std::ostream* os)
{
    *os << c.name;
}

class KWBHelpTitleTest : public KWBHelpClientTest,
                         public testing::WithParamInterface<TitleCase> { };

TEST_P(KWBHelpTitleTest, TitleAndSubsystemAreLoaded)
{
    const TitleCase& c = GetParam();
    useResources(std::string(c.displayResources) + "HelpTest.helpDefaultsDir: " + dir.string() +
                 "\n");
    // The file has to be there before init, which is when it is read.
    if (c.fileText)
        writeFile(dir / "app-defaults" / "HelpTest", c.fileText);
    KWBHelpClient client;
    client.init(display, "HelpTest", nullptr);
    EXPECT_EQ(c.title, client.title());
    EXPECT_EQ(c.subsystem, client.subsystem());
}

INSTANTIATE_TEST_SUITE_P(Titles, KWBHelpTitleTest, testing::ValuesIn(titleCases),
                         [](const testing::TestParamInfo<TitleCase>& info) {
                             return std::string(info.param.name);
                         });

// A thing in place of the defaults file that is no file to read (a named pipe, a folder, a
// device, a giant) is refused at once, never waited on, and said on standard error with the
// file and the reason: the title is the class's, as with no file, which is not said.
TEST_F(KWBHelpClientTest, ADefaultsFileThatIsNoFileIsNotWaitedOnAndIsSaid)
{
    useResources("HelpTest.helpDefaultsDir: " + dir.string() + "\n");
    fs::create_directories(dir / "app-defaults");
    std::string path = (dir / "app-defaults" / "HelpTest").string();
    const struct {
        FileKind kind;
        const char* reason;
    } cases[] = {
        {FileKind::Fifo, "is a named pipe, not a file"},
        {FileKind::Folder, "is a folder"},
        {FileKind::Device, "is a device, not a file"},
        {FileKind::PastBound, "larger than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fileKindName(c.kind));
        makeFileKind(path, c.kind, "", 4u << 20);
        KWBHelpClient client;
        testing::internal::CaptureStderr();
        // Opening a named pipe for reading normally blocks until something opens it for writing,
        // so a plain open in init would hang here.
        EXPECT_TRUE(endsWithoutAWriter(path, [&] { client.init(display, "HelpTest", nullptr); }))
            << "the client waited on the file";
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ("HelpTest", client.title());
        EXPECT_NE(said.find("Cannot read the help defaults file " + path + ": " + c.reason),
                  std::string::npos)
            << said;
    }
    // A file that is simply missing is the normal case and must leave standard error empty.
    fs::remove_all(path);
    KWBHelpClient client;
    testing::internal::CaptureStderr();
    client.init(display, "HelpTest", nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(KWBHelpNames, LocaleSelectionAndDefaultsFile)
{
    // No locale, an empty one and "C" all mean no locale part in either name. Any other is cut to
    // 15 characters, so "de_DE.UTF-8@euro_long" becomes "de_DE.UTF-8@eur", and the cut form is
    // used for both the selection and the folder above app-defaults.
    struct {
        const char* locale;
        const char* localeName;
        const char* selection;
        const char* file;
    } cases[] = {
        {nullptr, "", "KWB_HELP_SERVER", "/usr/lib/X11/app-defaults/App"},
        {"", "", "KWB_HELP_SERVER", "/usr/lib/X11/app-defaults/App"},
        {"C", "", "KWB_HELP_SERVER", "/usr/lib/X11/app-defaults/App"},
        {"de", "de", "KWB_HELP_SERVER_de", "/usr/lib/X11/de/app-defaults/App"},
        {"de_DE.UTF-8@euro_long", "de_DE.UTF-8@eur", "KWB_HELP_SERVER_de_DE.UTF-8@eur",
         "/usr/lib/X11/de_DE.UTF-8@eur/app-defaults/App"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale ? c.locale : "(null)");
        std::string name = KWBHelpClient::localeNameOf(c.locale);
        EXPECT_EQ(c.localeName, name);
        EXPECT_EQ(c.selection, KWBHelpClient::selectionNameFor(name));
        EXPECT_EQ(c.file, KWBHelpClient::defaultsFile("/usr/lib/X11", name, "App"));
    }
}

TEST_F(KWBHelpClientTest, TheFirstInitFixesTheLocale)
{
    // Copied at once, since a later setlocale call may overwrite the string it returned.
    std::string before = std::setlocale(LC_CTYPE, nullptr);
    const char* set = std::setlocale(LC_CTYPE, "C.UTF-8");
    if (!set)
        GTEST_SKIP() << "no C.UTF-8 locale";
    std::string locale = set;
    useResources("HelpTest.helpDefaultsDir: " + dir.string() + "\n");
    // The title lies only in the locale's own folder. A client that looked under "C" would find no
    // file and fall back on "HelpTest".
    writeFile(dir / locale / "app-defaults" / "HelpTest", "*helpTitle: Localised\n");
    KWBHelpClient client;
    client.init(display, "HelpTest", nullptr);
    std::setlocale(LC_CTYPE, "C");
    // The second init runs under "C" but must keep the locale of the first, both for the selection
    // and for the file.
    client.init(display, "HelpTest", nullptr);
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_CTYPE, before.c_str());
    EXPECT_EQ("KWB_HELP_SERVER_" + locale, client.selectionName());
    EXPECT_EQ("Localised", client.title());
}

TEST_F(KWBHelpClientTest, RefusedBeforeInitAndWithoutKey)
{
    KWBHelpClient client;
    // Before init the client has no display to work with, and the request gives 0.
    EXPECT_EQ(0, client.request("view", "key", nullptr, nullptr));
    client.init(display, "HelpTest", nullptr);
    StandInServer server;
    server.take(client.selectionName());
    EXPECT_EQ(0, client.request("view", nullptr, "book", nullptr));
    // A refused request must leave no trace on the server's window, even though a server is there.
    EXPECT_EQ("", server.request().text);
}

// Nothing takes the selection here and the server program named in the resources does not exist,
// so the client can neither find nor start a server and runs the notice program. The notice shows
// the text of the "Ombrelle" file when there is one, and otherwise two lines of its own that name
// the missing program.
TEST_F(KWBHelpClientTest, MissingServerShowsTheNotice)
{
    struct {
        bool viewerFile;
        std::vector<std::string> tail;
    } cases[] = {
        {false,
         {"-t", "KWBHelp server program (" + (dir / "kwbhelp").string() + ") not found.", "-t",
          "Please install brevia.sw.kwbhelp and try again.", "-B", "Ok", "-header", "Help Error",
          "-icon", "warning"}},
        {true,
         {"-B", "Ok", "-header", "Help Error", "-file",
          (dir / "app-defaults" / "Ombrelle").string(), "-icon", "warning"}},
    };
    fs::path notice = dir / "promptbox";
    fs::path record = dir / "notice.args";
    writeRecorder(notice, record);
    useResources("HelpTest.helpDefaultsDir: " + dir.string() +
                 "\nHelpTest.helpServerProgram: " + (dir / "kwbhelp").string() +
                 "\nHelpTest.helpNoticeProgram: " + notice.string() + "\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.viewerFile);
        // The record of the case before would satisfy the wait below at once. Removing a file that
        // is not there is no error, which covers the first round.
        fs::remove(record);
        if (c.viewerFile)
            writeFile(dir / "app-defaults" / "Ombrelle", "Install the help server.\n");
        KWBHelpClient client;
        client.init(display, "HelpTest", nullptr);
        // The request counts as handled when the notice is shown, although no server got it.
        EXPECT_EQ(1, client.request("view", "key", nullptr, nullptr));
        // The notice runs as a process of its own and may finish after the request returns.
        ASSERT_TRUE(eventually([&] { return fs::exists(record); }));
        std::vector<std::string> expected = {notice.string()};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(expected, recorded(record));
    }
}

// The child takes the selection only after the started program has left its record. So the request
// can succeed only if the client starts the program and then keeps looking for an owner.
TEST_F(KWBHelpClientTest, StartsTheServerAndWaitsForIt)
{
    fs::path program = dir / "kwbhelp";
    fs::path record = dir / "server.args";
    writeRecorder(program, record);
    useResources("HelpTest.helpServerProgram: " + program.string() + "\n");
    KWBHelpClient client;
    // init comes before the fork so that the child knows the selection's name too.
    client.init(display, "HelpTest", nullptr);
    // The stand-in server comes up once the started program has run.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (eventually([&] { return fs::exists(record); })) {
            // The server opens a connection of its own. The one inherited from the parent is
            // shared with it and must not be used by both.
            StandInServer server;
            server.take(client.selectionName());
            // Keeps the child's connection open, and with it the window and the selection, until
            // the parent sends the signal.
            pause();
        }
        // Leaves without running the exit handlers the child inherited from the test program.
        _exit(1);
    }
    EXPECT_EQ(1, client.request("view", "started", nullptr, nullptr));
    StandInServer reader;
    reader.display = XOpenDisplay(nullptr);
    // The window belongs to the child and is found through the selection. This object only reads
    // from it, and its destructor closes nothing but its own connection. The property must be read
    // before the child is ended, since the window goes with it.
    reader.window = XGetSelectionOwner(
        reader.display, XInternAtom(reader.display, client.selectionName().c_str(), False));
    EXPECT_NE(std::string::npos, reader.request().text.find("keyvalue=\"started\""));
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    // The server program is started with no arguments.
    EXPECT_EQ(std::vector<std::string>({program.string()}), recorded(record));
}

TEST_F(KWBHelpClientTest, TheLibrarysCallsReachTheProgramsClient)
{
    KWBHelpInit(display, "HelpTest", "/");
    StandInServer server;
    // These calls work on a client the test cannot reach, so the selection's name is worked out
    // from the locale in the same way the client does it.
    server.take(KWBHelpClient::selectionNameFor(
        KWBHelpClient::localeNameOf(std::setlocale(LC_CTYPE, nullptr))));
    EXPECT_EQ(1, KWBHelpIndexMsg("index", "Book"));
    EXPECT_NE(std::string::npos, server.request().text.find("command=\"list\""));
    // The library's own fallback of the index request calls KWBHelpMsg by its exported name.
    void* library = dlopen("libvordix.so.0", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(nullptr, library);
    auto fallback =
        reinterpret_cast<int (*)(const char*, const char*)>(dlsym(library, "KWBHelpIndexMsg"));
    ASSERT_NE(nullptr, fallback);
    // The library's function knows nothing of an index and asks for a plain view. The "/" in the
    // text shows that the request went through the client set up by KWBHelpInit above.
    EXPECT_EQ(1, fallback("printinfo", nullptr));
    EXPECT_EQ("client=\"HelpTest\" command=\"view\" book=\"\" keyvalue=\"printinfo\" "
              "separator=\"/\" user_data=\"\" title=\"HelpTest\" subsys=\"\"",
              server.request().text);
    // Gives back only the reference dlopen added.
    dlclose(library);
}

} // namespace
