/*
 * Gives source kinds their common base: descriptive fields, hooks that do nothing by default,
 * attribute parsing and a search limited to given locations. That search runs the kind's ordinary
 * search, then keeps the locations that contain at least one hit.
 */
#include "locations/framework/InfoLocMgr.h"

#include "locations/framework/AttrValArray.h"

#include <vector>

InfoLocMgr::InfoLocMgr(const JmStr& typeStr, const JmStr& desc, char** icon)
    : _initialized(false), _typeStr(typeStr), _desc(desc), _icon(icon), _cancelSearch(false)
{
}

InfoLocMgr::~InfoLocMgr() = default;

JmStr& InfoLocMgr::typeStr()
{
    return _typeStr;
}

JmStr& InfoLocMgr::desc()
{
    return _desc;
}

char** InfoLocMgr::icon()
{
    return _icon;
}

void InfoLocMgr::setupForSearch()
{
}

JmStrArray& InfoLocMgr::subsetIDs()
{
    return _subsetIDs;
}

JmStrArray& InfoLocMgr::subsetDescs()
{
    return _subsetDescs;
}

void InfoLocMgr::cancelSearch(unsigned char on)
{
    _cancelSearch = on != 0;
}

void InfoLocMgr::checkAvailability(InfoLocArray&)
{
}

void InfoLocMgr::prepareSearch(QueryNode*)
{
}

AttrValArray* InfoLocMgr::parseAttrVals(JmStr& params)
{
    AttrValArray* list = new AttrValArray;
    unsigned int posn = 0;
    while (posn < params.length()) {
        JmStr field = AttrVal::joinedField(params, posn, '|');
        if (field.length() == 0)
            continue;
        AttrVal pair(field);
        list->append(pair);
    }
    return list;
}

// The first pair with this name wins; a missing name and an empty value look the same to the
// caller.
JmStr InfoLocMgr::findAttr(AttrValArray& list, JmStr& name)
{
    for (unsigned int i = 0; i < list.length(); i++) {
        if (list[i].attribute() == name)
            return list[i].value();
    }
    return JmStr();
}

InfoLocArray* InfoLocMgr::searchInLocs(QueryNode* query, InfoLocArray locations,
                                       JmStrArray& subsets, int flags)
{
    InfoLocArray* hits = search(query, subsets, flags, -1);
    if (!hits)
        return nullptr;
    // One mark per given location keeps the result free of repeats and in the order given: for
    // locations A, B, C and hits inside C, A and C again, the result is clones of A and C.
    std::vector<bool> marked(locations.length(), false);
    for (unsigned int h = 0; h < hits->length(); h++) {
        InfoLoc* hit = (*hits)[h];
        for (unsigned int i = 0; i < locations.length(); i++) {
            if (!marked[i] && locations[i]->contains(*hit))
                marked[i] = true;
        }
        // The array does not own its locations, so each hit is deleted here before the array
        // itself.
        delete hit;
    }
    delete hits;
    InfoLocArray* result = new InfoLocArray;
    for (unsigned int i = 0; i < locations.length(); i++) {
        if (marked[i])
            result->append(locations[i]->clone());
    }
    return result;
}

InfoLocArray* InfoLocMgr::searchInLocs(QueryNode* query, InfoLocArray locations)
{
    // Full text is preferred and titles are the fallback; with neither, the result is null rather
    // than an empty list.
    int abilities = searchable();
    if (abilities & SEARCH_FULLTEXT)
        return searchInLocs(query, locations, subsetIDs(), SEARCH_FULLTEXT);
    if (abilities & SEARCH_TITLES)
        return searchInLocs(query, locations, subsetIDs(), SEARCH_TITLES);
    return nullptr;
}
