// The online-book source on libraries compiled at build time: the registry makes its manager
// from its configuration text; a search lists book sections with their titles; locations
// survive their text form; resolution re-finds elements by title; opening a location sends
// the view request to the viewer (here a window of the test owning the viewer's selection);
// a narrowing search leaves the books' hidden flags as they were.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdio>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "locations/framework/AttrValArray.h"
#include "locations/framework/InfoTypeMgr.h"
#include "locations/framework/QueryNode.h"
#include "locations/books/JmBook.h"
#include "locations/books/JmBookShelf.h"
#include "locations/books/JmLibrary.h"
#include "locations/brevia/BreviaLoc.h"
#include "locations/brevia/BreviaLocMgr.h"
#include "locations/brevia/uxtBroker.h"
#include "locations/brevia/BreviaLocDB.h"
#include "QueryPhrase.h"
#include "ViewerDouble.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfSharedDialogs.h"
#include "support/Spawn.h"
#include "support/TempDir.h"
#include "support/XTestSupport.h"
#include "vordix_build_paths.h"

namespace {

// These have static storage because the environment's function runs later, from the test runner,
// and passes the count by address and the arguments as writable strings ended by a null pointer,
// the way main receives them.
int testArgc = 1;
char testProgram[] = "breviatest";
char* testArgv[] = {testProgram, nullptr};
// The application with the program's own resource file, as the run script installs it: the
// messages are posted by their resource names.
const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new XTestApplication([] {
        new WfApp("Vordix", &testArgc, testArgv);
        XrmDatabase db = XtDatabase(theApplication->display());
        // With False as the last argument, a resource already in the display's database keeps its
        // value where the file names the same one; the file fills in the rest.
        XrmCombineFileDatabase(VORDIX_SOURCE_DIR "/data/app-defaults/Vordix", &db, False);
    }));

// A book of known titles: "Adding a Printer" once, "Setup" three times (the third inside the
// second), under the book title "Printing Guide".
const char kGuide[] =
    "<!DOCTYPE doc [\n"
    "<!ELEMENT doc - - (title, sect+)>\n"
    "<!ELEMENT sect - - (title, (p|sect)*)>\n"
    "<!ELEMENT title - - (#PCDATA)>\n"
    "<!ELEMENT p - - (#PCDATA)>\n"
    "]>\n"
    "<doc><title>Printing Guide</title>"
    "<sect><title>Adding a Printer</title><p>lpadmin alpha</p></sect>"
    "<sect><title>Setup</title><p>one alpha</p></sect>"
    "<sect><title>Setup</title><p>two</p><sect><title>Setup</title><p>three</p></sect></sect>"
    "</doc>\n";

// Joins the settings as name=value pairs separated by "|", with the private and public folders
// inside the test's own directory. The default viewer, /bin/true, exits at once, so a test that
// makes the manager start one leaves no process behind.
std::string configFor(const TempDir& dir, const std::string& lib,
                      const std::string& viewer = "/bin/true")
{
    return "defaultLib=" + lib +
           "|dataDir=" VORDIX_SOURCE_DIR "/data/jqr|privDir=" + dir.file("private") +
           "|publicDir=" + dir.file("public") + "|viewer=" + viewer;
}

// For arrays whose locations belong to the test, such as search results. The array does not delete
// what it points to, so the elements go first, while their pointers can still be read from it.
void deleteAll(InfoLocArray* locs)
{
    for (unsigned int i = 0; i < locs->length(); i++)
        delete (*locs)[i];
    delete locs;
}

class BreviaSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // mgr.lib() without checking again that the library was built and the manager initialized.
        ASSERT_TRUE(dir.ok());
        ASSERT_TRUE(makeLibrary("lib"));
        JmStr config(configFor(dir, dir.file("lib")).c_str());
        ASSERT_TRUE(mgr.init(nullptr, config));
    }
    // A library in the folder lib of dir with the guide on its shelf "printing".
    bool makeLibrary(const std::string& lib)
    {
        // The -p option creates the missing parents too, which lets a library name hold a slash,
        // as "my books/lib" does.
        std::string shelf = dir.file(lib + "/KWB_bookshelves/printing");
        if (runProgramStatus({"mkdir", "-p", shelf}, SpawnStreams()) != 0)
            return false;
        std::string sgml = dir.write("guide.sgml", kGuide);
        SpawnStreams quiet;
        quiet.quietErrors = true;
        if (runProgramStatus({VORDIX_BINARY_DIR "/bookc", "compile", shelf, "pguide", sgml},
                             quiet) != 0)
            return false;
        // The list entry uses the name given to bookc, pguide, so that the manager can match it to
        // the compiled book; the alias supplies the title shown for the book as a whole.
        dir.write(lib + "/KWB_bookshelves/printing/booklist.txt",
                  "<BOOK name=pguide alias=\"Printing Guide\">\n");
        return true;
    }

    // A location of the guide from its text attributes.
    BreviaLoc* loc(unsigned long start, const char* title, int seq = 0, const char* book = "pguide",
                   BreviaLocMgr* from = nullptr)
    {
        // Seq is left out when it is 0 and TitlePath when it is null, so resolution sees a
        // location without these attributes and not one with empty values. The caller owns the
        // result and deletes it.
        AttrValArray attrs;
        attrs.append(AttrVal("Shelf", "printing"));
        attrs.append(AttrVal("Book", book));
        attrs.append(AttrVal("StartEid", JmStr(static_cast<int>(start), "%d")));
        if (seq)
            attrs.append(AttrVal("Seq", JmStr(seq, "%d")));
        if (title)
            attrs.append(AttrVal("TitlePath", title));
        return static_cast<BreviaLoc*>(
            (from ? from : &mgr)->create(InfoLoc::DYNAMIC_LOCID, nullptr, attrs));
    }

    QvmBookId book() { return mgr.lib()->find("pguide", nullptr)->bId(); }

    // The sections titled title, in document order (found by resolving without a start id).
    std::vector<unsigned long> sections(const char* title)
    {
        // Resolving from start 0 leaves several matches in the array but may leave it empty for a
        // single match, whose id is then taken from the location itself. "Setup" gives three ids.
        // A title that matches nothing gives one entry of 0, not an empty list, so callers pass
        // titles known to exist.
        BreviaLoc* probe = loc(0, title);
        JmUlongArray eids;
        probe->resolve(&eids);
        std::vector<unsigned long> all;
        if (eids.length() == 0)
            all.push_back(probe->startEid());
        for (unsigned int i = 0; i < eids.length(); i++)
            all.push_back(eids[i]);
        delete probe;
        return all;
    }

    // A stand-in viewer process of the library (named as the viewer program, owned by us), on
    // the display given or, without one, on the test's.
    pid_t startViewerProcess(const char* library, const char* display)
    {
        std::string script = dir.file("uxt");
        // The script is written on the first call and reused afterwards, so that it is not
        // rewritten while the shell of an earlier process is still reading it.
        if (access(script.c_str(), X_OK) != 0) {
            dir.write("uxt", "#!/bin/sh\nwhile :; do sleep 1; done\n");
            chmod(script.c_str(), 0755);
        }
        pid_t pid = fork();
        if (pid == 0) {
            // This runs in the child after the fork, so the test's own DISPLAY stays as it was.
            if (display)
                setenv("DISPLAY", display, 1);
            execl(script.c_str(), "uxt", "-l", library, static_cast<char*>(nullptr));
            // Reached when execl fails. _exit ends the child without running the exit handlers or
            // flushing the output buffers it copied from the test process.
            _exit(127);
        }
        return pid;
    }
    // Until the manager lists a running viewer of the library.
    bool isListed(const char* library)
    {
        JmStrArray libs;
        // The check is repeated because the forked child does not count as a viewer until its
        // execl has taken effect. A result of 0 or more from find is a position in the list, a
        // negative one means absent.
        return pumpUntil([&] {
            mgr.findRunningBrevias(libs);
            return libs.find(JmStr(library)) >= 0;
        });
    }

    // Declared before the manager, so it is destroyed after it: the library's files still exist
    // while the manager is being taken down.
    TempDir dir;
    BreviaLocMgr mgr;
};

// Answers the warning with Continue from inside its wait, once it shows, noting its text and
// doing first what the user does before answering.
struct WarningAnswer {
    std::string text;
    std::function<void()> first;
    XtIntervalId timer = 0;

    // An Xt timeout fires once, so answer() arms a new one until the dialog is ready. The timer
    // holds a pointer to this object, which therefore has to be disarmed before it goes out of
    // scope.
    void arm() { timer = XtAppAddTimeOut(theApplication->appContext(), 20, answer, this); }
    void disarm()
    {
        // The id is 0 once the timer has fired, which keeps an expired timeout from being removed
        // a second time.
        if (timer)
            XtRemoveTimeOut(timer);
        timer = 0;
    }
    static void answer(XtPointer data, XtIntervalId*)
    {
        auto* self = static_cast<WarningAnswer*>(data);
        self->timer = 0;
        WfMessageDialog* warning = getTheWarningDialog();
        // The dialog can exist without being posted, and be posted before its button is on the
        // screen; a click at that point would be lost. In these cases the check is made again 20
        // ms later.
        if (!warning || !warning->isPosted() || !waitViewable(warning->okButton(), 1)) {
            self->arm();
            return;
        }
        // The text is taken before the callback and the click, since both can change what the
        // dialog shows.
        self->text = warning->messageText();
        if (self->first)
            self->first();
        clickWidget(warning->okButton());
    }
};

TEST(BreviaManager, WithoutTheEngineDataTheSourceIsQuietlyLeftOut)
{
    TempDir dir;
    BreviaLocMgr mgr;
    // The library folder exists and the data folder does not, which makes the missing engine data
    // the reason for the failure. Both output streams are captured and joined, so a message on
    // either one fails the test.
    JmStr config(("defaultLib=" + dir.path() + "|dataDir=" + dir.file("none")).c_str());
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(mgr.init(nullptr, config));
    std::string said =
        testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "");
    EXPECT_FALSE(mgr.initialized());
    EXPECT_EQ(mgr.qvmId(), nullptr);
    EXPECT_EQ(mgr.lib(), nullptr);
}

TEST_F(BreviaSourceTest, ManagerOffersItsShelves)
{
    EXPECT_TRUE(mgr.initialized());
    ASSERT_EQ(mgr.subsetIDs().length(), 1u);
    EXPECT_STREQ(static_cast<char*>(mgr.subsetIDs()[0]), "printing");
    EXPECT_STREQ(static_cast<char*>(mgr.subsetDescs()[0]), "printing bookshelf");
    // Both are null because SetUp passed init no location database, and the index belongs to one.
    EXPECT_EQ(mgr.locDB(), nullptr);
    EXPECT_EQ(mgr.ildb(), nullptr);
    // Shutdown has to bear being repeated: the second call finds the library already gone.
    mgr.shutdown();
    mgr.shutdown();
    EXPECT_EQ(mgr.lib(), nullptr);
}

