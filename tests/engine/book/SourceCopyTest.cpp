// The compiler's copy of a document into the book's folder: a source past the bound every entity
// has is refused at once with the reason and copies nothing, a document that does not compile
// leaves the book it was to replace as it was, and a compile ended by a stop signal leaves none
// of its temporaries behind.
#include "book_fixture.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>

extern char** environ;

namespace {

namespace fs = std::filesystem;

class SourceCopy : public BookTest {
protected:
    // The names in the book's folder and its jqr folder that are temporaries of the compiler
    // (NAME.XXXXXX).
    std::vector<std::string> temporaries(const std::string& book) const
    {
        std::vector<std::string> out;
        std::error_code ignored;
        for (const char* folder : {"", "/jqr"}) {
            for (const auto& entry :
                 fs::directory_iterator(dir + "/books/" + book + folder, ignored)) {
                std::string name = entry.path().filename().string();
                size_t dot = name.rfind('.');
                if (dot != std::string::npos && name.size() - dot == 7 &&
                    name.compare(0, book.size() + 1, book + ".") == 0)
                    out.push_back(name);
            }
        }
        return out;
    }
};

TEST_F(SourceCopy, ASourcePastTheBoundIsRefusedAtOnceWithTheReasonAndNothingIsCopied)
{
    std::string source = dir + "/huge.sgm";
    std::ofstream(source).close();
    ASSERT_EQ(truncate(source.c_str(), 64ll << 30), 0);
    int status = runProgramToFiles({VORDIX_BOOKC, "compile", "-n", dir, "huge", source},
                                   dir + "/bookc.out", dir + "/bookc.err");
    std::string said = readFile(dir + "/bookc.err");
    EXPECT_EQ(status, 1) << said;
    EXPECT_NE(said.find("bookc: " + source + ": larger than "), std::string::npos) << said;
    EXPECT_TRUE(temporaries("huge").empty());
}

// A new document that does not compile takes nothing from the book it was to replace: its
// source in the book's folder and its compiled files stay as they were, and nothing is left
// beside them.
TEST_F(SourceCopy, ADocumentThatDoesNotCompileTakesNothingFromTheBook)
{
    const std::string old = "<!DOCTYPE doc [<!ELEMENT doc - - (p*)><!ELEMENT p - - (#PCDATA)>]>\n"
                            "<doc><p>kept</p></doc>\n";
    ASSERT_EQ(compileFile("kept", write("old.sgm", old)), 0) << readFile(lastErrors);
    const std::string book = dir + "/books/kept/", data = readFile(book + "jqr/kept.dat");
    const struct {
        const char* name;
        std::string text; // of the new document; none: no such file
    } cases[] = {
        {"a DTD in no catalogue", "<!DOCTYPE doc PUBLIC \"-//NOBODY//DTD None//EN\">\n<doc>\n"},
        {"NUL bytes", std::string(100, '\0')},
        {"no such file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string source = c.text.empty() ? dir + "/missing.sgm" : write("new.sgm", c.text);
        EXPECT_EQ(compileFile("kept", source), 1) << readFile(lastErrors);
        EXPECT_EQ(readFile(book + "kept.sgm"), old);
        EXPECT_EQ(readFile(book + "jqr/kept.dat"), data);
        std::vector<std::string> left = temporaries("kept");
        EXPECT_TRUE(left.empty()) << left.front();
    }
}

// A document of many paragraphs keeps the compiler busy while its files are written; a SIGTERM
// then ends it with the signal and leaves no temporary in the book's folders, and a book it was
// to replace keeps its source.
TEST_F(SourceCopy, ACompileEndedByASignalLeavesNoTemporary)
{
    std::string text =
        "<!DOCTYPE doc [<!ELEMENT doc - - (p*)><!ELEMENT p - - (#PCDATA)>]>\n<doc>\n";
    for (int i = 0; i < 400000; i++)
        text += "<p>A paragraph of words that the compiler writes out.</p>\n";
    text += "</doc>\n";
    std::string source = write("long.sgm", text);
    for (bool replaces : {false, true}) {
        SCOPED_TRACE(replaces ? "a book replaced" : "a new book");
        const std::string old =
            "<!DOCTYPE doc [<!ELEMENT doc - - (p*)><!ELEMENT p - - (#PCDATA)>]>\n"
            "<doc><p>old</p></doc>\n";
        if (replaces) {
            ASSERT_EQ(compileFile("long", write("old.sgm", old)), 0) << readFile(lastErrors);
        }
        std::vector<std::string> args = {VORDIX_BOOKC, "compile", "-n", dir, "long", source};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, (dir + "/bookc.err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // Stopped once the document is in the book's folder, while the book's files are
        // temporaries being written (polled, for a minute at most).
        bool writing = false;
        int status = 0;
        for (int i = 0; i < 60000 && !writing; i++) {
            std::error_code none;
            writing = fs::file_size(dir + "/books/long/long.sgm", none) == text.size();
            if (!writing && waitpid(pid, &status, WNOHANG) == pid) {
                pid = 0;
                break;
            }
            struct timespec pause = {0, 1000000};
            nanosleep(&pause, nullptr);
        }
        ASSERT_TRUE(writing) << "the compile ended first: " << readFile(dir + "/bookc.err");
        ASSERT_EQ(kill(pid, SIGTERM), 0);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        std::vector<std::string> left = temporaries("long");
        EXPECT_TRUE(left.empty()) << left.front();
        if (replaces) {
            EXPECT_TRUE(readFile(dir + "/books/long/long.sgm") == old)
                << "the book's source is gone";
        }
    }
}

} // namespace
