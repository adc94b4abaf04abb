// The registry lists the help-card kind after the online-book kind, whose engine objects it
// borrows.
#include "locations/framework/InfoTypeMgr.h"
#include "locations/brevia/KWBHelpLocMgr.h"

namespace {

const bool helpProvided = InfoTypeMgr::provideKind(
    {"KWBHelp", InfoTypeCreate<KWBHelpLocMgr>, InfoTypeInit<KWBHelpLocMgr>});

} // namespace