// A library whose path holds blanks, colons and semicolons shows its shelves and books.
TEST_F(BreviaSourceTest, ALibraryPathMayHoldBlanksColonsAndSemicolons)
{
    // The second name also holds a tab. If the path were split at one of these characters, the
    // shelf count or the shelf's path below would differ.
    for (const char* name : {"my books/lib", "a:b;c d\tlib"}) {
        ASSERT_TRUE(makeLibrary(name)) << name;
        BreviaLocMgr other;
        JmStr config(configFor(dir, dir.file(name)).c_str());
        ASSERT_TRUE(other.init(nullptr, config)) << name;
        ASSERT_EQ(other.lib()->bookShelfsLen(), 1) << name;
        EXPECT_EQ(std::string(other.lib()->bookShelfs(0)->path()),
                  dir.file(name) + "/KWB_bookshelves/printing");
        EXPECT_NE(other.lib()->find("pguide", nullptr), nullptr) << name;
        other.shutdown();
    }
}

TEST_F(BreviaSourceTest, ResolutionFindsElementsByTitle)
{
    std::vector<unsigned long> printer = sections("Adding a Printer");
    std::vector<unsigned long> setup = sections("Setup");
    ASSERT_EQ(printer.size(), 1u);
    ASSERT_EQ(setup.size(), 3u);
    // The title element inside the section carries the same text but is not the section. A
    // location that starts there has to move up to the section and report RESOLVE_CHANGED.
    unsigned long printerTitle = QVMgetNamedChild(book(), printer[0], "TITLE");
    ASSERT_NE(printerTitle, 0u);
    // The start id and the sequence number are what resolving may rewrite, so each row gives them
    // before and after. Sequence 5 among three "Setup" sections becomes 3, the last one, while 2
    // for a title found once becomes 0. An unknown title is BROKEN when a start id was given,
    // which is kept, and NOTFOUND when the start was 0. Letter case and punctuation do not count
    // in the comparison.
    struct Case {
        unsigned long start;
        const char* title;
        int seq;
        const char* book;
        InfoLoc::ResolveType result;
        unsigned long startAfter;
        int seqAfter;
    } cases[] = {
        {printer[0], "Adding a Printer", 0, "pguide", InfoLoc::RESOLVE_OK, printer[0], 0},
        {printer[0], "adding a PRINTER!", 0, "pguide", InfoLoc::RESOLVE_OK, printer[0], 0},
        {printerTitle, "Adding a Printer", 0, "pguide", InfoLoc::RESOLVE_CHANGED, printer[0], 0},
        {setup[1], "Adding a Printer", 0, "pguide", InfoLoc::RESOLVE_CHANGED, printer[0], 0},
        {0, "Adding a Printer", 0, "pguide", InfoLoc::RESOLVE_OK, printer[0], 0},
        {0, "Adding a Printer", 2, "pguide", InfoLoc::RESOLVE_CHANGED, printer[0], 0},
        {0, "Setup", 0, "pguide", InfoLoc::RESOLVE_AMBIGUOUS, setup[0], 0},
        {0, "Setup", 5, "pguide", InfoLoc::RESOLVE_CHANGED, setup[2], 3},
        {0, "Setup", 2, "pguide", InfoLoc::RESOLVE_OK, setup[1], 2},
        {printer[0], "No Such Section", 0, "pguide", InfoLoc::RESOLVE_BROKEN, printer[0], 0},
        {0, "No Such Section", 0, "pguide", InfoLoc::RESOLVE_NOTFOUND, 0, 0},
        {1, nullptr, 0, "pguide", InfoLoc::RESOLVE_OK, 1, 0},
        {0, nullptr, 0, "pguide", InfoLoc::RESOLVE_NOTFOUND, 0, 0},
        {5, "Setup", 0, "nosuchbook", InfoLoc::RESOLVE_BROKEN, 5, 0},
        {0, "Setup", 0, "nosuchbook", InfoLoc::RESOLVE_NOTFOUND, 0, 0},
    };
    for (const Case& c : cases) {
        BreviaLoc* l = loc(c.start, c.title, c.seq, c.book);
        SCOPED_TRACE(std::string(c.title ? c.title : "(none)") + " from " +
                     std::to_string(c.start) + " seq " + std::to_string(c.seq));
        // Resolving comes first because it updates the location in place; the two getters then
        // show its effect.
        EXPECT_EQ(l->resolve(nullptr), c.result);
        EXPECT_EQ(l->startEid(), c.startAfter);
        EXPECT_EQ(l->seqNum(), c.seqAfter);
        delete l;
    }
}

TEST_F(BreviaSourceTest, ResolutionIsCachedWithItsCandidates)
{
    BreviaLoc* l = loc(0, "Setup");
    // Two arrays are used because the second call, answered from the stored result, must still
    // hand over the three candidates to an array that has not seen them.
    JmUlongArray first, second;
    EXPECT_EQ(l->resolve(&first), InfoLoc::RESOLVE_AMBIGUOUS);
    EXPECT_EQ(l->resolve(&second), InfoLoc::RESOLVE_AMBIGUOUS);
    EXPECT_EQ(first.length(), 3u);
    EXPECT_EQ(second.length(), 3u);
    delete l;
}

TEST_F(BreviaSourceTest, TextFormRoundTrips)
{
    // One section has this title, so resolving would turn start 0 and sequence 2 into the
    // section's id and 0. That the text keeps both numbers shows that printing writes the
    // attributes as given.
    BreviaLoc* l = loc(0, "Adding a Printer", 2);
    AttrValArray* attrs = l->rep();
    std::string text = static_cast<char*>(l->printRep());
    BreviaLoc* back = static_cast<BreviaLoc*>(mgr.create(InfoLoc::DYNAMIC_LOCID, nullptr, *attrs));
    EXPECT_EQ(std::string(static_cast<char*>(back->printRep())), text);
    EXPECT_NE(text.find("|Brevia|Shelf=printing|Book=pguide|StartEid=0|Seq=2|"
                        "TitlePath=Adding a Printer"),
              std::string::npos)
        << text;
    // The comparison comes after the texts are taken, since comparing resolves the location it is
    // asked of and could change what it prints.
    EXPECT_TRUE(*back == *l);
    delete attrs;
    delete back;
    delete l;
}

