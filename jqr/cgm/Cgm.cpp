// The CGM view: construction, loading a file, child views and pictures.
#include "jqr/cgm/Cgm.h"

#include <cmath>
#include <initializer_list>
#include <cstdlib>
#include <cstring>

#include "cgmlib/meta/meta.h"
#include "cgmlib/zv/zv.h"
#include "cgmlib/zv/zv_parse.h"
#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "jqr/cgm/CgmData.h"
#include "jqr/include/mgr.h"
#include "jqr/mgr/MgrCanvas.h"
#include "jqr/pcolors/Pcolors.h"
#include "jqr/pdraw/Pdraw.h"
#include "jqr/pg/Pg.h"

namespace {

const int kDefaultSize = 350;


} // namespace

// Both constructors call this after their initializer lists, because the resource lookup needs _pg
// already set. The record comes from calloc, so its pointers start null, its flags clear and its
// origin at 0,0. If that allocation fails, _data stays null, which is why the other methods test
// it first.
void Cgm::init()
{
    _data = static_cast<_CgmData*>(std::calloc(1, sizeof(_CgmData)));
    if (_data)
        _data->textList = ILISTnew(0, 1, nullptr, nullptr);
    _clientData = nullptr;
    _pdraw = nullptr;
    _flags = 0;
    for (int& r : _rubber)
        r = -1;
    int restrict = 0;
    if (_pg)
        _pg->getResource("restrictRubberRect", & restrict);
    if (restrict > 0)
        _flags |= 1;
}

Cgm::Cgm(Pg* pg, Pcolors* colors, Pfonts* fonts)
    : Graphic(pg, GRAPHIC_CGM), _pg(pg), _colors(colors), _fonts(fonts), _data(nullptr),
      _callback(nullptr), _canvas(nullptr), _parent(nullptr)
{
    init();
}

// _canvas decides later behaviour: only with a canvas does loadFile create a Pdraw of its own, and
// unloadFile deletes _pdraw only in that case.
Cgm::Cgm(Pg* pg, Pcolors* colors, Pfonts* fonts, WinObj* parent, Callback callback)
    : Graphic(pg, "cgm", parent, 11, GRAPHIC_CGM), _pg(pg), _colors(colors), _fonts(fonts),
      _data(nullptr), _callback(callback), _canvas(nullptr), _parent(parent)
{
    init();
    MgrSwin::addCallback(1, &Cgm::_CGMhandleSwin, this);
    _canvas = getCanvas("cgm_draw");
    if (_canvas) {
        for (int kind : {1, 2, 0})
            _canvas->addCallback(kind, &Cgm::_CGMhandleDraw, this);
    }
    if (_data)
        _data->canvas = _canvas;
}

Cgm::~Cgm()
{
    // A zoom view with a parent marks a view filled by loadCgm, whose file record belongs to
    // another view. It must go through unloadCgm, since unloadFile would free that record while
    // its owner still uses it. A child already orphaned by its owner has a null zv and file, so it
    // takes the other branch, which then finds no file to free.
    if (_data && _data->file && _data->zv && _data->zv->parent) {
        _eraseParentRect();
        unloadCgm();
    } else {
        unloadFile();
    }
    if (_data) {
        _CGMfreeTextList(_data);
        _CGMolfDestroy(_data);
        ILISTdestroy(_data->textList);
        std::free(_data->driverTable);
        std::free(_data);
    }
}

void Cgm::_loadPreferences()
{
    _CgmFile* f = _data->file;
    f->fontPreference = 0;
    // One byte longer than the limit passed below, so the text stays terminated even when all ten
    // characters are filled.
    char value[11] = {0};
    if (_pg && _pg->getResource("cgmFont", value, 10)) {
        if (!std::strcmp(value, "stroke"))
            f->fontPreference = 2;
        else if (!std::strcmp(value, "system"))
            f->fontPreference = 1;
    }
}

