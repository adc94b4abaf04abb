#include "print/SLSysVI.h"

#include <cstdlib>
#include <cstring>

namespace {

// "device for lp: file:/dev/null" names the printer lp and its device.
void addPrinter(const char* line, SLPentry** list, int* count)
{
    const char* prefix = "device for ";
    const char* colon = strchr(line, ':');
    if (strncmp(line, prefix, strlen(prefix)) || !colon)
        return;
    SLPentry e = {};
    e.name = strndup(line + strlen(prefix), size_t(colon - line - strlen(prefix)));
    const char* device = _SLSkipSpace(colon + 1);
    e.device = _SLStrdup(device);
    e.type = strdup("Unknown");
    e.description = strdup(e.name);
    if (_SLValidName(e.name))
        _SLAddPrinter(&e, list, count);
    else
        _SLInitPentry(&e);
}

// "members of class c:" then the members, indented: the class takes its first member's
// fields.
void addClasses(SLPentry** list, int* count, int printers)
{
    const char* prefix = "members of class ";
    std::vector<std::pair<std::string, std::string>> classes;
    for (int i = 0; i < _SLspooler_nout; i++) {
        const char* line = _SLspooler_out_buf[i];
        const char* colon = strrchr(line, ':');
        if (!strncmp(line, prefix, strlen(prefix)) && colon && i + 1 < _SLspooler_nout &&
            _SLSkipSpace(_SLspooler_out_buf[i + 1]))
            classes.emplace_back(std::string(line + strlen(prefix), colon),
                                 _SLSkipSpace(_SLspooler_out_buf[i + 1]));
    }
    for (const auto& c : classes) {
        for (int p = 0; p < printers; p++) {
            if (c.second != (*list)[p].name || !_SLValidName(c.first.c_str()))
                continue;
            SLPentry e = _SLCopyPentry((*list)[p]);
            free(e.name);
            e.name = strdup(c.first.c_str());
            e.isClass = 1;
            _SLAddPrinter(&e, list, count);
            break;
        }
    }
}

} // namespace

void _SLSysVLpstatPrinters(SLPentry** list, int* count)
{
    if (_SLExec(nullptr, {_SLPath(SL_PATH_LPSTAT), "-v"}, 0, nullptr) != 0)
        return;
    for (int i = 0; i < _SLspooler_nout; i++)
        addPrinter(_SLspooler_out_buf[i], list, count);
    int printers = *count;
    if (_SLExec(nullptr, {_SLPath(SL_PATH_LPSTAT), "-c"}, 0, nullptr) == 0)
        addClasses(list, count, printers);
}
