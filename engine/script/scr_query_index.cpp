// The full-text index as the query functions see it. The engine's query evaluation is not part
// of this build yet: no query can be made, and the query functions give their "no query"
// results.
#include "engine/script/scrpriv.h"

int _scriptQueryHits(_Index*, const char*, ScriptHitProc, void*) { return 0; }
