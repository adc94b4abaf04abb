/*
 * Opens a compiled book through the QVM engine on demand, runs a query on it and turns the hits
 * into a list of elements to show. search opens the book if needed, replaces the previous query
 * and hands over to prepareResult, which has prepareEids build the section table when there is
 * none and then fills _hitEids. The table outlives a single search; close drops it together with
 * both engine handles. init has to come first, because the shelf it stores leads to the library
 * that supplies the engine context and the cancel state.
 */
#include "locations/books/JmBook.h"

#include <cstdlib>

#include "locations/books/JmBookDialogs.h"
#include "locations/books/JmBookShelf.h"
#include "locations/books/JmBookText.h"
#include "locations/books/JmLibrary.h"
#include "platform/wf/WfGetResource.h"

namespace {

struct BookType {
    const char* word;
    int type;
};
const BookType kBookTypes[] = {
    {"kwb_end_user", JmBook::KWB_END_USER}, {"kwb_developer", JmBook::KWB_DEVELOPER},
    {"kwb_admin", JmBook::KWB_ADMIN},       {"binder", JmBook::BINDER},
    {"generic", JmBook::GENERIC},           {"generic_bw", JmBook::GENERIC_BW},
};

// Item n (from 1) of a ';'-separated list, or its last item when it has fewer; empty for 0.
JmStr listItem(const JmStr& list, int n)
{
    JmStr item;
    unsigned int pos = 0;
    for (int i = 0; i < n && pos < list.length(); i++)
        item = list.token(pos, ';');
    return item;
}

} // namespace

JmBook::JmBook()
    : _shlf(nullptr), _bHidden(0), _bSrchRes(1), _bookType(GENERIC), _bFromSrch(0), _bSelected(0),
      _opened(0), _numEids(0), _bkItemsFnd(0), _bId(nullptr), _qId(nullptr), _checkedIndex(-1),
      _indexEid(0), _lastViewed(0), _lastSrchI(0)
{
}

JmBook::~JmBook() = default;

const char* JmBook::className() const
{
    return "JmBook";
}

// Forgets _bId and _qId without releasing them, so a book that is open must go through close
// first.
int JmBook::init(const char* path, const char* name, JmBookShelf* shelf)
{
    _name = name;
    _shlf = shelf;
    _path = path;
    _bkTitle = name;
    _version = "";
    _style = "fulltext";
    _srchTags = "";
    _srchTagsGran = "";
    _bHidden = 0;
    _bSrchRes = 1;
    _bookType = GENERIC;
    _qry = "";
    _bFromSrch = 0;
    _chapTag = "INTRODUCTION,CHAPTER,APPENDIX";
    _titleTag = "TITLE";
    _indexTag = "KWBINDEX";
    _glossTag = "GLOSSARY";
    _granTag = "";
    _bSelected = 0;
    _opened = 0;
    _numEids = 0;
    _bkItemsFnd = 0;
    _bId = nullptr;
    _qId = nullptr;
    _checkedIndex = -1;
    _indexEid = 0;
    _lastViewed = 0;
    _lastSrchQ = "";
    _lastSrchI = 0;
    _srchTagsAlias = jmResourceOr("allTag", className(), "Everything,");
    return 1;
}

JmLibrary* JmBook::library() const
{
    return _shlf ? _shlf->lib() : nullptr;
}

QvmContextId JmBook::context() const
{
    return library() ? library()->qvmId() : nullptr;
}

int JmBook::cancelled() const
{
    return library() && library()->cancel();
}

void JmBook::postNamed(const char* resource)
{
    JmStr text = jmFormatText(WfGetResource(resource, className()), _name);
    jmPostMessage(JM_ERROR_DIALOG, JM_POST_MODAL, text);
}

