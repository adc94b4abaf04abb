/*
 * Routes the public print calls to one back end, a table of functions serving one spooler. A
 * typical call gets the current back end from ensureSpooler, checks its arguments, turns the
 * printer argument into a usable name with resolvePrinter and then calls through the table. The
 * variables below keep what probing found, which spooler was chosen and the last submitted job, so
 * one call's outcome depends on the calls before it. When the spooler itself was what failed,
 * SLGetSpoolerError afterwards hands out its output.
 */
#include "print/spoolI.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

namespace {

// In table order: the first row whose spooler is wanted serves.
const SLBackEnd* const pos_spooler_list[] = {&_SLBsdBackEnd, &_SLSysVBackEnd, nullptr};

// Bits of the spoolers probe has found; zero means none so far.
int avail_spoolers = 0;
// Bits given to SLSetSpooler, or zero while no choice was made. def_sptr can be set while this is
// still zero.
int def_spooler = 0;
const SLBackEnd* def_sptr = nullptr;
// The one job record submit hands out. It owns its four strings, which clearJob releases.
SLJob print_job;

void probe()
{
    // A find is kept until _SLReset, but a search that found nothing is repeated at the next call,
    // so a spooler started later is still noticed.
    if (avail_spoolers)
        return;
    for (const SLBackEnd* const* row = pos_spooler_list; *row; row++) {
        if ((*row)->findSpooler())
            avail_spoolers |= (*row)->spooler;
    }
}

const SLBackEnd* firstRow(int bits)
{
    for (const SLBackEnd* const* row = pos_spooler_list; *row; row++) {
        if ((*row)->spooler & bits)
            return *row;
    }
    return nullptr;
}

// Makes sure a row is current: the one chosen with SLSetSpooler, else System V when it
// runs, else the first that runs.
const SLBackEnd* ensureSpooler()
{
    if (def_spooler)
        return def_sptr;
    // SLGetSpooler is called for its side effect of setting def_sptr; the two results go unused.
    int current, available;
    SLGetSpooler(&current, &available);
    if (!def_sptr)
        _SLFail(SL_E_NO_SPOOLER);
    return def_sptr;
}

// The printer a call means: the default for null; a blank or unusable name fails.
int resolvePrinter(const SLBackEnd* be, const char* printer, const char** out)
{
    // Owns a copy of the default name, because the pointer put in out must outlive this call. It
    // stays valid until the next call with a null printer.
    static char* defName = nullptr;
    if (!printer) {
        free(defName);
        defName = nullptr;
        char* name = nullptr;
        if (be->getDefPrinterName(&name) < 0)
            return -1;
        defName = _SLStrdup(name);
        printer = defName;
    }
    // The back end's default has to pass the same test as a name given by the caller.
    if (_SLIsEmpty(printer) || !_SLValidName(printer))
        return _SLFail(SL_E_PRINTER);
    *out = printer;
    return 0;
}

void clearJob()
{
    free(print_job.printer);
    free(print_job.file);
    free(print_job.user);
    free(print_job.id);
    // Zeroing drops the freed pointers, so clearing twice in a row only frees nulls.
    memset(&print_job, 0, sizeof print_job);
}

SLJob* submit(const SLJobSource& job, const char* printer, int copies, int copy, int mail,
              const char* title, const char* options)
{
    const SLBackEnd* be = ensureSpooler();
    if (!be)
        return nullptr;
    if (copies <= 0)
        return _SLFail(SL_E_COPIES), nullptr;
    if (copy != 0 && copy != 1)
        return _SLFail(SL_E_COPYFLAG), nullptr;
    if (mail != 0 && mail != 1)
        return _SLFail(SL_E_MAIL), nullptr;
    // From here on the previous job's record is gone, even if this submission fails; the argument
    // checks above leave it intact.
    clearJob();
    const char* name;
    char* id = nullptr;
    if (resolvePrinter(be, printer, &name) < 0 ||
        be->submitJob(&job, name, copies, copy, mail, title, options, &id) < 0)
        return nullptr;
    print_job.spooler = def_spooler;
    print_job.printer = _SLStrdup(name);
    print_job.file = _SLStrdup(job.kind == SL_JOB_FILE ? job.file : "Standard Input");
    print_job.user = _SLStrdup(be->findUserName());
    // Takes over the string from the back end without copying it. The System V back end leaves it
    // null when it finds no identifier in the output.
    print_job.id = id;
    // Integer division cuts the time down to the whole minute: 125 seconds becomes 120.
    print_job.time = time(nullptr) / 60 * 60;
    return &print_job;
}

int strictlyGreater(const SLPentry& a, const SLPentry& b)
{
    // An entry without a name compares as the empty string and so sorts first.
    return strcasecmp(a.name ? a.name : "", b.name ? b.name : "") > 0;
}

// Shell sort with the gaps 9, 5, 3, 2, 1, by name regardless of case.
void sortPrinters(SLPentry* list, int count)
{
    static const int gaps[] = {9, 5, 3, 2, 1};
    for (int gap : gaps) {
        // With 4 entries the gaps 9 and 5 are passed over. The last gap, 1, is a plain insertion
        // sort and by itself guarantees the final order.
        if (gap >= count)
            continue;
        for (int i = gap; i < count; i++) {
            SLPentry moving = list[i];
            int j = i;
            // Greater entries move up by one gap until the moving one fits; j >= gap keeps the
            // index from going below zero. Whole structs are copied, so strings change place
            // without being duplicated.
            for (; j >= gap && strictlyGreater(list[j - gap], moving); j -= gap)
                list[j] = list[j - gap];
            list[j] = moving;
        }
    }
}

const SLBackEnd* sysvOnly()
{
    const SLBackEnd* be = ensureSpooler();
    if (be && be != &_SLSysVBackEnd) {
        _SLFail(SL_E_SYSV_ONLY);
        return nullptr;
    }
    return be;
}

bool validFunction(int function)
{
    return function == SL_PRINTING || function == SL_QUEUEING;
}

} // namespace

