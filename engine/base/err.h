/* The engine's numbered error and message package. Each module makes one handle named after
 * itself; reports are labelled with a severity taken from their number's class, go to the
 * message callback and the log stream, and end the process when the class reaches the
 * handle's core-dump level. Texts come from the catalogues "errors.txt" and "msgs.txt" of the
 * data directory's locale folder. */
#ifndef VORDIX_ENGINE_ERR_H
#define VORDIX_ENGINE_ERR_H

#include <stdarg.h>
#include <stdio.h>
#ifdef __cplusplus
#include <string>
#endif

/* The catalogues' numbers as named constants, NAME = number and NAME_TEXT its C text, made
 * at build time from data/jqr/config/C/errors.txt, msgs.txt and the names tables beside them. */
#include "generated/err_numbers.h"
#pragma GCC visibility push(default)

typedef struct _Err _Err;

/* Receives every finished report line (no line feed); the package name is null for a line
 * break. */
typedef void (*ERRmessageProc)(void* data, const char* package, const char* text, int number);
/* May write up to size characters of context into the buffer. */
typedef void (*ERRcontextProc)(_Err* err, void* data, int number, char* buffer, int size);

enum {
    ERR_CORE_DUMP_LEVEL = 8001, /* default core-dump level of a new handle */
    ERR_TEXT_MAX = 255, /* longest catalogue text */
    ERR_REPORT_MAX = 1024, /* a report text must measure below this */
    ERR_SHOWN_MAX = 160, /* the longest string argument a report shows whole */
    ERR_CONTEXT_MAX = 1021, /* longest context text */
    ERR_CLASS_SEVERE = 6000 /* the class of severe errors: damaged files among them */
};

_Err* ERRnew(const char* name);
void ERRdestroy(_Err* err);
const char* ERRpackageName(_Err* err);
void ERRsetCoreDumpLevel(_Err* err, int level);
void ERRsetPackageCallback(_Err* err, ERRcontextProc callback, void* data);

/* Reports error number's catalogue text formatted with the arguments; err may be null. A
 * catalogue text whose conversions are not those of the number's built-in text (the shipped C
 * text) is not used: the built-in text stands in. */
void ERRerrNum(_Err* err, int number, ...);
/* As ERRerrNum, with the text the arguments are checked against at compile time. */
void ERRerrNumText(_Err* err, int number, const char* builtIn, ...)
    __attribute__((format(printf, 3, 4)));
/* Raises a catalogue number by its name: ERRraise(err, TOK_ERR_ENTITY_UNDEFINED, name). */
#define ERRraise(err, name, ...) ERRerrNumText((err), (name), name##_TEXT, ##__VA_ARGS__)
/* Reports that the file at path cannot be read, with the reason errno holds as the reading door
 * names it: "Cannot read the file PATH: is a named pipe, not a file". */
void ERRraiseUnreadable(_Err* err, const char* path);
/* Reports a caller's text under number, which is also its class. */
void ERRerr(_Err* err, int number, const char* format, ...) __attribute__((format(printf, 3, 4)));
void ERRlineBreak(_Err* err);
/* Of a run of the same report of a handle (a number with its arguments) with no other report
 * between, the first few go out and the rest are only counted; this reports the count of the
 * run in one line, if the handle's run left any out, and ends it. Another report, or the end of
 * the handle, does the same. A reader calls it at the end of each file. Reports made without a
 * handle are all let out. */
void ERRtellLeftOut(_Err* err);
/* The highest class of the reports the process has made, 0 before any: a tool that reported
 * a severe error (a damaged book, for one) exits with a failure. */
int ERRhighestClass(void);

/* Package-wide routing; the handle is not used. */
void ERRrouteErrors(_Err* err, FILE* log);
void ERRsetMessageCallback(_Err* err, ERRmessageProc callback, void* data);
int ERRgetMessageCallback(_Err* err, ERRmessageProc* callback, void** data);
/* Null selects the catalogue of the data directory's locale folder. */
void ERRsetLookupFile(_Err* err, const char* path);
void ERRsetMessageFile(_Err* err, const char* path);

/* Lookups into one shared text that the next lookup overwrites. A catalogue text holding a %n
 * conversion is never handed out: the default text stands in for it. ERRlookup and
 * ERRmessage hand out the number's built-in text in place of a catalogue text that converts
 * other arguments. */
char* ERRlookup(_Err* err, int number, char** text, int* messageClass);
char* ERRmessage(_Err* err, int number, char** text, int* messageClass);
char* ERRlookupMessage(_Err* err, const char* path, const char* defaultFormat, int number,
                       char** text);

/* The length that formatting would produce, counting a backslash and the character after it
 * as one (unless it is a %, which starts a conversion as printf has it) and a %s precision of
 * 0 as none. An estimate for refusing oversized texts: writes must still be bounded by the
 * buffer. */
int ERRsprintfMeasure(const char* format, ...);
int ERRvsprintfMeasure(const char* format, va_list args);

#ifdef __cplusplus
/* A text as a report shows it: whole up to max characters, else its first max characters and
 * its length ("... (102400 characters)"). Reports cut each string argument so, at
 * ERR_SHOWN_MAX; a caller that joins a name with more text cuts the name itself. */
std::string ERRshown(const char* text, size_t max);
#endif

#pragma GCC visibility pop
#endif
