// The search tab's settings outside the tab: the state text kept in the user's settings, the
// snapshots kept with history entries, and repeating a history entry.
#include "vordix/views/SearchView.h"

#include <Xm/TextF.h>

#include <cstdlib>
#include <cstring>

#include "vordix/models/HistoryEvent.h"
#include "locations/framework/InfoLocMgr.h"
#include "locations/framework/InfoTypeMgr.h"
#include "vordix/models/SearchState.h"

namespace {

// Prefix of the document-limit item in the state text. The length leaves out the terminating NUL,
// so it is 8, and it serves both for the comparison and as the offset of the digits.
const char maxDocsItem[] = "MaxDocs=";
const unsigned int maxDocsItemLength = sizeof maxDocsItem - 1;

// A field of a source item: "!" in front means off.
JmStr fieldName(const JmStr& field, int& on)
{
    // The first character is read unconditionally, so the field must not be empty. "!abc" gives
    // "abc" with on = 0; "abc" comes back whole with on = 1.
    on = field[0] != '!';
    return on ? field : field.extract(1, field.length() - 1);
}

} // namespace

JmStr SearchView::keywordText() const
{
    // XmTextFieldGetString returns an allocated copy that has to be released with XtFree, so the
    // text is taken into out first. A null result becomes an empty string.
    char* text = XmTextFieldGetString(_svKeywordBox);
    JmStr out(text ? text : "");
    XtFree(text);
    return out;
}

JmStrArray SearchView::lastEvent()
{
    JmStrArray words;
    words.append(keywordText());
    return words;
}

VordState* SearchView::curState()
{
    // A new object is allocated on each call and the view keeps no pointer to it.
    SearchState* state = new SearchState;
    state->_text = keywordText();
    state->_fullText = _fullText;
    state->_useMaxDocs = _useMaxDocs;
    state->_maxDocs = _maxDocs;
    state->_sourceToggles = _sourceToggles;
    state->_subToggles = _subToggles;
    return state;
}

void SearchView::setState(SearchState* state)
{
    XmTextFieldSetString(_svKeywordBox, static_cast<char*>(state->_text));
    _fullText = state->_fullText;
    _useMaxDocs = state->_useMaxDocs;
    _maxDocs = state->_maxDocs;
    _sourceToggles = state->_sourceToggles;
    _subToggles = state->_subToggles;
    // The members are all set before this call, which brings the tab's controls in line with them.
    synchronizeToggles();
}

void SearchView::redoEvent(HistoryEvent* event)
{
    if (!event)
        return;
    // An entry whose state is missing or of another kind leaves the present settings as they are,
    // and its words are still searched.
    SearchState* state = dynamic_cast<SearchState*>(event->state());
    if (state)
        setState(state);
    // The settings are restored before the search so that it runs with those of the entry. Only
    // the first word is used, matching the single one lastEvent stores; an entry without words
    // searches for an empty string.
    JmStr words = event->words().length() ? event->words()[0] : JmStr();
    doSearch(words);
}

// ---- state text ----------------------------------------------------------------------------

JmStr SearchView::curStateRep()
{
    // While the types are pending, the text last handed to setCurState is returned untouched, so
    // saving at that point does not lose it.
    if (_typesPending)
        return _pendingState;
    JmStr text;
    if (!_fullText)
        text.append("TitlesOnly;");
    if (_useMaxDocs)
        text.append(maxDocsItem | JmStr(_maxDocs, "%d") | ";");
    // With titles only, a limit of 50 and two sources, the second off, the text reads
    // "TitlesOnly;MaxDocs=50;abc:x:!y;!def". The option items bring their own ";", so sources need
    // one only between themselves.
    int n = _infoMgr ? _infoMgr->numTypes() : 0;
    for (int i = 0; i < n; i++) {
        InfoLocMgr* mgr = _infoMgr->type(i);
        if (i > 0)
            text.append(';');
        if (!sourceOn(i))
            text.append('!');
        text.append(mgr->typeStr());
        // A source without an entry in _subToggles is written by its name alone.
        if (static_cast<unsigned int>(i) >= _subToggles.length())
            continue;
        JmStrArray& ids = mgr->subsetIDs();
        for (unsigned int j = 0; j < ids.length(); j++) {
            text.append(':');
            if (!subtypeOn(i, static_cast<int>(j)))
                text.append('!');
            text.append(ids[j]);
        }
    }
    return text;
}

void SearchView::setCurState(JmStr& text)
{
    if (_typesPending) {
        _pendingState = text;
        return;
    }
    // The text names only departures from these defaults, so they must be set before the items are
    // applied. Source toggles are not reset: a source the text does not name keeps its present
    // setting.
    _fullText = 1;
    _useMaxDocs = 0;
    _maxDocs = 25;
    unsigned int posn = 0;
    while (posn < text.length())
        applyStateItem(text.token(posn, ';'));
    synchronizeToggles();
}

void SearchView::applyStateItem(const JmStr& item)
{
    if (item == "TitlesOnly") {
        _fullText = 0;
    } else if (item.length() > maxDocsItemLength &&
               std::strncmp(item, maxDocsItem, maxDocsItemLength) == 0) {
        _useMaxDocs = 1;
        _maxDocs = std::atoi(static_cast<char*>(item) + maxDocsItemLength);
    } else {
        applySourceItem(item);
    }
}

void SearchView::applySourceItem(const JmStr& item)
{
    unsigned int posn = 0;
    JmStr field = item.token(posn, ':');
    if (field.length() == 0)
        return;
    int on;
    int type = findSource(fieldName(field, on));
    // A source that is not in the present list is skipped along with its subtypes.
    if (type < 0)
        return;
    // Stored at once, because on is reused for each subtype below. "!abc:x:!y" turns abc off, x on
    // and y off.
    _sourceToggles[static_cast<unsigned int>(type)] = on;
    // A run of ':' is one separator, so every further field holds something.
    while (posn < item.length()) {
        field = item.token(posn, ':');
        int subtype = findSubtype(type, fieldName(field, on));
        if (subtype >= 0)
            _subToggles[static_cast<unsigned int>(type)][static_cast<unsigned int>(subtype)] = on;
    }
}

int SearchView::findSource(const JmStr& typeStr) const
{
    if (!_infoMgr)
        return -1;
    int n = _infoMgr->numTypes();
    // Limited to the shorter of the two lists, so that a returned index is valid in _sourceToggles
    // as well.
    if (static_cast<unsigned int>(n) > _sourceToggles.length())
        n = static_cast<int>(_sourceToggles.length());
    for (int i = 0; i < n; i++)
        if (_infoMgr->type(i)->typeStr() == typeStr)
            return i;
    return -1;
}

int SearchView::findSubtype(int type, const JmStr& id) const
{
    // Checked before the inner list is indexed; the limit on n below likewise keeps the result
    // valid in both the ids and the toggles.
    if (static_cast<unsigned int>(type) >= _subToggles.length())
        return -1;
    JmStrArray& ids = _infoMgr->type(type)->subsetIDs();
    unsigned int n = _subToggles[static_cast<unsigned int>(type)].length();
    if (n > ids.length())
        n = ids.length();
    for (unsigned int j = 0; j < n; j++)
        if (ids[j] == id)
            return static_cast<int>(j);
    return -1;
}
