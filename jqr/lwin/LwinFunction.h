// Query functions read from a function file: an SGML document without a document type made
// of FUNCTION (attribute name), FIELD (empty; attributes variable and title) and QUERY
// (character data: the query template) elements. Reading needs no display, so that the
// reader can be tried on any bytes.
#ifndef VORDIX_JQR_LWIN_LWINFUNCTION_H
#define VORDIX_JQR_LWIN_LWINFUNCTION_H
#pragma GCC visibility push(default)

struct _Err;
struct _Falloc;
struct _Ilist;
struct _Strpool;

enum {
    LWIN_FIELD_MAX = 63, // characters of a variable name and of a field label
    LWIN_QUERY_MAX = 255 // characters of a filled query
};

// One query function; lives in its reader's arena, its field list is the owner's to destroy.
struct _LwinFunction {
    char* name; // the pooled key
    _Ilist* fields; // node name: variable name; node data: label text (arena)
    char* query; // the template; empty without QUERY
    int index; // 0 the built-in function, then 1, 2, ... in file order
};

// The function of that name, with its template and index, and no fields; null when memory
// runs out. The caller appends it to `all` itself when it wants it destroyed there.
_LwinFunction* _LWINnewFunction(_Falloc* arena, const char* name, const char* query, int index);

// Reads the functions of a function file: each goes into the arena, under its name into
// `functions` (a later function of the same name replaces the earlier one there), onto `all`
// (every function, for destruction) and its name onto `names` (node name and data both the
// name; may be null). Misplaced elements and text are reported as SGM_ERR_SGML_ERROR with the
// file and line and skipped. Nothing happens for a path that is no regular file or cannot be
// opened. The number of functions read.
int _LWINreadFunctions(const char* path, _Falloc* arena, _Strpool* functions, _Ilist* all,
                       _Ilist* names, _Err* err);

// The two words of the built-in function's text into label and name (LWIN_FIELD_MAX + 1 bytes
// each, cut to fit); empty for a null text.
void _LWINbuiltInWords(const char* text, char* label, char* name);

// Destroys the field lists of the functions on `all` and empties it.
void _LWINdestroyFunctions(_Ilist* all);

#pragma GCC visibility pop
#endif
