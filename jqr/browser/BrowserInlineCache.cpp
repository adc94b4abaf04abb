// The cache of made inline objects: decoding pictures and equations is dear, so the four made
// last are kept by the key of their specification and reused by every later layout. Also the
// active raster, and the custom windows that follow the records when the view scrolls.
#include <string.h>
#include <strings.h>

#include <X11/Intrinsic.h>

#include <string>
#include <vector>

#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/base/tree.h"
#include "engine/base/utlattr.h"
#include "jqr/browser/browser_inline.h"
#include "jqr/browser/browser_private.h"
#include "jqr/cgm/Cgm.h"
#include "jqr/eqn/Eqn.h"
#include "jqr/raster/Raster.h"

namespace {

// A null key matches nothing. Only the length of kind is compared, without regard to case, so a
// whole key such as "Raster filename=a" still counts as "raster".
bool startsWith(const char* key, const char* kind)
{
    return key && strncasecmp(key, kind, strlen(kind)) == 0;
}

bool ownData(const char* arguments)
{
    char value[256];
    return !UTILgetAttr(arguments, "filename", value, sizeof value, nullptr) &&
           !UTILgetAttr(arguments, "target", value, sizeof value, nullptr);
}

} // namespace

// The name comes first so that _clearInline can tell the object's type from the key's beginning.
// For element 7, "custom" with arguments "a=1" gives "custom a=1 ceid=7"; customOf builds the same
// form by hand, so the two must change together.
std::string Browser::_inlineKey(const char* name, const char* arguments, unsigned long eid) const
{
    std::string key = std::string(name) + " " + arguments;
    // A custom object belongs to one element, and so does an equation made of the element's
    // own data (no file, no target); the others are shared by every element that names the
    // same arguments.
    if (strcmp(name, "custom") == 0 || (strcasecmp(name, "equation") == 0 && ownData(arguments)))
        key += " ceid=" + std::to_string(eid);
    return key;
}

// The cache owns the object from here on and frees it through _clearInline. If the limit is four,
// a fifth entry pushes out one. An active raster in last place ends the loop, so the list can stay
// above the limit until a later call.
void Browser::_cacheInline(const std::string& key, void* object)
{
    ILISTaddF(inlineList, key.c_str(), object);
    // Objects found again stay where they are, so the one made first goes first.
    while (ILISTinqPosnL(inlineList) > BROWSER_INLINE_CACHE &&
           ILISTinqDataL(inlineList) != activeRaster) {
        void* oldest = ILISTinqDataL(inlineList);
        // The name is copied before the entry is deleted, because _clearInline still needs it to
        // choose the right destructor.
        std::string oldKey = ILISTinqNameL(inlineList);
        ILISTdelL(inlineList);
        _clearInline(oldest, oldKey.c_str());
    }
}

// Frees the object but leaves its list entry alone, so each caller must delete the entry as well.
// The list holds untyped pointers, and the key's prefix alone decides the cast: a key that does
// not fit its object would run the wrong destructor.
void Browser::_clearInline(void* object, const char* key)
{
    if (!object)
        return;
    if (startsWith(key, "raster")) {
        // The active pointers are dropped before the delete, so they never refer to a freed
        // raster.
        if (object == activeRaster) {
            activeRaster = nullptr;
            activeRasterRec = nullptr;
        }
        delete static_cast<Raster*>(object);
    } else if (startsWith(key, "vector")) {
        delete static_cast<Cgm*>(object);
    } else if (startsWith(key, "equation")) {
        delete static_cast<Eqn*>(object);
    } else if (startsWith(key, "custom")) {
        BrowserCustomInline* custom = static_cast<BrowserCustomInline*>(object);
        if (custom->window)
            custom->window->unmap();
        // The client's procedure gets the window and its data while the structure that holds them
        // still exists; the free must stay last.
        if (inlineRemoveProc)
            inlineRemoveProc(this, clientData, custom->window, custom->data);
        OSfree(custom);
    }
}

void Browser::_clearInlines()
{
    activeRaster = nullptr;
    activeRasterRec = nullptr;
    ILISTstartSequence(inlineList, 1);
    char* key;
    void* object;
    while (ILISTnextSequence(inlineList, &key, &object))
        _clearInline(object, key);
    // The entries go only after the walk, since the walk reads its keys and objects from them.
    ILISTreset(inlineList);
}

