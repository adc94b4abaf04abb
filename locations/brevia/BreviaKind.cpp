// The registry lists the online-book kind; its manager lives in this module, above the
// framework, and is supplied when the library loads.
#include "locations/framework/InfoTypeMgr.h"
#include "locations/brevia/BreviaLocMgr.h"

namespace {

const bool breviaProvided =
    InfoTypeMgr::provideKind({"Brevia", InfoTypeCreate<BreviaLocMgr>, InfoTypeInit<BreviaLocMgr>});

} // namespace
