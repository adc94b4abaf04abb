// A book's annotations: the user's private file and every user's public file are read when the
// book opens, and the user's own files are rewritten after each change. Whose annotation an item
// is comes from the owner of the file it was read from, never from the owner the file claims nor
// from the name of its folder, since anyone may make folders and files in a shared place.
#include <dirent.h>
#include <errno.h>
#include <pwd.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "engine/annot/ann.h"
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/book/et.h"
#include "jqr/qvm/qvm_book.h"
#include "jqr/qvm/qvm_private.h"
#include "platform/ostrel/owndir.h"
#include "platform/ostrel/readdoor.h"

namespace {

struct AnnotItem {
    long element;
    std::string title, linkType, targetType, targetValue;
    long time;
};

// A book whose annotations have files of their own: the book itself, or each part of a virtual
// book, whose files hold the part's own element numbers. first is the virtual number of the
// part's element 1 (-1 for an ordinary book), last that of its last element.
struct BookPart {
    std::string name;
    int revision;
    long first, last;
    // The virtual numbers the part's files hold; the part's element 1 stands for the part as a
    // whole and shares its number with the element before, so it is left to that one.
    long low() const { return first < 0 ? -1 : first + 1; }
    long offset() const { return first < 0 ? 0 : first - 1; }
};

std::vector<BookPart> bookParts(_QvmBook* book)
{
    _Et* tree = book->tree;
    if (ETgetDocType(tree) != ET_DOC_VIRTUAL)
        return {{ANNOTinqBook(book->annotations), ANNOTinqRev(book->annotations), -1, -1}};
    int count = ETgetVdSize(tree);
    std::vector<_Et*> subs(count > 0 ? count : 0);
    std::vector<BookPart> parts;
    if (subs.empty() || ETgetSubdocs(tree, subs.data(), nullptr, nullptr) <= 0)
        return parts;
    for (_Et* sub : subs) {
        EtElement first = 0, last = 0;
        const char* name = sub ? ETgetName(sub, 0) : nullptr;
        if (name && ETmapToVirtual(sub, 1, tree, &first) == 1 &&
            ETmapToVirtual(sub, ETgetLast(sub, 1), tree, &last) == 1)
            parts.push_back({name, ETgetRevision(sub, 0), (long)first, (long)last});
    }
    return parts;
}

std::string annotDir(const char* base, const char* user, const char* book)
{
    return std::string(base) + "/annots/" + user + "/" + book;
}

// A list of thousands of notes is a few megabytes; anything far larger is no list of notes, and
// would hold the book's opening while it is read through.
const size_t ANNOT_LIST_BOUND = 16u << 20;

// The login of the owner of a regular file of at most the bound (the user's own as the user's own
// items carry it), or empty for anything else. Only a list that is not there is passed over in
// silence: whatever else stands in a list's place is reported with the reason.
std::string fileOwner(_QvmContext* context, const std::string& path, uid_t* uid = nullptr)
{
    struct stat st;
    std::string why;
    if (lstat(path.c_str(), &st) != 0) {
        // No list there, or no user's folder there, at all.
        if (errno == ENOENT || errno == ENOTDIR)
            return "";
        why = RDwhy(path.c_str());
    } else if (S_ISLNK(st.st_mode)) {
        why = path + ": is a symbolic link";
    } else {
        RDcheckWhole(path.c_str(), ANNOT_LIST_BOUND, &why);
    }
    if (!why.empty()) {
        ERRraise(context ? context->err : nullptr, ANN_ERR_LIST_UNREADABLE, why.c_str());
        return "";
    }
    if (uid)
        *uid = st.st_uid;
    if (st.st_uid == geteuid())
        return OSgetLoginId();
    struct passwd* entry = getpwuid(st.st_uid);
    return entry && entry->pw_name ? entry->pw_name : std::to_string(st.st_uid);
}

// Reads one file into a scratch store and moves its items into the book's store under the
// file's owner and the access its place gives them.
void loadList(_QvmBook* book, const BookPart& part, const std::string& path,
              const std::string& owner, int access)
{
    _Annot* scratch = ANNOTnew(nullptr, part.name.c_str(), part.revision);
    if (!scratch)
        return;
    std::vector<AnnotItem> items;
    if (ANNOTloadOffset(scratch, path.c_str(), part.name.c_str(), part.revision, part.offset()) ==
        0) {
        ANNOTstartFullSeq(scratch);
        long element;
        const char *title, *linkType, *targetType, *targetValue;
        long time;
        while (ANNOTnextFullSeq(scratch, &element, &title, nullptr, nullptr, &time, &linkType,
                                &targetType, &targetValue))
            items.push_back({element, title ? title : "", linkType ? linkType : "",
                             targetType ? targetType : "", targetValue ? targetValue : "", time});
    }
    ANNOTdestroy(scratch);
    // Reading puts each item in front of the element's others, and so does adding: the second
    // reversal gives back the order the file was written in.
    for (const AnnotItem& item : items)
        ANNOTaddItem(book->annotations, item.element, item.title.c_str(), owner.c_str(), access,
                     item.time, item.linkType.c_str(), item.targetType.c_str(),
                     item.targetValue.c_str());
}

// Writes the user's own items of one access class; false when the directory or file fails.
bool saveOwnFile(_QvmBook* book, const BookPart& part, const char* base, mode_t mode, int mask)
{
    const char* user = OSgetLoginId();
    const char* name = part.name.c_str();
    if (!base || !*base || !_QVMisPlainName(user) || !_QVMisPlainName(name))
        return false;
    int folder = _QVMmakeAnnotDir(book->context, base, name, mode);
    if (folder < 0)
        return false;
    std::string path = annotDir(base, user, name) + "/index.cat";
    int failed = ANNOTsaveRange(book->annotations, "index.cat", mask, name, part.revision,
                                part.low(), part.last, -part.offset(), folder);
    close(folder);
    if (failed) {
        if (book->context)
            ERRraise(book->context->err, AWIN_ERR_NOT_WRITABLE, path.c_str());
        return false;
    }
    return true;
}

bool hasApostrophe(const char* text)
{
    return text && strchr(text, '\'');
}

// Every view's annotation window starts over and the views showing the element are rebuilt.
void showChange(_QvmBook* book, unsigned long element, unsigned long also)
{
    _QVMresetAllAwins(book);
    _QVMredrawAllViewsEID(book, element);
    if (also)
        _QVMredrawAllViewsEID(book, also);
}

void fillRecord(QvmAnnotationInfo* record, const char* title, const char* owner, int access,
                long time, const char* linkType, const char* targetType, const char* targetValue)
{
    record->title = title;
    record->linkType = linkType;
    record->owner = owner;
    record->targetType = targetType;
    record->targetValue = targetValue;
    record->time = time;
    record->isPublic = access == 0;
}

// The plain names in the folder top.
std::vector<std::string> plainEntries(const std::string& top)
{
    std::vector<std::string> names;
    DIR* dir = opendir(top.c_str());
    while (struct dirent* entry = dir ? readdir(dir) : nullptr)
        if (_QVMisPlainName(entry->d_name))
            names.push_back(entry->d_name);
    if (dir)
        closedir(dir);
    return names;
}

// The user's private file and one public file of the part from each user (the owner of the
// file), so that the links to a list or the copies of it that a user puts in folders of other
// names are not read again for each of them.
void loadPart(_QvmBook* book, const BookPart& part)
{
    const char* name = part.name.c_str();
    const char* user = OSgetLoginId();
    _QvmContext* context = book->context;
    if (!_QVMisPlainName(name))
        return;
    if (context->privateDir && _QVMisPlainName(user)) {
        std::string path = annotDir(context->privateDir, user, name) + "/index.cat";
        std::string owner = fileOwner(context, path);
        if (!owner.empty())
            loadList(book, part, path, owner, 1);
    }
    if (!context->publicDir)
        return;
    std::string top = std::string(context->publicDir) + "/annots";
    // The list of the folder named after its owner is the one taken from that owner.
    std::map<uid_t, std::pair<std::string, std::string>> lists;
    for (const std::string& entry : plainEntries(top)) {
        std::string path = annotDir(context->publicDir, entry.c_str(), name) + "/index.cat";
        uid_t uid;
        std::string owner = fileOwner(context, path, &uid);
        if (!owner.empty() && (!lists.count(uid) || entry == owner))
            lists[uid] = {path, owner};
    }
    for (const auto& list : lists)
        loadList(book, part, list.second.first, list.second.second, 0);
}

} // namespace

