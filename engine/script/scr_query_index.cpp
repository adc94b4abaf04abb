// The full-text index as the query functions see it: a query made from a text and its hits
// walked in order.
#include "engine/index/ind_query.h"
#include "engine/script/scrpriv.h"

int _scriptQueryHits(_Index* index, const char* text, ScriptHitProc proc, void* data)
{
    int status = 0;
    _IndexQuery* query = INDEXnewQuery(index, text, &status);
    if (!query)
        return 0;
    _IndexQueryFound found {};
    if (INDEXsetSeq(query, &found) == 0) {
        do {
            if (proc(data, found.startElement))
                break;
        } while (INDEXnextSeq(query, &found) == 0);
    }
    INDEXdestroyQuery(query);
    return 1;
}
