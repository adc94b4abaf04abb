// State and helpers shared by the files of the error package.
#ifndef VORDIX_ENGINE_ERR_PRIVATE_H
#define VORDIX_ENGINE_ERR_PRIVATE_H

#include "engine/base/err.h"
#include "engine/base/path.h"

enum {
    ERR_LABELS = 5,
    ERR_RUN_REPORTS = 3, /* reports of one kind that go out; the rest are counted */
    ERR_RUN_TEXT = 160, /* of a kind's text, kept for the line with its count */
    ERR_RUN_KINDS = 64 /* kinds counted at once, for one handle */
};

/* One kind of report of a handle, made again and again, others between or not: its number and
 * arguments (the hash of its key), and how many times it was made. */
struct ErrRun {
    int number;
    int messageClass;
    unsigned long hash;
    long made;
    char text[ERR_RUN_TEXT];
};

/* The kinds of report the handle made last has made since its file began. */
struct ErrRuns {
    _Err* err;
    int count;
    int last; // the kind admitted last, whose text _ERRkeep keeps
    ErrRun kinds[ERR_RUN_KINDS];
};

struct _Err {
    char* name;
    int coreDumpLevel;
    ERRcontextProc context;
    void* contextData;
};

/* The texts of the C catalogues, built in (generated), in number order. */
struct ErrBuiltIn {
    int number;
    const char* text;
};
struct ErrBuiltIns {
    const ErrBuiltIn* entries;
    int count;
};
extern const ErrBuiltIns _errBuiltInErrors;
extern const ErrBuiltIns _errBuiltInMessages;
/* The built-in text of the number, or null. */
const char* _ERRbuiltIn(const ErrBuiltIns& table, int number);

struct ErrShared {
    char errorFile[PATH_BUFSIZE];
    char messageFile[PATH_BUFSIZE];
    char lookupText[ERR_TEXT_MAX + 1];
    FILE* log;
    bool routed; // a log stream was chosen with ERRrouteErrors
    ERRmessageProc callback;
    void* callbackData;
    char* labels[ERR_LABELS];
    bool initialised;
    int highestClass; // of the reports made so far by the process
    ErrRuns runs; // the reports of the handle that made one last
};

extern ErrShared _errShared;

/* 1 once the package is initialised (it needs the data directory). */
int _ERRinit(void);
const char* _ERRlabel(int messageClass);
/* The catalogue's text of number; defaultFormat formatted with the number when the catalogue
 * lacks it; builtIn (when not null) when the text's conversions are not builtIn's. */
char* _ERRlookup(const char* path, const char* defaultFormat, int number, int* messageClass,
                 const char* builtIn);
void _ERRreport(_Err* err, const char* text, int messageClass, int number);
/* Delivers one line to the callback and the log, without counting it. */
void _ERRdeliver(_Err* err, const char* text, int messageClass, int number, const char* context);
/* True when a report of that number, whose arguments key says (its built-in text formatted),
 * goes out: the first few of each kind of report of a handle do, whatever came between, and
 * every report without a handle; the rest are only counted. Asked before the report is looked up and formatted, so
 * that one left out costs next to nothing. */
bool _ERRadmit(_Err* err, int number, const char* key);
/* What the line with the count of the run says: the class and the text of its first report. */
void _ERRkeep(int messageClass, const char* text);
/* 1 when the format holds a conversion that writes through an argument (%n). */
int _ERRwritesThroughArgument(const char* format);
/* Formats as vsnprintf into out (size bytes), each string argument longer than a report can
 * show cut to its first characters and its length; the length of the whole text (INT_MAX for
 * a number padded wider than is ever formatted). */
int _ERRvsprintfShortened(char* out, size_t size, const char* format, va_list args);

#endif
