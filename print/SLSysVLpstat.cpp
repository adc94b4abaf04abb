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

SLPentry* named(SLPentry* list, int count, const std::string& name)
{
    for (int i = 0; i < count; i++) {
        if (name == list[i].name)
            return &list[i];
    }
    return nullptr;
}

// "members of class c:" then the members, indented: the class takes its first member's
// fields. lpstat -v may have named the class already, as a printer.
void addClasses(SLPentry** list, int* count)
{
    const char* prefix = "members of class ";
    for (int i = 0; i + 1 < _SLspooler_nout; i++) {
        const char* line = _SLspooler_out_buf[i];
        const char* colon = strrchr(line, ':');
        const char* first = _SLSkipSpace(_SLspooler_out_buf[i + 1]);
        if (strncmp(line, prefix, strlen(prefix)) || !colon || !first)
            continue;
        std::string name(line + strlen(prefix), colon);
        const SLPentry* member = named(*list, *count, first);
        if (!member || member->isClass || !_SLValidName(name.c_str()))
            continue;
        SLPentry e = _SLCopyPentry(*member);
        free(e.name);
        e.name = strdup(name.c_str());
        e.isClass = 1;
        if (SLPentry* listed = named(*list, *count, name)) {
            _SLInitPentry(listed);
            *listed = e;
        } else {
            _SLAddPrinter(&e, list, count);
        }
    }
}

// "printer NAME is idle. ..." starts a queue's block of lpstat -l -p; its indented line
// "Description: TEXT" replaces the name the queue was listed with. A queue without a
// description keeps its name.
void addDescriptions(SLPentry* list, int count)
{
    const char* printer = "printer ";
    const char* label = "Description:";
    SLPentry* current = nullptr;
    for (int i = 0; i < _SLspooler_nout; i++) {
        const char* line = _SLspooler_out_buf[i];
        if (!strncmp(line, printer, strlen(printer))) {
            const char* name = line + strlen(printer);
            current = named(list, count, std::string(name, strcspn(name, " ")));
            continue;
        }
        const char* field = _SLSkipSpace(line);
        if (!current || !field || field == line || strncmp(field, label, strlen(label)))
            continue;
        const char* text = _SLSkipSpace(field + strlen(label));
        if (!text || !*text)
            continue;
        free(current->description);
        current->description = strdup(text);
    }
}

} // namespace

void _SLSysVLpstatPrinters(SLPentry** list, int* count)
{
    if (_SLExec(nullptr, {_SLPath(SL_PATH_LPSTAT), "-v"}, 0, nullptr) != 0)
        return;
    for (int i = 0; i < _SLspooler_nout; i++)
        addPrinter(_SLspooler_out_buf[i], list, count);
    if (_SLExec(nullptr, {_SLPath(SL_PATH_LPSTAT), "-l", "-p"}, 0, nullptr) == 0)
        addDescriptions(*list, *count);
    if (_SLExec(nullptr, {_SLPath(SL_PATH_LPSTAT), "-c"}, 0, nullptr) == 0)
        addClasses(list, count);
}
