// Every reader of the navigation library's files, of menu and task-card files and of CGM
// pictures (the library's copy, cgm2eps and cgmdump), given in place of one file a named pipe, a folder, a file its user cannot read, an empty file or one
// past the reader's bound: each ends (no hang, no abort) and names the file it refused; an
// empty file is refused or read as holding nothing, as the reader's format has it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cgmlib/general/cgm_file.h"
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "jqr/menu/MenuFile.h"
#include "locations/brevia/BreviaLocDB.h"
#include "locations/framework/InfoLocDB.h"
#include "locations/sources/ManPageHash.h"
#include "locations/sources/TaskCardCat.h"
#include "support/BoundedRun.h"
#include "support/FileKind.h"
#include "support/Spawn.h"
#include "support/TempDir.h"
#include "vordix_build_paths.h"
#include "vordix/models/StructsFile.h"

namespace {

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

// A file of the reader's own beside the database.
std::string beside(const std::string& db, const char* name)
{
    return std::filesystem::path(db).parent_path().string() + "/" + name;
}

// A menu file: one that cannot be opened is named by its reader's caller, the menu builder
// (error 2000 with the path); reports of what is in it name it themselves.
int readMenuFile(const std::string& db)
{
    // The engine's reports in words, from its catalogues.
    OSinitData(VORDIX_SOURCE_DATA_DIR "/jqr");
    ERRrouteErrors(nullptr, stderr);
    std::string path = beside(db, "menu.rc");
    MenuFile menus(nullptr);
    if (!menus.read(path.c_str()))
        return say(path + ": cannot be read");
    return ERRhighestClass() ? 1 : 0;
}

int readTaskCards(const std::string& db)
{
    TaskCardCat cards;
    JmStr error;
    return cards.init(JmStr(beside(db, "index.cat").c_str()), error)
               ? 0
               : say(static_cast<char*>(error));
}

// The CGM library's copy says only whether it copied: its caller names the file. The copy goes
// to a folder of the reader's own, who may not write beside the database.
int copyPicture(const std::string& db)
{
    std::string path = beside(db, "picture.cgm");
    char folder[] = "/tmp/vordix-copy-XXXXXX";
    if (!mkdtemp(folder))
        return say(std::string("no folder for the copy: ") + strerror(errno));
    bool copied = cgm::copy_file((std::string(folder) + "/copy.cgm").c_str(), path.c_str());
    std::filesystem::remove_all(folder);
    return copied ? 0 : say(path + ": cannot be copied");
}

// A tool of the tree run on the picture beside the database; its exit status.
int runOnPicture(const std::string& db, std::vector<std::string> args)
{
    for (std::string& a : args)
        if (a == "@")
            a = beside(db, "picture.cgm");
    args[0] = VORDIX_BINARY_DIR "/" + args[0];
    SpawnStreams streams;
    streams.outputFile = "/dev/null";
    return runProgramStatus(args, streams);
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
    {"menuFile", "menu.rc", 0, false, readMenuFile},
    {"taskCards", "index.cat", 0, true, readTaskCards},
    {"cgmCopy", "picture.cgm", 0, true, copyPicture},
    {"cgm2eps", "picture.cgm", 0, false,
     [](const std::string& db) {
         return runOnPicture(db, {"cgm2eps", "@", "/dev/null"});
     }},
    {"cgmdump", "picture.cgm", 0, false,
     [](const std::string& db) {
         return runOnPicture(db, {"cgmdump", "@"});
     }},
};

const FileKind kinds[] = {FileKind::Fifo, FileKind::Folder, FileKind::Unreadable,
                          FileKind::Empty, FileKind::PastBound};

TEST(OutsideFileKind, EachReaderEndsAndNamesTheFileItRefuses)
{
    const std::string sample = VORDIX_SOURCE_DATA_DIR "/navlib/12";
    for (const ReaderCase& r : readers) {
        for (FileKind kind : kinds) {
            if (kind == FileKind::PastBound && !r.bound)
                continue;
            SCOPED_TRACE(std::string(r.name) + ", " + fileKindName(kind));
            TempDir dir;
            // The reader runs as a user who is not root: every other file must stay readable.
            ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
            std::filesystem::copy(sample, dir.path(), std::filesystem::copy_options::recursive);
            std::string path = dir.file(r.file);
            makeFileKind(path, kind, "0 0\n", r.bound);
            std::string db = dir.file("structs.refs");
            BoundedRun run = runBounded([&] { return r.read(db); });
            ASSERT_TRUE(run.ended) << "hung";
            ASSERT_NE(run.status, -1) << "aborted: " << run.errors;
            if (kind == FileKind::Empty && r.emptyIsRead) {
                EXPECT_EQ(run.status, 0) << run.errors;
                continue;
            }
            EXPECT_NE(run.status, 0);
            EXPECT_NE(run.errors.find(path), std::string::npos) << run.errors;
        }
    }
}

} // namespace
