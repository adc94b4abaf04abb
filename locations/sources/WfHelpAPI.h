#ifndef WFHELPAPI_H
#define WFHELPAPI_H

#include <X11/Xlib.h>
#pragma GCC visibility push(default)

// The library's own help: the application resource of the names given ("key.book.helpText",
// "key.helpText" or "helpText"), shown in an information dialog. No program replaces it.
void WfHelpShowText(const char* key, const char* book);

// The help-request functions as the library defines them, for programs without a help
// client of their own: they show the library's own help. A program that defines functions of
// these names replaces them for the whole process (calls made inside the library included).
extern "C" {
int KWBHelpInit(Display* display, const char* appClass, const char* separator);
int KWBHelpMsg(const char* key, const char* book, const char* userData);
int KWBHelpIndexMsg(const char* key, const char* book);
}

#pragma GCC visibility pop
#endif
