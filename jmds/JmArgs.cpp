/*
 * Fills a toolkit argument list in call order: both set forms turn their value into an XtArgVal
 * and store appends it. Names are kept as pointers, so the strings must outlive the list's use.
 */
#include "jmds/JmArgs.h"

#include "jmds/JmAssert.h"

#include <cstdlib>

JmArgs::JmArgs(unsigned int max)
    : _args(static_cast<ArgList>(calloc(max ? max : 1, sizeof(Arg)))), _count(0), _max(max)
{
}

JmArgs::~JmArgs()
{
    free(_args);
}

void JmArgs::store(const char* name, XtArgVal value)
{
    JM_ASSERT(_count < _max, "JmArgs");
    // The toolkit's String is a plain char*; it only reads the name.
    _args[_count].name = const_cast<char*>(name);
    _args[_count].value = value;
    _count++;
}

void JmArgs::set(const char* name, void* value)
{
    store(name, reinterpret_cast<XtArgVal>(value));
}

void JmArgs::set(const char* name, int value)
{
    store(name, static_cast<XtArgVal>(value));
}
