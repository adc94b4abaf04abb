/*
 * Writes a diagnostic to standard error when its level is at or below a process-wide threshold,
 * which starts at 0.
 */
#include "tools/famd/FamdLog.h"

#include <cstdarg>
#include <cstdio>

namespace {
int logLevel = 0;
}

void famdSetLogLevel(int level)
{
    logLevel = level;
}

void famdLog(int level, const char* format, ...)
{
    if (level > logLevel)
        return;
    va_list ap;
    va_start(ap, format);
    fputs("vordix-famd: ", stderr);
    vfprintf(stderr, format, ap);
    fputc('\n', stderr);
    va_end(ap);
}