TEST_F(BreviaSourceTest, TitlesOfNewLocationsKeepTheTextFormOneLine)
{
    BreviaLoc l(&mgr, InfoLoc::DYNAMIC_LOCID, nullptr);
    JmStr lib, book("pguide"), shelf("printing");
    JmStrArray path;
    // In the text form "|" separates attributes and a newline ends a record, so either one inside
    // a title would break it up. Both come out as blanks.
    path.append(JmStr("Adding|a\nPrinter"));
    l.init(lib, book, shelf, 5, 5, path, 1, 0);
    std::string text = static_cast<char*>(l.printRep());
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_NE(text.find("TitlePath=Adding a Printer"), std::string::npos) << text;
}

TEST_F(BreviaSourceTest, UnknownAttributesAreReportedAndTheRestTaken)
{
    AttrValArray attrs;
    attrs.append(AttrVal("UseDirectLink", "1"));
    attrs.append(AttrVal("Foo", "x"));
    attrs.append(AttrVal("Book", "pguide"));
    BreviaLoc l(&mgr, InfoLoc::DYNAMIC_LOCID, nullptr);
    testing::internal::CaptureStderr();
    // The false result reports the unknown name but does not end the reading: Book comes after Foo
    // and is still taken. UseDirectLink is accepted, since the captured output names Foo alone.
    EXPECT_FALSE(l.initFromRep(attrs));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "bad BreviaLoc attribute: Foo\n");
    EXPECT_STREQ(static_cast<char*>(l.bookName()), "pguide");
}

TEST_F(BreviaSourceTest, SearchListsSectionsWithTheirTitles)
{
    // The word stands in the printer section and in the first of the "Setup" sections, so two
    // locations are expected, in document order.
    QueryNode* query = phrase("alpha");
    JmStrArray subsets;
    subsets.append(JmStr("printing"));
    InfoLocArray* found = mgr.search(query, subsets, InfoLocMgr::SEARCH_FULLTEXT, -1);
    std::vector<unsigned long> printer = sections("Adding a Printer");
    std::vector<unsigned long> setup = sections("Setup");
    ASSERT_EQ(found->length(), 2u);
    BreviaLoc* first = static_cast<BreviaLoc*>((*found)[0]);
    BreviaLoc* second = static_cast<BreviaLoc*>((*found)[1]);
    EXPECT_STREQ(static_cast<char*>(first->description()), "Adding a Printer");
    EXPECT_STREQ(static_cast<char*>(first->longDescription()), "pguide: Adding a Printer");
    EXPECT_EQ(first->startEid(), printer[0]);
    EXPECT_STREQ(static_cast<char*>(second->description()), "Setup");
    EXPECT_EQ(second->startEid(), setup[0]);
    EXPECT_EQ(first->tryLinkMethod(), 1);
    EXPECT_GE(first->numHits(), 1);
    JmStr why;
    EXPECT_TRUE(first->available(why));
    deleteAll(found);

    // A limit of 1 cuts the two matches to one, while -1 above let both through.
    InfoLocArray* one = mgr.search(query, subsets, 0, 1);
    EXPECT_EQ(one->length(), 1u);
    deleteAll(one);
    // Without a shelf to search, the result is an empty array and not null, so it is released in
    // the same way.
    JmStrArray none;
    InfoLocArray* empty = mgr.search(query, none, InfoLocMgr::SEARCH_FULLTEXT, -1);
    EXPECT_EQ(empty->length(), 0u);
    deleteAll(empty);
    // The query stays with the caller: it served three searches and is deleted here once.
    delete query;
}

// A shelf's book list of 4 GiB and a line (a hole after its one line) is refused whole, not read
// in part past the end of its buffer: the navigator's source starts on the library, lists no
// book of that list and says why in its warning box.
TEST_F(BreviaSourceTest, ABookListOfFourGibibytesIsRefusedWhole)
{
    std::string list = dir.file("lib/KWB_bookshelves/printing/booklist.txt");
    // The size is 2^32 + 64, which a 32-bit length would read as 64, a harmless-looking value.
    // Shifting an off_t keeps the sum from overflowing an int, and the part added by truncate is a
    // hole that takes up no disk space.
    ASSERT_EQ(truncate(list.c_str(), (off_t(1) << 32) + 64), 0);
    BreviaLocMgr fresh;
    JmStr config(configFor(dir, dir.file("lib")).c_str());
    // The result is not checked, because what matters is that no book of this list is found,
    // whether or not a library was opened; hence the test for null in the next statement.
    fresh.init(nullptr, config);
    EXPECT_EQ(fresh.lib() ? fresh.lib()->find("pguide", nullptr) : nullptr, nullptr);
    WfMessageDialog* warning = getTheWarningDialog();
    ASSERT_NE(warning, nullptr);
    ASSERT_TRUE(warning->isPosted());
    std::string said = warning->messageText();
    EXPECT_NE(said.find(list + ": larger than 16777216 bytes"), std::string::npos) << said;
    // The warning dialog is shared by the whole application, so it is taken down before another
    // test looks at whether it is posted.
    warning->unpost();
}

