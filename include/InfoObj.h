#ifndef INFOOBJ_H
#define INFOOBJ_H

#include "JmStr.h"

// A stored link object of the link store. Its static cookie maker serves every part of the
// system that needs a new location cookie.
class InfoObj {
public:
    // Sets out to the text of a fresh UUID; false (out unchanged) when the UUID service fails.
    static bool cookie(JmStr& out);
};

#endif
