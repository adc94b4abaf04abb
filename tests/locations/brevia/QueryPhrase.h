// A one-word query, as the search parser makes it for a word without wildcards.
#ifndef VORDIX_TESTS_LOCATIONS_BREVIA_QUERYPHRASE_H
#define VORDIX_TESTS_LOCATIONS_BREVIA_QUERYPHRASE_H

#include "locations/framework/QueryNode.h"

inline QueryNode* phrase(const char* word)
{
    QueryNode* node = new QueryNode;
    node->words.append(JmStr(word));
    node->trunc.append(0);
    return node;
}

#endif
