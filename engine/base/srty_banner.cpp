// The product banner and the locale's notice files, printed on standard error.
#include "engine/base/srty.h"

#include "engine/base/os.h"
#include "engine/base/path.h"

#include <stdio.h>

namespace {

// Prints the fixed product lines and, separately, a notice file from the data directory, both
// through OSprintfnl. The two functions share no state, and each closes its text with an empty
// line.
enum { NOTICE_ROW = 56, NOTICE_LINE_SIZE = 256 };

const char* const legal_notice = "Licensed software: use and copying only under its licence.";
const char* const maker_line = "The Vordix project";
const char* const rights_line = "All rights reserved.";

} // namespace

void SRTYcopyright(const char* product, const char* version, const char* date)
{
    // A null date leaves the date out; an empty one stands for the build date.
    if (!date)
        OSprintfnl("%s %s", product, version);
    else
        OSprintfnl("%s %s, %s", product, version, *date ? date : OSgetBuildDate());
    OSprintfnl("%s", legal_notice);
    OSprintfnl("Issue #%ld", OSgetIssueNumber(0));
    OSprintfnl("%s", maker_line);
    OSprintfnl("%s", rights_line);
    OSprintfnl("%s", "");
}

void SRTYnotice(const char* dataDir, const char* name)
{
    char path[PATH_BUFSIZE];
    // Without a path or a readable file nothing is printed, not even the closing empty line.
    if (!PATHsprintf(path, NOTICE_ROW, dataDir ? dataDir : "", name))
        return;
    FILE* stream = OSfopen(path, "r");
    if (!stream)
        return;
    char line[NOTICE_LINE_SIZE];
    while (OSreadLine(stream, line, NOTICE_LINE_SIZE) >= 0)
        OSprintfnl("%s", line);
    OSprintfnl("%s", "");
    OSfclose(stream);
}
