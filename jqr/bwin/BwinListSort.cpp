// The order of book lines: by name, or by the status column (larger counts first, "   --"
// and blank statuses last), names deciding between equal statuses.
#include <stdlib.h>
#include <strings.h>

#include "jqr/bwin/BwinList.h"

namespace {

std::string namePart(const std::string& line, int sorter)
{
    if (sorter > 0)
        return line.size() > BWIN_NAME_START ? line.substr(BWIN_NAME_START) : std::string();
    return line;
}

int compareNames(const std::string& a, const std::string& b, int sorter)
{
    return strcasecmp(namePart(a, sorter).c_str(), namePart(b, sorter).c_str());
}

bool blankStatus(const std::string& status)
{
    return status.find_first_not_of(' ') == std::string::npos;
}

// Negative when status a goes first.
int compareStatus(const std::string& a, const std::string& b)
{
    if (blankStatus(a) != blankStatus(b))
        return blankStatus(a) ? 1 : -1;
    bool dashA = a == "   --", dashB = b == "   --";
    if (dashA != dashB)
        return dashA ? 1 : -1;
    long countA = atol(a.c_str()), countB = atol(b.c_str());
    return countA > countB ? -1 : countA < countB ? 1 : 0;
}

} // namespace

bool _BWINlistBefore(const std::string& a, const std::string& b, int sorter)
{
    if (sorter == BWIN_SORT_NAME || sorter == -BWIN_SORT_NAME)
        return compareNames(a, b, sorter) < 0;
    if (sorter == BWIN_SORT_STATUS) {
        std::string statusA = a.substr(0, 5), statusB = b.substr(0, 5);
        if (statusA != statusB)
            return compareStatus(statusA, statusB) < 0;
    }
    return compareNames(a, b, sorter > 0 ? sorter : -1) < 0;
}
