/* The engine's configuration files: keyword lines, [SECTION] lines and SYSCONFIG includes, read
 * into the variables that a caller's key table names. Also the product banner and notices. */
#ifndef VORDIX_ENGINE_SRTY_H
#define VORDIX_ENGINE_SRTY_H

#include <stdint.h>
#pragma GCC visibility push(default)

enum {
    SRTY_NUMBER = 0, /* target is a long: the value's leading decimal digits */
    SRTY_CHAR = 1, /* target is a long: the value's first character */
    SRTY_TEXT = 2, /* target is a char*: a new copy of the first value met */
    SRTY_LIST = 3 /* target is a char*: every value met, joined by ';' */
};

/* One key; a table ends with a row whose name is null. The default is a number or a character
 * for SRTY_NUMBER and SRTY_CHAR, a char* for the texts. */
typedef struct SrtyConfigEntry {
    const char* name;
    int32_t type;
    void* target;
    intptr_t defaultValue;
} SrtyConfigEntry;

/* Sets every target to its default, then reads the first file found: the value of the
 * environment variable when it is set, else fileName in the working directory (only when the
 * user owns it and nobody else may write it), else fileName in HOME; failing that
 * "/usr/jqr/data/<fileName>", then "/usr/local/lib/<fileName>". A null fileName means the first
 * one given in this process. Every section of the file applies; the section argument is kept
 * for callers. 0 when a file was read, -1 when none was found (error 6000). Texts stored in
 * targets belong to the caller. A file larger than SRTY_CONFIG_MAX bytes, or that is not a
 * regular file, is refused at once (error 2000 with the file and the reason). */
enum { SRTY_CONFIG_MAX = 1 << 20 };
int SRTYloadConfigs(SrtyConfigEntry* table, const char* fileName, const char* variable,
                    const char* section);
/* Prints the product banner on standard error; an empty date means the build date. */
void SRTYcopyright(const char* product, const char* version, const char* date);
/* Prints the locale's notice file of that name from the data directory on standard error. */
void SRTYnotice(const char* dataDir, const char* name);

#pragma GCC visibility pop
#endif
