// Records of the display's shared history buffer: one event a record, each record ten
// attributes name="value" separated by blanks and ended by one NUL byte, in the order title,
// comment, vbook, book, view, genre, rev, vroot, eid, stamp. Every engine on the display reads
// and writes the same property, so a plain value is written exactly as it stands; a value that
// holds a double quote is quoted with single quotes instead (the attribute reader takes
// either), and one that holds both loses its double quotes.
//
// The buffer is text any X client may write: reading bounds every copy, takes numbers only
// when they are whole numbers in range, and passes over records that are malformed.
#ifndef VORDIX_JQR_HWIN_HWINRECORD_H
#define VORDIX_JQR_HWIN_HWINRECORD_H

#include <string>
#pragma GCC visibility push(default)

enum { HWIN_TEXT_MAX = 1023 };

struct HwinRecord {
    std::string title, comment, vbook, book, view;
    // Which texts the record held (a missing one is passed on as null).
    bool hasTitle = false, hasComment = false, hasVbook = false, hasBook = false, hasView = false;
    int genre = 0;
    int rev = 0;
    long vroot = 0;
    long eid = 0;
    long stamp = 0;
};

// The record's text without its ending NUL.
std::string HWINformatRecord(const HwinRecord& record);
// Calls take(record, data) for each well-formed record of the bytes, in order; the number of
// records taken.
int HWINparseRecords(const unsigned char* bytes, long length,
                     void (*take)(const HwinRecord& record, void* data), void* data);

#pragma GCC visibility pop
#endif