int JmBook::open(unsigned char quiet)
{
    if (_bId)
        return 1; // a second open would fail as "already open" and lose the handle
    _bId = QVMnewBook(context(), _path, _name, nullptr, nullptr, 0);
    if (_bId)
        return 1;
    int e = QVMgetError();
    // While search is opening the book nothing is posted; its caller learns of the failure from
    // the -1.
    if (!quiet && !_bFromSrch)
        postNamed(e == QVM_ERR_BOOK_OPEN ? "oldBookMsg1" : "openMsg");
    return 0;
}

int JmBook::view()
{
    return _bId ? 1 : open(0);
}

void JmBook::freeTables()
{
    for (std::vector<unsigned long>& row : _eids)
        row.clear();
    _hitEids.clear();
    // A zero count is what makes prepareResult build the section table again after a reopen.
    _numEids = 0;
    _bkItemsFnd = 0;
}

void JmBook::close()
{
    // The query was made on the book, so it is released before it.
    if (_qId)
        QVMdestroyQuery(_qId);
    if (_bId)
        QVMdestroyBook(_bId);
    _qId = nullptr;
    _bId = nullptr;
    setOpened(0);
    freeTables();
}

int JmBook::search(const char* query, int gran)
{
    if (!_bId) {
        _bFromSrch = 1;
        int ok = open(0);
        _bFromSrch = 0;
        if (!ok)
            return -1;
    }
    if (_bHidden || !query || cancelled())
        return 0;
    _qry = query;
    if (!_qry.length())
        return 0;
    // One leading colon is not sent to the engine: ":title" is searched as "title".
    if (_qry[0] == ':')
        _qry.remove(0, 1);
    // A query left from a search that nobody cleared would be lost here.
    QVMdestroyQuery(_qId);
    _qId = QVMnewQuery(_bId, _qry, 0);
    if (_qId) {
        if (!cancelled())
            prepareResult(0, gran);
        return 0;
    }
    int e = QVMgetError();
    if (e == QVM_ERR_STOP_EMPTY || e == QVM_ERR_EMPTY || e == QVM_OK)
        return 0; // nothing found, or the engine's own cancel
    postNamed(e == QVM_ERR_STOPWORDS ? "srchStoplistErr"
              : e == QVM_ERR_QUERY   ? "srchQueryErr"
                                     : "srchFailedErr");
    return e;
}

void JmBook::initResult()
{
    // The section table is kept, as it depends on the book and not on the query, so the next
    // search can reuse it.
    QVMdestroyQuery(_qId);
    _qId = nullptr;
    _qry = "";
    if (!_hitEids.empty())
        _hitEids[0] = 1;
    _bkItemsFnd = 0;
    _lastSrchQ = "";
    _lastSrchI = 0;
}

JmStr JmBook::sectionQuery()
{
    // With the default tags this gives "<TITLE>", or "<TITLE> not inside <KWBINDEX>" when the book
    // has an index. Calling bHasIndex here also fills _indexEid, which okToAddEid and
    // prepareResult need to drop index hits.
    JmStr text = "<" | (_granTag.length() ? _granTag : _titleTag) | ">";
    if (bHasIndex())
        text = text | " not inside <" | _indexTag | ">";
    return text;
}

void JmBook::prepareEids()
{
    QvmQueryId q = QVMnewQuery(_bId, sectionQuery(), 0);
    _numEids = 0;
    long found = q ? QVMqueryGetFreq(q, 1) : 0;
    // One entry more than the sections found, so entry 0 exists even without sections: 3 found
    // give 4 entries.
    size_t n = static_cast<size_t>(found > 0 ? found : 0) + 1;
    for (std::vector<unsigned long>& row : _eids)
        row.assign(n, 0);
    // Entry 0 starts as the whole book with title 1. It survives only when no section is stored,
    // and okToAddEid then maps hits to it.
    _eids[ROW_TITLE][0] = 1;
    _eids[ROW_END][0] = static_cast<unsigned long>(QVMgetNumElements(_bId, 1)) + 1;
    _eids[ROW_SECTION][0] = 1;
    unsigned long start = 0, end = 0;
    if (q && QVMqueryStartSequence(q) == 0) {
        while (QVMqueryNextSequence(q, &start, &end, nullptr, nullptr) == 0) {
            unsigned long e = end;
            if (e == 0 || e == 1 || _numEids >= n)
                continue;
            if (_granTag.length())
                e = QVMgetNamedChild(_bId, start, _titleTag);
            unsigned long section = QVMgetParent(_bId, e);
            // A section at 40 with 12 elements ends at 51; a count of 0 or less gives a range of
            // the section element alone.
            long count = QVMgetNumElements(_bId, section);
            _eids[ROW_TITLE][_numEids] = e;
            _eids[ROW_SECTION][_numEids] = section;
            // The section's last element: its subtree runs from it over count elements.
            _eids[ROW_END][_numEids] =
                count > 0 ? section + static_cast<unsigned long>(count) - 1 : section;
            _numEids++;
        }
    }
    QVMdestroyQuery(q);
    _hitEids.assign(n, 0);
}

