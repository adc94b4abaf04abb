// Finding manual pages by their files: the usual forms (name.section, compressed or not), the
// other forms a section's directory holds, and what does not count as a page of its own.

#include "locations/sources/ManPageFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

TEST(ManPageFiles, PagesAreFoundByTheirOwnFiles)
{
    TempDir dir;
    for (const char* page :
         {"second/man1/cp.1.gz", "second/man1/plain.1", "second/man3/SSL_read.3ssl.gz",
          "second/man3/strtok.3", "first/man1/odd.1.lz", "first/man1x/xpage.1x.bz2",
          "second/man1/both.1posix", "second/de/man1/nur.1.gz"})
        dir.write(page, ".TH X 1\n");
    std::filesystem::create_directories(dir.file("second/man1/adir.1.gz"));
    for (const char* link : {"second/man1/gone.1.gz", "second/man1/both.1.gz"})
        ASSERT_EQ(0, symlink(dir.file("second/man1/nothere.1").c_str(), dir.file(link).c_str()));
    const std::string path = dir.file("first") + ":/nonexistent:" + dir.file("second");
    struct Case {
        const char* name;
        const char* section;
        bool present;
    } cases[] = {
        {"cp", "1", true},
        {"plain", "1", true},
        {"SSL_read", "3ssl", true},
        // The listing's section may differ from the file's ending: the file of that section
        // with another ending counts.
        {"strtok", "3c", true},
        {"odd", "1", true},
        {"xpage", "1x", true},
        {"cp", "", true},
        {"both", "1", true},
        {"cp", "8", false},
        {"c", "1", false},
        {"gone", "1", false},
        {"adir", "1", false},
        {"nur", "1", false},
        {"../man1/cp", "1", false},
        {"..", "1", false},
        // A section that would lead out of the page's name to another file.
        {"adir", "1.gz/../cp.1", false},
    };
    ManPageFiles files;
    for (const Case& c : cases)
        EXPECT_EQ(c.present, files.present(path, c.section, c.name)) << c.name << " " << c.section;
    EXPECT_FALSE(ManPageFiles().present("", "1", "cp"));
}

} // namespace
