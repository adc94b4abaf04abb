#ifndef TESTS_SUPPORT_TEMPDIR_H
#define TESTS_SUPPORT_TEMPDIR_H

// A private temporary directory for one test, removed with everything in it: by its destructor,
// or when the process calls exit() with it still in place (a death test's child, which runs the
// fixture's set-up again and ends inside the test; a program under test that ends the process).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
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
        if (!path_.empty())
            remember(path_);
    }
    ~TempDir()
    {
        if (!path_.empty()) {
            forget(path_);
            removeTree(path_);
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Ends the process at once, as _exit does (no destructor, no exit handler: the end of a
    // death test's child), once the folders it made are gone.
    [[noreturn]] static void endProcess(int status)
    {
        removeLeftOvers();
        _exit(status);
    }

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
    static void removeTree(const std::string& path)
    {
        nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }

    // The folders still in place, each with the process that made it: a forked child that
    // calls exit() leaves its parent's folders alone.
    struct Live {
        std::mutex lock;
        std::map<std::string, pid_t> made;
    };
    // Never destroyed, so that it outlives every static TempDir and the exit handler.
    static Live& live()
    {
        static Live* folders = [] {
            Live* l = new Live;
            atexit(removeLeftOvers);
            return l;
        }();
        return *folders;
    }
    static void remember(const std::string& path)
    {
        Live& l = live();
        std::lock_guard<std::mutex> hold(l.lock);
        l.made[path] = getpid();
    }
    static void forget(const std::string& path)
    {
        Live& l = live();
        std::lock_guard<std::mutex> hold(l.lock);
        l.made.erase(path);
    }
    static void removeLeftOvers()
    {
        Live& l = live();
        std::lock_guard<std::mutex> hold(l.lock);
        for (const auto& [path, maker] : l.made)
            if (maker == getpid())
                removeTree(path);
        l.made.clear();
    }

    std::string path_;
};

#endif
