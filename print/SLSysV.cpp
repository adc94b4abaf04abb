/*
 * Serves the System V spooler through the function table at the end. Printers and classes are read
 * from the spool tree when there is one, and otherwise from lpstat. Jobs, cancellations and state
 * changes run the spooler's commands through _SLExec, whose output lands in a shared buffer that
 * must be read before the next command runs. The printer list, the single entry and the settings
 * live in the variables below, so a result lasts only until the next call of the same kind.
 */
#include "print/spoolI.h"
#include "print/SLSysVI.h"

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

SLPentry* sysv_printers = nullptr;
int num_sysv_printers = 0;
SLPentry pinfo;
SLSettings settings;

std::vector<std::string> visibleFiles(const std::string& dir)
{
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    // A missing or unreadable directory counts as an empty one.
    if (!d)
        return names;
    while (struct dirent* e = readdir(d)) {
        if (e->d_name[0] != '.')
            names.push_back(e->d_name);
    }
    closedir(d);
    return names;
}

SLPentry* find_printer(SLPentry* list, int count, const char* name)
{
    for (int i = 0; i < count; i++) {
        // The match is exact, unlike the sorting by name, which ignores case. Every entry in the
        // list must have a name.
        if (!strcmp(list[i].name, name))
            return &list[i];
    }
    return nullptr;
}

// The class entry: the class's name over copies of its first member's fields.
SLPentry get_class_info(const char* className, const SLPentry& member)
{
    SLPentry e = {};
    e.name = strdup(className);
    e.description = _SLStrdup(member.description);
    e.type = _SLStrdup(member.type);
    e.remoteHost = _SLStrdup(member.remoteHost);
    e.remotePrinter = _SLStrdup(member.remotePrinter);
    e.device = _SLStrdup(member.device);
    e.isRemote = member.isRemote;
    e.isClass = 1;
    return e;
}

void markDefault(SLPentry* list, int count)
{
    std::string def;
    if (!_SLSysVDefaultName(def))
        return;
    // The default may come from LPDEST and name no listed printer; then no entry is marked.
    if (SLPentry* e = find_printer(list, count, def.c_str()))
        e->isDefault = 1;
}

void listFromSpoolTree()
{
    for (const std::string& name : visibleFiles(_SLSysVSpoolPath("member"))) {
        SLPentry e = {};
        if (_SLSysVPrinterInfo(name.c_str(), &e))
            _SLAddPrinter(&e, &sysv_printers, &num_sysv_printers);
    }
    // Counted before any class is added, so that a class's first member is looked up among
    // printers only and not among classes already appended.
    int printers = num_sysv_printers;
    for (const std::string& name : visibleFiles(_SLSysVSpoolPath("class"))) {
        std::string member;
        if (!_SLSysVFirstLine(_SLSysVSpoolPath("class/" + name), member))
            continue;
        if (const SLPentry* m = find_printer(sysv_printers, printers, member.c_str())) {
            // The class gets its own copies before _SLAddPrinter runs, as that call works on the
            // very list m points into.
            SLPentry c = get_class_info(name.c_str(), *m);
            _SLAddPrinter(&c, &sysv_printers, &num_sysv_printers);
        }
    }
}

int _SLSysVFindSpooler()
{
    // The words matter as well as the exit status: "scheduler is not running" does not contain "is
    // running".
    return _SLExec(nullptr, {_SLPath(SL_PATH_LPSTAT), "-r"}, 0, nullptr) == 0 &&
           strstr(_SLFirstLine(), "is running") != nullptr;
}

// Without the spool tree (a scheduler that keeps its configuration to itself), the
// printers are those lpstat names.
int _SLSysVGetPrinterList(SLPentry** list, int* count)
{
    _SLInitPlist(&sysv_printers, &num_sysv_printers);
    if (_SLSysVHasSpoolTree())
        listFromSpoolTree();
    else
        _SLSysVLpstatPrinters(&sysv_printers, &num_sysv_printers);
    markDefault(sysv_printers, num_sysv_printers);
    *list = sysv_printers;
    *count = num_sysv_printers;
    return 0;
}

