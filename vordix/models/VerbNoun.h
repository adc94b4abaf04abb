// One task of the How-Do-I structure file: a verb, a noun and the cookies of the locations
// that describe it.
#ifndef VORDIX_VERB_NOUN_H
#define VORDIX_VERB_NOUN_H

#include "jmds/JmStr.h"
#include "jmds/JmStrArray.h"

class VerbNoun {
public:
    VerbNoun();
    VerbNoun(const VerbNoun&) = delete;
    VerbNoun& operator=(const VerbNoun&) = delete;

    // The verb and the noun end at runs of '|'; the rest holds the cookies, cut at runs of
    // blanks, up to the first empty one.
    void initFrom(JmStr line);

    const JmStr& verb() const { return _verb; }
    const JmStr& noun() const { return _noun; }
    int numInfoLocs() const { return static_cast<int>(_cookies.length()); }
    const JmStr& infoLoc(int i) const { return _cookies[static_cast<unsigned int>(i)]; }

private:
    JmStr _verb;
    JmStr _noun;
    JmStrArray _cookies;
};

#endif
