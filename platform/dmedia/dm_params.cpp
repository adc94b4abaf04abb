// Parameter lists: a vector of elements kept in the order of first setting, looked up by
// name with a linear search (lists hold a dozen elements at most).

#include "platform/dmedia/dmedia.h"

#include <string>
#include <vector>

namespace {

// Stores named, typed values in a list and copies them between lists. Reads go through findElem
// and answer a neutral value when the name is missing or the type differs; writes go through
// placeElem, which finds or appends the element and clears it before the new value goes in.
// Because placeElem is the one place that appends, a name occurs at most once in a list. Pointers
// to elements, and the strings handed out from them, last only until the list changes or is
// destroyed.
struct Elem {
    std::string name;
    // Tells which value field counts; placeElem leaves the others at zero or empty.
    int type;
    long long ival; // enumeration and integer
    double fval;
    std::string sval;
};

} // namespace

struct _DMparams {
    std::vector<Elem> elems;
};

namespace {

const Elem* findElem(const DMparams* p, const char* name)
{
    if (!p || !name)
        return nullptr;
    for (const Elem& e : p->elems)
        if (e.name == name)
            return &e;
    return nullptr;
}

// The element of that name, made at the end of the list when absent.
Elem* placeElem(DMparams* p, const char* name, int type)
{
    if (!p || !name)
        return nullptr;
    // The cast is sound because p itself is not const here; findElem only adds const to its
    // result.
    Elem* e = const_cast<Elem*>(findElem(p, name));
    if (!e) {
        // Appending may move the whole vector, so pointers taken earlier go stale; e is fetched
        // again from the back.
        p->elems.push_back(Elem {name, type, 0, 0.0, std::string()});
        e = &p->elems.back();
    }
    // An element that was already there is reset too, so a string replaced by an integer leaves no
    // old text behind.
    e->type = type;
    e->ival = 0;
    e->fval = 0.0;
    e->sval.clear();
    return e;
}

int setInteger(DMparams* p, const char* name, int type, int value)
{
    Elem* e = placeElem(p, name, type);
    if (!e)
        return DM_FAILURE;
    e->ival = value;
    return DM_SUCCESS;
}

int getInteger(const DMparams* p, const char* name, int type)
{
    const Elem* e = findElem(p, name);
    // Types must match exactly, with no conversion: a rate stored as the float 15.0 reads as 0
    // through dmParamsGetInt.
    return e && e->type == type ? static_cast<int>(e->ival) : 0;
}

} // namespace

int dmParamsCreate(DMparams** out)
{
    if (!out)
        return DM_FAILURE;
    *out = new DMparams;
    return DM_SUCCESS;
}

void dmParamsDestroy(DMparams* params)
{
    delete params;
}

int dmParamsIsPresent(const DMparams* params, const char* name)
{
    // True for an element of any type, so a stored 0 can be told from a missing name.
    return findElem(params, name) != nullptr;
}

int dmParamsGetInt(const DMparams* params, const char* name)
{
    return getInteger(params, name, DM_TYPE_INT);
}

int dmParamsGetEnum(const DMparams* params, const char* name)
{
    return getInteger(params, name, DM_TYPE_ENUM);
}

const char* dmParamsGetString(const DMparams* params, const char* name)
{
    const Elem* e = findElem(params, name);
    // The pointer refers to the element's own text, so a caller who needs it past the next change
    // of the list must copy it.
    return e && e->type == DM_TYPE_STRING ? e->sval.c_str() : nullptr;
}

double dmParamsGetFloat(const DMparams* params, const char* name)
{
    const Elem* e = findElem(params, name);
    return e && e->type == DM_TYPE_FLOAT ? e->fval : 0.0;
}

int dmParamsSetInt(DMparams* params, const char* name, int value)
{
    return setInteger(params, name, DM_TYPE_INT, value);
}

int dmParamsSetEnum(DMparams* params, const char* name, int value)
{
    return setInteger(params, name, DM_TYPE_ENUM, value);
}

int dmParamsSetString(DMparams* params, const char* name, const char* value)
{
    // Refused before placeElem runs, so a null value neither adds an element nor clears an
    // existing one.
    if (!value)
        return DM_FAILURE;
    // The value may live in this very list (an element copied onto itself).
    std::string copy(value);
    Elem* e = placeElem(params, name, DM_TYPE_STRING);
    if (!e)
        return DM_FAILURE;
    e->sval.swap(copy);
    return DM_SUCCESS;
}

int dmParamsSetFloat(DMparams* params, const char* name, double value)
{
    Elem* e = placeElem(params, name, DM_TYPE_FLOAT);
    if (!e)
        return DM_FAILURE;
    e->fval = value;
    return DM_SUCCESS;
}

int dmParamsCopyElem(const DMparams* from, const char* name, DMparams* to)
{
    const Elem* e = findElem(from, name);
    if (!e || !to)
        return DM_FAILURE;
    // Comes after the lookup, so copying a missing name onto its own list still fails.
    if (from == to)
        return DM_SUCCESS;
    Elem copy = *e;
    // Cannot be null: the lookup above proved the name non-null, and to was tested.
    Elem* place = placeElem(to, name, copy.type);
    *place = std::move(copy);
    return DM_SUCCESS;
}

int dmParamsCopyAllElems(const DMparams* from, DMparams* to)
{
    if (!from || !to)
        return DM_FAILURE;
    if (from == to)
        return DM_SUCCESS;
    // Names already in the target keep their position and take the new value; the rest are
    // appended in source order. Elements found only in the target stay.
    for (const Elem& e : from->elems)
        if (dmParamsCopyElem(from, e.name.c_str(), to) != DM_SUCCESS)
            return DM_FAILURE;
    return DM_SUCCESS;
}

int dmParamsGetNumElems(const DMparams* params)
{
    return params ? static_cast<int>(params->elems.size()) : 0;
}

const char* dmParamsGetElem(const DMparams* params, int index)
{
    if (!params || index < 0 || index >= dmParamsGetNumElems(params))
        return nullptr;
    // Stepping the index from 0 to the count visits elements in the order they were first set.
    return params->elems[static_cast<size_t>(index)].name.c_str();
}

int dmParamsGetElemType(const DMparams* params, int index)
{
    if (!params || index < 0 || index >= dmParamsGetNumElems(params))
        return -1;
    return params->elems[static_cast<size_t>(index)].type;
}
