#ifndef MOVIE_PLAYER_GLWMDRAWA_H
#define MOVIE_PLAYER_GLWMDRAWA_H

// A Motif drawing area for GL: its window gets the visual that its resources ask for (or that
// the application hands over), with a colormap shared by every such widget of the same
// visual, listed in the shell's colormap-windows property. It draws nothing; it reports
// initialisation (once the window exists), exposure, resizing and key and button input
// through its callbacks.

#include <X11/Intrinsic.h>
#pragma GCC visibility push(default)

extern WidgetClass glwMDrawingAreaWidgetClass;

Widget GLwCreateMDrawingArea(Widget parent, char* name, ArgList args, Cardinal argCount);

// Resources (as Xt names, which are not const).
#define GLwNattribList ((char*)"attribList")
#define GLwNvisualInfo ((char*)"visualInfo")
#define GLwNinstallColormap ((char*)"installColormap")
#define GLwNallocateBackground ((char*)"allocateBackground")
#define GLwNallocateOtherColors ((char*)"allocateOtherColors")
#define GLwNinstallBackground ((char*)"installBackground")
#define GLwNginitCallback ((char*)"ginitCallback")
#define GLwNresizeCallback ((char*)"resizeCallback")
#define GLwNexposeCallback ((char*)"exposeCallback")
#define GLwNinputCallback ((char*)"inputCallback")
#define GLwNbufferSize ((char*)"bufferSize")
#define GLwNlevel ((char*)"level")
#define GLwNrgba ((char*)"rgba")
#define GLwNdoublebuffer ((char*)"doublebuffer")
#define GLwNstereo ((char*)"stereo")
#define GLwNauxBuffers ((char*)"auxBuffers")
#define GLwNredSize ((char*)"redSize")
#define GLwNgreenSize ((char*)"greenSize")
#define GLwNblueSize ((char*)"blueSize")
#define GLwNalphaSize ((char*)"alphaSize")
#define GLwNdepthSize ((char*)"depthSize")
#define GLwNstencilSize ((char*)"stencilSize")
#define GLwNaccumRedSize ((char*)"accumRedSize")
#define GLwNaccumGreenSize ((char*)"accumGreenSize")
#define GLwNaccumBlueSize ((char*)"accumBlueSize")
#define GLwNaccumAlphaSize ((char*)"accumAlphaSize")

// Callback reasons.
enum { GLwCR_GINIT = 32135, GLwCR_EXPOSE = 38, GLwCR_RESIZE = 39, GLwCR_INPUT = 40 };

typedef struct {
    int reason;
    XEvent* event;
    Dimension width, height;
} GLwDrawingAreaCallbackStruct;

#pragma GCC visibility pop
#endif