// Each failure after the record is attached goes through unloadFile, which copes with a half-built
// record because calloc left the unset members null.
int Cgm::loadFile(const char* path, int width, int height)
{
    if (!path)
        return -2;
    if (!_data)
        return -4;
    unloadFile();
    auto* f = static_cast<_CgmFile*>(std::calloc(1, sizeof(_CgmFile)));
    if (!f)
        return -4;
    _data->file = f;
    _data->cgm = this;
    f->fp = OSfopenChecked(path, "r");
    if (!f->fp) {
        unloadFile();
        return -2;
    }
    if (!cgm::meta_valid_cgm(f->fp)) {
        unloadFile();
        return -3;
    }
    // The validity check has moved the file position, and the header scan below moves it again, so
    // each reader is given the file from its start.
    std::rewind(f->fp);
    double x1, y1, x2, y2;
    cgm::meta_get_cgm_info(f->fp, &f->name, &f->description, &x1, &y1, &x2, &y2);
    // An extent without width has no aspect either.
    if (y2 == y1 || x2 == x1) {
        unloadFile();
        return -3;
    }
    std::rewind(f->fp);
    f->meta = cgm::meta_create(f->fp);
    _data->zv = f->meta ? cgm::zv_create(f->meta) : nullptr;
    if (!_data->zv) {
        unloadFile();
        return -1;
    }
    _CGMinstallXtable(_data->zv, _data);
    if (width == 0)
        width = kDefaultSize;
    if (height == 0)
        height = width;
    // r is width over height. The longer side keeps its requested size and the other shrinks: a
    // 200 by 100 extent loaded with 0, 0 gives r = 2 and a picture of 350 by 175, while a 100 by
    // 200 extent gives 175 by 350.
    double r = std::fabs((x2 - x1) / (y2 - y1));
    f->aspect = 1 / r;
    if (r >= 1)
        height = int(height / r);
    else
        width = int(width * r);
    f->width = width;
    f->height = height;
    if (_canvas) {
        _canvas->resize(width, height);
        _canvas->map();
    }
    if (_pg) {
        if (_canvas)
            _pdraw = new Pdraw(_pg, _canvas->widget, nullptr);
        // The file gets its own colors, tied to the pane's set through dedicateColormap. Child
        // views draw with this same object, and unloadFile deletes it.
        f->colors = new Pcolors(_pg);
        f->colors->dedicateColormap(_colors);
        if (_pdraw)
            _pdraw->setColors(f->colors);
    }
    f->pfonts = _fonts;
    _loadPreferences();
    _data->pdraw = _pdraw;
    _data->parent = _parent;
    // The outline state outlives a file, so a font index remembered from the previous one could
    // wrongly match here. A failed set-up does not fail the load.
    if (f->fontPreference == 0 && _CGMolfInit(_data) == 0)
        _data->olf->currentFont = -1; // the new file numbers its fonts anew
    return 0;
}

namespace {

// Child views lose their zoom views with this one's: they must not reach them, nor the file
// record, afterwards.
void orphan_children(cgm::zv* view)
{
    // Goes depth first, so insets of insets are cut off too. Nothing is destroyed during the walk,
    // which keeps c valid for fetching its next sibling.
    for (cgm::zv* c = cgm::zv_next_child(view, nullptr); c; c = cgm::zv_next_child(view, c)) {
        orphan_children(c);
        for (int k = 0; k <= c->disp_count; k++)
            if (auto* d = static_cast<_CgmData*>(c->disp[k].info)) {
                d->zv = nullptr;
                d->file = nullptr;
            }
    }
}

} // namespace

// Can be called repeatedly and on a partly loaded view, since the pointers are cleared at the end.
// The drawing table, text list and outline state stay for the next file.
int Cgm::unloadFile()
{
    if (!_data)
        return 0;
    if (_data->zv) {
        // Must come before zv_destroy, as the walk needs the child zoom views to still exist. The
        // zoom view in turn goes before the metafile model it was built on, and the stream is
        // closed last of the three.
        orphan_children(_data->zv);
        cgm::zv_uninstall_parse_driver(_data->zv, _data->dispId);
        cgm::zv_destroy(_data->zv);
    }
    if (_CgmFile* f = _data->file) {
        std::free(f->name);
        std::free(f->description);
        cgm::meta_destroy(f->meta);
        if (f->fp)
            std::fclose(f->fp);
        delete f->colors;
        _CGMdeleteFontTable(f);
        std::free(f);
    }
    if (_canvas)
        delete _pdraw;
    _data->zv = nullptr;
    _pdraw = nullptr;
    _data->pdraw = nullptr;
    _data->file = nullptr;
    _data->flags = 0;
    return 0;
}