int infoFromSpoolTree(const char* name)
{
    // A printer wins over a class of the same name. On failure pinfo is left untouched, so the
    // class can be tried next.
    if (_SLSysVPrinterInfo(name, &pinfo))
        return 0;
    std::string member;
    if (!_SLSysVFirstLine(_SLSysVSpoolPath(std::string("class/") + name), member))
        return _SLFail(SL_E_PRINTER);
    SLPentry m = {};
    if (!_SLValidName(member.c_str()) || !_SLSysVPrinterInfo(member.c_str(), &m))
        return _SLFail(SL_E_CLASS);
    pinfo = get_class_info(name, m);
    // The class entry holds copies of the member's strings, so the member can be cleared here.
    _SLInitPentry(&m);
    return 0;
}

int infoFromLpstat(const char* name)
{
    SLPentry* list = nullptr;
    int count = 0;
    _SLSysVLpstatPrinters(&list, &count);
    SLPentry* e = find_printer(list, count, name);
    // The copy must be made before the list is cleared below; after that, e is only compared with
    // null and not followed.
    if (e)
        pinfo = _SLCopyPentry(*e);
    _SLInitPlist(&list, &count);
    return e ? 0 : _SLFail(SL_E_PRINTER);
}

int _SLSysVGetPrinterInfo(const char* name, SLPentry** entry)
{
    // Each call reuses the same entry, so the data an earlier call returned is replaced.
    _SLInitPentry(&pinfo);
    pinfo = SLPentry {};
    if ((_SLSysVHasSpoolTree() ? infoFromSpoolTree(name) : infoFromLpstat(name)) < 0)
        return -1;
    std::string def;
    if (_SLSysVDefaultName(def) && def == pinfo.name)
        pinfo.isDefault = 1;
    *entry = &pinfo;
    return 0;
}

int _SLSysVGetDefPrinterName(char** name)
{
    // Static, so the returned pointer outlives the call. The string stays the property of this
    // function, and the next call overwrites it.
    static std::string def;
    if (!_SLSysVDefaultName(def))
        return _SLFail(SL_E_NO_DEFAULT);
    *name = &def[0];
    return 0;
}

void add_opts(char** options, const char* option)
{
    // An absent or empty list becomes just the option, else a space joins them: "-w" and then "-s"
    // gives "-w -s". The new text is built before the old one is freed.
    std::string joined = *options && **options ? std::string(*options) + " " + option : option;
    free(*options);
    *options = strdup(joined.c_str());
}

int _SLSysVGetPrinterSettings(const char* name, SLSettings** out)
{
    free(settings.title);
    free(settings.options);
    settings = {0, 0, nullptr, nullptr};
    SLSpoolerOptions opts = {};
    _SLSysVReadSpoolerOptions(&opts);
    settings.copy = opts.copy;
    settings.mail = opts.mail;
    // The title passes to settings, which frees it at the next call.
    settings.title = opts.title;
    if (opts.write)
        add_opts(&settings.options, "-w");
    if (opts.silent)
        add_opts(&settings.options, "-s");
    char* printerOpts = nullptr;
    // Printer options are wrapped in quotes as one -o option: landscape becomes -o"landscape".
    if (_SLSysVGetPrinterOptions(name, &printerOpts) == 0 && printerOpts)
        add_opts(&settings.options, ("-o\"" + std::string(printerOpts) + "\"").c_str());
    *out = &settings;
    return 0;
}

int run(const SLJobSource* job, const SLCommand& command)
{
    // A nonzero exit is reported as SL_E_SPOOLER, the one error for which SLGetSpoolerError shows
    // the command's output.
    return _SLExec(job, command, 0, nullptr) != 0 ? _SLFail(SL_E_SPOOLER) : 0;
}

// The request id lp prints on its last line: "request id is lp-14 (1 file)" gives lp-14.
char* jobIdentifier(const char* printer)
{
    if (_SLspooler_nout == 0)
        return nullptr;
    const char* last = _SLspooler_out_buf[_SLspooler_nout - 1];
    const char* at = strstr(last, (std::string(printer) + "-").c_str());
    return at ? strndup(at, strcspn(at, " \t")) : nullptr;
}

int _SLSysVSubmitJob(const SLJobSource* job, const char* printer, int copies, int copy, int mail,
                     const char* title, const char* options, char** id)
{
    SLCommand cmd = {_SLPath(SL_PATH_LP), std::string("-d") + printer};
    // One copy needs no flag; three copies give "-n3".
    if (copies > 1)
        cmd.push_back("-n" + std::to_string(copies));
    if (copy == 1)
        cmd.push_back("-c");
    if (mail)
        cmd.push_back("-m");
    if (title)
        cmd.push_back(std::string("-t") + title);
    if (options)
        _SLSplitOptions(options, cmd);
    // The file operand comes last, after the split options. For a descriptor or a buffer no
    // operand is added, and the job itself goes to _SLExec.
    if (job->kind == SL_JOB_FILE)
        cmd.push_back(_SLFileOperand(job->file));
    if (run(job, cmd) < 0)
        return -1;
    *id = jobIdentifier(printer);
    return 0;
}

