// The location database: key files, lookup by cookie, sequential reading, cookie stripping.

#include "TestKind.h"

#include "locations/framework/InfoLocDB.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace {

class LocationDatabase : public ::testing::Test {
protected:
    // Writes the database lines and a key file sorted by cookie, one pair a line.
    void make(const std::vector<std::string>& lines)
    {
        // The map sorts the cookies for the key file while the database keeps the order of the
        // lines. For the lines b, a, c of the first test, each 16 bytes with its newline, the keys
        // are "a 16", "b 0" and "c 32".
        std::string db, keys;
        std::map<std::string, size_t> offsets;
        for (const std::string& line : lines) {
            // Leading blanks are not part of the cookie, but the offset still points at the start
            // of the line, before them.
            size_t start = line.find_first_not_of(" \t");
            std::string cookie = line.substr(start, line.find('|') - start);
            offsets[cookie] = db.size();
            db += line + "\n";
        }
        for (auto& [cookie, offset] : offsets)
            keys += cookie + " " + std::to_string(offset) + "\n";
        dbPath = dir.write("structs.refs", db);
        dir.write("structs.refs.keys", keys);
    }
    void open()
    {
        JmStrArray configs;
        ASSERT_TRUE(registry.init(dbPath.c_str(), configs));
    }
    std::string pathOf(InfoLoc* loc)
    {
        return static_cast<char*>(static_cast<TestLoc*>(loc)->path);
    }

    TempDir dir;
    std::string dbPath;
    InfoTypeMgr registry {testKinds(), numTestKinds};
};

TEST_F(LocationDatabase, FindsFirstMiddleLastAndRefusesMissing)
{
    make({"b|Alpha|Path=/b", "a|Alpha|Path=/a", "c|Beta|Path=/c"});
    open();
    InfoLocDB* db = registry.db();
    for (const char* cookie : {"a", "b", "c"}) {
        std::unique_ptr<InfoLoc> loc(db->find(cookie));
        ASSERT_TRUE(loc) << cookie;
        EXPECT_EQ(std::string("/") + cookie, pathOf(loc.get()));
        EXPECT_STREQ(cookie, static_cast<char*>(loc->cookie()));
    }
    // The misses cover each side of the keys: "", "0" and "A" sort before "a", "aa" and "bb" fall
    // between two keys, and "d" comes after the last.
    for (const char* cookie : {"", "0", "aa", "bb", "d", "A"})
        EXPECT_EQ(nullptr, db->find(cookie)) << cookie;
}

// The database stays open while the registry lives; the programs the navigator starts do not
// inherit it.
TEST_F(LocationDatabase, TheOpenDatabaseClosesOnExec)
{
    make({"c1|Alpha|Path=/a"});
    open();
    char real[4096];
    // The links in /proc/self/fd show resolved paths, so the database path is resolved too, in
    // case the temporary directory lies behind a symbolic link.
    ASSERT_NE(realpath(dbPath.c_str(), real), nullptr);
    int found = 0;
    DIR* fds = opendir("/proc/self/fd");
    ASSERT_NE(fds, nullptr);
    while (struct dirent* entry = readdir(fds)) {
        char target[4096];
        std::string link = std::string("/proc/self/fd/") + entry->d_name;
        // readlink does not end the text with a null byte, so the string below is built from the
        // returned length. For "." and "..", which are no links, it fails and the entry is
        // skipped.
        ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0 || std::string(target, static_cast<size_t>(n)) != real)
            continue;
        found++;
        EXPECT_TRUE(fcntl(atoi(entry->d_name), F_GETFD) & FD_CLOEXEC);
    }
    closedir(fds);
    // Without this count the test would pass even if the loop never came across the database.
    EXPECT_EQ(found, 1);
}

TEST_F(LocationDatabase, EveryKeyOfALargerFileIsFound)
{
    std::vector<std::string> lines;
    // 7919 and 1000 share no factor, so the 257 cookies are all different, and they come out of
    // order: k0, k919, k838. The path holds i itself, which lets the lookup below show that the
    // right line was read.
    for (int i = 0; i < 257; i++)
        lines.push_back("k" + std::to_string(i * 7919 % 1000) + "|Alpha|Path=/" +
                        std::to_string(i));
    make(lines);
    open();
    for (int i = 0; i < 257; i++) {
        std::unique_ptr<InfoLoc> loc(
            registry.db()->find(("k" + std::to_string(i * 7919 % 1000)).c_str()));
        ASSERT_TRUE(loc) << i;
        EXPECT_EQ("/" + std::to_string(i), pathOf(loc.get()));
    }
}

TEST_F(LocationDatabase, KeyFileLayoutDoesNotMatter)
{
    dbPath = dir.write("structs.refs", "x|Alpha|Path=/x\ny|Alpha|Path=/y\n");
    // Any white space separates cookies and offsets, and the last newline may be missing. The
    // first line is 16 bytes long with its newline, so y starts at 16.
    dir.write("structs.refs.keys", "x\n0 y\t\t16");
    open();
    std::unique_ptr<InfoLoc> y(registry.db()->find("y"));
    ASSERT_TRUE(y);
    EXPECT_EQ("/y", pathOf(y.get()));
}

