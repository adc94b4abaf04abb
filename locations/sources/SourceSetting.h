#ifndef SOURCESETTING_H
#define SOURCESETTING_H

#include "jmds/JmStr.h"

// The settings of the information sources (outside program names and paths): application
// resources of class "String", with the built-in default when the resource is unset or the
// program runs without a display.
class SourceSetting {
public:
    static JmStr get(const char* name, const char* fallback);
};

#endif
