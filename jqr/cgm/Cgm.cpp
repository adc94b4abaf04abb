#include "jqr/cgm/Cgm.h"

#include <sys/stat.h>

Cgm::Cgm(Pg*, Pcolors*, Pfonts*) {}

Cgm::~Cgm() {}

int Cgm::loadFile(const char* path, int, int)
{
    struct stat st;
    if (!path || stat(path, &st) != 0)
        return -2;
    return -3;
}

int Cgm::render(Pdraw*, int, int, int, int, int, int, int, int)
{
    return 0;
}

int Cgm::print(_Print*, int, int, int, int* height)
{
    if (height)
        *height = 0;
    return 0;
}
