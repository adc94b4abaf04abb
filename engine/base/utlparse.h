/* A parser that hands out the pieces of a text between separator characters. */
#ifndef VORDIX_ENGINE_UTLPARSE_H
#define VORDIX_ENGINE_UTLPARSE_H
#pragma GCC visibility push(default)

typedef struct _UtilParser _UtilParser;

/* Keeps its own copy of the text; null when memory runs out. */
_UtilParser* UTILnewParser(const char* text, char separator);
/* The next piece with the white space around it removed, valid until the next call; with
   rest set, the whole remaining text. Null when no piece remains. */
char* UTILnextString(_UtilParser* parser, int rest);
void UTILdestroyParser(_UtilParser* parser);

#pragma GCC visibility pop
#endif
