// The book scripts the manager puts in place of the engine's own: links to other books go to
// the online-book viewer, launches run a program, glossary and reveal links open the
// manager's glossary window.
#include "locations/brevia/BreviaLocMgr.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "locations/sources/ProcessRunner.h"
#include "locations/books/JmBook.h"
#include "locations/books/JmLibrary.h"
#include "locations/brevia/BzGlossView.h"
#include "locations/brevia/uxtBroker.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfSharedDialogs.h"

namespace {

JmStr scriptAttr(QvmBookId book, const char* parm, const char* name, int size)
{
    std::string buffer(static_cast<size_t>(size), '\0');
    if (!QVMparseAttribute(QVMinqContext(book), parm ? parm : "", name, &buffer[0], size))
        return JmStr("");
    return JmStr(buffer.c_str());
}

// The element one of "root"/"target" names, or its name and value pair; false when the link
// names none.
bool namedElement(QvmBookId book, const char* parm, const char* locName, const char* attrName,
                  const char* valueName, unsigned long& eid)
{
    JmStr loc = scriptAttr(book, parm, locName, 120);
    if (loc.length() == 0) {
        JmStr name = scriptAttr(book, parm, attrName, 120);
        JmStr value = scriptAttr(book, parm, valueName, 120);
        if (name.length() == 0 || value.length() == 0)
            return false;
        eid = QVMgetElement(book, name, value);
        return true;
    }
    const char* text = loc;
    JmStr locator =
        strspn(text, "0123456789") == strlen(text) ? JmStr("idmatch(") | text | ")" : loc;
    eid = JmLibrary::getAttrib(book, locator, 0);
    return true;
}

// The resource's text with its one "%s" replaced by arg. The resource comes from files the
// user may edit, so it is never used as a printf format; a text without exactly one "%s" and
// no other '%' falls back to the built-in one.
JmStr warningText(const char* resource, const char* fallback, const char* arg)
{
    const char* format =
        theApplication ? WfGetResource(resource, theApplication->className()) : nullptr;
    std::string text(format ? format : fallback);
    size_t at = text.find("%s");
    if (at == std::string::npos || text.find('%', at + 2) != std::string::npos ||
        text.find('%') != at)
        text = fallback, at = text.find("%s");
    text.replace(at, 2, arg);
    return JmStr(text.c_str());
}

std::vector<std::string> words(const char* text)
{
    std::vector<std::string> all;
    std::string word;
    for (const char* p = text;; p++) {
        if (*p == ' ' || *p == '\t' || *p == '\0') {
            if (!word.empty())
                all.push_back(word);
            word.clear();
            if (!*p)
                return all;
        } else {
            word += *p;
        }
    }
}

} // namespace

BzGlossView* BreviaLocMgr::glossView()
{
    if (!_glossView)
        _glossView = new BzGlossView("glossaryView", this);
    return _glossView;
}

void BreviaLocMgr::glossDying()
{
    _glossView = nullptr;
}

void BreviaLocMgr::registerScripts()
{
    QVMaddScript(_qvmId, "jqr-link", linkView, nullptr, nullptr, this);
    QVMaddScript(_qvmId, "jqr-launch", launch, nullptr, nullptr, this);
    QVMaddScript(_qvmId, "kwb-glossary", glossaryView, nullptr, nullptr, this);
    QVMaddScript(_qvmId, "jqr-reveal", revealView, nullptr, nullptr, this);
}

void* BreviaLocMgr::linkView(QvmViewId view, void* data, QvmExrefId, unsigned long eid,
                             const char* parm)
{
    static_cast<BreviaLocMgr*>(data)->processLink(view, eid, parm);
    return nullptr;
}

void* BreviaLocMgr::launch(QvmViewId view, void* data, QvmExrefId, unsigned long, const char* parm)
{
    static_cast<BreviaLocMgr*>(data)->processLaunch(view, parm);
    return nullptr;
}

void* BreviaLocMgr::glossaryView(QvmViewId view, void* data, QvmExrefId, unsigned long,
                                 const char* parm)
{
    BreviaLocMgr* mgr = static_cast<BreviaLocMgr*>(data);
    mgr->glossView()->glossary(mgr->lib(), view, parm, 1.0);
    return nullptr;
}

void* BreviaLocMgr::revealView(QvmViewId view, void* data, QvmExrefId, unsigned long eid,
                               const char* parm)
{
    static_cast<BreviaLocMgr*>(data)->glossView()->reveal(view, eid, parm, 1.0);
    return nullptr;
}

unsigned long BreviaLocMgr::linkElement(QvmBookId book, const char* parm)
{
    unsigned long eid = 1;
    namedElement(book, parm, "root", "rname", "rvalue", eid);
    namedElement(book, parm, "target", "tname", "tvalue", eid);
    return eid ? eid : 1;
}

void BreviaLocMgr::processLink(QvmViewId view, unsigned long, const char* parm)
{
    QvmBookId shown = QVMinqBook(view);
    JmStr bookName = scriptAttr(shown, parm, "book", 120);
    if (bookName.length() == 0)
        bookName = QVMinqBookName(shown);
    JmStr database = scriptAttr(shown, parm, "database", 256);
    if (database.length() == 0)
        database = scriptAttr(shown, parm, "collection", 256);
    if (database.length() == 0)
        database = QVMinqBookDbase(shown);
    JmBook* record = _lib ? _lib->find(bookName, database) : nullptr;
    if (!record) {
        getTheWarningDialog()->postModal(
            warningText("linkMsg", "The book %s is not in the library.", bookName));
        return;
    }
    if (!record->bId() && !record->open(0))
        return;
    if (!record->bId())
        return;
    JmStr attribute =
        JmStr("idmatch(") | JmStr(static_cast<int>(linkElement(record->bId(), parm)), "%d") | ")";
    maybeStartBrevia();
    KWBBreviaBookMsg(bookName, database, attribute, "", 0);
}

JmStr BreviaLocMgr::launchWord(const JmStr& cmd)
{
    std::vector<std::string> all = words(cmd);
    return JmStr(all.empty() ? "" : all[0].c_str());
}

void BreviaLocMgr::processLaunch(QvmViewId view, const char* parm)
{
    JmStr cmd = scriptAttr(QVMinqBook(view), parm, "cmd", 512);
    if (cmd.length() > 0) {
        // The checked program itself runs, with the other words as its arguments: the text
        // comes from a book, so no shell ever reads it.
        std::vector<std::string> argv = words(cmd);
        if (!argv.empty() && argv[0].length() > 0 && access(argv[0].c_str(), X_OK) == 0 &&
            ProcessRunner::startBackground(argv) > 0)
            return;
        cmd = launchWord(cmd);
    }
    if (cmd.length() == 0)
        cmd = "<empty>";
    getTheWarningDialog()->postModal(warningText("launchMsg", "Cannot run %s.", cmd));
}
