// The OS layer's command-line splitter: words become an argument vector for exec, so that no
// command line ever passes through a shell.
#ifndef VORDIX_ENGINE_OS_ARGV_H
#define VORDIX_ENGINE_OS_ARGV_H

enum { OS_MAX_ARGS = 62 };

struct OSargv {
    int argc; /* words found; 0 when the line holds none */
    char* argv[OS_MAX_ARGS + 2]; /* program, at most OS_MAX_ARGS arguments, null */
    char* store; /* the words' bytes */
};

/* Splits a command line: the program is the first blank-delimited word; each argument after
 * it runs to the next blank, or between double quotes; empty arguments are dropped and at most
 * OS_MAX_ARGS are taken. 0 when memory runs out. */
int _OSsplitCommand(const char* line, OSargv* out);
void _OSfreeArgv(OSargv* args);

#endif
