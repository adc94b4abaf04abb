/*
 * Makes help cards from stored attributes, working on what it borrows from the primary online-book
 * manager. That manager must therefore exist before init, which otherwise returns false and
 * changes nothing.
 */
#include "locations/brevia/KWBHelpLocMgr.h"

#include "locations/framework/AttrValArray.h"
#include "locations/brevia/KWBHelpLoc.h"

namespace {

const char kHelpmapDir[] = "/usr/share/help";
JmStr helpType("KWBHelp");
JmStr helpDesc("KWB Help Card");

} // namespace

KWBHelpLocMgr::KWBHelpLocMgr()
    : BreviaLocMgr(helpType, helpDesc, BreviaLocMgr::breviaIcon()), _helpmapDir(kHelpmapDir)
{
    _ownInit = 1;
}

KWBHelpLocMgr::~KWBHelpLocMgr()
{
    // A virtual call from a destructor would not reach a derived override either; the qualified
    // name makes that plain.
    KWBHelpLocMgr::shutdown();
}

bool KWBHelpLocMgr::init(InfoLocDB*, JmStr& attrs)
{
    BreviaLocMgr* source = BreviaLocMgr::primary();
    return source && initFromBreviaMgr(source, attrs);
}

bool KWBHelpLocMgr::initFromBreviaMgr(BreviaLocMgr* ilMgr, JmStr& attrs)
{
    borrowFrom(ilMgr);
    AttrValArray* parsed = parseAttrVals(attrs);
    JmStr key("helpmapDir");
    JmStr dir = findAttr(*parsed, key);
    delete parsed;
    // A missing or empty helpmapDir attribute brings back the default folder.
    _helpmapDir = dir.length() > 0 ? dir : JmStr(kHelpmapDir);
    _initialized = true;
    return true;
}

void KWBHelpLocMgr::shutdown()
{
    forgetBorrowed();
}

InfoLoc* KWBHelpLocMgr::create(JmStr cookie, JmStrArray* pointers, AttrValArray& attrs)
{
    KWBHelpLoc* loc = new KWBHelpLoc(this, cookie, pointers);
    // The result is ignored, so a card whose book or help id cannot be resolved is still returned.
    loc->initFromRep(attrs);
    return loc;
}
