// Views come with their own operations; until then a book opened with a display and asked for
// a first view gets none (the open fails as for a view that cannot be made), and a book has no
// views or toc views to destroy.
#include "jqr/qvm/qvm_book.h"

QvmViewId _QVMopenFirstView(_QvmBook*) { return nullptr; }

void _QVMdestroyBookViews(_QvmBook*) {}
