// "jqr-raster" and "jqr-vector": a figure reference of a book shown in a raster window of its
// own. A region picked in the window zooms it, or, with the window's new-window option, opens
// a window of the same picture zoomed to the region; spawned windows belong to the window they
// came from.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/base/err.h"
#include "engine/base/str.h"
#include "engine/base/utlattr.h"
#include "engine/book/et.h"
#include "engine/render/InlineFiles.h"
#include "engine/styles/styles.h"
#include "jqr/mgr/MgrFrame.h"
#include "jqr/printer/Printer.h"
#include "jqr/qvm/qvm_builtin.h"
#include "jqr/qvm/qvm_graphic.h"
#include "jqr/qvm/qvm_print.h"
#include "jqr/rwin/Rwin.h"

namespace {

// Shows a figure's picture file in a window, with one RasterScript record for each window.
// Construction resolves the file, makes the window and its graphic, loads the picture and only
// then maps them; a region picked later zooms the graphic or spawns a child record. Messages from
// a graphic find their record through a map keyed by viewer pointer, those from a window through
// its ownerData. Destroying a record takes its spawned records with it. Printing needs no window:
// it resolves the file by the same route and hands it to the printer.
enum { FIGURE_VALUE = 64, FIGURE_PATH = 256, FIGURE_NEW_WINDOW = 1 };

// Owns the records in spawned and, when it has no parent, the attribute string too. Once a graphic
// exists the window is deleted through it; before that the record releases the window itself.
struct RasterScript {
    _QvmGraphic* graphic;
    unsigned long element; // 0 for a spawned window
    QvmViewId view;
    // Null in a spawned window, which is bound to no element, and cleared when figureCloseRecord
    // has given the exref back.
    QvmExrefId exref;
    std::string* attributes; // a spawned record shares its parent's
    int kind; // 0 raster, 1 vector, 2 video
    // Holds the FIGURE_NEW_WINDOW bit set by RWIN_VIEW. It is not copied to a spawned record,
    // which starts by zooming in place.
    int rasterFlags;
    std::vector<RasterScript*> spawned;
    RasterScript* parent;
    Rwin* window;
};

// Records enter in figureMakeWindow and leave in figureDestroyRecord; a viewer message that
// arrives outside that span finds no record and is dropped.
std::map<const void*, RasterScript*>& figureRecords()
{
    static std::map<const void*, RasterScript*> map;
    return map;
}

// The buffer is zeroed first, so an attribute for which nothing is written comes back as an empty
// string. Callers that need a path pass FIGURE_PATH instead of the default 64.
std::string figureAttribute(const std::string& attributes, const char* name,
                            int size = FIGURE_VALUE)
{
    std::vector<char> buffer(size, '\0');
    UTILgetAttr(attributes.c_str(), name, buffer.data(), size, strXtab_lower);
    return buffer.data();
}

std::string figureTitleOf(const RasterScript* record)
{
    std::string title = figureAttribute(*record->attributes, "title");
    return title.empty() ? figureAttribute(*record->attributes, "filename") : title;
}

WinObj* figureViewer(RasterScript* record)
{
    _QvmGraphic* graphic = record->graphic;
    if (!graphic)
        return nullptr;
    return graphic->raster ? static_cast<WinObj*>(graphic->raster)
                           : static_cast<WinObj*>(graphic->cgm);
}

// With the title "Pump", current 2 and count 5 the window reads "Pump (2/5)"; a current of 0
// leaves the counter out.
void figureSetTitle(RasterScript* record, int current, int count)
{
    std::string text = figureAttribute(*record->attributes, "title", FIGURE_PATH);
    if (text.empty())
        text = figureAttribute(*record->attributes, "filename", FIGURE_PATH);
    if (current > 0)
        text += " (" + std::to_string(current) + "/" + std::to_string(count) + ")";
    if (record->window)
        record->window->setWindowTitle(text.c_str());
}

// Also takes half-made records, as the failure paths of construction and spawning need. It does
// not touch the parent's list, so a child that is listed there must be removed from it before
// being destroyed on its own.
void figureDestroyRecord(RasterScript* record)
{
    // Children go first because they use the attribute string that the topmost record is about to
    // delete.
    for (RasterScript* child : record->spawned)
        figureDestroyRecord(child);
    record->spawned.clear();
    if (!record->parent)
        delete record->attributes;
    if (record->graphic) {
        // Only one of the two pointers was used as a key, and erasing an absent key does nothing.
        // Both must be read before the graphic is destroyed.
        figureRecords().erase(record->graphic->raster);
        figureRecords().erase(record->graphic->cgm);
        QVMdestroyGraphic(record->graphic);
    } else if (record->window) {
        _QVMreleaseWindow(record->view ? record->view->context : nullptr, record->window);
    }
    delete record;
}

void figureCloseRecord(void* data)
{
    auto* record = static_cast<RasterScript*>(data);
    // Balanced by the -1 at the end. On RWIN_CLOSE, figureWindowMessage has its own pair around
    // this one, so the calls nest.
    _QVMwindowDispatch(1);
    if (!record->parent) {
        // Unbinds without running the script's destroy, which would delete this same record a
        // second time.
        QVMremoveExref(record->view, record->exref);
        record->exref = nullptr;
    } else {
        // Leaves the parent's list before it is deleted; otherwise closing the parent later would
        // destroy it again.
        auto& siblings = record->parent->spawned;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), record), siblings.end());
    }
    figureDestroyRecord(record);
    _QVMwindowDispatch(-1);
}

