// A book's files given as a named pipe, a folder, a file the user cannot read or an empty file:
// the book tools end, fail and say so, never wait on the pipe. And the files of an open book
// are not inherited by the programs the engine starts.
#include <sys/stat.h>
#include <dirent.h>

#include "book_fixture.h"
#include "support/BoundedRun.h"
#include "support/FileKind.h"
#include "support/Spawn.h"

namespace {

class BookFileKind : public BookTest {
protected:
    void SetUp() override
    {
        BookTest::SetUp();
        // The tools run as a user who is not root: the book must stay readable to them.
        ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
        std::string source = write("manual.sgml", "<!DOCTYPE doc [\n<!ELEMENT doc - - (title, p+)>\n"
                                                  "<!ELEMENT (title|p) - - (#PCDATA)>\n]>\n"
                                                  "<doc><title>Frob</title><p>How to frob.</p></doc>\n");
        ASSERT_EQ(compileFile("manual", source, {"-t", "toc=p:10"}), 0) << readFile(lastErrors);
    }

    // A copy of the database with file (of the book's folder) spoiled; the copy's folder.
    std::string spoiledCopy(const std::string& file, FileKind kind)
    {
        std::string copy = dir + "/copy";
        std::filesystem::remove_all(copy);
        std::filesystem::create_directories(copy);
        std::filesystem::copy(dir + "/books", copy + "/books",
                              std::filesystem::copy_options::recursive);
        makeFileKind(copy + "/books/manual/" + file, kind, "bytes");
        return copy;
    }
};

TEST_F(BookFileKind, ToolsEndAndFailOnABookFileThatIsNotOne)
{
    const std::string bookc = VORDIX_BOOKC, idxquery = VORDIX_BINARY_DIR "/idxquery";
    const struct {
        const char* file;
        std::vector<std::string> args; // "@" stands for the spoiled copy's database
    } uses[] = {
        {"jqr/manual.dat", {bookc, "dump", "@", "manual"}},
        {"jqr/manual.edr", {bookc, "dump", "@", "manual"}},
        {"jqr/manual.tag", {bookc, "dump", "@", "manual"}},
        {"jqr/toc.tdr", {bookc, "dump", "-t", "toc", "@", "manual"}},
        {"jqr/manual.dat", {idxquery, "@", "manual", "frob"}},
        {"index/index.dat", {idxquery, "@", "manual", "frob"}},
        {"index/vocab.dat", {idxquery, "@", "manual", "frob"}},
    };
    for (const auto& use : uses) {
        for (FileKind kind :
             {FileKind::Fifo, FileKind::Folder, FileKind::Unreadable, FileKind::Empty}) {
            std::string copy = spoiledCopy(use.file, kind);
            std::vector<std::string> args = use.args;
            for (std::string& a : args)
                if (a == "@")
                    a = copy;
            SCOPED_TRACE(args[0] + " " + args[1] + ", " + use.file + " " + fileKindName(kind));
            BoundedRun run = runBounded([&] {
                SpawnStreams streams;
                streams.outputFile = "/dev/null";
                return runProgramStatus(args, streams);
            });
            ASSERT_TRUE(run.ended) << "hung";
            EXPECT_EQ(run.status, 1) << run.errors;
            std::string file = std::filesystem::path(use.file).filename().string();
            EXPECT_NE(run.errors.find(file), std::string::npos) << run.errors;
        }
    }
}

// Every descriptor the engine holds on the open book's files is close-on-exec.
TEST_F(BookFileKind, AnOpenBooksFilesAreNotInherited)
{
    _Et* et = open("manual");
    ASSERT_NE(et, nullptr);
    ASSERT_TRUE(ETopenTdir(et, "toc"));
    std::string book = dir + "/books/manual/";
    int held = 0;
    DIR* fds = opendir("/proc/self/fd");
    ASSERT_NE(fds, nullptr);
    while (struct dirent* e = readdir(fds)) {
        char target[4096];
        std::string link = std::string("/proc/self/fd/") + e->d_name;
        ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0 || std::string(target, static_cast<size_t>(n)).compare(0, book.size(), book))
            continue;
        held++;
        EXPECT_TRUE(fcntl(atoi(e->d_name), F_GETFD) & FD_CLOEXEC)
            << std::string(target, static_cast<size_t>(n));
    }
    closedir(fds);
    EXPECT_GT(held, 0);
}

} // namespace
