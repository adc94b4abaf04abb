/*
 * Reads a setting; only a null result selects the fallback, not an empty one.
 */
#include "locations/sources/SourceSetting.h"

#include "platform/wf/WfGetResource.h"

JmStr SourceSetting::get(const char* name, const char* fallback)
{
    const char* value = WfGetResource(name, "String");
    return JmStr(value ? value : fallback);
}
