// The book engine's reports in the viewer's own window. Without a window of their own they
// would reach the terminal at best: a book the library lists that is not there, a damaged book
// or picture, a note that cannot be stored. Those are collected and shown in one message box
// once the viewer is idle, so that a library with several missing books says so once, and
// said on the terminal too; the reports the engine writes on the terminal without windows
// (notes, severe errors) still go there, and every report to the message log.
#ifndef TOOLS_BREVIA_BREVIANOTICES_H
#define TOOLS_BREVIA_BREVIANOTICES_H

#include <X11/Intrinsic.h>

#include <string>

#include "jqr/qvm/qvm.h"

class BreviaNotices {
public:
    explicit BreviaNotices(XtAppContext app);
    ~BreviaNotices();
    BreviaNotices(const BreviaNotices&) = delete;
    BreviaNotices& operator=(const BreviaNotices&) = delete;

    // Takes the context's reports from now on, until the context is destroyed.
    void listen(QvmContextId context);
    // One report: the engine's text, its number, whose thousands are its class (errors from
    // 4000 go in an error box, the rest in a warning box), and the engine's package that made
    // it (may be null).
    void add(const char* text, int number, const char* package);

private:
    static int onReport(QvmContextId, void* self, void* text, void* number, void*, void*);
    static void onIdle(XtPointer self, XtIntervalId*);
    void show();

    XtAppContext _app;
    XtIntervalId _timer = 0;
    std::string _pending;
    int _lines = 0;
    // An error among them: the box is an error box, else a warning.
    bool _error = false;
};

#endif
