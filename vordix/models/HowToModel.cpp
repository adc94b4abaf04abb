/*
 * Loads verb and noun pairs from text, one per line, and answers lookups on them. initFrom fills
 * the pair list and, through two WordSets, the sorted lists of distinct verbs and nouns. Callers
 * work with indexes into those lists, which findVerbNoun turns back into words to search the
 * pairs. The pairs are held by pointer and deleted by deletePairs; the word lists are separate
 * copies.
 */
#include "vordix/models/HowToModel.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

// Distinct words gathered while loading, in first-seen order; they point into the pairs'
// own texts, which outlive the loading.
class WordSet {
public:
    explicit WordSet(size_t expected) { _seen.reserve(expected); }

    void add(const JmStr& word)
    {
        std::string_view w(word, word.length());
        // Just the first sighting of a word is appended, so three pairs with the same verb give
        // one entry.
        if (_seen.insert(w).second)
            _words.push_back(w);
    }

    // Sorted by unsigned byte value, as strcmp orders them.
    void sortInto(JmStrArray& list)
    {
        std::sort(_words.begin(), _words.end());
        list.removeAll();
        list.setMaxLength(static_cast<unsigned int>(_words.size()));
        for (std::string_view w : _words)
            list.append(JmStr(w.data(), static_cast<unsigned int>(w.size())));
    }

private:
    std::unordered_set<std::string_view> _seen;
    std::vector<std::string_view> _words;
};

int findIn(const JmStrArray& list, const JmStr& word)
{
    for (unsigned int i = 0; i < list.length(); i++)
        if (list[i] == word)
            return static_cast<int>(i);
    return -1;
}

} // namespace

HowToModel::HowToModel()
{
}

HowToModel::~HowToModel()
{
}

void HowToModel::deletePairs()
{
    // The array holds plain pointers, so the pairs are deleted one by one before it is emptied.
    for (unsigned int i = 0; i < _pairs.length(); i++)
        delete _pairs[i];
    _pairs.removeAll();
}

void HowToModel::initFrom(const JmStr& text)
{
    deletePairs();
    // Room for every line up front, and sets for the distinct words, keep loading linear in
    // the size of the file.
    unsigned int lines = text.cnt('\n') + 1;
    _pairs.setMaxLength(lines);
    WordSet verbs(lines), nouns(lines);
    unsigned int pos = 0;
    JmStr line;
    // Loading ends at the first empty line, whether that is the end of the text or a blank line in
    // the middle. Empty text yields no pairs and empties both word lists.
    for (text.token(line, pos, '\n'); line.length() > 0; text.token(line, pos, '\n')) {
        VerbNoun* pair = new VerbNoun;
        pair->initFrom(line);
        _pairs.append(pair);
        verbs.add(pair->verb());
        nouns.add(pair->noun());
    }
    verbs.sortInto(_verbs);
    nouns.sortInto(_nouns);
}

int HowToModel::findVerb(const JmStr& word) const
{
    return findIn(_verbs, word);
}

int HowToModel::findNoun(const JmStr& word) const
{
    return findIn(_nouns, word);
}

VerbNoun* HowToModel::findVerbNoun(int verbIndex, int nounIndex) const
{
    if (verbIndex < 0 || verbIndex >= numVerbs() || nounIndex < 0 || nounIndex >= numNouns())
        return nullptr;
    const JmStr& v = verb(verbIndex);
    const JmStr& n = noun(nounIndex);
    // A linear search in load order, so the first of several equal pairs is returned.
    for (unsigned int i = 0; i < _pairs.length(); i++)
        if (_pairs[i]->verb() == v && _pairs[i]->noun() == n)
            return _pairs[i];
    return nullptr;
}

void HowToModel::addVerbNoun(VerbNoun* pair)
{
    // The model takes the pair over, and deletePairs will delete it. The word lists are not
    // updated, so findVerbNoun finds the pair only if both its words are already listed.
    _pairs.append(pair);
}

void HowToModel::cloneWords(const HowToModel* other)
{
    // Copies the words without the pairs, so an index means the same word in both models while
    // this one keeps its own pairs.
    _verbs = other->_verbs;
    _nouns = other->_nouns;
}

void HowToModel::clear()
{
    // The word lists stay, so indexes remain valid and new pairs can be added against them.
    deletePairs();
}