// Books whose sections are titled by another element than TITLE, as DebianDoc's and
// LinuxDoc's by HEADING: with the book list's "titletag" their hits are listed by section;
// without it the book has no sections, and its hits are listed once, as the whole book under
// its own title with the count of the whole book. A page whose only TITLE heads its head (as
// in HTML) lists its hits once too, as the whole page. Every hit listed opens: a whole book at
// its start.
TEST_F(BreviaSourceTest, HitsOutsideSectionsAreListedForTheWholeBook)
{
    const char notes[] = "<!DOCTYPE notes [\n"
                         "<!ELEMENT notes - - (titlepag, chapt+)>\n"
                         "<!ELEMENT titlepag - - (heading, p)>\n"
                         "<!ELEMENT chapt - - (heading, p+)>\n"
                         "<!ELEMENT (heading|p) - - (#PCDATA)>\n"
                         "]>\n"
                         "<notes><titlepag><heading>Field Notes</heading><p>By a quokka "
                         "watcher, with a long title page that is no title.</p></titlepag>"
                         "<chapt><heading>Mornings</heading><p>quokka one</p><p>quokka two</p>"
                         "</chapt><chapt><heading>Evenings</heading><p>quokka three</p></chapt>"
                         "</notes>\n";
    const char page[] = "<!DOCTYPE page [\n"
                        "<!ELEMENT page - - (head, body)>\n<!ELEMENT head - - (title)>\n"
                        "<!ELEMENT body - - (p+)>\n<!ELEMENT (title|p) - - (#PCDATA)>\n"
                        "]>\n"
                        "<page><head><title>Marsupial Page</title></head>"
                        "<body><p>a quokka</p><p>two quokka words: quokka</p></body></page>\n";
    std::string shelf = dir.file("lib/KWB_bookshelves/printing");
    SpawnStreams quiet;
    quiet.quietErrors = true;
    // Each book is compiled once. The cases below differ in the list entry alone, so any
    // difference between the two "notes" results comes from the titletag.
    for (const auto& source : {std::make_pair("notes", notes), std::make_pair("page", page)})
        ASSERT_EQ(runProgramStatus({VORDIX_BINARY_DIR "/bookc", "compile", shelf, source.first,
                                    dir.write(std::string(source.first) + ".sgml", source.second)},
                                   quiet),
                  0);
    // The counts can be checked against the sources: "quokka" stands once in the title page of the
    // notes, twice in Mornings and once in Evenings, which makes 4 for the whole book. The page
    // has one in its first paragraph and two in its second, 3 together, under the list's alias and
    // not its own title.
    struct Case {
        const char* line;
        std::vector<std::string> titles;
        std::vector<int> hits;
    } cases[] = {
        {"<BOOK name=notes alias=\"Field Notes Book\">", {"Field Notes Book"}, {4}},
        {"<BOOK name=notes alias=\"Field Notes Book\" titletag=HEADING>",
         {"Field Notes", "Mornings", "Evenings"},
         {1, 2, 1}},
        {"<BOOK name=page alias=\"A Page\">", {"A Page"}, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        dir.write("lib/KWB_bookshelves/printing/booklist.txt", std::string(c.line) + "\n");
        // The fixture's manager was initialized with the earlier book list, so each case needs a
        // new one that reads the list just written.
        BreviaLocMgr fresh;
        JmStr config(configFor(dir, dir.file("lib")).c_str());
        ASSERT_TRUE(fresh.init(nullptr, config));
        QueryNode* query = phrase("quokka");
        JmStrArray subsets;
        subsets.append(JmStr("printing"));
        InfoLocArray* found = fresh.search(query, subsets, InfoLocMgr::SEARCH_FULLTEXT, -1);
        std::vector<std::string> titles;
        std::vector<int> hits;
        for (unsigned int i = 0; i < found->length(); i++) {
            auto* loc = static_cast<BreviaLoc*>((*found)[i]);
            titles.push_back(static_cast<char*>(loc->description()));
            hits.push_back(loc->numHits());
            EXPECT_EQ(loc->resolve(nullptr), InfoLoc::RESOLVE_OK) << titles.back();
            // A case with a single title is one whose hits belong to the whole book, and that
            // location starts at element 1.
            if (c.titles.size() == 1)
                EXPECT_EQ(loc->startEid(), 1u);
        }
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(hits, c.hits);
        deleteAll(found);
        delete query;
    }
}

TEST_F(BreviaSourceTest, NarrowingKeepsHiddenBooksHidden)
{
    JmBook* guide = mgr.lib()->find("pguide", nullptr);
    // Set before the search, so that a search that shows or hides books for its own use and then
    // resets the flag to a fixed value would be noticed afterwards.
    guide->setBHidden(1);
    BreviaLoc* whole = loc(1, nullptr);
    BreviaLoc* printer = loc(0, "Adding a Printer");
    InfoLocArray locs;
    locs.append(whole);
    locs.append(printer);
    // "three" stands in the innermost "Setup" section. The whole book contains it and the printer
    // section does not, so one of the two locations is kept.
    QueryNode* query = phrase("three");
    JmStrArray subsets;
    subsets.append(JmStr("printing"));
    InfoLocArray* kept = mgr.searchInLocs(query, locs, subsets, InfoLocMgr::SEARCH_FULLTEXT);
    ASSERT_EQ(kept->length(), 1u);
    EXPECT_TRUE(*(*kept)[0] == *whole);
    EXPECT_EQ(guide->bHidden(), 1);
    // The kept locations are separate objects from those passed in: both sets are deleted here.
    deleteAll(kept);
    delete query;
    delete whole;
    delete printer;
}

TEST_F(BreviaSourceTest, OpeningALocationSendsTheViewRequest)
{
    // The double has to own the viewer's selection before the location is opened; otherwise the
    // manager would find no viewer and try to start one.
    ViewerDouble viewer(theApplication->display());
    BreviaLoc* l = loc(0, "Adding a Printer");
    l->launchView();
    // The id is read after launchView, because the location was made with start 0 and gets its
    // real id by being resolved.
    std::string expected =
        "command=\"view\" book=\"pguide\" shelf=\"printing\" attribute=\"idmatch(" +
        std::to_string(l->startEid()) + ")\" style=\"\" restricted=\"0\"";
    EXPECT_EQ(viewer.request(), expected);
    EXPECT_TRUE(mgr.breviaStarted());
    delete l;
}

TEST_F(BreviaSourceTest, OtherRequestsReachTheViewerToo)
{
    ViewerDouble viewer(theApplication->display());
    // Lambdas without captures convert to plain function pointers, which lets requests with
    // different parameters share one table. The 1 given to the close request arrives in the
    // "restricted" field; fields a request does not use are sent as empty strings.
    struct Case {
        int (*send)();
        const char* command;
        int restricted;
    } cases[] = {
        {[] { return KWBBreviaCloseViewersMsg(1); }, "closeviewers", 1},
        {[] { return KWBBreviaLibraryMsg(); }, "library", 0},
        {[] { return KWBBreviaInitMsg(); }, "init", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.send(), 1);
        EXPECT_EQ(viewer.request(), std::string("command=\"") + c.command +
                                        "\" book=\"\" shelf=\"\" attribute=\"\" style=\"\" "
                                        "restricted=\"" +
                                        std::to_string(c.restricted) + "\"");
    }
}

TEST_F(BreviaSourceTest, WithoutViewerOrViewerProgramARequestFails)
{
    // The value is copied because setenv may invalidate the pointer getenv returned. The pointer
    // itself then serves only to tell an unset variable from an empty one, so that the right state
    // is restored.
    const char* saved = getenv("BREVIAROOT");
    std::string root = saved ? saved : "";
    setenv("BREVIAROOT", dir.path().c_str(), 1);
    // No double owns the selection here, and the folder BREVIAROOT now names holds no viewer
    // program, so the request can neither be delivered nor wait for a new viewer. The check is not
    // a fatal one, so the variable is restored even when it fails.
    EXPECT_EQ(KWBBreviaBookMsg("pguide", "printing", "idmatch(1)", "", 0), 0);
    if (saved)
        setenv("BREVIAROOT", root.c_str(), 1);
    else
        unsetenv("BREVIAROOT");
}

TEST_F(BreviaSourceTest, RegistryMakesTheManagerFromItsConfiguration)
{
    InfoTypeMgr registry;
    JmStrArray configs;
    // The registry picks the type by the name before the first "|"; what follows is the same text
    // that init gets directly in the other tests.
    configs.append(JmStr(("Brevia|" + configFor(dir, dir.file("lib"))).c_str()));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(registry.init(JmStr(), configs));
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("not available"), std::string::npos);
    InfoLocMgr* made = nullptr;
    for (int i = 0; i < registry.numTypes(); i++)
        if (registry.type(i)->typeStr() == JmStr("Brevia"))
            made = registry.type(i);
    ASSERT_NE(made, nullptr);
    // The text form starts with the location's key and its type, which selects the manager that
    // reads the remaining attributes.
    InfoLoc* back = registry.makeInfoLoc(
        "c1|Brevia|Shelf=printing|Book=pguide|StartEid=1|TitlePath=Printing Guide");
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(static_cast<char*>(back->description()), "Printing Guide");
    delete back;
}

