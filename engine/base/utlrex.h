/* Wildcard patterns: "*" any string, "?" any character, [a-z] and [^a-z] classes, {x,y}
   alternatives and a backslash quoting the next character. A pattern always matches a whole
   text; characters compare as bytes, case-sensitively. */
#ifndef VORDIX_ENGINE_UTLREX_H
#define VORDIX_ENGINE_UTLREX_H
#pragma GCC visibility push(default)

typedef struct _Rex _Rex;

/* The first "*", "?", "[" or "{" of the word (backslashes are not considered); null when
   there is none. */
char* UTILisRex(const char* word);
/* A compiled pattern held in an arena of its own; null when the pattern does not compile or
   memory runs out. */
_Rex* UTILrexNew(const char* pattern);
/* The index lookup passes the word kind, its literal prefix and its first wildcard along;
   they do not change the compiled pattern. */
_Rex* UTILrexNew(const char* pattern, int kind, const char* start, const char* wildcard);
/* 1 when the pattern matches the whole text, else 0. */
int UTILrexExec(const _Rex* rex, const char* text);
void UTILrexDestroy(_Rex* rex);

#pragma GCC visibility pop
#endif
