// "jqr-link": shows a target element of this or another book in the current view, a new view
// or a named view that is reused. A link that opened a view of its own keeps it as an inline
// object of the source view until either view goes; every view a link opens holds one opening
// of its book.
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>
#include <string>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/shlf.h"
#include "engine/base/str.h"
#include "engine/base/stp.h"
#include "engine/base/utlattr.h"
#include "engine/book/et.h"
#include "jqr/qvm/qvm_builtin.h"

namespace {

enum {
    LINK_VALUE = 64,
    LINK_ARGUMENTS = 256,
    LINK_NEW_FLAGS = QVM_VIEW_MENUBAR | QVM_VIEW_SEARCH,
    LINK_FOCUS_FLAGS = QVM_VIEW_FOCUS_CLOSE | QVM_VIEW_SEARCH
};

struct LinkScript {
    QvmViewId view;
    QvmViewId linkView;
    QvmExrefId exref;
    unsigned long element;
    int closing;
};

const char* linkAttr(const char* attributes, const char* name, char* buffer)
{
    buffer[0] = '\0';
    UTILgetAttr(attributes, name, buffer, LINK_VALUE, strXtab_lower);
    return buffer;
}

// The first of two attribute names that is given.
const char* linkAttr2(const char* attributes, const char* name, const char* other, char* buffer)
{
    return *linkAttr(attributes, name, buffer) ? buffer : linkAttr(attributes, other, buffer);
}

bool linkYesOrTrue(const char* value)
{
    int c = tolower((unsigned char)*value);
    return c == 'y' || c == 't';
}

// An element given as a decimal id, or by an attribute name and value; 0 when the pair finds
// nothing, -1 when neither form is given.
long linkNamedElement(_QvmBook* book, const char* attributes, const char* idName,
                      const char* attrName, const char* valueName)
{
    char id[LINK_VALUE], name[LINK_VALUE], value[LINK_VALUE];
    if (*linkAttr(attributes, idName, id))
        return atol(id);
    if (*linkAttr(attributes, attrName, name) && *linkAttr(attributes, valueName, value))
        return (long)QVMgetElement(book, name, value);
    return -1;
}

int linkHandleLinkClose(QvmViewId, void* data, void*, void*, void*)
{
    auto* record = static_cast<LinkScript*>(data);
    if (record->closing)
        return 0;
    QVMremoveExref(record->view, record->exref);
    record->exref = nullptr;
    _QVMlinkDestroy(record->view, record, nullptr, record->element);
    return 0;
}

int linkHandleSpecifiedLinkClose(QvmViewId linkView, void*, void*, void*, void*)
{
    QVMcloseCachedBook(linkView->book);
    return 0;
}

// The target book: another open or opened book (holding one opening), or the source's own.
// For another book the link's attributes are evaluated again with it as destination.
_QvmBook* linkTargetBook(_QvmView* view, unsigned long element, std::string* attributes,
                         bool* opened)
{
    _QvmBook* source = view->book;
    _QvmContext* context = view->context;
    char name[LINK_VALUE], database[LINK_VALUE];
    *opened = false;
    if (!*linkAttr(attributes->c_str(), "book", name))
        return source;
    _QvmBook* target = _QVMgetBook(context, nullptr, name);
    if (target == source)
        return source;
    if (target) {
        target->openCount++;
    } else {
        if (!*linkAttr2(attributes->c_str(), "database", "collection", database))
            snprintf(database, sizeof database, "%s", ETgetDbase(source->tree, 0));
        snprintf(context->scratch3, QVM_SCRATCH, "%s", database);
        _QVMfixDbase(context, context->scratch3);
        std::string path = context->scratch3;
        target = QVMopenCachedBook(context, path.c_str(), name);
        if (!target) {
            _QVMerrorBox(context, QVM_ERR_CANNOT_OPEN_BOOK, name);
            return nullptr;
        }
        *opened = true;
    }
    char evaluated[LINK_ARGUMENTS] = "";
    if (_QVMgetScriptProp(view, source, target, view->styles, element, nullptr, evaluated,
                          sizeof evaluated) == 0)
        *attributes = evaluated;
    return target;
}

// Mode s: the target book's view of this name and root, when there is one.
QvmViewId linkSpecifiedView(_QvmBook* book, const char* name, unsigned long root)
{
    std::string key = std::string(name) + "|" + std::to_string(root);
    return static_cast<QvmViewId>(STRPOOLfind(book->views, key.c_str()));
}

void linkScrollToTarget(_QvmView* view, _QvmBook* book, QvmViewId target, const char* attributes)
{
    long element = linkNamedElement(book, attributes, "target", "tname", "tvalue");
    if (element == 0) {
        _QVMerrorBox(view->context, QVM_ERR_LINK_TARGET_MISSING);
        return;
    }
    if (element < 0)
        return;
    unsigned long last = ETgetLast(book->tree, (EtElement)target->root);
    // The target is shown from its own first line, as a contents entry shows it: a line
    // searched backward would be the last one before a chapter whose heading starts inside it.
    if ((unsigned long)element < target->root || (unsigned long)element > last)
        QVMbeep(view->context, 75, 2);
    else
        QVMscrollView(target, (unsigned long)element, 1);
}

} // namespace

