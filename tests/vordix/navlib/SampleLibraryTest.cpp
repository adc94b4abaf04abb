// The sample navigation library in data/navlib, read through the navigator's own readers:
// the registry and its location database, the three structure models, and the task-card
// keyword index. Every location must name something this machine has.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "locations/framework/AttrValArray.h"
#include "vordix/models/HowToModel.h"
#include "vordix/models/IndexModel.h"
#include "vordix/models/VerbNoun.h"
#include "locations/framework/InfoLoc.h"
#include "locations/framework/InfoLocDB.h"
#include "locations/framework/InfoLocMgr.h"
#include "locations/framework/InfoTypeMgr.h"
#include "vordix/models/JmTreeModel.h"
#include "locations/sources/ProcessRunner.h"
#include "locations/framework/QueryNode.h"
#include "locations/framework/QueryParser.h"
#include "vordix/models/StructsFile.h"
#include "../../support/TempDir.h"
#include "vordix_build_paths.h"
#include "support/ReadFile.h"
#include "support/XTestSupport.h"
#include "platform/wf/WfApp.h"

namespace {

// The online-book sources need the application (their engine context takes its display).
int testArgc = 1;
// A writable array, not a literal, since argv entries are char pointers. Count and vector have
// static storage because the application gets their addresses, and the vector ends in the
// customary null.
char testProgram[] = "navlibtest";
char* testArgv[] = {testProgram, nullptr};
// Registered during static initialization, so it is in place before the tests run. GoogleTest owns
// the environment and deletes it, and the lambda puts off creating the application until the
// environment calls it.
const ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(
    new XTestApplication([] { new WfApp("Vordix", &testArgc, testArgv); }));

// The macro must expand to a string literal, as it is joined to the path by literal concatenation.
const std::string libDir = VORDIX_SOURCE_DIR "/data/navlib";
// The online-book library the run script names: compiled at build time into the build tree.
const std::string bookLib = VORDIX_BINARY_DIR "/samples/brevia";
const std::string cardDir = VORDIX_SOURCE_DIR "/data/taskcards";

// Names come in whatever order readdir gives, so callers that compare lists must sort them. A
// directory that cannot be opened gives an empty list, and names starting with a dot are left out,
// which also drops "." and "..".
std::vector<std::string> entries(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// stat follows symbolic links, so a link to a regular file counts and a dangling one does not.
bool isFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Copies by the string's own length, so the result no longer depends on the JmStr, which may be a
// temporary.
std::string str(const JmStr& s)
{
    return std::string(s, s.length());
}

// The cookies of a How-Do-I pair, an index term or a tree node.
template <class Item>
std::vector<std::string> cookiesOf(const Item* item)
{
    std::vector<std::string> out;
    for (int i = 0; i < item->numInfoLocs(); i++)
        out.push_back(str(item->infoLoc(i)));
    return out;
}

// The library's releases: its directories that hold a "structs" file.
std::vector<std::string> releases()
{
    std::vector<std::string> out;
    for (const std::string& name : entries(libDir))
        if (isFile(libDir + "/" + name + "/structs"))
            out.push_back(name);
    return out;
}

// Gives an empty string both when there is no release and when there are several, so callers need
// one check before they build paths from it.
std::string onlyRelease()
{
    std::vector<std::string> all = releases();
    return all.size() == 1 ? all[0] : std::string();
}

// The cookies of the key file, in file order.
std::vector<std::string> keyCookies(const std::string& keysPath)
{
    std::istringstream in(readFile(keysPath));
    std::vector<std::string> cookies;
    std::string cookie, offset;
    // A record is a cookie and an offset parted by white space. The offset is read just to step
    // over it: "a 0" followed by "b 25" gives a and b. A last cookie without an offset is dropped.
    while (in >> cookie >> offset)
        cookies.push_back(cookie);
    return cookies;
}

// A loaded How-Do-I model: the model leaves its pairs to whoever loaded it.
struct LoadedHowTo {
    explicit LoadedHowTo(const JmStr& text) { model.initFrom(text); }
    // The destructor body runs before the member is destroyed, so the pairs are released while the
    // model still exists. Pointers taken from the model must not outlive this object.
    ~LoadedHowTo() { model.clear(); }
    HowToModel model;
};

// Opens the library afresh for each test, since GoogleTest builds a new fixture object every time.
// A fatal failure in SetUp keeps the test body from running, so tests can use the registry and the
// paths without checking them again.
class SampleLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        release = onlyRelease();
        ASSERT_FALSE(release.empty()) << "data/navlib must hold exactly one release";
        releaseDir = libDir + "/" + release;
        // The configuration strings the navigator builds for this library and release.
        JmStrArray configs;
        // A configuration string starts with the kind of location, followed by name=value
        // settings, all parted by vertical bars.
        configs.append(JmStr(("TaskCard|defaultLib=" + cardDir + "|defaultOS=" + release).c_str()));
        configs.append(JmStr("ManPage|path="));
        configs.append(JmStr("URL|browser=|netAvailable=1"));
        configs.append(JmStr("RelNotes|path="));
        // The viewer is a program that just exits with success, so nothing would appear on the
        // screen if one were started.
        configs.append(JmStr(("Brevia|defaultLib=" + bookLib +
                              "|dataDir=" VORDIX_SOURCE_DIR "/data/jqr|viewer=/bin/true")
                                 .c_str()));
        ASSERT_TRUE(registry.init(JmStr((releaseDir + "/structs.refs").c_str()), configs));
        ASSERT_NE(registry.db(), nullptr);
    }

