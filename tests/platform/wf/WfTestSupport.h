// Shared helpers of the framework tests: one application per test process, a bounded event
// pump and synthetic mouse clicks.
#ifndef WF_TEST_SUPPORT_H
#define WF_TEST_SUPPORT_H

#include <X11/Intrinsic.h>

#include <functional>
#include <vector>

// Runs the event loop until cond holds or about ms milliseconds of waiting have passed.
bool pumpUntil(const std::function<bool()>& cond, int ms = 5000);
// Waits until w (or, for a gadget, its parent) is viewable on the screen.
bool waitViewable(Widget w, int ms = 5000);
// Clicks mouse button 1 in the middle of w with events sent through the server to w's window.
void clickWidget(Widget w);
// From a timer inside a nested event loop: clicks w as soon as it is viewable.
void clickWhenViewable(Widget w);

// Replaces the application's argument vector (after the program name) with args.
void setTestCommandLine(const std::vector<char*>& args);
char** testCommandLine();

#endif
