// brevia: the online-book viewer. The navigator's online-book source starts it as
// "brevia -l LIBRARY" and sends it requests through the X server; it can also be started by
// hand to browse a library.
//   brevia [X toolkit options] [-l LIBRARY] [-d DATA] [-p PRIVATE] [-u PUBLIC] [-s SHELF]...
// LIBRARY holds the shelves in "KWB_bookshelves" (default /usr/share/Brevia/library); DATA is
// the book engine's data folder (default: the installed one, else the build tree's, else the
// source tree's); PRIVATE
// the user's annotation folder (default ~/.jqrpriv); PUBLIC the shared one. Requests may name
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

int usage()
{
    fprintf(stderr,
            "usage: brevia [-l library] [-d data] [-p private] [-u public] [-s shelf]...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Movie playback in books draws from threads of its own on this display.
    XInitThreads();
    // The figures' media windows lean on the application object (busy cursor, dialogs); its
    // unmapped, realized shell is also the window that receives the requests.
    std::unique_ptr<WfApp> app(new WfApp("Brevia", &argc, argv));
    Widget shell = app->baseWidget();
    std::string library = kUsualLibrary, dataDir = defaultDataDir();
    std::string privateDir = defaultPrivateDir(), publicDir;
    std::vector<std::string> trusted;
    int c;
    while ((c = getopt(argc, argv, "l:d:p:u:s:")) != -1) {
        switch (c) {
        case 'l':
            library = optarg;
            break;
        case 'd':
            dataDir = optarg;
            break;
        case 'p':
            privateDir = optarg;
            break;
        case 'u':
            publicDir = optarg;
            break;
        case 's':
            trusted.push_back(optarg);
            break;
        default:
            return usage();
        }
    }
    if (optind != argc)
        return usage();
    int status = 1;
    {
        BreviaViewer viewer(shell, library);
        for (const std::string& shelf : trusted)
            viewer.trustShelf(shelf);
        if (viewer.start(dataDir, privateDir, publicDir)) {
            viewer.run();
            status = 0;
        }
    }
    return status;
}