// Returns to the state before the first call: the next use probes again, an explicit spooler
// choice is forgotten and the last job's record is released.
void _SLReset()
{
    avail_spoolers = 0;
    def_spooler = 0;
    def_sptr = nullptr;
    clearJob();
}

int SLGetSpooler(int* current, int* available)
{
    probe();
    *available = avail_spoolers;
    if (def_spooler) {
        *current = def_spooler;
        return 0;
    }
    // Without an explicit choice the row is worked out on each call, and def_spooler stays zero so
    // that this remains a default and not a choice.
    def_sptr = avail_spoolers & SL_SPOOLER_SYSV ? &_SLSysVBackEnd : firstRow(avail_spoolers);
    *current = def_sptr ? def_sptr->spooler : SL_SPOOLER_NONE;
    return 0;
}

int SLSetSpooler(int spooler)
{
    if (spooler == SL_SPOOLER_NONE)
        return _SLFail(SL_E_NONE_DEFAULT);
    probe();
    if (!avail_spoolers)
        return _SLFail(SL_E_NO_SPOOLER);
    // Every requested bit must be available, so asking for two spoolers while one runs fails. With
    // both running, firstRow takes the one earlier in the table.
    if ((spooler & avail_spoolers) != spooler)
        return _SLFail(SL_E_NOT_AVAILABLE);
    def_spooler = spooler;
    def_sptr = firstRow(spooler);
    return 0;
}

int SLGetPrinterList(SLPentry** list, int* count)
{
    *list = nullptr;
    *count = 0;
    const SLBackEnd* be = ensureSpooler();
    if (!be || be->getPrinterList(list, count) < 0)
        return -1;
    // Sorts the back end's own array in place; the caller receives that same array.
    if (*count >= 2)
        sortPrinters(*list, *count);
    return 0;
}

int SLGetPrinterInfo(const char* printer, SLPentry** entry)
{
    const SLBackEnd* be = ensureSpooler();
    const char* name;
    if (!be || resolvePrinter(be, printer, &name) < 0)
        return -1;
    return be->getPrinterInfo(name, entry);
}

int SLGetDefPrinterName(char** name)
{
    *name = nullptr;
    const SLBackEnd* be = ensureSpooler();
    return be ? be->getDefPrinterName(name) : -1;
}

int SLGetPrinterSettings(const char* printer, SLSettings** settings)
{
    const SLBackEnd* be = ensureSpooler();
    const char* name;
    if (!be || resolvePrinter(be, printer, &name) < 0)
        return -1;
    return be->getPrinterSettings(name, settings);
}

int SLSysVGetSpoolerOptions(SLSpoolerOptions** options)
{
    return sysvOnly() ? _SLSysVGetSpoolerOptions(options) : -1;
}

int SLSysVGetPrinterOptions(const char* printer, char** options)
{
    const SLBackEnd* be = sysvOnly();
    const char* name;
    if (!be || resolvePrinter(be, printer, &name) < 0)
        return -1;
    return _SLSysVGetPrinterOptions(name, options);
}

int SLSysVSaveSpoolerOptions(const SLSpoolerOptions* options)
{
    return sysvOnly() ? _SLSysVSaveSpoolerOptions(options) : -1;
}

