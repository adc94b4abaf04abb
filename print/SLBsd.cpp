/*
 * Drives the BSD print commands for the spooler library through one table of functions. Printers
 * are read from the capability file, entry by entry, while jobs, queues and spooler states go
 * through _SLExec, whose captured output lines are then parsed. Results are handed out as pointers
 * to static storage that the next call of the same kind reuses, so a caller must take what it
 * needs before calling again.
 */
#include "print/spoolI.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace {

SLPentry* bsd_printers = nullptr;
int num_bsd_printers = 0;
SLPentry bsdPrinter;
SLSettings bsdSettings;
SLQentry* bsd_queue = nullptr;
int num_bsd_queue = 0;
const char* const dname = "lp";
const char* const unknown = "Unknown";

// Ties a two-letter capability to the string field it fills, so that a new capability needs only a
// new row.
struct Capability {
    const char* name;
    char* SLPentry::*field;
};
const Capability capabilities[] = {
    {"lp", &SLPentry::device},
    {"ty", &SLPentry::type},
    {"rm", &SLPentry::remoteHost},
    {"rp", &SLPentry::remotePrinter},
};

// The next logical entry of the capability file: lines ending in a backslash continue on
// the next; a line holding a '#' anywhere is a comment.
bool get_entry(std::istream& in, std::string& entry)
{
    entry.clear();
    bool gathered = false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.find('#') != std::string::npos)
            continue;
        const char* rest = _SLSkipSpace(line.c_str());
        if (!rest)
            continue;
        entry += rest;
        gathered = true;
        // What follows the backslash is cut with it, and the next line is joined on. "lp|laser:\"
        // and then ":rm=host:" give "lp|laser::rm=host:".
        size_t slash = entry.rfind('\\');
        if (slash == std::string::npos)
            return true;
        entry.erase(slash);
    }
    // A file that ends in the middle of a continued entry still yields what was gathered.
    return gathered;
}

void setField(SLPentry* entry, char* SLPentry::*field, const char* value)
{
    // The entry owns its strings, so the old one goes before the new one is stored.
    free(entry->*field);
    entry->*field = _SLStrdup(value);
}

// Cuts the entry at its colons and skips the names before the first. "lp|laser::rm=host:rp=raw:"
// gives the pieces "", "rm=host", "rp=raw" and "", which set remoteHost to "host" and
// remotePrinter to "raw".
void parse_capabilities(const std::string& entry, SLPentry* pe)
{
    // The same record serves entry after entry, so values of the previous printer must not linger.
    _SLInitPentry(pe);
    pe->isDefault = pe->isRemote = 0;
    size_t start = entry.find(':');
    while (start != std::string::npos) {
        size_t end = entry.find(':', start + 1);
        std::string piece =
            entry.substr(start + 1, end == std::string::npos ? end : end - start - 1);
        for (const Capability& k : capabilities) {
            if (piece.compare(0, 2, k.name) == 0) {
                // Three characters are skipped, the name and its separator; a bare "rm=" leaves
                // the field unset.
                if (piece.size() > 3)
                    setField(pe, k.field, piece.c_str() + 3);
                break;
            }
        }
        start = end;
    }
    // A remote host alone makes the printer remote; a remote printer name without one does not.
    if (pe->remoteHost) {
        pe->isRemote = 1;
        setField(pe, &SLPentry::remoteType, "bsd");
    }
    if (!pe->type)
        setField(pe, &SLPentry::type, unknown);
}

// Splits at the bars: "lp|laser" gives "lp" and "laser". There is at least one name in the result,
// an empty one for an empty field.
std::vector<std::string> namesOf(const std::string& namesField)
{
    std::vector<std::string> names;
    size_t start = 0;
    for (;;) {
        size_t bar = namesField.find('|', start);
        names.push_back(namesField.substr(start, bar == std::string::npos ? bar : bar - start));
        if (bar == std::string::npos)
            return names;
        start = bar + 1;
    }
}

