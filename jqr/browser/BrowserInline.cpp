// Inline objects in the flow of the text: raster pictures, text files, vector pictures,
// equations and the owner's custom windows. Each is made once, kept in the cache
// (BrowserInlineCache.cpp), drawn at the pen, and recorded as a layout record of its own so
// that exposes and scrolling can draw it again.
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/base/utlattr.h"
#include "engine/book/et.h"
#include "engine/index/ind_query.h"
#include "jqr/browser/browser_inline.h"
#include "jqr/browser/browser_private.h"
#include "jqr/cgm/Cgm.h"
#include "jqr/eqn/Eqn.h"
#include "engine/styles/styles.h"
#include "jqr/pdraw/Pdraw.h"
#include "jqr/raster/Raster.h"
#include "platform/ostrel/readdoor.h"

namespace {

enum {
    ATTR_MAX = 256, // longest file name or target read from a specification
    SMALL_ATTR_MAX = 64, // "scale" and "maxheight"
    PATH_QUERY = 93 // "#query"
};

// The file an inline figure's arguments name; 0 when they name none, -1 when it is refused.
int inlineFile(const Browser* b, unsigned long eid, const char* arguments, std::string* path)
{
    return _BROWSERderiveRasterFilename(b->inlineFiles, b->et, eid, arguments, path);
}

// Why a figure's file could not be used: the door's reason when it cannot be opened as a file
// (missing, a pipe, a folder, a device), else that it holds no figure of the kind.
std::string unusable(const std::string& path, const char* kind)
{
    std::string why;
    int fd = RDopen(path.c_str(), &why);
    if (fd >= 0) {
        close(fd);
        why = path + ": holds no " + kind + " this viewer reads";
    }
    return why;
}

} // namespace

void _BROWSERinline(Render*, void* view, const char* name, const char* arguments, unsigned long eid,
                    int width, int* x, int* y, int* maxY, int offset, int passFlags)
{
    static_cast<Browser*>(view)->_renderInline(name, arguments, eid, width, x, y, maxY,
                                               RENDER_INLINE, offset, passFlags);
}

const char* _BROWSERparseInlineScript(const char* field, char* name, size_t size)
{
    size_t length = 0;
    const char* rest = nullptr;
    const char* word = Render::splitInline(field, &length, &rest);
    if (size > 0) {
        size_t n = word ? std::min(length, size - 1) : 0;
        if (n)
            memcpy(name, word, n);
        name[n] = '\0';
    }
    return word ? rest : nullptr;
}

int _BROWSERderiveRasterFilename(const InlineFiles& files, _Et* et, unsigned long eid,
                                 const char* arguments, std::string* path)
{
    char value[ATTR_MAX];
    if (!arguments || !UTILgetAttr(arguments, "filename", value, sizeof value, nullptr) || !*value)
        return 0;
    if (files.resolve(et, eid, value, path))
        return 1;
    *path = value;
    return -1;
}

void Browser::addInlineRoot(const char* folder)
{
    inlineFiles.addRoot(folder);
}

bool Browser::_inlineOf(unsigned long eid, std::string* name, std::string* rest)
{
    _StyleStruct* style = _style(eid);
    const char* field = style ? STYLESinqStringItem(style, STYLE_INLINE) : nullptr;
    char word[ATTR_MAX];
    const char* after = _BROWSERparseInlineScript(field, word, sizeof word);
    if (!after)
        return false;
    *name = word;
    *rest = after;
    return true;
}