int SLSysVSavePrinterOptions(const char* printer, const char* options, int allUsers)
{
    const SLBackEnd* be = sysvOnly();
    const char* name;
    if (!be || resolvePrinter(be, printer, &name) < 0)
        return -1;
    // Any value other than 1 counts as 0, so the settings are saved for all users only on an exact
    // 1.
    return _SLSysVSavePrinterOptions(name, options, allUsers == 1 ? 1 : 0);
}

SLJob* SLSubmitJob(const char* file, const char* printer, int copies, int copy, int mail,
                   const char* title, const char* options)
{
    if (_SLIsEmpty(file))
        return _SLFail(SL_E_FILENAME), nullptr;
    SLJobSource job = {SL_JOB_FILE, file, -1, nullptr, 0};
    return submit(job, printer, copies, copy, mail, title, options);
}

SLJob* SLSubmitJobFd(int fd, const char* printer, int copies, int copy, int mail, const char* title,
                     const char* options)
{
    struct stat st;
    // The result of fstat is not looked at; the call only tells whether the descriptor is open.
    if (fd < 0 || fstat(fd, &st) != 0)
        return _SLFail(SL_E_FD), nullptr;
    SLJobSource job = {SL_JOB_FD, nullptr, fd, nullptr, 0};
    return submit(job, printer, copies, copy, mail, title, options);
}

SLJob* SLSubmitJobBuf(const void* buf, size_t length, const char* printer, int copies, int copy,
                      int mail, const char* title, const char* options)
{
    if (!buf || length == 0)
        return _SLFail(SL_E_BUFFER), nullptr;
    SLJobSource job = {SL_JOB_BUFFER, nullptr, -1, buf, length};
    return submit(job, printer, copies, copy, mail, title, options);
}

SLJob* SLSubmitJobSimple(const char* file)
{
    return SLSubmitJob(file, nullptr, 1, 0, 0, nullptr, nullptr);
}

int SLCancelJob(const char* id, int spooler, const char* printer)
{
    const SLBackEnd* be = ensureSpooler();
    if (!be)
        return -1;
    // An identifier that reads as an option would make the command do something else.
    if (_SLIsEmpty(id) || *_SLSkipSpace(id) == '-')
        return _SLFail(SL_E_NO_JOBID);
    // A spooler named here applies to this call alone and leaves the current choice as it was.
    // avail_spoolers is filled by now, since ensureSpooler succeeds only after a probe has found
    // something.
    if (spooler) {
        if ((spooler & avail_spoolers) != spooler)
            return _SLFail(SL_E_NOT_AVAILABLE);
        be = firstRow(spooler);
    }
    // A null printer goes to the back end as it is and is not replaced by the default.
    if (printer && (_SLIsEmpty(printer) || !_SLValidName(printer)))
        return _SLFail(SL_E_PRINTER);
    return be->cancelJob(id, printer);
}

int SLGetSpoolerState(const char* printer, int function, int* state)
{
    const SLBackEnd* be = ensureSpooler();
    if (!be)
        return -1;
    if (!validFunction(function))
        return _SLFail(SL_E_FUNCTION);
    const char* name;
    if (resolvePrinter(be, printer, &name) < 0)
        return -1;
    return be->getSpoolerState(name, function, state);
}

int SLSetSpoolerState(const char* printer, int function, int state)
{
    const SLBackEnd* be = ensureSpooler();
    if (!be)
        return -1;
    if (!validFunction(function))
        return _SLFail(SL_E_FUNCTION);
    if (state != 0 && state != 1)
        return _SLFail(SL_E_STATE);
    const char* name;
    if (resolvePrinter(be, printer, &name) < 0)
        return -1;
    return be->setSpoolerState(name, function, state);
}

int SLGetQueue(const SLPentry* printer, int which, SLQentry** queue, int* count)
{
    const SLBackEnd* be = ensureSpooler();
    if (!be)
        return -1;
    if (!printer)
        return _SLFail(SL_E_PRINTER_STRUCT);
    if (!_SLValidName(printer->name))
        return _SLFail(SL_E_PRINTER);
    return be->getQueue(printer, which, queue, count);
}

int SLGetSpoolerError(char*** lines, int* count)
{
    // The output buffer is handed out only when the last error came from the spooler; otherwise
    // the caller gets no lines and 0. The lines remain the library's, and the return value is the
    // recorded exit status.
    if (SLerrno != SL_E_SPOOLER) {
        *lines = nullptr;
        *count = 0;
        return 0;
    }
    *lines = _SLspooler_out_buf;
    *count = _SLspooler_nout;
    return _SLspooler_exit;
}