// Makes base/annots/user/book for the user, each missing level of the user's with the given
// mode whatever its parent's, and hands back the book's folder open. The annots level of the
// public base is shared by every user of the base (made open to all, with the sticky bit); the
// user's own levels are taken only when they are the user's alone, as others could have made
// them first.
int _QVMmakeAnnotDir(_QvmContext* context, const char* base, const char* book, unsigned mode,
                     char* why, int size)
{
    std::string top = std::string(base) + "/annots";
    bool shared = context && context->publicDir && !strcmp(base, context->publicDir);
    char own[QVM_SCRATCH_LARGE];
    char* reason = why ? why : own;
    int room = why ? size : (int)sizeof own;
    int user = OWNDIRmine(top.c_str(), shared ? 01777 : 0700, mode, reason, room);
    int folder = user < 0 ? -1 : OWNDIRmakeAt(user, book, mode, reason, room);
    if (user >= 0)
        close(user);
    // The book's level is named whole, as the user's is.
    if (user >= 0 && folder < 0) {
        std::string named = top + "/" + OWNDIRlogin() + "/" + reason;
        snprintf(reason, (size_t)room, "%s", named.c_str());
    }
    if (folder < 0 && context && !why)
        ERRraise(context->err, ENGINE_ERR_FOLDER_REFUSED, reason);
    return folder;
}