namespace {

// Objects are drawn in the element's colour, or in the query-hit style's when the element
// holds hits.
void setInlineColour(Browser* b, unsigned long eid, _StyleStruct* style)
{
    _StyleStruct* hit = b->lookupQuery && INDEXgetBooleanFreq(b->lookupQuery, eid) > 0
                            ? b->_style(eid, PATHget(PATH_QUERY))
                            : nullptr;
    b->pdraw->setForeground(b->_inqForeground(hit ? hit : style));
}

// Makes (without a cached object) and draws the object of that kind; null for none, for a
// text file and for an unknown kind.
void* placeByKind(Browser* b, const char* name, void* cached, const char* arguments,
                  unsigned long eid, _StyleStruct* style, int width, int* x, int* y, int* maxY,
                  int passFlags)
{
    if (strcasecmp(name, "raster") == 0)
        return b->_inlineRaster(cached, arguments, eid, width, x, y, maxY, passFlags);
    if (strcasecmp(name, "text") == 0)
        return b->_inlineText(nullptr, arguments, eid, width, x, y, maxY, passFlags);
    if (strcasecmp(name, "vector") == 0)
        return b->_inlineCgm(cached, arguments, eid, width, x, y, maxY, passFlags);
    if (strcasecmp(name, "custom") == 0)
        return b->_inlineCustom(cached, arguments, eid, width, x, y, maxY, passFlags);
    if (strcasecmp(name, "equation") != 0)
        return nullptr;
    // A display equation (one that starts its own line) keeps its natural height.
    int size = style ? STYLESinqIntegerItem(style, STYLE_FONT_SIZE) : 0;
    char before = style ? STYLESinqCharItem(style, STYLE_BREAK_BEFORE) : 0;
    int lineHeight = !style || before == 'l' || before == 't'
                         ? 0
                         : STYLESinqIntegerItem(style, STYLE_LINE_SPACING);
    return b->_inlineEqn(cached, arguments, eid, width, size, lineHeight, x, y, maxY, passFlags);
}

} // namespace

int Browser::_renderInline(const char* name, const char* arguments, unsigned long eid, int width,
                           int* x, int* y, int* maxY, int makeRecord, int offset, int passFlags,
                           int* made)
{
    if (made)
        *made = 0;
    // An inline named alone ("equation") has no arguments after its name: it still stands.
    if (!name || !*name || !arguments)
        return 0;
    bool isText = strcasecmp(name, "text") == 0;
    // A text inline resumed inside itself has been shown already.
    if (isText && offset != 0)
        return 1;
    std::string key = _inlineKey(name, arguments, eid);
    void* cached = ILISTinqDataByFName(inlineList, key.c_str());
    int x0 = *x, y0 = *y;
    bool measuring = passFlags & RENDER_MEASURE;
    _StyleStruct* style = _style(eid);
    if (!measuring && pdraw && style)
        setInlineColour(this, eid, style);
    startDrawingWait();
    *y -= offset;
    void* object =
        placeByKind(this, name, cached, arguments, eid, style, width, x, y, maxY, passFlags);
    endDrawingWait();

    int bottomY = std::max(y0, *maxY);
    if (flags & BROWSER_PAGING_UP)
        _checkRecordOnPageUp(eid, RENDER_INLINE, bottomY - y0 + 1, x0);
    if (object && object != cached)
        _cacheInline(key, object);
    char inColumn = (passFlags & RENDER_IN_COLUMNS) != 0;
    if (!measuring && makeRecord) {
        _BrowserGeomRec rec = {};
        rec.kind = RENDER_INLINE;
        rec.eid = eid;
        rec.offset = offset;
        rec.x1 = x0;
        rec.y1 = rec.lineTop = y0;
        rec.x2 = *x;
        rec.y2 = bottomY;
        rec.inColumn = inColumn;
        _BrowserGeomRec* kept = _keep(rec);
        if (object && object == activeRaster && !activeRasterRec)
            activeRasterRec = kept;
    }
    if (made)
        *made = object != nullptr;
    // A text file is met whole, as a line of its own: it cannot be shown from inside.
    if ((flags & BROWSER_RECORD_SEARCH) && (object || isText))
        _checkRecord(eid, 0, RENDER_INLINE, inColumn, x0, y0, *maxY, y0, 0);
    return isText;
}

void Browser::_redrawInline(_BrowserGeomRec* rec, int passFlags)
{
    std::string name, rest;
    if (!_inlineOf(rec->eid, &name, &rest))
        return;
    int x = rec->x1, y = rec->y1, maxY = rec->y1;
    _renderInline(name.c_str(), rest.c_str(), rec->eid, rec->x2 - rec->x1, &x, &y, &maxY, 0,
                  (int)rec->offset, passFlags);
}