void figureRasterMessage(Raster* raster, RasterMessage message, int a, int b, int c, int d);
void figureCgmMessage(Cgm* cgm, CgmMessage message, int a, int b, int c, int d);
void figureWindowMessage(Rwin* window, RwinMessage message, void* argument);

const _QvmViewerHandlers figureHandlers = {figureRasterMessage, figureCgmMessage};

// The record's raster window and graphic; false when either was not made.
bool figureMakeWindow(RasterScript* record, const std::string& title)
{
    _QvmContext* context = record->view->context;
    static const char* const names[] = {"raster", "vector", "video"};
    static const long options[] = {7, 15, 0};
    // The kind indexes both tables, so it must be set, from 0 to 2, before this function is
    // called.
    record->window = new Rwin(context->pg, context->frameWindow, names[record->kind], title.c_str(),
                              figureWindowMessage, options[record->kind]);
    // The window stays in the record although it failed; with no graphic to own it,
    // figureDestroyRecord releases it.
    if (!record->window->widget)
        return false;
    // Messages sent before this point, while the window is being made, find no record and are
    // ignored by figureWindowMessage.
    record->window->ownerData = record;
    record->graphic = _QVMnewGraphicFromObj(context, record->window->frame, record->kind,
                                            record->window, &figureHandlers);
    if (record->graphic) {
        // The key is the raster when there is one, else the cgm: the same pointer that the two
        // message handlers look up.
        figureRecords()[record->graphic->raster ? (void*)record->graphic->raster
                                                : (void*)record->graphic->cgm] = record;
        // The graphic deletes the window from now on.
    }
    return record->graphic != nullptr;
}

// Fills the new window from the parent's graphic, so no file is resolved or loaded again.
void figureSpawn(RasterScript* from, int x, int y, int width, int height)
{
    auto* record = new RasterScript {};
    record->kind = from->kind;
    record->view = from->view;
    // Shared, not copied: the topmost record deletes the string, and only after its children are
    // gone.
    record->attributes = from->attributes;
    record->parent = from;
    // The record is not in the parent's list yet, so a failure can destroy it directly.
    if (!figureMakeWindow(record, figureTitleOf(record))) {
        figureDestroyRecord(record);
        return;
    }
    record->window->setCloseInfo(figureCloseRecord, record);
    if (record->graphic->raster) {
        record->graphic->raster->initFromRaster(from->graphic->raster);
        record->graphic->raster->zoomToRegion(x, y, width, height);
        record->graphic->raster->redraw();
    } else {
        record->graphic->cgm->loadCgm(from->graphic->cgm);
        record->graphic->cgm->zoomToRegion(x, y, width, height);
        record->graphic->cgm->redraw();
    }
    // Listed only when complete, so every entry in spawned has a window and a graphic. From here
    // on the parent destroys it.
    from->spawned.push_back(record);
    figureViewer(record)->map();
    record->window->map();
}