// The child covers the whole display extent of the other view and borrows its file record, colors
// included. It therefore has to be released with unloadCgm.
int Cgm::loadCgm(Cgm* other)
{
    if (!_data || !other || !other->_data || !other->_data->zv || !other->_data->file)
        return -1;
    _CgmData* theirs = other->_data;
    _data->file = theirs->file;
    double x1, y1, x2, y2;
    cgm::zv_get_disp_ext(theirs->zv, &x1, &y1, &x2, &y2);
    _data->zv = cgm::zv_create_child(theirs->zv, int(x1), int(y1), int(x2), int(y2));
    if (!_data->zv) {
        // Drop the borrowed pointer, or a later unloadFile would free the other view's record.
        _data->file = nullptr;
        return -1;
    }
    // The child reuses the display number of its parent and installs no parse driver of its own,
    // so unloadCgm has none to uninstall. Only the information pointer differs, which makes the
    // callbacks find this view's record.
    _data->dispId = theirs->dispId;
    cgm::zv_set_cur_disp(_data->zv, _data->dispId);
    cgm::zv_install_disp(_data->zv, _data->dispId, _data);
    cgm::zv_set_disp_ext(_data->zv, _data->dispId, x1 + _data->originX, y1 + _data->originY,
                         x2 + _data->originX, y2 + _data->originY);
    _data->cgm = this;
    if (_canvas && _pg)
        _pdraw = new Pdraw(_pg, _canvas->widget, theirs->pdraw);
    if (!_pdraw) {
        unloadCgm();
        return -1;
    }
    _data->pdraw = _pdraw;
    _data->parent = _parent;
    _pdraw->setColors(_data->file->colors);
    _data->flags |= CGM_FRAME_DRAWN;
    std::memcpy(_data->parentRect, theirs->lastRubber, sizeof _data->parentRect);
    return 0;
}

int Cgm::unloadCgm()
{
    if (!_data)
        return 0;
    if (_data->zv) {
        cgm::zv_destroy(_data->zv);
        _data->zv = nullptr;
    }
    // The file record stays with the view that loaded it; the drawing context is this view's.
    delete _pdraw;
    _pdraw = nullptr;
    _data->pdraw = nullptr;
    _data->file = nullptr;
    return 0;
}

bool Cgm::ended() const
{
    return _data && (_data->flags & CGM_ENDED);
}

// Returns 0 whether or not the picture changed. Without a following picture it leaves early, so
// zoom and child frames stay as they are.
int Cgm::nextPict()
{
    if (!_data || !_data->zv || !_data->zv->pict || !cgm::zv_next_pict(_data->zv))
        return 0;
    _eraseChildRects();
    zoomReset();
    return 0;
}

int Cgm::prevPict()
{
    if (!_data || !_data->zv || !_data->zv->pict || !cgm::zv_prev_pict(_data->zv))
        return 0;
    _eraseChildRects();
    zoomReset();
    return 0;
}

// Already being on picture 1 counts as nothing to do, so the zoom is not reset then.
int Cgm::firstPict()
{
    if (!_data || !_data->zv || cgm::zv_get_cur_pict_num(_data->zv) <= 1)
        return 0;
    cgm::zv_set_pict_num(_data->zv, 1);
    _eraseChildRects();
    zoomReset();
    return 0;
}

int Cgm::inqNumPicts()
{
    if (!ended() || !_data->file)
        return -1;
    return int(cgm::meta_get_num_pict(_data->file->meta, 0));
}

int Cgm::inqCurPict()
{
    return _data && _data->zv ? cgm::zv_get_cur_pict_num(_data->zv) : 0;
}

// The string belongs to the file record and is freed by unloadFile, so a caller that keeps it
// longer needs a copy.
char* Cgm::inqMetaName()
{
    return _data && _data->file ? _data->file->name : nullptr;
}

char* Cgm::inqMetaDesc()
{
    return _data && _data->file ? _data->file->description : nullptr;
}

char* Cgm::inqPictName()
{
    return _data && _data->zv ? const_cast<char*>(cgm::zv_get_cur_pict_name(_data->zv)) : nullptr;
}

void Cgm::redraw()
{
    if (_data && _data->pdraw)
        _data->pdraw->refreshWindow(1);
}

void Cgm::_message(CgmMessage m, int a, int b, int c, int d)
{
    if (_callback)
        _callback(this, m, a, b, c, d);
}
