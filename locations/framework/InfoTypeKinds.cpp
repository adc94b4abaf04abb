#include "locations/framework/InfoTypeMgr.h"

#include "locations/sources/AppLaunchLocMgr.h"
#include "locations/sources/GlimLocMgr.h"
#include "locations/sources/ManPageLocMgr.h"
#include "locations/sources/QuorvelLocMgr.h"
#include "locations/sources/RelNotesLocMgr.h"
#include "locations/sources/TaskCardLocMgr.h"
#include "locations/sources/WebLocMgr.h"

// The kinds of source in the order the registry creates them. A kind whose manager is not
// part of this build has no functions; the registry reports it when a configuration names it.
const InfoTypeKind InfoTypeMgr::builtinKinds[] = {
    // Online books.
    {"Brevia", nullptr, nullptr},
    // Glossary terms of the online books.
    {"Gloss", nullptr, nullptr},
    // The web-site search service.
    {"Glim", InfoTypeCreate<GlimLocMgr>, InfoTypeInit<GlimLocMgr>},
    // Task cards.
    {"TaskCard", InfoTypeCreate<TaskCardLocMgr>, InfoTypeInit<TaskCardLocMgr>},
    // Help cards of the online books.
    {"KWBHelp", nullptr, nullptr},
    // Manual pages.
    {"ManPage", InfoTypeCreate<ManPageLocMgr>, InfoTypeInit<ManPageLocMgr>},
    // Web pages.
    {"URL", InfoTypeCreate<WebLocMgr>, InfoTypeInit<WebLocMgr>},
    // Release notes.
    {"RelNotes", InfoTypeCreate<RelNotesLocMgr>, InfoTypeInit<RelNotesLocMgr>},
    // Multimedia task procedures.
    {"Quorvel", InfoTypeCreate<QuorvelLocMgr>, InfoTypeInit<QuorvelLocMgr>},
    // Application launch.
    {"AppLaunch", InfoTypeCreate<AppLaunchLocMgr>, InfoTypeInit<AppLaunchLocMgr>},
};

const int InfoTypeMgr::numBuiltinKinds = sizeof builtinKinds / sizeof builtinKinds[0];
