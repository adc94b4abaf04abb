#ifndef TESTS_SRC_SEARCHEDLOCATIONS_H
#define TESTS_SRC_SEARCHEDLOCATIONS_H

// A search through one source, its answer written as text, for the tests of the sources that
// search outside the database.

#include "locations/framework/InfoLoc.h"
#include "locations/framework/InfoLocMgr.h"
#include "locations/framework/QueryNode.h"
#include "locations/framework/QueryParser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Parses text and searches with mgr: every location found (each a dynamic one) described by
// describe, joined by "; "; "null" when the source returns no array.
template <class Loc>
std::string searchDescribed(InfoLocMgr& mgr, const char* text, int maxDocs,
                            const std::function<std::string(Loc&)>& describe)
{
    JmStr error;
    QueryParser parser;
    QueryNode* query = parser.parse(text, error);
    JmStrArray subsets;
    InfoLocArray* found = mgr.search(query, subsets, 0, maxDocs);
    QueryParser::freeQueryNodes(query);
    if (!found)
        return "null";
    std::string out;
    for (unsigned int i = 0; i < found->length(); i++) {
        Loc* loc = static_cast<Loc*>((*found)[i]);
        EXPECT_EQ(InfoLoc::DYNAMIC_LOCID, loc->cookie());
        out += (i ? "; " : "") + describe(*loc);
        delete loc;
    }
    delete found;
    return out;
}

#endif
