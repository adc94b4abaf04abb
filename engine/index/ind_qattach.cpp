// The index handle's link to the query language's keyword table: every open index holds one
// reference, so the table is read once and dropped with the last index.
#include "engine/index/ind_private.h"
#include "engine/index/ind_qlang.h"

int _INDEXqueryAttach(_Index* index, const char* dataDirectory)
{
    if (index->keywords)
        return 0;
    _INDEX_LUQSinitKeywords(dataDirectory);
    index->keywords = index;
    return 0;
}

void _INDEXqueryDetach(_Index* index)
{
    if (!index->keywords)
        return;
    _INDEX_LUQScleanKeywords();
    index->keywords = nullptr;
}
