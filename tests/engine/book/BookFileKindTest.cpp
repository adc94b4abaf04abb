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
    std::string spoiledCopy(const std::string& file, FileKind kind, size_t bound)
    {
        std::string copy = dir + "/copy";
        std::filesystem::remove_all(copy);
        std::filesystem::create_directories(copy);
        std::filesystem::copy(dir + "/books", copy + "/books",
                              std::filesystem::copy_options::recursive);
        makeFileKind(copy + "/books/manual/" + file, kind, "bytes", bound);
        return copy;
    }
};

// The tools end, fail and name the file with the reason the door gave, or what is wrong in it.
TEST_F(BookFileKind, ToolsEndAndFailOnABookFileThatIsNotOne)
{
    const std::string bookc = VORDIX_BOOKC, idxquery = VORDIX_BINARY_DIR "/idxquery";
    const std::vector<FileKind> notFiles = {FileKind::Fifo, FileKind::Folder, FileKind::Unreadable,
                                            FileKind::Empty, FileKind::Device};
    const struct {
        const char* file;
        std::vector<std::string> args; // "@" stands for the spoiled copy's database
        std::vector<FileKind> kinds;
        size_t bound = 0;
        const char* said = nullptr; // after the file's name, when the door did not refuse it
    } uses[] = {
        {"jqr/manual.dat", {bookc, "dump", "@", "manual"}, notFiles},
        {"jqr/manual.edr", {bookc, "dump", "@", "manual"}, notFiles},
        {"jqr/manual.tag", {bookc, "dump", "@", "manual"}, notFiles},
        {"jqr/manual.tag", {bookc, "dump", "@", "manual"}, {FileKind::PastBound}, 64u << 20},
        {"jqr/toc.tdr", {bookc, "dump", "-t", "toc", "@", "manual"}, notFiles},
        {"jqr/manual.dat", {idxquery, "@", "manual", "frob"}, notFiles},
        {"index/index.dat", {idxquery, "@", "manual", "frob"}, notFiles},
        {"index/vocab.dat", {idxquery, "@", "manual", "frob"}, notFiles},
        {"index/vocab.dat",
         {idxquery, "@", "manual", "frob*"},
         {FileKind::Nuls},
         4096,
         " is damaged: an entry cannot be read"},
    };
    for (const auto& use : uses) {
        for (FileKind kind : use.kinds) {
            std::string copy = spoiledCopy(use.file, kind, use.bound);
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
            const char* reason = fileKindRefusal(kind);
            std::string said = use.said ? file + use.said : reason ? file + ": " + reason : file;
            EXPECT_NE(run.errors.find(said), std::string::npos) << said << "\n" << run.errors;
        }
    }
}

// A catalogue given with -C, a document to check or the DTD it is checked against that cannot be
// read is named with the reason the door gave, the catalogue past its bound too.
TEST_F(BookFileKind, ToolsNameTheCatalogueDocumentOrDtdTheyCannotRead)
{
    std::string document = write("vet.sgm", "<!DOCTYPE doc SYSTEM \"vet.dtd\">\n<doc>x</doc>\n");
    const std::string markvet = VORDIX_BINARY_DIR "/markvet";
    const struct {
        const char* name;
        std::vector<std::string> args; // "@" stands for the thing of the kind
        const char* said; // before the thing's path
        size_t bound; // 0: read as a stream, no bound
    } cases[] = {
        {"catalogue",
         {VORDIX_BOOKC, "compile", "-n", "-C", "@", "/nonexistent/db", "manual",
          dir + "/manual.sgml"},
         "bookc: the catalogue cannot be read: ",
         16u << 20},
        {"document", {markvet, "-q", "-f", "@"}, "Document ", 0},
        {"DTD", {markvet, "-q", "-f", document, "-d", "@"}, "DTD ", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        forEachFileKind(
            "thing", "<!ELEMENT doc - - (#PCDATA)>\n", c.bound,
            [&](const std::string& path) {
                std::vector<std::string> args = c.args;
                for (std::string& a : args)
                    if (a == "@")
                        a = path;
                // The checker reports on standard output: both are read as one.
                std::string output;
                SpawnStreams streams;
                streams.output = &output;
                int status = runProgramStatus(args, streams);
                fputs(output.c_str(), stderr);
                return status;
            },
            [&](FileKind kind, const std::string& path, const BoundedRun& run) {
                const char* reason = fileKindRefusal(kind);
                if (!reason || (kind == FileKind::PastBound && !c.bound))
                    return;
                std::string said = std::string(c.said) + path;
                said += std::string(c.name) == "catalogue" ? ": " : " cannot be read: ";
                EXPECT_NE(run.errors.find(said + reason), std::string::npos)
                    << said + reason << "\n"
                    << run.errors;
            });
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
