/*
 * Converts an annotation filter to attribute text and back, and copies out of a book the
 * annotations that satisfy one. Composing and parsing use the same cut lengths, 63 characters for
 * a pattern and two for a date part. Parsing starts from the defaults and puts them back where a
 * stored value fails its check. A run takes its date range in seconds, so a caller first gets both
 * bounds from AWINfilterTimes and then passes them to AWINrunFilter. No state is kept between
 * calls.
 */
#include "jqr/awin/AwinFilter.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <vector>

#include "engine/annot/ann.h"
#include "engine/base/utlattr.h"
#include "engine/base/utlrex.h"

namespace {

const int YEAR_PIVOT = 88;

void attribute(std::string* out, const char* name, const std::string& value)
{
    // Cut before the quote is chosen, so that a quote beyond the cut has no say. O'Neil goes out
    // in double quotes; a'b"c also does, as a'bc.
    std::string shown = value.substr(0, AWIN_PATTERN_MAX);
    char quote = shown.find('\'') == std::string::npos ? '\'' : '"';
    // A value with both quotes cannot be quoted: it loses its double quotes.
    if (quote == '"' && shown.find('"') != std::string::npos) {
        std::string kept;
        for (char c : shown)
            if (c != '"')
                kept += c;
        shown = kept;
    }
    if (!out->empty())
        *out += ' ';
    *out += name;
    *out += '=';
    *out += quote;
    *out += shown;
    *out += quote;
}

// One character per key, so the values must lie in 0 to 9; the default order gives 012345.
std::string digits(const int* values)
{
    std::string out;
    for (int i = 0; i < AWIN_KEYS; i++)
        out += (char)('0' + values[i]);
    return out;
}

// The size counts the terminator: 3 keeps two characters, AWIN_PATTERN_MAX + 1 keeps 63.
std::string value(const char* text, const char* name, int size)
{
    char buffer[256] = "";
    UTILgetAttr(text, name, buffer, size < (int)sizeof buffer ? size : (int)sizeof buffer, nullptr);
    return buffer;
}

// A whole decimal number within low and high, else the fallback.
int number(const std::string& text, int low, int high, int fallback)
{
    if (text.empty())
        return fallback;
    // strtol reports overflow through errno and leaves it alone on success, so an older error must
    // be cleared first. The end pointer catches trailing text: 12x gives the fallback.
    errno = 0;
    char* end = nullptr;
    long n = strtol(text.c_str(), &end, 10);
    return errno || *end || n < low || n > high ? fallback : (int)n;
}

// Six digits from 0 to 5 without a repeat are a permutation: 102345 passes, 112345 stops at its
// second 1. By then order is partly overwritten, so a caller must reset it on false, as
// AWINparseFilter does.
bool validOrder(const std::string& text, int* order)
{
    if (text.size() != AWIN_KEYS)
        return false;
    bool seen[AWIN_KEYS] = {};
    for (int i = 0; i < AWIN_KEYS; i++) {
        int key = text[i] - '0';
        if (key < 0 || key >= AWIN_KEYS || seen[key])
            return false;
        seen[key] = true;
        order[i] = key;
    }
    return true;
}

// Takes 209999 as two hidden columns with last 1, and refuses 290999, whose key 0 stands in slot 2
// when one key has been used. On false, hidden may be partly written and last is untouched.
bool validHidden(const std::string& text, int* hidden, int* last)
{
    if (text.size() != AWIN_KEYS)
        return false;
    bool seen[AWIN_KEYS] = {};
    int used = 0;
    for (int i = 0; i < AWIN_KEYS; i++) {
        int key = text[i] - '0';
        if (key == AWIN_FREE_SLOT) {
            hidden[i] = key;
            continue;
        }
        // Keys stand packed from the front, each once.
        if (key < 0 || key >= AWIN_KEYS || seen[key] || i != used)
            return false;
        seen[key] = true;
        hidden[i] = key;
        used++;
    }
    *last = used > 0 ? used - 1 : 0;
    return true;
}

// A date part: empty gives the fallback; -1 when it is no number.
int datePart(const std::string& text, int fallback)
{
    if (text.empty())
        return fallback;
    return number(text, 0, 9999, -1);
}

// Typed years of one or two characters go through the pivot: 05 gives 2005, 87 gives 2087, 88
// gives 1988. The fallback is already a full year and comes back unchanged; so does -1, which
// brokenDown refuses.
int fullYear(const std::string& text, int fallback)
{
    int year = datePart(text, fallback);
    if (year < 0 || text.empty())
        return year;
    if (text.size() <= 2)
        return year < YEAR_PIVOT ? 2000 + year : 1900 + year;
    return year;
}

// The day is checked against 31 whatever the month; mktime carries the excess over, so 31 April
// becomes 1 May.
bool brokenDown(int year, int month, int day, int hour, int minute, int second, long* out)
{
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    struct tm t;
    memset(&t, 0, sizeof t);
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // Lets mktime find out whether summer time applies on that local date; a fixed 0 would put
    // summer dates an hour off.
    t.tm_isdst = -1;
    *out = (long)mktime(&t);
    return true;
}

// The choice is one above the access value it selects, which leaves 0 for any.
bool accessPasses(int choice, int access)
{
    return choice == 0 || (choice == 1 && access == 0) || (choice == 2 && access == 1);
}

// Null gives an empty string. The cast is needed because toupper is undefined for most negative
// values, which a plain char can hold beyond ASCII.
std::string upper(const char* text)
{
    std::string out = text ? text : "";
    for (char& c : out)
        c = (char)toupper((unsigned char)c);
    return out;
}

} // namespace

