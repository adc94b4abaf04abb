// The How-Do-I tasks of the navigation library, read from the How-Do-I structure file: the
// distinct verbs and nouns, each list sorted by byte value, and every pair in file order.
// The same class serves as the tab's highlight set: copied word lists and borrowed pairs.
#ifndef VORDIX_HOW_TO_MODEL_H
#define VORDIX_HOW_TO_MODEL_H

#include "jmds/JmStr.h"
#include "jmds/JmStrArray.h"
#include "vordix/models/VerbNoun.h"
#include "vordix/models/VerbNounArray.h"

class HowToModel {
public:
    HowToModel();
    // Frees the lists only; the pairs are deleted by clear.
    ~HowToModel();
    HowToModel(const HowToModel&) = delete;
    HowToModel& operator=(const HowToModel&) = delete;

    // Fills the model from the kept lines of the file, each ending with a newline; the model
    // then owns its pairs.
    void initFrom(const JmStr& text);

    int numVerbs() const { return static_cast<int>(_verbs.length()); }
    const JmStr& verb(int i) const { return _verbs[static_cast<unsigned int>(i)]; }
    int numNouns() const { return static_cast<int>(_nouns.length()); }
    const JmStr& noun(int i) const { return _nouns[static_cast<unsigned int>(i)]; }
    int numPairs() const { return static_cast<int>(_pairs.length()); }
    VerbNoun* pair(int i) const { return _pairs[static_cast<unsigned int>(i)]; }

    // Index of the equal word in the sorted list, or -1.
    int findVerb(const JmStr& word) const;
    int findNoun(const JmStr& word) const;
    // The first pair in file order of verb(verbIndex) and noun(nounIndex); null when an index
    // is out of range or no pair matches.
    VerbNoun* findVerbNoun(int verbIndex, int nounIndex) const;

    // Borrows the pair: no copy, no duplicate check.
    void addVerbNoun(VerbNoun* pair);
    // This model's word lists become copies of the other's; the pairs stay.
    void cloneWords(const HowToModel* other);
    // Deletes every pair the model points to.
    void clear();

private:
    void deletePairs();

    JmStrArray _verbs;
    JmStrArray _nouns;
    VerbNounArray _pairs;
};

#endif
