// The link store in one process: opening, adding, finding, changing, aliasing, importing,
// compact copies and cleaning.

#include "InfoLocStoreFixture.h"

#include "locations/framework/InfoLocDB.h"
#include "platform/rw/RWBTreeOnDisk.h"
#include "platform/rw/RWFileManager.h"
#include "support/ReadFile.h"
#include "support/Unprivileged.h"

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace {

// Runs one store through its public calls and checks the outcome from several sides: lookups by
// cookie, alias and definition, snapshots of the three indexes, captured standard output, and the
// file after a reopen. A snapshot is an Index filled by collect, so comparing two of them compares
// the stored values as well as the keys. Tests on LinkStoreTest begin with an empty store already
// open for writing, while the LinkStoreOpen tests build their own registry and store because the
// first open is what they examine. The import tests replace the registry's database before they
// open the store again, and the copy tests begin from a store that has been filled, thinned and
// updated.
typedef std::map<std::string, long> Index;

// Callback for the three index walks; x is the Index that was handed to the walk. A repeated key
// would overwrite its earlier entry, so the size of a snapshot counts distinct keys. The key text
// is copied into the map and stays valid after the walk.
void collect(const char* key, RWstoredValue value, void* x)
{
    (*static_cast<Index*>(x))[key] = value;
}

// The value under a cookie is the one its definition and its aliases carry too, which lets the
// tests compare entries across indexes.
Index cookies(InfoLocStore& store)
{
    Index all;
    store.traverse(collect, &all);
    return all;
}

Index definitions(InfoLocStore& store)
{
    Index all;
    store.apply(collect, &all);
    return all;
}

// Aliases live in an index of their own, so they do not appear in the snapshot made by cookies().
Index aliases(InfoLocStore& store)
{
    Index all;
    store.visitEquivalences(collect, &all);
    return all;
}

// The process's file-creation mask, read without changing it.
std::string umaskLine()
{
    // umask() reports the mask only by setting a new one, so the value is taken from the Linux
    // proc file system instead.
    std::istringstream status(readFile("/proc/self/status"));
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, 6, "Umask:") == 0)
            return line;
    }
    // An empty answer means the line is absent. The caller asserts against it, since two empty
    // answers would compare equal and prove nothing.
    return "";
}

TEST(LinkStoreOpen, MissingFileIsCreatedOnlyForWriting)
{
    TempDir dir;
    JmStrArray configs;
    InfoTypeMgr registry(testKinds(), numTestKinds);
    ASSERT_TRUE(registry.init("", configs));
    struct Case {
        InfoLocStore::Mode mode;
        bool opens;
        const char* message;
    } cases[] = {
        {InfoLocStore::ReadOnly, false, "The database does not exist or is not accessible"},
        {InfoLocStore::Read, false, "The database does not exist or is not accessible"},
        {InfoLocStore::Write, true, ""},
    };
    for (const Case& c : cases) {
        // Each mode gets a file name of its own, so the file created by the writing case cannot
        // help another case to open.
        std::string path = dir.file("db" + std::to_string(c.mode));
        InfoLocStore store(registry);
        // The message starts with old text to show that a successful open clears it and a refused
        // one replaces it.
        RWCString message("previous");
        EXPECT_EQ(c.opens, store.open(message, path.c_str(), c.mode, 0)) << c.mode;
        EXPECT_EQ(c.message, message.str()) << c.mode;
        EXPECT_EQ(c.opens, store.isOpen());
        // A refused open must not leave a new file behind, so the file's existence has to follow
        // the answer of open.
        EXPECT_EQ(c.opens, access(path.c_str(), F_OK) == 0);
    }
}

TEST(LinkStoreOpen, CreatingKeepsTheUmaskAndMakesNoWorldWritableFile)
{
    TempDir dir;
    JmStrArray configs;
    InfoTypeMgr registry(testKinds(), numTestKinds);
    ASSERT_TRUE(registry.init("", configs));
    std::string before = umaskLine();
    ASSERT_FALSE(before.empty());
    InfoLocStore store(registry);
    RWCString message;
    std::string path = dir.file("links.db");
    ASSERT_TRUE(store.open(message, path.c_str(), InfoLocStore::Write, 0));
    EXPECT_EQ(before, umaskLine());
    // The search for the first octal digit skips the label and the white space after it. For a
    // mask of 0022, stoul in base 8 gives octal 022, and the file is then expected to have mode
    // 0644; a mask of 0077 would give 0600.
    mode_t mask = static_cast<mode_t>(
        std::stoul(before.substr(before.find_first_of("01234567")), nullptr, 8));
    struct stat info;
    ASSERT_EQ(0, stat(path.c_str(), &info));
    // Starting from 0644 means that even a mask of 0 leaves the file without write permission for
    // group and others. The 0777 drops the file type bits that st_mode also holds.
    EXPECT_EQ(0644 & ~mask, info.st_mode & 0777);
}

