// Helpers shared by the fuzz targets: quiet error output, a private folder for readers that
// need files, and inputs split into several files.
#ifndef FUZZ_FUZZ_SUPPORT_H
#define FUZZ_FUZZ_SUPPORT_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/err.h"

namespace fuzz {

// The readers report damage and statistics on the standard streams; a run of millions of
// inputs must not print them. The sanitizers and fail() write to the descriptor, so their
// reports still show.
inline void quiet()
{
    static bool done = [] {
        if (FILE* null = fopen("/dev/null", "w"))
            stderr = stdout = null;
        std::cout.rdbuf(nullptr);
        std::cerr.rdbuf(nullptr);
        std::clog.rdbuf(nullptr);
        return true;
    }();
    (void)done;
}

// The engine's numbered reports, besides, go nowhere: neither printed nor logged.
inline void quietEngine()
{
    static bool done = [] {
        ERRrouteErrors(nullptr, nullptr);
        ERRsetMessageCallback(
            nullptr, [](void*, const char*, const char*, int) {}, nullptr);
        return true;
    }();
    (void)done;
}

// A broken promise of a reader (a round trip that does not hold): said on the error
// descriptor, then a crash that the fuzzer keeps as a finding.
[[noreturn]] inline void fail(const char* what, const std::string& detail)
{
    dprintf(2, "%s: %s\n", what, detail.c_str());
    abort();
}

// Removes a folder of ours with what it holds; links are removed, never followed.
inline void removeDir(const std::string& dir)
{
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0)
                continue;
            std::string path = dir + "/" + e->d_name;
            if (e->d_type == DT_DIR)
                removeDir(path);
            else
                unlink(path.c_str());
        }
        closedir(d);
    }
    rmdir(dir.c_str());
}

// A folder of this process under $TMPDIR, removed at exit (the name outlives every static
// destructor, so the exit handler can still use it).
inline const std::string& dir()
{
    static const std::string* path = [] {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vordix-fuzz-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data()))
            abort();
        std::string* made = new std::string(name.data());
        atexit([] { removeDir(dir()); });
        return made;
    }();
    return *path;
}

// Empties the private folder.
inline void clearDir()
{
    removeDir(dir());
    mkdir(dir().c_str(), 0700);
}

// Writes bytes to a file of the private folder (name may hold subfolders, made as needed)
// and returns its path.
inline std::string writeFile(const std::string& name, const std::string& bytes)
{
    std::string path = dir() + "/" + name;
    for (size_t slash = name.find('/'); slash != std::string::npos;
         slash = name.find('/', slash + 1))
        mkdir((dir() + "/" + name.substr(0, slash)).c_str(), 0700);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        abort();
    if (!bytes.empty() && fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        abort();
    fclose(f);
    return path;
}

// The parts of an input that stand for several files or fields, cut at each separator line
// "\n#--\n"; missing parts are empty.
inline std::vector<std::string> split(const uint8_t* data, size_t size, size_t parts)
{
    static const char separator[] = "\n#--\n";
    std::string all(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> out;
    size_t at = 0;
    while (out.size() + 1 < parts) {
        size_t next = all.find(separator, at);
        if (next == std::string::npos)
            break;
        out.push_back(all.substr(at, next - at));
        at = next + sizeof separator - 1;
    }
    out.push_back(all.substr(at));
    out.resize(parts);
    return out;
}

// Text up to the first zero byte, as a C reader would see it.
inline std::string text(const uint8_t* data, size_t size)
{
    std::string s(reinterpret_cast<const char*>(data), size);
    return s.substr(0, s.find('\0'));
}

} // namespace fuzz

#endif
