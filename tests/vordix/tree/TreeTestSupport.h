// What the topic-tree tab tests share: one application (class "Vordix") per test process and
// the X test helpers.
#ifndef TREE_TEST_SUPPORT_H
#define TREE_TEST_SUPPORT_H

#include "support/XTestSupport.h"

#endif