    // The caller owns the location that the database returns. An unknown cookie gives a null
    // pointer, which tests must check before use.
    std::unique_ptr<InfoLoc> find(const std::string& cookie)
    {
        return std::unique_ptr<InfoLoc>(registry.db()->find(JmStr(cookie.c_str())));
    }

    // Uses EXPECT because ASSERT can only be used in functions returning void. After a failed read
    // the test goes on with whatever text holds.
    JmStr structText(const char* ending)
    {
        JmStr text;
        EXPECT_TRUE(StructsFile::read((releaseDir + "/structs" + ending).c_str(), text)) << ending;
        return text;
    }

    // Every location the searchable manager of that kind finds for the query.
    std::vector<std::string> searchTitles(const char* kind, const char* query)
    {
        InfoLocMgr* mgr = nullptr;
        for (int i = 0; i < registry.numTypes(); i++)
            if (registry.type(i)->typeStr() == JmStr(kind))
                mgr = registry.type(i);
        // EXPECT records the failure but does not leave the function, so the null check below has
        // to.
        EXPECT_NE(mgr, nullptr) << kind;
        if (!mgr)
            return {};
        QueryParser parser;
        JmStr error;
        QueryNode* parsed = parser.parse(JmStr(query), error);
        JmStrArray subsets;
        InfoLocArray* found = mgr->search(parsed, subsets, 0, -1);
        // The parsed query is freed only after the search has used it, and through the parser's
        // own function, as it may be a tree of nodes.
        QueryParser::freeQueryNodes(parsed);
        std::vector<std::string> titles;
        // The search may return null, which counts as no results. The description is copied before
        // its location is deleted, and the array goes last because it holds just pointers.
        for (unsigned int i = 0; found && i < found->length(); i++) {
            titles.push_back(str((*found)[i]->description()));
            delete (*found)[i];
        }
        delete found;
        return titles;
    }

    std::string release;
    std::string releaseDir;
    InfoTypeMgr registry;
};

