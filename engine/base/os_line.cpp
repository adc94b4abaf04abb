// The line reader and writer behind every line-oriented text file of the engine.
#include "engine/base/os.h"

enum { CHAR_EOF_MARK = 26 };

// After a ^Z: 1 when only line endings and ^Z follow up to the end of the file. The stream is
// left where it was, so the line endings are still read as lines afterwards.
static int _OSisEOF(FILE* stream)
{
    if (!stream)
        return 0;
    long at = ftell(stream);
    if (at < 0)
        return 0;
    int c;
    do
        c = getc(stream);
    while (c == '\n' || c == '\r' || c == CHAR_EOF_MARK);
    clearerr(stream);
    fseek(stream, at, SEEK_SET);
    return c == EOF;
}

int OSreadLine(FILE* stream, char* buffer, int count)
{
    if (!stream || !buffer || count < 0)
        return -1;
    if (count <= 1) {
        if (count == 1)
            buffer[0] = '\0';
        return -1;
    }
    int stored = 0;
    bool ended = false;
    // One lock for the line rather than one a character: catalogues are searched this way.
    flockfile(stream);
    while (stored < count - 1) {
        int c = getc_unlocked(stream);
        if (c == EOF)
            break;
        if (c == '\n') {
            ended = true;
            break;
        }
        if (c == '\r') {
            int next = getc_unlocked(stream);
            if (next != '\n' && next != EOF)
                ungetc(next, stream);
            ended = true;
            break;
        }
        if (c == CHAR_EOF_MARK && _OSisEOF(stream))
            break;
        buffer[stored++] = (char)c;
    }
    funlockfile(stream);
    buffer[stored] = '\0';
    if (stored == 0 && !ended)
        return -1;
    return stored;
}

int OSwriteLine(FILE* stream, const char* text, int limit)
{
    if (!stream || !text)
        return -1;
    int written = 0;
    for (const char* p = text; *p && (limit < 0 || written < limit); ++p, ++written)
        if (putc(*p, stream) == EOF)
            return -1;
    putc('\n', stream);
    return written;
}

int OSreadLineCut(FILE* stream, char* buffer, int count)
{
    int n = OSreadLine(stream, buffer, count);
    if (n >= 0 && n == count - 1) {
        int c;
        while ((c = getc(stream)) != EOF && c != '\n' && c != '\r') { }
        // A CR LF ends the line as one, as in OSreadLine.
        if (c == '\r' && (c = getc(stream)) != '\n' && c != EOF)
            ungetc(c, stream);
    }
    return n;
}
