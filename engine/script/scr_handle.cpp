// Interpreter handles: making, cloning and destroying interpreters and keeping their shared
// function table.
#include <string.h>
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/stp.h"
#include "engine/base/str.h"
#include "engine/script/scrpriv.h"

// Makes interpreters and shares one function table between an interpreter and its clones. Each
// handle starts with one reference, and a clone adds one to the handle it was made from, which it
// keeps as parent. SCRIPTdestroy gives references back along that chain, so the table goes only
// with the root. Names are stored in upper case, and a function added or deleted through one
// handle changes for all that share the table.
static _Script* _SCRIPTalloc(void)
{
    _Script* script = (_Script*)OScalloc(sizeof(_Script));
    if (!script)
        return nullptr;
    // Name letters: A-Z, a-z and the three characters that start calls of their own.
    itabMask(script->charClass, 0xff);
    itabAddS(script->charClass, 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz@$&");
    script->referenceCount = 1;
    return script;
}

_Script* SCRIPTnew(void)
{
    _Script* script = _SCRIPTalloc();
    if (!script)
        return nullptr;
    script->functionTable = STRPOOLnew(4);
    if (!script->functionTable) {
        OSfree(script);
        return nullptr;
    }
    return script;
}

_Script* SCRIPTclone(_Script* script)
{
    if (!script)
        return nullptr;
    _Script* clone = _SCRIPTalloc();
    if (!clone)
        return nullptr;
    clone->functionTable = script->functionTable;
    clone->parent = script;
    script->referenceCount++;
    return clone;
}

void SCRIPTdestroy(_Script* script)
{
    if (!script)
        return;
    // Destroying a root that still has one clone only lowers its count from 2 to 1. Destroying the
    // clone then frees both, as it held the last reference.
    if (script->referenceCount > 0)
        script->referenceCount--;
    if (script->referenceCount > 0)
        return;
    // Only a handle without a parent owns the table; a clone that freed it would leave the others
    // with a dangling pointer.
    if (script->parent)
        SCRIPTdestroy(script->parent);
    else
        STRPOOLdestroy(script->functionTable);
    OSfree(script);
}

// The upper-case form of a name that fits the name buffer; 0 (with 2352) when it does not.
static int _SCRIPTupperName(const char* name, char* upper)
{
    // A name of exactly SCRIPT_NAME_MAX characters is refused as well, because the terminator
    // needs the last place.
    if (strlen(name) >= SCRIPT_NAME_MAX) {
        ERRraise(nullptr, SCR_ERR_NAME, name);
        return 0;
    }
    strxcpy(strXtab_upper, upper, name);
    return 1;
}

int SCRIPTaddFunction(_Script* script, const char* name, ScriptFunctionProc proc)
{
    if (!script || !name || !proc)
        return 0;
    char upper[SCRIPT_NAME_MAX];
    if (!_SCRIPTupperName(name, upper))
        return 0;
    // A name already present is refused, so replacing a function means deleting it first.
    if (STRPOOLfind(script->functionTable, upper)) {
        ERRraise(nullptr, SCR_ERR_DUPLICATE, upper);
        return 0;
    }
    return STRPOOLadd(script->functionTable, upper, (void*)proc) != nullptr;
}

int SCRIPTdeleteFunction(_Script* script, const char* name)
{
    if (!script || !name)
        return 0;
    char upper[SCRIPT_NAME_MAX];
    if (!_SCRIPTupperName(name, upper))
        return 0;
    return STRPOOLdelete(script->functionTable, upper) != nullptr;
}

int SCRIPTisKnown(_Script* script, const char* name)
{
    if (!script || !name)
        return 0;
    return STRPOOLfind(script->functionTable, name) != nullptr;
}

int SCRIPTtrace(_Script* script, int level)
{
    if (script)
        script->traceLevel = level;
    return level;
}

int SCRIPTinqParseState(_Script* script, const char** name)
{
    if (!script) {
        // A null handle also clears the name, so that the caller does not read a stale one.
        if (name)
            *name = nullptr;
        return -1;
    }
    if (name)
        *name = script->currentName;
    return script->parsePosition;
}