int JmBook::okToAddEid(unsigned long eid)
{
    if (_indexEid && eid >= _indexEid)
        return -1;
    unsigned long chosen = 0;
    // Goes backwards to meet the innermost section first, relying on a nested section being stored
    // after the one around it: with 10 to 50 before 20 to 30, element 25 finds the inner one. An
    // element in no section keeps entry 0.
    for (unsigned long k = _numEids; k-- > 0;)
        if (_eids[ROW_SECTION][k] <= eid && eid <= _eids[ROW_END][k]) {
            chosen = k;
            break;
        }
    if (_eids[ROW_TITLE].empty())
        return -1;
    unsigned long title = _eids[ROW_TITLE][chosen];
    for (unsigned long i = 0; i < _bkItemsFnd; i++)
        if (_hitEids[i] == title)
            return -1;
    return static_cast<int>(chosen);
}

int JmBook::appendHit(unsigned long eid)
{
    if (_bkItemsFnd >= _hitEids.size())
        return 0; // the list is full: further hits are dropped
    _hitEids[_bkItemsFnd++] = eid;
    return 1;
}

void JmBook::prepareResult(unsigned char all, int gran)
{
    if (!_numEids)
        prepareEids();
    _bkItemsFnd = 0;
    if (all) {
        // With two or more sections the first is left out: 4 sections list entries 1 to 3, while a
        // single section is listed itself.
        for (unsigned long k = _numEids >= 2 ? 1 : 0; k < _numEids; k++)
            appendHit(_eids[ROW_TITLE][k]);
        return;
    }
    if (!_qId || QVMqueryStartSequence(_qId) != 0)
        return;
    unsigned long start = 0, end = 0;
    while (!cancelled() && QVMqueryNextSequence(_qId, &start, &end, nullptr, nullptr) == 0) {
        // From 2 up the matching elements themselves are listed, without duplicates or index
        // parts; below 2 a hit becomes its section's title, and element 1 is skipped.
        if (gran >= 2) {
            int listed = 0;
            for (unsigned long i = 0; i < _bkItemsFnd && !listed; i++)
                listed = _hitEids[i] == start;
            if (!listed && !(_indexEid && start >= _indexEid))
                appendHit(start);
        } else if (start > 1) {
            int k = okToAddEid(start);
            if (k >= 0)
                appendHit(_eids[ROW_TITLE][static_cast<unsigned long>(k)]);
        }
    }
}

unsigned long JmBook::hitEids(int i) const
{
    if (i < 0 || static_cast<unsigned long>(i) >= _bkItemsFnd)
        return 1;
    return _hitEids[static_cast<size_t>(i)];
}

long JmBook::hits(QvmQueryId q) const
{
    if (!q)
        q = _qId;
    return q ? QVMqueryGetFreq(q, 1) : 0;
}

int JmBook::bHasIndex()
{
    // -1 means not looked up yet. The answer is kept afterwards, so the book must be open and
    // setIndexTag done before the first call.
    if (_checkedIndex != -1)
        return _checkedIndex == 1;
    JmStr locator = "<" | _indexTag | ">";
    _indexEid = JmLibrary::getAttrib(_bId, locator, 0);
    _checkedIndex = _indexEid ? 1 : 0;
    return _checkedIndex;
}

