// Finding the database that holds a book: the entries of the context's database list, then the
// collection directories learned from collection files, then the collection files ("booklist.txt"
// of each entry, an SGML list of BOOK elements whose "colldir" names a further database) not
// read yet.
#include <string.h>

#include <initializer_list>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/base/shlf.h"
#include "engine/base/stp.h"
#include "engine/base/str.h"
#include "engine/base/utlattr.h"
#include "engine/sgml/tok.h"
#include "jqr/qvm/qvm_book.h"

namespace {

enum { TOK_NAME = 64, TOK_TEXT = 64, TOK_ATTRS = 256, TOK_SLACK = 64, COLLDIR_MAX = 256 };

// 1 when "<database>/books/<name>" is a directory.
bool holdsBook(const char* database, const char* name)
{
    char path[PATH_BUFSIZE];
    return PATHsprintf(path, 3, database, name) && OSfile(path) == 2;
}

char* answer(char* buffer, const char* database)
{
    if (strlen(database) >= QVM_SCRATCH)
        return nullptr;
    strcpy(buffer, database);
    return buffer;
}

// Calls visit(entry) for each entry of the list, a path and the name after its '=' alike,
// until it returns non-null.
template <typename Visit>
char* eachEntry(const char* list, Visit visit)
{
    struct Walk {
        Visit& visit;
        char* found;
    } walk = {visit, nullptr};
    SHLFsplit(
        list, 1,
        [](const char* path, const char* name, void* data) {
            auto* w = static_cast<Walk*>(data);
            for (const char* entry : {path, name})
                if (!w->found && entry && *entry && strlen(entry) < PATH_BUFSIZE)
                    w->found = w->visit(entry);
            return w->found ? 1 : 0;
        },
        &walk);
    return walk.found;
}

char* checkCachedColldirs(_QvmContext* context, char* buffer, const char* name)
{
    char* directory;
    STRPOOLstartSeq(context->colldirCache);
    while (STRPOOLnextSeq(context->colldirCache, &directory, nullptr))
        if (holdsBook(directory, name))
            return answer(buffer, directory);
    return nullptr;
}

// Reads one collection file, caching every "colldir" it names; the first that holds the book
// is the answer.
char* checkCollection(_QvmContext* context, char* buffer, const char* entry, const char* name)
{
    STRPOOLadd(context->checkedCollections, entry, reinterpret_cast<void*>(1));
    char path[PATH_BUFSIZE];
    if (!PATHsprintf(path, 6, entry) || OSfile(path) != 1)
        return nullptr;
    _Tok* tok = TOKnew(TOK_NAME, TOK_TEXT, TOK_ATTRS, 0);
    if (tok)
        TOKsetOption(tok, 1, 0);
    if (!tok || !TOKopenDocument(tok, path)) {
        ERRraise(context->err, ET_ERR_BOOK_FILE_UNREADABLE, path);
        TOKdestroy(tok);
        return nullptr;
    }
    char* found = nullptr;
    static char keyword[TOK_ATTRS + TOK_SLACK], element[TOK_ATTRS + TOK_SLACK],
        attributes[TOK_ATTRS + TOK_SLACK];
    for (;;) {
        int offset = 0;
        int type = TOKnext(tok, keyword, element, attributes, &offset);
        if (type == TOKEN_EOD || type <= 0)
            break;
        if ((type != TOKEN_START && type != TOKEN_EMPTY) || strxcmp(strXtab_lower, element, "book"))
            continue;
        char colldir[COLLDIR_MAX] = "";
        if (!UTILgetAttr(attributes, "colldir", colldir, sizeof colldir, strXtab_lower) ||
            !*colldir)
            continue;
        char* cached = STRPOOLadd(context->colldirCache, colldir, reinterpret_cast<void*>(1));
        if (!found && cached && holdsBook(cached, name))
            found = answer(buffer, cached);
    }
    TOKcloseDocument(tok);
    TOKdestroy(tok);
    return found;
}

} // namespace

char* _QVMfindDbase(_QvmContext* context, char* buffer, const char* name)
{
    if (!context || !buffer || !_QVMisPlainName(name))
        return nullptr;
    if (!context->bookDatabases)
        context->bookDatabases = STRPOOLadd(context->strings, "", nullptr);
    const char* list = context->bookDatabases;
    if (char* found = eachEntry(list, [&](const char* entry) {
            return holdsBook(entry, name) ? answer(buffer, entry) : nullptr;
        }))
        return found;
    if (char* found = checkCachedColldirs(context, buffer, name))
        return found;
    return eachEntry(list, [&](const char* entry) -> char* {
        if (STRPOOLfind(context->checkedCollections, entry))
            return nullptr;
        return checkCollection(context, buffer, entry, name);
    });
}

int QVMsetBookDatabases(QvmContextId context, const char* databases)
{
    if (!context)
        return -1;
    context->bookDatabases = STRPOOLadd(context->strings, databases ? databases : "", nullptr);
    STRPOOLreset(context->colldirCache);
    STRPOOLreset(context->checkedCollections);
    return 0;
}

const char* QVMinqBookDatabases(QvmContextId context)
{
    return context ? context->bookDatabases : nullptr;
}
