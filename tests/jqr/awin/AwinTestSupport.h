// What the annotation list's tests share: times of annotations.
#ifndef VORDIX_TESTS_JQR_AWIN_AWIN_TEST_SUPPORT_H
#define VORDIX_TESTS_JQR_AWIN_AWIN_TEST_SUPPORT_H

#include <time.h>

// Noon of a day, local time, in seconds.
inline long noonOf(int year, int month, int day)
{
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return (long)mktime(&t);
}

#endif
