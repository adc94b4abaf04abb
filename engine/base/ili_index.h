/* The named list's index beside its chain: the named nodes by a hash of their name as the
   list compares it, so that a lookup by name need not walk the chain. */
#ifndef VORDIX_ENGINE_ILI_INDEX_H
#define VORDIX_ENGINE_ILI_INDEX_H

#include "engine/base/ili_private.h"

struct IlistIndex;

/* Null when memory runs out. */
IlistIndex* ilistIndexNew(void);
void ilistIndexDestroy(IlistIndex* index);
/* A node joins under its name once named and leaves before its name changes or goes. */
void ilistIndexAdd(_Ilist* list, _IlistNode* node);
void ilistIndexRemove(_Ilist* list, _IlistNode* node);
/* The named nodes equal to the name: none, exactly one (returned), or several (multiple set,
   the chain decides which comes first). */
_IlistNode* ilistIndexFind(const _Ilist* list, const char* name, bool* multiple);

#endif
