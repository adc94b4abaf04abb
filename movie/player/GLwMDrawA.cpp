// The GL drawing area widget: a Motif primitive whose window has the visual of its GL
// resources. Widgets of one visual share one colormap for the life of the process.

#include "movie/player/GLwMDrawAP.h"

#include <X11/Xutil.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

void Initialize(Widget request, Widget created, ArgList args, Cardinal* argCount);
void Realize(Widget w, XtValueMask* mask, XSetWindowAttributes* attrs);
void Redraw(Widget w, XEvent* event, Region region);
void Resize(Widget w);
void Destroy(Widget w);
// This and createColormap must be declared ahead, as the tables below take their addresses before
// the definitions.
void glwInput(Widget w, XEvent* event, String*, Cardinal*);
void createColormap(Widget w, int offset, XrmValue* value);

// The osfHelp line stands before the general key lines because Xt prefers the earlier of two
// matching entries; after them, the help key would go to glwInput.
char defaultTranslations[] = "<Key>osfHelp:PrimitiveHelp() \n"
                             "<KeyDown>:\tglwInput() \n"
                             "     <KeyUp>:\tglwInput() \n"
                             "     <BtnDown>: glwInput() \n"
                             "     <BtnUp>:   glwInput() \n"
                             "     <BtnMotion>: glwInput() ";

// The string must match the action name used in defaultTranslations, or Xt cannot bind those
// events.
XtActionsRec actions[] = {{const_cast<String>("glwInput"), glwInput}};

// Xt stores each fetched value at this byte offset in the widget record.
#define GLW_OFFSET(field) XtOffsetOf(GLwMDrawingAreaRec, glwDrawingArea.field)
// XtRImmediate makes Xt take the pointer-sized default as the value itself, not as an address to
// read from.
#define GLW_INT(name, cls, field, def)                                                             \
    {                                                                                              \
        name, const_cast<String>(cls), const_cast<String>(XtRInt), sizeof(int), GLW_OFFSET(field), \
            const_cast<String>(XtRImmediate), reinterpret_cast<XtPointer>(def)                     \
    }
// Separate from GLW_INT because Boolean is smaller than int: the size given must be the field's,
// or Xt would write over its neighbours.
#define GLW_BOOL(name, cls, field, def)                                                            \
    {                                                                                              \
        name, const_cast<String>(cls), const_cast<String>(XtRBoolean), sizeof(Boolean),            \
            GLW_OFFSET(field), const_cast<String>(XtRImmediate), reinterpret_cast<XtPointer>(def)  \
    }
#define GLW_CALLBACK(name, field)                                                                  \
    {                                                                                              \
        name, const_cast<String>(XtCCallback), const_cast<String>(XtRCallback),                    \
            sizeof(XtCallbackList), GLW_OFFSET(field), const_cast<String>(XtRImmediate), nullptr   \
    }