TEST(LinkStoreOpen, AFileThatIsNotAStoreIsRefused)
{
    TempDir dir;
    JmStrArray configs;
    InfoTypeMgr registry(testKinds(), numTestKinds);
    ASSERT_TRUE(registry.init("", configs));
    std::string path = dir.write("other", std::string(200, 'x'));
    // Write mode is included because it may create a store: it must not take over an existing file
    // with foreign content. The comparison after the loop shows that none of the three attempts
    // altered a byte.
    for (InfoLocStore::Mode mode :
         {InfoLocStore::ReadOnly, InfoLocStore::Read, InfoLocStore::Write}) {
        InfoLocStore store(registry);
        RWCString message;
        EXPECT_FALSE(store.open(message, path.c_str(), mode, 0)) << mode;
        EXPECT_EQ("The database is not a link store or is damaged.", message.str());
        EXPECT_FALSE(store.isOpen());
    }
    EXPECT_EQ(std::string(200, 'x'), readFile(path));
}

// Run as the user nobody, whom a file's permissions bind.
TEST(LinkStoreOpen, ReadWriteNeedsWritePermission)
{
    expectUnprivileged([] {
        // The directory is made inside the function so that it belongs to the user the function
        // runs as, who can then create the store and change its mode.
        TempDir dir;
        JmStrArray configs;
        InfoTypeMgr registry(testKinds(), numTestKinds);
        ASSERT_TRUE(registry.init("", configs));
        std::string path = dir.file("links.db");
        {
            // The block ends the writing store before the next one opens; its lock would otherwise
            // turn away the read-only open below.
            InfoLocStore store(registry);
            RWCString message;
            ASSERT_TRUE(store.open(message, path.c_str(), InfoLocStore::Write, 0));
        }
        // With 0444 the file can be read but not written, so Read mode, which also permits
        // changes, is refused while ReadOnly still opens.
        ASSERT_EQ(0, chmod(path.c_str(), 0444));
        InfoLocStore store(registry);
        RWCString message;
        EXPECT_FALSE(store.open(message, path.c_str(), InfoLocStore::Read, 0));
        EXPECT_EQ("Access permission denied for the database.", message.str());
        EXPECT_TRUE(store.open(message, path.c_str(), InfoLocStore::ReadOnly, 0));
        // Permissions are checked when a file is opened, so mode 0 does not disturb the store that
        // is already open; the open after close() is the one that meets it.
        ASSERT_EQ(0, chmod(path.c_str(), 0));
        store.close();
        EXPECT_FALSE(store.open(message, path.c_str(), InfoLocStore::ReadOnly, 0));
        EXPECT_EQ("Database access permission denied.", message.str());
    });
}

TEST_F(LinkStoreTest, LinksAreFoundByCookieDefinitionAndAliasAfterReopening)
{
    ASSERT_TRUE(add("c1", "First", "/one"));
    ASSERT_TRUE(add("c2", "Second", "/two"));
    ASSERT_TRUE(store.equate("c2", "alias-2"));
    reopen(InfoLocStore::ReadOnly);
    EXPECT_EQ("/one", pathOf("c1"));
    EXPECT_EQ("/two", pathOf("c2"));
    EXPECT_EQ("/two", pathOf("alias-2"));
    EXPECT_EQ("/one", pathOfDefinition("Alpha:First"));
    EXPECT_EQ("/two", pathOfDefinition("Alpha:Second"));
    // Lookups match the whole key exactly. "C1" differs from "c1" only in case, and in the next
    // loop "First" lacks the kind prefix that belongs to a definition. An empty key finds nothing.
    for (const char* absent : {"", "c3", "alias-3", "C1"})
        EXPECT_EQ("none", pathOf(absent)) << absent;
    for (const char* absent : {"", "Alpha:Third", "First", "Beta:First"})
        EXPECT_EQ("none", pathOfDefinition(absent)) << absent;
    // The lookup returns a new location that the caller owns. Printing it must give back the full
    // text it was made from, so the record kept every field through the reopen.
    std::unique_ptr<InfoLoc> stored(store["c1"]);
    ASSERT_TRUE(stored);
    EXPECT_EQ("c1|Alpha|Title=First|Path=/one", std::string(stored->printRep()));
}