// A damaged key file: an offset too large for any file (which once overflowed while being
// read, wrapping to some line), an offset naming another cookie's line, one inside a line.
TEST_F(LocationDatabase, DamagedKeysFindNothingRatherThanAnotherLine)
{
    dbPath = dir.write("structs.refs", "a|Alpha|Path=/a\nb|Alpha|Path=/b\nab|Alpha|Path=/ab\n");
    // 18446744073709551616 is 2 to the power of 64 and would wrap to 0 in 64 bits, the line of
    // "a". The offset for b names that same line, and 2 lies inside it, just after "a|".
    dir.write("structs.refs.keys",
              "a 0\nab 18446744073709551616\nb 0\nc 2\nd 99999999999999999999999\n");
    open();
    InfoLocDB* db = registry.db();
    std::unique_ptr<InfoLoc> a(db->find("a"));
    ASSERT_TRUE(a);
    EXPECT_EQ("/a", pathOf(a.get()));
    // "ab" and "b" do have lines in the database, yet a bad offset gives null; the file is not
    // searched for them.
    for (const char* cookie : {"ab", "b", "c", "d"})
        EXPECT_EQ(nullptr, db->find(cookie)) << cookie;
}

TEST_F(LocationDatabase, SingleKeyFile)
{
    make({"only|Alpha|Path=/o"});
    open();
    std::unique_ptr<InfoLoc> loc(registry.db()->find("only"));
    ASSERT_TRUE(loc);
    EXPECT_EQ(nullptr, registry.db()->find("other"));
}

TEST_F(LocationDatabase, LinesAreTrimmedReadWholeAndEndAtBlankLines)
{
    // A path of 1000 characters checks that a long line is read in one piece.
    std::string longPath(1000, 'p');
    dbPath = dir.write("structs.refs", " \tc1|Alpha|Path=/a\n|Alpha|Path=" + longPath +
                                           "\n   \nc3|Alpha|Path=/c\n");
    // Reading in sequence does not use the keys, so an empty key file is enough here.
    dir.write("structs.refs.keys", "");
    open();
    InfoLocDB* db = registry.db();
    // nextInfoLoc goes on from the current position of the file, so reading from the first line
    // needs a rewind.
    rewind(db->dbFile());
    std::unique_ptr<InfoLoc> first(db->nextInfoLoc(nullptr));
    ASSERT_TRUE(first);
    EXPECT_STREQ("c1", static_cast<char*>(first->cookie()));
    std::unique_ptr<InfoLoc> second(db->nextInfoLoc(nullptr));
    ASSERT_TRUE(second);
    EXPECT_EQ(longPath, pathOf(second.get()));
    // The second line has an empty cookie, and the location got a generated one of 36 characters
    // instead.
    EXPECT_EQ(36u, second->cookie().length());
    // The line of blanks ends the reading, so c3 after it is not reached.
    EXPECT_EQ(nullptr, db->nextInfoLoc(nullptr));
}

TEST_F(LocationDatabase, StrippingWritesTheCookieAndGivesANewOne)
{
    // The extra separators between cookie and kind are skipped; the kind is still read as Alpha.
    make({"c7|||Alpha|Path=/s"});
    open();
    InfoLocDB* db = registry.db();
    db->stripCookies(1);
    std::string outPath = dir.file("out");
    {
        // The inner block closes the stream, which flushes it, before the file is read back.
        std::ofstream out(outPath);
        rewind(db->dbFile());
        std::unique_ptr<InfoLoc> loc(db->nextInfoLoc(&out));
        ASSERT_TRUE(loc);
        // The old cookie goes to the stream and the location gets another one, so the two can no
        // longer be matched by cookie.
        EXPECT_NE("c7", std::string(static_cast<char*>(loc->cookie())));
        EXPECT_EQ("/s", pathOf(loc.get()));
    }
    std::ifstream in(outPath);
    std::stringstream written;
    written << in.rdbuf();
    // The cookie is written bare, with no newline or separator after it.
    EXPECT_EQ("c7", written.str());
}

TEST_F(LocationDatabase, OpenFailuresAreReported)
{
    // Only the database is written. The missing key file alone makes init fail, and the registry
    // is then left without a database.
    dbPath = dir.write("structs.refs", "a|Alpha|Path=/a\n");
    JmStrArray configs;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(registry.init(dbPath.c_str(), configs));
    EXPECT_EQ(dbPath + ".keys: No such file or directory\n",
              testing::internal::GetCapturedStderr());
    EXPECT_EQ(nullptr, registry.db());
}

TEST_F(LocationDatabase, NothingIsFoundAfterShutdown)
{
    make({"a|Alpha|Path=/a"});
    // This database is opened directly with db.init, not through the registry's own init, so that
    // it can be shut down by itself.
    InfoLocDB db(&registry);
    ASSERT_TRUE(db.init(dbPath.c_str()));
    EXPECT_TRUE(db.initialized());
    db.shutdown();
    EXPECT_FALSE(db.initialized());
    // After shutdown a lookup gives null even for a cookie that is in the file.
    EXPECT_EQ(nullptr, db.find("a"));
    EXPECT_EQ(nullptr, db.dbFile());
}

} // namespace