TEST_F(SampleLibrary, EveryKeyFindsTheLocationOfItsLine)
{
    std::vector<std::string> cookies = keyCookies(releaseDir + "/structs.refs.keys");
    // Guards against a file that reads as empty or nearly so, which would let the loop below pass
    // without testing much.
    ASSERT_GT(cookies.size(), 40u);
    std::istringstream refs(readFile(releaseDir + "/structs.refs"));
    size_t lines = 0;
    // getline also counts a last line that lacks its newline, so the total should match the number
    // of keys either way.
    for (std::string line; std::getline(refs, line);)
        lines++;
    EXPECT_EQ(lines, cookies.size());
    for (size_t i = 0; i < cookies.size(); i++) {
        if (i > 0) {
            // The strict comparison rules out duplicates as well as wrong order. std::string
            // compares bytes as unsigned values, whatever the locale.
            EXPECT_LT(cookies[i - 1], cookies[i]) << "keys out of byte order";
        }
        std::unique_ptr<InfoLoc> loc = find(cookies[i]);
        ASSERT_NE(loc, nullptr) << cookies[i];
        // Finding something is not enough: a wrong offset in the key file could lead to another
        // line, whose cookie would then differ from the one asked for.
        EXPECT_EQ(str(loc->cookie()), cookies[i]);
    }
    EXPECT_EQ(find("no.such.cookie"), nullptr);
}

TEST_F(SampleLibrary, StructureFilesNameOnlyLocationsOfTheDatabase)
{
    // A set, because the same cookie may be listed by a task, an index term and a tree node, and
    // one lookup for it will do.
    std::set<std::string> cookies;
    auto addAll = [&cookies](const std::vector<std::string>& list) {
        cookies.insert(list.begin(), list.end());
    };
    LoadedHowTo loaded(structText(".howto"));
    const HowToModel& howTo = loaded.model;
    for (int i = 0; i < howTo.numPairs(); i++)
        addAll(cookiesOf(howTo.pair(i)));
    IndexModel index;
    index.initFrom(structText(".index"));
    for (int i = 0; i < index.numConcepts(); i++)
        addAll(cookiesOf(index.concepts(i)));
    JmTreeModel tree;
    tree.init(structText(".tree"));
    for (int i = 0; i < tree.numNodes(); i++)
        addAll(cookiesOf(tree.find(i)));
    ASSERT_GT(cookies.size(), 40u);
    for (const std::string& c : cookies)
        EXPECT_NE(find(c), nullptr) << c;
}

// The cross-references find the structure entries of a result through its pointers: every
// entry's location points back at it, as "H" verb/noun (blanks as '_'), "I" concept id or
// "T" node id; and a manual page found by a search leads to its stored location.
TEST_F(SampleLibrary, LocationsPointBackAtTheEntriesThatListThem)
{
    // A missing location or one without pointers counts as not pointing back. The list is reached
    // through loc, which stays alive until the lambda returns.
    auto pointsAt = [this](const std::string& cookie, const std::string& entry) {
        std::unique_ptr<InfoLoc> loc = find(cookie);
        const JmStrArray* list = loc ? loc->pointers() : nullptr;
        for (unsigned int i = 0; list && i < list->length(); i++)
            if (str((*list)[i]) == entry)
                return true;
        return false;
    };
    LoadedHowTo loaded(structText(".howto"));
    for (int i = 0; i < loaded.model.numPairs(); i++) {
        const VerbNoun* pair = loaded.model.pair(i);
        // Verb "copy" and noun "files" give "Hcopy/files". Blanks are replaced after joining, so
        // those inside either word become underscores too.
        std::string entry = "H" + str(pair->verb()) + "/" + str(pair->noun());
        std::replace(entry.begin(), entry.end(), ' ', '_');
        for (const std::string& c : cookiesOf(pair))
            EXPECT_TRUE(pointsAt(c, entry)) << c << " " << entry;
    }
    IndexModel index;
    index.initFrom(structText(".index"));
    for (int i = 0; i < index.numConcepts(); i++)
        for (const std::string& c : cookiesOf(index.concepts(i)))
            EXPECT_TRUE(pointsAt(c, "I" + str(index.concepts(i)->uniqueID()))) << c;
    JmTreeModel tree;
    tree.init(structText(".tree"));
    // The entry for a node with id copy.files is "Tcopy.files"; index terms work alike, with
    // "Iterm.files.copying" for that concept.
    for (int i = 0; i < tree.numNodes(); i++)
        for (const std::string& c : cookiesOf(tree.find(i)))
            EXPECT_TRUE(pointsAt(c, "T" + str(tree.find(i)->id()))) << c;

    InfoLocMgr* man = nullptr;
    for (int i = 0; i < registry.numTypes(); i++)
        if (registry.type(i)->typeStr() == JmStr("ManPage"))
            man = registry.type(i);
    ASSERT_NE(man, nullptr);
    AttrValArray attrs;
    attrs.append(AttrVal(JmStr("Cmd"), JmStr("cp")));
    attrs.append(AttrVal(JmStr("Section"), JmStr("1")));
    // This location is built from command and section alone, with no stored cookie, so the way to
    // its database entry must come from getContainers.
    std::unique_ptr<InfoLoc> found(man->create(InfoLoc::DYNAMIC_LOCID, nullptr, attrs));
    InfoLocArray containers;
    found->getContainers(containers);
    ASSERT_EQ(containers.length(), 1u);
    // The test takes over the location in the array. The length check above comes first, so that
    // the index is valid and no second location is left unfreed.
    std::unique_ptr<InfoLoc> stored(containers[0]);
    EXPECT_EQ(str(stored->cookie()), "man.cp.1");
    EXPECT_TRUE(pointsAt("man.cp.1", "Hcopy/files"));
}

