// Reading a collection's books: its "booklist.txt" (start tags COLLECTION and BOOK) or, without
// one, the entries of its "books" folder.
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <sstream>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/base/str.h"
#include "engine/base/utlattr.h"
#include "engine/sgml/tok.h"
#include "jqr/bwin/BwinList.h"
#include "jqr/pg/Pg.h"
#include "platform/ostrel/readdoor.h"

namespace {

enum { PATH_BOOKS = 1, PATH_BOOK_DIR = 4, PATH_BOOKLIST = 6, PATH_BOOK_FILE = 9 };
// A tag's attributes must fit whole: an alias and a folder may hold 255 characters each.
const int LIST_NAME_MAX = 64, LIST_TEXT_MAX = 64, LIST_ATTR_MAX = 2048;
const int LIST_BUFFER = LIST_ATTR_MAX + 64;
// A book list is read whole to drop its comment lines; one line a book keeps a real one small.
const size_t LIST_FILE_BOUND = 16u << 20;
enum { SHORT_VALUE = 64, LONG_VALUE = 256 };

std::string attribute(const char* attributes, const char* name, int size)
{
    char value[LONG_VALUE] = "";
    UTILgetAttr(attributes, name, value, size, strXtab_lower);
    return value;
}

bool isDirectory(const char* path)
{
    return path && OSfile(path) == 2;
}
bool isFile(const char* path)
{
    return path && OSfile(path) == 1;
}

// The book has its compiled folder under holder, or its single file under the collection.
bool available(const std::string& collection, const std::string& holder, const std::string& name)
{
    if (!_BWINsafeName(name))
        return false;
    char path[PATH_BUFSIZE];
    if (isDirectory(PATHsprintf(path, PATH_BOOK_DIR, holder.c_str(), name.c_str())))
        return true;
    return isFile(
        PATHsprintf(path, PATH_BOOK_FILE, collection.c_str(), name.c_str(), name.c_str()));
}

_Tok* newListTokenizer()
{
    _Tok* tok = TOKnew(LIST_NAME_MAX, LIST_TEXT_MAX, LIST_ATTR_MAX, 0);
    if (!tok)
        return nullptr;
    // No document type: only the start tags are read.
    TOKsetOption(tok, 1, 0);
    TOKaddEmpty(tok, "BOOK");
    return tok;
}

// A book list may hold comment lines, which begin with '#' (the navigator's shelves skip them,
// and the project's scripts write them), but the tokenizer reads only a document that begins
// with markup: a list with such lines is read from a private copy without them. The path to
// read, or empty when the list cannot be read; a copy made is named in temporary.
std::string readablePath(const char* path, std::string* temporary)
{
    std::string text;
    if (!RDreadWhole(path, LIST_FILE_BOUND, text))
        return "";
    std::istringstream in(text);
    std::string kept, line;
    bool comments = false;
    while (std::getline(in, line)) {
        bool comment = !line.empty() && line[0] == '#';
        comments = comments || comment;
        if (!comment)
            kept += line + "\n";
    }
    if (!comments)
        return path;
    const char* tmp = getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/booklistXXXXXX";
    int fd = mkstemp(&name[0]);
    if (fd < 0)
        return "";
    bool written = write(fd, kept.data(), kept.size()) == (ssize_t)kept.size();
    close(fd);
    *temporary = name;
    return written ? name : "";
}

// Removes the private copy when it goes.
struct TemporaryFile {
    std::string path;
    ~TemporaryFile()
    {
        if (!path.empty())
            unlink(path.c_str());
    }
};

} // namespace

bool _BWINsafeName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find("..") == std::string::npos;
}

