// Shared pieces of the view tests: one application (class "Vordix") per test process, a
// shell to hold the widgets under test, a bounded event pump and synthetic pointer events.
#ifndef VIEWS_TEST_SUPPORT_H
#define VIEWS_TEST_SUPPORT_H

#include <X11/Intrinsic.h>

#include <functional>

// Runs the event loop until cond holds or about ms milliseconds have passed.
bool pumpUntil(const std::function<bool()>& cond, int ms = 5000);
// Handles every event already queued, after a round trip to the server.
void pumpPending();
// A new top-level shell of the given size, realized and mapped on return.
Widget makeShell(const char* name, int width, int height);
bool waitViewable(Widget w, int ms = 5000);
// Sends a pointer event to w's own window at (x, y) in w's coordinates.
void sendButton(Widget w, int type, unsigned int button, int x, int y, unsigned int state = 0);
void sendMotion(Widget w, int x, int y, unsigned int state);
void sendCrossing(Widget w, int type);

#endif