void* Browser::_inlineRaster(void* object, const char* arguments, unsigned long eid, int width,
                             int* x, int* y, int* maxY, int passFlags)
{
    Raster* raster = static_cast<Raster*>(object);
    bool measuring = passFlags & RENDER_MEASURE;
    if (!raster) {
        std::string path;
        int file = inlineFile(this, eid, arguments, &path);
        if (file <= 0)
            return file ? _inlineUnshown(path, RDwhy(path.c_str()), eid, x, y, maxY, passFlags)
                        : nullptr;
        raster = new Raster(pg, pcolors, pdraw);
        int loaded = raster->loadFile(path.c_str(), 0, 0);
        if (loaded != 0) {
            delete raster;
            if (loaded == -4) {
                ERRraise(figureErr, ENGINE_ERR_OUT_OF_MEMORY_FOR, path.c_str());
                return nullptr;
            }
            return _inlineUnshown(path, unusable(path, "picture"), eid, x, y, maxY, passFlags);
        }
        char scale[SMALL_ATTR_MAX] = "", maxHeight[SMALL_ATTR_MAX] = "";
        UTILgetAttr(arguments, "scale", scale, sizeof scale, nullptr);
        UTILgetAttr(arguments, "maxheight", maxHeight, sizeof maxHeight, nullptr);
        char fit = (char)tolower((unsigned char)scale[0]);
        int widthLimit = fit == 't' || fit == 'y' ? width : 0;
        int heightLimit = std::max(0, atoi(maxHeight));
        // Scaled once, when made: later layouts reuse the reduced picture.
        if (widthLimit > 0 || heightLimit > 0)
            raster->scaleAndSave(widthLimit, heightLimit);
    }
    if (!measuring && !inlineExposeOnly && raster->depth == 8) {
        if (!activeRaster) {
            activeRaster = raster;
            activeRasterRec = nullptr;
            raster->showActive(1, 0);
        } else if (activeRaster == raster) {
            raster->showActive(1, 0);
        } else if (activeRasterRec && activeRasterRec->y1 <= *y) {
            raster->showActive(0, 0);
        } else {
            // The one nearest the top is active: a raster drawn above takes the state over.
            inlineExposeOnly = 1;
            activeRaster->showActive(0, 1);
            inlineExposeOnly = 0;
            activeRaster = raster;
            activeRasterRec = nullptr;
            raster->showActive(1, 0);
        }
    }
    if (inlineExposeOnly && raster != activeRaster)
        return raster;
    int h = raster->render(measuring ? nullptr : pdraw, *x - hOffset, *y, width, 0);
    *x += width;
    *y += h;
    *maxY = *y;
    return raster;
}

void* Browser::_inlineText(void*, const char* arguments, unsigned long eid, int, int* x, int* y,
                           int* maxY, int passFlags)
{
    std::string path;
    int file = inlineFile(this, eid, arguments, &path);
    if (file <= 0)
        return file ? _inlineUnshown(path, RDwhy(path.c_str()), eid, x, y, maxY, passFlags)
                    : nullptr;
    std::string text, why;
    if (!InlineFiles::readText(path, &text, &why))
        return _inlineUnshown(path, why, eid, x, y, maxY, passFlags);
    if (text.empty())
        return nullptr;
    // A file that starts with a NUL would show nothing at all: it holds no text.
    if (text[0] == '\0')
        return _inlineUnshown(path, path + ": holds no text this viewer reads", eid, x, y, maxY,
                              passFlags);
    // The file's pieces are drawn as the element's text but are not the element's: they make
    // no records of their own. A text with a NUL ends there, as the renderer reads it.
    flags |= BROWSER_INLINE_TEXT;
    render->drawText(_style(eid), eid, &text[0], BROWSER_MARGIN, layoutWidth - BROWSER_MARGIN, 0,
                     viewHeight, x, y, maxY, passFlags);
    flags &= ~(unsigned long)BROWSER_INLINE_TEXT;
    return nullptr;
}

// A figure whose file cannot be used is said once, with the file and the reason, and leaves its
// name in the page where it would stand, so that the reader sees what is missing.
void* Browser::_inlineUnshown(const std::string& path, const std::string& why, unsigned long eid,
                              int* x, int* y, int* maxY, int passFlags)
{
    if (figuresReported.insert(why).second)
        ERRraise(figureErr, ENGINE_ERR_FILE_UNREADABLE, why.c_str());
    size_t slash = path.rfind('/');
    std::string shown =
        "[" + path.substr(slash == std::string::npos ? 0 : slash + 1) + ": cannot be shown]";
    flags |= BROWSER_INLINE_TEXT;
    render->drawText(_style(eid), eid, &shown[0], BROWSER_MARGIN, layoutWidth - BROWSER_MARGIN, 0,
                     viewHeight, x, y, maxY, passFlags);
    flags &= ~(unsigned long)BROWSER_INLINE_TEXT;
    return nullptr;
}

