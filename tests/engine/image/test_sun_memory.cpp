// A tiny Sun raster that declares a huge picture costs what its data holds: byte-encoded data
// no more than raw data, and neither more than the rows the file fills.
#include <gtest/gtest.h>

#include <stdint.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/engine_support.h"
#include "engine/image/image_support.h"

namespace {

std::string word(uint32_t v)
{
    return {(char)(v >> 24), (char)(v >> 16), (char)(v >> 8), (char)v};
}

// A Sun raster header: width, height, depth, data type; no colour map, length from the fields.
std::string sunHeader(uint32_t width, uint32_t height, uint32_t depth, uint32_t type)
{
    return word(0x59a66a95u) + word(width) + word(height) + word(depth) + word(0) + word(type) +
           word(0) + word(0);
}

// The growth of the peak resident size, in kilobytes, while a child process opens the file.
long peakGrowthOfOpening(const std::string& path)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        struct rusage before, after;
        getrusage(RUSAGE_SELF, &before);
        FILE* file = fopen(path.c_str(), "rb");
        _Image* image = file ? IMAGEnew(file, 0) : nullptr;
        getrusage(RUSAGE_SELF, &after);
        long growth = image ? after.ru_maxrss - before.ru_maxrss : -1;
        ssize_t written = write(fds[1], &growth, sizeof growth);
        _exit(written == (ssize_t)sizeof growth ? 0 : 1);
    }
    close(fds[1]);
    long growth = -1;
    if (pid < 0 || read(fds[0], &growth, sizeof growth) != (ssize_t)sizeof growth)
        growth = -1;
    close(fds[0]);
    int status = 0;
    if (pid > 0)
        waitpid(pid, &status, 0);
    return growth;
}

TEST(ImageSunMemory, AHugeHeaderCostsWhatTheDataHolds)
{
    EngineTmpDir dir;
    // 44 bytes declaring 16000 x 16000: a kilobyte of runs, then the end. The untouched rows
    // cost nothing; a sanitizer build adds its shadow of the whole buffer, an eighth of it.
    const std::string runs = "\x80\xff\x11\x80\xff\x22\x80\xff\x33\x80\xff\x44";
    const long limitKb = 16 * 1024, slackKb = 1024;
    for (uint32_t depth : {1u, 8u}) {
        long raw = -1;
        for (uint32_t type : {1u, 2u}) {
            SCOPED_TRACE(std::to_string(depth) + (type == 2 ? " bits byte-encoded" : " bits raw"));
            std::string path = dir / ("huge.ras");
            std::ofstream(path, std::ios::binary) << sunHeader(16000, 16000, depth, type) + runs;
            long growth = peakGrowthOfOpening(path);
            ASSERT_GE(growth, 0) << "the picture was not opened";
            if (type == 1)
                raw = growth;
            else
                EXPECT_LE(growth, raw + slackKb) << "the raw data cost " << raw << " KB";
            if (depth == 1) {
                EXPECT_LE(growth, limitKb);
            }
        }
    }
}

} // namespace
