/*
 * Connects the engine's script calls to media windows and to objects drawn in place. The static
 * handlers get the manager back as their data and pass the call to showGraphic or customObject,
 * which resolve the file through the engine before a JmImgView is made. Separate windows are kept
 * in _images, which serves to find one by path or by graphic and to close those of a view or book.
 * An object in place is not listed: the engine holds it from cr until ds. A window's reference id
 * decides whether the engine or the view's callback closes it.
 */
#include "locations/media/JmImgViewMgr.h"

#include <limits.h>
#include <string.h>
#include <unistd.h>

#include <set>
#include <string>

#include <Xm/Label.h>

#include "locations/media/JmDocDisplayArea.h"
#include "locations/media/JmImage.h"
#include "locations/media/JmMediaText.h"
#include "platform/ostrel/kwbdladd.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfSharedDialogs.h"
#include "platform/ostrel/readdoor.h"

namespace {

const int MGR_FILENAME_LEN = 257;
const int MGR_TYPE_LEN = 101;

struct CustomType {
    const char* text;
    int type;
};

const CustomType customTypes[] = {
    {"KWBVIDEO", JmImgView::MOVIE},          {"KWBRGB", JmImgView::RGB_FILE},
    {"KWBAUDIO", JmImgView::AUDIO},          {"KWBTESSALY", JmImgView::SCENE},
    {"KWBERRMSG", JmImgView::ERROR_MESSAGE},
};

// The match is exact, case included. An unknown or empty type gives UNSUPPORTED, which does not
// stop customObject: the view is still made if the file can be read.
int customTypeOf(const char* text)
{
    for (const CustomType& entry : customTypes)
        if (strcmp(entry.text, text) == 0)
            return entry.type;
    return JmImgView::UNSUPPORTED;
}

// The attribute's value, empty when absent.
std::string mgrAttribute(QvmContextId context, const char* attributes, const char* name, int length)
{
    std::string buffer(length, '\0');
    const char* value = QVMparseAttribute(context, attributes, name, &buffer[0], length);
    // The value is copied into the returned string, as the buffer it was parsed into ends with
    // this function.
    return value ? std::string(value) : std::string();
}

QvmContextId viewContext(QvmViewId view)
{
    QvmBookId book = view ? QVMinqBook(view) : nullptr;
    return book ? QVMinqContext(book) : nullptr;
}

// The file a figure name of the view's book names, read as the engine reads every figure of a
// book; empty when the name leaves the book's figures folder and the allowed folders.
std::string figurePath(QvmViewId view, unsigned long element, const std::string& file)
{
    QvmBookId book = view ? QVMinqBook(view) : nullptr;
    char path[PATH_MAX];
    return QVMfigureFile(book, element, file.c_str(), path, sizeof path) ? path : "";
}

// Null without a view or its GUI, in which case warn posts its message with no parent window.
Widget viewWindow(QvmViewId view)
{
    QvmGui* gui = view ? QVMinqViewGUI(view) : nullptr;
    return gui ? gui->window : nullptr;
}

// The managers alive: a view's destroy callback cannot be taken back, so it may come after
// the manager it names has gone.
std::set<JmImgViewMgr*>& liveManagers()
{
    // Filled by the constructor and emptied by the destructor; viewGone looks a manager up here
    // before using it.
    static std::set<JmImgViewMgr*> managers;
    return managers;
}

// GL counts as available only if both libraries are accepted, the display is open and the server
// has GLX. The constructor asks once and keeps the answer, so a manager made before the display is
// open refuses the GL types for its whole life.
bool glAvailable()
{
    if (kwbdladd("libGL.so", 1) != 0 || kwbdladd("libGLU.so", 1) != 0)
        return false;
    if (!theApplication || !theApplication->display())
        return false;
    int opcode = 0, event = 0, error = 0;
    return XQueryExtension(theApplication->display(), "GLX", &opcode, &event, &error);
}

} // namespace

