// Splitting a command line into words.
#include "engine/base/os_argv.h"

#include <string.h>

#include "engine/base/os.h"

static const char blanks[] = " \t\n\v\f\r";

static bool isBlank(char c)
{
    return c && strchr(blanks, c);
}

// Copies the word at *src into *dst and terminates it; returns its length.
static size_t takeWord(const char** src, char** dst)
{
    const char* p = *src;
    char* out = *dst;
    if (*p == '"') {
        for (++p; *p && *p != '"'; ++p)
            *out++ = *p;
        if (*p == '"')
            ++p;
    } else
        while (*p && !isBlank(*p))
            *out++ = *p++;
    size_t n = (size_t)(out - *dst);
    *out++ = '\0';
    *src = p;
    *dst = out;
    return n;
}

int _OSsplitCommand(const char* line, OSargv* out)
{
    memset(out, 0, sizeof *out);
    if (!line)
        line = "";
    out->store = (char*)OSmalloc(strlen(line) * 2 + 2);
    if (!out->store)
        return 0;
    const char* p = line + strspn(line, blanks);
    char* cursor = out->store;
    if (!*p)
        return 1;
    // The program is a plain word: quotes start only the arguments after it.
    out->argv[0] = cursor;
    while (*p && !isBlank(*p))
        *cursor++ = *p++;
    *cursor++ = '\0';
    out->argc = 1;
    while (out->argc <= OS_MAX_ARGS) {
        p += strspn(p, blanks);
        if (!*p)
            break;
        char* word = cursor;
        if (takeWord(&p, &cursor) > 0)
            out->argv[out->argc++] = word;
    }
    out->argv[out->argc] = nullptr;
    return 1;
}

void _OSfreeArgv(OSargv* args)
{
    OSfree(args->store);
    args->store = nullptr;
    args->argc = 0;
}