// Xt fills these in before Initialize runs. A null attribList or visualInfo tells Initialize to
// make its own. The last three entries repeat Motif primitive resources to give them new defaults:
// no keyboard traversal and no highlight border, unless the application asks for them.
XtResource resources[] = {
    GLW_INT(GLwNbufferSize, "BufferSize", bufferSize, 0),
    GLW_INT(GLwNlevel, "Level", level, 0),
    GLW_BOOL(GLwNrgba, "Rgba", rgba, False),
    GLW_BOOL(GLwNdoublebuffer, "Doublebuffer", doublebuffer, False),
    GLW_BOOL(GLwNstereo, "Stereo", stereo, False),
    GLW_INT(GLwNauxBuffers, "AuxBuffers", auxBuffers, 0),
    GLW_INT(GLwNredSize, "ColorSize", redSize, 1),
    GLW_INT(GLwNgreenSize, "ColorSize", greenSize, 1),
    GLW_INT(GLwNblueSize, "ColorSize", blueSize, 1),
    GLW_INT(GLwNalphaSize, "AlphaSize", alphaSize, 0),
    GLW_INT(GLwNdepthSize, "DepthSize", depthSize, 0),
    GLW_INT(GLwNstencilSize, "StencilSize", stencilSize, 0),
    GLW_INT(GLwNaccumRedSize, "AccumColorSize", accumRedSize, 0),
    GLW_INT(GLwNaccumGreenSize, "AccumColorSize", accumGreenSize, 0),
    GLW_INT(GLwNaccumBlueSize, "AccumColorSize", accumBlueSize, 0),
    GLW_INT(GLwNaccumAlphaSize, "AccumAlphaSize", accumAlphaSize, 0),
    {GLwNattribList, const_cast<String>("AttribList"), const_cast<String>(XtRPointer), sizeof(int*),
     GLW_OFFSET(attribList), const_cast<String>(XtRImmediate), nullptr},
    {GLwNvisualInfo, const_cast<String>("VisualInfo"), const_cast<String>(XtRPointer),
     sizeof(XVisualInfo*), GLW_OFFSET(visualInfo), const_cast<String>(XtRImmediate), nullptr},
    GLW_BOOL(GLwNinstallColormap, "InstallColormap", installColormap, True),
    GLW_BOOL(GLwNallocateBackground, "AllocateColors", allocateBackground, False),
    GLW_BOOL(GLwNallocateOtherColors, "AllocateColors", allocateOtherColors, False),
    GLW_BOOL(GLwNinstallBackground, "InstallBackground", installBackground, True),
    GLW_CALLBACK(GLwNginitCallback, ginitCallback),
    GLW_CALLBACK(GLwNinputCallback, inputCallback),
    GLW_CALLBACK(GLwNresizeCallback, resizeCallback),
    GLW_CALLBACK(GLwNexposeCallback, exposeCallback),
    {const_cast<String>(XmNtraversalOn), const_cast<String>(XmCTraversalOn),
     const_cast<String>(XmRBoolean), sizeof(Boolean),
     XtOffsetOf(GLwMDrawingAreaRec, primitive.traversal_on), const_cast<String>(XmRImmediate),
     reinterpret_cast<XtPointer>(False)},
    {const_cast<String>(XmNhighlightOnEnter), const_cast<String>(XmCHighlightOnEnter),
     const_cast<String>(XmRBoolean), sizeof(Boolean),
     XtOffsetOf(GLwMDrawingAreaRec, primitive.highlight_on_enter), const_cast<String>(XmRImmediate),
     reinterpret_cast<XtPointer>(False)},
    {const_cast<String>(XmNhighlightThickness), const_cast<String>(XmCHighlightThickness),
     const_cast<String>(XmRHorizontalDimension), sizeof(Dimension),
     XtOffsetOf(GLwMDrawingAreaRec, primitive.highlight_thickness),
     const_cast<String>(XmRImmediate), reinterpret_cast<XtPointer>(0)},
};

// Kept out of the main table because the default colormap depends on the visual, which is not
// known until Initialize has settled it. Through XtRCallProc, Xt calls createColormap when neither
// the arguments nor the resource database name a colormap.
XtResource initializeResources[] = {
    {const_cast<String>(XmNcolormap), const_cast<String>(XmCColormap),
     const_cast<String>(XmRColormap), sizeof(Colormap),
     XtOffsetOf(GLwMDrawingAreaRec, core.colormap), const_cast<String>(XtRCallProc),
     reinterpret_cast<XtPointer>(createColormap)},
};

// Fetched after the colormap, since turning a colour name into a pixel allocates a cell in the
// widget's colormap.
XtResource backgroundResources[] = {
    {const_cast<String>(XmNbackground), const_cast<String>(XmCBackground),
     const_cast<String>(XmRPixel), sizeof(Pixel),
     XtOffsetOf(GLwMDrawingAreaRec, core.background_pixel), const_cast<String>(XmRString),
     const_cast<String>("XtDefaultBackground")},
    {const_cast<String>(XmNbackgroundPixmap), const_cast<String>(XmCPixmap),
     const_cast<String>(XmRPixmap), sizeof(Pixmap),
     XtOffsetOf(GLwMDrawingAreaRec, core.background_pixmap), const_cast<String>(XmRImmediate),
     reinterpret_cast<XtPointer>(XmUNSPECIFIED_PIXMAP)},
};

// Like the background table, but for the primitive's drawing and highlight colours, under the
// separate switch allocateOtherColors.
XtResource otherColorResources[] = {
    {const_cast<String>(XmNforeground), const_cast<String>(XmCForeground),
     const_cast<String>(XmRPixel), sizeof(Pixel),
     XtOffsetOf(GLwMDrawingAreaRec, primitive.foreground), const_cast<String>(XmRString),
     const_cast<String>("XtDefaultForeground")},
    {const_cast<String>(XmNhighlightColor), const_cast<String>(XmCHighlightColor),
     const_cast<String>(XmRPixel), sizeof(Pixel),
     XtOffsetOf(GLwMDrawingAreaRec, primitive.highlight_color), const_cast<String>(XmRString),
     const_cast<String>("XtDefaultForeground")},
    {const_cast<String>(XmNhighlightPixmap), const_cast<String>(XmCHighlightPixmap),
     const_cast<String>(XmRPrimHighlightPixmap), sizeof(Pixmap),
     XtOffsetOf(GLwMDrawingAreaRec, primitive.highlight_pixmap), const_cast<String>(XmRImmediate),
     reinterpret_cast<XtPointer>(XmUNSPECIFIED_PIXMAP)},
};

