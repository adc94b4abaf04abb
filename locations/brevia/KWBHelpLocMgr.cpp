#include "locations/brevia/KWBHelpLocMgr.h"

#include "include/AttrValArray.h"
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

KWBHelpLocMgr::~KWBHelpLocMgr() { KWBHelpLocMgr::shutdown(); }

bool KWBHelpLocMgr::init(InfoLocDB*, JmStr& attrs)
{
    BreviaLocMgr* source = BreviaLocMgr::primary();
    return source && initFromBreviaMgr(source, attrs);
}

bool KWBHelpLocMgr::initFromBreviaMgr(BreviaLocMgr* ilMgr, JmStr& attrs)
{
    _ownInit = 0;
    _qvmId = ilMgr->qvmId();
    _locDB = ilMgr->locDB();
    _lib = ilMgr->lib();
    _ildb = nullptr;
    _defaultLib = ilMgr->libPath();
    _libPath = ilMgr->libPath();
    _subsetIDs.removeAll();
    _subsetDescs.removeAll();
    AttrValArray* parsed = parseAttrVals(attrs);
    JmStr key("helpmapDir");
    JmStr dir = findAttr(*parsed, key);
    delete parsed;
    _helpmapDir = dir.length() > 0 ? dir : JmStr(kHelpmapDir);
    _initialized = true;
    return true;
}

void KWBHelpLocMgr::shutdown()
{
    _initialized = false;
    if (_ownInit)
        return;
    // The engine objects are the online-book manager's: forgotten here, not released.
    _qvmId = nullptr;
    _locDB = nullptr;
    _ildb = nullptr;
    _lib = nullptr;
    _ownInit = 1;
}

InfoLoc* KWBHelpLocMgr::create(JmStr cookie, JmStrArray* pointers, AttrValArray& attrs)
{
    KWBHelpLoc* loc = new KWBHelpLoc(this, cookie, pointers);
    loc->initFromRep(attrs);
    return loc;
}
