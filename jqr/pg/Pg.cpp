// Building and taking down the display context, and the screen facts.
#include "jqr/pg/Pg.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>

#include "engine/base/err.h"
#include "engine/base/hsh.h"
#include "engine/base/os.h"
#include "engine/base/stp.h"
#include "engine/base/strfn.h"

namespace {

// Opening the display is no internal error of the engine: the caller is told instead of the
// process being ended, so the package's core-dump level is set above it.
const int PG_CORE_DUMP_LEVEL = 9000;

// A null name and a failed copy end alike, with an error raised and null returned, which _build
// tests. The destructor frees the copy.
char* copyName(_Err* err, const char* name, const char* what)
{
    char* copy = name ? strmake(name) : nullptr;
    if (!copy)
        ERRraise(err, ENGINE_ERR_CANNOT_ALLOCATE, what);
    return copy;
}

} // namespace

Pg::Pg(char* instanceName, char* className, char* dataDir, int* argc, char** argv, char synchronous)
{
    _build(instanceName, className, dataDir, nullptr, nullptr, argc, argv, synchronous);
}

Pg::Pg(char* instanceName, char* className, Display* display, XtAppContext appContext)
{
    _build(instanceName, className, nullptr, display, appContext, nullptr, nullptr, 0);
}

// Serves both constructors. A null application context means this object opens its own display;
// otherwise it borrows the host's. Every early return leaves display null, which is how a caller
// sees the failure and how the destructor knows that there are no X resources to release.
void Pg::_build(char* instanceName_, char* className_, char* dataDir_, Display* display_,
                XtAppContext appContext_, int* argc, char** argv, char synchronous)
{
    err = ERRnew("Pg");
    ERRsetCoreDumpLevel(err, PG_CORE_DUMP_LEVEL);
    // All handles are cleared before anything can fail, so that the destructor can run after any
    // of the early returns.
    stringPool = nullptr;
    stringTable = nullptr;
    shell = nullptr;
    dataDir = nullptr;
    bitmapCache = cursorCache = nullptr;
    display = display_;
    appContext = appContext_;
    helpCallback = nullptr;
    helpData = nullptr;
    resourceDb = nullptr;
    gc = nullptr;
    rootWindow = 0;
    screen = depth = screenWidth = screenHeight = 0;
    resolution = realResolution = 1.0;
    ownContext = appContext_ ? 0 : 1;
    instanceName = copyName(err, instanceName_, "Pg class instance name");
    className = copyName(err, className_, "Pg class name");
    if (!instanceName || !className) {
        display = nullptr;
        return;
    }
    // The search path has to be in the environment before XtOpenDisplay, because Xt looks for the
    // user's defaults file while it opens the display.
    if (ownContext) {
        if (dataDir_)
            _setUserFileSearchPath(dataDir_);
        XtToolkitInitialize();
        appContext = XtCreateApplicationContext();
        int noArgc = 0;
        display = XtOpenDisplay(appContext, nullptr, instanceName, className, nullptr, 0,
                                argc ? argc : &noArgc, argv);
        if (!display) {
            ERRraise(err, PG_ERR_NO_DISPLAY);
            // Cleared after it is destroyed, or the destructor would destroy the context a second
            // time.
            XtDestroyApplicationContext(appContext);
            appContext = nullptr;
            return;
        }
    }
    if (!display)
        return;
    shell =
        XtAppCreateShell(instanceName, className, applicationShellWidgetClass, display, nullptr, 0);
    XrmInitialize();
    _readScreen();
    // Unmapped when managed, so realizing the shell creates its window without showing it. The
    // size comes from _readScreen, which must therefore run first.
    XtVaSetValues(shell, XtNwidth, (Dimension)screenWidth, XtNheight, (Dimension)screenHeight,
                  XtNmappedWhenManaged, False, nullptr);
    XGCValues values;
    values.graphics_exposures = True;
    gc = XCreateGC(display, rootWindow, GCGraphicsExposures, &values);
    // X error handlers hold for the whole process, so on a borrowed display the host's own are
    // left in place.
    if (ownContext) {
        XSynchronize(display, synchronous);
        XSetErrorHandler(_PGerrorHandler);
        XSetIOErrorHandler(nullptr);
    }
    resolution = _PGgetResolution(display);
    realResolution = _PGgetRealResolution(display);
    if (ownContext && dataDir_) {
        setDataDir(dataDir_);
        char fonts[4096];
        snprintf(fonts, sizeof fonts, "%s/fonts", dataDir_);
        if (OSfile(fonts) == 2)
            _PGaddToFontPath(display, err, fonts);
    }
    XtRealizeWidget(shell);
}

// The user's own path comes first and so wins over the engine's defaults. The doubled percent sign
// leaves a literal %N for Xt to fill in: directory "/opt/x" and locale "C" give
// "/opt/x/defaults/C/%N".
void Pg::_setUserFileSearchPath(const char* dir)
{
    const char* user = OSgetenv("XUSERFILESEARCHPATH");
    const char* locale = OSgetlocale();
    char value[8192];
    if (user)
        snprintf(value, sizeof value, "%s:%s/defaults/%s/%%N", user, dir, locale);
    else
        snprintf(value, sizeof value, "%s/defaults/%s/%%N", dir, locale);
    OSputenv("XUSERFILESEARCHPATH", value);
}

void Pg::_readScreen()
{
    screen = DefaultScreen(display);
    depth = DefaultDepth(display, screen);
    rootWindow = RootWindow(display, screen);
    screenWidth = DisplayWidth(display, screen);
    screenHeight = DisplayHeight(display, screen);
}

// Everything that needs the display goes first: settings are saved, then caches, timers and the
// graphics context are released. The settings database must outlive the save.
Pg::~Pg()
{
    OSfree(instanceName);
    OSfree(className);
    instanceName = className = nullptr;
    if (display) {
        _saveResources();
        _freeCaches();
        _deleteTimers();
        XFreeGC(display, gc);
    }
    if (resourceDb)
        XrmDestroyDatabase(resourceDb);
    // Destroying an own context also closes its display and takes the shell with it. On a host's
    // display only the shell is ours to destroy.
    if (ownContext && appContext)
        XtDestroyApplicationContext(appContext);
    else if (shell)
        XtDestroyWidget(shell);
    OSfree(dataDir);
    STRPOOLdestroy(stringPool);
    HASHdestroy(stringTable);
    ERRdestroy(err);
}

// Storage per pixel can exceed the depth: a 24-plane screen often uses 32 bits. When the server
// lists no format for the screen's depth, the depth itself is returned.
int Pg::inqBitsPerPixel()
{
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    int bits = depth;
    for (int i = 0; i < count; i++)
        if (formats[i].depth == depth)
            bits = formats[i].bits_per_pixel;
    if (formats)
        XFree(formats);
    return bits;
}

// The shell is never mapped by realizing it, so its window is mapped explicitly, and it must exist
// before that.
void Pg::map()
{
    if (!XtIsRealized(shell))
        XtRealizeWidget(shell);
    XMapWindow(display, XtWindow(shell));
}

void Pg::flush()
{
    XFlush(display);
}

// XBell takes a volume from -100 to 100, relative to the user's base volume. A count of zero or
// less rings nothing.
void Pg::beep(int volume, int count)
{
    for (int i = 0; i < count; i++)
        XBell(display, volume);
}
