/*
 * Stores a string as a count and its raw bytes, so embedded null bytes survive, and rebuilds it in
 * a temporary so that a failed restore leaves both the string and the file offset unchanged.
 */
#include "platform/rw/RWCString.h"

#include "platform/rw/RWFile.h"

#include <climits>

bool RWCString::saveOn(RWFile& file) const
{
    if (_s.size() > static_cast<size_t>(INT_MAX))
        return false;
    return file.Write(static_cast<int>(_s.size())) && file.Write(_s.data(), _s.size());
}

bool RWCString::restoreFrom(RWFile& file)
{
    RWoffset at = file.CurOffset();
    int count = 0;
    if (!file.Read(count))
        return false;
    // The length comes from the file: check it against the file before allocating.
    if (count < 0 || count > file.Size() - file.CurOffset()) {
        file.SeekTo(at);
        return false;
    }
    std::string s(static_cast<size_t>(count), '\0');
    if (!file.Read(&s[0], s.size())) {
        file.SeekTo(at);
        return false;
    }
    _s.swap(s);
    return true;
}
