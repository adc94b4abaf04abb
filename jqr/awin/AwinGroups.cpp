/*
 * Writes filter groups to a file and reads them back, one line of text per group. AWINgroupLine
 * shortens a group until its line fits the reader's buffer, AWINwriteGroups sends those lines
 * through the save door, and AWINreadGroups finds the name in a line and leaves the rest to
 * AWINparseFilter.
 */
#include "jqr/awin/AwinGroups.h"

#include <stdio.h>
#include <string.h>

#include "engine/base/os.h"
#include "engine/base/utlattr.h"
#include "platform/ostrel/savedoor.h"

namespace {

std::string lineOf(const std::string& groupName, const AwinFilter& filter)
{
    std::string name = groupName.substr(0, AWIN_NAME_MAX);
    char quote = name.find('\'') == std::string::npos ? '\'' : '"';
    if (quote == '"') {
        std::string kept;
        for (char c : name)
            if (c != '"')
                kept += c;
        name = kept;
    }
    return std::string("filtername=") + quote + name + quote + " " + AWINcomposeFilter(filter);
}

} // namespace

std::string AWINgroupLine(const AwinGroup& group)
{
    // A reader takes AWIN_LINE_MAX characters a line: the longest of name and patterns gives way, so
    // that the line is never read back as two.
    std::string name = group.name.substr(0, AWIN_NAME_MAX);
    AwinFilter filter = group.filter;
    filter.title = filter.title.substr(0, AWIN_PATTERN_MAX);
    filter.owner = filter.owner.substr(0, AWIN_PATTERN_MAX);
    std::string line = lineOf(name, filter);
    // Three plain texts of 63 characters with default settings and empty dates make 340
    // characters, 151 of them fixed. The loop takes one character at a time, the name first on a
    // tie, and ends at 34, 34 and 35, exactly 254.
    while (line.size() > AWIN_LINE_MAX) {
        std::string* longest = &name;
        if (filter.title.size() > longest->size())
            longest = &filter.title;
        if (filter.owner.size() > longest->size())
            longest = &filter.owner;
        longest->resize(longest->size() - 1);
        line = lineOf(name, filter);
    }
    return line;
}

bool AWINwriteGroups(const char* path, const std::vector<AwinGroup>& groups, char* why, int size,
                     int folder)
{
    _SaveDoor* save = SAVEDOORopenAt(folder, path, SAVEDOOR_DOCUMENT, why, size);
    if (!save)
        return false;
    for (const AwinGroup& group : groups)
        fprintf(SAVEDOORstream(save), "%s\n", AWINgroupLine(group).c_str());
    return SAVEDOORcommit(save, why, size) == 0;
}

// Appends to groups, and on a damaged line leaves those already read in place. A caller should
// read into a list of its own and use it only on true, as Awin::_open does.
bool AWINreadGroups(const char* path, std::vector<AwinGroup>* groups)
{
    FILE* in = path ? OSfopen(path, "r") : nullptr;
    if (!in)
        return false;
    // Room for the longest line, its line end and the terminator.
    char line[AWIN_LINE_MAX + 2];
    // Starts true so that a file without groups reads as an empty list, not as damaged.
    bool named = true;
    while (OSreadLine(in, line, sizeof line) >= 0) {
        if (!line[strspn(line, " \t")])
            continue;
        AwinGroup group;
        char name[AWIN_NAME_MAX + 1] = "";
        UTILgetAttr(line, "filtername", name, sizeof name, nullptr);
        // Every group is saved with its name: a line without one is no group's, the file damaged.
        named = *name != '\0';
        if (!named)
            break;
        group.name = name;
        AWINparseFilter(line, &group.filter);
        groups->push_back(group);
    }
    OSfclose(in);
    return named;
}