// Each registration passes this as the manager the static handlers cast back. The refresh and
// destroy handlers are different: their data is the window that the view handler returned.
JmImgViewMgr::JmImgViewMgr(QvmContextId context) : _hasGlExt(glAvailable() ? 1 : 0)
{
    QVMaddScript(context, "jqr-raster", grfxView, grfxRefresh, grfxDestroy, this);
    QVMaddScript(context, "jqr-vector", vectorView, grfxRefresh, grfxDestroy, this);
    // The engine frees a sound clip's reference with its view as it does a picture's: the
    // sound window must hear of it and close, or it would withdraw the freed reference later.
    QVMaddScript(context, "kwb-audio", audioView, nullptr, grfxDestroy, this);
    // cr makes the objects drawn in place and ds takes them away; they do not pass through the
    // window handlers.
    QVMaddCustomInlineScript(context, cr, nullptr, ds, this);
    QVMaddScript(context, "kwb-custom", mediaView, grfxRefresh, grfxDestroy, this);
    liveManagers().insert(this);
}

JmImgViewMgr::~JmImgViewMgr()
{
    // A view callback that comes later no longer finds this manager and does nothing.
    liveManagers().erase(this);
    _images.removeAll();
}

// With this empty default, a hotspot that names an element or a query highlights its region and
// does no more.
void JmImgViewMgr::processHotElement(QvmViewId, char*)
{
}

void JmImgViewMgr::createHelpLabel(QvmViewId, QvmGui*, QvmGui*)
{
}

const char* JmImgViewMgr::className()
{
    return "JmImgViewMgr";
}

void JmImgViewMgr::warn(QvmViewId view, const char* message)
{
    postWarningAndSay(message, viewWindow(view));
}

// A missing name, a refused path and a missing file each post their own message and give null. The
// path from the engine, not the raw attribute, is what gets opened and compared with the open
// windows.
JmImgView* JmImgViewMgr::showGraphic(QvmViewId view, QvmExrefId xref, unsigned long eid,
                                     const char* attributes, int type)
{
    QvmContextId context = viewContext(view);
    std::string file = mgrAttribute(context, attributes, "filename", MGR_FILENAME_LEN);
    if (file.empty()) {
        warn(view, JmMediaText("objFnameErr"));
        return nullptr;
    }
    std::string title = mgrAttribute(context, attributes, "title", MGR_FILENAME_LEN);
    if (title.empty())
        title = file;
    // A name that leaves the figures folder and the allowed folders is no figure of this book.
    std::string path = figurePath(view, eid, file);
    if (path.empty()) {
        warn(view, JmMediaFormat("objDispErr", file.c_str()));
        return nullptr;
    }
    // Only existence is tested here; whether the file can be read and shown is left to the window.
    if (access(path.c_str(), F_OK) != 0) {
        warn(view, JmMediaFormat("objMissingErr", path.c_str()));
        return nullptr;
    }
    return createObj(view, xref, eid, path.c_str(), title.c_str(), type);
}

// Null has two meanings: the file was already open and its window was raised, or the window could
// not be opened and the user was told. Only a new window is returned.
JmImgView* JmImgViewMgr::createObj(QvmViewId view, QvmExrefId xref, unsigned long eid,
                                   const char* path, const char* title, int type)
{
    // The path alone decides, so a request with another title or type still raises the window
    // already there.
    if (JmImgView* open = findImg(path)) {
        open->open();
        open->raise();
        return nullptr;
    }
    JmImgView* window = new JmImgView("JmImgView");
    window->init(this, view, eid, path, title, type, 0, 0, 0, _hasGlExt, xref);
    window->build();
    if (!window->openView()) {
        // The message belongs to the window, so it is posted before the delete. The window is not
        // in _images yet, so nothing has to be taken off the list.
        warn(view, window->err());
        window->closeView(0);
        delete window;
        return nullptr;
    }
    _images.append(window);
    // The engine closes the windows it holds a reference for; the others follow their view.
    if (view && !xref)
        QVMaddViewCallback(view, 0, viewGone, this);
    // Clicks arrive through the engine's graphic, so the handler is added only for a picture that
    // has a graphic id and hotspots.
    JmImage* image = window->image();
    if (image && image->gId() && window->hotSpots().length() > 0)
        QVMaddGraphicCallback(image->gId(), 1, grfxHot, this);
    return window;
}

