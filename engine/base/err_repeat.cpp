// The bound on reports: a damaged file can raise the same report for every byte it holds
// (a file of NULs, one for each), which would fill the log and hold the program for as long as
// it takes. A handle lets the first few reports of each kind out and counts the rest; the
// count is told in one line when the handle goes, or the kind makes way for a newer one.
#include <stdio.h>
#include <string.h>

#include "engine/base/err_private.h"

static ErrKinds& countedBy(_Err* err)
{
    return err ? err->counted : _errShared.counted;
}

static unsigned long hashOf(const char* text)
{
    unsigned long hash = 14695981039346656037ul;
    for (const unsigned char* c = (const unsigned char*)text; *c; ++c)
        hash = (hash ^ *c) * 1099511628211ul;
    return hash;
}

static void tell(_Err* err, ErrKind& kind)
{
    long leftOut = kind.made - ERR_KIND_REPORTS;
    if (leftOut > 0) {
        char line[ERR_KIND_TEXT + 64];
        snprintf(line, sizeof line, "%s (and %ld more like it, left out)", kind.text, leftOut);
        _ERRdeliver(err, line, kind.messageClass, kind.number, nullptr);
    }
    kind.made = 0;
}

bool _ERRadmit(_Err* err, int number, int messageClass, const char* text)
{
    ErrKinds& counted = countedBy(err);
    unsigned long hash = hashOf(text);
    for (ErrKind& kind : counted.kinds)
        if (kind.made > 0 && kind.number == number && kind.hash == hash)
            return ++kind.made <= ERR_KIND_REPORTS;
    ErrKind& kind = counted.kinds[counted.next];
    counted.next = (counted.next + 1) % ERR_KINDS;
    tell(err, kind);
    kind.number = number;
    kind.messageClass = messageClass;
    kind.hash = hash;
    kind.made = 1;
    snprintf(kind.text, sizeof kind.text, "%s", text);
    return true;
}

void _ERRtellLeftOut(_Err* err)
{
    for (ErrKind& kind : countedBy(err).kinds)
        tell(err, kind);
}
