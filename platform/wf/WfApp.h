// The application object: the X connection, the resource database, the windows and the
// event loop. There is one per process, reachable as theApplication.
#ifndef WF_APP_H
#define WF_APP_H

#include <X11/Intrinsic.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/wf/WfComponent.h"
#pragma GCC visibility push(default)

class WfSimpleWindow;

class WfApp : public WfComponent {
public:
    // Opens the display named by the command line or $DISPLAY and builds the (unmapped)
    // application shell. Options given here are parsed from the command line at once.
    WfApp(const char* appClassName, int* argc, char** argv, XrmOptionDescRec* options = nullptr,
          Cardinal numOptions = 0);
    virtual ~WfApp();

    // Why the toolkit cannot start in this process's environment, or empty: a HOME longer than
    // the toolkit's path buffers hold ends the program inside its icon lookup, and one that
    // another user may put files in (or owns) would hand that user the settings the toolkit and
    // the program read there. For a program to say before it makes its application object.
    static std::string environmentProblem();

    // The application's resource class, used for every application-wide resource lookup.
    virtual const char* className();

    // Runs the event loop until quitYourself succeeds; returns the exit status.
    virtual int run();
    // Asks every window whether it may quit; when all agree the loop ends.
    virtual void quitYourself();
    // Whether quitYourself succeeded and the loop is ending: long tasks stop at once.
    int isQuitting() const { return _quit; }
    // Every event taken from the queue passes here; the default dispatches it to Xt.
    virtual void handleRawEvent(XEvent* event);

    void handlePendingEvents();
    // Waits for the next event, timer or input and handles it; X events go through
    // handleRawEvent. Loops that test a condition after each step use this.
    void dispatchNextEvent();

    // Nested busy state: a watch cursor over every window until the matching notBusy.
    void busy(const char* message = nullptr, WfSimpleWindow* window = nullptr);
    void notBusy();
    int isBusy() const { return _busyCount; }
    // The text of the current busy message (a resource name is replaced by its value).
    const char* busyMessage() const { return _busyMessage.c_str(); }

    // Parses options out of the remaining arguments into the resource database; returns the
    // number of arguments left, the program name included.
    int parseCommandLine(XrmOptionDescRec* options, Cardinal numOptions);

    // Adds the resources of the first readable file of the list under those already set, for
    // a program started where the X search path does not lead to its class's file.
    void addFallbackResources(std::initializer_list<const char*> files);
    void setVersionString(const char* text) { _version = text ? text : ""; }
    const char* versionString() const { return _version.c_str(); }

    int isBeingDestroyed(Widget w) const;

    Display* display() const { return _display; }
    XtAppContext appContext() const { return _appContext; }
    const char* applicationName() const { return _appName.c_str(); }
    int argc() const { return _argc ? *_argc : 0; }
    char** argv() const { return _argv; }

    // The first window registered, or null.
    WfSimpleWindow* mainWindow() const;
    void registerWindow(WfSimpleWindow* window);
    // The application deletes c when it is destroyed, before its own widgets.
    void adopt(WfComponent* c) { _adopted.push_back(c); }
    void unregisterWindow(WfSimpleWindow* window);

private:
    void setCursorOnWindows(Cursor cursor);

    std::string _appClass;
    std::string _appName;
    std::string _version;
    std::string _busyMessage;
    int* _argc;
    char** _argv;
    XtAppContext _appContext;
    Display* _display;
    Cursor _busyCursor;
    int _busyCount;
    int _beingDestroyed;
    int _quit;
    std::vector<WfSimpleWindow*> _windows;
    std::vector<WfComponent*> _adopted;
};

extern WfApp* theApplication;

#pragma GCC visibility pop
#endif
