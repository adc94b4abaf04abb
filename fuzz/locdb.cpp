// The location database: a location file (first part) and its key file of cookie/offset
// pairs (second part), a cookie (third part) looked up, then every line read in turn.
#include "fuzz_support.h"
#include "registry.h"

#include "include/InfoLoc.h"
#include "include/InfoLocDB.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 65536)
        return 0;
    std::vector<std::string> parts = fuzz::split(data, size, 3);
    std::string refs = fuzz::writeFile("structs.refs", parts[0]);
    fuzz::writeFile("structs.refs.keys", parts[1]);
    InfoLocDB db(&fuzz::registry());
    if (!db.init(JmStr(refs.c_str())))
        return 0;
    std::unique_ptr<InfoLoc> found(db.find(JmStr(parts[2].substr(0, parts[2].find('\0')).c_str())));
    if (db.dbFile() && fseek(db.dbFile(), 0, SEEK_SET) == 0) {
        for (int i = 0; i < 1000; i++) {
            std::unique_ptr<InfoLoc> loc(db.nextInfoLoc(nullptr));
            if (!loc)
                break;
        }
    }
    db.shutdown();
    return 0;
}
