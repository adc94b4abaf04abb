#include "locations/brevia/GlossLocMgr.h"

#include "include/AttrValArray.h"
#include "locations/brevia/GlossLoc.h"

namespace {

JmStr glossType("Gloss");
JmStr glossDesc("Glossary term");

} // namespace

GlossLocMgr::GlossLocMgr() : BreviaLocMgr(glossType, glossDesc, BreviaLocMgr::breviaIcon())
{
    _ownInit = 1;
}

GlossLocMgr::~GlossLocMgr() { GlossLocMgr::shutdown(); }

bool GlossLocMgr::init(InfoLocDB*, JmStr& params)
{
    BreviaLocMgr* source = BreviaLocMgr::primary();
    return source && initFromBreviaMgr(source, params);
}

bool GlossLocMgr::initFromBreviaMgr(BreviaLocMgr* source, JmStr& params)
{
    _ownInit = 0;
    _locDB = source->locDB();
    _qvmId = source->qvmId();
    _lib = source->lib();
    _defaultLib = source->libPath();
    _libPath = source->libPath();
    _ildb = nullptr;
    AttrValArray* attrs = parseAttrVals(params);
    JmStr key("glossPath");
    JmStr path = findAttr(*attrs, key);
    delete attrs;
    if (path.length() > 0)
        setGlossPath(path);
    _subsetIDs.removeAll();
    _subsetDescs.removeAll();
    _initialized = true;
    return true;
}

void GlossLocMgr::setGlossPath(JmStr& path)
{
    _glossPath.removeAll();
    unsigned int posn = 0;
    while (posn < path.length()) {
        unsigned int before = posn;
        JmStr item = path.token(posn, ';');
        if (posn == before)
            break;
        if (item.length() > 0)
            _glossPath.append(item);
    }
}

void GlossLocMgr::shutdown()
{
    _initialized = false;
    if (_ownInit)
        return;
    // The engine objects are the online-book manager's: forgotten here, not released.
    _ownInit = 1;
    _glossPath.removeAll();
    _qvmId = nullptr;
    _locDB = nullptr;
    _ildb = nullptr;
    _lib = nullptr;
}

InfoLoc* GlossLocMgr::create(JmStr cookie, JmStrArray* pointers, AttrValArray& attrs)
{
    GlossLoc* loc = new GlossLoc(this, cookie, pointers);
    loc->initFromRep(attrs);
    return loc;
}
