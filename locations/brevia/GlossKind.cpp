// The registry lists the glossary-term kind after the online-book kind, whose engine objects
// it borrows.
#include "locations/framework/InfoTypeMgr.h"
#include "locations/brevia/GlossLocMgr.h"

namespace {

const bool glossProvided =
    InfoTypeMgr::provideKind({"Gloss", InfoTypeCreate<GlossLocMgr>, InfoTypeInit<GlossLocMgr>});

} // namespace
