// The keyword index files: stop words, index text, hash table and catalogue (the first four
// parts, base.stop, base.index, base.hash, base.cat) opened and searched for a query (the
// fifth part); then the table is built afresh from the index and the catalogue and searched
// again.
#include "fuzz_support.h"

#include "locations/framework/KeywordIndex.h"

namespace {

void searchAll(KeywordIndex& index, const std::string& base, const std::string& query)
{
    JmStr message;
    if (!index.openIndex(JmStr(base.c_str()), message))
        return;
    KeywordHitArray hits;
    index.search(JmStr(query.c_str()), hits, message);
    index.closeIndex();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 65536)
        return 0;
    std::vector<std::string> parts = fuzz::split(data, size, 5);
    fuzz::writeFile("kw.stop", parts[0]);
    fuzz::writeFile("kw.index", parts[1]);
    fuzz::writeFile("kw.hash", parts[2]);
    fuzz::writeFile("kw.cat", parts[3]);
    std::string base = fuzz::dir() + "/kw";
    std::string query = parts[4].substr(0, parts[4].find('\0'));
    {
        KeywordIndex index;
        searchAll(index, base, query);
    }
    KeywordIndex index;
    JmStr message;
    if (index.buildIndex(JmStr(base.c_str()), message))
        searchAll(index, base, query);
    return 0;
}
