#include "locations/media/JmHotspot.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

bool isHotSeparator(char c)
{
    return c == ',' || c == ' ' || c == '\t';
}

// The fields of a line: a run of separators ends a field; one at the start leaves the first
// field empty.
std::vector<std::string> hotFields(const char* line)
{
    std::vector<std::string> fields;
    const char* p = line ? line : "";
    while (*p) {
        const char* start = p;
        while (*p && !isHotSeparator(*p))
            p++;
        fields.emplace_back(start, p - start);
        while (*p && isHotSeparator(*p))
            p++;
    }
    return fields;
}

// Coordinates beyond any picture are held at this bound, so that sizes (differences of two
// coordinates) stay ints.
const long HOT_LIMIT = 1000000000;

// The leading decimal number of field i (0 for none).
int hotNumber(const std::vector<std::string>& fields, size_t i)
{
    if (i >= fields.size())
        return 0;
    long value = strtol(fields[i].c_str(), nullptr, 10);
    return static_cast<int>(value < -HOT_LIMIT  ? -HOT_LIMIT
                            : value > HOT_LIMIT ? HOT_LIMIT
                                                : value);
}

} // namespace

JmHotspot::JmHotspot(const char* line) : _x1(0), _y1(0), _x2(0), _y2(0), _hstype(NONE)
{
    std::vector<std::string> fields = hotFields(line);
    _x1 = hotNumber(fields, 0);
    _y1 = hotNumber(fields, 1);
    _x2 = hotNumber(fields, 2);
    _y2 = hotNumber(fields, 3);
    if (fields.size() < 5)
        return;
    const std::string& element = fields[4];
    if (fields.size() == 5) {
        if (element[0] == ':') {
            _hstype = FILE_LINK;
            _attribute = element.c_str() + 1;
        } else {
            _element = element.c_str();
        }
        return;
    }
    std::string attribute = fields[5];
    for (size_t i = 6; i < fields.size(); i++)
        attribute += " " + fields[i];
    if (attribute[0] == '=')
        _hstype = ELEMENT_ID;
    else if (attribute[0] == '/')
        _hstype = TEXT_QUERY;
    _element = element.c_str();
    _attribute = attribute.c_str() + 1;
}

JmHotspot::~JmHotspot() = default;

const char* JmHotspot::className()
{
    return "JmHotspot";
}

void JmHotspot::destroy(JmHotspot* hotspot)
{
    delete hotspot;
}

bool JmHotspot::isHotSpot(int x, int y) const
{
    return _x1 <= x && x <= _x2 && _y1 <= y && y <= _y2;
}

int JmHotspot::appendLines(const JmStr& text, JmHotspotArray& list)
{
    int count = 0;
    unsigned int posn = 0;
    while (posn < text.length()) {
        JmStr token;
        text.token(token, posn, '\n');
        // Files written with CR LF line ends: the CR is no part of the last field (a file
        // name, an id or a text to find).
        std::string line(token.operator char*(), token.length());
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A line of blanks only names no region: it would become an empty one at (0,0).
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#')
            continue;
        list.append(new JmHotspot(line.c_str()));
        count++;
    }
    return count;
}