int _QVMloadAnnots(_QvmBook* book)
{
    if (!book || !book->annotations || !book->context)
        return -1;
    for (const BookPart& part : bookParts(book))
        loadPart(book, part);
    return 0;
}

// In a virtual book only the part that holds the element is written (every part for the
// virtual book's own root).
int _QVMsaveAnnots(_QvmBook* book, unsigned long element, int visibility)
{
    if (!book || !book->annotations || !book->context)
        return -1;
    bool ok = true;
    for (const BookPart& part : bookParts(book)) {
        long e = (long)element;
        if (part.first >= 0 && element > 1 && (e < part.low() || e > part.last))
            continue;
        if (visibility == 1 || visibility == 2)
            ok = saveOwnFile(book, part, book->context->publicDir, 0755, ANNOT_MASK_ACCESS0) && ok;
        if (visibility == 0 || visibility == 2)
            ok = saveOwnFile(book, part, book->context->privateDir, 0700, ANNOT_MASK_ACCESS1) && ok;
    }
    return ok ? 0 : -1;
}

int _QVMaddAnnotation(_QvmBook* book, unsigned long element, unsigned long also, const char* title,
                      int visibility, const char* linkType, const char* targetType,
                      const char* targetValue)
{
    if (!book || !book->annotations)
        return -1;
    // The file quotes these with apostrophes.
    for (const char* text : {title, targetType, targetValue})
        if (hasApostrophe(text)) {
            if (book->context)
                ERRraise(book->context->err, QVM_ERR_APOSTROPHE, text);
            return -1;
        }
    if (ANNOTaddItem(book->annotations, (long)element, title ? title : "", nullptr,
                     visibility == 1 ? 0 : 1, (long)time(nullptr), linkType ? linkType : "",
                     targetType ? targetType : "", targetValue ? targetValue : "") != 0)
        return -1;
    int saved = _QVMsaveAnnots(book, element, visibility);
    showChange(book, element, also);
    return saved;
}

