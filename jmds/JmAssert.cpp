/*
 * Prints a failed precondition to stderr and ends the process with abort.
 */
#include "jmds/JmAssert.h"

#include <cstdio>
#include <cstdlib>

void JmAssertFailed(const char* condition, const char* source, int line)
{
    fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", condition, source, line);
    fflush(stderr);
    abort();
}
