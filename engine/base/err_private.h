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
};

extern ErrShared _errShared;

/* 1 once the package is initialised (it needs the data directory). */
int _ERRinit(void);
const char* _ERRlabel(int messageClass);
char* _ERRlookup(const char* path, const char* defaultFormat, int number, int* messageClass);
void _ERRreport(_Err* err, const char* text, int messageClass, int number);
/* 1 when the format holds a conversion that writes through an argument (%n). */
int _ERRwritesThroughArgument(const char* format);

#endif
