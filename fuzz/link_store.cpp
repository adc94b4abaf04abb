// The link store opening a damaged database: the store file (first part) and, when there is a
// second part, the journal a killed writer left beside it. The store is opened for
// reading and writing, every index is walked, cookies and definitions are looked up, and a
// link is added, looked up, removed and the indexes purified, as the navigator does with a
// user's links.
#include "fuzz_support.h"
#include "registry.h"

#include "locations/framework/InfoLoc.h"
#include "locations/framework/InfoLocStore.h"
#include "locations/framework/InfoObj.h"

#include <memory>

namespace {

void countEntry(const char*, RWstoredValue, void* count)
{
    ++*static_cast<long*>(count);
}

void lookUp(InfoLocStore& store, const char* cookie, const char* definition)
{
    std::unique_ptr<InfoLoc> byCookie(store[RWCString(cookie)]);
    std::unique_ptr<InfoLoc> byDefinition(store.find(RWCString(definition)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 65536)
        return 0;
    // A journal left by the last input must not be replayed into this one.
    fuzz::clearDir();
    std::vector<std::string> parts = fuzz::split(data, size, 2);
    std::string path = fuzz::writeFile("links.db", parts[0]);
    if (!parts[1].empty())
        fuzz::writeFile("links.db-journal", parts[1]);
    InfoTypeMgr& registry = fuzz::registry();
    InfoLocStore store(registry);
    RWCString message;
    if (!store.open(message, RWCString(path.c_str()), InfoLocStore::Read, 0))
        return 0;
    long count = 0;
    store.apply(countEntry, &count);
    store.traverse(countEntry, &count);
    store.visitEquivalences(countEntry, &count);
    lookUp(store, "man.ls.1", "ManPage:ls(1)");
    lookUp(store, "", "");

    std::unique_ptr<InfoLoc> loc(
        registry.makeInfoLoc(JmStr("fuzz.link|ManPage|Cmd=fuzz|Title=a link|Section=1")));
    if (loc) {
        InfoObj link(*loc.release());
        store.add(link);
        lookUp(store, "fuzz.link", "ManPage:fuzz(1)");
        store.equate(RWCString("fuzz.link"), RWCString("fuzz.alias"));
        InfoLocStoreQueue aliases;
        store.transfer(link, &aliases);
        store.remove(link);
    }
    store.purify();
    store.close();
    return 0;
}