// Without a window to draw in, the message is posted as a warning. In place it becomes a label,
// shown through its widget name.
void JmImgViewMgr::refuse(QvmViewId view, const JmStr& message, QvmGui* gui, QvmGui* outGui,
                          void** outData)
{
    if (!gui || !gui->window) {
        warn(view, message);
        return;
    }
    Widget label = XtVaCreateManagedWidget(message, xmLabelWidgetClass, gui->window, nullptr);
    // The label is returned as the object's window with null data, so ds later finds no view to
    // close and destroys just the label.
    if (outGui)
        outGui->window = label;
    if (outData)
        *outData = nullptr;
}

// With gui given the result is always null and the object goes out through outData; only the call
// without gui returns a window.
JmImgView* JmImgViewMgr::customObject(QvmViewId view, const char* attributes, QvmGui* gui,
                                      int width, QvmGui* outGui, void** outData)
{
    QvmContextId context = viewContext(view);
    unsigned long element = 0;
    // The in-place handler is given no element id, so the current one is asked of the engine; it
    // stays 0 if none is filled in.
    QVMgetCurrentValues(context, nullptr, nullptr, &element);
    std::string typeText = mgrAttribute(context, attributes, "type", MGR_TYPE_LEN);
    int type = customTypeOf(typeText.c_str());
    bool needsGl =
        type == JmImgView::RGB_FILE || type == JmImgView::MOVIE || type == JmImgView::SCENE;
    // Checked before the file is looked up, so without GL the user hears of the type and not of
    // the path.
    if (needsGl && !_hasGlExt) {
        refuse(view, JmMediaFormat("objUnsupportedErr", typeText.c_str()), gui, outGui, outData);
        return nullptr;
    }
    if (type == JmImgView::ERROR_MESSAGE) {
        createHelpLabel(view, gui, outGui);
        if (outData)
            *outData = nullptr;
        return nullptr;
    }
    std::string parm = mgrAttribute(context, attributes, "parm1", MGR_TYPE_LEN);
    std::string path;
    if (parm.empty())
        type = JmImgView::UNSUPPORTED;
    else
        path = figurePath(view, element, parm);
    if (path.empty() || access(path.c_str(), R_OK) != 0) {
        // A file there that cannot be read is named with the reason.
        std::string why = path.empty() ? parm : RDwhy(path.c_str());
        // A path that exists but cannot be read fails R_OK and passes F_OK, and gets the open
        // error with RDwhy's text. One that does not exist fails both and gets the missing error.
        // An empty path is reported with the parm1 value.
        bool missing = !path.empty() && access(path.c_str(), F_OK) != 0;
        refuse(view,
               missing ? JmMediaFormat("objMissingErr", path.c_str())
                       : JmMediaFormat("objOpenErr", why.c_str()),
               gui, outGui, outData);
        return nullptr;
    }
    // No reference is known here, so createObj ties the window to its view; mediaView sets the
    // reference afterwards.
    if (!gui)
        return createObj(view, nullptr, element, path.c_str(), parm.c_str(), type);
    int height = atoi(JmMediaText("objDefHeight"));
    JmImgView* object = new JmImgView("JmImgView");
    // The 1 marks the view as in place, where createObj passes 0. It is not added to _images, so
    // the same file can be drawn in several places.
    object->init(this, view, element, path.c_str(), parm.c_str(), type, width, height, 1, _hasGlExt,
                 nullptr);
    Widget top = object->create(gui->window);
    if (outGui)
        outGui->window = top;
    if (outData)
        *outData = object;
    return nullptr;
}

