// What an element is and holds: kind, type name, text, attribute string and data.
#include <string.h>
#include "engine/base/bio.h"
#include "engine/base/err.h"
#include "engine/base/utlattr.h"
#include "engine/base/utlhuff.h"
#include "engine/book/etpriv.h"
#include "engine/book/etvd.h"

// The getters here turn an element number into its properties. They reject a null book or element
// 0, pass an element of a virtual book on to the subdocument that holds it, and otherwise load the
// record with etRecord and go by its flags, offsets and lengths. Type names come from the tags
// held in memory, while text and attributes are read from the data file through readData. Strings
// are returned in the shared buffers of etShared, so a result lasts only until a later call, for
// whatever book, fills the same buffer.
static int kindOf(_Et* et, EtElement el, const EtRec& rec)
{
    if (rec.flags & ET_REC_DATA)
        return (rec.flags & ET_REC_TEXT) ? ET_KIND_DATA | ET_KIND_TEXT
                                         : ET_KIND_DATA | ET_KIND_NDATA;
    if (!(rec.flags & ET_REC_PSEUDO))
        return ET_KIND_TAGGED;
    // The type name is fetched only for pseudo elements, and the fetch fills the shared type
    // buffer. Asking for such an element's kind therefore overwrites a name that ETgetType
    // returned earlier.
    if (strcmp(ETgetShortType(et, el), "#SDATA") == 0)
        return ET_KIND_PSEUDO | ET_KIND_TAGGED | ET_KIND_SDATA;
    return ET_KIND_PSEUDO | ET_KIND_TAGGED;
}

int ETgetElementType(_Et* et, EtElement el)
{
    if (!et || !el)
        return 0;
    if (et->isVirtual)
        return _ETvdGetElementType(et, el);
    EtRec rec;
    return etRecord(et, el, &rec) ? kindOf(et, el, rec) : 0;
}

int ETisCdata(_Et* et, EtElement el)
{
    return (ETgetElementType(et, el) & ET_KIND_TEXT) ? 1 : 0;
}

const char* ETgetType(_Et* et, EtElement el)
{
    // Failure gives an empty string and not null, because callers such as ETgetShortType hand the
    // result straight to string functions.
    static char empty[1];
    if (!et || !el)
        return empty;
    if (et->isVirtual) {
        EtElement e;
        _Et* sub = _ETvdContentHolder(et, el, &e);
        return sub ? ETgetType(sub, e) : empty;
    }
    EtRec rec;
    if (!etRecord(et, el, &rec))
        return empty;
    char* buffer = etGrow(&etShared.type, rec.typeLength);
    if (!buffer)
        return empty;
    memcpy(buffer, et->dir->tags + rec.typeOffset, rec.typeLength);
    buffer[rec.typeLength] = 0;
    return buffer;
}

const char* ETgetShortType(_Et* et, EtElement el)
{
    const char* full = ETgetType(et, el);
    // A full type lists names separated by commas, and the short one is what follows the last
    // comma: "BOOK,SEC,TITLE" gives "TITLE". The result points into the same shared buffer.
    const char* comma = strrchr(full, ',');
    return comma ? comma + 1 : full;
}

// Reads the element's length bytes at offset of the data file into the buffer, terminated.
static char* readData(_Et* et, EtElement el, EtBuffer* buffer, uint32_t offset, int length)
{
    char* text = etGrow(buffer, length);
    if (!text)
        return nullptr;
    int n = BIOmemRead(et->dir->data, text, length, offset);
    if (n < 0) {
        ERRraise(et->err, ET_ERR_BOOK_FILE_UNREADABLE, "datafile");
        return nullptr;
    }
    // A short read means that the record points past the file's end, which is damage to the book,
    // unlike the read error above.
    if (n != length) {
        _ETdamaged(et, el, "its data lies past the end of the data file");
        return nullptr;
    }
    text[length] = 0;
    return text;
}

const char* ETgetText(_Et* et, EtElement el)
{
    if (!et || !el)
        return nullptr;
    if (et->isVirtual) {
        EtElement e;
        _Et* sub = _ETvdContentHolder(et, el, &e);
        return sub ? ETgetText(sub, e) : nullptr;
    }
    EtRec rec;
    // Both bits have to be set: data without the text bit is NDATA and is reached through
    // ETgetData instead.
    if (!etRecord(et, el, &rec) ||
        (rec.flags & (ET_REC_DATA | ET_REC_TEXT)) != (ET_REC_DATA | ET_REC_TEXT))
        return nullptr;
    // An empty text is reported as an error, so a caller never gets an empty string for a record
    // of length 0.
    if (rec.dataLength == 0) {
        ERRraise(et->err, ET_ERR_NO_TEXT, el);
        return nullptr;
    }
    if (!etGrow(&etShared.decoded, rec.dataLength))
        return nullptr;
    char* raw = readData(et, el, &etShared.raw, rec.dataOffset, rec.dataLength);
    if (!raw || !(et->flags & ET_BOOK_HUFFMAN))
        return raw;
    // EtBuffer's capacity leaves out the byte for the terminator, while the decoder counts it,
    // hence the 1 added here and taken off again afterwards. The decoder gets the addresses of
    // pointer and capacity, so both may have changed when it returns.
    EtBuffer& out = etShared.decoded;
    int capacity = out.capacity + 1;
    if (!UTILhuffmanDecode(raw, rec.dataLength, &out.text, &capacity)) {
        // After a failure the buffer may be gone; capacity then has to be 0, so that it never
        // claims room that does not exist.
        out.capacity = out.text ? capacity - 1 : 0;
        return nullptr;
    }
    out.capacity = capacity - 1;
    return out.text;
}

