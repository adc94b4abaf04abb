#ifndef JMARGS_H
#define JMARGS_H

#include <X11/Intrinsic.h>
#pragma GCC visibility push(default)

// A fixed-capacity toolkit argument list, filled before a widget is created or changed.
// Values are stored as XtArgVal so that pointers keep all their bits.
class JmArgs {
public:
    explicit JmArgs(unsigned int max);
    JmArgs(const JmArgs&) = delete;
    JmArgs& operator=(const JmArgs&) = delete;
    ~JmArgs();

    void set(const char* name, void* value);
    void set(const char* name, int value);
    void reset() { _count = 0; }
    ArgList list() const { return _args; }
    unsigned int count() const { return _count; }

private:
    void store(const char* name, XtArgVal value);

    ArgList _args;
    unsigned int _count;
    unsigned int _max;
};

#pragma GCC visibility pop
#endif
