#ifndef WFHELPAPI_H
#define WFHELPAPI_H

#include <X11/Xlib.h>
#pragma GCC visibility push(default)

// The help-request functions as the library defines them, for programs without a help
// client of their own: the help text is the application resource of the names given, shown
// in an information dialog. A program that defines functions of these names replaces them
// for the whole process (calls made inside the library included).
extern "C" {
int KWBHelpInit(Display* display, const char* appClass, const char* separator);
int KWBHelpMsg(const char* key, const char* book, const char* userData);
int KWBHelpIndexMsg(const char* key, const char* book);
}

#pragma GCC visibility pop
#endif
