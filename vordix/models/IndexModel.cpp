#include "vordix/models/IndexModel.h"

#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

std::string_view viewOf(const JmStr& s)
{
    return std::string_view(s, s.length());
}

} // namespace

IndexModel::IndexModel()
{
}

IndexModel::~IndexModel()
{
    deleteConcepts();
}

void IndexModel::deleteConcepts()
{
    for (unsigned int i = 0; i < _concepts.length(); i++)
        delete _concepts[i];
    _concepts.removeAll();
    _dict.removeAll();
}

void IndexModel::initFrom(const JmStr& text)
{
    deleteConcepts();
    parseLines(text);
    linkParents();
}

void IndexModel::parseLines(const JmStr& text)
{
    // Room for every line up front keeps loading linear in the size of the file.
    unsigned int lines = text.cnt('\n') + 1;
    _concepts.setMaxLength(lines);
    _dict.setMaxLength(lines);
    unsigned int pos = 0;
    JmStr line;
    for (text.token(line, pos, '\n'); line.length() > 0; text.token(line, pos, '\n')) {
        IndexConcept* concept = new IndexConcept;
        concept->initFrom(line);
        _concepts.append(concept);
        if (concept->_parentID.length() == 0)
            _dict.append(ConceptDictEntry(concept));
    }
    _dict.setMaxLength(_dict.length());
}

// A parent is the nearest earlier term with the parent id; a table of the latest term per id
// finds it without searching back through the file.
void IndexModel::linkParents()
{
    int n = numConcepts();
    std::vector<int> parentOf(static_cast<size_t>(n), -1);
    std::vector<unsigned int> childCount(static_cast<size_t>(n), 0);
    std::unordered_map<std::string_view, int> latest;
    latest.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) {
        IndexConcept* concept = concepts(i);
        concept->_num = i;
        if (concept->_parentID.length() > 0) {
            auto found = latest.find(viewOf(concept->_parentID));
            if (found != latest.end()) {
                parentOf[static_cast<size_t>(i)] = found->second;
                childCount[static_cast<size_t>(found->second)]++;
            }
            concept->_parentID = JmStr();
        }
        latest[viewOf(concept->_uniqueID)] = i;
    }
    for (int i = 0; i < n; i++)
        if (childCount[static_cast<size_t>(i)])
            concepts(i)->_children.setMaxLength(childCount[static_cast<size_t>(i)]);
    for (int i = 0; i < n; i++) {
        int p = parentOf[static_cast<size_t>(i)];
        if (p >= 0) {
            concepts(i)->_parent = concepts(p);
            concepts(p)->addChild(concepts(i));
        }
    }
}

IndexConcept* IndexModel::findConceptByID(const JmStr& id) const
{
    for (unsigned int i = 0; i < _concepts.length(); i++)
        if (_concepts[i]->uniqueID() == id)
            return _concepts[i];
    return nullptr;
}

JmStr IndexModel::getPrefix(int entry, int n) const
{
    const JmStr& name = dictEntry(entry).conceptName();
    if (name.length() <= static_cast<unsigned int>(n))
        return name;
    return name.head(static_cast<unsigned int>(n));
}

int IndexModel::numInCommon(const JmStr& a, const JmStr& b)
{
    unsigned int n = 0;
    while (n < a.length() && n < b.length() && a[n] == b[n])
        n++;
    return static_cast<int>(n);
}

// Bisection for the first entry whose key (the name cut to the text's length) is not below
// the text; when that entry does not begin with the text, its predecessor wins if it shares
// at least as many leading characters.
IndexConcept* IndexModel::findConceptByPrefix(JmStr text) const
{
    text.lower();
    int n = static_cast<int>(text.length());
    if (numDictEntries() == 0)
        return nullptr;
    int lo = 0;
    int hi = numDictEntries() - 1;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (compare(text, getPrefix(mid, n)) <= 0)
            hi = mid;
        else
            lo = lo == mid ? hi : mid;
    }
    JmStr key = getPrefix(lo, n);
    if (key != text && lo > 0 && numInCommon(text, getPrefix(lo - 1, n)) >= numInCommon(text, key))
        lo--;
    return dictEntry(lo).concept();
}