TEST_F(SampleLibrary, HowDoITableOffersTheDocumentedTasks)
{
    LoadedHowTo loaded(structText(".howto"));
    const HowToModel& howTo = loaded.model;
    struct Task {
        const char* verb;
        const char* noun;
        std::vector<std::string> cookies;
    };
    // The cookies are compared as vectors, so their order within a task matters as much as their
    // presence.
    const Task tasks[] = {
        {"copy", "files", {"man.cp.1", "tc.copy-files", "web.coreutils-manual"}},
        {"print", "file", {"man.pr.1", "man.lp.4", "tc.print-file"}},
        {"open", "terminal", {"app.xterm", "man.xterm.1", "web.xterm-faq"}},
        {"show", "clock", {"app.xclock", "man.xclock.1"}},
        {"calculate", "numbers", {"app.xcalc", "man.xcalc.1"}},
    };
    for (const Task& t : tasks) {
        VerbNoun* pair =
            howTo.findVerbNoun(howTo.findVerb(JmStr(t.verb)), howTo.findNoun(JmStr(t.noun)));
        ASSERT_NE(pair, nullptr) << t.verb << " " << t.noun;
        EXPECT_EQ(cookiesOf(pair), t.cookies) << t.verb << " " << t.noun;
    }
    // Both words are in the table, copy with files and clock with show, so the null result is
    // about the pairing and not about an unknown word.
    EXPECT_EQ(howTo.findVerbNoun(howTo.findVerb(JmStr("copy")), howTo.findNoun(JmStr("clock"))),
              nullptr);
}

TEST_F(SampleLibrary, IndexListsTermsInTypeAheadOrderWithTheirSubterms)
{
    IndexModel index;
    index.initFrom(structText(".index"));
    ASSERT_GT(index.numDictEntries(), 10);
    // Starts at 1 so that each entry can be compared with the one before it. Strictly rising names
    // also mean that no name occurs twice in the dictionary.
    for (int i = 1; i < index.numDictEntries(); i++)
        EXPECT_LT(str(index.dictEntry(i - 1).conceptName()), str(index.dictEntry(i).conceptName()));
    IndexConcept* files = index.findConceptByPrefix(JmStr("fil"));
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(str(files->uniqueID()), "term.files");
    IndexConcept* copying = index.findConceptByID(JmStr("term.files.copying"));
    ASSERT_NE(copying, nullptr);
    // Compares pointers: the parent must be the very object that the prefix search returned, not
    // just a concept with the same name.
    EXPECT_EQ(copying->parent(), files);
    EXPECT_EQ(cookiesOf(copying),
              (std::vector<std::string> {"man.cp.1", "tc.copy-files", "web.coreutils-manual"}));
}

