// The built-in annotation kinds: a note is an empty file in the user's annotation directory
// named by the annotation's attributes, a bookmark is nothing more than the annotation, and a
// hyperlink points at the selection's container. Attributes come from annotation files other
// users can write, so a note's file name is only ever a plain name inside the directory of the
// note's own owner, and only the user's own notes are removed.
#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/annot/ann.h"
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/utlattr.h"
#include "engine/book/et.h"
#include "jqr/browser/Browser.h"
#include "jqr/qvm/qvm_book.h"
#include "jqr/qvm/qvm_private.h"

namespace {

enum { NOTE_BOOKMARK = 1, NOTE_HYPERLINK = 2, NOTE_HYPERLINK_BOTH = 3, NOTE_TITLE_MAX = 120 };

std::string noteAttribute(const char* attributes, const char* name)
{
    char value[QVM_SCRATCH];
    return attributes && UTILgetAttr(attributes, name, value, sizeof value, nullptr) ? value : "";
}

// The first eight characters of the title in lower case, blanks and punctuation as '_'.
std::string noteStem(const char* title)
{
    std::string stem;
    for (const char* c = title; c && *c && stem.size() < 8; ++c) {
        unsigned char ch = (unsigned char)*c;
        stem += ispunct(ch) || isspace(ch) ? '_' : (char)tolower(ch);
    }
    return stem;
}

const char* noteBase(_QvmContext* context, bool isPublic)
{
    return isPublic ? context->publicDir : context->privateDir;
}

// Creates the next free stem.N in the folder held, without following links; the chosen name, or
// empty (errno set) when none could be made.
std::string createNoteFile(int folder, const std::string& stem, bool isPublic)
{
    for (int i = 1; i < 10000; ++i) {
        std::string name = stem + "." + std::to_string(i);
        int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        isPublic ? 0644 : 0600);
        if (fd >= 0) {
            close(fd);
            return name;
        }
        if (errno != EEXIST)
            return "";
    }
    return "";
}

// A double quote would close the attribute's value, so it becomes a blank; long titles are cut
// so the attributes stay whole.
std::string quotableTitle(const char* title)
{
    std::string text = title ? title : "";
    if (text.size() > NOTE_TITLE_MAX)
        text.resize(NOTE_TITLE_MAX);
    for (char& c : text)
        if (c == '"')
            c = ' ';
    return text;
}

// The note goes beside the annotation files of the book, or the part of a virtual book, that
// holds the element.
int createNote(_QvmBook* book, unsigned long element, const char* title, int isPublic, char* script,
               char* attributes)
{
    _QvmContext* context = book->context;
    const char* user = OSgetLoginId();
    const char* name = ETgetName(book->tree, (EtElement)element);
    const char* base = noteBase(context, isPublic);
    if (!base || !_QVMisPlainName(user) || !_QVMisPlainName(name))
        return -1;
    std::string directory = std::string(base) + "/annots/" + user + "/" + name;
    std::string file;
    char why[QVM_SCRATCH_LARGE];
    int folder = _QVMmakeAnnotDir(context, base, name, isPublic ? 0755 : 0700, why, sizeof why);
    if (folder >= 0) {
        file = createNoteFile(folder, noteStem(title), isPublic);
        snprintf(why, sizeof why, "%s: %s", directory.c_str(), strerror(errno));
        close(folder);
    }
    if (file.empty()) {
        // An unwritable home or a folder refused: the user learns that the note is not kept,
        // and why.
        ERRraise(context->err, QVM_ERR_NOTE_NOT_STORED, why);
        return -1;
    }
    snprintf(attributes, QVM_SCRATCH, " title=\"%s\" filename=\"%s\" owner=\"%s\" genre=\"%s\"",
             quotableTitle(title).c_str(), file.c_str(), user, isPublic ? "public" : "private");
    snprintf(script, QVM_SCRATCH, "jqr-note");
    return 1;
}

int createHyperlink(_QvmBook* book, long kind, const char* title, int isPublic,
                    unsigned long element, char* script, char* attributes, _QvmView* view)
{
    if (!view || !view->browser)
        return -1;
    view->browser->clearCopiedRange();
    unsigned long start = 0, end = 0;
    long startOffset = 0, endOffset = 0;
    view->browser->getSelectedRange(&start, &startOffset, &end, &endOffset);
    unsigned long target = (unsigned long)ETgetContainer(book->tree, (EtElement)start);
    snprintf(script, QVM_SCRATCH, "jqr-link");
    snprintf(attributes, QVM_SCRATCH, "target=%lu", target);
    if (kind == NOTE_HYPERLINK_BOTH) {
        char back[QVM_SCRATCH];
        snprintf(back, sizeof back, "target=%lu", element);
        ANNOTaddItem(book->annotations, (long)target, title ? title : "", nullptr, isPublic ? 0 : 1,
                     OStime(), "hyperlink", "jqr-link", back);
    }
    return 0;
}

} // namespace

// The note file of the attributes, inside the annotation directory of the note's owner; null
// when they name none or name one that could leave that directory.
char* _QVMderiveNoteFilename(_QvmBook* book, unsigned long element, const char* attributes,
                             char* out)
{
    if (!book || !book->context || !out)
        return nullptr;
    std::string file = noteAttribute(attributes, "filename");
    std::string owner = noteAttribute(attributes, "owner");
    const char* name = ETgetName(book->tree, (EtElement)element);
    bool isPublic = strcasecmp(noteAttribute(attributes, "genre").c_str(), "public") == 0;
    const char* base = noteBase(book->context, isPublic);
    if (!base || !_QVMisPlainName(file.c_str()) || !_QVMisPlainName(owner.c_str()) ||
        !_QVMisPlainName(name))
        return nullptr;
    int n =
        snprintf(out, QVM_SCRATCH, "%s/annots/%s/%s/%s", base, owner.c_str(), name, file.c_str());
    return n > 0 && n < QVM_SCRATCH ? out : nullptr;
}

int _QVMcreateNoteAnnotation(QvmBookId book, void* data, const char* title, int isPublic,
                             unsigned long element, const char* script, const char* attributes,
                             QvmViewId view)
{
    if (!book || !book->context || !script || !attributes)
        return -1;
    // The registry's signature keeps the buffers const; they are the caller's to fill.
    char* scriptOut = const_cast<char*>(script);
    char* attributesOut = const_cast<char*>(attributes);
    scriptOut[0] = attributesOut[0] = '\0';
    long kind = (long)(intptr_t)data;
    if (kind == NOTE_BOOKMARK)
        return 0;
    if (kind == NOTE_HYPERLINK || kind == NOTE_HYPERLINK_BOTH)
        return createHyperlink(book, kind, title, isPublic, element, scriptOut, attributesOut,
                               view);
    return createNote(book, element, title, isPublic, scriptOut, attributesOut);
}

// Removes the note's file only when it is the user's own: a foreign annotation file can name
// any owner.
int _QVMdestroyNoteAnnotation(QvmBookId book, void*, unsigned long element, int,
                              const char* attributes)
{
    char path[QVM_SCRATCH];
    if (!_QVMderiveNoteFilename(book, element, attributes, path))
        return 0;
    if (noteAttribute(attributes, "owner") != OSgetLoginId())
        return -1;
    struct stat st;
    if (lstat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return OSrm(path) == 0 ? 0 : -1;
}
