// Filter-group files: one line per user group, "filtername='NAME' " followed by the group's
// filter text (AwinFilter.h), in list order. Names are quoted like the filter's values, so a
// file always reads back to the groups written; lines are at most 254 characters, and a
// longer line is read as several. Exports are annotation-list files of the working copy.
// Private to the annotation window's module (its files and tests).
#ifndef VORDIX_JQR_AWIN_AWINGROUPS_H
#define VORDIX_JQR_AWIN_AWINGROUPS_H

#include <fcntl.h>

#include <string>
#include <vector>

#include "jqr/awin/AwinFilter.h"

struct _Annot;

struct AwinGroup {
    std::string name;
    AwinFilter filter;
};

// The longest line: a reader takes 255 characters with the line end.
enum { AWIN_LINE_MAX = 254, AWIN_NAME_MAX = 63 };

// Through the save door; false (the old file untouched, why set to the file and the reason)
// when the save fails.
bool AWINwriteGroups(const char* path, const std::vector<AwinGroup>& groups, char* why, int size,
                     int folder = AT_FDCWD);
// False when the file cannot be opened, or is damaged: a line that is not blank and names no
// group.
bool AWINreadGroups(const char* path, std::vector<AwinGroup>* groups);
// The group's line (without its end).
std::string AWINgroupLine(const AwinGroup& group);

#endif
