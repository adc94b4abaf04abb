/*
 * Reads a System V printer's job queue by running lpstat and turning its output lines into
 * SLQentry records in one file-wide array. _SLSysVGetQueue empties that array, takes the semicolon
 * path when the SL_PATH_LIBLP file exists and the classic path otherwise, and then hands the array
 * out. Both paths let a local line replace the entry already listed for the same job, so remote
 * entries must be in the array before local ones are merged. The array and its strings stay owned
 * here until the next call frees them.
 */
#include "print/SLSysVI.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <unistd.h>

namespace {

SLQentry* sysv_queue = nullptr;
int num_sysv_queue = 0;
// Three letters a name with no gaps, so an offset divided by 3 is the index: "Mar" starts at 6 and
// gives 2.
const char* const days = "SunMonTueWedThuFriSat";
const char* const months = "JanFebMarAprMayJunJulAugSepOctNovDec";
const char* const program = "lpstat:";

std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

bool occursIn(const char* names, const std::string& word)
{
    // strstr finds an empty word in any text, so that case is ruled out first. The match is
    // case-sensitive: "Mon" is found, "Monday" is not.
    return !word.empty() && strstr(names, word.c_str()) != nullptr;
}

// Classic lpstat -o: identifier, user, size, then the date and time.
void parse_queue(const char* line, SLQentry* q)
{
    // "lp-12 ann 2048 Mon Jan 5 10:00:00" gives the id lp-12, the user ann, the size 2048 and the
    // rest as the time. A short line leaves null strings and zeros.
    std::vector<std::string> w = words(line);
    q->id = w.size() > 0 ? strdup(w[0].c_str()) : nullptr;
    q->user = w.size() > 1 ? strdup(w[1].c_str()) : nullptr;
    q->size = w.size() > 2 ? atoi(w[2].c_str()) : 0;
    q->title = nullptr;
    std::string when;
    for (size_t i = 3; i < w.size(); i++)
        when += (i > 3 ? " " : "") + w[i];
    q->time = _SLParseTimestamp(when.c_str());
}

// Semicolon listing: id;user;size;title;time, an empty field giving nothing; fields
// missing at the end give nothing too.
void kwb_parse_queue(const char* line, SLQentry* q)
{
    std::string fields[5];
    const char* p = line;
    // p turns null after the last field, which ends the loop early and leaves the remaining fields
    // empty. In "lp-7;ann;;memo" the size is empty and becomes 0, and the time becomes 0 as well.
    for (int i = 0; i < 5 && p; i++) {
        const char* semi = strchr(p, ';');
        fields[i] = semi ? std::string(p, semi) : std::string(p);
        p = semi ? semi + 1 : nullptr;
    }
    auto text = [&](int i) { return fields[i].empty() ? nullptr : strdup(fields[i].c_str()); };
    q->id = text(0);
    q->user = text(1);
    q->size = atoi(fields[2].c_str());
    q->title = text(3);
    q->time = _SLParseTimestamp(fields[4].c_str());
}

bool sameUser(const SLQentry& a, const SLQentry& b)
{
    return a.user && b.user && !strcmp(a.user, b.user);
}

// A job the remote BSD host renumbered keeps its last three digits.
bool jobs_equal(const SLQentry& a, const SLQentry& b, const SLPentry* p)
{
    const char* da = a.id ? strchr(a.id, '-') : nullptr;
    const char* db = b.id ? strchr(b.id, '-') : nullptr;
    // Ids "lp-1042" and "lp-42" match, since both numbers leave 42 after % 1000. A missing user is
    // accepted here, while the fallback below needs both users and equal sizes.
    if (p->remoteType && !strcmp(p->remoteType, "bsd") && da && db &&
        atol(da + 1) % 1000 == atol(db + 1) % 1000 && (!a.user || !b.user || sameUser(a, b)))
        return true;
    return a.size == b.size && sameUser(a, b);
}

// Adds one line as a new entry. Without memory the line is skipped and the listing goes on.
void appendLine(const char* line, bool local, void (*parse)(const char*, SLQentry*))
{
    SLQentry* q = _SLAddQueue(&sysv_queue, &num_sysv_queue);
    if (!q)
        return;
    parse(line, q);
    q->isLocal = local;
}

// Replaces the latest entry that equal() matches with the new one; false when none does.
template <typename Equal>
bool replaceLatest(SLQentry& fresh, Equal equal)
{
    // The search runs from the end, so of several matches the last one listed is replaced, in its
    // place. On true the array has taken over the strings of fresh; on false the caller still owns
    // them and must store or free them.
    for (int i = num_sysv_queue - 1; i >= 0; i--) {
        if (equal(sysv_queue[i], fresh)) {
            _SLFreeQueueEntry(&sysv_queue[i]);
            sysv_queue[i] = fresh;
            return true;
        }
    }
    return false;
}

int kwb_get_queue(const SLPentry* p, int which)
{
    // A printer that is not remote is asked for its local queue whatever the selector says. The
    // printer's name follows the letter directly, so lp with 'b' becomes "-blp".
    char letter = !p->isRemote || which == SL_QUEUE_LOCAL ? 'l'
                  : which == SL_QUEUE_REMOTE              ? 'n'
                                                          : 'b';
    if (_SLExec(nullptr, {_SLPath(SL_PATH_LPSTAT), std::string("-") + letter + p->name}, 0,
                nullptr) != 0)
        return _SLFail(SL_E_SPOOLER);
    std::vector<std::string> lines(_SLspooler_out_buf, _SLspooler_out_buf + _SLspooler_nout);
    bool local = letter == 'l', mergeNext = false;
    for (const std::string& line : lines) {
        // An empty line makes the next non-empty line a merge candidate, and several in a row
        // count as one. Just that one line is compared with the entries so far.
        if (line.empty()) {
            mergeNext = true;
            continue;
        }
        if (!mergeNext) {
            appendLine(line.c_str(), local, kwb_parse_queue);
            continue;
        }
        mergeNext = false;
        // Stays true for the rest of the listing, so the lines after the merged one are appended
        // as local jobs.
        local = true;
        SLQentry fresh = {};
        kwb_parse_queue(line.c_str(), &fresh);
        fresh.isLocal = 1;
        if (replaceLatest(
                fresh, [p](const SLQentry& a, const SLQentry& b) { return jobs_equal(a, b, p); }))
            continue;
        // The plain copy hands the strings of fresh to the array, so they are freed here only when
        // no entry could be added.
        if (SLQentry* q = _SLAddQueue(&sysv_queue, &num_sysv_queue))
            *q = fresh;
        else
            _SLFreeQueueEntry(&fresh);
    }
    return 0;
}

SLCommand remoteCommand(const SLPentry* p)
{
    // LANG=C keeps the remote month and day names in the English form that _SLParseTimestamp looks
    // up. 2>&1 brings error messages into the output, where remotePart checks for them.
    std::string remote = std::string("sh -c \"LANG=C MSGVERB=label:text:action ") +
                         _SLPath(SL_PATH_REMOTE_LPSTAT) + " -o" + p->remotePrinter + " 2>&1\"";
    // BatchMode makes ssh fail instead of asking for a password that nobody could type.
    if (_SLRemoteShell() == SL_REMOTE_SSH)
        return {_SLPath(SL_PATH_SSH), "-n",  "-o", "BatchMode=yes", "-l", "lp",
                p->remoteHost,        remote};
    return {_SLPath(SL_PATH_RSH), p->remoteHost, "-n", "-l", "lp", remote};
}

// The remote host's queue through the remote shell; the names go into a command line
// that the remote shell reads, so they must be plain names.
int remotePart(const SLPentry* p)
{
    if (!_SLValidHost(p->remoteHost) || !_SLValidHost(p->remotePrinter))
        return _SLFail(SL_E_PRINTER);
    int timedOut = 0;
    if (_SLExec(nullptr, remoteCommand(p), 1, &timedOut) != 0 || timedOut)
        return _SLFail(SL_E_REMOTE);
    // An exit status of 0 does not prove success, because a remote shell may not pass on the
    // remote program's status. A first line with lpstat's own message prefix therefore counts as a
    // failure, and the recorded status is set to match.
    if (strstr(_SLFirstLine(), program)) {
        _SLspooler_exit = 1;
        return _SLFail(SL_E_SPOOLER);
    }
    for (int i = 0; i < _SLspooler_nout; i++)
        appendLine(_SLspooler_out_buf[i], false, parse_queue);
    return 0;
}

int localPart(const SLPentry* p, int which)
{
    if (_SLExec(nullptr, {_SLPath(SL_PATH_LPSTAT), std::string("-o") + p->name}, 0, nullptr) != 0)
        return _SLFail(SL_E_SPOOLER);
    if (strstr(_SLFirstLine(), program)) {
        _SLspooler_exit = 1;
        return _SLFail(SL_E_SPOOLER);
    }
    int used = 0;
    // Only the first local line is tried against the remote entries that remotePart has already
    // added. If it replaces one, used makes the loop below skip it; if not, the trial record is
    // freed and the loop parses the line again.
    if (p->isRemote && which == SL_QUEUE_BOTH && _SLspooler_nout > 0) {
        SLQentry fresh = {};
        parse_queue(_SLspooler_out_buf[0], &fresh);
        fresh.isLocal = 1;
        if (replaceLatest(fresh, [](const SLQentry& a, const SLQentry& b) {
                return sameUser(a, b) && a.size == b.size;
            }))
            used = 1;
        else
            _SLFreeQueueEntry(&fresh);
    }
    for (int i = used; i < _SLspooler_nout; i++)
        appendLine(_SLspooler_out_buf[i], true, parse_queue);
    return 0;
}

int classicQueue(const SLPentry* p, int which)
{
    // A remote failure ends the call before the local queue is read.
    if (p->isRemote && which != SL_QUEUE_LOCAL && remotePart(p) < 0)
        return -1;
    if (!p->isRemote || which != SL_QUEUE_REMOTE)
        return localPart(p, which);
    return 0;
}

} // namespace

