#include "vordix/models/IndexConcept.h"

namespace {

// An all-blank field stands for an empty one: the file's writer keeps empty fields from
// vanishing between separators by writing a single blank.
void emptyIfBlank(JmStr& field)
{
    if (field.skip(0, ' ') == field.length())
        field = JmStr();
}

} // namespace

IndexConcept::IndexConcept() : _num(0), _parent(nullptr)
{
}

void IndexConcept::initFrom(JmStr line)
{
    unsigned int pos = 0;
    line.token(_uniqueID, pos, '|');
    line.token(_concept, pos, '|');
    line.token(_text, pos, '|');
    emptyIfBlank(_text);
    line.token(_parentID, pos, '|');
    emptyIfBlank(_parentID);
    JmStr cookie;
    for (line.token(cookie, pos, " \n"); cookie.length() > 0; line.token(cookie, pos, " \n"))
        _infoLocs.append(cookie);
}

void IndexConcept::addChild(IndexConcept* child)
{
    _children.append(child);
}

int IndexConcept::numSubtreeInfoLocs() const
{
    int count = numInfoLocs();
    for (int i = 0; i < numChildren(); i++)
        count += child(i)->numInfoLocs();
    return count;
}

JmStr IndexConcept::closedDesc() const
{
    int count = numSubtreeInfoLocs();
    if (count == 0)
        return _concept;
    return _concept | " [" | JmStr(count, "%d") | "]";
}
