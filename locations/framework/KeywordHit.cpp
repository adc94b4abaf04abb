/*
 * Orders hits by document bytes alone, so two hits on one document compare equal whatever their
 * counts.
 */
#include "locations/framework/KeywordHit.h"

#include <cstring>

int KeywordHit::compare(const KeywordHit& other) const
{
    int order = strcmp(document, other.document);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

int KeywordHitArray::compareElements(const void* a, const void* b) const
{
    return static_cast<const KeywordHit*>(a)->compare(*static_cast<const KeywordHit*>(b));
}
