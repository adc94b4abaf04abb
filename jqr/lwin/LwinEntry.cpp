/*
 * Converts between a function with its fields and the one-line text "function(field,...)", and
 * moves lists of such lines to and from files. LWINformatEntry escapes what LWINparseEntry would
 * take for a separator, so the two must change together. LWINacceptEntry uses the same parser as a
 * pure check on outside bytes.
 */
#include "jqr/lwin/LwinEntry.h"

#include <string.h>

#include <string>

#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "platform/ostrel/savedoor.h"

namespace {

const char ESCAPE = '\\';

bool needsEscape(char c)
{
    // Parentheses need no escape: the parser goes by the first "(" and the final ")", so those
    // inside a field stay plain text.
    return c == ',' || c == ESCAPE;
}

} // namespace

int LWINformatEntry(char* out, size_t size, const char* name, const char* const* fields, int count)
{
    if (!out || size == 0)
        return -1;
    out[0] = '\0';
    // Room for the entry's characters, the closing parenthesis included.
    size_t limit = size - 1 < (size_t)LWIN_ENTRY_MAX ? size - 1 : (size_t)LWIN_ENTRY_MAX;
    std::string entry = name ? name : "";
    entry += '(';
    // A name that does not fit with both parentheses gives -1 and an empty out, while fields that
    // do not fit are cut or dropped.
    if (entry.size() + 1 > limit)
        return -1;
    bool full = false;
    for (int i = 0; i < count && !full; i++) {
        if (i > 0) {
            if (entry.size() + 2 > limit)
                break;
            entry += ',';
        }
        for (const char* p = fields && fields[i] ? fields[i] : ""; *p; p++) {
            size_t unit = needsEscape(*p) ? 2 : 1;
            // An escape and its character count as one unit and are not split. With size 8, name
            // "f" and field "abcdef" the result is "f(abcd)", seven characters and the NUL.
            if (entry.size() + unit + 1 > limit) {
                full = true;
                break;
            }
            if (unit == 2)
                entry += ESCAPE;
            entry += *p;
        }
    }
    entry += ')';
    memcpy(out, entry.c_str(), entry.size() + 1);
    return (int)entry.size();
}

int LWINparseEntry(const char* entry, char* name, size_t nameSize, _Ilist* fields)
{
    if (name && nameSize)
        name[0] = '\0';
    if (!entry)
        return 0;
    size_t length = strnlen(entry, LWIN_ENTRY_MAX + 1);
    const char* open = (const char*)memchr(entry, '(', length);
    // A found "(" proves that length is at least 1, so reading entry[length - 1] is in bounds.
    if (length > LWIN_ENTRY_MAX || !open || open == entry || entry[length - 1] != ')')
        return 0;
    size_t nameLength = (size_t)(open - entry);
    if (nameLength > LWIN_NAME_MAX || (name && nameLength >= nameSize))
        return 0;
    if (name) {
        memcpy(name, entry, nameLength);
        name[nameLength] = '\0';
    }
    // The arguments: after the "(" up to the closing ")".
    const char* end = entry + length - 1;
    if (open + 1 > end)
        return 0;
    std::string field;
    for (const char* p = open + 1;; p++) {
        // The last field is added at end, so "f()" yields one empty field and "f(a\,b,c)" yields
        // "a,b" and "c".
        if (p == end || *p == ',') {
            if (fields)
                ILISTaddL(fields, field.c_str(), nullptr);
            field.clear();
            if (p == end)
                break;
            continue;
        }
        // A backslash before any other character is kept as it stands.
        if (*p == ESCAPE && p + 1 < end && needsEscape(p[1]))
            p++;
        field += *p;
    }
    return 1;
}

int LWINacceptEntry(const unsigned char* data, long length, char* out, size_t size)
{
    if (!out || size == 0)
        return 0;
    out[0] = '\0';
    if (!data || length <= 0 || length > LWIN_ENTRY_MAX || (size_t)length >= size)
        return 0;
    // Control bytes are refused, NUL and line feed among them: a NUL would cut the text short, and
    // a line feed would split the entry in a saved file.
    for (long i = 0; i < length; i++)
        if (data[i] < 0x20 || data[i] == 0x7f)
            return 0;
    memcpy(out, data, (size_t)length);
    out[length] = '\0';
    if (!LWINparseEntry(out, nullptr, 0, nullptr)) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

// After a piece that filled the buffer: takes the line end that follows it, if one does, so
// that a line exactly as long as an entry gives no empty entry after it.
static void _LWINtakeLineEnd(FILE* in)
{
    // A lone carriage return also counts as a line end; the character after it is pushed back for
    // the next read.
    int c = getc(in);
    if (c == '\r') {
        c = getc(in);
        if (c != '\n' && c != EOF)
            ungetc(c, in);
    } else if (c != '\n' && c != EOF) {
        ungetc(c, in);
    }
}

bool LWINsaveEntries(const char* path, _Ilist* entries, char* why, int size, int folder)
{
    // folder is the directory handle that a relative path is opened against.
    _SaveDoor* save = SAVEDOORopenAt(folder, path, SAVEDOOR_DOCUMENT, why, size);
    if (!save)
        return false;
    int count = ILISTinqPosnL(entries);
    for (int i = 1; i <= count; i++) {
        const char* entry = ILISTinqNameN(entries, i);
        fprintf(SAVEDOORstream(save), "%s\n", entry ? entry : "");
    }
    return SAVEDOORcommit(save, why, size) == 0;
}

bool LWINreadEntries(FILE* in, _Ilist* entries)
{
    char line[LWIN_ENTRY_MAX + 1];
    int length;
    while ((length = OSreadLine(in, line, sizeof line)) >= 0) {
        // A NUL byte is in no text: the file is no query list.
        if (strlen(line) != (size_t)length)
            return false;
        // Lines are added unparsed, and those read before a failure stay in entries.
        ILISTaddL(entries, line, nullptr);
        if (length == LWIN_ENTRY_MAX)
            _LWINtakeLineEnd(in);
    }
    return true;
}
