// The viewer's own command-line options, taken out of the argument vector before the X
// toolkit reads it: the toolkit would take "-d" for its "-display" and "-l" for nothing.
#ifndef TOOLS_BREVIA_VIEWEROPTIONS_H
#define TOOLS_BREVIA_VIEWEROPTIONS_H

#include <cstdio>
#include <string>
#include <vector>

struct ViewerOptions {
    std::string library;
    std::string dataDir;
    std::string privateDir;
    std::string publicDir;
    // Shelf databases outside the library whose requests are still served ("-s", repeatable).
    std::vector<std::string> trustedShelves;
    bool help = false;
    // Why the command line was refused; empty when it was not.
    std::string error;
};

// Takes "-l LIBRARY", "-d DATA", "-p PRIVATE", "-u PUBLIC", "-s SHELF" (each value a word of
// its own) and
// "--help" out of argv, leaving the program name and the toolkit's options; the options hold
// the defaults given for what is not on the line.
ViewerOptions takeViewerOptions(int* argc, char** argv, const ViewerOptions& defaults);
// What is wrong with the library folder; empty when nothing is. It is said, not refused: a
// viewer without shelves still serves requests that name a shelf by its path.
std::string libraryProblem(const std::string& library);
// What keeps a folder the options name (a data folder, a shelf database) from serving; empty
// when nothing does. what names the folder in the text.
std::string folderProblem(const std::string& what, const std::string& folder);
void printViewerUsage(FILE* out, const ViewerOptions& defaults);

#endif
