// State and helpers shared by the files of the error package.
#ifndef VORDIX_ENGINE_ERR_PRIVATE_H
#define VORDIX_ENGINE_ERR_PRIVATE_H

#include "engine/base/err.h"
#include "engine/base/path.h"

enum {
    ERR_LABELS = 5,
    ERR_KINDS = 32, /* kinds of report a handle keeps count of, the oldest making way */
    ERR_KIND_REPORTS = 3, /* reports of one kind that go out; the rest are counted */
    ERR_KIND_TEXT = 160 /* of a kind's text, kept for the line with its count */
};

/* A kind of report (its number and text) and how many of it were made. */
struct ErrKind {
    int number;
    int messageClass;
    unsigned long hash; /* of the full text */
    long made;
    char text[ERR_KIND_TEXT];
};
struct ErrKinds {
    ErrKind kinds[ERR_KINDS];
    int next; /* the slot the next new kind takes */
};

struct _Err {
    char* name;
    int coreDumpLevel;
    ERRcontextProc context;
    void* contextData;
    ErrKinds counted;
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
    ErrKinds counted; // of the reports made without a handle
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
/* True when a report of that number and text goes out: the first few of each kind do, the
 * rest are only counted. */
bool _ERRadmit(_Err* err, int number, int messageClass, const char* text);
/* One line for each kind the handle (null: the reports without one) left out reports of,
 * with their count; the counts start again. */
void _ERRtellLeftOut(_Err* err);
/* 1 when the format holds a conversion that writes through an argument (%n). */
int _ERRwritesThroughArgument(const char* format);

#endif
