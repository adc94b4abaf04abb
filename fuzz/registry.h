// The location kinds of this build, made once per process the way the navigator's default
// configuration makes them, for the targets that read location texts.
#ifndef FUZZ_REGISTRY_H
#define FUZZ_REGISTRY_H

#include "locations/framework/InfoTypeMgr.h"

namespace fuzz {

inline InfoTypeMgr& registry()
{
    static InfoTypeMgr* made = [] {
        InfoTypeMgr* r = new InfoTypeMgr;
        JmStrArray configs;
        for (const char* config :
             {"Glim|netAvailable=0", "TaskCard|defaultOS=6.2", "ManPage|path=/m",
              "URL|netAvailable=0", "RelNotes|path=/r", "Quorvel|breviaLib=/b", "AppLaunch"})
            configs.append(config);
        r->init("", configs);
        return r;
    }();
    return *made;
}

} // namespace fuzz

#endif