TEST_F(SampleLibrary, TopicTreeGroupsTheTasksUnderTheRelease)
{
    JmTreeModel tree;
    tree.init(structText(".tree"));
    ASSERT_NE(tree.root(), nullptr);
    EXPECT_EQ(str(tree.root()->label()), "Debian " + release);
    JmTreeNode* files = tree.findId(JmStr("files"));
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->parent(), tree.root());
    EXPECT_EQ(str(files->label()), "Working with Files");
    JmTreeNode* copy = tree.findId(JmStr("copy.files"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), files);
    // The node carries three forms of the task: the id with a dot, the data with a blank as in the
    // task table, and the capitalized label for display.
    EXPECT_EQ(str(copy->nData()), "copy files");
    EXPECT_EQ(str(copy->label()), "Copy files");
    EXPECT_EQ(copy->numInfoLocs(), 3);
}

// What makes each kind of location usable on this machine.
bool usableHere(const std::string& kind, const AttrValArray& attrs, const std::string& release,
                std::string& why)
{
    auto value = [&attrs](const char* name) { return str(attrs.getValue(JmStr(name))); };
    // Here, as in the other branches, the reason is filled in before the check, so it holds text
    // even on success and means something only when the result is false.
    if (kind == "ManPage") {
        std::string out;
        why = "no manual page " + value("Cmd") + "(" + value("Section") + ")";
        // With -w, man reports where the page is instead of displaying it, and its exit status
        // tells whether it was found.
        return ProcessRunner::run({"man", "-w", value("Section"), value("Cmd")}, out, 10000) == 0;
    }
    if (kind == "URL") {
        why = "no local file " + value("Path");
        // Addresses of other protocols pass unchecked, so the test needs no network; only a file
        // address must name a regular file.
        return value("Protocol") != "file" || isFile(value("Path"));
    }
    if (kind == "AppLaunch") {
        why = "no program " + value("Cmd");
        // access does not search PATH, so the command must be stored with its path.
        return access(value("Cmd").c_str(), X_OK) == 0;
    }
    if (kind == "TaskCard") {
        why = "no card file " + value("Name");
        return isFile(cardDir + "/" + release + "/tcml/" + value("Name"));
    }
    if (kind == "Gloss") {
        // The sample glossary holds each term as an entry of its source.
        why = "no entry " + value("Term") + " in the glossary " + value("Book");
        // The book's name serves as both directory and file name: a book called terms would be
        // read from books/terms/terms.sgm. The term is matched with its tags around it, so one
        // that is merely part of a longer entry does not count.
        std::string source = readFile(bookLib + "/KWB_bookshelves/glossary/books/" + value("Book") +
                                      "/" + value("Book") + ".sgm");
        return source.find("<glossaryentry>" + value("Term") + "</glossaryentry>") !=
               std::string::npos;
    }
    if (kind == "RelNotes") {
        // The files the stand-in release-notes viewer looks for.
        why = "no news or changelog for " + value("App");
        // Any one of these files is enough, whichever the package ships.
        for (const char* notes : {"NEWS.gz", "NEWS.md.gz", "changelog.Debian.gz", "changelog.gz"})
            if (isFile("/usr/share/doc/" + value("App") + "/" + notes))
                return true;
        return false;
    }
    // A kind without a branch fails here. Adding one to the library means adding a check above and
    // its name to the set expected by the test below.
    why = "unexpected kind " + kind;
    return false;
}

TEST_F(SampleLibrary, EveryLocationNamesSomethingThisMachineHas)
{
    std::set<std::string> kinds;
    for (const std::string& cookie : keyCookies(releaseDir + "/structs.refs.keys")) {
        std::unique_ptr<InfoLoc> loc = find(cookie);
        ASSERT_NE(loc, nullptr) << cookie;
        std::string kind = str(loc->mgr()->typeStr());
        kinds.insert(kind);
        // The caller owns the attribute array, and it must live until usableHere has read it.
        std::unique_ptr<AttrValArray> attrs(loc->rep());
        std::string why;
        if (kind == "KWBHelp") {
            // A help card is usable when its help id names an element of its book.
            JmStr reason;
            EXPECT_TRUE(loc->available(reason)) << cookie << ": " << str(reason);
        } else {
            EXPECT_TRUE(usableHere(kind, *attrs, release, why)) << cookie << ": " << why;
        }
    }
    // Comparing whole sets catches a kind that has vanished from the library, which the loop alone
    // would not notice.
    EXPECT_EQ(kinds, (std::set<std::string> {"AppLaunch", "Gloss", "KWBHelp", "ManPage", "RelNotes",
                                             "TaskCard", "URL"}));
}