TEST_F(BreviaSourceTest, RootLocationCarriesTheBookTitle)
{
    // With start 0 and no resolution yet, the location counts as the root. Resolving gives it the
    // section's id, and the same question is then answered with false.
    BreviaLoc* l = loc(0, "Adding a Printer");
    // Comparisons resolve only the location they are asked of.
    EXPECT_TRUE(l->isRoot());
    ASSERT_EQ(l->resolve(nullptr), InfoLoc::RESOLVE_OK);
    BreviaLoc* root = static_cast<BreviaLoc*>(l->getRootLoc());
    EXPECT_TRUE(root->isRoot());
    EXPECT_FALSE(l->isRoot());
    EXPECT_EQ(root->startEid(), 1u);
    ASSERT_EQ(root->titlePath().length(), 1u);
    EXPECT_STREQ(static_cast<char*>(root->titlePath()[0]), "Printing Guide");
    EXPECT_STREQ(static_cast<char*>(root->description()), "Printing Guide");
    EXPECT_TRUE(root->contains(*l));
    EXPECT_FALSE(l->contains(*root));
    EXPECT_TRUE(*root < *l);
    EXPECT_FALSE(*l < *root);
    delete root;
    delete l;
    // A book that cannot be found does not make the description fail; the text names the book
    // instead.
    BreviaLoc* missing = loc(1, nullptr, 0, "nosuchbook");
    EXPECT_STREQ(static_cast<char*>(missing->description()), "Unavailable book: nosuchbook");
    delete missing;
}

TEST_F(BreviaSourceTest, LastSectionContainsEverythingAfterIt)
{
    std::vector<unsigned long> setup = sections("Setup");
    BreviaLoc* last = loc(setup[1], "Setup", 2);
    BreviaLoc* inner = loc(setup[2], "Setup", 3);
    BreviaLoc* printer = loc(0, "Adding a Printer");
    // Zero means that no sibling follows, so nothing bounds the last section on the right.
    // Containment has to take that as an open end: compared as an ordinary id, 0 would shut out
    // the inner section.
    EXPECT_EQ(last->realRightSibling(setup[2], nullptr), 0u);
    EXPECT_TRUE(last->contains(*inner));
    EXPECT_FALSE(last->contains(*printer));
    delete last;
    delete inner;
    delete printer;
}