void* Browser::_inlineCgm(void* object, const char* arguments, unsigned long eid, int width, int* x,
                          int* y, int* maxY, int passFlags)
{
    Cgm* picture = static_cast<Cgm*>(object);
    if (!picture) {
        std::string path;
        int file = inlineFile(this, eid, arguments, &path);
        if (file <= 0)
            return file ? _inlineUnshown(path, RDwhy(path.c_str()), eid, x, y, maxY, passFlags)
                        : nullptr;
        picture = new Cgm(pg, pcolors, pfonts);
        if (picture->loadFile(path.c_str(), 0, 0) != 0) {
            delete picture;
            return _inlineUnshown(path, unusable(path, "vector picture"), eid, x, y, maxY,
                                  passFlags);
        }
    }
    bool measuring = passFlags & RENDER_MEASURE;
    int h = picture->render(measuring ? nullptr : pdraw, *x - hOffset, *y, width, viewHeight - *y,
                            clipRect[0], clipRect[1], clipRect[2], clipRect[3]);
    if (h >= 0) {
        *x += width;
        *y += h;
        *maxY = *y;
    }
    return picture;
}

void* Browser::_inlineEqn(void* object, const char* arguments, unsigned long eid, int width,
                          int fontSize, int lineHeight, int* x, int* y, int* maxY, int passFlags)
{
    Eqn* eqn = static_cast<Eqn*>(object);
    if (!eqn) {
        std::string path;
        int file = inlineFile(this, eid, arguments, &path);
        if (file < 0)
            return _inlineUnshown(path, RDwhy(path.c_str()), eid, x, y, maxY, passFlags);
        _Bio* data = nullptr;
        long start = 0;
        int length = 0;
        if (!file && !InlineFiles::elementData(et, eid, arguments, &data, &start, &length, &path))
            return nullptr;
        eqn = new Eqn(pg, pfonts, pcolors);
        int loaded = file ? eqn->loadFile(path.c_str()) : eqn->loadRegion(data, start, length);
        if (loaded != 0) {
            ERRraise(nullptr, ENGINE_ERR_FILE_UNREADABLE, path.c_str());
            delete eqn;
            return nullptr;
        }
    }
    bool measuring = passFlags & RENDER_MEASURE;
    int w = width, h = lineHeight;
    eqn->render(measuring ? nullptr : pdraw, fontSize, *x - hOffset, *y, width, &w, &h);
    *x += w;
    // A short equation inside a taller line keeps the line's depth.
    *maxY = std::max(*maxY, *y + h);
    return eqn;
}

void* Browser::_inlineCustom(void* object, const char* arguments, unsigned long, int width, int* x,
                             int* y, int* maxY, int passFlags)
{
    BrowserCustomInline* custom = static_cast<BrowserCustomInline*>(object);
    if (custom) {
        if (inlineRepositionProc)
            inlineRepositionProc(this, clientData, arguments, width, custom->window, custom->data);
    } else if (inlineCreateProc) {
        WinObj* window = nullptr;
        void* data = nullptr;
        if (inlineCreateProc(this, clientData, arguments, drawArea, width, &window, &data)) {
            custom = (BrowserCustomInline*)OScalloc(sizeof *custom);
            if (!custom) {
                ERRraise(nullptr, ENGINE_ERR_MEMORY_EXHAUSTED, "custom inline");
                if (inlineRemoveProc)
                    inlineRemoveProc(this, clientData, window, data);
                return nullptr;
            }
            custom->window = window;
            custom->data = data;
        }
    }
    if (!custom)
        return nullptr;
    if (custom->window) {
        if (!(passFlags & RENDER_MEASURE)) {
            if (*y < 0)
                custom->window->map();
            custom->window->move(*x - hOffset, *y);
            custom->window->map();
        }
        int gx, gy, gw, gh;
        custom->window->getGeometry(&gx, &gy, &gw, &gh);
        *x += gw;
        *y += gh;
        *maxY = *y;
    }
    return custom;
}
