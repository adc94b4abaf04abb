// The navigator's settings file (~/.vordixrc): "key=value" lines read into the preferences;
// the preferences written out must read back the same.
#include "fuzz_support.h"

#include "locations/framework/AttrValArray.h"
#include "vordix/controller/VordPrefs.h"

namespace {

JmStr written(const VordPrefs& prefs)
{
    return prefs.rep().rep('\n');
}

VordPrefs readBack(const JmStr& text)
{
    AttrValArray list;
    list.initFromRep(text, '\n');
    VordPrefs prefs;
    prefs.initFromRep(list);
    return prefs;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 16384)
        return 0;
    VordPrefs prefs = readBack(JmStr(fuzz::text(data, size).c_str()));
    JmStr text = written(prefs);
    if (written(readBack(text)) != text)
        fuzz::fail("settings do not read back", static_cast<char*>(text));
    return 0;
}