TEST_F(BreviaSourceTest, AvailabilityNamesWhatIsMissingAndIsComputedOnce)
{
    // Each row gets one step further than the one before: the shelf is missing, then the book on a
    // known shelf, then the title in a known book. The texts are compared by their beginnings, as
    // more may follow.
    struct Case {
        const char* shelf;
        const char* book;
        const char* title;
        const char* reasonStart;
    } cases[] = {
        {"nosuchshelf", "pguide", "Setup", "Couldn't find BreVia bookshelf nosuchshelf"},
        {"printing", "nosuchbook", "Setup",
         "Couldn't find book nosuchbook in shelf printing.\n"
         "I cannot determine"},
        {"printing", "pguide", "No Such Section", "This link seems to be broken."},
    };
    for (const Case& c : cases) {
        AttrValArray attrs;
        attrs.append(AttrVal("Shelf", c.shelf));
        attrs.append(AttrVal("Book", c.book));
        attrs.append(AttrVal("StartEid", "0"));
        attrs.append(AttrVal("TitlePath", c.title));
        InfoLoc* l = mgr.create(InfoLoc::DYNAMIC_LOCID, nullptr, attrs);
        JmStr why;
        EXPECT_FALSE(l->available(why));
        EXPECT_EQ(std::string(static_cast<char*>(why)).rfind(c.reasonStart, 0), 0u) << why;
        delete l;
    }
    BreviaLoc* good = loc(0, "Adding a Printer");
    JmStr why;
    EXPECT_TRUE(good->available(why));
    // With the books folder removed, a second look at the files would find nothing to open, so the
    // answer below has to come from the first call.
    ASSERT_EQ(runProgramStatus({"rm", "-rf", dir.file("lib/KWB_bookshelves/printing/books")},
                               SpawnStreams()),
              0);
    EXPECT_TRUE(good->available(why));
    delete good;
}

TEST_F(BreviaSourceTest, IndexBuiltFromTheDatabaseFindsContainers)
{
    std::string root = "K1|Brevia|Shelf=printing|Book=pguide|StartEid=1\n";
    std::string setup = "K2|Brevia|Shelf=printing|Book=pguide|StartEid=0|Seq=2|TitlePath=Setup\n";
    std::string broken = "K3|Brevia|Shelf=printing|Book=pguide|StartEid=0|TitlePath=Gone\n";
    dir.write("links", root + setup + broken);
    // The keys file gives the byte offset of each record in the links file. The first record is 48
    // bytes long with its newline and the second 70, so K2 is at 48 and K3 at 118. The offsets are
    // computed from the strings so that they follow a change to the records.
    dir.write("links.keys", "K1 0\nK2 " + std::to_string(root.size()) + "\nK3 " +
                                std::to_string(root.size() + setup.size()) + "\n");
    JmStrArray configs;
    configs.append(JmStr(("Brevia|" + configFor(dir, dir.file("lib"))).c_str()));
    {
        InfoTypeMgr registry;
        testing::internal::CaptureStderr();
        // The registry starts without the index file and merely reports it as missing, which is
        // what allows the index to be built from a registry that is already running.
        ASSERT_TRUE(registry.init(JmStr(dir.file("links").c_str()), configs));
        EXPECT_NE(testing::internal::GetCapturedStderr().find(dir.file("links") +
                                                              ".ildb: No such file or directory"),
                  std::string::npos);
        BreviaLocMgr* made = static_cast<BreviaLocMgr*>(registry.type(0));
        BreviaLocDB index(made);
        FILE* out = fopen(dir.file("links.ildb").c_str(), "w");
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(index.build(registry.db(), out), 1);
        // Closing the file writes out what is still buffered, so that the second registry, made
        // below, reads a complete index.
        fclose(out);
    }
    InfoTypeMgr registry;
    ASSERT_TRUE(registry.init(JmStr(dir.file("links").c_str()), configs));
    BreviaLocMgr* made = static_cast<BreviaLocMgr*>(registry.type(0));
    ASSERT_NE(made->ildb(), nullptr);
    // These ids come from the fixture's own manager. They hold for the registry's manager too,
    // since both work on the same compiled book.
    std::vector<unsigned long> setups = sections("Setup");
    AttrValArray attrs;
    attrs.append(AttrVal("Shelf", "printing"));
    attrs.append(AttrVal("Book", "pguide"));
    attrs.append(AttrVal("StartEid", JmStr(static_cast<int>(setups[2]), "%d")));
    InfoLoc* inner = made->create(InfoLoc::DYNAMIC_LOCID, nullptr, attrs);
    InfoLocArray found;
    // The location is the third "Setup" section, which lies inside the second. K2 names the second
    // through Seq=2 and K1 the whole book, hence this order; K3, whose title matches nothing, does
    // not appear.
    inner->getContainers(found);
    std::vector<std::string> cookies;
    for (unsigned int i = 0; i < found.length(); i++) {
        cookies.push_back(static_cast<char*>(found[i]->cookie()));
        delete found[i];
    }
    EXPECT_EQ(cookies, (std::vector<std::string> {"K2", "K1"}));
    delete inner;
}

