/* The book engine's only door to the operating system: memory, files and streams, directories,
 * paths and path-link files, environment and locale, child processes, clean-up procedures,
 * signals, run-time loading and time. Failures come back as the documented values (0, -1 or
 * null) with the reason left in errno; nothing here reports through ERR. */
#ifndef VORDIX_ENGINE_OS_H
#define VORDIX_ENGINE_OS_H

#include <dirent.h>
#include <fcntl.h>
#include <stddef.h>
#include <stdio.h>
#include <time.h>
#pragma GCC visibility push(default)

/* ---- memory ---- */
void* OSmalloc(size_t size);
void* OScalloc(size_t size);
/* A null block gives null: no new block is made. */
void* OSrealloc(void* block, size_t size);
void OSfree(void* block);
/* A block of whole huge pages (size a multiple of OS_HUGE_PAGE), advised to be faulted in as
 * such, for memory written in bulk soon: on a virtual machine the first write to each small page
 * can cost more than the work done there. Not cleared; freed with OSfree. */
enum { OS_HUGE_PAGE = 2 << 20 };
void* OSmallocHugePages(size_t size);
/* Advises the whole huge pages inside a block not yet written to be faulted in as such. */
void OSadviseHugePages(void* block, size_t size);
/* Faults in the whole small pages inside a block about to be written all over, in one call
 * instead of a fault at each first write (which on a virtual machine costs several times as
 * much a page). Where the system cannot, the pages fault in as they are written. */
void OSprefault(void* block, size_t size);
void OSsetAllocDebugLevel(int level);
void* OSmemmove(void* to, const void* from, size_t length);
void* OSmemcpy(void* to, const void* from, size_t length);
int OSmemcmp(const void* a, const void* b, size_t length);
void* OSmemset(void* to, int byte, size_t length);

/* ---- facts about one path ---- */
/* 0 missing, 2 directory, 1 anything else. */
int OSfile(const char* path);
int OSsameFile(const char* a, const char* b);
long OSinodeNum(const char* path);
long OSdeviceNum(const char* path);
long OSfileTime(const char* path);
/* For a directory: its own size plus that of every entry below it; symbolic links inside the
 * tree are not followed and add nothing. */
long OSfileSize(const char* path);
int OSlegalFilename(const char* name);
int OSisAbsPath(const char* path);
/* The checks of one request (the shelf a viewer's request names, with the books it opens):
 * while a thread uses them, its plain opens (OSfopen, OSopen, OSopenDirectory) of a name they
 * checked, or of a name below a folder they checked, go by them; no other open does.
 * OSchecksUse returns the checks used before (null for none), for the caller to put back. */
typedef struct _OSchecks _OSchecks;
_OSchecks* OSchecksNew(void);
void OSchecksFree(_OSchecks* checks);
_OSchecks* OSchecksUse(_OSchecks* checks);
/* Finds the file or folder (links followed; nothing is opened, so a device or FIFO is never
 * touched) and puts its real name, taken from the descriptor, into out (size bytes): 1 when
 * that name leads to the same file, 0 when it cannot be found or named, when a step of the name
 * is ".." (errno EACCES, refused before anything is looked up), or when it is neither a regular
 * file nor a folder (errno EINVAL). A caller checks the name it gets, not the one it gave. The
 * check is kept with the request's checks in use, and a file's also for the opens below that
 * ask for it by name, whichever request made it. */
int OSopenedName(const char* name, char* out, int size);
/* 1 when a step of the name is "..": such a name from a book or a request is refused before
 * anything is opened. */
int OSnameClimbs(const char* name);
/* OSfopen and OSopen for a name that OSopenedName handed on: only the file checked, found
 * before anything is made or cut (errno EACCES for another). A name only read passes the
 * reading door as with OSopen. The last checks are kept, a few thousand of them. */
FILE* OSfopenChecked(const char* name, const char* mode);
int OSopenChecked(const char* name, int flags);
/* Opens, read-only, the file named by name with suffix added (a figure's companion file). For a
 * name that OSopenedName handed on, only a regular file of the folder that still holds the file
 * checked, whose links, if any, stay in that folder: -1 (errno EACCES) otherwise. Other names
 * are opened as open(2) opens them. */
int OSopenBeside(const char* name, const char* suffix);
/* For a name that OSopenedName handed on: its folder, held open, while that folder still holds
 * the file checked; -1 (errno EACCES) when it no longer does. -1 (errno EINVAL) for other names.
 * Files that go with the one checked are opened in it with OSopenUnder. */
int OSopenCheckedFolder(const char* name);
/* Opens, read-only, entry (a name relative to the folder, links followed) only when what it
 * leads to is a regular file whose real name lies under the folder's: -1 (errno EACCES) for one
 * outside it, as through a link, or for anything else, none of them opened; an absolute name or
 * one with a ".." step is refused before anything is looked up. */
int OSopenUnder(int folder, const char* entry);

