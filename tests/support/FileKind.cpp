/*
 * Puts something other than an ordinary readable file at a path and runs a reader on it.
 * forEachFileKind gives each kind a fresh temporary directory, has makeFileKind fill it, runs the
 * reader through runBounded and hands the outcome to the caller's check. The two text tables are
 * indexed by the enum's value, so their order must follow its declaration.
 */
#include "support/FileKind.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

const char* fileKindName(FileKind kind)
{
    static const char* names[] = {"named pipe", "folder",  "unreadable", "empty",
                                  "past bound", "/dev/zero", "NULs"};
    return names[static_cast<int>(kind)];
}

const char* fileKindRefusal(FileKind kind)
{
    // A null entry means there is no refusal text for that kind, so callers must test for it.
    static const char* reasons[] = {
        "is a named pipe, not a file", "is a folder", "Permission denied", nullptr, "larger than",
        "is a device, not a file",     nullptr};
    return reasons[static_cast<int>(kind)];
}

void makeFileKind(const std::string& path, FileKind kind, const std::string& text, size_t bound)
{
    // The old entry must go first: mkfifo, mkdir and symlink fail on an existing name, and fopen
    // would follow a link left there.
    std::error_code gone;
    std::filesystem::remove_all(path, gone);
    switch (kind) {
    case FileKind::Fifo:
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
        return;
    case FileKind::Folder:
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path;
        return;
    case FileKind::Device:
        ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0) << path;
        return;
    case FileKind::Unreadable:
    case FileKind::Empty:
    case FileKind::PastBound:
    case FileKind::Nuls:
        break;
    }
    FILE* f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr) << path;
    if (kind == FileKind::Unreadable)
        fputs(text.c_str(), f);
    // Exactly bound bytes, one fewer than PastBound gets.
    if (kind == FileKind::Nuls)
        fwrite(std::string(bound, '\0').data(), 1, bound, f);
    fclose(f);
    // Sparse: the size is there, the disk is not used.
    if (kind == FileKind::PastBound) {
        // The smallest size over the limit: a bound of 4096 gives 4097 bytes.
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(bound) + 1), 0) << path;
    }
    ASSERT_EQ(chmod(path.c_str(), kind == FileKind::Unreadable ? 0 : 0644), 0) << path;
}

void forEachFileKind(
    const std::string& name, const std::string& text, size_t bound,
    const std::function<int(const std::string& path)>& read,
    const std::function<void(FileKind, const std::string& path, const BoundedRun& run)>& check)
{
    // Device and Nuls are not in this list; makeFileKind can make them directly.
    for (FileKind kind : {FileKind::Fifo, FileKind::Folder, FileKind::Unreadable, FileKind::Empty,
                          FileKind::PastBound}) {
        SCOPED_TRACE(fileKindName(kind));
        TempDir dir;
        std::string path = dir.file(name);
        // The name may contain folders: for "a/b.txt" the loop below opens a, then the temporary
        // directory, and stops at its parent, whose path is shorter.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The reader is a user who is not root: the folders down to the thing are open to it.
        for (std::filesystem::path up = std::filesystem::path(path).parent_path();
             up.string().size() >= dir.path().size(); up = up.parent_path())
            ASSERT_EQ(chmod(up.c_str(), 0755), 0) << up;
        makeFileKind(path, kind, text, bound);
        // The reader runs in the child, so variables it changes stay unchanged here; check sees
        // only its status and standard error.
        BoundedRun run = runBounded([&] { return read(path); });
        ASSERT_TRUE(run.ended) << "hung";
        check(kind, path, run);
    }
}
