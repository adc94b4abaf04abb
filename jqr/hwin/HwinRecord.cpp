/*
 * Writes a history event as a run of quoted attributes and reads a buffer of such records back.
 * HWINparseRecords cuts the buffer at its NUL bytes, parse fills an HwinRecord from each piece
 * through attribute and number, and the caller's take gets the records that pass. The attribute
 * names in parse and HWINformatRecord must stay the same, or a field is lost on the way.
 */
#include "jqr/hwin/HwinRecord.h"

#include <errno.h>
#include <algorithm>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "engine/base/utlattr.h"

namespace {

// A record longer than ten full texts and their names is no record of ours.
const size_t RECORD_MAX = 10 * (HWIN_TEXT_MAX + 32);

void text(std::string* out, const char* name, const std::string& value)
{
    char quote = value.find('"') == std::string::npos ? '"' : '\'';
    std::string shown = value;
    // Neither quote can enclose a value that holds both, so a"b'c is written as "ab'c".
    if (quote == '\'' && value.find('\'') != std::string::npos) {
        quote = '"';
        shown.erase(std::remove(shown.begin(), shown.end(), '"'), shown.end());
    }
    if (!out->empty())
        *out += ' ';
    *out += name;
    *out += '=';
    *out += quote;
    *out += shown;
    *out += quote;
}

// The attribute's value when the record has it.
bool attribute(const char* record, const char* name, std::string* value)
{
    char buffer[HWIN_TEXT_MAX + 1];
    if (!UTILgetAttr(record, name, buffer, sizeof buffer, nullptr))
        return false;
    *value = buffer;
    return true;
}

// A missing number is 0; one that is there must be a whole number in range.
bool number(const char* record, const char* name, long low, long high, long* out)
{
    std::string value;
    *out = 0;
    if (!attribute(record, name, &value))
        return true;
    // strtol turns an empty string into 0 with end at its NUL, which would pass the test below.
    if (value.empty())
        return false;
    // strtol sets errno on overflow but does not clear it on success. For the fields that span all
    // of long, overflow is the one range failure possible.
    errno = 0;
    char* end = nullptr;
    long n = strtol(value.c_str(), &end, 10);
    if (errno || *end || n < low || n > high)
        return false;
    *out = n;
    return true;
}

bool parse(const char* record, HwinRecord* out)
{
    out->hasTitle = attribute(record, "title", &out->title);
    out->hasComment = attribute(record, "comment", &out->comment);
    out->hasVbook = attribute(record, "vbook", &out->vbook);
    out->hasBook = attribute(record, "book", &out->book);
    out->hasView = attribute(record, "view", &out->view);
    long genre = 0, rev = 0;
    // The chain stops at the first bad number, and HWINparseRecords then drops the whole record.
    // The int limits given for genre and rev make the casts below lossless.
    bool numbers = number(record, "genre", INT_MIN, INT_MAX, &genre) &&
                   number(record, "rev", INT_MIN, INT_MAX, &rev) &&
                   number(record, "vroot", LONG_MIN, LONG_MAX, &out->vroot) &&
                   number(record, "eid", LONG_MIN, LONG_MAX, &out->eid) &&
                   number(record, "stamp", LONG_MIN, LONG_MAX, &out->stamp);
    out->genre = (int)genre;
    out->rev = (int)rev;
    return numbers && (out->hasTitle || out->hasBook || out->hasVbook);
}

} // namespace

std::string HWINformatRecord(const HwinRecord& r)
{
    std::string out;
    text(&out, "title", r.title);
    text(&out, "comment", r.comment);
    text(&out, "vbook", r.vbook);
    text(&out, "book", r.book);
    text(&out, "view", r.view);
    text(&out, "genre", std::to_string(r.genre));
    text(&out, "rev", std::to_string(r.rev));
    text(&out, "vroot", std::to_string(r.vroot));
    text(&out, "eid", std::to_string(r.eid));
    text(&out, "stamp", std::to_string(r.stamp));
    return out;
}

int HWINparseRecords(const unsigned char* bytes, long length,
                     void (*take)(const HwinRecord& record, void* data), void* data)
{
    int taken = 0;
    long at = 0;
    while (bytes && at < length) {
        const void* nul = memchr(bytes + at, '\0', (size_t)(length - at));
        // A last record without its NUL runs to length. In the four bytes A, NUL, NUL, B the
        // pieces are A, an empty one that is skipped, and B.
        long end = nul ? (long)((const unsigned char*)nul - bytes) : length;
        size_t size = (size_t)(end - at);
        if (size > 0 && size <= RECORD_MAX) {
            std::string record((const char*)bytes + at, size);
            HwinRecord parsed;
            if (parse(record.c_str(), &parsed)) {
                // parsed goes away after this call, so take must copy what it keeps.
                take(parsed, data);
                taken++;
            }
        }
        at = end + 1;
    }
    return taken;
}