/* ---- streams and descriptors ---- */
/* The command line is split into words (see OSlaunchProcess) and run without a shell. What the
 * command writes on its standard error, and for mode "w" on its standard output too, is kept
 * for OSpcloseErrorLine, not shown on the terminal. */
FILE* OSpopen(const char* command, const char* mode);
/* The wait status of a command stream's child; -1 for a stream that OSpopen did not make. */
int OSpclose(FILE* stream);
/* As OSpclose; errorLine (of size bytes) gets the first line the command wrote on its standard
 * error (or, for mode "w", its standard output), empty when it wrote none. */
int OSpcloseErrorLine(FILE* stream, char* errorLine, int size);
/* While a request's checks are in use (OSchecksUse), OSfopen, OSopen and OSopenDirectory take
 * a name they checked only while it leads to the file checked, and a name below a folder they
 * checked only from that folder and only when what was opened lies inside it: otherwise they
 * fail with errno EACCES, as when a folder on the path was swapped for a link since the check,
 * or a link inside the folder leads out of it; a write there makes or cuts nothing outside, and
 * goes through no link at its end. Other names open as they always did. */
/* A name opened only to be read must be a regular file: a FIFO, device or folder is refused at
 * once, never waited on (errno EINVAL, or EISDIR for a folder). Nothing opened here is
 * inherited by the programs the engine starts. */
/* A name opened to be written (a file the engine keeps, written in place) is walked as the save
 * door walks it: no link another user planted in a shared folder is followed, the last step is
 * never a link, a file another user planted in a shared folder is refused (errno EACCES), a
 * device or pipe is opened without waiting, and O_TRUNC cuts only the file checked.
 * OSfopen and OSopen with a mode or flags that write become OSfopenWrite and OSopenWrite where
 * they are called, so that every place that writes by name is seen (and listed) by the check
 * of opens; the mode or flags must then be constants. */
FILE* OSfopenWrite(const char* path, const char* mode);
/* flags are the system's O_ flags; a created file gets 0666 before the umask. */
int OSopenWrite(const char* path, int flags);
FILE* _OSfopenRead(const char* path, const char* mode);
int _OSopenRead(const char* path, int flags);
int OSfclose(FILE* stream);
int OSfflush(FILE* stream);
int OSclose(int fd);
/* One block of length bytes: 1 when all of it moved, else 0. */
int OSfread(FILE* stream, void* buffer, long length);
int OSfwrite(FILE* stream, const void* data, long length);
long OSread(int fd, void* buffer, long count);
long OSwrite(int fd, const void* data, long count);
long OSseek(int fd, long offset, int whence);
long OSfseek(FILE* stream, long offset, int whence);
/* One line ended by LF, CR, CR LF, or a final ^Z; at most count - 1 characters. The number of
 * characters stored, -1 at the end of the file. */
int OSreadLine(FILE* stream, char* buffer, int count);
/* The same, but the rest of a longer line is skipped, so that its tail is never read as a
 * line of its own. */
