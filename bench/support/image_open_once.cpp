// One picture decoded in a process of its own, as a program that shows a picture pays for it:
// the file opened and decoded, its pixels asked for, the picture let go. bench_images runs it
// beside the peer's own process, so both sides start cold (a fresh heap, the picture's pages
// faulted in as they are first written).
#include <stdio.h>

#include "engine/image/img.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: image_open_once FILE\n");
        return 2;
    }
    FILE* file = fopen(argv[1], "rb");
    if (!file) {
        perror(argv[1]);
        return 1;
    }
    _Image* image = IMAGEnew(file, 0);
    fclose(file);
    if (!image || !IMAGEinqBits(image))
        return 1;
    IMAGEdestroy(image);
    return 0;
}
