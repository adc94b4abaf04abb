/*
 * Turns an array of shelf paths into one list text and back, leaving the text's format to
 * SHLFappend and SHLFsplit so that both directions agree on it.
 */
#include "locations/books/JmShelfList.h"

#include <string>

#include "engine/base/shlf.h"

JmStr jmJoinShelves(const JmStrArray& paths)
{
    std::string list;
    for (unsigned int i = 0; i < paths.length(); i++)
        SHLFappend(list, paths[i], nullptr);
    return JmStr(list.c_str());
}

void jmSplitShelves(const char* list, JmStrArray& paths)
{
    SHLFsplit(
        list, 0,
        [](const char* path, const char*, void* data) {
            static_cast<JmStrArray*>(data)->append(JmStr(path));
            return 0;
        },
        &paths);
}
