// The query parser: the words typed into a search field, turned into phrases.
#include "fuzz_support.h"

#include "locations/framework/QueryNode.h"
#include "locations/framework/QueryParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 4096)
        return 0;
    static QueryParser parser;
    JmStr error;
    QueryNode* head = parser.parse(JmStr(fuzz::text(data, size).c_str()), error);
    QueryParser::freeQueryNodes(head);
    return 0;
}
