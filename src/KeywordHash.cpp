/*
 * Gives KeywordHash its default destructor, defined here rather than in the class.
 */
#include "include/KeywordHash.h"

KeywordHash::~KeywordHash() = default;
