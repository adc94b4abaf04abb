// Shared pieces of the view tests: one application (class "Vordix") per test process and the
// X test helpers.
#ifndef VIEWS_TEST_SUPPORT_H
#define VIEWS_TEST_SUPPORT_H

#include "support/XTestSupport.h"

#endif
