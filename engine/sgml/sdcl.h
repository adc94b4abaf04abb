// Reserved names of the reference concrete syntax, mapped to the small codes that the
// tokenizer uses for keywords, entity types, declared values, defaults and content types.
#pragma once
#pragma GCC visibility push(default)

// Gives each reserved name a small fixed number and declares the table that translates between the
// two. A table comes from SDCLnew and goes back to SDCLdestroy; in between, names can be replaced
// while the codes stay the same.
struct _Sdcl;
struct _Strpool;

// The values index the reference list in sdcl.cpp, so a new code needs an entry at the same place
// there.
enum SdclCode {
    SDCL_ANY = 1,
    SDCL_ATTLIST,
    SDCL_CONREF,
    SDCL_CURRENT,
    SDCL_DEFAULT,
    SDCL_DOCTYPE,
    SDCL_ELEMENT,
    SDCL_EMPTY,
    SDCL_ENDTAG,
    SDCL_FIXED,
    SDCL_IDLINK,
    SDCL_IGNORE,
    SDCL_IMPLIED,
    SDCL_INCLUDE,
    SDCL_INITIAL,
    SDCL_LINK,
    SDCL_LINKTYPE,
    SDCL_MD,
    SDCL_MS,
    SDCL_NDATA,
    SDCL_O,
    SDCL_PCDATA,
    SDCL_PI,
    SDCL_POSTLINK,
    SDCL_PUBLIC,
    SDCL_RCDATA,
    SDCL_RE,
    SDCL_REQUIRED,
    SDCL_RESTORE,
    SDCL_RS,
    SDCL_SDATA,
    SDCL_SHORTREF,
    SDCL_SIMPLE,
    SDCL_SPACE,
    SDCL_STARTTAG,
    SDCL_SUBDOC,
    SDCL_SYSTEM,
    SDCL_TEMP,
    SDCL_USELINK,
    SDCL_USEMAP,
    SDCL_CDATA,
    SDCL_ENTITIES,
    SDCL_ENTITY,
    SDCL_ID,
    SDCL_IDREF,
    SDCL_IDREFS,
    SDCL_NOTATION,
    SDCL_NAME,
    SDCL_NAMES,
    SDCL_NMTOKEN,
    SDCL_NMTOKENS,
    SDCL_NUMBER,
    SDCL_NUMBERS,
    SDCL_NUTOKEN,
    SDCL_NUTOKENS,
    SDCL_ENUMERATED,
    SDCL_LITERAL,
    SDCL_MODEL,
    // Must follow the last code, because it sizes the arrays and bounds the range check.
    SDCL_LAST = SDCL_MODEL
};

_Sdcl* SDCLnew();
void SDCLdestroy(_Sdcl* table);
char* SDCLcore(_Sdcl* table, int code, char* dst, int size);
int SDCLsetKey(_Sdcl* table, int code, const char* name);
// Null when the code is out of range or there is no table.
const char* SDCLinqKey(_Sdcl* table, int code);
int SDCLinqEnum(_Sdcl* table, const char* name);
int SDCLload(_Sdcl* table, void* file);
#pragma GCC visibility pop