// Viewer processes of other libraries, seen in the process table: one on this display may be
// the owner of its selection, and the user is warned when one owns it; one on another display
// (another user's, another test's) is no reason for a warning; nor is any when no viewer owns
// this display's selection: the navigator then starts its own quietly.
TEST_F(BreviaSourceTest, AViewerOfAnotherLibraryIsWarnedAboutOnlyWhenItMayServeThisDisplay)
{
    pid_t far = startViewerProcess("/books/farlib", ":4242");
    ASSERT_GT(far, 0);
    // Once it runs as the viewer program, it is not listed: it is on another display.
    KWBBreviaInit(theApplication->display());
    std::string comm = "/proc/" + std::to_string(far) + "/comm";
    // Until its exec the child still bears the test program's name and would be missing from the
    // list for that reason alone. Waiting for the new name makes the check below depend on the
    // display.
    ASSERT_TRUE(pumpUntil([&] {
        std::ifstream in(comm);
        std::string name;
        return std::getline(in, name) && name == "uxt";
    }));
    JmStrArray listed;
    mgr.findRunningBrevias(listed);
    EXPECT_LT(listed.find(JmStr("/books/farlib")), 0);
    pid_t near = -1;
    // The order matters: the viewer on this display is started at the first row that wants it and
    // then runs to the end, so the row without it has to come first.
    const struct {
        bool nearRuns, owned, warned;
    } cases[] = {{false, true, false}, {true, true, true}, {true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.nearRuns ? "a viewer of this display" : "none here") +
                     (c.owned ? ", the selection owned" : ", no owner"));
        if (c.nearRuns && near < 0) {
            near = startViewerProcess("/books/otherlib", nullptr);
            EXPECT_TRUE(isListed("/books/otherlib"));
        }
        // The double lasts for one pass of the loop and gives up the selection when it is
        // destroyed, which leaves the next row to begin without an owner.
        std::unique_ptr<ViewerDouble> viewer(c.owned ? new ViewerDouble(theApplication->display())
                                                     : nullptr);
        BreviaLocMgr fresh;
        JmStr config(configFor(dir, dir.file("lib")).c_str());
        ASSERT_TRUE(fresh.init(nullptr, config));
        WarningAnswer continued;
        // Armed beforehand because maybeStartBrevia does not return while the warning waits for
        // its answer; the timer runs inside that wait. If no warning appears, the text stays empty
        // and disarm() drops the timer.
        continued.arm();
        fresh.maybeStartBrevia();
        continued.disarm();
        bool warned = continued.text.rfind("ULMO BreVia is already", 0) == 0;
        EXPECT_EQ(warned, c.warned);
        // The stand-in viewer program takes no selection: only the double makes it start.
        EXPECT_EQ(fresh.breviaStarted(), c.owned);
        // A viewer that does not take the selection can lead to an error box, which is closed so
        // that it does not stay posted for the next row.
        if (WfMessageDialog* error = getTheErrorDialog())
            error->unpost();
    }
    for (pid_t pid : {far, near}) {
        // Ending a process is not enough: waitpid also collects it, so that no dead entry stays in
        // the process table that other tests search for viewers.
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

// With a viewer of another library running, a book opened waits for the warning's answer: the
// other viewer gets nothing, the user quits it and presses Continue, and the request goes to
// this library's viewer, started after the answer (a stand-in that runs until the test ends
// it; the test's window takes the selection for it).
TEST_F(BreviaSourceTest, ARequestWaitsForTheOtherLibrarysWarningToBeAnswered)
{
    std::string pidFile = dir.file("viewer.pid");
    std::string viewer =
        dir.write("viewer", "#!/bin/sh\necho $$ > \"" + pidFile + "\"\nexec sleep 600\n");
    chmod(viewer.c_str(), 0755);
    BreviaLocMgr starting;
    JmStr config(configFor(dir, dir.file("lib"), viewer).c_str());
    ASSERT_TRUE(starting.init(nullptr, config));
    pid_t other = startViewerProcess("/books/otherlib", nullptr);
    // The other viewer has to be in the list before the location is opened, or there would be no
    // cause for the warning under test.
    ASSERT_TRUE(isListed("/books/otherlib"));
    KWBBreviaInit(theApplication->display(), theApplication->appContext());
    auto otherViewer = std::make_unique<ViewerDouble>(theApplication->display());
    // This start value tells a callback that did not run, which leaves "none", from one that found
    // no request waiting, which gives an empty string.
    std::string heldBack = "none";
    // Runs from the warning's callback and again after launchView, in case no warning came up. The
    // second run changes nothing: the double is already released and the id is -1.
    auto quitOther = [&] {
        otherViewer.reset();
        if (other > 0) {
            kill(other, SIGTERM);
            waitpid(other, nullptr, 0);
        }
        other = -1;
    };
    WarningAnswer continued;
    continued.first = [&] {
        // Read while the double still exists, since quitOther() destroys it. An empty text shows
        // that nothing was sent to the other library's viewer before the answer.
        heldBack = otherViewer->request();
        quitOther();
    };
    continued.arm();
    BreviaLoc* place =
        loc(sections("Adding a Printer")[0], "Adding a Printer", 0, "pguide", &starting);
    place->launchView();
    continued.disarm();
    quitOther();
    EXPECT_EQ(continued.text.rfind("ULMO BreVia is already", 0), 0u) << continued.text;
    EXPECT_EQ(heldBack, "");
    // This library's viewer takes the selection once started: the request is handed to it.
    ViewerDouble started(theApplication->display());
    std::string request;
    // The request may arrive some time after the selection has been taken, so events are processed
    // until the double holds a text that is not empty.
    EXPECT_TRUE(pumpUntil([&] { return !(request = started.request()).empty(); }));
    EXPECT_NE(request.find("pguide"), std::string::npos) << request;
    EXPECT_NE(request.find("view"), std::string::npos) << request;
    delete place;
    if (WfMessageDialog* error = getTheErrorDialog())
        error->unpost();
    std::ifstream standIn(pidFile);
    pid_t pid = 0;
    // If the file is missing or holds no number yet, nothing is signalled. The test for a positive
    // id matters because kill with 0 would reach the test's own process group.
    if (standIn >> pid && pid > 0)
        kill(pid, SIGTERM);
}

} // namespace
