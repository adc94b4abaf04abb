#ifndef PRINT_SPOOLI_H
#define PRINT_SPOOLI_H

// Private to the spooler library: the back-end table, the command runner and the list
// helpers the back ends share.

#include "print/spool.h"

#include <string>
#include <vector>

enum {
    SL_E_NONE = 0,
    SL_E_FIND = 1,
    SL_E_NONE_DEFAULT = 2,
    SL_E_NO_SPOOLER = 3,
    SL_E_NOT_AVAILABLE = 4,
    SL_E_FILENAME = 5,
    SL_E_COPIES = 6,
    SL_E_COPYFLAG = 7,
    SL_E_NO_DEFAULT = 8,
    SL_E_SPOOLER = 9,
    SL_E_NO_JOBID = 10,
    SL_E_FUNCTION = 11,
    SL_E_STATE = 12,
    SL_E_GET_STATE = 13,
    SL_E_PRINTER_STRUCT = 14,
    SL_E_REMOTE = 15,
    SL_E_ROOT = 16,
    SL_E_MAIL = 17,
    SL_E_FD = 18,
    SL_E_BUFFER = 19,
    SL_E_PRINTER = 20,
    SL_E_CLASS = 21,
    SL_E_TEMPFILE = 22,
    SL_E_SOCKET = 23,
    SL_E_FAST = 24,
    SL_E_SYSV_ONLY = 25,
    SL_E_SAVE = 26,
    SL_NERR = 27
};

enum { SL_JOB_FILE = 1, SL_JOB_FD = 2, SL_JOB_BUFFER = 3 };

// Where a job's data comes from.
struct SLJobSource {
    int kind;
    const char* file; // SL_JOB_FILE: named on the command line
    int fd; // SL_JOB_FD: the command's standard input
    const void* buf; // SL_JOB_BUFFER: fed to the command's standard input
    size_t length;
};

// One spooler's operations, in table order.
struct SLBackEnd {
    int spooler;
    int (*findSpooler)();
    int (*getPrinterList)(SLPentry** list, int* count);
    int (*getPrinterInfo)(const char* name, SLPentry** entry);
    int (*getDefPrinterName)(char** name);
    int (*getPrinterSettings)(const char* name, SLSettings** settings);
    int (*submitJob)(const SLJobSource* job, const char* printer, int copies, int copy, int mail,
                     const char* title, const char* options, char** id);
    int (*cancelJob)(const char* id, const char* printer);
    int (*getSpoolerState)(const char* printer, int function, int* state);
    int (*setSpoolerState)(const char* printer, int function, int state);
    int (*getQueue)(const SLPentry* printer, int which, SLQentry** queue, int* count);
    const char* (*findUserName)();
};

extern const SLBackEnd _SLBsdBackEnd;
extern const SLBackEnd _SLSysVBackEnd;

// Output of the last command: its lines without line ends, and its exit status (-1 when it
// could not start, timed out or was killed).
extern char** _SLspooler_out_buf;
extern int _SLspooler_nout;
extern int _SLspooler_exit;

typedef std::vector<std::string> SLCommand;

// Runs a spooler program from an argument vector (no shell) in its own process group, with
// its error output joined to its output, and collects its output lines. A timed command
// is killed with its group when it prints nothing for SLnet_timeout seconds.
int _SLExec(const SLJobSource* job, const SLCommand& command, int timed, int* timedOut);

void spooler_buf_init();
void spooler_buf_add(const char* line);
// The last command's first output line, or "" when it printed none.
const char* _SLFirstLine();

int _SLIsEmpty(const char* s);
const char* _SLSkipSpace(const char* s);
char* _SLStrdup(const char* s);
void _SLInitPlist(SLPentry** list, int* count);
void _SLInitPentry(SLPentry* entry);
// A copy that owns copies of the entry's strings.
SLPentry _SLCopyPentry(const SLPentry& entry);
void _SLAddPrinter(const SLPentry* entry, SLPentry** list, int* count);
void _SLInitQueue(SLQentry** queue, int* count);
void _SLFreeQueueEntry(SLQentry* entry);
// The new last entry, zeroed, or null without memory.
SLQentry* _SLAddQueue(SLQentry** queue, int* count);

// Names that reach a command line or a path: not empty, no leading '-', no '/', no control
// characters, not "." or "..".
bool _SLValidName(const char* name);
// A file named on a spooler's command line: one that begins with '-' is given as "./" and its
// name, the same file, so that the spooler never reads it as an option.
std::string _SLFileOperand(const char* file);
// Host names for the remote shell: letters, digits, '.', '-' and '_', no leading '-'.
bool _SLValidHost(const char* host);
// Splits an option string into words; double or single quotes group a word.
void _SLSplitOptions(const char* options, SLCommand& out);

const char* _SLPath(SLPathKey key);
int _SLRemoteShell();

// Forgets the probed spoolers, the chosen one and the last job, as at process start (for a
// program that changes the spoolers' settings, and for tests).
void _SLReset();

// Sets SLerrno and answers -1, the common ending of a failed call.
int _SLFail(int code);

// Back-end operations that only the System V spooler offers.
int _SLSysVGetSpoolerOptions(SLSpoolerOptions** options);
int _SLSysVGetPrinterOptions(const char* printer, char** options);
int _SLSysVSaveSpoolerOptions(const SLSpoolerOptions* options);
int _SLSysVSavePrinterOptions(const char* printer, const char* options, int allUsers);
int _SLSysVGetQueue(const SLPentry* printer, int which, SLQentry** queue, int* count);
time_t _SLParseTimestamp(const char* text);

#endif
