// A snapshot of the search tab's settings, kept with a history entry so that choosing the
// entry repeats the search as it was made. The snapshot owns copies of the flag arrays.
#ifndef VORDIX_SEARCH_STATE_H
#define VORDIX_SEARCH_STATE_H

#include "jmds/JmIntArray.h"
#include "vordix/models/JmIntIntArray.h"
#include "jmds/JmStr.h"
#include "vordix/controller/VordState.h"

class SearchState : public VordState {
public:
    JmStr _text;
    unsigned char _fullText = 1;
    unsigned char _useMaxDocs = 0;
    int _maxDocs = 25;
    JmIntArray _sourceToggles;
    JmIntIntArray _subToggles;
};

#endif
