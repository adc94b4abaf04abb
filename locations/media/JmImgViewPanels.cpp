// The media window's player panels: the movie player with rewind, stop and play buttons, and
// the 3D scene's examiner viewer, whose toolkit is added to the process only when a scene is
// shown.
#include "locations/media/JmImgView.h"

#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <unistd.h>

#include <string>

#include <Xm/BulletinB.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>

#include "engine/base/os.h"
#include "locations/media/JmMediaText.h"
#include "locations/media/JmMovieIcons.h"
#include "locations/media/JmSceneBridge.h"
#include "movie/mv.h"
#include "movie/playback/mvplay.h"
#include "movie/player/MovieController.h"
#include "platform/hdsp/hdsp.h"
#include "platform/ostrel/kwbdladd.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfIconButton.h"

namespace {

struct SceneBridge {
    JmSceneInitProc init = nullptr;
    JmSceneViewerProc viewer = nullptr;
    JmSceneReadProc read = nullptr;
    JmSceneShowProc show = nullptr;
    JmSceneWindowProc window = nullptr;
    JmSceneDestroyProc destroy = nullptr;
    JmSceneUnrefProc unref = nullptr;
};

// The folder of the library itself, where its plug-ins are.
std::string libraryFolder()
{
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>(&libraryFolder), &info) || !info.dli_fname)
        return std::string();
    std::string file = info.dli_fname;
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string(".") : file.substr(0, slash);
}

// The plug-in's entry points; null when the plug-in cannot be loaded (its toolkit missing).
const SceneBridge* sceneBridge()
{
    static SceneBridge bridge;
    static bool loaded = false;
    if (loaded)
        return &bridge;
    std::string file = libraryFolder() + "/" JM_SCENE_PLUGIN;
    void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_GLOBAL);
    if (!handle)
        return nullptr;
    bridge.init = reinterpret_cast<JmSceneInitProc>(dlsym(handle, "jmSceneInit"));
    bridge.viewer = reinterpret_cast<JmSceneViewerProc>(dlsym(handle, "jmSceneViewer"));
    bridge.read = reinterpret_cast<JmSceneReadProc>(dlsym(handle, "jmSceneRead"));
    bridge.show = reinterpret_cast<JmSceneShowProc>(dlsym(handle, "jmSceneShow"));
    bridge.window = reinterpret_cast<JmSceneWindowProc>(dlsym(handle, "jmSceneWindow"));
    bridge.destroy = reinterpret_cast<JmSceneDestroyProc>(dlsym(handle, "jmSceneDestroy"));
    bridge.unref = reinterpret_cast<JmSceneUnrefProc>(dlsym(handle, "jmSceneUnref"));
    if (!bridge.init || !bridge.viewer || !bridge.read || !bridge.show || !bridge.window ||
        !bridge.destroy || !bridge.unref)
        return nullptr;
    loaded = true;
    return &bridge;
}

// A movie button filling its share of the row, from left to right percent of the width.
WfIconButton* movieButton(const char* name, Widget form, const char* const* icon, int left,
                          int right, XtCallbackProc callback, XtPointer view)
{
    auto* button = new WfIconButton(name, form, const_cast<char**>(icon));
    Widget w = button->baseWidget();
    XtVaSetValues(w, XmNheight, 40, XmNhighlightThickness, 0, XmNtopAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_POSITION,
                  XmNleftPosition, left, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition,
                  right, nullptr);
    XtAddCallback(w, XmNactivateCallback, callback, view);
    button->show();
    return button;
}

// Why a movie was not shown: the library's reason, that every player is taken, or that the
// library could not read the file (code, its error; 0 when it said nothing).
JmStr movieRefusal(const std::string& reason, int code)
{
    if (!reason.empty())
        return JmMediaFormat("objMovieReadErr", reason.c_str());
    if (MovieController::playerCount() >= MovieController::MAX_PLAYERS)
        return JmMediaFormat("objMovieLimitErr",
                             std::to_string(MovieController::MAX_PLAYERS).c_str());
    if (code)
        return JmMediaFormat("objMovieDamaged", mvGetErrorStr(code));
    return JmMediaFormat("objUnsupportedErr", "Movie");
}

} // namespace

