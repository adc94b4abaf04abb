#ifndef MOVIE_PLAYER_GLWMDRAWAP_H
#define MOVIE_PLAYER_GLWMDRAWAP_H

// The GL drawing area's class and instance records (for the widget's own source and its
// tests).

#include "movie/player/GLwMDrawA.h"

#include <GL/glx.h>
#include <Xm/PrimitiveP.h>

typedef struct {
    int* attribList;
    XVisualInfo* visualInfo;
    Boolean ownsAttribList;
    Boolean ownsVisualInfo;
    Boolean installColormap;
    Boolean allocateBackground;
    Boolean allocateOtherColors;
    Boolean installBackground;
    XtCallbackList ginitCallback;
    XtCallbackList resizeCallback;
    XtCallbackList exposeCallback;
    XtCallbackList inputCallback;
    int bufferSize;
    int level;
    Boolean rgba;
    Boolean doublebuffer;
    Boolean stereo;
    int auxBuffers;
    int redSize, greenSize, blueSize;
    int alphaSize;
    int depthSize;
    int stencilSize;
    int accumRedSize, accumGreenSize, accumBlueSize;
    int accumAlphaSize;
} GLwDrawingAreaPart;

typedef struct _GLwMDrawingAreaRec {
    CorePart core;
    XmPrimitivePart primitive;
    GLwDrawingAreaPart glwDrawingArea;
} GLwMDrawingAreaRec;

typedef struct {
    int unused;
} GLwDrawingAreaClassPart;

typedef struct _GLwMDrawingAreaClassRec {
    CoreClassPart core_class;
    XmPrimitiveClassPart primitive_class;
    GLwDrawingAreaClassPart glwDrawingArea_class;
} GLwMDrawingAreaClassRec;

extern GLwMDrawingAreaClassRec glwMDrawingAreaClassRec;

typedef struct _GLwMDrawingAreaRec* GLwMDrawingAreaWidget;

// The visual attribute list the resources ask for (zero-terminated; the caller frees it).
int* GLwCreateAttribList(GLwMDrawingAreaWidget w);

#endif
