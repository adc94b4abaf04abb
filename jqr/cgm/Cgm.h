// Stand-in for the vector picture view until the CGM view is built: the interface the printer
// and the document view's inline objects go through, with no interpreter behind it. Every file
// is refused as "not a CGM file", so a vector inline shows nothing and reports the file; a
// caller that holds a picture of its own hands it in as a subclass.
#ifndef VORDIX_JQR_CGM_CGM_H
#define VORDIX_JQR_CGM_CGM_H
#pragma GCC visibility push(default)

class Pg;
class Pcolors;
class Pfonts;
class Pdraw;
struct _Print;

class Cgm {
public:
    Cgm(Pg* pg, Pcolors* colors, Pfonts* fonts);
    virtual ~Cgm();
    Cgm(const Cgm&) = delete;
    Cgm& operator=(const Cgm&) = delete;

    // 0, -2 no file, -3 not a CGM file, -4 out of memory, -1 other failures.
    virtual int loadFile(const char* path, int width, int height);
    // The height drawn at width; 0 without a picture.
    virtual int render(Pdraw* target, int x, int y, int width, int maxHeight, int clipX, int clipY,
                       int clipWidth, int clipHeight);
    // Fits the picture into width (and a non-zero *height); writes it as EPS at (x, y) with a
    // job, only measures without one. 0.
    virtual int print(_Print* job, int x, int y, int width, int* height);
};

#pragma GCC visibility pop
#endif
