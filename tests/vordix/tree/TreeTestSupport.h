// What the topic-tree tab tests share: one application (class "Vordix") per test process, a
// bounded event pump and synthetic pointer events.
#ifndef TREE_TEST_SUPPORT_H
#define TREE_TEST_SUPPORT_H

#include <X11/Intrinsic.h>

#include <functional>

// Runs the event loop until cond holds or about ms milliseconds have passed.
bool pumpUntil(const std::function<bool()>& cond, int ms = 5000);
// Handles every event already queued, after a round trip to the server.
void pumpPending();
// A new top-level shell of the given size (not yet realized).
Widget makeShell(const char* name, int width, int height);
bool waitViewable(Widget w, int ms = 5000);
// Sends a button event or a pointer crossing to w's own window.
void sendButton(Widget w, int type, unsigned int button, int x, int y);
void sendCrossing(Widget w, int type);

#endif