TEST_F(SampleLibrary, TaskCardSearchFindsTheCardsOfAWord)
{
    std::vector<std::string> found = searchTitles("TaskCard", "archive");
    // This word must find exactly one card, while for "copy" below it is enough that the expected
    // card is among the results.
    EXPECT_EQ(found, (std::vector<std::string> {"Packing files into a compressed archive"}));
    found = searchTitles("TaskCard", "copy");
    EXPECT_NE(std::find(found.begin(), found.end(), "Copying files and directories"), found.end());
}

// The manual's keyword search needs the manual's index, which a machine builds on its own.
TEST_F(SampleLibrary, ManualSearchForCopyFindsTheCopyCommand)
{
    std::string raw;
    // The output is looked at only when man succeeded. GTEST_SKIP returns from the test, so the
    // search below runs only where the index lists the command.
    if (ProcessRunner::run({"man", "-k", "copy"}, raw, 20000) != 0 ||
        raw.find("cp (1)") == std::string::npos)
        GTEST_SKIP() << "the manual's keyword index does not list cp(1) here";
    std::vector<std::string> found = searchTitles("ManPage", "copy");
    bool cp = false;
    for (const std::string& title : found)
        cp = cp || title.rfind("cp (1) - ", 0) == 0;
    // The title has to begin with "cp (1) - ", so another page that merely mentions cp in its
    // description does not satisfy the test.
    EXPECT_TRUE(cp);
}

#ifdef VORDIX_NAVLIB_MAKE
// The committed library is what the tool makes on this machine: nobody edited it by hand,
// and it was remade after the tool last changed.
TEST(SampleLibraryTool, CommittedLibraryEqualsAFreshRun)
{
    std::string release = onlyRelease();
    ASSERT_FALSE(release.empty());
    TempDir tmp;
    ASSERT_TRUE(tmp.ok());
    std::string out;
    // The tool writes into a temporary directory, given one target for the library and one for the
    // cards, so the committed files stay untouched.
    ASSERT_EQ(ProcessRunner::run({VORDIX_NAVLIB_MAKE, tmp.file("navlib"), tmp.file("taskcards")},
                                 out, 60000),
              0);
    // The tool probes what this machine has installed and names its release directory after
    // the running Debian release: on another release its output differs by design.
    std::vector<std::string> made = entries(tmp.file("navlib"));
    // Skips only for a single release directory of another name. If the tool made none or several,
    // control passes on to the assertion below, which fails.
    if (made.size() == 1 && made.front() != release)
        GTEST_SKIP() << "this machine runs Debian " << made.front()
                     << "; the committed library is of Debian " << release;
    ASSERT_EQ(made, std::vector<std::string> {release});
    // The listing does not descend into directories, so the tcml folder with the cards needs a
    // pair of its own.
    const std::pair<std::string, std::string> dirs[] = {
        {libDir + "/" + release, tmp.file("navlib") + "/" + release},
        {cardDir + "/" + release, tmp.file("taskcards") + "/" + release},
        {cardDir + "/" + release + "/tcml", tmp.file("taskcards") + "/" + release + "/tcml"},
    };
    for (const auto& [committed, fresh] : dirs) {
        std::vector<std::string> names = entries(fresh), mine = entries(committed);
        // Both lists are sorted because readdir promises no order. Comparing them whole shows
        // files missing on either side.
        std::sort(names.begin(), names.end());
        std::sort(mine.begin(), mine.end());
        EXPECT_EQ(mine, names) << committed;
        for (const std::string& n : names)
            if (isFile(fresh + "/" + n)) {
                // Only regular files get here. The tcml folder appears among the names of its
                // parent, but its contents are compared through the third pair.
                EXPECT_EQ(readFile(committed + "/" + n), readFile(fresh + "/" + n))
                    << committed << "/" << n;
            }
    }
}
#endif

} // namespace
