// Every reader of the navigation library's files, given in place of one file a named pipe, a
// folder, a file its user cannot read, an empty file or one past the reader's bound: each ends
// (no hang, no abort) and names the file it refused; an empty file is refused or read as
// holding nothing, as the reader's format has it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "locations/brevia/BreviaLocDB.h"
#include "locations/framework/InfoLocDB.h"
#include "locations/sources/ManPageHash.h"
#include "support/BoundedRun.h"
#include "support/TempDir.h"
#include "vordix_build_paths.h"
#include "vordix/models/StructsFile.h"

namespace {

enum class Kind { Fifo, Folder, Unreadable, Empty, PastBound };

// A reader run on the library whose database is db; its own success as 0, its messages on
// standard error.
using Reader = std::function<int(const std::string& db)>;

struct ReaderCase {
    const char* name;
    const char* file; // the file spoiled, beside the database
    size_t bound; // for whole reads, else 0
    bool emptyIsRead; // an empty file holds nothing and is read as such
    Reader read;
};

int say(const std::string& why)
{
    fprintf(stderr, "%s\n", why.c_str());
    return 1;
}

int openDatabase(const std::string& db)
{
    InfoLocDB locations(nullptr);
    return locations.init(JmStr(db.c_str())) ? 0 : say(static_cast<char*>(locations.error()));
}

int openStructs(const std::string& db, const char* ending)
{
    std::string path = std::filesystem::path(db).parent_path().string() + "/structs" + ending;
    JmStr text;
    std::string why;
    return StructsFile::read(path.c_str(), text, &why) ? 0 : say(why);
}

const ReaderCase readers[] = {
    {"database", "structs.refs", 0, true, openDatabase},
    {"keys", "structs.refs.keys", 64u << 20, true, openDatabase},
    {"manpageHash", "structs.refs.manpage.hash", 0, false,
     [](const std::string& db) {
         InfoLocDB locations(nullptr);
         if (!locations.init(JmStr(db.c_str())))
             return 2;
         ManPageHash hash(&locations, nullptr);
         return hash.load(".manpage.hash") ? 0 : 1;
     }},
    {"bookIndex", "structs.refs.ildb", 256u << 20, true,
     [](const std::string& db) {
         BreviaLocDB index(nullptr);
         return index.init(JmStr(db.c_str())) ? 0 : 1;
     }},
    {"tree", "structs.tree", 16u << 20, true,
     [](const std::string& db) { return openStructs(db, ".tree"); }},
    {"index", "structs.index", 16u << 20, true,
     [](const std::string& db) { return openStructs(db, ".index"); }},
    {"howto", "structs.howto", 16u << 20, true,
     [](const std::string& db) { return openStructs(db, ".howto"); }},
};

const Kind kinds[] = {Kind::Fifo, Kind::Folder, Kind::Unreadable, Kind::Empty, Kind::PastBound};

const char* kindName(Kind k)
{
    static const char* names[] = {"named pipe", "folder", "unreadable", "empty", "past bound"};
    return names[static_cast<int>(k)];
}

void spoil(const std::string& path, Kind kind, size_t bound)
{
    ASSERT_EQ(remove(path.c_str()), 0) << path;
    switch (kind) {
    case Kind::Fifo:
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        break;
    case Kind::Folder:
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        break;
    case Kind::Unreadable:
    case Kind::Empty:
    case Kind::PastBound: {
        FILE* f = fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        if (kind == Kind::Unreadable)
            fputs("0 0\n", f);
        fclose(f);
        // Sparse: the size is there, the disk is not used.
        if (kind == Kind::PastBound) {
            ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(bound) + 1), 0);
        }
        ASSERT_EQ(chmod(path.c_str(), kind == Kind::Unreadable ? 0 : 0644), 0);
        break;
    }
    }
}

TEST(OutsideFileKind, EachReaderEndsAndNamesTheFileItRefuses)
{
    const std::string sample = VORDIX_SOURCE_DATA_DIR "/navlib/12";
    for (const ReaderCase& r : readers) {
        for (Kind kind : kinds) {
            if (kind == Kind::PastBound && !r.bound)
                continue;
            SCOPED_TRACE(std::string(r.name) + ", " + kindName(kind));
            TempDir dir;
            // The reader runs as a user who is not root: every other file must stay readable.
            ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
            std::filesystem::copy(sample, dir.path(), std::filesystem::copy_options::recursive);
            std::string path = dir.file(r.file);
            if (!std::filesystem::exists(path))
                dir.write(r.file, "");
            spoil(path, kind, r.bound);
            std::string db = dir.file("structs.refs");
            BoundedRun run = runBounded([&] { return r.read(db); });
            ASSERT_TRUE(run.ended) << "hung";
            ASSERT_NE(run.status, -1) << "aborted: " << run.errors;
            if (kind == Kind::Empty && r.emptyIsRead) {
                EXPECT_EQ(run.status, 0) << run.errors;
                continue;
            }
            EXPECT_NE(run.status, 0);
            EXPECT_NE(run.errors.find(path), std::string::npos) << run.errors;
        }
    }
}

} // namespace
