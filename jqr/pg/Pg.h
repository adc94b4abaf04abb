// The engine's display context: one per engine context. It owns (or borrows from a host) the X
// display, the Xt application context and an invisible application shell, and gives the rest
// of the engine its event loop, idle and timer functions, root-window properties, cut buffer
// 0, screen facts, user settings, numbered strings, the help hook, the about and splash boxes
// and the bitmap and cursor caches. Every toolkit object reaches X only through a Pg.
#ifndef VORDIX_JQR_PG_H
#define VORDIX_JQR_PG_H

#include <X11/Intrinsic.h>
#include <X11/Xresource.h>

#include <map>
#pragma GCC visibility push(default)

struct _Err;
struct _Strpool;
struct _Hash;
struct PgTimer;

// One cached bitmap; owned by the bitmap cache and freed by ~Pg.
struct _PgPixmap {
    Pixmap bitmap; // the one-plane bitmap as read from the file
    Pixmap pixmap; // screen-depth copy in colours, or bitmap until one is made
    Pixmap insensitivePixmap; // greyed version made by the controls, or 0
    XImage* image; // made by users of the cache, or null
    unsigned short width, height;
};

// One cached cursor.
struct _PgCursor {
    Cursor cursor;
};

typedef void (*PgHelpProc)(void* data, const char* instanceName, const char* widgetPath);

class Pg {
public:
    // Own application context and display (the engine runs its own loop). When no display
    // can be opened the context is left without one: inqDisplay() is null and the caller
    // must give the context up.
    Pg(char* instanceName, char* className, char* dataDir, int* argc, char** argv,
       char synchronous);
    // On a host's display and application context; both must be given.
    Pg(char* instanceName, char* className, Display* display, XtAppContext appContext);
    ~Pg();
    Pg(const Pg&) = delete;
    Pg& operator=(const Pg&) = delete;

    // ---- event loop ----
    [[noreturn]] void mainLoop();
    static Time eventTime();
    void oneEvent();
    void nextEvent();
    void myNextEvent(unsigned long window, int eventType);
    // Handles the events, timers and inputs that come for the given time, or until *goOn is 0.
    void handleEventsFor(long milliseconds, const char* goOn);

    // ---- idle work and timers ----
    unsigned long addBackgroundFunction(char (*fn)(void*), void* data);
    void deleteBackgroundFunction(unsigned long id);
    unsigned long addTimeoutFunction(long milliseconds, void (*fn)(void*), void* data);
    void deleteTimeoutFunction(unsigned long id);

    // ---- root-window properties (type STRING, format 8) ----
    void setProperty(const char* name, const unsigned char* data, long length);
    void appendProperty(const char* name, const unsigned char* data, long length);
    void clearProperty(const char* name);
    // The data (free with XFree) and its item count; 0 when there is none.
    int getProperty(const char* name, unsigned char** data, long* length);

    // ---- cut buffer 0 ----
    void setClipboard(const unsigned char* data, long length);
    void clearClipboard();
    int getClipboard(unsigned char** data, long* length);

    // ---- screen facts and small services ----
    int inqBitsPerPixel();
    void map();
    void flush();
    void beep(int volume, int count);
    void startWait() { }
    void endWait() { }
    Display* inqDisplay() const { return display; }

    // ---- settings, data directory, numbered strings ----
    char* getResource(const char* name, char* value, int size);
    int getResource(const char* name, int* value);
    void setResource(const char* name, const char* value);
    void setResource(const char* name, int value);
    // 1 when the settings reached the file (or there was nothing to write), else 0 after
    // reporting; the in-memory settings are kept so that a later save can try again.
    int _saveResources();
    void setDataDir(char* dir);
    const char* lookupString(int number, char keep);

    // ---- help, about box, splash ----
    void registerForHelp(Widget w);
    void setHelpCallback(PgHelpProc fn, void* data);
    void showAboutBox(const char* text);
    void showSplash(long unused);
    void closeBox();

    // ---- caches ----
    int cacheBitmap(const char* name, const char* path, _PgPixmap** out, unsigned long foreground,
                    unsigned long background);
    int cacheCursor(const char* name, _PgCursor** out);

    // Record; read directly by the engine's other classes.
    _Err* err;
    char* instanceName;
    char* className;
    char* dataDir;
    Display* display;
    XtAppContext appContext;
    Window rootWindow;
    Widget shell;
    int screenWidth, screenHeight;
    int screen;
    int depth;
    double resolution;
    double realResolution;
    PgHelpProc helpCallback;
    void* helpData;
    GC gc;
    _Strpool* stringPool;
    _Hash* stringTable;
    _Strpool* bitmapCache;
    _Strpool* cursorCache;
    XrmDatabase resourceDb;
    // The settings file was there but refused (said once): it is not read again.
    bool settingsRefused = false;
    int ownContext;

    // Used by the help callback and the timeouts.
    void _help(Widget w);
    std::map<unsigned long, PgTimer*> _timers;

private:
    void _build(char* instanceName, char* className, char* dataDir, Display* display,
                XtAppContext appContext, int* argc, char** argv, char synchronous);
    void _setUserFileSearchPath(const char* dataDir);
    void _readScreen();
    void _freeCaches();
    void _deleteTimers();
    const char* _settingsPath(char* buffer, int size, const char* suffix);
    void _readSettingsFile();
    Widget _createAboutBox(char withButton, const char* text);
    // An X bitmap file made a bitmap of the display: 1, or 0 when it cannot be read as one.
    int _readBitmap(const char* path, Pixmap* bitmap, unsigned* width, unsigned* height);
    int _loadPixmap(const char* path, Pixmap* bitmap, unsigned* width, unsigned* height,
                    unsigned* depth);
    Pixmap _convertPixmapDepth(Pixmap bitmap, unsigned width, unsigned height, unsigned depth,
                               unsigned long foreground, unsigned long background);
    Pixmap _colourCopy(Pixmap bitmap, unsigned width, unsigned height, unsigned long foreground,
                       unsigned long background);
    const char* _bitmapFile(const char* name, const char* path, char* buffer);
};

// Pixels per point measured from fonts (or the screen's size on current servers), and from
// the screen's millimetre size.
double _PGgetResolution(Display* display);
double _PGgetRealResolution(Display* display);
// Appends the directory to the server's font path once.
void _PGaddToFontPath(Display* display, _Err* err, const char* directory);
int _PGerrorHandler(Display* display, XErrorEvent* event);

#pragma GCC visibility pop
#endif
