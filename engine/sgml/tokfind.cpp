// Finding the file of an external entity.
#include <string.h>
#include "engine/base/os.h"
#include "engine/sgml/tokpriv.h"
#include "engine/base/utlderive.h"

int TOKsetEntityResolver(_Tok* tok, TokEntityResolver resolver, void* data)
{
    if (!tok)
        return 0;
    tok->resolver = resolver;
    tok->resolverData = data;
    return 1;
}

int TOKsetDocumentBase(_Tok* tok, const char* dir)
{
    if (!tok)
        return 0;
    tok->documentBase = dir && *dir ? STRPOOLadd(tok->strings, dir, TOK_MARK) : nullptr;
    return 1;
}

const char* TOKinqMissingEntity(_Tok* tok, const char** systemId)
{
    const char* name = tok ? tok->missingEntity : nullptr;
    if (systemId)
        *systemId = name && tok->missingSystemId ? tok->missingSystemId : "";
    return name;
}

static bool isFile(const char* path)
{
    return *path && OSfile(path) == 1;
}

// Tries dir + "/" + name; reports the failed candidate when asked to.
static bool tryIn(_Tok* tok, const char* dir, const char* name, char* path, int size, char report)
{
    if (!dir || !*dir || !name || !*name || name[0] == '/')
        return false;
    int n = snprintf(path, size, "%s/%s", dir, name);
    if (n >= 0 && n < size && isFile(path))
        return true;
    if (report && n >= 0 && n < size)
        ERRraise(tok->err, UTIL_ERR_NO_ENTITY_FILE, path);
    path[0] = 0;
    return false;
}

// Candidates in order: the reader's resolver; beside the file that declared the entity, for
// identifiers relative to it; then the engine's search (the identifier itself, the public
// identifier's mapping, the home, book and entity folders).
int _TOKfindEntityFile(_Tok* tok, _TokEntity* entity, char* path, int size, char report)
{
    const char* sys = entity->text;
    path[0] = 0;
    if (tok->resolver && tok->resolver(tok->resolverData, sys, entity->publicId, path, size) &&
        isFile(path))
        return 1;
    path[0] = 0;
    if (tryIn(tok, entity->baseDir, sys, path, size, report))
        return 1;
    char found[UTIL_PATH_MAX];
    if (!UTILderiveEntityFile(tok->entDataDir, tok->entCollectionDir, tok->entBookName, sys,
                              entity->publicId, found, report))
        return 0;
    if ((int)strlen(found) >= size)
        return 0;
    strcpy(path, found);
    return 1;
}
