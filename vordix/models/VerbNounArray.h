// Verb-noun pairs by pointer; the array owns none of them.
#ifndef VORDIX_VERB_NOUN_ARRAY_H
#define VORDIX_VERB_NOUN_ARRAY_H

#include "jmds/JmTypedArray.h"

class VerbNoun;

JM_POINTER_ARRAY(VerbNounArray, VerbNoun*, "VerbNounArray")

#endif