// Widgets of one visual share one colormap, kept for the life of the process.
std::vector<std::pair<Visual*, Colormap>>& cmapCache()
{
    // Allocated once and never deleted, so no destructor runs at exit while widgets might still
    // use the cache.
    static auto* cache = new std::vector<std::pair<Visual*, Colormap>>;
    return *cache;
}

// Xt's default error handler ends the process. An application may install its own, so code after a
// call still has to cope with a return.
void glwError(Widget w, const char* text)
{
    char buf[100];
    snprintf(buf, sizeof buf, "GLwMDrawingArea: %s\n", text);
    XtAppError(XtWidgetToApplicationContext(w), buf);
}

// Unlike glwError, this normally returns, and the caller carries on without the refused step.
void glwWarning(Widget w, const char* text)
{
    char buf[100];
    snprintf(buf, sizeof buf, "GLwMDraw: %s\n", text);
    XtAppWarning(XtWidgetToApplicationContext(w), buf);
}

// An unchecked cast: w must be a GLwMDrawingArea widget or one of a subclass.
GLwDrawingAreaPart& part(Widget w)
{
    return reinterpret_cast<GLwMDrawingAreaWidget>(w)->glwDrawingArea;
}

// Resource default procedure: it answers through value with an address and a size. It reads the
// visual, so visualInfo must be set before the colormap resource is fetched.
void createColormap(Widget w, int, XrmValue* value)
{
    // Static because Xt copies the colormap from this address after the function has returned; a
    // plain local would be gone by then.
    static Colormap cmap;
    XVisualInfo* vi = part(w).visualInfo;
    // The variable still holds the previous call's answer. Without the reset, a widget with a new
    // visual would be given another visual's colormap.
    cmap = 0;
    for (const auto& entry : cmapCache())
        if (entry.first == vi->visual)
            cmap = entry.second;
    if (!cmap) {
        // AllocNone leaves the cells unallocated, and is the one mode X accepts for visuals with
        // fixed colours, such as TrueColor.
        cmap = XCreateColormap(XtDisplay(w), RootWindow(XtDisplay(w), vi->screen), vi->visual,
                               AllocNone);
        cmapCache().emplace_back(vi->visual, cmap);
    }
    value->addr = reinterpret_cast<XPointer>(&cmap);
    value->size = sizeof cmap;
}

// Needs attribList in place. The XVisualInfo comes from Xlib's allocator, so Destroy releases it
// with XFree.
void createVisualInfo(Widget w)
{
    GLwDrawingAreaPart& p = part(w);
    p.visualInfo = glXChooseVisual(XtDisplay(w), XScreenNumberOfScreen(XtScreen(w)), p.attribList);
    if (!p.visualInfo)
        glwError(w, "requested visual not supported");
}

// The order matters: the attribute list selects the visual, the visual fixes depth and colormap,
// and the colormap is needed to allocate colours.
void Initialize(Widget request, Widget created, ArgList args, Cardinal* argCount)
{
    // X refuses windows of zero width or height, so a size left unset becomes 100.
    if (request->core.width == 0)
        created->core.width = 100;
    if (request->core.height == 0)
        created->core.height = 100;
    GLwDrawingAreaPart& p = part(created);
    // Ownership is noted before the pointer is filled in, as afterwards a list made here looks
    // like one the application passed. Destroy frees only the former.
    p.ownsAttribList = !p.attribList;
    if (!p.attribList)
        p.attribList = GLwCreateAttribList(reinterpret_cast<GLwMDrawingAreaWidget>(created));
    // A visual passed in is used as it is, without consulting the attribute list. It stays the
    // application's and must remain valid until the widget is realized.
    p.ownsVisualInfo = !p.visualInfo;
    if (!p.visualInfo)
        createVisualInfo(created);
    // Reached without a visual when an error handler returned. The fetches below would make
    // createColormap follow the null pointer.
    if (!p.visualInfo)
        return;
    // The window's depth has to be one its visual supports, or the server answers window creation
    // with BadMatch.
    created->core.depth = static_cast<Cardinal>(p.visualInfo->depth);
    // The record is both widget and base address, so values land directly in its fields; passing
    // args lets creation arguments override the defaults.
    XtGetApplicationResources(created, created, initializeResources, XtNumber(initializeResources),
                              args, *argCount);
    if (part(request).allocateBackground)
        XtGetApplicationResources(created, created, backgroundResources,
                                  XtNumber(backgroundResources), args, *argCount);
    if (part(request).allocateOtherColors)
        XtGetApplicationResources(created, created, otherColorResources,
                                  XtNumber(otherColorResources), args, *argCount);
}