void AWINdefaultFilter(AwinFilter* f)
{
    f->title = f->owner = "";
    for (int i = 0; i < AWIN_KEYS; i++) {
        f->sortOrder[i] = i;
        f->hidden[i] = AWIN_FREE_SLOT;
    }
    f->hiddenLast = 0;
    f->access = f->type = 0;
    f->smonth = f->sday = f->syear = f->emonth = f->eday = f->eyear = "";
}

// With nothing hidden, hiddenLast is also 0 and slot 0 is still looked at, but its 9 matches no
// column key. None and one therefore need no separate case.
bool AWINisHidden(const AwinFilter& f, int key)
{
    for (int i = 0; i <= f.hiddenLast && i < AWIN_KEYS; i++)
        if (f.hidden[i] == key)
            return true;
    return false;
}

std::string AWINcomposeFilter(const AwinFilter& f)
{
    std::string out;
    attribute(&out, "title", f.title);
    attribute(&out, "owner", f.owner);
    attribute(&out, "sortorder", digits(f.sortOrder));
    attribute(&out, "hidden", digits(f.hidden));
    attribute(&out, "maxval", std::to_string(f.hiddenLast));
    attribute(&out, "access", std::to_string(f.access));
    attribute(&out, "type", std::to_string(f.type));
    attribute(&out, "smonth", f.smonth.substr(0, 2));
    attribute(&out, "sday", f.sday.substr(0, 2));
    attribute(&out, "syear", f.syear.substr(0, 2));
    attribute(&out, "emonth", f.emonth.substr(0, 2));
    attribute(&out, "eday", f.eday.substr(0, 2));
    attribute(&out, "eyear", f.eyear.substr(0, 2));
    return out;
}

void AWINparseFilter(const char* text, AwinFilter* f)
{
    // Defaults go in first, so a null text still leaves a complete filter, and hiddenLast stays 0
    // when the hidden keys are refused below.
    AWINdefaultFilter(f);
    if (!text)
        return;
    f->title = value(text, "title", AWIN_PATTERN_MAX + 1);
    f->owner = value(text, "owner", AWIN_PATTERN_MAX + 1);
    if (!validOrder(value(text, "sortorder", 256), f->sortOrder))
        for (int i = 0; i < AWIN_KEYS; i++)
            f->sortOrder[i] = i;
    int last = 0;
    if (validHidden(value(text, "hidden", 256), f->hidden, &last)) {
        // The stored count must agree with the keys; the keys decide.
        f->hiddenLast = last;
    } else {
        for (int i = 0; i < AWIN_KEYS; i++)
            f->hidden[i] = AWIN_FREE_SLOT;
    }
    f->access = number(value(text, "access", 16), 0, 2, 0);
    f->type = number(value(text, "type", 16), 0, 9999, 0);
    f->smonth = value(text, "smonth", 3);
    f->sday = value(text, "sday", 3);
    f->syear = value(text, "syear", 3);
    f->emonth = value(text, "emonth", 3);
    f->eday = value(text, "eday", 3);
    f->eyear = value(text, "eyear", 3);
}

