// State and helpers shared by the files of the error package.
#ifndef VORDIX_ENGINE_ERR_PRIVATE_H
#define VORDIX_ENGINE_ERR_PRIVATE_H

#include "engine/base/err.h"
#include "engine/base/path.h"

struct _Err {
    char* name;
    int coreDumpLevel;
    ERRcontextProc context;
    void* contextData;
};

enum { ERR_LABELS = 5 };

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
/* 1 when the format holds a conversion that writes through an argument (%n). */
int _ERRwritesThroughArgument(const char* format);

#endif
