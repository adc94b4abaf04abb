#include "locations/brevia/uxtBroker.h"

#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "locations/sources/ProcessRunner.h"

namespace {

Display* brokerDisplay = nullptr;
Atom requestAtom = 0;
Atom breviaAtom = 0;
bool breviaError = false;
int startCounter = 0;
std::string viewerRoot = "/usr/sbin";

// The most one-second waits for a viewer that the broker started.
const int kMaxWaits = 61;

void internAtoms()
{
    if (!brokerDisplay)
        return;
    if (!requestAtom)
        requestAtom = XInternAtom(brokerDisplay, "KWB_BREVIA_REQUEST", False);
    if (!breviaAtom)
        breviaAtom = XInternAtom(brokerDisplay, "KWB_BREVIA", False);
}

Window findBrevia()
{
    internAtoms();
    return brokerDisplay ? XGetSelectionOwner(brokerDisplay, breviaAtom) : None;
}

// Starts the viewer program in the background on the first call of a request; every call
// then waits one second. 0 when the program is missing or cannot be started.
int startBrevia()
{
    if (startCounter == 0) {
        const char* root = getenv("BREVIAROOT");
        char path[512];
        int n = snprintf(path, sizeof path, "%s/%s", root ? root : viewerRoot.c_str(), "brevia");
        if (n < 0 || n >= static_cast<int>(sizeof path))
            return 0;
        if (access(path, X_OK) != 0)
            return 0;
        if (ProcessRunner::startBackground({path}) < 0)
            return 0;
    }
    KWBBreviaWaitSecond();
    return 1;
}

int breviaErrorHandler(Display*, XErrorEvent*)
{
    breviaError = true;
    return 0;
}

const char* orEmpty(const char* text)
{
    return text ? text : "";
}

int SendKWBBreviaMsg(const char* command, const char* book, const char* shelf,
                     const char* attribute, const char* style, int restricted)
{
    if (!brokerDisplay)
        return 0;
    startCounter = 0;
    Window viewer = findBrevia();
    while (viewer == None) {
        if (!startBrevia())
            return 0;
        if (++startCounter >= kMaxWaits)
            break;
        viewer = findBrevia();
    }
    if (viewer == None)
        return 0;
    char* text = KWBBreviaRequestText(command, book, shelf, attribute, style, restricted);
    if (!text)
        return 0;
    XErrorHandler previous = XSetErrorHandler(breviaErrorHandler);
    breviaError = false;
    XChangeProperty(brokerDisplay, viewer, requestAtom, requestAtom, 8, PropModeReplace,
                    reinterpret_cast<unsigned char*>(text), static_cast<int>(strlen(text) + 1));
    XSync(brokerDisplay, False);
    XSetErrorHandler(previous);
    free(text);
    return breviaError ? 0 : 1;
}

} // namespace

int KWBBreviaInit(Display* display)
{
    brokerDisplay = display;
    internAtoms();
    return 1;
}

void KWBBreviaSetRoot(const char* folder)
{
    viewerRoot = folder && *folder ? folder : "/usr/sbin";
}

void KWBBreviaWaitSecond()
{
    struct timespec second = {1, 0};
    while (nanosleep(&second, &second) != 0) { }
}

int KWBBreviaRunning()
{
    return findBrevia() != None;
}

char* KWBBreviaRequestText(const char* command, const char* book, const char* shelf,
                           const char* attribute, const char* style, int restricted)
{
    command = orEmpty(command);
    book = orEmpty(book);
    shelf = orEmpty(shelf);
    attribute = orEmpty(attribute);
    style = orEmpty(style);
    size_t size =
        strlen(command) + strlen(book) + strlen(shelf) + strlen(attribute) + strlen(style) + 256;
    char* text = static_cast<char*>(malloc(size));
    if (text)
        snprintf(text, size,
                 "command=\"%s\" book=\"%s\" shelf=\"%s\" attribute=\"%s\" style=\"%s\" "
                 "restricted=\"%d\"",
                 command, book, shelf, attribute, style, restricted);
    return text;
}

int KWBBreviaBookMsg(const char* book, const char* shelf, const char* attrib, const char* style,
                     int bRes)
{
    return SendKWBBreviaMsg("view", book, shelf, attrib, style, bRes);
}

int KWBBreviaLibraryMsg()
{
    return SendKWBBreviaMsg("library", "", "", "", "", 0);
}

int KWBBreviaInitMsg()
{
    return SendKWBBreviaMsg("init", "", "", "", "", 0);
}

int KWBBreviaCloseViewersMsg(int bRes)
{
    return SendKWBBreviaMsg("closeviewers", "", "", "", "", bRes);
}

const char* KWBBreviaDisplayName()
{
    return brokerDisplay ? DisplayString(brokerDisplay) : "";
}
