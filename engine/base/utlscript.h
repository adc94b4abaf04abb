/* Variable expansion in templates: $NAME, $(NAME) and #NAME, the last written in parentheses. */
#ifndef VORDIX_ENGINE_UTLSCRIPT_H
#define VORDIX_ENGINE_UTLSCRIPT_H
#pragma GCC visibility push(default)

/* The value of a variable, or null when it has none. */
typedef const char* (*UTILlookupProc)(void* data, const char* name);

enum { UTIL_SCRIPT_VALUE_MAX = 251 /* characters of a value that an expansion keeps */ };

/* Expands the template into output (at most size - 1 characters and a zero); an expansion
   that does not fit whole is dropped, a value longer than UTIL_SCRIPT_VALUE_MAX cut there. A
   backslash makes the next character literal. */
char* UTILscriptEvaluate(UTILlookupProc lookup, void* data, const char* text, char* output,
                         int size);

#pragma GCC visibility pop
#endif
