/*
 * Turns the library's error codes into translated text, for return to a caller or for standard
 * error. A code is the index into two parallel arrays, the English texts and their catalogue ids,
 * so both must keep the same order and length.
 */
#include "print/spoolI.h"
#include "platform/ostrel/gettxt.h"

#include <cstdio>

// The position is the code: 0 is "no error detected" and 2 the complaint about SL_SPOOLER_NONE.
// Inserting a text in the middle would shift the meaning of all later codes.
const char* SLerrlist[] = {
    "no error detected",
    "error while finding spoolers",
    "SL_SPOOLER_NONE specified as default",
    "no spooling systems available",
    "spooling system specified is not available",
    "Invalid or missing filename specified",
    "invalid number of copies to print specified",
    "invalid job copy/link parameter specified",
    "no default printer registered with spooler",
    "spooling system error",
    "no job ID specified for cancellation",
    "invalid spooling function specified",
    "invalid spooling function state specified",
    "could not get spooler function state",
    "invalid printer structure specified",
    "error during remote execution (rsh)",
    "root privilege required for this function",
    "invalid mail parameter specified",
    "invalid file descriptor specified",
    "invalid buffer or amount specified",
    "invalid printer name specified",
    "invalid printer in class",
    "unable to create temporary file",
    "socket error",
    "printer does not support fast job submittal",
    "function requires System V spooler be selected",
    "cannot save options file",
};
int SLnerr = SL_NERR;

namespace {

// Catalogue ids of the texts above, in the same order.
const char* const SLmsgnum[SL_NERR] = {
    "uxkwbvesk:12", "uxkwbvesk:13", "uxkwbvesk:14", "uxkwbvesk:15", "uxkwbvesk:16", "uxkwbvesk:17",
    "uxkwbvesk:18", "uxkwbvesk:19", "uxkwbvesk:20", "uxkwbvesk:21", "uxkwbvesk:22", "uxkwbvesk:23",
    "uxkwbvesk:24", "uxkwbvesk:25", "uxkwbvesk:26", "uxkwbvesk:27", "uxkwbvesk:28", "uxkwbvesk:29",
    "uxkwbvesk:30", "uxkwbvesk:31", "uxkwbvesk:32", "uxkwbvesk:33", "uxkwbvesk:34", "uxkwbvesk:35",
    "uxkwbvesk:36", "uxkwbvesk:37", "uxkwbvesk:38",
};

} // namespace

const char* SLErrorString(int code)
{
    if (code >= 0 && code < SL_NERR)
        return gettxt(SLmsgnum[code], SLerrlist[code]);
    // Codes outside the table, negative ones included, get a numbered text in a static buffer,
    // which the next such code overwrites.
    static char text[64];
    snprintf(text, sizeof text, gettxtFormat("uxkwbvesk:39", "error code %d"), code);
    return text;
}

void SLPerror(const char* prefix)
{
    // A null or empty prefix also drops the colon.
    if (prefix && *prefix)
        fprintf(stderr, "%s: ", prefix);
    fprintf(stderr, "%s\n", SLErrorString(SLerrno));
}
