// Parameter checks and the typed copy.

#include "movie/mv_params.h"

#include "movie/mv_core.h"

#include <cstring>
#include <initializer_list>

namespace {

bool present(const DMparams* p, const char* name)
{
    return dmParamsIsPresent(p, name);
}

// The match is exact, including case: "JPEG" is accepted and "jpeg" is not. A null name matches
// nothing.
bool isQTScheme(const char* s)
{
    static const char* const schemes[] = {"Uncompressed Video", "JPEG", "Apple Video",
                                          "Apple Animation"};
    for (const char* q : schemes)
        if (s && strcmp(s, q) == 0)
            return true;
    return false;
}

bool inSet(int v, std::initializer_list<int> values)
{
    for (int x : values)
        if (v == x)
            return true;
    return false;
}

bool allPresent(const DMparams* p, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (!present(p, n))
            return false;
    return true;
}

// Width and height are bounded so that every frame size stays an int (files feed them).
bool sideOk(const DMparams* p, const char* name)
{
    // Read before the presence test, but the value counts only when the parameter is there. An
    // absent side passes, 0 fails, and DM_IMAGE_MAX_SIDE itself is still allowed.
    int v = dmParamsGetInt(p, name);
    return !present(p, name) || (v > 0 && v <= DM_IMAGE_MAX_SIDE);
}

// These rules tie the size to the scheme, so they apply only when all three values are in the
// list; a list that changes just one of them passes here.
bool sizeRulesOk(const DMparams* p)
{
    if (!allPresent(p, {"DM_IMAGE_WIDTH", "DM_IMAGE_HEIGHT", "DM_IMAGE_COMPRESSION"}))
        return true;
    int w = dmParamsGetInt(p, "DM_IMAGE_WIDTH"), h = dmParamsGetInt(p, "DM_IMAGE_HEIGHT");
    const char* scheme = dmParamsGetString(p, "DM_IMAGE_COMPRESSION");
    // Both sides must be multiples of 4, as the scheme codes 4 by 4 blocks: 320x240 passes, while
    // 322x240 fails because 322 % 4 is 2.
    if (scheme && strcmp(scheme, "Apple Video") == 0 && (w % 4 != 0 || h % 4 != 0))
        return false;
    // Only a minimum applies to this scheme, not a multiple: 5x7 passes and 3x240 does not.
    if (scheme && strcmp(scheme, "MVC2") == 0 && (w < 4 || h < 4))
        return false;
    return true;
}

bool compressionOk(const DMparams* p, int qtRestriction)
{
    if (!present(p, "DM_IMAGE_COMPRESSION"))
        return true;
    const char* s = dmParamsGetString(p, "DM_IMAGE_COMPRESSION");
    // These two schemes and a null name are refused for every movie; the QuickTime restriction
    // then narrows the rest to the four names above.
    if (!s || strcmp(s, "RTR") == 0 || strcmp(s, "HDCC") == 0)
        return false;
    return !qtRestriction || isQTScheme(s);
}

} // namespace

// Compares names one by one, which lets a caller tell an absent parameter (-1) from one present
// with another type.
int __mvParamType(const DMparams* params, const char* name)
{
    for (int i = 0; i < dmParamsGetNumElems(params); i++)
        if (strcmp(dmParamsGetElem(params, i), name) == 0)
            return dmParamsGetElemType(params, i);
    return -1;
}

// Judges only the values that are present, so a list with a single change is valid; whether a list
// is complete is for CheckMissingMovieParams to say.
int CheckMovieParams(const DMparams* p)
{
    // The accepted numbers have a gap: 4 and 5 are refused although 6 is allowed.
    if (present(p, "FILE_FORMAT") && !inSet(dmParamsGetEnum(p, "FILE_FORMAT"), {0, 1, 2, 3, 6}))
        return __mvFail(MV_ERR_MOVIE_PARAM);
    if (present(p, "LOOP_LIMIT") && dmParamsGetInt(p, "LOOP_LIMIT") < 0)
        return __mvFail(MV_ERR_MOVIE_PARAM);
    if (present(p, "LOOP_MODE") && !inSet(dmParamsGetEnum(p, "LOOP_MODE"), {0, 1, 2}))
        return __mvFail(MV_ERR_MOVIE_PARAM);
    return 0;
}

int CheckMissingMovieParams(const DMparams* p)
{
    if (!allPresent(p, {"FILE_FORMAT", "LOOP_LIMIT", "LOOP_MODE", "OPTIMIZED"}))
        return __mvFail(MV_ERR_MOVIE_PARAM);
    return 0;
}

int CheckImageTrackParams(const DMparams* p, int qtRestriction)
{
    double rate = dmParamsGetFloat(p, "DM_IMAGE_RATE");
    // The first failing test ends the chain, and all failures give the same error code. Both rate
    // limits are inclusive, so 0.25 passes and 0.2 fails. sizeRulesOk comes last, when the sides
    // are known to be in range.
    bool ok = sideOk(p, "DM_IMAGE_WIDTH") && sideOk(p, "DM_IMAGE_HEIGHT") &&
              (!present(p, "DM_IMAGE_RATE") || (rate >= 0.25 && rate <= 100.0)) &&
              compressionOk(p, qtRestriction) &&
              (!present(p, "DM_IMAGE_INTERLACING") ||
               inSet(dmParamsGetEnum(p, "DM_IMAGE_INTERLACING"), {0, 1, 2})) &&
              (!present(p, "DM_IMAGE_PACKING") ||
               inSet(dmParamsGetEnum(p, "DM_IMAGE_PACKING"), {1001, 1005, 1090, 1091})) &&
              (!present(p, "DM_IMAGE_ORIENTATION") ||
               inSet(dmParamsGetEnum(p, "DM_IMAGE_ORIENTATION"), {1100, 1101})) &&
              sizeRulesOk(p);
    return ok ? 0 : __mvFail(MV_ERR_IMAGE_PARAM);
}

// Asks only for presence; the values themselves are left to CheckImageTrackParams.
int CheckMissingImageTrackParams(const DMparams* p)
{
    if (!allPresent(p,
                    {"DM_IMAGE_WIDTH", "DM_IMAGE_HEIGHT", "DM_IMAGE_RATE", "DM_IMAGE_COMPRESSION",
                     "DM_IMAGE_INTERLACING", "DM_IMAGE_PACKING", "DM_IMAGE_ORIENTATION"}))
        return __mvFail(MV_ERR_IMAGE_PARAM);
    return 0;
}

int __mvUP_CopyParam(const char* name, int type, const DMparams* source, DMparams* copy,
                     DMparams* target)
{
    int have = __mvParamType(source, name);
    // Absence is not an error, so callers can offer every name they know without testing for it
    // first.
    if (have < 0)
        return 0;
    // The type is compared before anything is copied, so a mismatch leaves both lists unchanged.
    if (have != type) {
        __mvSetErrorDetail(name);
        return __mvFail(MV_ERR_PARAM_TYPE);
    }
    // copy is filled before target; if the second step fails, copy already holds the new value.
    if ((copy && dmParamsCopyElem(source, name, copy) != DM_SUCCESS) ||
        (target && dmParamsCopyElem(source, name, target) != DM_SUCCESS))
        return __mvFail(MV_ERR_NO_MEM);
    return 0;
}
