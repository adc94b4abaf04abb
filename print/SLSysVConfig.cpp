/*
 * Reads the System V spool tree. A printer's entry is put together from its member file, which
 * gives the device, and its interface file, whose assignments fill the descriptive fields. The
 * default printer is also settled here, from the environment, the tree or lpstat.
 */
#include "print/SLSysVI.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Ties a keyword to the entry field that receives its value.
struct Keyword {
    const char* key;
    char* SLPentry::*field;
};
// In the order an interface line is tried against them.
const Keyword keywords[] = {
    {"TYPE", &SLPentry::type},           {"NAME", &SLPentry::description},
    {"HOSTNAME", &SLPentry::remoteHost}, {"HOSTPRINTER", &SLPentry::remotePrinter},
    {"NETTYPE", &SLPentry::remoteType},
};
const int num_keywords = int(sizeof keywords / sizeof keywords[0]);

// The value an assignment of key gives in line, or false when the line assigns no such key.
// NAME inside HOSTNAME is no NAME: a key counts at the line's start or after a non-letter.
bool assignment(const std::string& line, const char* key, std::string& value)
{
    size_t at = line.find(key);
    // In "NETTYPE=x" the search for TYPE hits at index 3, after a letter, and is turned down.
    if (at == std::string::npos || (at > 0 && isalpha(static_cast<unsigned char>(line[at - 1]))))
        return false;
    size_t p = line.find_first_not_of(" \t", at + strlen(key));
    if (p == std::string::npos || line[p] != '=')
        return false;
    p = line.find_first_not_of(" \t", p + 1);
    if (p == std::string::npos)
        p = line.size();
    // Only the opening quote is dropped here; parse_interface has already cut the closing one.
    if (p < line.size() && line[p] == '"')
        p++;
    value = line.substr(p);
    return true;
}

void parse_interface(std::istream& in, SLPentry* e)
{
    bool found[num_keywords] = {};
    std::string raw;
    while (std::getline(in, raw)) {
        size_t last = raw.find_last_not_of(' ');
        // Cuts from a final quote to the end, so TYPE="PS" followed by spaces becomes TYPE="PS and
        // yields PS.
        if (last != std::string::npos && raw[last] == '"')
            raw.erase(last);
        const char* start = _SLSkipSpace(raw.c_str());
        if (!start || *start == '#')
            continue;
        std::string line = raw;
        for (int k = 0; k < num_keywords; k++) {
            std::string value;
            // The first assignment of a keyword wins, and a line fills at most one field.
            if (!found[k] && assignment(line, keywords[k].key, value)) {
                e->*keywords[k].field = strdup(value.c_str());
                found[k] = true;
                break;
            }
        }
        // Reading stops once the needed fields are filled; a remote printer also needs its host
        // and printer. NETTYPE is not waited for.
        if (e->type && e->description && (!e->isRemote || (e->remoteHost && e->remotePrinter)))
            break;
    }
    if (e->isRemote && !e->remoteType)
        e->remoteType = strdup("oldkwb");
    // Must come before the description's fallback, which copies the type: with neither given, both
    // read "Unknown".
    if (!e->type)
        e->type = strdup("Unknown");
    if (!e->description)
        e->description = strdup(e->type);
}

} // namespace

std::string _SLSysVSpoolPath(const std::string& relative)
{
    return std::string(_SLPath(SL_PATH_SPOOL_ROOT)) + "/" + relative;
}

bool _SLSysVHasSpoolTree()
{
    return access(_SLSysVSpoolPath("member").c_str(), F_OK) == 0;
}

bool _SLSysVFirstLine(const std::string& path, std::string& line)
{
    std::ifstream in(path);
    // An empty first line that ends in a newline still counts as a line; an empty file has none.
    return in && std::getline(in, line) && (!in.eof() || !line.empty());
}

bool _SLSysVPrinterInfo(const char* name, SLPentry* e)
{
    std::string member;
    std::ifstream iface(_SLSysVSpoolPath(std::string("interface/") + name));
    if (!_SLValidName(name) || !iface ||
        !_SLSysVFirstLine(_SLSysVSpoolPath(std::string("member/") + name), member))
        return false;
    *e = SLPentry {};
    e->name = strdup(name);
    // Must be set before parse_interface, which uses it to decide which fields are needed.
    e->isRemote = member == "/dev/null";
    e->device = e->isRemote ? nullptr : strdup(member.c_str());
    parse_interface(iface, e);
    return true;
}

bool _SLSysVDefaultName(std::string& name)
{
    const char* env = getenv("LPDEST");
    name.clear();
    // LPDEST set to an empty string ends the search: the result is false, and neither the tree nor
    // lpstat is asked.
    if (env)
        name = env;
    else if (!_SLSysVFirstLine(_SLSysVSpoolPath("default"), name) && !_SLSysVHasSpoolTree() &&
             _SLExec(nullptr, {_SLPath(SL_PATH_LPSTAT), "-d"}, 0, nullptr) == 0) {
        // "system default destination: lp"
        const char* colon = strrchr(_SLFirstLine(), ':');
        // "system default destination: lp" gives lp; a line without a colon gives no name.
        const char* value =
            colon && strstr(_SLFirstLine(), "default") ? _SLSkipSpace(colon + 1) : nullptr;
        name = value ? value : "";
    }
    return !name.empty();
}
