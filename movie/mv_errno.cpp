// The error code, its texts and the identifier counter.

#include "movie/mv_core.h"

#include <cstdio>
#include <cstring>

// Holds the last error as a code, with an optional reason for an unreadable movie and a separate
// detail text. Failing calls set the code and return -1 in one step, and the text is put together
// only when a caller asks for it. All of this is process-wide, so a later failure replaces an
// earlier one.
int mvErrno = 0;
char __mvErrorDetail[MV_ERROR_DETAIL_SIZE];

namespace {
// Shared by all bases and only ever increased, so a destroyed track's number is not handed out
// again.
int counter = 1000;
char errorText[256];
char notMovieReason[128];

struct CodeText {
    int code;
    const char* text;
};

const CodeText codeTexts[] = {
    {MV_ERR_BAD_ID, "No movie or track has this identifier, or it is of the wrong kind"},
    {MV_ERR_NOT_MOVIE, "Not a movie this library reads"},
    {MV_ERR_NO_MEM, "Out of memory for the movie"},
    {MV_ERR_UNSUPPORTED,
     "Not supported: a QuickTime image track takes frames bottom row first only, and some "
     "QuickTime constructs are not read"},
    {MV_ERR_BAD_VALUE, "A value is missing or cannot be mapped"},
    {MV_ERR_NO_TRACK, "The movie has no track of this medium"},
    {MV_ERR_BAD_MEDIUM, "A track holds images or sound only"},
    {MV_ERR_BAD_FRAME, "The frame number lies outside the track"},
    {MV_ERR_BAD_SCHEME, "Unknown compression scheme"},
    {MV_ERR_FRAME_SIZES, "The tracks' frame sizes differ"},
    {MV_ERR_NOT_EMPTY, "The destination movie already has an image or sound track"},
    {MV_ERR_QT_WRITE, "The QuickTime movie header could not be written"},
    {MV_ERR_QT_CODEC, "The QuickTime codec is not installed"},
    {MV_ERR_AUDIO_FORMAT, "The sound's sample format or width is not supported"},
    {MV_ERR_IMAGE_PARAM,
     "An image-track parameter is missing or not allowed (size, rate, compression with this "
     "packing, interlacing or orientation)"},
    {MV_ERR_MOVIE_PARAM, "A movie parameter is missing or not allowed"},
    {MV_ERR_MEM_BOUNDS, "Reading or writing beyond the end of the movie in memory"},
    {MV_ERR_COMPRESSION, "The compression library failed"},
    {MV_ERR_NO_RGBX, "The track's packing cannot be read as RGBX"},
    {MV_ERR_USER_PARAM, "A user parameter must be a string"},
    {MV_ERR_PARAM_TYPE, "A parameter has a type other than the one expected"},
};

const char* codeText(int code)
{
    for (const CodeText& c : codeTexts)
        if (c.code == code)
            return c.text;
    return "Unknown movie library error";
}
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
    // Has to come first, because it clears the reason. For the same cause, reason must not point
    // to the text mvGetNotMovieReason returned.
    __mvSetErrno(code);
    snprintf(notMovieReason, sizeof notMovieReason, "%s", reason ? reason : "");
    return -1;
}

int __mvFail(int code)
{
    __mvSetErrno(code);
    return -1;
}

// Setting an error code does not clear this text; it stays until the next call here. Null empties
// it, and longer text is cut to 255 characters.
void __mvSetErrorDetail(const char* text)
{
    snprintf(__mvErrorDetail, sizeof __mvErrorDetail, "%s", text ? text : "");
}

// The last digit is the base: the first identifier is 10001 for a movie, and a sound track made
// next gets 10012.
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
    // Codes below 1000 are taken as the system's errno values.
    if (code < 1000)
        snprintf(errorText, sizeof errorText, "%s", strerror(code));
    else if (code == mvErrno && *mvGetNotMovieReason())
        snprintf(errorText, sizeof errorText, "%s: %s", codeText(MV_ERR_NOT_MOVIE),
                 mvGetNotMovieReason());
    else
        snprintf(errorText, sizeof errorText, "%s", codeText(code));
    // Every call reuses this one buffer, so copy the text to keep it past the next call.
    return errorText;
}

// A movie of a feature the library lacks (1007) is as unreadable as a file that is no movie.
const char* mvGetNotMovieReason(void)
{
    // A reason stored with another code stays hidden, and callers get an empty string, not null.
    return mvErrno == MV_ERR_NOT_MOVIE || mvErrno == MV_ERR_UNSUPPORTED ? notMovieReason : "";
}
