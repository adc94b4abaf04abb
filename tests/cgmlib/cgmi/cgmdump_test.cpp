// The cgmdump tool lists a metafile element by element.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "vordix_build_paths.h"

namespace {

// Output and exit status of cgmdump on a file.
std::string dump(const std::string& file, int* status)
{
    std::string cmd = std::string(VORDIX_BINARY_DIR) + "/cgmdump";
    // Returning before *status is written lets the caller tell a missing tool from one that ran
    // and printed nothing.
    if (access(cmd.c_str(), X_OK) != 0)
        return "";
    int fds[2];
    if (pipe(fds) != 0)
        return "";
    pid_t pid = fork();
    if (pid == 0) {
        // Only standard output goes into the pipe, so what the tool writes to standard error is
        // not part of the result.
        dup2(fds[1], 1);
        close(fds[0]);
        execl(cmd.c_str(), "cgmdump", file.c_str(), (char*)nullptr);
        // Reached only when execl fails. _exit leaves without flushing stdio buffers copied from
        // the parent.
        _exit(127);
    }
    // While the parent holds a write end, read never sees the end of the stream and the loop below
    // would hang.
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, size_t(n));
    close(fds[0]);
    // Waiting comes after reading, since a child blocked on a full pipe would never exit.
    waitpid(pid, status, 0);
    return out;
}

TEST(CgmDump, ListsEveryElement)
{
    int status = -1;
    std::string out =
        dump(std::string(VORDIX_SOURCE_DIR) + "/fuzz/corpus/cgm_interpreter/elements.cgm", &status);
    if (out.empty() && status == -1)
        GTEST_SKIP() << "cgmdump is not built";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(out, "0/1 BEGIN_META \"fx\"\n"
                   "1/12 META_DEF_REPLACE\n"
                   "0/3 BEGIN_PICTURE \"p\"\n"
                   "2/2 COLOUR_SELECTION_MODE\n"
                   "0/4 BEGIN_PICTURE_BODY\n"
                   "4/9 CELL_ARRAY (0,0) (10,10) (10,0) 2x2 mode=1\n"
                   "4/8 POLYGON_SET n=3 (0,0)/1 (5,0)/3 (5,5)/3\n"
                   "5/34 COLOUR_TABLE 2..3\n"
                   "5/35 ASP_SOURCE_FLAGS\n"
                   "4/4 TEXT (1,2) final=0 \"ab\"\n"
                   "4/6 APPEND_TEXT final=1 \"cd\"\n"
                   "0/5 END_PICTURE\n"
                   "0/2 END_META\n");
    // An empty input has to end in status 1; what it prints is not looked at.
    dump("/dev/null", &status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

} // namespace