TEST_F(LinkStoreTest, AddRefusesWhatItCannotStore)
{
    // A cookie of 49 characters is the longest accepted, one less than the key length of 50 that
    // the cookie tree has in plantBogusEntries.
    std::string cookie49(49, 'k'), cookie50(50, 'k');
    // The cases cut five characters off each title, leaving 249 and 250. With the six characters
    // of "Alpha:" the definitions are 255 and 256 long: the longest that fits and the first that
    // is refused.
    std::string title254(254, 't'), title255(255, 't');
    ASSERT_TRUE(add("taken", "Taken", "/taken"));
    // The answer and the storing are separate results. A link whose definition is already stored
    // is answered with true although nothing is added, while a cookie already in use is answered
    // with false. A caller therefore cannot conclude from true that its cookie can now be found.
    struct Case {
        std::string cookie, title;
        bool answer, stored;
        std::string output;
    } cases[] = {
        {cookie49, "Long cookie", true, true, ""},
        {cookie50, "Too long cookie", false, false,
         "Link cookie string length exceeds key size:\nNot added to database. Please report "
         "this.\n"},
        // "Alpha:" and the title: 260 and 261 characters.
        {"d255", title254.substr(5), true, true, ""},
        {"d256", title255.substr(5), false, false,
         "Link definition string length exceeds key size:\nNot added to database. Please report "
         "this.\n"},
        {"other", "Taken", true, false,
         "Duplicate link found: Not added to database\nAlpha:Taken\n"},
        {"taken", "Another", false, false,
         "Duplicate cookie found: Not added to database\ntaken\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.answer, add(c.cookie, c.title, "/new")) << c.cookie;
        EXPECT_EQ(c.output, testing::internal::GetCapturedStdout()) << c.cookie;
        // A refused link leaves its cookie unknown, except for "taken", which must still lead to
        // the record stored before the loop rather than to "/new".
        EXPECT_EQ(c.stored ? "/new" : (c.cookie == "taken" ? "/taken" : "none"), pathOf(c.cookie))
            << c.cookie;
    }
    EXPECT_EQ("/taken", pathOfDefinition("Alpha:Taken"));
    EXPECT_EQ("none", pathOfDefinition("Alpha:Another"));
    // Three records remain: "taken", the cookie of 49 characters and "d255". Equal counts in both
    // indexes show that no refused link left half an entry.
    EXPECT_EQ(3u, cookies(store).size());
    EXPECT_EQ(3u, definitions(store).size());
}

TEST_F(LinkStoreTest, ClosedOrReadOnlyStoresChangeNothing)
{
    ASSERT_TRUE(add("c1", "First"));
    reopen(InfoLocStore::ReadOnly);
    EXPECT_FALSE(add("c2", "Second"));
    EXPECT_FALSE(store.remove(*link("c1", "First")));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(store.equate("c1", "a1"));
    EXPECT_EQ("Error occured while creating equivalent links\nCookie: a1\n",
              testing::internal::GetCapturedStdout());
    EXPECT_EQ("/p", pathOf("c1"));
    store.close();
    // One map collects from all three walks, so an entry from any of them would make it non-empty.
    // On a closed store the walks simply visit nothing.
    Index none;
    store.traverse(collect, &none);
    store.apply(collect, &none);
    store.visitEquivalences(collect, &none);
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(add("c2", "Second"));
    EXPECT_FALSE(store.update(*link("c1", "First")));
    EXPECT_FALSE(store.unmigrate(*link("c1", "First")));
    EXPECT_FALSE(store.purify());
    EXPECT_FALSE(store.strip(dir.file("copy").c_str()));
    EXPECT_EQ("none", pathOf("c1"));
    EXPECT_EQ("none", pathOfDefinition("Alpha:First"));
}

TEST_F(LinkStoreTest, RemoveTakesTheLinkAndItsAliases)
{
    // The operators += and -= are used here in place of add and remove, and give the same kind of
    // answer.
    ASSERT_TRUE(store += *link("c1", "First"));
    ASSERT_TRUE(add("c2", "Second"));
    ASSERT_TRUE(store.equate("c1", "a1"));
    ASSERT_TRUE(store.equate("c1", "a2"));
    ASSERT_TRUE(store.equate("c2", "b1"));
    EXPECT_TRUE(store -= *link("c1", "First"));
    EXPECT_EQ("none", pathOf("c1"));
    EXPECT_EQ("none", pathOf("a1"));
    EXPECT_EQ("none", pathOf("a2"));
    EXPECT_EQ("none", pathOfDefinition("Alpha:First"));
    // The one alias left carries the same value as the cookie "c2". The aliases of "c1" must go
    // with their link, or they would still hold the value of a removed record.
    EXPECT_EQ((Index {{"b1", cookies(store)["c2"]}}), aliases(store));
    EXPECT_EQ("/p", pathOf("c2"));
}

TEST_F(LinkStoreTest, RemoveFindsARecordByDefinitionAndLeavesOtherRecordsAlone)
{
    ASSERT_TRUE(add("c1", "First", "/one"));
    ASSERT_TRUE(add("c2", "Second", "/two"));
    // Another cookie, the same definition: the stored record and its own cookie go.
    testing::internal::CaptureStdout();
    // The unknown cookie is reported, but the definition still leads to the record, so the call
    // succeeds. The cookie that goes is the stored "c1", not the one in the argument.
    EXPECT_TRUE(store.remove(*link("other", "First")));
    EXPECT_EQ("Cookie not foundother\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ("none", pathOf("c1"));
    // The stored cookie with another link's definition: that link stays findable.
    EXPECT_TRUE(store.remove(*link("c2", "First")));
    testing::internal::CaptureStdout();
    // Only when neither the cookie nor the definition is known does remove answer false, and then
    // it prints a line for each failed search.
    EXPECT_FALSE(store.remove(*link("gone", "Gone")));
    EXPECT_EQ("Cookie not foundgone\nDefn not foundAlpha:Gone\n",
              testing::internal::GetCapturedStdout());
    EXPECT_TRUE(cookies(store).empty());
    EXPECT_TRUE(definitions(store).empty());
}

TEST_F(LinkStoreTest, UpdateReplacesTheRecordAndKeepsEveryAlias)
{
    ASSERT_TRUE(add("c1", "First", "/one"));
    ASSERT_TRUE(store.equate("c1", "a1"));
    ASSERT_TRUE(store.equate("c1", "a2"));
    // The definition is unchanged here, so the link's own entry in the definition index must not
    // count as a duplicate.
    EXPECT_TRUE(store.update(*link("c1", "First", "/one-b")));
    EXPECT_EQ("/one-b", pathOf("c1"));
    // A changed definition has to replace the old entry: "Alpha:First" must stop finding the link.
    // The aliases were made before both updates and must follow the record to its new text.
    EXPECT_TRUE(store.update(*link("c1", "Renamed", "/one-c")));
    EXPECT_EQ("/one-c", pathOf("c1"));
    EXPECT_EQ("/one-c", pathOfDefinition("Alpha:Renamed"));
    EXPECT_EQ("none", pathOfDefinition("Alpha:First"));
    EXPECT_EQ("/one-c", pathOf("a1"));
    EXPECT_EQ("/one-c", pathOf("a2"));
    reopen(InfoLocStore::Read);
    EXPECT_EQ("/one-c", pathOf("a2"));
    EXPECT_EQ(1u, definitions(store).size());
}

TEST_F(LinkStoreTest, UpdateToAnotherLinksDefinitionChangesNothing)
{
    ASSERT_TRUE(add("c1", "First", "/one"));
    ASSERT_TRUE(add("c2", "Second", "/two"));
    // The snapshot holds values as well as cookies, so it would also reveal a record that was
    // written anew under the same cookie.
    Index before = cookies(store);
    testing::internal::CaptureStdout();
    // A definition owned by another link makes update answer false, unlike add, which answers true
    // for a duplicate definition. Both links must remain as they were, with no entry removed
    // before the refusal.
    EXPECT_FALSE(store.update(*link("c1", "Second", "/changed")));
    EXPECT_EQ("Duplicate link found: Not added to database\nAlpha:Second\n",
              testing::internal::GetCapturedStdout());
    EXPECT_FALSE(store.update(*link("unknown", "Third")));
    EXPECT_EQ(before, cookies(store));
    EXPECT_EQ("/one", pathOf("c1"));
    EXPECT_EQ("/one", pathOfDefinition("Alpha:First"));
    EXPECT_EQ("/two", pathOfDefinition("Alpha:Second"));
}

TEST_F(LinkStoreTest, UnmigrateRemovesAnAliasOrTheLink)
{
    ASSERT_TRUE(add("c1", "First"));
    ASSERT_TRUE(store.equate("c1", "a1"));
    ASSERT_TRUE(store.equate("c1", "a2"));
    // The cookie decides what goes. "a1" is an alias, so only that alias is removed, although the
    // definition in the argument is that of the stored link.
    EXPECT_TRUE(store.unmigrate(*link("a1", "First")));
    EXPECT_EQ("none", pathOf("a1"));
    EXPECT_EQ("/p", pathOf("c1"));
    EXPECT_EQ("/p", pathOf("a2"));
    // With the alias gone the cookie is unknown and the call fails. It does not fall back to the
    // definition as remove does, or the whole link would be lost here.
    EXPECT_FALSE(store.unmigrate(*link("a1", "First")));
    EXPECT_TRUE(store.unmigrate(*link("c1", "First")));
    EXPECT_EQ("none", pathOf("c1"));
    EXPECT_EQ("none", pathOf("a2"));
}

TEST_F(LinkStoreTest, EquateNeedsAStoredCookieAndShortKeys)
{
    ASSERT_TRUE(add("c1", "First"));
    ASSERT_TRUE(add("c2", "Second", "/two"));
    std::string long50(50, 'a');
    // The second case answers true although "a1" keeps naming the record of "c1": the path checked
    // after the loop is "/p", not the "/two" of "c2". An alias has the same limit as a cookie, so
    // 50 characters are one too many.
    struct Case {
        std::string cookie, alias;
        bool answer;
        std::string output;
    } cases[] = {
        {"c1", "a1", true, ""},
        {"c2", "a1", true, ""}, // already an alias: unchanged
        {"c9", "a9", false, ""},
        {"", "a9", false, ""},
        {"c1", "", false, ""},
        {"c1", long50, false,
         "Link definition string length exceeds key size:\nEquivalence not established. Please "
         "report this.\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.answer, store.equate(c.cookie.c_str(), c.alias.c_str())) << c.cookie << c.alias;
        EXPECT_EQ(c.output, testing::internal::GetCapturedStdout());
    }
    EXPECT_EQ("/p", pathOf("a1"));
    EXPECT_EQ(1u, aliases(store).size());
}

TEST_F(LinkStoreTest, TransferQueuesTheAliasesInKeyOrder)
{
    ASSERT_TRUE(add("c1", "First"));
    ASSERT_TRUE(add("c2", "Second"));
    // The aliases are added out of order, so the sorted result comes from the index and not from
    // the order of the calls.
    for (const char* alias : {"zeta", "alpha", "mid"})
        ASSERT_TRUE(store.equate("c1", alias));
    ASSERT_TRUE(store.equate("c2", "other"));
    InfoLocStoreQueue queue;
    testing::internal::CaptureStdout();
    store.transfer(*link("c1", "First"), &queue);
    EXPECT_EQ("Found equivalence cookie: alpha\nFound equivalence cookie: mid\n"
              "Found equivalence cookie: zeta\n",
              testing::internal::GetCapturedStdout());
    std::vector<std::string> got;
    while (!queue.isEmpty())
        got.push_back(queue.get().str());
    EXPECT_EQ((std::vector<std::string> {"alpha", "mid", "zeta"}), got);
    // The loop above emptied the queue, so an empty queue now shows that a link that is not stored
    // adds nothing to it.
    store.transfer(*link("c3", "Third"), &queue);
    EXPECT_TRUE(queue.isEmpty());
}

// A location database of test locations with its key file, for importing.
class LinkStoreImportTest : public LinkStoreTest {
protected:
    // Writes one location per line and a key file of cookies with byte offsets, then points the
    // registry at them. For "old1|Alpha|Title=One|Path=/1", which is 28 characters and a newline,
    // the keys are "old1 0" and, for the next line, "old2 29". The map puts the keys in cookie
    // order. Cookies must be distinct, since a second one would replace the first offset.
    void makeDatabase(const std::vector<std::string>& lines)
    {
        std::string text, keys;
        std::map<std::string, size_t> offsets;
        for (const std::string& line : lines) {
            // The offset is the length of the text before the line is appended, which is where the
            // line will start.
            offsets[line.substr(0, line.find('|'))] = text.size();
            text += line + "\n";
        }
        for (auto& [cookie, offset] : offsets)
            keys += cookie + " " + std::to_string(offset) + "\n";
        dbPath = dir.write("structs.refs", text);
        dir.write("structs.refs.keys", keys);
        JmStrArray configs;
        // The fixture's SetUp has already initialised the registry without a database, so it is
        // shut down before it is initialised again.
        registry.shutdown();
        ASSERT_TRUE(registry.init(dbPath.c_str(), configs));
    }
    std::string dbPath;
};

TEST_F(LinkStoreImportTest, ImportWritesATranslationLinePerLocation)
{
    // This link is in the store before the import and has the same definition as "old3", which is
    // why "old3" is translated to the existing cookie "kept".
    ASSERT_TRUE(add("kept", "Shared", "/kept"));
    makeDatabase({
        "old1|Alpha|Title=One|Path=/1",
        "old2|Beta|Title=Two|Path=/2|Note=see LinkTitle=Second",
        "old3|Alpha|Title=Shared|Path=/3",
        "old4|Unknown|Title=Four",
        "old5|Alpha|Title=" + std::string(260, 'x') + "|Path=/5",
        "old6|Gamma|Path=/6",
    });
    store.close();
    RWCString message;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The final argument of 1 makes open import the registry's locations; the other tests pass 0.
    // The store was closed first because the import happens as part of opening.
    ASSERT_TRUE(store.open(message, path.c_str(), InfoLocStore::Read, 1));
    std::string out = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos,
              out.find("Duplicate link Alpha:Shared found.\nMapping to existing cookie kept\n"));
    EXPECT_NE(std::string::npos,
              out.find("Couldn't translate link Alpha:" + std::string(260, 'x') + "\n"));

    std::istringstream lines(readFile(path + ".xlate"));
    std::vector<std::pair<std::string, std::string>> pairs;
    // Each line is the old cookie, a blank and the new cookie or IGNORED. Splitting at the first
    // blank is enough because the old cookies contain none.
    for (std::string line; std::getline(lines, line);) {
        std::string::size_type blank = line.find(' ');
        ASSERT_NE(std::string::npos, blank) << line;
        pairs.emplace_back(line.substr(0, blank), line.substr(blank + 1));
    }
    ASSERT_EQ(6u, pairs.size());
    std::vector<std::string> olds;
    for (auto& p : pairs)
        olds.push_back(p.first);
    EXPECT_EQ((std::vector<std::string> {"old1", "old2", "old3", "old4", "old5", "old6"}), olds);
    EXPECT_EQ("kept", pairs[2].second);
    // "old4" is of a kind the registry does not know. "old5" has a definition of 266 characters, 6
    // for "Alpha:" and 260 for the title, which is over the limit of 255. Both still get a line,
    // so every old cookie is accounted for.
    EXPECT_EQ("IGNORED", pairs[3].second);
    EXPECT_EQ("IGNORED", pairs[4].second);
    // These are the positions of "old1", "old2" and "old6", the locations that were really added.
    // Position i holds the path "/" followed by i + 1, so position 5 must lead to "/6".
    for (int i : {0, 1, 5}) {
        EXPECT_EQ(36u, pairs[i].second.size()) << i;
        EXPECT_NE(pairs[i].first, pairs[i].second);
        EXPECT_EQ("/" + std::to_string(i + 1), pathOf(pairs[i].second)) << i;
    }
    // A title becomes the link title of a note without one; a note that has one keeps it.
    std::unique_ptr<InfoLoc> one(store[pairs[0].second.c_str()]);
    EXPECT_EQ("LinkTitle=One", std::string(one->note()));
    std::unique_ptr<InfoLoc> two(store[pairs[1].second.c_str()]);
    EXPECT_EQ("see LinkTitle=Second", std::string(two->note()));
    std::unique_ptr<InfoLoc> six(store[pairs[5].second.c_str()]);
    EXPECT_EQ("", std::string(six->note()));
    // The three new records and "kept" make four; the duplicate and the two ignored locations add
    // none.
    EXPECT_EQ(4u, cookies(store).size());
}

TEST_F(LinkStoreImportTest, ImportWithoutATranslationFileStillStoresTheLinks)
{
    makeDatabase({"old1|Alpha|Title=One|Path=/1", "old2|Alpha|Title=Two|Path=/2"});
    store.close();
    // A directory in the place of the translation file makes its creation fail even for root, whom
    // permission bits would not stop.
    ASSERT_EQ(0, mkdir((path + ".xlate").c_str(), 0755));
    RWCString message;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(store.open(message, path.c_str(), InfoLocStore::Write, 1));
    EXPECT_EQ("Unable to create id/cookie translation file\n",
              testing::internal::GetCapturedStdout());
    EXPECT_EQ("/2", pathOfDefinition("Alpha:Two"));
    EXPECT_EQ(2u, cookies(store).size());
}

// The translation goes out as every file written for the user: in a folder everyone may write,
// a link that another user planted in its place is not followed to the file it names.
TEST_F(LinkStoreImportTest, APlantedTranslationLinkIsNotFollowed)
{
    makeDatabase({"old1|Alpha|Title=One|Path=/1"});
    store.close();
    std::string victim = dir.write("victim", "kept\n");
    ASSERT_EQ(0, chmod(dir.path().c_str(), 01777));
    std::string link = path + ".xlate";
    // The link is made by another user, so its owner differs from the user who runs the import.
    // Mode 01777 on the directory is what lets that user create it there.
    ASSERT_EQ(0, runUnprivileged([&] { return symlink(victim.c_str(), link.c_str()); }));
    RWCString message;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(store.open(message, path.c_str(), InfoLocStore::Write, 1));
    EXPECT_EQ("Unable to create id/cookie translation file\n",
              testing::internal::GetCapturedStdout());
    chmod(dir.path().c_str(), 0700);
    EXPECT_EQ("kept\n", readFile(victim));
    EXPECT_EQ("/1", pathOfDefinition("Alpha:One"));
}

// Records, with the text each cookie names.
std::map<std::string, std::string> records(InfoLocStore& store)
{
    std::map<std::string, std::string> texts;
    for (auto& entry : cookies(store)) {
        // A cookie whose record cannot be read is entered as "unreadable", so that a comparison
        // fails with a visible text instead of ending in a null pointer.
        std::unique_ptr<InfoLoc> loc(store[entry.first.c_str()]);
        texts[entry.first] = loc ? std::string(loc->printRep()) : "unreadable";
    }
    return texts;
}

// Leaves a store with gaps for a compact copy to close. Of 60 links every third gets an alias,
// which makes 20; removing the even links leaves 30 links and the 10 aliases of odd ones, such as
// "a3" and "a9". Six links, from "c1" to "c51" in steps of ten, are then updated, and "a21" and
// "a51" must follow theirs to "/new".
class LinkStoreCopyTest : public LinkStoreTest {
protected:
    void SetUp() override
    {
        LinkStoreTest::SetUp();
        for (int i = 0; i < 60; i++)
            ASSERT_TRUE(add("c" + std::to_string(i), "Title " + std::to_string(i),
                            "/" + std::to_string(i)));
        for (int i = 0; i < 60; i += 3)
            ASSERT_TRUE(
                store.equate(("c" + std::to_string(i)).c_str(), ("a" + std::to_string(i)).c_str()));
        for (int i = 0; i < 60; i += 2)
            ASSERT_TRUE(store.remove(*link("c" + std::to_string(i), "Title " + std::to_string(i))));
        for (int i = 1; i < 60; i += 10)
            ASSERT_TRUE(
                store.update(*link("c" + std::to_string(i), "New " + std::to_string(i), "/new")));
        // The expectations are taken from the store itself after the last change, so they describe
        // the state that a copy has to reproduce.
        expectedRecords = records(store);
        expectedAliases.clear();
        for (auto& entry : aliases(store))
            expectedAliases[entry.first] = pathOf(entry.first);
    }
    void openCopy(InfoLocStore& copy, const std::string& copyPath)
    {
        RWCString message;
        ASSERT_TRUE(copy.open(message, copyPath.c_str(), InfoLocStore::ReadOnly, 0))
            << message.str();
    }

    std::map<std::string, std::string> expectedRecords;
    std::map<std::string, std::string> expectedAliases;
};

TEST_F(LinkStoreCopyTest, CompactCopyWithDefinitionsEqualsTheOriginal)
{
    std::string copyPath = dir.file("copy.db");
    ASSERT_TRUE(store.restore(copyPath.c_str()));
    InfoLocStore copy(registry);
    openCopy(copy, copyPath);
    EXPECT_EQ(expectedRecords, records(copy));
    // Aliases are compared by the path they lead to and not by stored value, because a record may
    // have another value in the copy.
    std::map<std::string, std::string> copiedAliases;
    for (auto& entry : aliases(copy)) {
        std::unique_ptr<InfoLoc> loc(copy[entry.first.c_str()]);
        copiedAliases[entry.first] =
            loc ? std::string(static_cast<TestLoc*>(loc.get())->path) : "none";
    }
    EXPECT_EQ(expectedAliases, copiedAliases);
    Index defs = definitions(store), copiedDefs = definitions(copy);
    ASSERT_EQ(defs.size(), copiedDefs.size());
    // The sizes are already known to be equal, so finding each copied definition in the original
    // proves that the two sets are the same.
    for (auto& entry : copiedDefs) {
        ASSERT_TRUE(defs.count(entry.first)) << entry.first;
        std::unique_ptr<InfoLoc> loc(copy.find(entry.first.c_str()));
        ASSERT_TRUE(loc);
        // release() passes the location to the InfoObj, which owns it from then on; keeping it in
        // the unique_ptr as well would delete it twice. The string copies the definition before
        // the temporary InfoObj goes at the end of the statement.
        EXPECT_EQ(entry.first, std::string(InfoObj(*loc.release()).defn()));
    }
    struct stat original, compact;
    ASSERT_EQ(0, stat(path.c_str(), &original));
    ASSERT_EQ(0, stat(copyPath.c_str(), &compact));
    EXPECT_LT(compact.st_size, original.st_size);
}

TEST_F(LinkStoreCopyTest, CompactCopyWithoutDefinitionsKeepsCookiesAndAliases)
{
    // The target already exists with other content, which the copy must replace completely.
    std::string copyPath = dir.write("copy.db", "old content");
    ASSERT_TRUE(store.strip(copyPath.c_str()));
    InfoLocStore copy(registry);
    openCopy(copy, copyPath);
    EXPECT_EQ(expectedRecords, records(copy));
    EXPECT_EQ(expectedAliases.size(), aliases(copy).size());
    EXPECT_EQ("/new", [&] {
        std::unique_ptr<InfoLoc> loc(copy["c1"]);
        return loc ? std::string(static_cast<TestLoc*>(loc.get())->path) : "none";
    }());
    EXPECT_TRUE(definitions(copy).empty());
    // "c3" was neither removed nor renamed, so its link is in the copy. The null answer comes from
    // the empty definition index and not from a lost record.
    EXPECT_EQ(nullptr, copy.find("Alpha:Title 3"));
    copy.close();
    // Opened for writing, it takes no new links: they need the definition index.
    RWCString message;
    ASSERT_TRUE(copy.open(message, copyPath.c_str(), InfoLocStore::Read, 0));
    EXPECT_FALSE(copy.add(*link("n1", "Fresh")));
    EXPECT_FALSE(copy.purify());
}

TEST_F(LinkStoreCopyTest, ACopyNeverReplacesTheOpenStore)
{
    std::string other = dir.file("same.db");
    // A hard link gives the open store's file a second name. Comparing path names would not notice
    // this, so the refusal has to recognise the file itself.
    ASSERT_EQ(0, ::link(path.c_str(), other.c_str()));
    EXPECT_FALSE(store.strip(path.c_str()));
    EXPECT_FALSE(store.restore(other.c_str()));
    EXPECT_FALSE(store.restore(dir.file("missing/copy.db").c_str()));
    EXPECT_EQ(expectedRecords, records(store));
    // Reopening reads the file afresh and shows that the refused copies did not damage it on disk,
    // beyond what the open store reported.
    reopen(InfoLocStore::ReadOnly);
    EXPECT_EQ(expectedRecords, records(store));
}

// Index entries written behind the store's back, as a damaged or hand-edited file has them.
void plantBogusEntries(const std::string& path)
{
    RWFileManager file(path.c_str());
    ASSERT_TRUE(file.isValid());
    int base[3];
    // The numbers at the start of the file's data say where the trees begin: the first belongs to
    // the cookie tree and the second to the definition tree. Opening the trees at these places
    // reaches the store's own indexes.
    ASSERT_TRUE(file.SeekTo(file.start()));
    for (int& b : base)
        ASSERT_TRUE(file.Read(b));
    // The key lengths, 50 for cookies and 256 for definitions, have to agree with those of the
    // trees that the store made.
    RWBTreeOnDisk cookieTree(file, 100, RWBTreeOnDisk::autoCreate, 50, false, base[0]);
    RWBTreeOnDisk defnTree(file, 100, RWBTreeOnDisk::autoCreate, 256, false, base[1]);
    ASSERT_TRUE(cookieTree.isValid());
    ASSERT_TRUE(defnTree.isValid());
    RWCString key;
    RWstoredValue first = 0, second = 0;
    ASSERT_TRUE(cookieTree.findKeyAndValue("c1", key, first));
    ASSERT_TRUE(cookieTree.findKeyAndValue("c2", key, second));
    // "wrong" leads to a real record, but one whose own cookie is "c1". "nowhere" leads to no
    // record, and "Alpha:Elsewhere" leads to the record of "c2", whose definition is
    // "Alpha:Second".
    ASSERT_TRUE(cookieTree.insertKeyAndValue("wrong", first));
    ASSERT_TRUE(cookieTree.insertKeyAndValue("nowhere", RWNIL));
    ASSERT_TRUE(defnTree.insertKeyAndValue("Alpha:Elsewhere", second));
    ASSERT_TRUE(file.Flush());
}

TEST_F(LinkStoreTest, PurifyRemovesEntriesThatDoNotMatchTheirRecords)
{
    ASSERT_TRUE(add("c1", "First", "/one"));
    ASSERT_TRUE(add("c2", "Second", "/two"));
    store.close();
    plantBogusEntries(path);
    ASSERT_TRUE(openStore(InfoLocStore::Read));
    // Taken before the cleaning, so that the values of the good entries are known both for the
    // expected output and for the comparison afterwards.
    Index before = cookies(store);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(store.purify());
    // Cookies are examined before definitions, each in key order, so "nowhere" comes before
    // "wrong". RWNIL is printed as -1.
    EXPECT_EQ("Found bogus cookie: nowhere -1\nFound bogus cookie: wrong " +
                  std::to_string(before["c1"]) + "\nFound bogus link definition: Alpha:Elsewhere " +
                  std::to_string(before["c2"]) + "\n",
              testing::internal::GetCapturedStdout());
    reopen(InfoLocStore::ReadOnly);
    // The good entries keep their former values: cleaning removes index entries and leaves the
    // records they name alone.
    EXPECT_EQ((Index {{"c1", before["c1"]}, {"c2", before["c2"]}}), cookies(store));
    EXPECT_EQ((Index {{"Alpha:First", before["c1"]}, {"Alpha:Second", before["c2"]}}),
              definitions(store));
    EXPECT_EQ("/one", pathOf("c1"));
}

TEST_F(LinkStoreTest, AStoreInTheSameProcessIsLockedToo)
{
    InfoLocStore second(registry);
    RWCString message;
    // The fixture's store is open for writing in this same process. Traditional fcntl record locks
    // belong to the process and would not conflict here, so the refusal has to hold between two
    // stores as well as between two processes.
    EXPECT_FALSE(second.open(message, path.c_str(), InfoLocStore::ReadOnly, 0));
    EXPECT_EQ("The database is locked by another process instance.", message.str());
    ASSERT_TRUE(add("c1", "First"));
    reopen(InfoLocStore::ReadOnly);
    EXPECT_TRUE(second.open(message, path.c_str(), InfoLocStore::ReadOnly, 0));
    // Two read-only stores can share the file, but a writer needs it alone, and the fixture's
    // store is still reading it.
    EXPECT_FALSE(second.open(message, path.c_str(), InfoLocStore::Write, 0));
    EXPECT_EQ("The database is locked by another process instance.", message.str());
    // A refused open closes only its own descriptor: the first store keeps its lock and file.
    EXPECT_EQ("/p", pathOf("c1"));
}

} // namespace