// Starts at the parent and answers the nearest shell above, or null when there is none.
Widget shellOf(Widget w)
{
    Widget s = XtParent(w);
    while (s && !XtIsShell(s))
        s = XtParent(s);
    return s;
}

// Puts the widget's window on the shell's WM_COLORMAP_WINDOWS property, from which the window
// manager learns that a window inside the shell has a colormap of its own. Needs both windows to
// exist.
void listColormapWindow(Widget w)
{
    Widget shell = shellOf(w);
    if (!shell || !XtWindow(shell)) {
        glwWarning(w, "Could not set colormap property on parent shell");
        return;
    }
    Window* old = nullptr;
    int count = 0;
    // The order is one of priority, so the widget goes first: with A and the shell already listed,
    // the new list is widget, A, shell.
    std::vector<Window> windows = {XtWindow(w)};
    if (XGetWMColormapWindows(XtDisplay(w), XtWindow(shell), &old, &count)) {
        windows.insert(windows.end(), old, old + count);
        XFree(old);
    } else {
        // With no list yet, the shell is named explicitly, so that its own colormap keeps a place
        // behind the widget's.
        windows.push_back(XtWindow(shell));
    }
    XSetWMColormapWindows(XtDisplay(w), XtWindow(shell), windows.data(),
                          static_cast<int>(windows.size()));
}

void Realize(Widget w, XtValueMask* mask, XSetWindowAttributes* attrs)
{
    GLwDrawingAreaPart& p = part(w);
    // A pixel value means something only in the colormap it was allocated from, so the background
    // is kept only if it was fetched for this one and is to be installed. By default
    // allocateBackground is False and the pixel is left out.
    if (!(p.installBackground && p.allocateBackground))
        *mask &= ~CWBackPixel;
    XtCreateWindow(w, InputOutput, p.visualInfo->visual, *mask, attrs);
    if (p.installColormap)
        listColormapWindow(w);
    // Called last, once the window exists, so the callback can bind a GL context to it. There is
    // no event to pass on.
    GLwDrawingAreaCallbackStruct cb = {GLwCR_GINIT, nullptr, w->core.width, w->core.height};
    XtCallCallbackList(w, p.ginitCallback, &cb);
}

// The region is dropped: the callback gets the event and the full widget size, and nothing finer.
void Redraw(Widget w, XEvent* event, Region)
{
    GLwDrawingAreaCallbackStruct cb = {GLwCR_EXPOSE, event, w->core.width, w->core.height};
    XtCallCallbackList(w, part(w).exposeCallback, &cb);
}

// Before realization there is no window to draw in. A size change then is not lost, since the
// ginit callback receives the size current at that time.
void Resize(Widget w)
{
    if (!XtIsRealized(w))
        return;
    GLwDrawingAreaCallbackStruct cb = {GLwCR_RESIZE, nullptr, w->core.width, w->core.height};
    XtCallCallbackList(w, part(w).resizeCallback, &cb);
}

// Keys, buttons and motion share one callback, which must tell them apart by the event's type.
void glwInput(Widget w, XEvent* event, String*, Cardinal*)
{
    GLwDrawingAreaCallbackStruct cb = {GLwCR_INPUT, event, w->core.width, w->core.height};
    XtCallCallbackList(w, part(w).inputCallback, &cb);
}

// Undoes listColormapWindow. A missing shell, shell window or property leaves nothing to undo.
void unlistColormapWindow(Widget w)
{
    Widget shell = shellOf(w);
    Window* windows = nullptr;
    int count = 0;
    if (!shell || !XtWindow(shell) ||
        !XGetWMColormapWindows(XtDisplay(w), XtWindow(shell), &windows, &count))
        return;
    // Compacts the array in place: kept never passes i, so no entry is overwritten before it is
    // read. From widget, A, shell remain A, shell, with kept 2 of 3, and the property is rewritten
    // only on such a change.
    int kept = 0;
    for (int i = 0; i < count; i++)
        if (windows[i] != XtWindow(w))
            windows[kept++] = windows[i];
    if (kept < count)
        XSetWMColormapWindows(XtDisplay(w), XtWindow(shell), windows, kept);
    XFree(windows);
}