// The printer is not needed, since an identifier such as lp-14 already carries its name.
int _SLSysVCancelJob(const char* id, const char*)
{
    return run(nullptr, {_SLPath(SL_PATH_CANCEL), id});
}

int _SLSysVGetSpoolerState(const char* printer, int function, int* state)
{
    std::string flag = std::string(function == SL_QUEUEING ? "-a" : "-p") + printer;
    if (run(nullptr, {_SLPath(SL_PATH_LPSTAT), flag}) < 0)
        return -1;
    if (_SLspooler_nout == 0)
        return _SLFail(SL_E_GET_STATE);
    const char* line = _SLFirstLine();
    const char* off = function == SL_QUEUEING ? "not accepting" : "disabled";
    const char* on = function == SL_QUEUEING ? "accepting" : "enabled";
    // The off wording is tested first because "not accepting" also contains "accepting".
    if (strstr(line, off)) {
        *state = 0;
    } else if (strstr(line, on)) {
        *state = 1;
    } else {
        // The command itself exited with 0, so a failure status is recorded for SLGetSpoolerError
        // to return.
        _SLspooler_exit = 1;
        return _SLFail(SL_E_SPOOLER);
    }
    return 0;
}

// The spooler's administrator owns the spool tree; without it only the super-user passes.
bool privileged(uid_t uid)
{
    struct stat st;
    return uid == 0 || (stat(_SLPath(SL_PATH_SPOOL_ROOT), &st) == 0 && st.st_uid == uid);
}

int _SLSysVSetSpoolerState(const char* printer, int function, int state)
{
    // Queueing is judged by the real user, printing by the effective one.
    if (!privileged(function == SL_QUEUEING ? getuid() : geteuid()))
        return _SLFail(SL_E_ROOT);
    SLPathKey program = function == SL_QUEUEING ? (state ? SL_PATH_ACCEPT : SL_PATH_REJECT)
                                                : (state ? SL_PATH_ENABLE : SL_PATH_DISABLE);
    if (run(nullptr, {_SLPath(program), printer}) < 0)
        return -1;
    // For queueing the exit status is enough. For printing, any output must mention "enabled" or
    // "disabled" in its first line, or the call fails despite the zero exit.
    if (function == SL_QUEUEING || _SLspooler_nout == 0 || strstr(_SLFirstLine(), "enabled") ||
        strstr(_SLFirstLine(), "disabled"))
        return 0;
    _SLspooler_exit = 1;
    return _SLFail(SL_E_SPOOLER);
}

bool namesRealUser(const char* name)
{
    struct passwd* pw = name ? getpwnam(name) : nullptr;
    return pw && pw->pw_uid == getuid();
}

const char* _SLSysVFindUserName()
{
    static std::string logname;
    const char* env = getenv("LOGNAME");
    struct passwd* lp = getpwnam("lp");
    // Evaluated before namesRealUser runs, because getpwnam may reuse the record lp points to.
    bool lpUser = lp && lp->pw_uid == getuid();
    // LOGNAME is believed only if it names the real user, or if that user is root or lp. Otherwise
    // the password database decides, and a user without an entry there is given as the number.
    if (env && (namesRealUser(env) || getuid() == 0 || lpUser)) {
        logname = env;
    } else {
        struct passwd* pw = getpwuid(getuid());
        logname = pw ? pw->pw_name : std::to_string(long(getuid()));
    }
    // Names are cut to 15 characters.
    logname = logname.substr(0, 15);
    return logname.c_str();
}

} // namespace

// The order of the functions must match the order of the fields in SLBackEnd.
const SLBackEnd _SLSysVBackEnd = {
    SL_SPOOLER_SYSV,        _SLSysVFindSpooler,       _SLSysVGetPrinterList,
    _SLSysVGetPrinterInfo,  _SLSysVGetDefPrinterName, _SLSysVGetPrinterSettings,
    _SLSysVSubmitJob,       _SLSysVCancelJob,         _SLSysVGetSpoolerState,
    _SLSysVSetSpoolerState, _SLSysVGetQueue,          _SLSysVFindUserName,
};