bool _BWINreadBooklist(const char* path, const std::string& collection,
                       std::vector<BwinBooklistEntry>* books, bool* sorted)
{
    TemporaryFile copy;
    std::string readable = readablePath(path, &copy.path);
    _Tok* tok = newListTokenizer();
    if (!tok || readable.empty() || !TOKopenDocument(tok, readable.c_str())) {
        TOKdestroy(tok);
        return false;
    }
    static char keyword[LIST_BUFFER], element[LIST_BUFFER], attributes[LIST_BUFFER];
    for (;;) {
        int offset = 0;
        int type = TOKnext(tok, keyword, element, attributes, &offset);
        if (type == TOKEN_EOD || type <= 0)
            break;
        if (type != TOKEN_START && type != TOKEN_EMPTY)
            continue;
        if (!strxcmp(strXtab_lower, element, "COLLECTION")) {
            std::string order = attribute(attributes, "sorted", SHORT_VALUE);
            if (!order.empty() && (order[0] == 'f' || order[0] == 'F'))
                *sorted = false;
            continue;
        }
        if (strxcmp(strXtab_lower, element, "BOOK"))
            continue;
        BwinBooklistEntry book;
        book.name = attribute(attributes, "name", SHORT_VALUE);
        if (book.name.empty() || attribute(attributes, "hide", SHORT_VALUE)[0] == 't')
            continue;
        book.display = attribute(attributes, "alias", LONG_VALUE);
        if (book.display.empty())
            book.display = book.name;
        std::string version = attribute(attributes, "version", SHORT_VALUE);
        if (!version.empty())
            book.display += " v" + version;
        book.holder = attribute(attributes, "colldir", LONG_VALUE);
        if (book.holder.empty())
            book.holder = collection;
        book.titleTag = attribute(attributes, "titletag", SHORT_VALUE);
        books->push_back(book);
    }
    TOKcloseDocument(tok);
    TOKdestroy(tok);
    return true;
}

// The book's line in its collection's own book list; false when the list names it not.
static bool listedBook(const char* collection, const char* name, BwinBooklistEntry* entry)
{
    char path[PATH_BUFSIZE];
    std::vector<BwinBooklistEntry> books;
    bool sorted = true;
    if (!collection || !name || !PATHsprintf(path, PATH_BOOKLIST, collection) ||
        !_BWINreadBooklist(path, collection, &books, &sorted))
        return false;
    for (const BwinBooklistEntry& book : books)
        if (book.name == name && book.holder == collection) {
            *entry = book;
            return true;
        }
    return false;
}

std::string _BWINbookTitleTag(const char* collection, const char* name)
{
    BwinBooklistEntry book;
    return listedBook(collection, name, &book) ? book.titleTag : "";
}

std::string _BWINbookDisplayName(const char* collection, const char* name)
{
    BwinBooklistEntry book;
    return listedBook(collection, name, &book) ? book.display : "";
}

void BwinList::_addCollection(const std::string& collection, BwinRows* rows, bool* sorted)
{
    char path[PATH_BUFSIZE];
    if (isFile(PATHsprintf(path, PATH_BOOKLIST, collection.c_str())))
        _readCollection(collection, rows, sorted);
    else
        _scanCollection(collection, rows);
}

void BwinList::_readCollection(const std::string& collection, BwinRows* rows, bool* sorted)
{
    char path[PATH_BUFSIZE];
    PATHsprintf(path, PATH_BOOKLIST, collection.c_str());
    std::vector<BwinBooklistEntry> books;
    if (!_BWINreadBooklist(path, collection, &books, sorted)) {
        ERRraise(MgrForm::pg->err, ET_ERR_BOOK_FILE_UNREADABLE, path);
        return;
    }
    for (const BwinBooklistEntry& book : books) {
        if (available(collection, book.holder, book.name))
            _addBook(rows, book.display, book.holder, book.name);
        else
            ERRraise(MgrForm::pg->err, BWIN_ERR_BOOK_MISSING, book.name.c_str());
    }
}

void BwinList::_scanCollection(const std::string& collection, BwinRows* rows)
{
    char path[PATH_BUFSIZE];
    DIR* dir = PATHsprintf(path, PATH_BOOKS, collection.c_str()) ? OSopenDirectory(path) : nullptr;
    if (!dir)
        return;
    std::vector<std::string> names;
    while (const char* entry = OSnextFile(dir, 1))
        names.push_back(entry);
    OScloseDirectory(dir);
    for (const std::string& name : names) {
        if (available(collection, collection, name))
            _addBook(rows, name, collection, name);
        else
            ERRraise(MgrForm::pg->err, BWIN_ERR_BOOK_MISSING, name.c_str());
    }
}

void BwinList::_addBook(BwinRows* rows, const std::string& display, const std::string& holder,
                        const std::string& name)
{
    rows->push_back({_line("", display), {holder, name}});
}
