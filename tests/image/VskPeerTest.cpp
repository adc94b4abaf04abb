// Round trips against the other programs on the machine that read and write these image
// files: ImageMagick's convert and netpbm's converter pair. Pixels are compared one by one,
// both ways. The files keep their rows bottom first; the portable maps top first.

#include "image/vsk.h"
#include "support/TempDir.h"
#include "VskFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// ImageMagick's name for this file format.
const char* const magickCoder = "sgi:";

// Runs a program from an argument vector, its output into a file; answers the exit status.
int run(const std::vector<std::string>& argv, const std::string& outPath)
{
    pid_t pid = fork();
    if (pid == 0) {
        // Truncation matters because callers reuse one output path for several programs, and a
        // shorter result must not keep the tail of a longer one.
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null = open("/dev/null", O_WRONLY);
        dup2(out, 1);
        dup2(null, 2);
        std::vector<char*> args;
        // The pointers refer to the strings in argv, which stay alive until exec replaces the
        // process.
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when exec fails. _exit skips the exit handlers and buffered output the
        // child inherited from the test process; 127 is also what a shell answers for a command it
        // cannot find.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by a signal has no exit status and gives -1, which no caller takes for
    // success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool have(const char* program)
{
    // "command -v" is built into the shell, so it has to run through sh. It looks the program up
    // without starting it.
    return run({"sh", "-c", std::string("command -v ") + program}, "/dev/null") == 0;
}

// A binary portable map (P5 or P6), samples in reading order.
struct Pnm {
    unsigned width = 0, height = 0, channels = 0, maxval = 0;
    std::vector<unsigned> samples;
    unsigned at(unsigned x, unsigned y, unsigned c) const
    {
        // Channels of one pixel lie side by side. In a map 23 wide with 3 channels, x 2, y 1, c 1
        // is sample (23 + 2) * 3 + 1 = 76.
        return samples[(size_t(y) * width + x) * channels + c];
    }
};

// Samples are appended, so p must be a fresh Pnm.
bool parsePnm(const std::string& bytes, Pnm& p)
{
    size_t pos = 2;
    // Skips blanks and comments, then reads decimal digits; answers false when there are none. A
    // comment without a line end sets pos to npos, which ends both loops and so counts as a
    // missing number.
    auto number = [&](unsigned& v) {
        while (pos < bytes.size() && (isspace(uint8_t(bytes[pos])) || bytes[pos] == '#')) {
            if (bytes[pos] == '#')
                pos = bytes.find('\n', pos);
            else
                pos++;
        }
        v = 0;
        bool any = false;
        for (; pos < bytes.size() && isdigit(uint8_t(bytes[pos])); pos++, any = true)
            v = v * 10 + unsigned(bytes[pos] - '0');
        return any;
    };
    if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6'))
        return false;
    p.channels = bytes[1] == '5' ? 1 : 3;
    if (!number(p.width) || !number(p.height) || !number(p.maxval))
        return false;
    // Exactly one blank separates the header from the samples. Skipping more would swallow samples
    // whose value happens to be that of a blank.
    pos++;
    // A maxval above 255 means two bytes a sample, high byte first.
    size_t width = p.maxval > 255 ? 2 : 1, n = size_t(p.width) * p.height * p.channels;
    if (bytes.size() - pos < n * width)
        return false;
    for (size_t i = 0; i < n; i++, pos += width)
        p.samples.push_back(width == 1
                                ? uint8_t(bytes[pos])
                                : unsigned(uint8_t(bytes[pos])) << 8 | uint8_t(bytes[pos + 1]));
    return true;
}

std::string makePnm(unsigned w, unsigned h, unsigned channels, unsigned maxval)
{
    std::string out = std::string(channels == 1 ? "P5" : "P6") + "\n" + std::to_string(w) + " " +
                      std::to_string(h) + "\n" + std::to_string(maxval) + "\n";
    for (unsigned y = 0; y < h; y++)
        for (unsigned x = 0; x < w; x++)
            for (unsigned c = 0; c < channels; c++) {
                // Columns 4 to 7 hold one value per channel (0, 17, 34), which gives run-length
                // writers a repeat to pack; the other columns vary with x, y and channel. The
                // remainder keeps these within maxval.
                unsigned v = (x / 4 == 1) ? 17 * c : (x * 977 + y * 131 + c * 7919) % (maxval + 1);
                if (maxval > 255)
                    out += char(v >> 8);
                out += char(v & 0xFF);
            }
    return out;
}

// Every sample of the image file equals the map's, row y of the file being map row h-1-y.
// With fromMin the map holds each sample less the header's smallest value (netpbm reads
// the header's range that way).
void expectSame(const std::string& imageFile, const Pnm& pnm, const std::string& what,
                bool fromMin = false)
{
    _vskImage* im = vskOpen(imageFile.c_str(), "r");
    ASSERT_NE(im, nullptr) << what << ": " << vskErrorString(VSKerrno);
    ASSERT_EQ(vskXsize(im), pnm.width) << what;
    ASSERT_EQ(vskYsize(im), pnm.height) << what;
    ASSERT_EQ(vskZsize(im), pnm.channels) << what;
    std::vector<unsigned short> row(pnm.width);
    // If the header's smallest value is 17, a map sample of 0 stands for 17 in the file.
    unsigned offset = fromMin ? unsigned(vskMinValue(im)) : 0;
    // Mismatches are counted and checked once, so a wrong image gives one failure instead of one
    // per sample.
    int mismatches = 0;
    for (unsigned c = 0; c < pnm.channels; c++)
        for (unsigned y = 0; y < pnm.height; y++) {
            ASSERT_EQ(vskReadRow(im, row.data(), y, c), int(pnm.width)) << what;
            // With a height of 7, file row 0 is compared with map row 6.
            for (unsigned x = 0; x < pnm.width; x++)
                mismatches += row[x] != pnm.at(x, pnm.height - 1 - y, c) + offset;
        }
    EXPECT_EQ(mismatches, 0) << what;
    vskClose(im);
}

class VskPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so the tests need no check of
        // their own.
        if (!have("convert") || !have("sgitopnm") || !have("pnmtosgi"))
            GTEST_SKIP() << "ImageMagick or netpbm missing (scripts/packages/image-print.txt)";
    }
    TempDir dir;
};

