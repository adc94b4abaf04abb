// The location database: a location file (first part) and its key file of cookie/offset
// pairs (second part), a cookie (third part) looked up, then every line read in turn; then the
// manual-page table file (fourth part) over the same file, searched for the third part.
#include "fuzz_support.h"
#include "registry.h"

#include "locations/framework/InfoLoc.h"
#include "locations/framework/InfoLocDB.h"
#include "locations/sources/ManPageHash.h"
#include "locations/sources/ManPageLocMgr.h"

#include <memory>

namespace {

ManPageLocMgr* manPageMgr()
{
    InfoTypeMgr& registry = fuzz::registry();
    for (int i = 0; i < registry.numTypes(); i++)
        if (registry.type(i)->typeStr() == "ManPage")
            return static_cast<ManPageLocMgr*>(registry.type(i));
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 65536)
        return 0;
    std::vector<std::string> parts = fuzz::split(data, size, 4);
    std::string refs = fuzz::writeFile("structs.refs", parts[0]);
    fuzz::writeFile("structs.refs.keys", parts[1]);
    fuzz::writeFile("structs.refs.manpage.hash", parts[3]);
    InfoLocDB db(&fuzz::registry());
    if (!db.init(JmStr(refs.c_str())))
        return 0;
    JmStr key(parts[2].substr(0, parts[2].find('\0')).c_str());
    std::unique_ptr<InfoLoc> found(db.find(key));
    if (db.dbFile() && fseek(db.dbFile(), 0, SEEK_SET) == 0) {
        for (int i = 0; i < 1000; i++) {
            std::unique_ptr<InfoLoc> loc(db.nextInfoLoc(nullptr));
            if (!loc)
                break;
        }
    }
    if (ManPageLocMgr* manPages = manPageMgr()) {
        ManPageHash hash(&db, manPages);
        if (hash.load(".manpage.hash")) {
            InfoLocArray stored;
            hash.findLoc(key, stored);
            for (unsigned int i = 0; i < stored.length(); i++)
                delete stored[i];
        }
    }
    db.shutdown();
    return 0;
}
