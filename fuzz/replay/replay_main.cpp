// Replays fuzz inputs without libFuzzer: every regular file in the folders named on the command
// line (a missing folder counts as empty) goes once through LLVMFuzzerTestOneInput, in name
// order so that a failure is reproducible. A crash or sanitizer report fails the run. Each input
// is named on the error descriptor before it runs: most targets point the standard streams at
// /dev/null on their first input, and the name of the one that fails must still show.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

std::vector<std::string> filesIn(const std::string& dir)
{
    std::vector<std::string> files;
    DIR* d = opendir(dir.c_str());
    if (!d)
        return files;
    while (dirent* e = readdir(d)) {
        std::string path = dir + "/" + e->d_name;
        struct stat st;
        if (e->d_name[0] != '.' && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            files.push_back(path);
    }
    closedir(d);
    std::sort(files.begin(), files.end());
    return files;
}

bool readAll(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    int replayed = 0;
    for (int i = 1; i < argc; i++) {
        for (const std::string& path : filesIn(argv[i])) {
            std::vector<uint8_t> bytes;
            if (!readAll(path, bytes)) {
                dprintf(2, "replay: cannot read %s\n", path.c_str());
                return 1;
            }
            dprintf(2, "replay: %s\n", path.c_str());
            // A copy of exactly the input's size, so that a read past it is caught.
            uint8_t* data = new uint8_t[bytes.size() ? bytes.size() : 1];
            std::copy(bytes.begin(), bytes.end(), data);
            LLVMFuzzerTestOneInput(data, bytes.size());
            delete[] data;
            replayed++;
        }
    }
    dprintf(1, "replayed %d inputs\n", replayed);
    // A target without a seed corpus is a mistake, not a pass.
    return replayed > 0 ? 0 : 1;
}