// The colormap is left alone because other widgets of the same visual may be using it through the
// cache.
void Destroy(Widget w)
{
    GLwDrawingAreaPart& p = part(w);
    // free matches the malloc in GLwCreateAttribList, as XFree below matches Xlib's allocation.
    if (p.ownsAttribList)
        free(p.attribList);
    if (p.ownsVisualInfo && p.visualInfo)
        XFree(p.visualInfo);
    // A widget never realized has no window and so was never listed.
    if (p.installColormap && XtWindow(w))
        unlistColormapWindow(w);
}

} // namespace

// Builds the list glXChooseVisual reads: a bare token for a boolean, a token and its value for a
// number. With rgba, doublebuffer and depthSize 24 set and the rest at their defaults, that is 2
// tokens, 4 pairs and the terminator, 11 ints. The caller owns the result and releases it with
// free; it is null when memory runs out.
int* GLwCreateAttribList(GLwMDrawingAreaWidget w)
{
    const GLwDrawingAreaPart& p = w->glwDrawingArea;
    const std::pair<int, Boolean> booleans[] = {
        {GLX_RGBA, p.rgba}, {GLX_DOUBLEBUFFER, p.doublebuffer}, {GLX_STEREO, p.stereo}};
    const std::pair<int, int> ints[] = {{GLX_BUFFER_SIZE, p.bufferSize},
                                        {GLX_LEVEL, p.level},
                                        {GLX_AUX_BUFFERS, p.auxBuffers},
                                        {GLX_RED_SIZE, p.redSize},
                                        {GLX_GREEN_SIZE, p.greenSize},
                                        {GLX_BLUE_SIZE, p.blueSize},
                                        {GLX_ALPHA_SIZE, p.alphaSize},
                                        {GLX_DEPTH_SIZE, p.depthSize},
                                        {GLX_STENCIL_SIZE, p.stencilSize},
                                        {GLX_ACCUM_RED_SIZE, p.accumRedSize},
                                        {GLX_ACCUM_GREEN_SIZE, p.accumGreenSize},
                                        {GLX_ACCUM_BLUE_SIZE, p.accumBlueSize},
                                        {GLX_ACCUM_ALPHA_SIZE, p.accumAlphaSize}};
    std::vector<int> list;
    for (const auto& b : booleans)
        if (b.second)
            list.push_back(b.first);
    // Zero means not requested and is left out. The test is for nonzero, so a negative level, an
    // underlay, is still passed.
    for (const auto& i : ints)
        if (i.second) {
            list.push_back(i.first);
            list.push_back(i.second);
        }
    // GLX reads up to this terminator, as no length is passed.
    list.push_back(None);
    int* out = static_cast<int*>(malloc(list.size() * sizeof(int)));
    if (out)
        std::copy(list.begin(), list.end(), out);
    return out;
}

// The entries are positional and must follow the Core, Primitive and own class parts in order. The
// XtInherit and XmInherit values are replaced by the superclass's procedures when Xt initializes
// the class. With no set-values procedure, changing a GL resource after creation does not choose a
// new visual.
GLwMDrawingAreaClassRec glwMDrawingAreaClassRec = {
    {
        reinterpret_cast<WidgetClass>(&xmPrimitiveClassRec), // superclass
        const_cast<String>("GLwMDrawingArea"), // class name
        sizeof(GLwMDrawingAreaRec), // widget size
        nullptr, // class initialize
        nullptr, // class part initialize
        False, // class inited
        Initialize,
        nullptr, // initialize hook
        Realize,
        actions,
        XtNumber(actions),
        resources,
        XtNumber(resources),
        NULLQUARK,
        True, // compress motion
        True, // compress exposure
        True, // compress enter/leave
        True, // visible interest
        Destroy,
        Resize,
        Redraw,
        nullptr, // set values
        nullptr, // set values hook
        XtInheritSetValuesAlmost,
        nullptr, // get values hook
        nullptr, // accept focus
        XtVersion,
        nullptr, // callback private
        defaultTranslations,
        XtInheritQueryGeometry,
        XtInheritDisplayAccelerator,
        nullptr, // extension
    },
    {
        XmInheritBorderHighlight, XmInheritBorderUnhighlight, XtInheritTranslations,
        nullptr, // arm and activate
        nullptr, // synthetic resources
        0,
        nullptr, // extension
    },
    {0},
};

WidgetClass glwMDrawingAreaWidgetClass = reinterpret_cast<WidgetClass>(&glwMDrawingAreaClassRec);

// The widget comes back unmanaged; the caller has to manage it before it takes part in the
// parent's layout.
Widget GLwCreateMDrawingArea(Widget parent, char* name, ArgList args, Cardinal argCount)
{
    return XtCreateWidget(name, glwMDrawingAreaWidgetClass, parent, args, argCount);
}
