#include "InfoTypeMgr.h"

#include "GlimLocMgr.h"
#include "WebLocMgr.h"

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
    {"TaskCard", nullptr, nullptr},
    // Help cards of the online books.
    {"KWBHelp", nullptr, nullptr},
    // Manual pages.
    {"ManPage", nullptr, nullptr},
    // Web pages.
    {"URL", InfoTypeCreate<WebLocMgr>, InfoTypeInit<WebLocMgr>},
    // Release notes.
    {"RelNotes", nullptr, nullptr},
    // Multimedia task procedures.
    {"Quorvel", nullptr, nullptr},
    // Application launch.
    {"AppLaunch", nullptr, nullptr},
};

const int InfoTypeMgr::numBuiltinKinds = sizeof builtinKinds / sizeof builtinKinds[0];
