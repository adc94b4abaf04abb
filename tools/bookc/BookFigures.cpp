#include "tools/bookc/BookFigures.h"

#include <set>

#include "engine/base/os.h"
#include "engine/base/str.h"
#include "engine/book/et.h"

int bookMissingFigures(_Et* et, const std::string& figuresDir, FILE* out)
{
    std::set<std::string> listed;
    char file[1024];
    EtElement count = ETgetElementCount(et);
    for (EtElement el = 1; el <= count; el++) {
        // An SDATA entity's node holds its text beside its name, no attributes to look in.
        if ((ETgetElementType(et, el) & ET_KIND_SDATA) ||
            !ETgetAttr(et, el, "FILEREF", file, sizeof file, strXtab_upper) || !file[0])
            continue;
        // An absolute name is looked for where it points.
        std::string path = file[0] == '/' ? std::string(file) : figuresDir + "/" + file;
        if (OSfile(path.c_str()) == 1 || !listed.insert(file).second)
            continue;
        fprintf(out, "%s\n", file);
    }
    return (int)listed.size();
}
