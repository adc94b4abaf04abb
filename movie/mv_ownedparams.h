#ifndef MOVIE_MV_OWNEDPARAMS_H
#define MOVIE_MV_OWNEDPARAMS_H

// A parameter list the readers and writers hold until a directory entry or a track takes it.

#include "movie/mv_core.h"

#include "platform/dmedia/dmedia.h"

#include <memory>

struct DMparamsDeleter {
    void operator()(DMparams* p) const { dmParamsDestroy(p); }
};
using OwnedParams = std::unique_ptr<DMparams, DMparamsDeleter>;

// An empty list; null with 1004 when there is no memory.
inline OwnedParams NewOwnedParams()
{
    DMparams* p = nullptr;
    if (dmParamsCreate(&p) != DM_SUCCESS) {
        __mvSetErrno(MV_ERR_NO_MEM);
        p = nullptr;
    }
    return OwnedParams(p);
}

#endif