// The default may be named by any of the aliases; a null name matches none.
bool def_check(const std::string& namesField, const char* defName)
{
    for (const std::string& n : namesOf(namesField)) {
        if (defName && n == defName)
            return true;
    }
    return false;
}

// The last alias serves as the description: "lp|ps|Office printer" gives "Office printer", and a
// field without a bar is used whole.
std::string description(const std::string& namesField)
{
    size_t bar = namesField.rfind('|');
    return bar == std::string::npos ? namesField : namesField.substr(bar + 1);
}

// A copy of the template with its own strings, under the given name.
SLPentry copyEntry(const SLPentry& templ, const std::string& name, const std::string& descr,
                   bool isDefault)
{
    // The template is overwritten by the next entry, so the copy needs strings of its own.
    SLPentry e = {};
    e.name = strdup(name.c_str());
    e.description = strdup(descr.c_str());
    e.type = _SLStrdup(templ.type);
    e.device = _SLStrdup(templ.device);
    e.remoteHost = _SLStrdup(templ.remoteHost);
    e.remotePrinter = _SLStrdup(templ.remotePrinter);
    e.remoteType = _SLStrdup(templ.remoteType);
    e.isDefault = isDefault;
    e.isRemote = templ.isRemote;
    return e;
}

// Calls visit(names field, capabilities) for every entry of the capability file until it
// answers false.
template <typename Visit>
void forEachEntry(Visit visit)
{
    std::ifstream in(_SLPath(SL_PATH_PRINTCAP));
    std::string entry;
    SLPentry templ = {};
    while (get_entry(in, entry)) {
        parse_capabilities(entry, &templ);
        bool more = visit(entry.substr(0, entry.find(':')), templ);
        if (!more)
            break;
    }
    // Drops the strings of the last entry parsed, also when visit stopped the loop early.
    _SLInitPentry(&templ);
}

const char* listDefaultName()
{
    // An empty PRINTER counts as unset here, whereas _SLBsdGetDefPrinterName takes it to mean that
    // there is no default.
    const char* p = getenv("PRINTER");
    return p && *p ? p : dname;
}

int _SLBsdFindSpooler()
{
    // The spooler counts as present when the process named in its lock file exists. Signal 0 only
    // probes: a refusal for lack of permission still proves that the process is there. A lock file
    // that exists but cannot be opened also counts as present; one without a positive number does
    // not.
    FILE* f = fopen(_SLPath(SL_PATH_LPD_LOCK), "r");
    if (!f)
        return errno != ENOENT;
    long pid;
    bool running =
        fscanf(f, "%ld", &pid) == 1 && pid > 0 && (kill(pid_t(pid), 0) == 0 || errno != ESRCH);
    fclose(f);
    return running;
}

int _SLBsdGetPrinterList(SLPentry** list, int* count)
{
    _SLInitPlist(&bsd_printers, &num_bsd_printers);
    const char* defName = listDefaultName();
    forEachEntry([&](const std::string& names, const SLPentry& templ) {
        bool isDefault = def_check(names, defName);
        std::string descr = description(names);
        // Each alias becomes a printer of its own, with the description and default mark of the
        // whole entry: "lp|laser" adds two, both described as "laser".
        for (const std::string& n : namesOf(names)) {
            SLPentry e = copyEntry(templ, n, descr, isDefault);
            _SLAddPrinter(&e, &bsd_printers, &num_bsd_printers);
        }
        return true;
    });
    *list = bsd_printers;
    *count = num_bsd_printers;
    return 0;
}