Widget JmImgView::updateMovie(Widget parent)
{
    if (!_bHasGl) {
        _err = JmMediaText("objNoRGBErr");
        return nullptr;
    }
    Widget board =
        XtVaCreateWidget("baseMovieRC", xmBulletinBoardWidgetClass, parent, XmNmarginWidth, 0,
                         XmNmarginHeight, 0, XmNshadowThickness, 0, nullptr);
    mvInitQuickTime();
    // A movie that cannot be read is reported here, with the library's reason when it has one;
    // the program goes on.
    mvErrno = 0;
    _movie =
        access(_fname, R_OK) == 0 ? new MovieController(board, "movie", _fname, 1, 0) : nullptr;
    if (!_movie || !_movie->valid()) {
        std::string reason = _movie ? mvGetNotMovieReason() : "";
        int code = _movie ? mvErrno : 0;
        delete _movie;
        _movie = nullptr;
        XtDestroyWidget(board);
        _err = movieRefusal(reason, code);
        return nullptr;
    }
    _movie->show();
    XtVaSetValues(_movie->baseWidget(), XmNx, 0, XmNy, 0, nullptr);
    Dimension mvW = Dimension(_movie->getMvWidth()), mvH = Dimension(_movie->getMvHeight());
    Widget form =
        XtVaCreateManagedWidget("buttonForm", xmFormWidgetClass, board, XmNx, 0, XmNy, mvH + 1,
                                XmNheight, 40, XmNwidth, mvW, XmNfractionBase, 100, nullptr);
    _movieButtons.push_back(movieButton("Rewind", form, jmRewindIcon, 0, 33, MovieRewindCB, this));
    _movieButtons.push_back(movieButton("Stop", form, jmStopIcon, 33, 67, MovieStopCB, this));
    _movieButtons.push_back(movieButton("Play", form, jmPlayIcon, 67, 100, MoviePlayCB, this));
    // The notice goes below the buttons (and Close), widening the window when it is wider.
    Dimension below = _bInline ? 42 : 82;
    Dimension width = mvW;
    if (Widget notice = movieSoundNotice(board, below)) {
        Dimension noticeW = 0, noticeH = 0;
        XtVaGetValues(notice, XmNwidth, &noticeW, XmNheight, &noticeH, nullptr);
        below = Dimension(below + noticeH);
        width = noticeW > width ? noticeW : width;
    }
    if (_bInline) {
        XtVaSetValues(board, XmNwidth, width, XmNheight, Dimension(mvH + below), nullptr);
        return board;
    }
    _close = XtVaCreateManagedWidget("close", xmPushButtonWidgetClass, board, XmNx, 0, XmNy,
                                     mvH + 41, nullptr);
    XtAddCallback(_close, XmNactivateCallback, quitCB, this);
    _movie->show();
    XtVaSetValues(board, XmNwidth, width, XmNheight, Dimension(mvH + below), nullptr);
    XtVaSetValues(parent, XmNwidth, width, XmNheight, Dimension(mvH + below), nullptr);
    XtManageChild(board);
    return board;
}

// A movie with sound where there is no sound device plays in silence: the window says why,
// at y (below the movie's frame); null when nothing is to be said.
Widget JmImgView::movieSoundNotice(Widget board, Dimension y)
{
    MVid track = 0;
    if (hdspDeviceAvailable() || mvFindTrackByMedium(_movie->getMvid(), DM_AUDIO, &track) != 0)
        return nullptr;
    JmStr notice = JmMediaFormat("objMovieNoSound", hdspDevice());
    XmString text = XmStringCreateLocalized(static_cast<char*>(notice));
    Widget label = XtVaCreateManagedWidget("noSoundDevice", xmLabelWidgetClass, board,
                                           XmNlabelString, text, XmNx, 0,
                                           XmNy, Position(_movie->getMvHeight() + y), nullptr);
    XmStringFree(text);
    return label;
}