time_t _SLParseTimestamp(const char* text)
{
    if (!text || !*text)
        return 0;
    // "Tue Mar  5 14:30:00 2024" has 24 characters, so it fits the 25 that are looked at.
    std::vector<std::string> w = words(std::string(text).substr(0, 25));
    time_t zero = 0, now = time(nullptr);
    struct tm tm, current;
    localtime_r(&zero, &tm);
    localtime_r(&now, &current);
    // mktime reads the hour as summer or winter time by this flag, which would otherwise be the
    // one of the epoch.
    tm.tm_isdst = current.tm_isdst;
    size_t i = 0;
    // A leading weekday is stepped over; a weekday with nothing after it gives 0.
    if (i < w.size() && occursIn(days, w[i]) && ++i >= w.size())
        return 0;
    if (i < w.size() && occursIn(months, w[i])) {
        tm.tm_mon = int(strstr(months, w[i].c_str()) - months) / 3;
        if (i + 1 < w.size())
            tm.tm_mday = atoi(w[i + 1].c_str());
        if (i + 2 < w.size()) {
            int year = i + 3 < w.size() ? atoi(w[i + 3].c_str()) : 0;
            // 2024 becomes 124, and 99 is kept and means 1999. A missing, zero or unreadable year
            // means the current one.
            tm.tm_year = year > 1900 ? year - 1900 : year <= 0 ? current.tm_year : year;
            int hms[3] = {0, 0, 0};
            std::istringstream clock(w[i + 2]);
            std::string part;
            for (int k = 0; k < 3 && std::getline(clock, part, ':'); k++)
                hms[k] = atoi(part.c_str());
            tm.tm_hour = hms[0];
            tm.tm_min = hms[1];
            tm.tm_sec = hms[2];
        }
    }
    time_t t = mktime(&tm);
    // A failed conversion and a time before 1970 both come out as 0, the same answer as for an
    // empty text.
    return t < 0 ? 0 : t;
}

int _SLSysVGetQueue(const SLPentry* p, int which, SLQentry** queue, int* count)
{
    _SLInitQueue(&sysv_queue, &num_sysv_queue);
    int rc = access(_SLPath(SL_PATH_LIBLP), F_OK) == 0 ? kwb_get_queue(p, which)
                                                       : classicQueue(p, which);
    *queue = sysv_queue;
    *count = num_sysv_queue;
    // The array is handed out on failure too: when the remote part succeeds and the local part
    // fails, the result is -1 with the remote entries listed.
    return rc;
}
