#ifndef TESTS_SUPPORT_TEMPDIR_H
#define TESTS_SUPPORT_TEMPDIR_H

// A private temporary directory for one test, removed with everything in it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <ftw.h>
#include <unistd.h>

class TempDir {
public:
    TempDir()
    {
        const char* base = getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vordix-test-XXXXXX";
        path_ = mkdtemp(&pattern[0]) ? pattern : std::string();
    }
    ~TempDir()
    {
        if (!path_.empty())
            nftw(path_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::string operator/(const std::string& name) const { return file(name); }
    // Writes a file below the directory, making its folders, and returns its path.
    std::string write(const std::string& name, const std::string& content) const
    {
        std::string at = file(name);
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(at).parent_path(), ignored);
        std::ofstream(at, std::ios::binary) << content;
        return at;
    }

private:
    static int removeEntry(const char* path, const struct stat*, int, struct FTW*)
    {
        return remove(path);
    }

    std::string path_;
};

#endif
