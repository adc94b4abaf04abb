#include "print/SLSysVI.h"
#include "platform/ostrel/readdoor.h"
#include "platform/ostrel/savedoor.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

SLSpoolerOptions spooler_opts;
char* printer_opts = nullptr;

// The directory of ".vqprc": the setting, else the real user's home; false without one.
bool homeDir(std::string& dir)
{
    const char* setting = _SLPath(SL_PATH_HOME);
    struct passwd* pw = getpwuid(getuid());
    dir = *setting ? setting : pw ? pw->pw_dir : "";
    return !dir.empty();
}

std::string loginName()
{
    struct passwd* pw = getpwuid(getuid());
    return pw ? pw->pw_name : "";
}

// An option file holds a line of options: one larger is no file the spooler's panels wrote.
const size_t OPTIONS_MAX = 64 * 1024;

// The whole file, read under a shared lock, through the reading door (a pipe or device in its
// place refused without waiting); false when it cannot be read, the reason on standard error
// for any file but one not there.
bool readLocked(const std::string& path, std::string& text)
{
    std::string why;
    int fd = RDopen(path.c_str(), &why);
    if (fd >= 0)
        flock(fd, LOCK_SH);
    // The lock goes with the descriptor, which the read closes.
    bool read = fd >= 0 && RDreadWholeFrom(fd, path.c_str(), OPTIONS_MAX, text, &why);
    if (!read && errno != ENOENT)
        fprintf(stderr, "%s\n", why.c_str());
    return read;
}

// Replaces the file's content through the save door, so that a reader sees the old content
// or the new one, never a part; false when the save fails.
bool writeWhole(const std::string& path, const std::string& text)
{
    return SAVEDOORwrite(path.c_str(), text.data(), text.size(), SAVEDOOR_DOCUMENT, nullptr, 0) ==
           0;
}

// The title token -t"..." runs to the last double quote, so a title may hold '-'; it is
// taken out before the rest is split into tokens.
std::string takeTitle(std::string& text)
{
    size_t at = text.find("-t\"");
    if (at == std::string::npos)
        return "";
    size_t close = text.rfind('"');
    std::string title = close > at + 2 ? text.substr(at + 3, close - at - 3) : text.substr(at + 3);
    text.erase(at, close > at + 2 ? close - at + 1 : std::string::npos);
    return title;
}

void parseOptions(std::string text, SLSpoolerOptions* o)
{
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    std::string title = takeTitle(text);
    if (!title.empty())
        o->title = strdup(title.c_str());
    size_t start = 0;
    while ((start = text.find('-', start)) != std::string::npos) {
        size_t end = text.find('-', start + 1);
        std::string piece =
            text.substr(start + 1, end == std::string::npos ? end : end - start - 1);
        piece.erase(piece.find_last_not_of(" \t") + 1);
        if (piece == "c")
            o->copy = 1;
        else if (piece == "m")
            o->mail = 1;
        else if (piece == "w")
            o->write = 1;
        else if (piece == "s")
            o->silent = 1;
        start = end;
    }
}

std::string printerOptsPath(const char* printer, const std::string& user)
{
    return _SLSysVSpoolPath(std::string("settings/") + printer + "/" + user);
}

bool isAdministrator()
{
    struct passwd* pw = getpwuid(geteuid());
    return pw && (!strcmp(pw->pw_name, "root") || !strcmp(pw->pw_name, "lp"));
}

} // namespace

void _SLSysVReadSpoolerOptions(SLSpoolerOptions* o)
{
    *o = SLSpoolerOptions {};
    std::string dir, text;
    if (homeDir(dir) && readLocked(dir + "/.vqprc", text))
        parseOptions(text, o);
}

int _SLSysVGetSpoolerOptions(SLSpoolerOptions** options)
{
    free(spooler_opts.title);
    _SLSysVReadSpoolerOptions(&spooler_opts);
    *options = &spooler_opts;
    return 0;
}

int _SLSysVSaveSpoolerOptions(const SLSpoolerOptions* o)
{
    std::string dir;
    if (!o || !homeDir(dir))
        return _SLFail(SL_E_SAVE);
    std::string text;
    if (o->copy)
        text += "-c ";
    if (o->mail)
        text += "-m ";
    if (o->write)
        text += "-w ";
    if (o->silent)
        text += "-s ";
    if (o->title)
        text += std::string("-t\"") + o->title + "\" ";
    text += "\n";
    return writeWhole(dir + "/.vqprc", text) ? 0 : _SLFail(SL_E_SAVE);
}

int _SLSysVGetPrinterOptions(const char* printer, char** options)
{
    free(printer_opts);
    printer_opts = nullptr;
    *options = nullptr;
    std::string text, user = loginName();
    if ((user.empty() || !readLocked(printerOptsPath(printer, user), text)) &&
        !readLocked(printerOptsPath(printer, "defaultSettings"), text))
        return 0;
    printer_opts = strdup(text.substr(0, text.find('\n')).c_str());
    *options = printer_opts;
    return 0;
}

int _SLSysVSavePrinterOptions(const char* printer, const char* options, int allUsers)
{
    std::string user = allUsers ? (isAdministrator() ? "defaultSettings" : "") : loginName();
    if (user.empty())
        return _SLFail(SL_E_SAVE);
    std::string text = std::string(options ? options : "") + "\n";
    return writeWhole(printerOptsPath(printer, user), text) ? 0 : _SLFail(SL_E_SAVE);
}
