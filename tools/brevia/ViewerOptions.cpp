/*
 * Separates the viewer's options from the toolkit's and words the complaints about the folders
 * they name. Parsing starts from a copy of the caller's defaults, overwrites a field or adds a
 * shelf for each option it knows, and packs the other words to the front of argv. It does not look
 * at the disk: the folder checks are calls of their own, which return their complaint as text,
 * empty when there is none.
 */
#include "tools/brevia/ViewerOptions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

const char kShelves[] = "KWB_bookshelves";

// The option's field, or null for an argument that is not one of the viewer's options.
std::string* fieldOf(char letter, ViewerOptions* options)
{
    // 's' and 'h' are left to the caller: a shelf is appended rather than assigned, and help takes
    // no value.
    switch (letter) {
    case 'l':
        return &options->library;
    case 'd':
        return &options->dataDir;
    case 'p':
        return &options->privateDir;
    case 'u':
        return &options->publicDir;
    default:
        return nullptr;
    }
}

} // namespace

ViewerOptions takeViewerOptions(int* argc, char** argv, const ViewerOptions& defaults)
{
    ViewerOptions options = defaults;
    // argv is packed in place; kept never passes i, so no unread word is overwritten. "brevia
    // -display :1 -l /b" goes from argc 5 to 3.
    int kept = 1;
    for (int i = 1; i < *argc; i++) {
        const char* arg = argv[i];
        // Only the two-character forms: "-display" and its kin belong to the toolkit.
        std::string* field =
            arg[0] == '-' && arg[1] && !arg[2] ? fieldOf(arg[1], &options) : nullptr;
        bool shelf = !strcmp(arg, "-s");
        if (!strcmp(arg, "--help") || !strcmp(arg, "-h")) {
            options.help = true;
        } else if (shelf && i + 1 < *argc) {
            // The value is taken as it stands, even with a leading dash; ++i keeps it from being
            // read as an option.
            options.trustedShelves.push_back(argv[++i]);
        } else if (field && i + 1 < *argc) {
            *field = argv[++i];
        } else if (field || shelf) {
            options.error = std::string("the option ") + arg + " needs a value";
        } else {
            argv[kept++] = argv[i];
        }
    }
    // kept is at most the old argc, so this stays within the vector's closing null.
    argv[kept] = nullptr;
    *argc = kept;
    return options;
}

std::string folderProblem(const std::string& what, const std::string& folder)
{
    struct stat st;
    if (stat(folder.c_str(), &st) != 0)
        return what + " " + folder + " cannot be read: " + strerror(errno);
    if (!S_ISDIR(st.st_mode))
        return what + " " + folder + " is not a folder";
    // Listing a folder needs read permission, reaching its entries search permission.
    if (access(folder.c_str(), R_OK | X_OK) != 0)
        return what + " " + folder + " cannot be read: " + strerror(EACCES);
    return "";
}

std::string libraryProblem(const std::string& library)
{
    std::string problem = folderProblem("the library", library);
    if (!problem.empty())
        return problem;
    struct stat st;
    std::string shelves = library + "/" + kShelves;
    // st is looked at only once stat has filled it.
    if (stat(shelves.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        access(shelves.c_str(), R_OK | X_OK) != 0)
        return "the library " + library + " has no readable folder " + kShelves;
    return "";
}

void printViewerUsage(FILE* out, const ViewerOptions& defaults)
{
    fprintf(out,
            "usage: brevia [X toolkit options] [-l LIBRARY] [-d DATA] [-p PRIVATE] [-u PUBLIC]\n"
            "              [-s SHELF]...\n"
            "  -l LIBRARY  the book library: its folder %s holds one folder per bookshelf\n"
            "              (default %s)\n"
            "  -d DATA     the book engine's data folder: messages, menus, default stylesheets\n"
            "              (default %s)\n"
            "  -p PRIVATE  the folder of your own notes and histories (default %s)\n"
            "  -u PUBLIC   a folder of notes shared with others (default: none)\n"
            "  -s SHELF    also serve requests for this shelf database outside the library\n"
            "              (requests naming any other shelf by its path are refused)\n"
            "  --help      print this and exit\n"
            "The X display is chosen with -display NAME or $DISPLAY.\n",
            kShelves, defaults.library.c_str(), defaults.dataDir.c_str(),
            defaults.privateDir.c_str());
}
