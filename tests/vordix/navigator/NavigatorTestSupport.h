// Shared pieces of the navigator tests: the program's application object (one per test
// process), the X test helpers, fixture libraries and the answers to blocking dialogs.
#ifndef NAVIGATOR_TEST_SUPPORT_H
#define NAVIGATOR_TEST_SUPPORT_H

#include "support/XTestSupport.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "jmds/JmStrArray.h"
#include "vordix/controller/VordPrefs.h"
#include "support/ReadFile.h"
#include <X11/Intrinsic.h>

class WfDialogManager;

// Makes lib/<release> for each release, with "structs" (text "<release> structs"), an empty
// location database, one-entry structure files and, when trademarks is not empty, a "trademarks" file.
void makeLibrary(const std::string& lib, const std::vector<std::string>& releases,
                 const std::string& trademarks = "");
// Replaces a release's location database by these location lines (cookie first) and their
// sorted key file.
void writeLocations(const std::string& releaseDir, const std::vector<std::string>& lines);
// A preference record that replaces the controller's: library and release set.
VordPrefs libraryRecord(const std::string& lib, const char* os);
// A list of the given texts, in order.
JmStrArray strArray(std::initializer_list<const char*> texts);
std::vector<std::string> lines(const std::string& text);
// Presses OK on dialog as soon as it is posted and shown (from a timer, while a caller waits on it);
// the message shown is stored in *message.
void answerWhenPosted(WfDialogManager* dialog, std::string* message);
// Runs action as soon as dialog is posted and shown (from a timer, while a caller waits on it).
void actWhenPosted(WfDialogManager* dialog, std::function<void()> action);
// Presses the dialog's button as the user would.
void press(Widget button);
// Whether a top-level window of that title is shown (the test's own dialogs of the same title
// are there too, unmapped).
bool shownTitled(Display* dpy, const std::string& title);
// A socket listening on 127.0.0.1 at a port of the system's choice, for a stand-in service;
// -1 when none could be made. *port is set to the port.
int loopbackListener(int* port);

#endif
