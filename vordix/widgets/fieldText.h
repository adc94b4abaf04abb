// The text of a Motif text or text field as a string of our own (the toolkit's copy is freed).
#ifndef VORDIX_FIELD_TEXT_H
#define VORDIX_FIELD_TEXT_H

#include <X11/Intrinsic.h>

#include "jmds/JmStr.h"

JmStr fieldText(Widget field);

#endif