int _SLBsdGetPrinterInfo(const char* name, SLPentry** entry)
{
    // Clears the answer of the previous call first, so a failed search leaves no old printer in
    // the record.
    _SLInitPentry(&bsdPrinter);
    const char* defName = listDefaultName();
    bool found = false;
    forEachEntry([&](const std::string& names, const SLPentry& templ) {
        for (const std::string& n : namesOf(names)) {
            if (n == name) {
                bsdPrinter = copyEntry(templ, n, description(names), def_check(names, defName));
                found = true;
                // Answering false ends the walk, so the first entry that bears the name wins.
                return false;
            }
        }
        return true;
    });
    if (!found)
        return _SLFail(SL_E_PRINTER);
    *entry = &bsdPrinter;
    return 0;
}

int _SLBsdGetDefPrinterName(char** name)
{
    // Static, because the caller gets a pointer into it; the text holds until a later call
    // replaces it.
    static std::string defName;
    const char* p = getenv("PRINTER");
    if (p) {
        if (!*p)
            return _SLFail(SL_E_NO_DEFAULT);
        defName = p;
        *name = &defName[0];
        return 0;
    }
    // Without PRINTER, "lp" is the default only if some entry of the capability file lists it
    // among its names.
    bool found = false;
    forEachEntry([&](const std::string& names, const SLPentry&) {
        found = def_check(names, dname);
        return !found;
    });
    if (!found)
        return _SLFail(SL_E_NO_DEFAULT);
    defName = dname;
    *name = &defName[0];
    return 0;
}

int _SLBsdGetPrinterSettings(const char*, SLSettings** out)
{
    // One record serves every call, so strings left in it are freed before it is reset. The
    // printer name plays no part: the answer is the same for all printers.
    free(bsdSettings.title);
    free(bsdSettings.options);
    bsdSettings = {1, 0, nullptr, nullptr};
    *out = &bsdSettings;
    return 0;
}

// Runs the command without a time limit and folds each non-zero result into SL_E_SPOOLER. The
// output lines stay in the shared buffer for the caller to parse.
int commandFailed(const SLJobSource* job, const SLCommand& command)
{
    return _SLExec(job, command, 0, nullptr) != 0 ? _SLFail(SL_E_SPOOLER) : 0;
}

int _SLBsdSubmitJob(const SLJobSource* job, const char* printer, int copies, int copy, int mail,
                    const char* title, const char* options, char** id)
{
    // Options must come before the file operand. Three copies add "-#3", a single one adds
    // nothing, and copy 0 adds "-s".
    SLCommand cmd = {_SLPath(SL_PATH_LPR), std::string("-P") + printer};
    if (copies > 1)
        cmd.push_back("-#" + std::to_string(copies));
    if (copy == 0)
        cmd.push_back("-s");
    if (mail)
        cmd.push_back("-m");
    if (title) {
        cmd.push_back("-J");
        cmd.push_back(title);
    }
    if (options)
        _SLSplitOptions(options, cmd);
    // Only a file job is named on the command line; _SLExec feeds descriptor and buffer jobs to
    // the command's standard input. No job id is reported, so the caller gets null.
    if (job->kind == SL_JOB_FILE)
        cmd.push_back(_SLFileOperand(job->file));
    *id = nullptr;
    return commandFailed(job, cmd);
}

int _SLBsdCancelJob(const char* id, const char* printer)
{
    // The default is looked up only when no printer is given, and failing to find one ends the
    // call before any command runs.
    char* defName = nullptr;
    if (!printer && _SLBsdGetDefPrinterName(&defName) < 0)
        return -1;
    return commandFailed(
        nullptr, {_SLPath(SL_PATH_LPRM), std::string("-P") + (printer ? printer : defName), id});
}

int _SLBsdGetSpoolerState(const char* printer, int function, int* state)
{
    if (commandFailed(nullptr, {_SLPath(SL_PATH_LPC), "status", printer}) < 0)
        return -1;
    if (_SLspooler_nout < 3)
        return _SLFail(SL_E_GET_STATE);
    const char* line = _SLspooler_out_buf[function == SL_QUEUEING ? 1 : 2];
    if (strstr(line, "disabled")) {
        *state = 0;
    } else if (strstr(line, "enabled")) {
        *state = 1;
    } else {
        // The command itself ended well, so the exit status is set by hand to show the failure.
        _SLspooler_exit = 1;
        return _SLFail(SL_E_SPOOLER);
    }
    return 0;
}