void* _QVMlinkConstruct(QvmViewId view, void*, QvmExrefId exref, unsigned long element,
                        const char* given)
{
    std::string attributes = given ? given : "";
    bool opened = false;
    _QvmBook* source = view->book;
    _QvmBook* book = linkTargetBook(view, element, &attributes, &opened);
    if (!book)
        return nullptr;
    bool other = book != source;
    const char* text = attributes.c_str();
    long root = linkNamedElement(book, text, "root", "rname", "rvalue");
    if (root == 0) {
        if (other)
            QVMcloseCachedBook(book);
        _QVMerrorBox(view->context, QVM_ERR_LINK_ROOT_MISSING);
        return nullptr;
    }
    if (root < 0)
        root = 1;
    _QVMsnapshotView(view);
    char window[LINK_VALUE], name[LINK_VALUE], value[LINK_VALUE];
    linkAttr(text, "window", window);
    linkAttr2(text, "view", "stylesheet", name);
    if (!*name)
        snprintf(name, sizeof name, "%s", view->name ? view->name : "");
    char mode = (char)tolower((unsigned char)*window);
    if (!mode && opened)
        mode = 'n';
    if (!strchr("cnags", mode) || !mode)
        mode = 'a';

    QvmViewId target = nullptr;
    LinkScript* record = nullptr;
    if (mode == 'c' || mode == 'a') {
        if (other) {
            _QVMerrorBox(view->context, QVM_ERR_LINK_IN_CURRENT_VIEW);
            QVMcloseCachedBook(book);
            return nullptr;
        }
        target = view;
    } else if (mode == 's' && (target = linkSpecifiedView(book, name, (unsigned long)root))) {
        if (other)
            QVMcloseCachedBook(book);
    } else {
        long flags = mode == 'g' ? LINK_FOCUS_FLAGS : LINK_NEW_FLAGS;
        if (linkYesOrTrue(linkAttr(text, "showtoc", value)))
            flags |= QVM_VIEW_TOC;
        if (linkYesOrTrue(linkAttr(text, "hscroll", value)))
            flags |= QVM_VIEW_HSCROLL;
        if (mode != 's')
            record = static_cast<LinkScript*>(OScalloc(sizeof(LinkScript)));
        target = (mode == 's' || record)
                     ? QVMnewView(book, name, nullptr, name, (unsigned long)root,
                                  mode == 's' ? linkHandleSpecifiedLinkClose : linkHandleLinkClose,
                                  record, flags)
                     : nullptr;
        if (!target) {
            if (other)
                QVMcloseCachedBook(book);
            OSfree(record);
            _QVMerrorBox(view->context, QVM_ERR_CANNOT_MAKE_VIEW, name);
            return nullptr;
        }
        if (!other)
            book->openCount++;
        QVMsetActiveView(book, target);
    }
    if (target->root != (unsigned long)root)
        QVMresetView(target, (unsigned long)root, nullptr);
    if (target != view)
        QVMmapView(target);
    linkScrollToTarget(view, book, target, text);
    if (record)
        *record = {view, target, exref, element, 0};
    return record;
}

void _QVMlinkRefresh(QvmViewId, void* data, QvmExrefId, unsigned long)
{
    auto* record = static_cast<LinkScript*>(data);
    if (!record || !record->linkView)
        return;
    QVMmapView(record->linkView);
    QVMraiseView(record->linkView);
}

// The book is taken before the view goes: the view's record is gone afterwards.
void _QVMlinkDestroy(QvmViewId, void* data, QvmExrefId, unsigned long)
{
    auto* record = static_cast<LinkScript*>(data);
    if (!record)
        return;
    record->closing = 1;
    _QvmBook* book = record->linkView ? record->linkView->book : nullptr;
    if (record->linkView)
        _QVMdestroyView(record->linkView, 1);
    QVMcloseCachedBook(book);
    OSfree(record);
}

QvmViewId _QVMlinkView(void* object)
{
    return object ? static_cast<LinkScript*>(object)->linkView : nullptr;
}

int _QVMfixDbase(_QvmContext* context, char* path)
{
    if (!path)
        return 0;
    if (OSfile(path) == 2)
        return 1;
    return SHLFsplit(
        context->bookDatabases, 1,
        [](const char* path, const char* name, void* data) {
            char* wanted = static_cast<char*>(data);
            for (const char* entry : {path, name}) {
                if (!entry || !*entry || strxrcmp(strXtab_lower, entry, wanted) != 0)
                    continue;
                snprintf(wanted, QVM_SCRATCH, "%s", entry);
                return 1;
            }
            return 0;
        },
        path);
}
