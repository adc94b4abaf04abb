/*
 * Provides the ground the book tests stand on: one X application for the process, an engine
 * context for each test, and a small SGML book compiled on demand. BooksTest::SetUp makes the
 * context and routes its errors into messages; a test then builds a shelf with nestShelf or opens
 * the built library through initLibrary. The dialogs and the resource database are shared by the
 * whole process, so posted messages are cleared both before and after a test.
 */
#include "BooksTestSupport.h"

#include <X11/Intrinsic.h>

#include "locations/books/JmLibrary.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfSharedDialogs.h"
#include "support/Spawn.h"
#include "support/XTestSupport.h"

namespace {

// The toolkit may edit the argument count and vector in place, so they are writable objects that
// last as long as the process.
int testArgc = 1;
char testProgram[] = "bookstest";
char* testArgv[] = {testProgram, nullptr};

// Message resources with texts of their own, so that a test sees which one was posted.
const char* const testResources[] = {
    "*noShelfsErr: no shelves",
    "*openMsg: cannot open %s",
    "*oldBookMsg1: outdated %s",
    "*srchQueryErr: query failed in %s",
    "*srchStoplistErr: stop words in %s",
    "*srchSelectMsg: select books",
    "*srchNoTermsMsg: no terms",
    "*srchGeneralMsg: general failure",
    "*srchInvalidMsg: invalid search",
    "*bookListErr: unreadable list %s",
    nullptr,
};

// Registered during static initialisation, so that it is in place before the first test runs;
// gtest owns the environment and deletes it.
const ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(
    new XTestApplication([] { new WfApp("Vordix", &testArgc, testArgv); }, testResources));

// An empty result means that no message is showing, whether the dialog was never made or is merely
// unposted.
std::string lastPosted(WfMessageDialog* dialog)
{
    return dialog && dialog->isPosted() ? dialog->messageText() : "";
}

} // namespace

int EngineMessages::record(QvmContextId, void* self, void* text, void* number, void*, void*)
{
    // The number travels in the pointer itself and is not an address to read; the text is copied,
    // so the entry does not depend on the engine's buffer.
    static_cast<EngineMessages*>(self)->seen.emplace_back(
        static_cast<int>(reinterpret_cast<intptr_t>(number)), static_cast<const char*>(text));
    return 0;
}

std::string postedError()
{
    return lastPosted(getTheErrorDialog());
}

std::string postedWarning()
{
    return lastPosted(getTheWarningDialog());
}

void forgetPosted()
{
    for (WfMessageDialog* dialog : {getTheErrorDialog(), getTheWarningDialog()})
        if (dialog && dialog->isPosted())
            dialog->unpost();
}

// Elements of "nest": 3 SECT one (4 TITLE "One", 6 P alpha), 8 SECT inner (9 TITLE "Inner",
// 11 P "beta alpha"), 13 P gamma, 15 P delta; 17 SECT two (18 TITLE "Two", 20 P "epsilon
// gamma"); 22 SECT long (23 TITLE of 250 + 250 + 3 characters, 28 P zeta); 30 KWBINDEX
// (31 P "gamma index").
const char* const kNestBook =
    "<!DOCTYPE doc [\n"
    "<!ELEMENT doc - - (sect+, kwbindex?)>\n"
    "<!ELEMENT sect - - (title, (p|sect)*)>\n"
    "<!ATTLIST sect id CDATA #IMPLIED>\n"
    "<!ELEMENT title - - (#PCDATA|em)*>\n"
    "<!ELEMENT em - - (#PCDATA)>\n"
    "<!ELEMENT p - - (#PCDATA)>\n"
    "<!ELEMENT kwbindex - - (p*)>\n"
    "]>\n"
    "<doc><sect id=one><title>One</title><p>alpha</p>"
    "<sect id=inner><title>Inner</title><p>beta alpha</p></sect><p>gamma</p><p>delta</p></sect>"
    "<sect id=two><title>Two</title><p>epsilon gamma</p></sect>"
    "<sect id=long><title>@A<em>@B</em>ccc</title><p>zeta</p></sect>"
    "<kwbindex><p>gamma index</p></kwbindex></doc>\n";

bool nestShelf(const std::string& path, const std::string& bookLine)
{
    std::string source = kNestBook;
    std::string a, b;
    // Fifty times five characters make each part 250 long.
    for (int i = 0; i < 50; i++) {
        a += "word ";
        b += "more ";
    }
    source.replace(source.find("@A"), 2, a);
    source.replace(source.find("@B"), 2, b);
    TempDir work;
    std::string sgml = work.write("nest.sgml", source);
    SpawnStreams quiet;
    quiet.quietErrors = true;
    if (runProgramStatus({VORDIX_BINARY_DIR "/bookc", "compile", path, "nest", sgml}, quiet) != 0)
        return false;
    // The list is copied after the compile, when the shelf directory exists; the work directory
    // goes when the function returns.
    work.write("booklist.txt", bookLine + "\n");
    return copyTree(work.file("booklist.txt"), path + "/booklist.txt");
}

bool copyTree(const std::string& from, const std::string& to)
{
    return runProgramStatus({"cp", "-R", from, to}, SpawnStreams()) == 0;
}

void BooksTest::SetUp()
{
    ASSERT_TRUE(dirs.ok());
    context = QVMnewContextServer(VORDIX_SOURCE_DIR "/data/jqr", dirs.file("private").c_str(),
                                  dirs.file("public").c_str(), 0);
    ASSERT_NE(context, nullptr);
    // The context keeps the address of messages, a member of the fixture, so it must be destroyed
    // before the fixture is.
    QVMsetErrCallback(context, EngineMessages::record, &messages);
    forgetPosted();
}

void BooksTest::TearDown()
{
    forgetPosted();
    // TearDown also runs after a failed assertion in SetUp, when context may still be null.
    if (context)
        QVMdestroyContext(context);
}

int BooksTest::initLibrary(JmLibrary& lib, const std::string& shelves, unsigned char searchable)
{
    // The resource has to be in the database before init runs.
    XrmDatabase db = XtDatabase(theApplication->display());
    std::string line = "*idxFile: " + testLibrary() + "/kwbidx.config";
    XrmPutLineResource(&db, line.c_str());
    return lib.init(context, testLibrary().c_str(), shelves.c_str(), searchable);
}
