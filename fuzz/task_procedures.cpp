// The task-procedure catalogues: "script field title" lines of each catalogue folder, looked
// up by title. The input is one catalogue; its first line's title (and a few fixed ones) are
// looked for.
#include "fuzz_support.h"

#include "locations/framework/JmStrExt.h"
#include "locations/sources/QuorvelLoc.h"
#include "locations/sources/QuorvelLocMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 65536)
        return 0;
    static QuorvelLocMgr* mgr = [] {
        QuorvelLocMgr* made = new QuorvelLocMgr();
        JmStr config(("defaultPath=" + fuzz::dir() + "|breviaLib=/books").c_str());
        made->init(nullptr, config);
        return made;
    }();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzz::writeFile("procedures/catalog", bytes);
    std::string firstTitle = bytes.substr(0, bytes.find('\n'));
    for (int field = 0; field < 2; field++) {
        size_t blank = firstTitle.find_first_of(" \t");
        firstTitle = blank == std::string::npos ? "" : firstTitle.substr(blank + 1);
    }
    QuorvelLoc loc(mgr, InfoLoc::DYNAMIC_LOCID, nullptr);
    for (const std::string& title :
         {firstTitle, std::string("Adding a Printer"), std::string("")}) {
        loc.init(JmStr(title.substr(0, title.find('\0')).c_str()));
        JmStr script;
        loc.findTitle(script);
    }
    return 0;
}
