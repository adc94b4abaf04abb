/*
 * Sorts or empties the three history lists, each on its own.
 */
#include "vordix/models/XrefModel.h"

void XrefModel::sort()
{
    _howTo.qsort();
    _index.qsort();
    _tree.qsort();
}

void XrefModel::clear()
{
    _howTo.resize(0);
    _index.resize(0);
    _tree.resize(0);
}
