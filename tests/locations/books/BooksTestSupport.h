// What the book wrapper's tests share: the one application (for resources and the shared
// dialogs), a server context on the engine's data directory, the two-shelf test library built
// at build time, and copies of its shelves that a test may change.
#ifndef TESTS_LOCATIONS_BOOKS_SUPPORT_H
#define TESTS_LOCATIONS_BOOKS_SUPPORT_H

#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "jqr/qvm/qvm.h"
#include "support/TempDir.h"
#include "vordix_build_paths.h"

class JmLibrary;

inline std::string testLibrary()
{
    return VORDIX_BINARY_DIR "/samples/library";
}
inline std::string guidesShelf()
{
    return testLibrary() + "/guides";
}
inline std::string manualsShelf()
{
    return testLibrary() + "/manuals";
}
inline std::string bothShelves()
{
    return guidesShelf() + ":" + manualsShelf();
}

// Messages that reach an error callback: (number, text).
struct EngineMessages {
    std::vector<std::pair<int, std::string>> seen;
    static int record(QvmContextId, void* self, void* text, void* number, void*, void*);
};

// The text last posted on the shared error or warning dialog, and forgetting it.
std::string postedError();
std::string postedWarning();
void forgetPosted();

// Copies a directory tree (cp -R); false when that failed.
bool copyTree(const std::string& from, const std::string& to);

class BooksTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // init(context, library path, shelves, searchable) on lib, with the test's index-tag file.
    int initLibrary(JmLibrary& lib, const std::string& shelves, unsigned char searchable = 1);

    TempDir dirs;
    QvmContextId context = nullptr;
    EngineMessages messages;
};

#endif

// A shelf at path holding the small book "nest" (sections nested and followed by text of
// their parent, an index part, a title of about 500 characters), compiled by the book
// compiler, with a book list of the given book line; the element ids are in the .cpp.
bool nestShelf(const std::string& path, const std::string& bookLine);
