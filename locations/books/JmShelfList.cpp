#include "locations/books/JmShelfList.h"

#include <cstring>

namespace {

const char kSeparators[] = ":; \t";
const char kEscape = '\\';

} // namespace

JmStr jmJoinShelves(const JmStrArray& paths)
{
    JmStr list;
    for (unsigned int i = 0; i < paths.length(); i++) {
        for (const char* c = paths[i]; *c; c++) {
            if (*c == kEscape || strchr(kSeparators, *c))
                list.append(kEscape);
            list.append(*c);
        }
        list.append(';');
    }
    return list;
}

void jmSplitShelves(const char* list, JmStrArray& paths)
{
    if (!list || strchr(kSeparators, *list))
        return;
    JmStr path;
    for (const char* c = list; *c; c++) {
        if (*c == kEscape && c[1]) {
            path.append(*++c);
        } else if (strchr(kSeparators, *c)) {
            if (path.length())
                paths.append(path);
            path = JmStr();
        } else {
            path.append(*c);
        }
    }
    if (path.length())
        paths.append(path);
}