void figurePickedRegion(RasterScript* record, int x, int y, int width, int height)
{
    if (record->rasterFlags & FIGURE_NEW_WINDOW)
        figureSpawn(record, x, y, width, height);
    else
        QVMgraphicZoomToRegion(record->graphic, x, y, width, height);
}

// Takes the maximum before the minimum. At current 100, maximum 400 and minimum 100, zooming in is
// enabled and zooming out disabled.
void figureZoomItems(RasterScript* record, int current, int maximum, int minimum)
{
    if (current < maximum)
        record->window->enableZoomIn();
    else
        record->window->disableZoomIn();
    if (minimum < current)
        record->window->enableZoomOut();
    else
        record->window->disableZoomOut();
}

// The four numbers depend on the message: x, y, width and height for a region; current, maximum
// and minimum zoom, with the last unused, for a zoom.
void figureRasterMessage(Raster* raster, RasterMessage message, int a, int b, int c, int d)
{
    auto found = figureRecords().find(raster);
    if (found == figureRecords().end())
        return;
    if (message == RASTER_REGION)
        figurePickedRegion(found->second, a, b, c, d);
    else if (message == RASTER_ZOOM)
        figureZoomItems(found->second, a, b, c);
}

void figureCgmMessage(Cgm* cgm, CgmMessage message, int a, int b, int c, int d)
{
    auto found = figureRecords().find(cgm);
    if (found == figureRecords().end())
        return;
    RasterScript* record = found->second;
    if (message == CGM_REGION) {
        figurePickedRegion(record, a, b, c, d);
    } else if (message == CGM_ZOOM) {
        figureZoomItems(record, a, b, c);
    } else if (message == CGM_PICTURE) {
        // Here a is the current picture and b the number of pictures, for the title's counter and
        // the window's frame gadgets alike.
        figureSetTitle(record, a, b);
        record->window->enableFrameGadgets(a, b);
    }
}

// Does nothing for a raster. The title and the frame gadgets are not updated here; that happens
// when the viewer sends CGM_PICTURE.
void figureStepPicture(RasterScript* record, RwinMessage message)
{
    Cgm* cgm = record->graphic ? record->graphic->cgm : nullptr;
    if (!cgm)
        return;
    if (message == RWIN_FIRST_FRAME)
        cgm->firstPict();
    else if (message == RWIN_PREVIOUS_FRAME)
        cgm->prevPict();
    else
        cgm->nextPict();
    cgm->redraw();
}

void figureHandleWindowMessage(RasterScript* record, RwinMessage message, void* argument)
{
    _QvmContext* context = record->view->context;
    char path[FIGURE_PATH];
    switch (message) {
    case RWIN_CLOSE:
        // The record is deleted by this call, so nothing after it may read the record.
        figureCloseRecord(record);
        break;
    case RWIN_PRINT:
        // The window's field names a printer, never a file.
        QVMsetOption(context, 0, nullptr);
        _QVMderiveRasterFilename(record->view->book, record->element, record->attributes->c_str(),
                                 path);
        // Window kinds 0, 1 and 2 are printed as object kinds 1, 2 and 4, and only a vector figure
        // passes its cgm along with the path.
        _QVMprintObject(context, record->kind == 1 ? record->graphic->cgm : nullptr, path,
                        record->kind == 1   ? 2
                        : record->kind == 2 ? 4
                                            : 1,
                        static_cast<const char*>(argument));
        break;
    case RWIN_VIEW:
        if ((intptr_t)argument == 1)
            record->rasterFlags |= FIGURE_NEW_WINDOW;
        else
            record->rasterFlags &= ~FIGURE_NEW_WINDOW;
        break;
    case RWIN_APPLICATION:
        _QVMcallApplicationCallback(context, 4, argument, record->view, nullptr, nullptr);
        break;
    case RWIN_RESET_ZOOM:
        QVMgraphicZoomReset(record->graphic);
        break;
    case RWIN_FIRST_FRAME:
    case RWIN_PREVIOUS_FRAME:
    case RWIN_NEXT_FRAME:
        figureStepPicture(record, message);
        break;
    case RWIN_ZOOM:
        // The argument is a percentage carried in a pointer: 150 becomes a factor of 1.5.
        QVMgraphicZoom(record->graphic, (double)(intptr_t)argument / 100.0);
        break;
    default:
        break;
    }
}

