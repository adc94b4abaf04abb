// The clock and waiting.
#include "engine/base/os.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

long OStime(void)
{
    return (long)time(nullptr);
}

const char* OSctime(long seconds)
{
    static char text[32];
    time_t t = (time_t)seconds;
    if (!ctime_r(&t, text))
        text[0] = '\0';
    text[strcspn(text, "\n")] = '\0';
    return text;
}

struct tm* OStimestruct(long seconds)
{
    static struct tm broken;
    time_t t = (time_t)seconds;
    return localtime_r(&t, &broken);
}

long OSlocaltime(struct tm* broken)
{
    return broken ? (long)mktime(broken) : -1;
}

// The local reading of the record, broken down as UTC and read back as local time: the local
// time shifted by the zone's offset from UTC.
long OSgmtime(struct tm* broken)
{
    if (!broken)
        return -1;
    time_t t = mktime(broken);
    struct tm utc;
    if (!gmtime_r(&t, &utc))
        return -1;
    return (long)mktime(&utc);
}

size_t OSstrftime(char* buffer, size_t size, const char* format, const struct tm* broken)
{
    if (!buffer || !format || !broken)
        return 0;
    return strftime(buffer, size, format, broken);
}

int OSsleep(int seconds, int milliseconds)
{
    int left = (int)sleep(seconds > 0 ? (unsigned)seconds : 0);
    if (milliseconds >= 1)
        return (int)OSmsleep(milliseconds);
    return left;
}

// Waits elapsed time without keeping the processor busy.
long OSmsleep(int milliseconds)
{
    struct timespec wait = {milliseconds / 1000, (long)(milliseconds % 1000) * 1000000L};
    while (milliseconds > 0 && nanosleep(&wait, &wait) != 0 && errno == EINTR) { }
    return (long)clock();
}