int OSreadLineCut(FILE* stream, char* buffer, int count);
/* The text (at most limit characters when limit >= 0) and a line feed; the count written. */
int OSwriteLine(FILE* stream, const char* text, int limit);
int OSfprintf(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
int OSfprintfnl(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
int OSprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int OSprintfnl(const char* format, ...) __attribute__((format(printf, 1, 2)));
/* Kind 0 tests, 1 locks without waiting, 2 unlocks length bytes from the current offset. */
int OSlockFile(int fd, int kind, long length);

/* OSfopen and OSopen, chosen where they are called by whether the mode or flags write. */
constexpr bool _OSmodePlus(const char* mode)
{
    return *mode && (*mode == '+' || _OSmodePlus(mode + 1));
}
constexpr bool _OSmodeWrites(const char* mode)
{
    return *mode != 'r' || _OSmodePlus(mode);
}
constexpr bool _OSflagsWrite(int flags)
{
    return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0;
}
template <bool writes>
struct _OSopenBy {
    static constexpr FILE* (*stream)(const char*, const char*) = _OSfopenRead;
    static constexpr int (*descriptor)(const char*, int) = _OSopenRead;
};
template <>
struct _OSopenBy<true> {
    static constexpr FILE* (*stream)(const char*, const char*) = OSfopenWrite;
    static constexpr int (*descriptor)(const char*, int) = OSopenWrite;
};
#define OSfopen(path, mode) (_OSopenBy<_OSmodeWrites(mode)>::stream((path), (mode)))
#define OSopen(path, flags) (_OSopenBy<_OSflagsWrite(flags)>::descriptor((path), (flags)))

/* ---- directories ---- */
DIR* OSopenDirectory(const char* path);
/* Never "." or ".."; with skipHidden no name beginning with '.'. */
const char* OSnextFile(DIR* dir, int skipHidden);
void OScloseDirectory(DIR* dir);
int OSdirectoryCount(const char* path, int skipHidden, ...);

/* ---- file-system operations: 0 for success, -1 for failure ---- */
int OSrm(const char* path);
/* With recursive set the tree is emptied first; symbolic links are removed, never followed. */
int OSrmdir(const char* path, int recursive);
/* Creates missing parents too; each new directory takes its parent's permission bits (as the
 * umask allows) and group. */
int OSmkdir(const char* path);
int OSrenameFile(const char* from, const char* to);
int OSrenameDir(const char* from, const char* to);
int OScopyFile(const char* from, const char* to);
int OScatFile(const char* from, const char* to);
int OSfcatFile(const char* path, FILE* stream);
int OStouchFile(const char* path);
/* Symbolic links in the tree are copied as links. */
int OScopyDir(const char* from, const char* to);
int OSmakeLink(const char* target, const char* link);
/* The target's length, -1 on failure. */
int OSreadLink(const char* link, char* buffer, int size);
/* Flags: 1 read, 2 write, 4 execute. */
int OSfileAccess(const char* path, int flags);
/* Creates a new empty private file under $TMPDIR (default /tmp) and writes its name into the
 * buffer; null (and an empty buffer) when the name would not fit or no file could be made.
 * Further arguments are ignored. */
char* OStmpname(char* buffer, int length, ...);
int OSallowUniversalAccess(const char* path);

/* ---- paths and the environment ---- */
/* Expands $NAME, $LOCALE and a leading '~', turns backslashes into '/'; the destination holds
 * at most limit - 1 characters. */
char* OSresolvePath(const char* source, char* destination, int limit);
/* Follows a path-link file in place; a path that would not fit in size bytes stays unchanged. */
char* OSmapPath(char* path, int size);
char* OSgetCwd(char* buffer, int size);
char* OSgetenv(const char* name);
int OSputenv(const char* name, const char* value);
const char* OSgetLoginId(void);
int OSgetMaxFds(void);
long OSgetMaxVm(void);
long OSgetMaxRam(void);

/* ---- locale ---- */
int OSlocalize(void);
int OSvalidateLocale(const char* configDir);
/* The locale folder name the engine uses ("C" when LANG is unset or has no folder). */
const char* OSgetlocale(void);
int OSgetLocaleCodeset(void);
int OSgetCharsize(int codeset);
int OSgetInternalCodeset(int charSize);

/* ---- data directory ---- */
void OSinit(void);
void OSinitData(const char* dataDir);
const char* OSgetDataDir(void);

/* ---- processes ---- */
/* Starts the program of a command line in its own process group, without a shell and without
 * waiting; the child's id, -1 when no process could be made. A child that cannot execute the
 * program ends with status 127. The flag is not used. */
int OSlaunchProcess(const char* commandLine, int flag = 0);
/* Runs the command line without a shell and waits: its exit status, -1 when it did not exit. */
int OSlaunchProcessAndWait(const char* commandLine, int flag = 0);
int OSfork(void);
int OSgetPid(void);
int OSkill(int pid, int signal);
int OSsetpgid(int pid, int group);

/* ---- clean-up and ending ---- */
typedef void (*OScleanupProc)(void);
enum { OS_MAX_CLEANUP_PROCS = 20 };
/* The slot taken; OS_MAX_CLEANUP_PROCS when the table was full. */
int OSregisterCleanupProc(OScleanupProc proc);
void OScleanup(void);
[[noreturn]] void OSexit(int status);
[[noreturn]] void OSabort(void);
[[noreturn]] void OSabortAssert(const char* text, int line);

/* ---- signals ---- */
typedef void (*OSsignalHandler)(int);
int OSsignal(int signal, OSsignalHandler handler);
int OSalarm(OSsignalHandler handler, unsigned seconds);
int OSinitSignals(void);

/* ---- run-time loading ---- */
void* OSdlopen(const char* path);
void* OSdlsym(void* handle, const char* name);
int OSdlclose(void* handle);
const char* OSdlerror(void);

/* ---- time ---- */
long OStime(void);
/* Calendar text without its line feed, in a buffer the next call overwrites. */
const char* OSctime(long seconds);
struct tm* OStimestruct(long seconds);
long OSlocaltime(struct tm* broken);
long OSgmtime(struct tm* broken);
size_t OSstrftime(char* buffer, size_t size, const char* format, const struct tm* broken);
int OSsleep(int seconds, int milliseconds);
/* Waits the milliseconds of elapsed time; the processor time used so far (clock()). */
long OSmsleep(int milliseconds);

/* ---- arithmetic and sorting ---- */
void OSsrand(unsigned seed);
int OSrand(void);
double OSfloor(double x);
double OSceil(double x);
double OSlog(double x);
void OSqsort(void* items, size_t count, size_t size, int (*compare)(const void*, const void*));
void* OSbsearch(const void* key, const void* items, size_t count, size_t size,
                int (*compare)(const void*, const void*));

/* ---- build facts ---- */
long OSgetIssueNumber(int less);
const char* OSgetBuildDate(void);
const char* OSgetBuildPlatform(void);
const char* OSgetPlatform(void);

#pragma GCC visibility pop
#endif
