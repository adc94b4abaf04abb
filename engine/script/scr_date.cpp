// DATE: the current local time in one of the styles. The US and UK styles print the years
// since 1900, so the year 2000 reads "100"; stored texts and callers rely on that form.
#include <time.h>
#include <string.h>
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/str.h"
#include "engine/script/scrpriv.h"

// The clock is read once and broken down into local time, and the style argument then selects how
// that one moment is printed. Each recognised style other than ISO returns at once; ISO, an empty
// style and an unknown one all reach the common print at the end. The result depends on the
// outside world, so the level is raised before anything else can return.
char* _scriptDate(char* result, int size, int n, char** argv)
{
    if (!_scriptIs(argv, "DATE"))
        return _scriptWrongName(result, size, argv, "");
    _scriptDepend(SCRIPT_DEPEND_WORLD);
    _scriptCheckCount(argv, n, 0, 1);
    long now = OStime();
    struct tm* t = OStimestruct(now);
    // A time that cannot be broken down gives an empty text, whatever the style.
    if (!t)
        return _scriptPut(result, size, "");
    const char* style = _scriptArgOr(n, argv, 1, "");
    auto is = [&](const char* name) { return !strxcmp(strXtab_upper, style, name); };
    // This branch is empty on purpose: control goes on to the ISO print below.
    if (!*style || is("ISO")) {
    } else if (is("US")) {
        return _scriptPrintf(result, size, "%02d/%02d/%02d", t->tm_mon + 1, t->tm_mday, t->tm_year);
    } else if (is("UK")) {
        return _scriptPrintf(result, size, "%02d/%02d/%02d", t->tm_mday, t->tm_mon + 1, t->tm_year);
    } else if (is("JULIAN")) {
        // tm_yday counts from 0, so 1 February has 31 and prints as 032.
        return _scriptPrintf(result, size, "%04d-%03d", t->tm_year + 1900, t->tm_yday + 1);
    } else if (is("C")) {
        const char* text = OSctime(now);
        return _scriptPut(result, size, text ? text : "");
    } else if (is("LONG")) {
        return _scriptPrintf(result, size, "%ld", now);
    } else if (is("MONTH") || is("MON")) {
        return _scriptPrintf(result, size, "%d", t->tm_mon + 1);
    } else if (is("YEAR")) {
        return _scriptPrintf(result, size, "%d", t->tm_year + 1900);
    } else if (is("WDAY")) {
        // Weekdays run from 0 for Sunday to 6, without the 1 that months and year days get.
        return _scriptPrintf(result, size, "%d", t->tm_wday);
    } else if (is("MDAY")) {
        return _scriptPrintf(result, size, "%d", t->tm_mday);
    } else if (is("YDAY")) {
        return _scriptPrintf(result, size, "%d", t->tm_yday + 1);
    } else if (is("HOUR")) {
        return _scriptPrintf(result, size, "%d", t->tm_hour);
    } else if (is("MIN")) {
        return _scriptPrintf(result, size, "%d", t->tm_min);
    } else if (is("SEC")) {
        return _scriptPrintf(result, size, "%d", t->tm_sec);
    } else if (is("ISDST")) {
        // A negative tm_isdst means unknown and reads as FALSE.
        return _scriptPut(result, size, _scriptTruth(t->tm_isdst > 0));
    } else {
        // An unknown style is reported, yet the caller still gets the ISO date.
        ERRraise(nullptr, SCR_ERR_NOT_NUMERIC, 1, "DATE");
    }
    return _scriptPrintf(result, size, "%04d-%02d-%02d", t->tm_year + 1900, t->tm_mon + 1,
                         t->tm_mday);
}
