// The script and annotation-script registries, with the built-in entries every context starts
// with.
#include "engine/base/err.h"
#include "engine/base/fal.h"
#include "engine/base/ili.h"
#include "engine/base/path.h"
#include "engine/base/stp.h"
#include "jqr/qvm/qvm_builtin.h"

namespace {

// Two tables seed the registries, and the rest adds, replaces and looks up entries in them.
// Scripts sit in the context's string pool under their name, annotation scripts in an ordered
// list, and the entries of both come from the context's arena. _QVMinitScripts feeds the tables to
// the same internal add functions that the public calls use, so a host can replace a built-in by
// adding its name again. Replacing rewrites the entry in place, so a pointer to it stays good and
// sees the new functions. The add and lookup functions return 0, or -1 on failure.
struct BuiltinScript {
    const char* name;
    int dataRow; // path template row of its data text, or -1
    bool nameIsData; // the name itself is its data
    QvmScriptConstructProc construct;
    QvmScriptRefreshProc refresh;
    QvmScriptDestructProc destroy;
    QvmScriptPrintProc print;
};

// Raster and vector share all but their print function, and each gets its own name as data. Row 86
// for jqr-table must match the row _QVMrevealConstruct compares with, or tables lose their default
// horizontal scrolling. jqr-reveal has no data, so its sheet comes from an attribute or from the
// element's type.
const BuiltinScript builtinScripts[] = {
    {"jqr-raster", -1, true, _QVMrasterConstruct, _QVMrasterRefresh, _QVMrasterDestroy,
     _QVMrasterPrint},
    {"jqr-vector", -1, true, _QVMrasterConstruct, _QVMrasterRefresh, _QVMrasterDestroy,
     _QVMvectorPrint},
    {"jqr-launch", -1, false, _QVMlaunchConstruct, _QVMlaunchRefresh, _QVMlaunchDestroy, nullptr},
    {"jqr-link", -1, false, _QVMlinkConstruct, _QVMlinkRefresh, _QVMlinkDestroy, nullptr},
    {"jqr-note", -1, false, _QVMnoteConstruct, _QVMnoteRefresh, _QVMnoteDestroy, nullptr},
    {"jqr-table", 86, false, _QVMrevealConstruct, _QVMrevealRefresh, _QVMrevealDestroy,
     _QVMrevealPrint},
    {"jqr-footnote", 85, false, _QVMrevealConstruct, _QVMrevealRefresh, _QVMrevealDestroy,
     _QVMrevealPrint},
    {"jqr-reveal", -1, false, _QVMrevealConstruct, _QVMrevealRefresh, _QVMrevealDestroy,
     _QVMrevealPrint},
};

// Create and destroy functions are not listed, because _QVMinitScripts gives every kind the same
// pair.
struct BuiltinAnnotScript {
    const char* name;
    int label; // message number
    int menuStyle;
    // A plain number carried in the entry's data pointer, not an address.
    long data;
};

const BuiltinAnnotScript builtinAnnotScripts[] = {
    {"bookmark", ANN_MSG_KIND_BOOKMARK, -1, 1},
    {"hyperlink", ANN_MSG_KIND_HYPERLINK, 2, 2},
    {"note", ANN_MSG_KIND_NOTE, 0, 0},
};

// The entry stores this pointer as it is, so the text must last as long as the entry. For row 86
// it is the text of that path row; for row -1 without nameIsData it is null.
void* builtinData(const BuiltinScript& script)
{
    if (script.nameIsData)
        return const_cast<char*>(script.name);
    return script.dataRow >= 0 ? const_cast<char*>(PATHget(script.dataRow)) : nullptr;
}

} // namespace

// All the functions and the data are overwritten, so a null function passed here removes the
// earlier one. The old data is dropped without being freed, and stays its owner's concern.
int _QVMaddScript(_QvmContext* context, const char* name, QvmScriptConstructProc construct,
                  QvmScriptRefreshProc refresh, QvmScriptDestructProc destroy,
                  QvmScriptPrintProc print, void* data)
{
    if (!context || !name)
        return -1;
    auto* entry = static_cast<_QvmScriptEntry*>(STRPOOLfind(context->scripts, name));
    if (!entry) {
        entry =
            static_cast<_QvmScriptEntry*>(FALLOCalloc(context->arena, sizeof(_QvmScriptEntry), 1));
        if (!entry)
            return -1;
    }
    entry->construct = construct;
    entry->destroy = destroy;
    entry->refresh = refresh;
    entry->print = print;
    entry->data = data;
    // The entry keeps the pointer the pool returns, not the caller's.
    entry->name = STRPOOLadd(context->scripts, name, entry);
    return 0;
}

// A script replaced through the public call keeps the print function it had: the call gives
// none, and a book whose figures open in other windows still prints its pictures.
int QVMaddScript(QvmContextId context, const char* name, QvmScriptConstructProc construct,
                 QvmScriptRefreshProc refresh, QvmScriptDestructProc destroy, void* data)
{
    // Stays null when the lookup fails, as it does for a new name. A null context is left for
    // _QVMaddScript to refuse.
    QvmScriptPrintProc print = nullptr;
    if (context)
        _QVMgetScriptFunctions(context->scripts, nullptr, name, nullptr, nullptr, nullptr, &print,
                               nullptr);
    return _QVMaddScript(context, name, construct, refresh, destroy, print, data);
}