void JmImgView::MovieRewindCB(Widget, XtPointer view, XtPointer)
{
    if (MovieController* movie = static_cast<JmImgView*>(view)->_movie)
        movie->reset();
}

void JmImgView::MovieStopCB(Widget, XtPointer view, XtPointer)
{
    if (MovieController* movie = static_cast<JmImgView*>(view)->_movie)
        movie->stop();
}

void JmImgView::MoviePlayCB(Widget, XtPointer view, XtPointer)
{
    if (MovieController* movie = static_cast<JmImgView*>(view)->_movie)
        movie->play();
}

Widget JmImgView::updateTessaly(Widget parent)
{
    Widget board = XtVaCreateManagedWidget("bulletin3D", xmBulletinBoardWidgetClass, parent,
                                           XmNwidth, 495, XmNheight, 358, XmNmarginWidth, 0,
                                           XmNmarginHeight, 0, XmNshadowThickness, 0, nullptr);
    Widget form = XtVaCreateManagedWidget("form3D", xmFormWidgetClass, board, XmNwidth, 495,
                                          XmNheight, 358, nullptr);
    const SceneBridge* bridge = nullptr;
    if (!_initializedTessaly) {
        // The plug-in first: the toolkit calls the checks it defines in the toolkit's place
        // only when the plug-in's names come before the toolkit's.
        bridge = sceneBridge();
        bool added = bridge && kwbdladd("libTessaly.so.2", 1) == 0 &&
                     kwbdladd("libTessalyXt.so.2", 1) == 0;
        if (!added) {
            XtDestroyWidget(form);
            XtDestroyWidget(board);
            JmStr notice = JmMediaFormat("objUnsupportedErr", "KWB Tessaly Model");
            return XtVaCreateManagedWidget(notice, xmLabelWidgetClass, parent, nullptr);
        }
        // The toolkit keeps its top widget for the process: the application's own shell.
        bridge->init(theApplication->baseWidget());
        _initializedTessaly = 1;
    }
    bridge = sceneBridge();
    JmStr reason;
    void* scene = bridge ? readSceneGraph(_fname, reason) : nullptr;
    if (!scene) {
        XtDestroyWidget(board);
        _err = JmMediaWithReason(JmMediaFormat("objDispErr", _fname), reason);
        return nullptr;
    }
    _inv = bridge->viewer(form);
    bridge->show(_inv, scene, form);
    return board;
}

// The folder that holds the scene, held open: the one checked with the scene's name, or, for a
// name never checked, the one it leads to now; -1 when there is none.
static int sceneFolder(const char* path)
{
    int folder = OSopenCheckedFolder(path);
    char checked[PATH_MAX];
    if (folder < 0 && errno == EINVAL && OSopenedName(path, checked, sizeof checked))
        folder = OSopenCheckedFolder(checked);
    return folder;
}

void* JmImgView::readSceneGraph(const char* path, JmStr& reason)
{
    const SceneBridge* bridge = sceneBridge();
    // The toolkit reads the file opened here, only while the name leads to the file checked;
    // the files a checked scene names, only from the folder that still holds it.
    FILE* file = bridge ? OSfopenChecked(path, "r") : nullptr;
    int folder = file ? sceneFolder(path) : -1;
    char why[512] = "";
    void* scene = folder >= 0 ? bridge->read(file, folder, OSopenUnder, why, sizeof why) : nullptr;
    if (folder >= 0)
        close(folder);
    if (file)
        fclose(file);
    reason = why;
    return scene;
}

void JmImgView::destroyScene()
{
    const SceneBridge* bridge = _inv ? sceneBridge() : nullptr;
    // The viewer destroys its GL context with it, and leaves it current after drawing.
    if (bridge)
        mvReleaseOpenGLWindow(theApplication->display(), bridge->window(_inv),
                              [](Display*, void* viewer) { sceneBridge()->destroy(viewer); },
                              _inv);
    _inv = nullptr;
}
