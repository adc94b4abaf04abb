// Concepts of the index by pointer: the model's list and each concept's children. The array
// owns no concept.
#ifndef VORDIX_INDEX_CONCEPT_ARRAY_H
#define VORDIX_INDEX_CONCEPT_ARRAY_H

#include "jmds/JmTypedArray.h"

class IndexConcept;

JM_POINTER_ARRAY(IndexConceptArray, IndexConcept*, "IndexConceptArray")

#endif