int AWINregex(const char* text, const char* pattern)
{
    if (!pattern || !text)
        return 1;
    if (!UTILisRex(pattern))
        return strcoll(text, pattern) == 0 ? 0 : 1;
    _Rex* rex = UTILrexNew(pattern);
    if (!rex)
        return 1;
    int matched = UTILrexExec(rex, text);
    UTILrexDestroy(rex);
    return matched ? 0 : 1;
}

bool AWINfilterTimes(const AwinFilter& f, long now, long* from, long* to)
{
    time_t today = (time_t)now;
    struct tm local;
    localtime_r(&today, &local);
    // Empty parts are filled one by one: with just a start month of 3 typed, the range begins on 1
    // March 1988. If the start date is refused, the end is not computed, so the bounds must not be
    // used on false.
    int smonth = datePart(f.smonth, 1), sday = datePart(f.sday, 1);
    int syear = fullYear(f.syear, 1988);
    int emonth = datePart(f.emonth, local.tm_mon + 1), eday = datePart(f.eday, local.tm_mday);
    int eyear = fullYear(f.eyear, local.tm_year + 1900);
    return brokenDown(syear, smonth, sday, 0, 0, 0, from) &&
           brokenDown(eyear, emonth, eday, 23, 59, 59, to);
}

_Annot* AWINcopyAnnots(_Annot* book)
{
    // Location -1 switches the criteria off, so the default filter and the zero range are not
    // consulted.
    return AWINrunFilter(book, AwinFilter(), 0, 0, nullptr, -1, nullptr, nullptr);
}

_Annot* AWINrunFilter(_Annot* book, const AwinFilter& f, long from, long to, const char* typeName,
                      int location, int (*inSection)(void*, long), void* data)
{
    // A null book gives this empty set; a null result means the set could not be made.
    _Annot* out = ANNOTnew("dummy", "Awin", -1);
    if (!out || !book)
        return out;
    // A location of -1 copies everything.
    bool all = location < 0;
    std::string type = upper(typeName);
    long element = 0, time = 0;
    const char *title = nullptr, *owner = nullptr, *linkType = nullptr, *targetType = nullptr,
               *targetValue = nullptr;
    int access = 0;
    struct Item {
        long element, time;
        std::string title, owner, linkType, targetType, targetValue;
        int access;
    };
    // The sequence runs forward but the new set is filled backwards, so matches wait here. Their
    // strings are copied, so nothing depends on the sequence's pointers staying valid.
    std::vector<Item> kept;
    ANNOTstartFullSeq(book);
    while (ANNOTnextFullSeq(book, &element, &title, &owner, &access, &time, &linkType, &targetType,
                            &targetValue)) {
        if (!all) {
            // Both bounds are inclusive, so an end of 23:59:59 takes in that second.
            if (time < from || time > to)
                continue;
            if (!f.title.empty() && AWINregex(title ? title : "", f.title.c_str()))
                continue;
            if (!f.owner.empty() && AWINregex(owner ? owner : "", f.owner.c_str()))
                continue;
            if (!accessPasses(f.access, access))
                continue;
            // Both sides are upper-cased, so case does not matter. A type choice without a
            // typeName filters nothing.
            if (f.type && typeName && AWINregex(upper(linkType).c_str(), type.c_str()))
                continue;
        }
        kept.push_back({element, time, title ? title : "", owner ? owner : "",
                        linkType ? linkType : "", targetType ? targetType : "",
                        targetValue ? targetValue : "", access});
    }
    // The owner is asked only about what the other criteria left.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        // Location 1 without an inSection drops the item; 0 keeps it unasked.
        if (!all && location == 1 && !(inSection && inSection(data, it->element)))
            continue;
        // Items go in front of an element's others: adding in reverse keeps their order.
        ANNOTaddItem(out, it->element, it->title.c_str(), it->owner.c_str(), it->access, it->time,
                     it->linkType.c_str(), it->targetType.c_str(), it->targetValue.c_str());
    }
    return out;
}
