#ifndef MOVIE_MV_KWB3_H
#define MOVIE_MV_KWB3_H

// Movie format 3: a directory at the start of the file, then the frame data it points to.
// All numbers are 32-bit big-endian.
//
// Directory, in this order:            Movie header, 24 bytes:
//   movie header, its records            0  "MOVI"          12  0
//   audio track header, its records      4  version 3       16  record count
//   image track header, its records      8  0               20  0
//   audio entries, each with records   Track header, 12 bytes:
//   image entries, each with records     0  0   4  record count   8  0
//                                      Directory entry, 16 bytes:
// Parameter record, 20 + length bytes:   0  frame offset    8  record count
//   0   16  key, zero-ended, blank fill  4  frame bytes     12  0
//   16  32  value length
//   20  ..  value: text and its zero (older keys "MV_...": a binary 32-bit integer)
//
// Records map onto parameter lists through one conversion table per kind of list; the
// tables also take the keys of the older generation of the format.

#include "movie/mv_storage.h"

#include "platform/dmedia/dmedia.h"

#include <string>

enum {
    KWB3_MOVIE_HEADER = 24,
    KWB3_TRACK_HEADER = 12,
    KWB3_ENTRY = 16,
    KWB3_RECORD_HEAD = 20,
    KWB3_KEY = 16
};

// A conversion answers 1 when the (converted) value is to be kept, 0 to drop it. Read
// conversions get the stored value bytes, write conversions the parameter's text.
typedef int (*Kwb3Convert)(std::string* value);

struct Kwb3Conversion {
    const char* key;
    const char* param; // "" where the key maps onto nothing
    Kwb3Convert read;
    Kwb3Convert write;
    int type;
};

struct Kwb3Table {
    const Kwb3Conversion* rows;
    int count;
};

extern const Kwb3Table MovieConversions;
extern const Kwb3Table ImageTrackConversions;
extern const Kwb3Table AudioTrackConversions;

// Sets name in the list from its text by the type (1004 when setting fails).
int AddParam(DMparams* list, const char* name, const std::string& text, int type);
// The element's value as stored: "%d", "%s", "%f", or empty for another type.
std::string ParamToString(const DMparams* list, int index);

#endif
