/*
 * Turns an annotation store into sorted, fixed-width text lines and the heading that stands above
 * them. AWINbuildRows reads the store once in sequence, copies each annotation's values into a
 * row, joins the visible cells into its text and sorts at the end through AWINcompareRows. Cells
 * and heading walk the same sortOrder and share the same widths, so both must be built from the
 * same filter or the columns no longer line up.
 */
#include "jqr/awin/AwinRows.h"

#include <stdio.h>
#include <strings.h>
#include <time.h>

#include <algorithm>
#include <map>

#include "engine/annot/ann.h"

namespace {

const size_t TITLE_WIDTH = 20, COLUMN_WIDTH = 10;

// A text in its column: padded, or cut to two less than the width with ".." and a blank.
std::string column(const std::string& text, size_t width)
{
    // A text that just fills the column is cut too, so that a blank parts it from the next one: at
    // width 20, 19 characters get one blank, while 20 become the first 17 and ".. ".
    if (text.size() >= width)
        return text.substr(0, width - 3) + ".. ";
    return text + std::string(width - text.size(), ' ');
}

std::string dateText(long seconds)
{
    time_t t = (time_t)seconds;
    struct tm local;
    char text[64] = "";
    // A time that cannot be converted leaves the text empty, and the cell is then all blanks.
    if (localtime_r(&t, &local))
        strftime(text, sizeof text, "%x", &local);
    return text;
}

std::string cell(const AwinRow& row, int key, const AwinAccessNames& access)
{
    switch (key) {
    case AWIN_TITLE:
        return column(row.title, TITLE_WIDTH);
    case AWIN_OWNER:
        return column(row.owner, COLUMN_WIDTH);
    case AWIN_DATE:
        return column(dateText(row.time), COLUMN_WIDTH);
    case AWIN_TYPE:
        return column(row.type, COLUMN_WIDTH);
    case AWIN_ACCESS: {
        std::string name = row.access == 0 ? access.closed : access.open;
        // A long access name goes in whole, so the later columns of such a row start further
        // right.
        return name.size() >= COLUMN_WIDTH ? name : column(name, COLUMN_WIDTH);
    }
    default: {
        char id[32];
        // Padded to ten characters and cut after ten: 1234567890123 shows as 1234567890, while
        // row.element keeps the full value.
        snprintf(id, sizeof id, "%-10.10s", std::to_string((unsigned long)row.element).c_str());
        return id;
    }
    }
}

template <class T>
int order(T a, T b)
{
    // Compares instead of subtracting, as a difference of two longs can overflow or lose its sign
    // in an int.
    return a < b ? -1 : a > b ? 1 : 0;
}

} // namespace

int AWINcompareRows(const AwinRow& a, const AwinRow& b, const int* sortOrder)
{
    for (int i = 0; i < AWIN_KEYS; i++) {
        int c = 0;
        switch (sortOrder[i]) {
        case AWIN_TITLE:
            c = strcasecmp(a.title.c_str(), b.title.c_str());
            break;
        case AWIN_OWNER:
            c = strcasecmp(a.owner.c_str(), b.owner.c_str());
            break;
        case AWIN_DATE:
            c = order(a.time, b.time);
            break;
        case AWIN_TYPE:
            c = strcasecmp(a.type.c_str(), b.type.c_str());
            break;
        case AWIN_ACCESS:
            c = order(a.access, b.access);
            break;
        default:
            c = order((unsigned long)a.element, (unsigned long)b.element);
            break;
        }
        // The first key that differs decides. "Plan" and "PLAN" count as equal titles, so the next
        // key in sortOrder is asked.
        if (c)
            return c;
    }
    return 0;
}

std::vector<AwinRow> AWINbuildRows(_Annot* annots, const AwinFilter& filter,
                                   const AwinAccessNames& access)
{
    std::vector<AwinRow> rows;
    if (!annots)
        return rows;
    std::map<long, int> seen;
    long element = 0, time = 0;
    const char *title = nullptr, *owner = nullptr, *type = nullptr, *targetType = nullptr,
               *targetValue = nullptr;
    int mode = 0;
    ANNOTstartFullSeq(annots);
    while (ANNOTnextFullSeq(annots, &element, &title, &owner, &mode, &time, &type, &targetType,
                            &targetValue)) {
        AwinRow row;
        // A std::string must not be made from a null pointer, so a null text becomes an empty one.
        row.title = title ? title : "";
        row.owner = owner ? owner : "";
        row.type = type ? type : "";
        row.time = time;
        row.element = element;
        row.access = mode;
        // Counted in store order, before the sort: elements 7, 9, 7 get 1, 1, 2.
        row.nth = ++seen[element];
        for (int i = 0; i < AWIN_KEYS; i++)
            if (!AWINisHidden(filter, filter.sortOrder[i]))
                row.text += cell(row, filter.sortOrder[i], access);
        rows.push_back(row);
    }
    // Stable, so rows that compare equal stay in store order.
    std::stable_sort(rows.begin(), rows.end(), [&](const AwinRow& a, const AwinRow& b) {
        return AWINcompareRows(a, b, filter.sortOrder) < 0;
    });
    return rows;
}

std::string AWINheading(const AwinFilter& filter, const std::string* headings)
{
    std::string out;
    for (int i = 0; i < AWIN_KEYS; i++) {
        int key = filter.sortOrder[i];
        if (AWINisHidden(filter, key))
            continue;
        size_t width = key == AWIN_TITLE ? TITLE_WIDTH : COLUMN_WIDTH;
        // headings is indexed by key, not by column position.
        std::string h = headings[key];
        out += h.size() < width ? h + std::string(width - h.size(), ' ') : h;
    }
    return out;
}
