// The index handle's link to the query side's keyword table. The query language keeps one
// keyword table per data directory; until it exists there is nothing to register.
#include "engine/index/ind_private.h"

int _INDEXqueryAttach(_Index* index, const char* dataDirectory) {
  (void)dataDirectory;
  index->keywords = nullptr;
  return 0;
}

void _INDEXqueryDetach(_Index* index) { index->keywords = nullptr; }
