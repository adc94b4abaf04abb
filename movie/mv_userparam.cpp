// The process-wide registry of user parameter names, behind a head entry.

#include "movie/mv_params.h"

#include "movie/mv_core.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Keeps the registered names in a doubly linked list and uses it to filter parameter lists. Names
// enter through __mvUP_Add, which makes the head on first use and puts new entries right behind
// it. __mvUP_SetUserParams then copies the elements whose names are registered.
struct MVuserParam {
    char* name;
    MVuserParam* next;
    MVuserParam* prev;
};

// Null until the first name is added. The head's own name is null, so searches must start at the
// entry after it.
MVuserParam* theDummyEntry = nullptr;

} // namespace

int __mvUP_Present(const char* name)
{
    for (MVuserParam* e = theDummyEntry ? theDummyEntry->next : nullptr; e; e = e->next)
        if (strcmp(e->name, name) == 0)
            return 1;
    return 0;
}

int __mvUP_Add(const char* name)
{
    if (!name) {
        __mvSetErrno(MV_ERR_BAD_VALUE);
        return -1;
    }
    if (!theDummyEntry) {
        theDummyEntry = new (std::nothrow) MVuserParam {nullptr, nullptr, nullptr};
        if (!theDummyEntry) {
            __mvSetErrno(MV_ERR_NO_MEM);
            return -1;
        }
    }
    // A name already registered counts as success and is not added twice.
    if (__mvUP_Present(name))
        return 0;
    MVuserParam* e =
        new (std::nothrow) MVuserParam {strdup(name), theDummyEntry->next, theDummyEntry};
    // Either allocation may have failed; the entry is linked in only after both are known to be
    // good.
    if (!e || !e->name) {
        if (e)
            free(e->name);
        delete e;
        __mvSetErrno(MV_ERR_NO_MEM);
        return -1;
    }
    if (e->next)
        e->next->prev = e;
    theDummyEntry->next = e;
    return 0;
}

int __mvUP_SetUserParams(const DMparams* source, DMparams* target, DMparams* copy)
{
    for (int i = 0; i < dmParamsGetNumElems(source); i++) {
        const char* name = dmParamsGetElem(source, i);
        // Unregistered names are skipped without an error, so a list may mix them with user
        // parameters.
        if (!__mvUP_Present(name))
            continue;
        if (dmParamsGetElemType(source, i) != DM_TYPE_STRING) {
            __mvSetErrorDetail(name);
            __mvSetErrno(MV_ERR_USER_PARAM);
            return -1;
        }
        // Either destination may be null and is then left out.
        if ((target && dmParamsCopyElem(source, name, target) != DM_SUCCESS) ||
            (copy && dmParamsCopyElem(source, name, copy) != DM_SUCCESS)) {
            __mvSetErrno(MV_ERR_NO_MEM);
            return -1;
        }
    }
    return 0;
}

int mvAddUserParam(const char* name)
{
    return __mvUP_Add(name);
}
