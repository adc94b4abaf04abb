/*
 * Anchors the class's virtual table here through its out-of-line destructor.
 */
#include "locations/framework/KeywordHash.h"

KeywordHash::~KeywordHash() = default;
