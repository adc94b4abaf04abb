// Reserved-name table of the reference concrete syntax.
#include "engine/sgml/sdcl.h"
#include <stdint.h>
#include <string.h>
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/stp.h"

// Keeps reserved names and their codes in step in both directions: the pool leads from a name to
// its code, and the names array from a code to its current name. SDCLnew fills both from the
// constant reference list, and SDCLsetKey later changes them together. Code 0 is never given out,
// so it can stand for an unknown name or a failed call.
struct _Sdcl {
    _Strpool* pool;
    const char* names[SDCL_LAST + 1];
};

// The position in this list is the code, so its order must match SdclCode exactly; "IGNORE" stands
// at 12, the value of SDCL_IGNORE.
static const char* const sdclReference[SDCL_LAST + 1] = {
    "",         "ANY",      "ATTLIST",      "CONREF",    "CURRENT",  "DEFAULT",
    "DOCTYPE",  "ELEMENT",  "EMPTY",        "ENDTAG",    "FIXED",    "IDLINK",
    "IGNORE",   "IMPLIED",  "INCLUDE",      "INITIAL",   "LINK",     "LINKTYPE",
    "MD",       "MS",       "NDATA",        "O",         "PCDATA",   "PI",
    "POSTLINK", "PUBLIC",   "RCDATA",       "RE",        "REQUIRED", "RESTORE",
    "RS",       "SDATA",    "SHORTREF",     "SIMPLE",    "SPACE",    "STARTTAG",
    "SUBDOC",   "SYSTEM",   "TEMP",         "USELINK",   "USEMAP",   "CDATA",
    "ENTITIES", "ENTITY",   "ID",           "IDREF",     "IDREFS",   "NOTATION",
    "NAME",     "NAMES",    "NMTOKEN",      "NMTOKENS",  "NUMBER",   "NUMBERS",
    "NUTOKEN",  "NUTOKENS", "(enumerated)", "(literal)", "(model)"};

_Sdcl* SDCLnew()
{
    _Sdcl* table = (_Sdcl*)OScalloc(sizeof(_Sdcl));
    if (!table)
        return nullptr;
    table->pool = STRPOOLnew(6);
    if (!table->pool) {
        OSfree(table);
        return nullptr;
    }
    for (int code = 1; code <= SDCL_LAST; code++) {
        // The code itself is stored as the pool's pointer value, so there is nothing behind it to
        // free.
        STRPOOLadd(table->pool, sdclReference[code], (void*)(uintptr_t)code);
        table->names[code] = sdclReference[code];
    }
    return table;
}

void SDCLdestroy(_Sdcl* table)
{
    if (!table)
        return;
    STRPOOLdestroy(table->pool);
    OSfree(table);
}

static bool sdclValid(_Sdcl* table, int code)
{
    return table && code >= 1 && code <= SDCL_LAST;
}

// Reads the reference list, not names, so a name set through SDCLsetKey does not show here.
char* SDCLcore(_Sdcl* table, int code, char* dst, int size)
{
    if (!dst || size <= 0)
        return dst;
    dst[0] = 0;
    if (!sdclValid(table, code))
        return dst;
    // dst was emptied above, and strncat adds its own terminator after at most size - 1
    // characters. Code 12 with size 4 gives "IGN".
    strncat(dst, sdclReference[code], size - 1);
    return dst;
}

int SDCLsetKey(_Sdcl* table, int code, const char* name)
{
    if (!sdclValid(table, code) || !name)
        return 0;
    // The pool's copy lives as long as the table; the old name keeps mapping to the code.
    const char* key = STRPOOLadd(table->pool, name, (void*)(uintptr_t)code);
    // names is changed only once the pool has the key, so a failure leaves the current name in
    // place.
    if (!key)
        return 0;
    table->names[code] = key;
    return 1;
}

const char* SDCLinqKey(_Sdcl* table, int code)
{
    return sdclValid(table, code) ? table->names[code] : nullptr;
}

int SDCLinqEnum(_Sdcl* table, const char* name)
{
    if (!table || !name)
        return 0;
    return (int)(uintptr_t)STRPOOLfind(table->pool, name);
}

int SDCLload(_Sdcl* table, void* file)
{
    if (!table || !file)
        ERRraise(nullptr, TOK_ERR_NO_RESERVED_NAMES);
    ERRraise(nullptr, TOK_ERR_SGML_DECLARATION_UNREAD);
    return 0;
}
