// The sample library's structure files: the version text ("structs"), the trademarks, and
// the How-Do-I table, the index and the topic tree built from the topics, each listing only
// the cookies of locations the database holds.
#ifndef NAVLIB_STRUCTURE_H
#define NAVLIB_STRUCTURE_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "NavlibContent.h"

class NavlibStructure {
public:
    // has answers whether the database holds a cookie; topics left without any are dropped.
    NavlibStructure(const std::string& release, const std::function<bool(const std::string&)>& has);

    std::string structsText() const;
    std::string trademarksText() const;
    std::string howToText() const;
    std::string indexText() const;
    std::string treeText() const;
    // Per cookie, the structure entries that lead to it, as the echo names them: "H" verb "/"
    // noun (blanks as '_'), "I" index concept id, "T" topic node id.
    std::map<std::string, std::vector<std::string>> pointers() const;
    // Writes the five files into the release directory dir.
    bool write(const std::string& dir) const;

private:
    static std::string slug(const std::string& words);
    static std::string joined(const std::vector<std::string>& refs);
    static std::string termId(const std::string& term);
    static std::string indexId(const NavlibTopic& topic);

    std::string _release;
    std::vector<NavlibTopic> _topics;
};

#endif