// Vectors and equations stay cached whatever the arguments. Custom objects are only unmapped and
// keep their entries, so a later layout can find them again.
void Browser::_resetInlines(char clearRasters, char unmapCustoms)
{
    // The mark is taken off first, because the loop below may delete this very raster.
    if (activeRaster)
        activeRaster->showActive(0, 0);
    activeRaster = nullptr;
    activeRasterRec = nullptr;
    // Names are gathered and deleted after the loop, so the list does not change while it is being
    // walked.
    std::vector<std::string> gone;
    ILISTstartSequence(inlineList, 1);
    char* key;
    void* object;
    while (ILISTnextSequence(inlineList, &key, &object)) {
        if (clearRasters && startsWith(key, "raster")) {
            _clearInline(object, key);
            gone.push_back(key);
        } else if (unmapCustoms && startsWith(key, "custom")) {
            BrowserCustomInline* custom = static_cast<BrowserCustomInline*>(object);
            if (custom->window)
                custom->window->unmap();
        }
    }
    for (const std::string& key : gone)
        ILISTdelByFName(inlineList, key.c_str());
}

// Looks only forward from the old record and takes the first other raster that is already cached
// and 8 deep; nothing is decoded here. Returns null, with no raster active, when none follows.
_BrowserGeomRec* Browser::_replaceCurActiveRaster()
{
    if (!activeRasterRec)
        return nullptr;
    if (activeRaster)
        activeRaster->showActive(0, 0);
    _BrowserGeomRec* from = activeRasterRec;
    activeRaster = nullptr;
    activeRasterRec = nullptr;
    TREEstartSeq(geomTree, from);
    void* item;
    while (TREEnextSeq(geomTree, &item)) {
        _BrowserGeomRec* r = (_BrowserGeomRec*)item;
        std::string name, rest;
        if (r == from || r->kind != RENDER_INLINE || !_inlineOf(r->eid, &name, &rest) ||
            strcasecmp(name.c_str(), "raster") != 0)
            continue;
        Raster* raster = static_cast<Raster*>(ILISTinqDataByFName(
            inlineList, _inlineKey(name.c_str(), rest.c_str(), r->eid).c_str()));
        if (!raster || raster->depth != 8)
            continue;
        activeRaster = raster;
        activeRasterRec = r;
        // The flag is up just for this one call, so later drawing does not see it.
        inlineExposeOnly = 1;
        raster->showActive(1, 1);
        inlineExposeOnly = 0;
        break;
    }
    return activeRasterRec;
}

namespace {

BrowserCustomInline* customOf(_Ilist* cache, const char* name, const char* arguments,
                              unsigned long eid)
{
    if (!cache)
        return nullptr;
    std::string key = std::string(name) + " " + arguments + " ceid=" + std::to_string(eid);
    return static_cast<BrowserCustomInline*>(ILISTinqDataByFName(cache, key.c_str()));
}

} // namespace

// Hides the window but keeps the cached object; freeing is left to _clearInline.
void Browser::_removeCustomInline(unsigned long eid, const char* name, const char* arguments)
{
    BrowserCustomInline* custom = customOf(inlineList, name, arguments, eid);
    if (custom && custom->window)
        custom->window->unmap();
}

void Browser::_repositionCustomInline(unsigned long eid, const char* name, const char* arguments,
                                      int dy)
{
    BrowserCustomInline* custom = customOf(inlineList, name, arguments, eid);
    if (!custom || !custom->window || !custom->window->widget ||
        !XtIsManaged(custom->window->widget))
        return;
    int x, y, width, height;
    custom->window->getGeometry(&x, &y, &width, &height);
    // Only y changes: a window at y 100 moved with dy -24 lands at 76.
    custom->window->move(x, y + dy);
}

void Browser::_inlineRecordMoved(_BrowserGeomRec* rec, int dy)
{
    std::string name, rest;
    if (_inlineOf(rec->eid, &name, &rest) && startsWith(name.c_str(), "custom"))
        _repositionCustomInline(rec->eid, name.c_str(), rest.c_str(), dy);
}

void Browser::_inlineRecordDropped(_BrowserGeomRec* rec)
{
    std::string name, rest;
    if (rec->kind == RENDER_INLINE && _inlineOf(rec->eid, &name, &rest) &&
        startsWith(name.c_str(), "custom"))
        _removeCustomInline(rec->eid, name.c_str(), rest.c_str());
    // The search for a successor starts at this record, so it must still be in geomTree when this
    // runs.
    if (rec == activeRasterRec)
        _replaceCurActiveRaster();
}