int _SLBsdSetSpoolerState(const char* printer, int function, int state)
{
    // Tested before the command is started, so that the caller gets the precise error.
    if (getuid() != 0)
        return _SLFail(SL_E_ROOT);
    // Printing is started or stopped, queueing enabled or disabled: SL_PRINTING with state 0 gives
    // "stop".
    const char* word =
        function == SL_PRINTING ? (state ? "start" : "stop") : (state ? "enable" : "disable");
    if (commandFailed(nullptr, {_SLPath(SL_PATH_LPC), word, printer}) < 0)
        return -1;
    // A zero exit status is not enough here: the complaint may stand only in the output.
    if (strstr(_SLFirstLine(), "unknown printer")) {
        _SLspooler_exit = 1;
        return _SLFail(SL_E_SPOOLER);
    }
    return 0;
}

// One job line of lpq: rank, owner, job number, files, then the size before "bytes".
void parse_bsd_queue(const char* line, SLQentry* q)
{
    // The widths in the scans are one below the array sizes, leaving room for the terminating
    // zero.
    char rank[64], user[256], id[256];
    if (sscanf(line, "%63s %255s %255s", rank, user, id) >= 2)
        q->user = strdup(user);
    if (q->user && sscanf(line, "%*s %*s %255s", id) == 1)
        q->id = strdup(id);
    const char* byte = strstr(line, "byte");
    if (byte && byte - line >= 2) {
        // Steps back from "byte" over the space and then the digits: in "1st ann 12 report 2048
        // bytes" p ends on the 2 of 2048.
        const char* p = byte - 1;
        while (p > line && isdigit(static_cast<unsigned char>(p[-1])))
            p--;
        q->size = atoi(p);
    }
    q->isLocal = 1;
}

int _SLBsdGetQueue(const SLPentry* printer, int, SLQentry** queue, int* count)
{
    _SLInitQueue(&bsd_queue, &num_bsd_queue);
    if (commandFailed(nullptr, {_SLPath(SL_PATH_LPQ), std::string("-P") + printer->name}) < 0)
        return -1;
    // Headings before the line with "1st" are skipped, and the jobs end at the first empty line.
    // Output without "1st" gives an empty queue, not an error.
    int first = 0;
    while (first < _SLspooler_nout && !strstr(_SLspooler_out_buf[first], "1st"))
        first++;
    for (int i = first; i < _SLspooler_nout && !_SLIsEmpty(_SLspooler_out_buf[i]); i++) {
        SLQentry* q = _SLAddQueue(&bsd_queue, &num_bsd_queue);
        if (q)
            parse_bsd_queue(_SLspooler_out_buf[i], q);
    }
    *queue = bsd_queue;
    *count = num_bsd_queue;
    return 0;
}

const char* _SLBsdFindUserName()
{
    struct passwd* pw = getpwuid(getuid());
    // The name is copied because the record from getpwuid may be overwritten by a later lookup.
    static std::string name;
    name = pw ? pw->pw_name : unknown;
    return name.c_str();
}

} // namespace

// The functions above have internal linkage and are reached from outside through this table. The
// entries are positional, so their order must follow the members of SLBackEnd.
const SLBackEnd _SLBsdBackEnd = {
    SL_SPOOLER_BSD,          _SLBsdFindSpooler,        _SLBsdGetPrinterList, _SLBsdGetPrinterInfo,
    _SLBsdGetDefPrinterName, _SLBsdGetPrinterSettings, _SLBsdSubmitJob,      _SLBsdCancelJob,
    _SLBsdGetSpoolerState,   _SLBsdSetSpoolerState,    _SLBsdGetQueue,       _SLBsdFindUserName,
};