int ETgetData(_Et* et, EtElement el, _Bio** file, long* offset, int* length)
{
    if (!et || !el)
        return 0;
    if (et->isVirtual) {
        EtElement e;
        _Et* sub = _ETvdContentHolder(et, el, &e);
        return sub ? ETgetData(sub, e, file, offset, length) : 0;
    }
    EtRec rec;
    if (!etRecord(et, el, &rec) || !(rec.flags & ET_REC_DATA))
        return 0;
    if (file)
        *file = et->dir->data;
    if (offset)
        *offset = rec.dataOffset;
    if (length)
        *length = rec.dataLength;
    return 1;
}

int ETgetDataLength(_Et* et, EtElement el)
{
    int length;
    // length is set only when ETgetData succeeds. The -1 keeps "no data" apart from data of length
    // 0.
    return ETgetData(et, el, nullptr, nullptr, &length) ? length : -1;
}

int ETgetAllData(_Et* et, EtElement el, int kindMask, _Bio** file, long* offset, int* length)
{
    // The run starts at the first child and ends at the first sister of another kind, so a first
    // child that does not match means no data at all. The caller gets the first piece's offset and
    // the summed length, which fit together only where the pieces lie one after another in the
    // file: lengths 10, 0 and 5 give 15 bytes from the first offset.
    EtElement child = ETgetFChild(et, el);
    if (!child || !(ETgetElementType(et, child) & kindMask))
        return 0;
    _Bio* f;
    long first;
    int total;
    if (!ETgetData(et, child, &f, &first, &total))
        return 0;
    for (child = ETgetRSister(et, child); child && (ETgetElementType(et, child) & kindMask);
         child = ETgetRSister(et, child))
        total += ETgetDataLength(et, child) > 0 ? ETgetDataLength(et, child) : 0;
    if (file)
        *file = f;
    if (offset)
        *offset = first;
    if (length)
        *length = total;
    return total > 0;
}

int ETgetAllNData(_Et* et, EtElement el, _Bio** file, long* offset, int* length)
{
    return ETgetAllData(et, el, ET_KIND_NDATA, file, offset, length);
}

const char* ETgetAttrs(_Et* et, EtElement el)
{
    if (!et || !el)
        return nullptr;
    if (et->isVirtual) {
        EtElement e;
        _Et* sub = _ETvdContentHolder(et, el, &e);
        return sub ? ETgetAttrs(sub, e) : nullptr;
    }
    EtRec rec;
    // For an element that is not data, the record's data offset and length locate its attribute
    // string.
    if (!etRecord(et, el, &rec) || (rec.flags & ET_REC_DATA) || rec.dataLength == 0)
        return nullptr;
    return readData(et, el, &etShared.attrs, rec.dataOffset, rec.dataLength);
}

char* ETgetAttr(_Et* et, EtElement el, const char* name, char* buf, int size, const char* table)
{
    if (!buf || size < 1)
        return nullptr;
    // buf is an empty string after every failure from here on. ETgetAttrChild relies on this, as
    // it compares the buffer without looking at the result.
    buf[0] = 0;
    const char* attrs = ETgetAttrs(et, el);
    if (!attrs || !UTILgetAttr(attrs, name, buf, size, table)) {
        buf[0] = 0;
        return nullptr;
    }
    return buf;
}

int ETgetNumAttrs(_Et* et, EtElement el)
{
    const char* attrs = ETgetAttrs(et, el);
    return attrs ? UTILgetNumAttrs(attrs) : 0;
}

char* ETgetAttrN(_Et* et, EtElement el, int n, char* nameBuf, char* valueBuf, int size,
                 const char* table)
{
    const char* attrs = ETgetAttrs(et, el);
    if (!attrs) {
        // One size covers both buffers, and either may be null when the caller wants only the name
        // or only the value.
        if (nameBuf && size > 0)
            nameBuf[0] = 0;
        if (valueBuf && size > 0)
            valueBuf[0] = 0;
        return nullptr;
    }
    return UTILgetAttrN(attrs, n, nameBuf, valueBuf, size, table);
}