// A figure opened is recorded in the histories as the engine's own figure windows are: replaying
// the event opens it again.
JmImgView* JmImgViewMgr::showFigure(QvmViewId view, QvmExrefId xref, unsigned long eid,
                                    const char* attributes, int type, const char* script)
{
    JmImgView* window = showGraphic(view, xref, eid, attributes, type);
    // A window that was only raised comes back as null, so showing it again adds no second event.
    if (window)
        QVMrecordScriptEvent(view, eid, script, window->title());
    return window;
}

void* JmImgViewMgr::grfxView(QvmViewId view, void* mgr, QvmExrefId xref, unsigned long eid,
                             const char* attributes)
{
    return static_cast<JmImgViewMgr*>(mgr)->showFigure(view, xref, eid, attributes,
                                                       JmImgView::UNKNOWN, "jqr-raster");
}

void* JmImgViewMgr::vectorView(QvmViewId view, void* mgr, QvmExrefId xref, unsigned long eid,
                               const char* attributes)
{
    return static_cast<JmImgViewMgr*>(mgr)->showFigure(view, xref, eid, attributes,
                                                       JmImgView::VECTOR, "jqr-vector");
}

void* JmImgViewMgr::audioView(QvmViewId view, void* mgr, QvmExrefId xref, unsigned long eid,
                              const char* attributes)
{
    // Calls showGraphic directly, so a sound clip is not recorded in the histories.
    return static_cast<JmImgViewMgr*>(mgr)->showGraphic(view, xref, eid, attributes,
                                                        JmImgView::AUDIO);
}

void* JmImgViewMgr::mediaView(QvmViewId view, void* mgr, QvmExrefId xref, unsigned long,
                              const char* attributes)
{
    JmImgView* window = static_cast<JmImgViewMgr*>(mgr)->customObject(view, attributes, nullptr, 0,
                                                                      nullptr, nullptr);
    // Once the reference is set, closeView passes over this window although createObj added a view
    // callback for it; it then closes through grfxDestroy.
    if (window)
        window->setXId(xref);
    return window;
}

void JmImgViewMgr::grfxRefresh(QvmViewId view, void* data, QvmExrefId xref, unsigned long)
{
    auto* window = static_cast<JmImgView*>(data);
    // The view and the reference must both match, so a window tied to another reference is left
    // alone.
    if (window && window->vId() == view && window->xId() == xref) {
        window->open();
        window->raise();
    }
}

void JmImgViewMgr::grfxDestroy(QvmViewId view, void* data, QvmExrefId xref, unsigned long)
{
    auto* window = static_cast<JmImgView*>(data);
    if (window && window->vId() == view && window->xId() == xref) {
        // The engine is withdrawing the reference itself: the window must not withdraw it again.
        window->setXId(nullptr);
        // With the id cleared, the test in removeImg skips QVMremoveExref.
        window->closeView(1);
    }
}

int JmImgViewMgr::cr(QvmViewId view, void* mgr, const char* attributes, QvmGui* gui, int width,
                     QvmGui* outGui, void** outData)
{
    static_cast<JmImgViewMgr*>(mgr)->customObject(view, attributes, gui, width, outGui, outData);
    // The result is 0 even for a refused object, since refuse has already put its notice in place.
    return 0;
}

// An in-place view's own widgets (its base and its picture area's, which the engine holds as
// the object's window) go with the view: destroying one again here would free it twice outside
// event dispatch, where Xt destroys at once.
void JmImgViewMgr::ds(QvmViewId, void*, QvmGui* gui, void* data)
{
    auto* object = static_cast<JmImgView*>(data);
    // The widgets are read before closeView, because the object may be gone after it.
    Widget own = object ? object->baseWidget() : nullptr;
    Widget area = object && object->docArea() ? object->docArea()->baseWidget() : nullptr;
    Widget window = gui ? gui->window : nullptr;
    if (object)
        object->closeView(1);
    if (window && window != own && window != area)
        XtDestroyWidget(window);
}

int JmImgViewMgr::grfxHot(QvmGraphicId graphic, void* mgr, int x, int y, int, int)
{
    static_cast<JmImgViewMgr*>(mgr)->processHotSpot(graphic, x, y);
    return 0;
}