void figureWindowMessage(Rwin* window, RwinMessage message, void* argument)
{
    auto* record = static_cast<RasterScript*>(window->ownerData);
    if (!record)
        return;
    _QVMwindowDispatch(1);
    figureHandleWindowMessage(record, message, argument);
    // After RWIN_CLOSE the record is gone, so only the dispatch is ended here.
    _QVMwindowDispatch(-1);
}

void figureShowHide(QvmContextId, void* data, int show)
{
    auto* record = static_cast<RasterScript*>(data);
    if (!record || !record->window)
        return;
    std::vector<RasterScript*> windows = {record};
    windows.insert(windows.end(), record->spawned.begin(), record->spawned.end());
    for (RasterScript* each : windows) {
        if (show)
            each->window->map();
        else
            each->window->unmap();
    }
}

// Passes on the viewer's result, which the caller reads as 0 for loaded and -4 for out of memory.
int figureLoadPicture(RasterScript* record, const char* path, int width, int height)
{
    _QvmGraphic* graphic = record->graphic;
    if (graphic->raster)
        return graphic->raster->loadFile(path, width, height);
    return graphic->cgm->loadFile(path, width, height);
}

} // namespace

// With a usable buffer, path ends up as a terminated string, empty on failure, so callers may test
// its first character instead of the result.
int QVMfigureFile(QvmBookId book, unsigned long element, const char* name, char* path, int size)
{
    if (!path || size <= 0)
        return 0;
    // The book's text chooses the name: no output reads a file that the others would refuse.
    InlineFiles files;
    std::string found;
    // The comparison leaves room for the terminator: with a size of 256, a path of 255 characters
    // passes and one of 256 is refused.
    bool ok = book && files.resolve(book->tree, element, name, &found) &&
              found.size() < static_cast<size_t>(size); // a cut path would name another file
    if (!ok)
        found.clear();
    // Copies the terminator too. A cleared name is one byte, which fits because size is at least
    // 1.
    memcpy(path, found.c_str(), found.size() + 1);
    return ok;
}

// The buffer must hold FIGURE_PATH bytes, as its size is not passed in. It is also the return
// value, so callers can test for an empty path in one expression.
char* _QVMderiveRasterFilename(_QvmBook* book, unsigned long element, const char* attributes,
                               char* out)
{
    std::string name = figureAttribute(attributes ? attributes : "", "filename", FIGURE_PATH);
    QVMfigureFile(book, element, name.c_str(), out, FIGURE_PATH);
    return out;
}

