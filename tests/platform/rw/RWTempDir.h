/*
 * Gives a test a scratch directory that lives as long as its object, and small helpers to probe
 * and write files by path.
 */
#ifndef RWTEMPDIR_H
#define RWTEMPDIR_H

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A private directory under $TMPDIR for one test, removed with everything in it.
class RWTempDir {
public:
    RWTempDir()
    {
        const char* tmp = getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp. mkdtemp overwrites the six X's in place, so
        // the pattern has to be a writable string.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/rwtest.XXXXXX";
        _path = mkdtemp(&pattern[0]) ? pattern : std::string();
    }
    ~RWTempDir()
    {
        // Passing an error_code keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!_path.empty())
            std::filesystem::remove_all(_path, ec);
    }
    RWTempDir(const RWTempDir&) = delete;
    RWTempDir& operator=(const RWTempDir&) = delete;

    bool ok() const { return !_path.empty(); }
    std::string file(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

inline bool rwFileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

inline long rwFileSize(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

inline void rwWriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

#endif
