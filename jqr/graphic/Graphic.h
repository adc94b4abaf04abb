// The base of the graphic panes (raster and CGM pictures): a scrolled drawing window with a
// picture type and a file loader that the panes supply.
#ifndef VORDIX_JQR_GRAPHIC_GRAPHIC_H
#define VORDIX_JQR_GRAPHIC_GRAPHIC_H

#include "jqr/mgr/MgrSwin.h"
#pragma GCC visibility push(default)

enum GraphicType { GRAPHIC_RASTER = 0, GRAPHIC_CGM = 1 };

class Graphic : public MgrSwin {
public:
    Graphic(Pg* pg, const char* name, WinObj* parent, unsigned long flags, GraphicType type);
    Graphic(Pg* pg, GraphicType type);
    ~Graphic() override;

    // No opinion: -1 for all four.
    void getMinMax(long* minWidth, long* minHeight, long* maxWidth, long* maxHeight) override;
    // 0 for success, negative for failure; the integers mean what the pane says.
    virtual int loadFile(const char* file, int, int);
    void getInitialDrawingArea(long* width, long* height);
    void setInitialDrawingArea(long width, long height);

    GraphicType type;
};

#pragma GCC visibility pop
#endif
