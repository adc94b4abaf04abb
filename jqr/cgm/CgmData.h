// The private records of the CGM view: the state its drawing callbacks share (one per view,
// handed back by the zoom view as its display's information) and the file record a loaded
// view shares with its child views.
#ifndef VORDIX_JQR_CGM_CGMDATA_H
#define VORDIX_JQR_CGM_CGMDATA_H

#include <X11/Xlib.h>

#include <cstdio>

#include "cgmlib/cgmi/cgmi_types.h"
#include "cgmlib/general/cgm_geom.h"
#include "cgmlib/meta/meta_types.h"
#include "cgmlib/zv/zv.h"

class Cgm;
class Pcolors;
class Pdraw;
class Pfonts;
class Pfont;
class FontMap;
class MgrCanvas;
class WinObj;
struct Pcolor;
struct _Ilist;
struct OlfHandle;

struct _CgmTextAttrs {
    int fontIndex;
    Pcolor* color;
    int alignH, alignV;
    double height; // pixels
    double heightVdc;
    double expansion;
    double spacing;
    int path; // 0 right, 1 left, 2 up, 3 down
    cgm::cl_vector up, base;
};

// One piece of a text string that may arrive in several elements.
struct _CgmTextStorage {
    _CgmTextAttrs attrs;
    XPoint pos;
    char* chars;
    char* fontName;
    int fontSize;
    Pfont* font;
    double extraSpacing;
};

// The outline-font method's state: made on the first text that needs it, kept with the view.
struct _CgmOlf {
    OlfHandle* handle;
    FontMap* fontMap;
    int currentFont; // text font index of the font set last; -1 for none
    double cosBase, sinBase, cosUp, sinUp;
    double textHeight, textWidth; // extent of the whole string in VDC, scaled
    double alignX, alignY;
    double startX, startY; // the first piece's position in VDC
    double firstHeight;
    double boxWidth, boxHeight; // restricted text box, 0 for plain text
    double scale; // fits the string into the box, at most 1
};

struct _CgmFile {
    int width, height; // picture size in pixels
    // The VDC extent's height over its width: the picture's own aspect, which the size above
    // loses when the file was loaded into a box of another shape.
    double aspect;
    cgm::cgm_metafile* meta;
    Pcolors* colors;
    Pcolor* background;
    Pfonts* pfonts;
    FILE* fp;
    char* name;
    char* description;
    _Ilist* fontTable;
    int fontPreference; // 0 outline fonts first, 1 system fonts, 2 stroke fonts
};

enum CgmFlags : unsigned {
    CGM_ENDED = 1u << 0, // a replay reached END METAFILE
    CGM_FRAME_DRAWN = 1u << 1, // this child's frame is drawn in its parent
    CGM_REDRAWING = 1u << 2,
    CGM_GROW_PENDING = 1u << 3, // a grow-resize waits for its last exposure
};

struct _CgmData {
    Cgm* cgm;
    cgm::zv* zv;
    int dispId;
    Pdraw* pdraw;
    MgrCanvas* canvas;
    WinObj* parent;
    int originX, originY;
    _Ilist* textList;
    int textLength;
    int lineType, lineWidth;
    Pcolor* lineColor;
    int edgeType, edgeWidth;
    Pcolor* edgeColor;
    char edgeVisible;
    char interiorEmpty, interiorHollow, interiorHatch;
    Pcolor* fillColor;
    int hatchIndex;
    _CgmTextAttrs textAttrs;
    int markerType;
    Pcolor* markerColor;
    int markerSize;
    double clipRect[4];
    double vdcExtent[4];
    double exposeRect[4];
    char clipOn;
    unsigned flags;
    int parentRect[4];
    int lastRubber[4];
    _CgmFile* file;
    cgm::cgm_driver_table* driverTable;
    _CgmOlf* olf;
};

// The drawing table (built once per view) and its installation as the view's display.
int _CGMdtInit(_CgmData* data);
void _CGMinstallXtable(cgm::zv* zv, _CgmData* data);
// The record of the view a callback draws for.
_CgmData* _CGMdata(cgm::zv* zv);

// Drawing helpers shared by the shapes and the text.
Pcolor* _CGMpdrawColor(_CgmData* data, const cgm::cl_color_spec* c);
void _CGMpdrawPts(_CgmData* data, XPoint* out, const cgm::cl_point* in, int count);
XPoint _CGMpdrawPt(_CgmData* data, const cgm::cl_point* in);
void _CGMpdrawLineBundle(_CgmData* data);
void _CGMpdrawEdgeBundle(_CgmData* data);
void _CGMpdrawFillBundle(_CgmData* data);
void _CGMpdrawSetClipRect(_CgmData* data);
int _CGMpdrawLineType(int cgmType);
int _CGMpdrawLineWidth(cgm::zv* zv, double width);
int _CGMpdrawEdgeWidth(cgm::zv* zv, double width);
// A coordinate in pixels as X takes it: clamped to the 16-bit range before it is truncated.
short _CGMpixel(double v);

// Shapes (CgmShapes.cpp) and text (CgmText.cpp), as drawing-table callbacks.
void _CGMsetShapeSlots(cgm::cgm_driver_table* t);
void _CGMsetTextSlots(cgm::cgm_driver_table* t);
void _CGMfreeTextList(_CgmData* data);
void _CGMfreeTextPiece(_CgmData* data, _CgmTextStorage* piece);
void _CGMdeleteFontTable(_CgmFile* file);
char* _CGMgetFontName(_CgmFile* file, int index);
void _CGMpdrawTextBundle(_CgmData* data, const _CgmTextStorage* piece);

// The outline-font method (CgmOlf.cpp): 0 when the whole string was drawn; otherwise the
// pieces it could not draw stay in the list for the other methods.
int _CGMolfInit(_CgmData* data);
void _CGMolfDestroy(_CgmData* data);
int _CGMolfDrawText(_CgmData* data);

#endif
