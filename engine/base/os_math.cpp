// Arithmetic, random numbers and sorting.
#include "engine/base/os.h"

#include <math.h>
#include <stdlib.h>

// Passes random numbers, rounding, logarithms, sorting and searching to the C library. OSsrand
// sets the sequence that OSrand draws from, and OSbsearch needs items already ordered by a
// matching comparison, as OSqsort leaves them.
void OSsrand(unsigned seed)
{
    srand(seed);
}

int OSrand(void)
{
    return rand();
}

double OSfloor(double x)
{
    return floor(x);
}

double OSceil(double x)
{
    return ceil(x);
}

double OSlog(double x)
{
    return log(x);
}

void OSqsort(void* items, size_t count, size_t size, int (*compare)(const void*, const void*))
{
    // Fewer than two items are already in order.
    if (items && count > 1)
        qsort(items, count, size, compare);
}

void* OSbsearch(const void* key, const void* items, size_t count, size_t size,
                int (*compare)(const void*, const void*))
{
    if (!items || count == 0)
        return nullptr;
    return bsearch(key, items, count, size, compare);
}
