/*
 * Turns a failure into errno, a message and a return value of -1. The two fail functions look up a
 * format by error number and pass it to the installed handler, which is __ALerror until
 * ALseterrorhandler replaces it.
 */
#include "audio/alI.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace {

// Indexed directly by error number, so the order is fixed and the empty entries hold their places.
// A format's second conversion must match what the caller passes: an int through _ALfail, a string
// through _ALfailText.
const char* const _ALerrortab[24] = {
    "%s is not implemented on this system\n",
    "%s: invalid port handle: %d\n",
    "%s: invalid config handle: %d\n",
    "%s: invalid device parameter: %d\n",
    "%s: unable to access audio device %s\n",
    "%s: invalid direction string '%s'\n",
    "%s: operation ran out of memory\n",
    "%s: all audio ports are in use\n",
    "%s: invalid sample width: %d\n",
    "%s: audio system is in an illegal state\n",
    "%s: invalid queue size: %d\n",
    "%s: invalid fillpoint: %d\n",
    "",
    "",
    "%s: invalid param/value buffer address: %d\n",
    "%s: cannot have negative bufferlength %d\n",
    "%s: cannot have odd bufferlength %d\n",
    "%s: invalid number of channels: %d\n",
    "%s: invalid audio device parameter: %d\n",
    "%s: invalid sample format: %d\n",
    "",
    "%s: transfer size (%d) must be a multiple of # channels\n",
    "%s: floatmax must be nonzero\n",
    "%s: invalid port style: %d\n",
};

ALerrorHandler _ALerror = __ALerror;

} // namespace

void __ALerror(long error, const char* format, ...)
{
    // The code is printed in hexadecimal, so error 10 shows as a.
    fprintf(stderr, "%s: code=%0lx ", "_ALerror", error);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
}

ALerrorHandler ALseterrorhandler(ALerrorHandler handler)
{
    ALerrorHandler old = _ALerror;
    // A null handler silences the messages; errno and the -1 result still report the failure.
    _ALerror = handler;
    return old;
}

// Messages name an int with %d; the argument is passed as one.
int _ALfail(int error, const char* operation, long argument)
{
    errno = error;
    if (_ALerror)
        _ALerror(error, _ALerrortab[error], operation, int(argument));
    // Set again because the handler may have changed errno, for example through its output calls.
    errno = error;
    return -1;
}

int _ALfailText(int error, const char* operation, const char* argument)
{
    errno = error;
    if (_ALerror)
        _ALerror(error, _ALerrortab[error], operation, argument);
    errno = error;
    return -1;
}
