// markvet: the command-line SGML checker. The data directory comes from the configuration
// file named by JQRRC when that variable is set, else it is the installed one (or the source
// tree's, for a program run from its build folder).
#include <stdlib.h>
#include <unistd.h>
#include "engine/sgml/tok.h"
#include "vordix_build_paths.h"

int main(int argc, char** argv) {
  const char* dataDir = nullptr;
  if (!getenv("JQRRC"))
    dataDir = access(VORDIX_DATA_DIR "/jqr", R_OK) == 0 ? VORDIX_DATA_DIR "/jqr"
                                                         : VORDIX_SOURCE_DATA_DIR "/jqr";
  return TOKsgmlrvw(argc, argv, dataDir);
}
