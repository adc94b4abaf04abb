/* Stroke fonts: characters as lists of device points (straight segments and flattened
 * curves), read from our own .fnt files in the data directory's misc folder. */
#ifndef VORDIX_ENGINE_OLF_H
#define VORDIX_ENGINE_OLF_H

#include <stdint.h>
#include <stdio.h>
#pragma GCC visibility push(default)

typedef struct OFont OFont;

typedef struct OlfHandle {
    OFont* font;
    int32_t size; /* the working size, clamped to 300..20000 */
    double scale; /* requested size / size */
} OlfHandle;

/* A point of a list; x == OLF_SEPARATOR marks the end of a stroke, y its kind. */
typedef struct OlfPoint {
    double x;
    double y;
} OlfPoint;

enum { OLF_SEPARATOR = -64 };

OlfHandle* OLFnew(void);
void OLFdestroy(OlfHandle* handle);
void OLFcleanupGlobals(void);
int OLFopenFont(OlfHandle* handle, const char* face, char bold, char italic);
int OLFsetFont(OlfHandle* handle, const char* name);
int OLFsetFontSize(OlfHandle* handle, double size);
/* The caller frees the list with OSfree. */
OlfPoint* OLFgetStrokes(OlfHandle* handle, char c, double* width, double* height, int* count);
int OLFgetAttributes(OlfHandle* handle, char c, double* width, double* height);

OFont* OFontRead(FILE* file);
int OFontWrite(OFont* font, FILE* file);
int OFontClose(OFont* font);

/* One character at (x0, y0), working size s, angle in degrees. */
OlfPoint* olf_get_strokes(OFont* font, int x0, int y0, int c, int s, double angle, int kerning,
                          int wantPoints, double* width, double* height, int* count);

#pragma GCC visibility pop
#endif