// A null result tells the launcher to drop the binding, so each failure destroys what was made so
// far. A record returned here comes back as the data of refresh and destroy.
void* _QVMrasterConstruct(QvmViewId view, void* scriptName, QvmExrefId exref, unsigned long element,
                          const char* attributes)
{
    _QvmContext* context = view->context;
    // In frame mode the window needs the frame window, so this is checked before anything is
    // allocated.
    if ((context->flags & QVM_FRAME_MODE) && !context->frameWindow) {
        ERRraise(context->err, QVM_ERR_NO_FRAME_WINDOW);
        return nullptr;
    }
    if (!context->pg)
        return nullptr;
    auto* record = new RasterScript {};
    record->view = view;
    record->element = element;
    record->exref = exref;
    record->attributes = new std::string(attributes ? attributes : "");
    // Serves only the test for a missing name and the error text; the path is derived from the
    // attributes again, with the longer limit.
    std::string filename = figureAttribute(*record->attributes, "filename");
    if (filename.empty()) {
        _QVMerrorBox(context, QVM_ERR_NOTE_ATTRIBUTE_MISSING, "filename");
        figureDestroyRecord(record);
        return nullptr;
    }
    char path[FIGURE_PATH];
    if (!*_QVMderiveRasterFilename(view->book, element, record->attributes->c_str(), path)) {
        _QVMerrorBox(context, QVM_ERR_PICTURE_UNLOADED, filename.c_str());
        figureDestroyRecord(record);
        return nullptr;
    }
    const char* name = static_cast<const char*>(scriptName);
    // A null or unrecognised script name falls back to a raster window.
    record->kind = name && !strcmp(name, "jqr-vector")  ? 1
                   : name && !strcmp(name, "jqr-video") ? 2
                                                        : 0;
    // Starts as a failure, so a window that could not be made is reported like a picture that did
    // not load.
    int loaded = -1;
    if (figureMakeWindow(record, figureTitleOf(record)))
        loaded = figureLoadPicture(record, path,
                                   atoi(figureAttribute(*record->attributes, "width").c_str()),
                                   atoi(figureAttribute(*record->attributes, "height").c_str()));
    if (loaded != 0) {
        _QVMerrorBox(context,
                     loaded == -4 ? ENGINE_ERR_OUT_OF_MEMORY_FOR : QVM_ERR_PICTURE_UNLOADED, path);
        figureDestroyRecord(record);
        return nullptr;
    }
    // Nothing is mapped until the picture has loaded, so a failed figure never appears, and the
    // close handler is in place before the window shows.
    figureViewer(record)->map();
    record->window->setCloseInfo(figureCloseRecord, record);
    record->window->map();
    // A recorded history opens the figure again, as it runs a launch again; it is listed by
    // its title, as its window is.
    _QVMrecordScriptEvent(view, element, nullptr, figureTitleOf(record).c_str());
    if (exref)
        exref->showHide = figureShowHide;
    return record;
}

// The picture is not read again; the existing window is mapped and brought to the front.
void _QVMrasterRefresh(QvmViewId, void* data, QvmExrefId, unsigned long)
{
    auto* record = static_cast<RasterScript*>(data);
    if (!record || !record->window)
        return;
    record->window->map();
    record->window->raise();
}

// Leaves the exref alone, because the code that runs a script's destroy unbinds and frees it
// afterwards.
void _QVMrasterDestroy(QvmViewId, void* data, QvmExrefId, unsigned long)
{
    if (data)
        figureDestroyRecord(static_cast<RasterScript*>(data));
}

// Index 0 is the figure itself and n is the nth spawned window: with two of them, 2 gives the
// second and 3 gives null.
QvmGraphicId _QVMfigureGraphic(void* object, size_t spawnedIndex)
{
    auto* record = static_cast<RasterScript*>(object);
    if (!record)
        return nullptr;
    if (spawnedIndex == 0)
        return record->graphic;
    return spawnedIndex <= record->spawned.size() ? record->spawned[spawnedIndex - 1]->graphic
                                                  : nullptr;
}

namespace {

// Prints the figure's picture file as an object of that kind, in place of the text that
// stands for it on the screen.
int figurePrint(QvmPrintId print, unsigned long element, const char* attributes, int kind)
{
    if (!(print->printFlags & QVM_PRINT_GRAPHICS) || !print->book)
        return 0;
    char path[FIGURE_PATH];
    if (!*_QVMderiveRasterFilename(print->book, element, attributes, path))
        return -1;
    if (!print->printer->printObject(path, nullptr, nullptr, kind))
        return -1;
    // The picture is on paper: the text that stands for it on the screen ("[figure ...]"),
    // laid out after this call, is left out. The job's own sheet keeps the change.
    if (_StyleStruct* style = STYLESqueryStyle(print->styles, nullptr, print->book->tree, element))
        STYLESsetStringItem(style, STYLE_TEXT_BEFORE, nullptr);
    return 0;
}

} // namespace

int _QVMrasterPrint(QvmPrintId print, void*, unsigned long element, const char* attributes)
{
    return figurePrint(print, element, attributes, PRINTER_RASTER);
}

int _QVMvectorPrint(QvmPrintId print, void*, unsigned long element, const char* attributes)
{
    return figurePrint(print, element, attributes, PRINTER_VECTOR);
}