// Looks in the pool when there is one and in the list otherwise. An output may be null when the
// caller does not want it. On -1 none is written, so callers set their defaults first.
int _QVMgetScriptFunctions(_Strpool* pool, _Ilist* list, const char* name,
                           QvmScriptConstructProc* construct, QvmScriptRefreshProc* refresh,
                           QvmScriptDestructProc* destroy, QvmScriptPrintProc* print, void** data)
{
    if (!name)
        return -1;
    void* found = pool ? STRPOOLfind(pool, name) : ILISTinqDataByFName(list, name);
    auto* entry = static_cast<_QvmScriptEntry*>(found);
    if (!entry)
        return -1;
    if (construct)
        *construct = entry->construct;
    if (refresh)
        *refresh = entry->refresh;
    if (destroy)
        *destroy = entry->destroy;
    if (print)
        *print = entry->print;
    if (data)
        *data = entry->data;
    return 0;
}

// Has no output for the print function, just as QVMaddScript has no parameter for one.
int QVMgetScriptFunctions(QvmContextId context, const char* name, QvmScriptConstructProc* construct,
                          QvmScriptRefreshProc* refresh, QvmScriptDestructProc* destroy,
                          void** data)
{
    if (!context)
        return -1;
    return _QVMgetScriptFunctions(context->scripts, nullptr, name, construct, refresh, destroy,
                                  nullptr, data);
}

// A null create function unregisters the name, and doing so for an unknown name still succeeds.
// The unnamed parameter is accepted and dropped, as entries have no place for it.
int _QVMaddAnnotScript(_QvmContext* context, const char* name, const char* label,
                       QvmAnnotCreateProc create, QvmAnnotDestroyProc, QvmAnnotDestroyProc destroy,
                       QvmAnnotPrintProc print, int menuStyle, void* data)
{
    if (!context || !name)
        return -1;
    auto* entry =
        static_cast<_QvmAnnotScriptEntry*>(ILISTinqDataByFName(context->annotScripts, name));
    if (!create) {
        // Only the list item goes; the entry's memory belongs to the arena and is not freed here.
        if (entry)
            ILISTdelByFName(context->annotScripts, name);
        return 0;
    }
    if (!entry) {
        entry = static_cast<_QvmAnnotScriptEntry*>(
            FALLOCalloc(context->arena, sizeof(_QvmAnnotScriptEntry), 1));
        if (!entry || !ILISTaddL(context->annotScripts, name, entry))
            return -1;
        // The item was just added at the end, so the last name in the list is this entry's.
        entry->name = ILISTinqNameL(context->annotScripts);
    }
    entry->create = create;
    entry->destroy = destroy;
    entry->print = print;
    entry->menuStyle = menuStyle;
    entry->data = data;
    entry->label = STRPOOLadd(context->strings, label ? label : name, nullptr);
    return 0;
}

// The name serves as the label too, with menu style 0 and no print function. Replacing a built-in
// this way resets those as well: "hyperlink" goes from menu style 2 to 0.
int QVMaddAnnotScript(QvmContextId context, const char* name, QvmAnnotCreateProc create,
                      QvmAnnotDestroyProc refresh, QvmAnnotDestroyProc destroy, void* data)
{
    return _QVMaddAnnotScript(context, name, name, create, refresh, destroy, nullptr, 0, data);
}

// The unnamed output is left untouched. The others follow the same rule as for scripts: null when
// not wanted, unwritten on -1.
int QVMgetAnnotScriptFunctions(QvmContextId context, const char* name, QvmAnnotCreateProc* create,
                               QvmAnnotDestroyProc*, QvmAnnotDestroyProc* destroy, void** data)
{
    if (!context || !name)
        return -1;
    auto* entry =
        static_cast<_QvmAnnotScriptEntry*>(ILISTinqDataByFName(context->annotScripts, name));
    if (!entry)
        return -1;
    if (create)
        *create = entry->create;
    if (destroy)
        *destroy = entry->destroy;
    if (data)
        *data = entry->data;
    return 0;
}

// A failed entry does not stop the loops: the rest are still registered, and the result is -1.
int _QVMinitScripts(_QvmContext* context)
{
    int result = 0;
    for (const BuiltinScript& script : builtinScripts)
        if (_QVMaddScript(context, script.name, script.construct, script.refresh, script.destroy,
                          script.print, builtinData(script)))
            result = -1;
    // The three kinds share the note functions and differ in their data: 1 for bookmark, 2 for
    // hyperlink, and 0, which becomes a null pointer, for note.
    for (const BuiltinAnnotScript& annot : builtinAnnotScripts)
        if (_QVMaddAnnotScript(context, annot.name, QVMlookupString(context, annot.label, 1),
                               _QVMcreateNoteAnnotation, nullptr, _QVMdestroyNoteAnnotation,
                               nullptr, annot.menuStyle,
                               reinterpret_cast<void*>((intptr_t)annot.data)))
            result = -1;
    return result;
}