unsigned long JmBook::eids(int row, unsigned long k) const
{
    if (row < 0 || row > 2 || k >= _eids[row].size())
        return 0;
    return _eids[row][k];
}

void JmBook::setSelected(unsigned char on)
{
    if (_bHidden)
        return;
    // An opened book cannot be deselected: a 0 is turned into 1 until setOpened(0).
    _bSelected = _opened ? 1 : on;
}

void JmBook::setOpened(unsigned char on)
{
    if (_bHidden)
        return;
    _opened = on;
    if (on)
        _bSelected = 1;
}

void JmBook::setBHidden(unsigned char on)
{
    _bHidden = on;
    // Written directly, as setSelected already refuses changes while _bHidden is set.
    if (on)
        _bSelected = 0;
}

void JmBook::setVersion(const char* text)
{
    // The title is copied in now, so setBkTitle has to come first: "Guide" and "2.1" give two
    // lines.
    _version = _bkTitle.length() ? JmStr(_bkTitle | "\n" | text) : JmStr(text);
}

void JmBook::setBkType(const char* word)
{
    for (const BookType& t : kBookTypes)
        if (word && JmStr(word) == t.word)
            _bookType = t.type;
}

void JmBook::setSrchTags(const char* tags, const char* labels, const char* grans)
{
    _srchTagsAlias.append(labels);
    // Labels may be separated by semicolons but are looked up by comma: "Everything," plus
    // "Title;Chapter" becomes "Everything,Title,Chapter". A second call without init would append
    // again.
    for (unsigned int i = 0; i < _srchTagsAlias.length(); i++)
        if (_srchTagsAlias[i] == ';')
            _srchTagsAlias[i] = ',';
    _srchTagsGran = grans;
    JmStr source(tags);
    _srchTags = "";
    unsigned int pos = 0;
    while (pos < source.length()) {
        JmStr item = source.token(pos, ';');
        if (!item.length())
            continue;
        _srchTags.append(jmScopeQueryForm(item));
        _srchTags.append(';');
    }
}

const char* JmBook::getTag(int n)
{
    if (n >= 1 && _srchTags.length())
        _tmp = listItem(_srchTags, n);
    return _tmp;
}

int JmBook::getGran(int n) const
{
    // An entry of "0" gives 1 and "1" gives 2; an empty entry, as for n = 0, counts as 0 and gives
    // 1.
    return std::atoi(listItem(_srchTagsGran, n)) + 1;
}

int JmBook::bIsValidTag(const char* label) const
{
    unsigned int pos = 0;
    while (label && pos < _srchTagsAlias.length())
        if (_srchTagsAlias.token(pos, ',') == label)
            return 1;
    return 0;
}

void JmBook::setLastSearch(const char* query, int n)
{
    _lastSrchQ = query ? query : "";
    _lastSrchI = n;
}

void JmBook::clone(JmBook* other)
{
    _name = other->_name;
    _shlf = other->_shlf;
    _path = other->_path;
    _style = other->_style;
    _bkTitle = other->_bkTitle;
    _version = other->_version;
    _titleTag = other->_titleTag;
    _chapTag = other->_chapTag;
    _indexTag = other->_indexTag;
    _glossTag = other->_glossTag;
    _granTag = other->_granTag;
    _srchTags = other->_srchTags;
    _srchTagsAlias = other->_srchTagsAlias;
    _bHidden = other->_bHidden;
    _bSrchRes = other->_bSrchRes;
    _bookType = other->_bookType;
    // _checkedIndex is not copied, so a fresh clone still looks for the index itself when
    // bHasIndex is first asked.
    _indexEid = other->_indexEid;
    // The engine book and query keep one owner: the clone opens the book again when it needs
    // it, and has no tables, so neither counts.
}