int QVMaddAnnotation(QvmBookId book, unsigned long element, const char* title, int visibility,
                     const char* linkType, const char* targetType, const char* targetValue)
{
    return _QVMaddAnnotation(book, element, 0, title, visibility, linkType, targetType,
                             targetValue);
}

int _QVMremoveAnnotation(_QvmBook* book, unsigned long element, int number, int visibility)
{
    if (!book || !book->annotations)
        return -1;
    if (ANNOTdeleteItem(book->annotations, (long)element, number) != 0 && book->context)
        ERRraise(book->context->err, QVM_ERR_NO_SUCH_ANNOTATION);
    int saved = _QVMsaveAnnots(book, element, visibility);
    showChange(book, element, 0);
    return saved;
}

int QVMclearAnnotations(QvmBookId book)
{
    if (!book || !book->annotations || ANNOTdeleteAllItems(book->annotations) != 0)
        return -1;
    _QVMresetAllAwins(book);
    return 0;
}

int QVMsaveAnnotations(QvmBookId book, int which, const char* path)
{
    if (!book || !book->annotations || !path)
        return -1;
    return ANNOTsave(book->annotations, path, which >= 0 ? ANNOT_MASK_ACCESS1 : ANNOT_MASK_ACCESS0)
               ? -1
               : 0;
}

int QVMloadAnnotations(QvmBookId book, const char* path)
{
    if (!book || !book->annotations || !path)
        return -1;
    return ANNOTload(book->annotations, path) ? -1 : 0;
}

int QVMstartAnnotationSequence(QvmBookId book, unsigned long element)
{
    if (!book || !book->annotations)
        return -1;
    ANNOTstartSeq(book->annotations, (long)element);
    return 0;
}

int QVMnextAnnotationSequence(QvmBookId book, QvmAnnotationInfo* record)
{
    if (!book || !book->annotations || !record)
        return -1;
    const char *title, *owner, *linkType, *targetType, *targetValue;
    int access;
    long time;
    if (!ANNOTnextSeq(book->annotations, &title, &owner, &access, &time, &linkType, &targetType,
                      &targetValue))
        return -1;
    fillRecord(record, title, owner, access, time, linkType, targetType, targetValue);
    return 0;
}

int QVMgetAnnotationInfo(QvmBookId book, QvmAnnotationInfo* record, unsigned long element,
                         int number)
{
    if (!book || !book->annotations || !record)
        return -1;
    const char *title, *owner, *linkType, *targetType, *targetValue;
    int access;
    long time;
    if (!ANNOTgetItem(book->annotations, (long)element, number, &title, &owner, &access, &time,
                      &linkType, &targetType, &targetValue))
        return -1;
    fillRecord(record, title, owner, access, time, linkType, targetType, targetValue);
    return 0;
}

int QVMstartFullAnnotationSequence(QvmBookId book)
{
    if (!book || !book->annotations)
        return -1;
    ANNOTstartFullSeq(book->annotations);
    return 0;
}

int QVMnextFullAnnotationSequence(QvmBookId book, unsigned long* element, QvmAnnotationInfo* record)
{
    if (!book || !book->annotations || !record)
        return -1;
    const char *title, *owner, *linkType, *targetType, *targetValue;
    int access;
    long time, at;
    if (!ANNOTnextFullSeq(book->annotations, &at, &title, &owner, &access, &time, &linkType,
                          &targetType, &targetValue))
        return -1;
    if (element)
        *element = (unsigned long)at;
    fillRecord(record, title, owner, access, time, linkType, targetType, targetValue);
    return 0;
}

int QVMcreateAnnotationWindow(QvmViewId)
{
    return -1;
}
int QVMmapAnnotationWindow(QvmViewId)
{
    return -1;
}
int QVMunmapAnnotationWindow(QvmViewId)
{
    return -1;
}
