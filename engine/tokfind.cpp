// Finding the file of an external entity.
#include <string.h>
#include "os.h"
#include "tokpriv.h"

int TOKsetEntityResolver(_Tok* tok, TokEntityResolver resolver, void* data) {
  if (!tok) return 0;
  tok->resolver = resolver;
  tok->resolverData = data;
  return 1;
}

static bool isFile(const char* path) { return *path && OSfile(path) == 1; }

// Tries dir + "/" + name; reports the failed candidate when asked to.
static bool tryIn(_Tok* tok, const char* dir, const char* name, char* path, int size,
                  char report) {
  if (!dir || !*dir || !name || !*name || name[0] == '/') return false;
  int n = snprintf(path, size, "%s/%s", dir, name);
  if (n >= 0 && n < size && isFile(path)) return true;
  if (report && n >= 0 && n < size) ERRerrNum(tok->err, 6511, path);
  path[0] = 0;
  return false;
}

// Candidates in order: the reader's resolver; the system identifier as it stands; beside
// the file that declared the entity; in the book's folder; in the collection's and the data
// directory's entity folders.
int _TOKfindEntityFile(_Tok* tok, _TokEntity* entity, char* path, int size, char report) {
  const char* sys = entity->text;
  path[0] = 0;
  if (tok->resolver && tok->resolver(tok->resolverData, sys, entity->publicId, path, size) &&
      isFile(path))
    return 1;
  path[0] = 0;
  if (*sys && (int)strlen(sys) < size) {
    strcpy(path, sys);
    if (isFile(path)) return 1;
    if (report) ERRerrNum(tok->err, 6511, path);
    path[0] = 0;
  }
  char* dir = _TOKtakeScratch(tok);
  if (!dir) return 0;
  bool found = tryIn(tok, entity->baseDir, sys, path, size, report);
  if (!found && tok->entCollectionDir && tok->entBookName) {
    snprintf(dir, tok->bufferSize, "%s/books/%s", tok->entCollectionDir, tok->entBookName);
    found = tryIn(tok, dir, sys, path, size, report);
  }
  const char* roots[2] = {tok->entCollectionDir, tok->entDataDir};
  for (int i = 0; i < 2 && !found; i++) {
    if (!roots[i]) continue;
    snprintf(dir, tok->bufferSize, "%s/ents", roots[i]);
    found = tryIn(tok, dir, sys, path, size, report);
  }
  _TOKgiveScratch(tok, dir);
  return found ? 1 : 0;
}
