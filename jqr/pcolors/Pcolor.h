// One cached colour of a colour allocator: the pixel to draw with and the name it was asked
// for. Owned by its Pcolors.
#ifndef VORDIX_JQR_PCOLOR_H
#define VORDIX_JQR_PCOLOR_H
#pragma GCC visibility push(default)

enum { PCOLOR_NAME_MAX = 31 };

struct Pcolor {
    unsigned long pixel;
    char name[PCOLOR_NAME_MAX + 1];
};

#pragma GCC visibility pop
#endif