TEST_F(VskPeerTest, FilesThePeersWriteReadPixelForPixel)
{
    struct Map {
        unsigned channels, maxval;
    };
    for (Map m : {Map {3, 255}, Map {1, 255}, Map {1, 65535}, Map {3, 65535}}) {
        std::string tag = std::to_string(m.channels) + "x" + std::to_string(m.maxval);
        std::string pnmFile = dir.write("in.pnm", makePnm(23, 7, m.channels, m.maxval));
        Pnm pnm;
        // The samples to compare with come from the same file the peers are given.
        ASSERT_TRUE(parsePnm(slurp(pnmFile), pnm));
        // Every writer sends its image to standard output, where run catches it. For convert the
        // "-" names that output, and the prefix gives the format that a file name's extension
        // would otherwise tell.
        const std::vector<std::pair<std::string, std::vector<std::string>>> writers = {
            {"pnmtosgi -rle", {"pnmtosgi", "-rle", pnmFile}},
            {"pnmtosgi -verbatim", {"pnmtosgi", "-verbatim", pnmFile}},
            {"convert", {"convert", pnmFile, std::string(magickCoder) + "-"}},
            {"convert -compress None",
             {"convert", pnmFile, "-compress", "None", std::string(magickCoder) + "-"}},
        };
        for (const auto& w : writers) {
            std::string out = dir.file("peer.img");
            ASSERT_EQ(run(w.second, out), 0) << w.first;
            expectSame(out, pnm, w.first + " " + tag);
        }
    }
}

TEST_F(VskPeerTest, FilesWeWriteThePeersReadPixelForPixel)
{
    // Both storages occur with one and two bytes a sample, and with one and three channels. The
    // low byte of the type is the number of bytes.
    const Shape shapes[] = {
        {VSK_RLE | VSK_BPP1, 31, 9, 3},      {VSK_VERBATIM | VSK_BPP1, 31, 9, 3},
        {VSK_RLE | VSK_BPP1, 300, 2, 1},     {VSK_RLE | VSK_BPP2, 17, 5, 1},
        {VSK_VERBATIM | VSK_BPP2, 17, 5, 3}, {VSK_RLE | VSK_BPP2, 40, 3, 3},
    };
    for (const Shape& s : shapes) {
        std::string tag = "type " + std::to_string(s.type) + " z " + std::to_string(s.z);
        std::string image = dir.file("ours.img");
        ASSERT_TRUE(writePattern(image, s));
        // Asking convert for the file's own depth keeps it from scaling the samples, so the values
        // can be compared directly.
        std::string depth = (s.type & 0xFF) == 1 ? "8" : "16";
        const std::vector<std::pair<std::string, std::vector<std::string>>> readers = {
            {"sgitopnm", {"sgitopnm", image}},
            {"convert", {"convert", std::string(magickCoder) + image, "-depth", depth, "pnm:-"}},
        };
        for (const auto& r : readers) {
            std::string out = dir.file("peer.pnm");
            ASSERT_EQ(run(r.second, out), 0) << r.first << " " << tag;
            Pnm pnm;
            ASSERT_TRUE(parsePnm(slurp(out), pnm)) << r.first << " " << tag;
            // The library's reading of the file is set against the peer's reading of the same
            // file. Only sgitopnm subtracts the header's smallest value, hence the last argument.
            expectSame(image, pnm, r.first + " " + tag, r.first == "sgitopnm");
        }
    }
}

} // namespace