void JmImgViewMgr::processHotSpot(QvmGraphicId graphic, int x, int y)
{
    JmImgView* window = findImg(graphic);
    // Both a graphic with no listed window and a point outside the hotspots end up as -1.
    int index = window ? window->isHotSpot(x, y) : -1;
    if (index < 0)
        return;
    JmHotspot* hot = window->hotSpot(index);
    // The window may go while its hotspot acts: keep what the action needs.
    QvmViewId view = window->vId();
    std::string element = hot->element().operator char*();
    std::string attribute = hot->attribute().operator char*();
    int kind = hot->hstype();
    theApplication->busy();
    // The earlier highlight is cleared first, so only the region just clicked stays marked.
    QVMunhighlightGraphicRegion(graphic);
    QVMhighlightGraphicRegion(graphic, hot->x1(), hot->y1(), hot->width(), hot->height());
    std::string text;
    if (kind == JmHotspot::FILE_LINK) {
        std::string attributes = "filename=\"" + attribute + "\"";
        // The linked file takes the same route as a figure script, path check included. With no
        // reference, its window closes with the view.
        showGraphic(view, nullptr, 0, attributes.c_str(), JmImgView::UNKNOWN);
    } else if (kind == JmHotspot::ELEMENT_ID) {
        // Element "SECT" with attribute "12" gives idmatch(SECT,12); as a text query, "PARA" and
        // "pump" give query(<PARA> containing (pump)).
        text = "idmatch(" + element + "," + attribute + ")";
    } else if (kind == JmHotspot::TEXT_QUERY) {
        text = "query(<" + element + "> containing (" + attribute + "))";
    }
    if (!text.empty())
        processHotElement(view, &text[0]);
    theApplication->notBusy();
}

// The view and reference ids are read before the delete, which ends the window in every case. A
// view in place is neither on the list nor holding a reference to withdraw, so it is only deleted.
void JmImgViewMgr::removeImg(JmImgView* window)
{
    if (!window->bInline() && _images.length() > 0) {
        int at = _images.find(window);
        if (at >= 0)
            _images.remove(at, 1);
        if (window->vId() && window->xId())
            QVMremoveExref(window->vId(), window->xId());
    }
    delete window;
}

int JmImgViewMgr::viewGone(QvmViewId view, void* mgr, void*, void*, void*)
{
    auto* self = static_cast<JmImgViewMgr*>(mgr);
    // The pointer is only compared until it is found among the live managers; using it earlier
    // could touch a freed one.
    if (liveManagers().count(self))
        self->closeView(view);
    return 0;
}

void JmImgViewMgr::closeView(QvmViewId view)
{
    // Runs from the end because closing a window can take it off the list. The index is tested
    // again each time in case one close removed more than one entry. Windows with a reference are
    // left to the engine.
    for (unsigned int i = _images.length(); i > 0; i--)
        if (i - 1 < _images.length() && _images[i - 1]->vId() == view && !_images[i - 1]->xId())
            _images[i - 1]->closeView(1);
}

void JmImgViewMgr::closeBook(QvmBookId book)
{
    // Walks backwards for the same reason as closeView, but every listed window is handed the
    // book, with or without a reference.
    for (unsigned int i = _images.length(); i > 0; i--)
        if (i - 1 < _images.length())
            _images[i - 1]->closeBook(book);
}

// Compares the full path exactly; a null path finds nothing.
JmImgView* JmImgViewMgr::findImg(const char* path)
{
    for (unsigned int i = 0; i < _images.length(); i++)
        if (path && strcmp(_images[i]->fname(), path) == 0)
            return _images[i];
    return nullptr;
}

JmImgView* JmImgViewMgr::findImg(QvmGraphicId graphic)
{
    for (unsigned int i = 0; i < _images.length(); i++) {
        JmImage* image = _images[i]->image();
        if (image && image->gId() == graphic)
            return _images[i];
    }
    return nullptr;
}
