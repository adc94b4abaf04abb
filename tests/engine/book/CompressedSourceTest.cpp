// A compressed source that unpacks beyond what the compiler may write is refused before it
// takes any space: the bound here is the largest file the process may write, set small.
#include "book_fixture.h"

namespace {

class CompressedSource : public BookTest {};

TEST_F(CompressedSource, OneThatUnpacksBeyondTheBoundIsRefusedBeforeItIsWritten)
{
    std::string zeros = write("zeros.sgml", std::string(64 << 20, ' '));
    ASSERT_EQ(runProgramToFiles({"gzip", "-9", zeros}, dir + "/gzip.out", dir + "/gzip.err"), 0);
    std::string source = zeros + ".gz";
    ASSERT_LT(readFile(source).size(), 200000u);
    // Had it written beyond 4 MB into one file, the limit would have ended it with a signal.
    int status = runProgramToFiles({"prlimit", "--fsize=" + std::to_string(4 << 20), VORDIX_BOOKC,
                                    "compile", "-n", dir, "big", source},
                                   dir + "/bookc.out", dir + "/bookc.err");
    std::string said = readFile(dir + "/bookc.err");
    EXPECT_EQ(status, 1) << said;
    EXPECT_NE(said.find("Compressed file " + source + " unpacks to more than 4 MB"),
              std::string::npos)
        << said;
    // Nothing was written, and the failed compile of a new book leaves no folder of it.
    EXPECT_FALSE(std::filesystem::exists(dir + "/books/big"));
}

} // namespace
