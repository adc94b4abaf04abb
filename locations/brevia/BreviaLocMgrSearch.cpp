// Searching the online books: the navigator's parsed query as the engine's query text, run
// by the library model over the chosen bookshelves; each hit becomes a location of the
// section that holds it.
#include "locations/brevia/BreviaLocMgr.h"

#include "locations/framework/QueryNode.h"
#include "locations/books/JmBook.h"
#include "locations/books/JmBookDialogs.h"
#include "locations/books/JmBookShelf.h"
#include "locations/books/JmLibrary.h"
#include "locations/brevia/BreviaLoc.h"

namespace {

const char* const kReserved[] = {"directly", "near", "cont",   "containing", "word",   "words",
                                 "and",      "in",   "within", "after",      "before", "of",
                                 "or",       "not",  "inside", "with",       "="};

bool inSubsets(const char* title, JmStrArray& subsets)
{
    return subsets.find(JmStr(title)) >= 0;
}

} // namespace

unsigned char BreviaLocMgr::isReserved(JmStr& word)
{
    JmStr lower = word.copy();
    lower.lower();
    for (const char* reserved : kReserved)
        if (lower == JmStr(reserved))
            return 1;
    return 0;
}

JmStr BreviaLocMgr::makeBreviaQuery(QueryNode* query, unsigned char inTitle)
{
    JmStr text;
    bool warned = false;
    for (QueryNode* node = query; node; node = node->next) {
        unsigned int n = node->words.length();
        for (unsigned int i = 0; i < n; i++) {
            JmStr word = node->words[i].copy();
            word.raise();
            bool truncated = i < node->trunc.length() && node->trunc[i] != 0;
            if (truncated) {
                text.append(word);
                if (!inTitle) {
                    text.append('*');
                } else if (!warned) {
                    warned = true;
                    jmPostMessage(JM_WARNING_DIALOG, JM_POST_BLOCKED,
                                  "Truncation is not supported in ULMO BreVia title searches "
                                  "right now.\nI'll process your query as if there were no "
                                  "truncated words.");
                }
            } else if (isReserved(word)) {
                text.append('"');
                text.append(word);
                text.append('"');
            } else {
                text.append(word);
            }
            if (i + 1 < n)
                text.append(' ');
        }
        if (node->next)
            text.append(" AND ");
    }
    return text;
}

JmStr BreviaLocMgr::makeQueryText(QueryNode* query, int flags)
{
    if ((flags & SEARCH_FULLTEXT) || !(flags & SEARCH_TITLES))
        return makeBreviaQuery(query, 0);
    return "( " | makeBreviaQuery(query, 1) | " ) INSIDE <TITLE>";
}

InfoLocArray* BreviaLocMgr::search(QueryNode* query, JmStrArray& subsets, int flags, int maxDocs)
{
    if (!_lib)
        return new InfoLocArray();
    for (int s = 0; s < _lib->bookShelfsLen(); s++) {
        JmBookShelf* shelf = _lib->bookShelfs(s);
        shelf->setAllBooksSelected(inSubsets(shelf->shlfTitle(), subsets) ? 1 : 0);
    }
    _lib->search(makeQueryText(query, flags), 1);
    return searchResults(maxDocs);
}

// A hit stands for the section its title element heads. A book without elements of its title
// tag has no sections: its hit is its root, listed as the whole book under the book's title.
// A hit outside every section (the section table gives it its first section) is listed for
// the whole book, whose count holds it, and not for that section, which holds no hit.
JmStr BreviaLocMgr::sectionTitle(JmBook* book, unsigned long hit, unsigned long* section)
{
    if (!*section) {
        *section = hit;
        return JmStr(book->bkTitle());
    }
    if (QVMqueryGetFreq(book->qId(), *section) <= 0)
        *section = 1;
    _lib->resetDumpTitle();
    _lib->dumpTitle(book->bId(), hit, 1);
    return JmStr(_lib->curTitle());
}

InfoLocArray* BreviaLocMgr::searchResults(int maxDocs)
{
    InfoLocArray* results = new InfoLocArray();
    if (!_lib)
        return results;
    for (int s = 0; s < _lib->bookShelfsLen(); s++) {
        JmBookShelf* shelf = _lib->bookShelfs(s);
        JmStr shelfName(shelf->shlfTitle());
        for (int b = 0; b < shelf->booksLen(1); b++) {
            JmBook* book = shelf->books(b);
            JmStr bookName(book->name());
            for (unsigned long l = 0; l < book->bkItemsFnd(); l++) {
                unsigned long hit = book->hitEids(static_cast<int>(l));
                unsigned long eid = QVMgetParent(book->bId(), hit);
                JmStrArray titlePath;
                titlePath.append(sectionTitle(book, hit, &eid));
                BreviaLoc* loc = new BreviaLoc(this, InfoLoc::DYNAMIC_LOCID, nullptr);
                loc->init(_libPath, bookName, shelfName, eid, eid, titlePath, 1, 0);
                loc->setNumHits(static_cast<int>(QVMqueryGetFreq(book->qId(), eid)));
                results->append(loc);
                if (maxDocs != -1 && static_cast<int>(results->length()) == maxDocs)
                    return results;
            }
        }
    }
    return results;
}

// Narrowing keeps the shelves' hidden flags as they were: the books made visible for the
// search are hidden again afterwards.
InfoLocArray* BreviaLocMgr::searchInLocs(QueryNode* query, InfoLocArray locs, JmStrArray& subsets,
                                         int flags)
{
    InfoLocArray* marked = new InfoLocArray();
    if (!_lib)
        return marked;
    InfoLocArray kept;
    JmStrArray names;
    for (unsigned int i = 0; i < locs.length(); i++) {
        if (locs[i]->mgr()->typeStr() != typeStr())
            continue;
        kept.append(locs[i]);
        JmStr& name = static_cast<BreviaLoc*>(locs[i])->bookName();
        if (names.find(name) < 0)
            names.append(name);
    }
    std::vector<std::pair<JmBook*, unsigned char>> hidden;
    for (int s = 0; s < _lib->bookShelfsLen(); s++) {
        JmBookShelf* shelf = _lib->bookShelfs(s);
        shelf->setAllBooksSelected(0);
        if (!inSubsets(shelf->shlfTitle(), subsets))
            continue;
        for (int b = 0; b < shelf->booksLen(1); b++) {
            JmBook* book = shelf->books(b);
            if (names.find(JmStr(book->name())) < 0)
                continue;
            hidden.emplace_back(book, book->bHidden());
            // A hidden book refuses selection: it is shown first.
            book->setBHidden(0);
            book->setSelected(1);
        }
    }
    _lib->search(makeQueryText(query, flags), 1);
    InfoLocArray* results = searchResults(-1);
    for (const auto& saved : hidden)
        saved.first->setBHidden(saved.second);
    std::vector<bool> hit(kept.length(), false);
    for (unsigned int r = 0; r < results->length(); r++) {
        for (unsigned int k = 0; k < kept.length(); k++) {
            if (!hit[k] && kept[k]->contains(*(*results)[r]))
                hit[k] = true;
        }
        delete (*results)[r];
    }
    delete results;
    for (unsigned int k = 0; k < kept.length(); k++)
        if (hit[k])
            marked->append(kept[k]->clone());
    return marked;
}

void BreviaLocMgr::cancelSearch(unsigned char on)
{
    if (_lib)
        _lib->setCancel(on);
}
