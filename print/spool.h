#ifndef PRINT_SPOOL_H
#define PRINT_SPOOL_H

// One interface to the machine's print spoolers: the BSD line-printer spooler and the
// System V spooler. Printers are listed, jobs submitted and cancelled, printer states read
// and set and queues listed by running the spooler's own programs and reading what they
// print. Functions answer 0 (or a record) on success and -1 (or null) on failure with
// SLerrno set; SLGetSpoolerError then hands out the failing command's output.
//
// Records handed out are the library's own, valid until its next call of the same kind.
// Not safe for several threads: callers serialise their calls.

#include <stddef.h>
#include <time.h>
#pragma GCC visibility push(default)

enum { SL_SPOOLER_NONE = 0, SL_SPOOLER_BSD = 1, SL_SPOOLER_SYSV = 2 };

// Functions of SLGetSpoolerState and SLSetSpoolerState.
enum { SL_PRINTING = 0, SL_QUEUEING = 1 };

// Queue selectors of SLGetQueue.
enum { SL_QUEUE_LOCAL = 1, SL_QUEUE_REMOTE = 2, SL_QUEUE_BOTH = 3 };

typedef struct {
    char* name;
    char* description;
    char* type;
    char* device;
    unsigned isDefault : 1;
    unsigned isClass : 1;
    unsigned isRemote : 1;
    char* remoteHost;
    char* remotePrinter;
    char* remoteType;
} SLPentry;

typedef struct {
    char* id;
    char* user;
    char* title;
    int size;
    unsigned isLocal : 1;
    time_t time;
} SLQentry;

typedef struct {
    int copy;
    int mail;
    char* title;
    char* options;
} SLSettings;

typedef struct {
    int copy;
    int mail;
    int write;
    int silent;
    char* title;
} SLSpoolerOptions;

typedef struct {
    int spooler;
    char* printer;
    char* file;
    char* user;
    char* id;
    time_t time;
} SLJob;

extern int SLerrno;
extern const char* SLerrlist[];
extern int SLnerr;
extern int SLdebug;
extern int SLnet_timeout;

int SLGetSpooler(int* current, int* available);
int SLSetSpooler(int spooler);
int SLGetPrinterList(SLPentry** list, int* count);
int SLGetPrinterInfo(const char* printer, SLPentry** entry);
int SLGetDefPrinterName(char** name);
int SLGetPrinterSettings(const char* printer, SLSettings** settings);
int SLSysVGetSpoolerOptions(SLSpoolerOptions** options);
int SLSysVGetPrinterOptions(const char* printer, char** options);
int SLSysVSaveSpoolerOptions(const SLSpoolerOptions* options);
int SLSysVSavePrinterOptions(const char* printer, const char* options, int allUsers);
SLJob* SLSubmitJob(const char* file, const char* printer, int copies, int copy, int mail,
                   const char* title, const char* options);
SLJob* SLSubmitJobFd(int fd, const char* printer, int copies, int copy, int mail, const char* title,
                     const char* options);
SLJob* SLSubmitJobBuf(const void* buf, size_t length, const char* printer, int copies, int copy,
                      int mail, const char* title, const char* options);
SLJob* SLSubmitJobSimple(const char* file);
int SLCancelJob(const char* id, int spooler, const char* printer);
int SLGetSpoolerState(const char* printer, int function, int* state);
int SLSetSpoolerState(const char* printer, int function, int state);
int SLGetQueue(const SLPentry* printer, int which, SLQentry** queue, int* count);
int SLGetSpoolerError(char*** lines, int* count);
const char* SLErrorString(int code);
void SLPerror(const char* prefix);

// Where the library finds the spoolers' programs and files. Each has a Debian default;
// SLSetPath replaces it (null restores the default) and takes effect at the next call.
typedef enum {
    SL_PATH_LPR, // BSD submit
    SL_PATH_LPRM, // BSD cancel
    SL_PATH_LPQ, // BSD queue
    SL_PATH_LPC, // BSD control
    SL_PATH_PRINTCAP, // BSD printer capability file
    SL_PATH_LPD_LOCK, // BSD daemon lock file
    SL_PATH_LP, // System V submit
    SL_PATH_CANCEL, // System V cancel
    SL_PATH_LPSTAT, // System V status
    SL_PATH_ENABLE,
    SL_PATH_DISABLE,
    SL_PATH_ACCEPT,
    SL_PATH_REJECT,
    SL_PATH_SPOOL_ROOT, // System V spool tree (member, interface, class, default, settings)
    SL_PATH_LIBLP, // present when lpstat speaks the semicolon listing
    SL_PATH_REMOTE_LPSTAT, // lpstat on remote hosts
    SL_PATH_RSH,
    SL_PATH_SSH,
    SL_PATH_HOME, // where ".vqprc" lies; empty: the user's home directory
    SL_PATH_COUNT
} SLPathKey;

void SLSetPath(SLPathKey key, const char* value);
const char* SLGetPath(SLPathKey key);

// How remote queues are read: through rsh (the default) or through ssh in batch mode.
enum { SL_REMOTE_RSH = 0, SL_REMOTE_SSH = 1 };
void SLSetRemoteShell(int shell);

#pragma GCC visibility pop
#endif
