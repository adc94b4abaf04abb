// The texts of the media windows: resources of the application's resource files, with the
// wording below when a resource is not set.
#ifndef LOCATIONS_MEDIA_JMMEDIATEXT_H
#define LOCATIONS_MEDIA_JMMEDIATEXT_H

#include "jmds/JmStr.h"
#pragma GCC visibility push(default)

// The text of resource name (class className).
JmStr JmMediaText(const char* name, const char* className = "JmImgView");
// The text of resource name with its first "%s" replaced by argument (never read by printf).
JmStr JmMediaFormat(const char* name, const char* argument, const char* className = "JmImgView");
// A refusal followed by the reader's message (a sentence), on a line of its own.
JmStr JmMediaWithReason(const JmStr& refusal, const JmStr& reason);

#pragma GCC visibility pop
#endif
