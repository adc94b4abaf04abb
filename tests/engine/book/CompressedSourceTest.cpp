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
    long long kept = 0;
    for (const auto& f : std::filesystem::recursive_directory_iterator(dir + "/books/big"))
        kept += f.is_regular_file() ? (long long)f.file_size() : 0;
    EXPECT_EQ(kept, 0);
}

} // namespace
