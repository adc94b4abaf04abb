// Sources for the search-tab tests, made by a registry from parameters such as
// "type=X|search=3|subsets=a,b": the type, the searchable() bits and the sub-type ids (each
// described as "Kind " and its id). Each records the searches it was asked for and what the
// interrupt dialog said meanwhile; a hook can act while a search runs.
#ifndef SEARCH_KIND_H
#define SEARCH_KIND_H

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "locations/framework/AttrValArray.h"
#include "locations/framework/InfoTypeMgr.h"
#include "ResultKind.h"
#include "platform/wf/WfSharedDialogs.h"

class SearchMgr : public ResultMgr {
public:
    struct Call {
        std::vector<std::string> subsets;
        int flags;
        int maxDocs;
        std::string dialogText;
        bool dialogPosted;
    };

    SearchMgr() : ResultMgr("", 0) { }

    using ResultMgr::init;
    // False without a type, so that the registry leaves unconfigured kinds out.
    bool init(InfoLocDB*, JmStr& params)
    {
        AttrValArray* list = parseAttrVals(params);
        JmStr typeKey("type"), searchKey("search"), subsetsKey("subsets");
        _typeStr = findAttr(*list, typeKey);
        _desc = _typeStr;
        abilities = std::atoi(findAttr(*list, searchKey));
        JmStr ids = findAttr(*list, subsetsKey);
        delete list;
        unsigned int posn = 0;
        while (posn < ids.length()) {
            JmStr id = ids.token(posn, ',');
            _subsetIDs.append(id);
            _subsetDescs.append("Kind " | id);
        }
        return _typeStr.length() > 0;
    }

    InfoLocArray* search(QueryNode* query, JmStrArray& subsets, int flags, int maxDocs) override
    {
        WfInterruptDialog* dialog = getTheInterruptDialog();
        Call call {
            {}, flags, maxDocs, dialog->messageText(), dialog->isPosted() || dialog->isPending()};
        for (unsigned int i = 0; i < subsets.length(); i++)
            call.subsets.push_back(std::string(subsets[i]));
        calls.push_back(call);
        if (whileSearching)
            whileSearching(*this);
        InfoLocArray* hits = ResultMgr::search(query, subsets, flags, maxDocs);
        if (hits->length() == 0) {
            delete hits;
            return nullptr;
        }
        return hits;
    }

    bool cancelled() const { return _cancelSearch; }

    std::vector<Call> calls;
    std::function<void(SearchMgr&)> whileSearching;
};

// A registry over five configurable kinds "K0" to "K4": each configuration string
// "Kn|type=...|..." makes one source, in kind order.
class SearchRegistry {
public:
    explicit SearchRegistry(const std::vector<std::string>& configs) : registry(kinds, 5)
    {
        JmStrArray list;
        for (const std::string& c : configs)
            list.append(c.c_str());
        registry.init("", list);
    }
    SearchMgr* mgr(int i) { return static_cast<SearchMgr*>(registry.type(i)); }

    InfoTypeMgr registry;

private:
    static constexpr InfoTypeKind kinds[] = {
        {"K0", InfoTypeCreate<SearchMgr>, InfoTypeInit<SearchMgr>},
        {"K1", InfoTypeCreate<SearchMgr>, InfoTypeInit<SearchMgr>},
        {"K2", InfoTypeCreate<SearchMgr>, InfoTypeInit<SearchMgr>},
        {"K3", InfoTypeCreate<SearchMgr>, InfoTypeInit<SearchMgr>},
        {"K4", InfoTypeCreate<SearchMgr>, InfoTypeInit<SearchMgr>},
    };
};

#endif
