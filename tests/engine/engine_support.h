#include "support/ReadFile.h"
// Support for the engine's tests: private temporary directories and file reading.
#ifndef VORDIX_TESTS_ENGINE_SUPPORT_H
#define VORDIX_TESTS_ENGINE_SUPPORT_H

#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>

// A private temporary directory for one test, removed with everything in it afterwards.
class EngineTmpDir {
public:
    EngineTmpDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "engtestXXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~EngineTmpDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    EngineTmpDir(const EngineTmpDir&) = delete;
    EngineTmpDir& operator=(const EngineTmpDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Writes bytes to a file below the directory, making its folders; returns its path.
    std::string write(const std::string& name, const std::string& bytes) const
    {
        std::string file = *this / name;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

private:
    std::string path_;
};

// Called first in a child that is meant to abort, so that it leaves no core file behind.
inline void engineNoCoreDump()
{
    struct rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
}

#endif
