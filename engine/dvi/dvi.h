/* The DVI reader: one TeX DVI document (an equation, typeset by jqrtex) read from a region of a
 * file and handed out as a stream of drawing commands in points at a chosen magnification.
 * All pages form one stream; nothing is paginated.
 *
 * A reader is made empty (DVInew), loaded once (DVIload or DVIloadFile; a failed load leaves
 * it for the caller to destroy), then walked any number of times (DVIstartSeq, DVInextSeq). */
#ifndef VORDIX_JQR_DVI_H
#define VORDIX_JQR_DVI_H
#pragma GCC visibility push(default)

/* What one equation may be: a page of mathematics is a few kilobytes and some thousand
 * commands. A document beyond a bound is refused before it is read or parsed further, so no
 * document costs more than these to show. */
enum { DVI_MAX_BYTES = 1 << 20, DVI_MAX_PAGES = 4, DVI_MAX_COMMANDS = 100000 };

typedef struct _Dvi _Dvi;
typedef struct _Bio _Bio;

/* Asked at every push for the pen position to save; the walk hands it back at the pop. */
typedef void (*DviPushProc)(_Dvi* dvi, void* client, double* h, double* v);

enum DviCommandKind {
    DVI_SET_RULE = 0, /* width, height: a rule, then the pen moves right by its width */
    DVI_PUT_RULE = 1, /* width, height: a rule, the pen stays */
    DVI_SET_CHAR = 3, /* code: a character, then the pen moves by its width */
    DVI_PUT_CHAR = 4, /* code: a character, the pen stays */
    DVI_MOVE = 5, /* dx, dy */
    DVI_POP = 6, /* h, v: the position saved at the matching push */
    DVI_FONT = 7 /* name, size */
};

typedef struct DviCommand {
    int kind;
    int width, height; /* rules, in points rounded up */
    int code; /* characters */
    double dx, dy; /* moves, in points */
    double h, v; /* pops */
    const char* name; /* fonts: area and name as defined */
    int size; /* fonts: points at the current magnification */
} DviCommand;

_Dvi* DVInew(void* client, DviPushProc callback);
void DVIdestroy(_Dvi* dvi);
/* Reads the document whose postamble is found backward from start + length - 2; 0, or -1 for
 * a malformed document (error 4360) or one beyond the bounds above (error 4362, with the
 * bound). The file stays the caller's. */
int DVIload(_Dvi* dvi, _Bio* data, long start, long length);
/* 0, -2 when the file cannot be opened (error 2000), -1 for a malformed or refused document. A name that
 * OSopenedName handed on is read only while it leads to the file checked (see OSopenChecked). */
int DVIloadFile(_Dvi* dvi, const char* path);
/* The magnification the walk applies (1.0 = as typeset). */
void DVIsetMag(_Dvi* dvi, double magnification);
/* The widest page, the tallest page's height plus depth, and the depth noted in the last
 * page's first counter, in points at the current magnification. */
void DVIgetGeometry(_Dvi* dvi, double* width, double* height, double* depth);
/* The largest font size of the postamble's definitions, in points (0 when none). */
int DVIgetFontSize(_Dvi* dvi);
void DVIstartSeq(_Dvi* dvi);
/* 1 with the next command in the reader's own record (overwritten by the next call); 0 and
 * null at the end. */
int DVInextSeq(_Dvi* dvi, DviCommand** command);

#pragma GCC visibility pop
#endif
