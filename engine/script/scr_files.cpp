// Files that a script names: FCONTENTS, READFILE and FILE. Reading what the script names is
// their job; they read with the rights of the user running the engine.
#include <stdio.h>
#include <stdlib.h>
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/script/scrpriv.h"

// Opens, reads and closes a file within one call, so no handle outlives the script function that
// asked for it. FCONTENTS and READFILE open through _scriptOpen, which reports an empty path like
// a file that cannot be opened, and they empty result first so that a failure leaves valid text.
// FILE only asks OSfile what the path is.
static FILE* _scriptOpen(const char* path)
{
    FILE* file = *path ? OSfopen(path, "rb") : nullptr;
    if (!file)
        ERRerr(nullptr, 2000, "Cannot open file '%s'", path);
    return file;
}

// Up to length bytes from the file's position into result.
static char* _scriptReadBytes(FILE* file, char* result, long length)
{
    // length must be from 0 to one less than the size of result, because the terminator goes right
    // after the bytes read, which may be fewer near the end of the file.
    size_t got = fread(result, 1, (size_t)length, file);
    result[got] = 0;
    return result;
}

char* _scriptFContents(char* result, int size, int n, char** argv)
{
    if (!_scriptIs(argv, "FCONTENTS"))
        return _scriptWrongName(result, size, argv, "");
    _scriptDepend(SCRIPT_DEPEND_WORLD);
    _scriptCheckCount(argv, n, 1, 1);
    result[0] = 0;
    FILE* file = _scriptOpen(_scriptArgOr(n, argv, 1, ""));
    if (!file)
        return result;
    _scriptReadBytes(file, result, size - 1);
    fclose(file);
    return result;
}

// The absolute value of a numeric argument; -1 (with 4354) when it is not numeric.
static long _scriptReadFileNumber(int n, char** argv, int position)
{
    // A missing argument is no error: READFILE takes -1 as offset 0 or as a request for one line.
    if (position > n)
        return -1;
    if (!_scriptIsNumeric(argv[position])) {
        ERRraise(nullptr, SCR_ERR_NOT_NUMERIC, position, "READFILE");
        return -1;
    }
    // The sign is dropped, so -20 reads as 20 and -1 stays free to mean no number.
    return labs(atol(argv[position]));
}

char* _scriptReadFile(char* result, int size, int n, char** argv)
{
    if (!_scriptIs(argv, "READFILE"))
        return _scriptWrongName(result, size, argv, "");
    _scriptDepend(SCRIPT_DEPEND_WORLD);
    _scriptCheckCount(argv, n, 1, 3);
    result[0] = 0;
    FILE* file = _scriptOpen(_scriptArgOr(n, argv, 1, ""));
    if (!file)
        return result;
    if (n < 2) {
        _scriptReadBytes(file, result, size - 1);
    } else {
        long offset = _scriptReadFileNumber(n, argv, 2);
        long length = _scriptReadFileNumber(n, argv, 3);
        if (offset < 0)
            offset = 0;
        // With size 100 a length of 500 becomes 99, which leaves room for the terminator. A length
        // of -1 passes through and selects the line read.
        if (length >= size)
            length = size - 1;
        if (fseek(file, offset, SEEK_SET) == 0) {
            if (length < 0) {
                if (OSreadLine(file, result, size) < 0)
                    result[0] = 0;
            } else {
                _scriptReadBytes(file, result, length);
            }
        }
    }
    fclose(file);
    return result;
}

char* _scriptFile(char* result, int size, int n, char** argv)
{
    if (!_scriptIs(argv, "FILE"))
        return _scriptWrongName(result, size, argv, "");
    _scriptDepend(SCRIPT_DEPEND_WORLD);
    _scriptCheckCount(argv, n, 1, 1);
    const char* path = _scriptArgOr(n, argv, 1, "");
    if (!*path)
        return _scriptPut(result, size, "ERROR");
    int kind = OSfile(path);
    return _scriptPut(result, size, kind == 0 ? "NONE" : kind == 2 ? "DIR" : "FILE");
}
