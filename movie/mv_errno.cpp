// The error code, its texts and the identifier counter.

#include "movie/mv_core.h"

#include <cstdio>
#include <cstring>

int mvErrno = 0;
char __mvErrorDetail[MV_ERROR_DETAIL_SIZE];

namespace {
int counter = 1000;
char errorText[256];
char notMovieReason[128];
} // namespace

void __mvSetErrno(int code)
{
    mvErrno = code;
    notMovieReason[0] = 0;
}

int __mvFailNotMovie(const char* reason)
{
    return __mvFailWithReason(MV_ERR_NOT_MOVIE, reason);
}

int __mvFailWithReason(int code, const char* reason)
{
    __mvSetErrno(code);
    snprintf(notMovieReason, sizeof notMovieReason, "%s", reason ? reason : "");
    return -1;
}

int __mvFail(int code)
{
    __mvSetErrno(code);
    return -1;
}

void __mvSetErrorDetail(const char* text)
{
    snprintf(__mvErrorDetail, sizeof __mvErrorDetail, "%s", text ? text : "");
}

MVid __mvNewID(int base)
{
    return base + 10 * counter++;
}

int mvGetErrno(void)
{
    return mvErrno;
}

const char* mvGetErrorStr(int code)
{
    if (code < 1000)
        snprintf(errorText, sizeof errorText, "%s", strerror(code));
    else if (code == mvErrno && *mvGetNotMovieReason())
        snprintf(errorText, sizeof errorText, "Not a movie this library reads: %s",
                 mvGetNotMovieReason());
    else
        snprintf(errorText, sizeof errorText, "%s", "Unknown movie library error");
    return errorText;
}

// A movie of a feature the library lacks (1007) is as unreadable as a file that is no movie.
const char* mvGetNotMovieReason(void)
{
    return mvErrno == MV_ERR_NOT_MOVIE || mvErrno == MV_ERR_UNSUPPORTED ? notMovieReason : "";
}
