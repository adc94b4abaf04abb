// TOPOINTS and POINTS: a length in a unit converted to points (1/72.27 inch) or to a target
// unit.
#include <stdlib.h>
#include <string.h>
#include "engine/base/err.h"
#include "engine/script/scrpriv.h"

namespace {

// Turns a value and its unit into points through a table of points per unit, and then, with a
// third argument, divides by the target unit's points. Both units go through the same exact
// lookup, so points are the middle step between any two units. A unit that the table lacks may be
// a plain number, which then serves as the factor itself.
struct Granule {
    const char* unit;
    float points;
};

// Points per unit, compared exactly (case counts); the order is the table's.
const Granule granules[] = {
    {"point", 1.0f},
    {"pt", 1.0f},
    {"twip", 0.05f},
    {"m", 2845.2756f},
    {"meter", 2845.2756f},
    {"dm", 284.52756f},
    {"cm", 28.452755f},
    {"mm", 2.8452756f},
    {"milliinch", 0.07227f},
    {"pica", 12.045f},
    {"inch", 72.27f},
    {"nautical-mile", 5269450.5f},
    {"microinch", 7.227e-05f},
    {"barleycorn", 24.09f},
    {"thumb", 72.27f},
    {"hand", 289.08f},
    {"foot", 867.24f},
    {"cubit", 1300.86f},
    {"royal-cubit", 1734.48f},
    {"yard", 2601.72f},
    {"fathom", 5203.44f},
    {"perch", 14309.46f},
    {"pole", 14309.46f},
    {"rod", 14309.46f},
    {"chain", 57237.84f},
    {"furlong", 572378.4f},
    {"quarter-mile", 1144756.8f},
    {"mile", 4579027.0f},
    {"league", 3.205319e+07f},
    {"span", 650.43f},
    {"AU", 4.2569124e+13f},
    {"lightyear", 2.6934112e+18f},
    {"parsec", 8.7805206e+18f},
    {"Ym", 2.8452757e+27f},
    {"Zm", 2.8452757e+24f},
    {"Em", 2.8452757e+21f},
    {"Pm", 2.8452755e+18f},
    {"Tm", 2.8452757e+15f},
    {"Gm", 2.8452756e+12f},
    {"Mm", 2.8452756e+09f},
    {"km", 2845275.5f},
    {"hm", 284527.56f},
    {"dam", 28452.756f},
    {"micron", 0.0028452757f},
    {"um", 0.0028452757f},
    {"nm", 2.8452755e-06f},
    {"angstrom", 2.8452757e-07f},
    {"pm", 2.8452756e-09f},
    {"fm", 2.8452757e-12f},
    {"am", 2.8452756e-15f},
    {"zm", 2.8452757e-18f},
    {"ym", 2.8452755e-21f},
    {"#END#", 0},
};

// The last entry only ends the search and is never returned, so its 0 cannot become a factor or a
// divisor.
const Granule* find(const char* unit)
{
    for (const Granule* g = granules; strcmp(g->unit, "#END#"); g++)
        if (!strcmp(g->unit, unit))
            return g;
    return nullptr;
}

} // namespace

char* _scriptTopoints(char* result, int size, int n, char** argv)
{
    if (!_scriptIs(argv, "TOPOINTS") && !_scriptIs(argv, "POINTS"))
        return _scriptWrongName(result, size, argv, "0");
    _scriptCheckCount(argv, n, 2, 3);
    const char* value = _scriptArgOr(n, argv, 1, "");
    if (!*value)
        return _scriptPut(result, size, "0");
    const char* unit = _scriptArgOr(n, argv, 2, "");
    const Granule* from = find(unit);
    // A numeric unit is the number of points per unit: a value of 3 with unit 2.5 gives 7.5.
    double factor = from ? from->points : atof(unit);
    // A unit that is neither in the table nor a number other than 0 is reported, and the value
    // then counts as points.
    if (!from && factor == 0) {
        ERRerr(nullptr, 2000, "Unknown measurement unit '%s'", unit);
        factor = 1;
    }
    double points = atof(value) * factor;
    // An unknown target is not reported and leaves the result in points. From 1 inch to pica the
    // result is 72.27 / 12.045 = 6.
    const Granule* to = n >= 3 ? find(argv[3]) : nullptr;
    if (to)
        points /= to->points;
    return _scriptPrintf(result, size, "%g", points);
}
