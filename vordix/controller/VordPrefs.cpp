/*
 * Converts the navigator's settings to a list of name and value pairs and back. Reading hands each
 * pair to take(), which matches the name and stores the value as a number, a text or a per-release
 * map; writing lists the same names in a fixed order. The names in both directions must agree, or
 * a setting that was saved is not found again on loading.
 */
#include "vordix/controller/VordPrefs.h"

#include <cstdlib>
#include <cstring>

namespace {

// Decimal with leading blanks and a sign; stops at the first other character; 0 without digits.
int decimal(const JmStr& text)
{
    return static_cast<int>(std::strtol(static_cast<char*>(text), nullptr, 10));
}

void appendPair(AttrValArray& list, const char* key, const JmStr& value)
{
    list.append(AttrVal(JmStr(key), value));
}

} // namespace

// The three switches start on, so a switch that the loaded pairs do not name stays on.
VordPrefs::VordPrefs() : initialized(0), saveOnExit(1), checkAvail(1), netAvailable(1)
{
}

void VordPrefs::initFromRep(AttrValArray& list)
{
    for (unsigned int i = 0; i < list.length(); i++)
        take(list[i].attribute(), list[i].value());
}

void VordPrefs::take(const JmStr& key, const JmStr& value)
{
    struct Text {
        const char* key;
        JmStr VordPrefs::*field;
    };
    // A new text setting needs a row here and a pair in rep(), with numKeys raised to match.
    static const Text texts[] = {
        {"browser", &VordPrefs::browser},
        {"glimHost", &VordPrefs::glimHost},
        {"lib", &VordPrefs::lib},
        {"os", &VordPrefs::os},
        {"tcLib", &VordPrefs::tcLib},
        {"quorVelPath", &VordPrefs::quorVelPath},
        {"relNotesPath", &VordPrefs::relNotesPath},
        {"defBreviaLib", &VordPrefs::defBreviaLib},
        {"defManPath", &VordPrefs::defManPath},
    };
    const char* k = key;
    if (!std::strcmp(k, "saveOnExit"))
        saveOnExit = decimal(value);
    else if (!std::strcmp(k, "checkAvail"))
        checkAvail = decimal(value);
    else if (!std::strcmp(k, "netAvailable"))
        netAvailable = decimal(value);
    else if (!std::strcmp(k, "breviaMap"))
        breviaMap.initFromRep(value, '|');
    else if (!std::strcmp(k, "manPathMap"))
        manPathMap.initFromRep(value, '|');
    else
        for (const Text& t : texts)
            if (!std::strcmp(k, t.key))
                this->*t.field = value;
}

AttrValArray VordPrefs::rep() const
{
    AttrValArray list;
    appendPair(list, "saveOnExit", JmStr(saveOnExit, "%d"));
    appendPair(list, "checkAvail", JmStr(checkAvail, "%d"));
    appendPair(list, "netAvailable", JmStr(netAvailable, "%d"));
    appendPair(list, "browser", browser);
    appendPair(list, "glimHost", glimHost);
    appendPair(list, "lib", lib);
    appendPair(list, "os", os);
    appendPair(list, "tcLib", tcLib);
    appendPair(list, "quorVelPath", quorVelPath);
    appendPair(list, "relNotesPath", relNotesPath);
    appendPair(list, "defBreviaLib", defBreviaLib);
    // The maps are joined with '|' because the settings file separates its pairs with line breaks;
    // a map such as "5.3=|6.2=" so stays on one line.
    appendPair(list, "breviaMap", breviaMap.rep('|'));
    appendPair(list, "defManPath", defManPath);
    appendPair(list, "manPathMap", manPathMap.rep('|'));
    return list;
}
