// brevia: the online-book viewer. The navigator's online-book source starts it as
// "brevia -l LIBRARY" and sends it requests through the X server; it can also be started by
// hand to browse a library.
//   brevia [X toolkit options] [-l LIBRARY] [-d DATA] [-p PRIVATE] [-u PUBLIC] [-s SHELF]...
//          [--help]
// LIBRARY holds the shelves in "KWB_bookshelves" (default /usr/share/Brevia/library); DATA is
// the book engine's data folder (default: the installed one, else the build tree's, else the
// source tree's); PRIVATE is the user's annotation folder (default ~/.jqrpriv); PUBLIC the
// shared one. Requests may name
// shelves of LIBRARY, and the databases given with -s, by absolute path; no others.
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/wf/WfApp.h"
#include "tools/brevia/BreviaViewer.h"
#include "tools/brevia/ViewerOptions.h"
#include "vordix_build_paths.h"

namespace {

const char kUsualLibrary[] = "/usr/share/Brevia/library";

// The installed data; else the build tree's, whose PostScript folder holds the font metrics
// that printing needs; else the source tree's.
std::string defaultDataDir()
{
    if (access(VORDIX_DATA_DIR "/jqr", R_OK) == 0)
        return VORDIX_DATA_DIR "/jqr";
    if (access(VORDIX_BINARY_DIR "/data/jqr/config", R_OK) == 0 &&
        access(VORDIX_BINARY_DIR "/data/jqr/ps/config.dat", R_OK) == 0)
        return VORDIX_BINARY_DIR "/data/jqr";
    return VORDIX_SOURCE_DATA_DIR "/jqr";
}

std::string defaultPrivateDir()
{
    const char* home = getenv("HOME");
    if (!home || !*home) {
        struct passwd* entry = getpwuid(geteuid());
        home = entry && entry->pw_dir ? entry->pw_dir : "";
    }
    return std::string(home) + "/.jqrpriv";
}

// The defaults of the options, as usage prints them.
ViewerOptions defaults()
{
    ViewerOptions options;
    options.library = kUsualLibrary;
    options.dataDir = defaultDataDir();
    options.privateDir = defaultPrivateDir();
    return options;
}

// A wrong command line: what is wrong, then the usage, on standard error.
int refuse(const std::string& why)
{
    fprintf(stderr, "brevia: %s\n", why.c_str());
    printViewerUsage(stderr, defaults());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // The viewer's options go before the toolkit sees the line, and a wrong option or folder
    // is said before any display is opened; what the toolkit does not take, after.
    ViewerOptions options = takeViewerOptions(&argc, argv, defaults());
    if (options.help) {
        printViewerUsage(stdout, defaults());
        return 0;
    }
    if (options.error.empty())
        options.error = folderProblem("the data folder", options.dataDir);
    for (const std::string& shelf : options.trustedShelves)
        if (options.error.empty())
            options.error = folderProblem("the shelf database", shelf);
    if (!options.error.empty())
        return refuse(options.error);
    std::string environment = WfApp::environmentProblem();
    if (!environment.empty()) {
        fprintf(stderr, "brevia: %s\n", environment.c_str());
        return 1;
    }
    // Movie playback in books draws from threads of its own on this display.
    XInitThreads();
    // The figures' media windows lean on the application object (busy cursor, dialogs); its
    // unmapped, realized shell is also the window that receives the requests.
    std::unique_ptr<WfApp> app(new WfApp("Brevia", &argc, argv));
    Widget shell = app->baseWidget();
    // The viewer's labels and messages are the navigator's.
    app->addFallbackResources(VORDIX_RESOURCE_FILES);
    if (argc > 1)
        return refuse(std::string(argv[1]) + " is no option of the viewer or of the X toolkit");
    // Said, not refused: a viewer without shelves still serves requests that name a shelf by
    // its path.
    std::string problem = libraryProblem(options.library);
    if (!problem.empty())
        fprintf(stderr, "brevia: %s: its window lists no books\n", problem.c_str());
    int status = 1;
    {
        BreviaViewer viewer(shell, options.library);
        if (viewer.handOverToRunning())
            return 0;
        for (const std::string& shelf : options.trustedShelves)
            viewer.trustShelf(shelf);
        if (viewer.start(options.dataDir, options.privateDir, options.publicDir)) {
            viewer.run();
            status = 0;
        }
    }
    return status;
}
