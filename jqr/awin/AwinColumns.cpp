// The filter dialog's columns: a heading button and a hide toggle for each column position,
// left to right in the column (and sort) order, with arrow buttons that move the highlighted
// column's key to the left or to the right. The changes take effect at the next filter run.
#include <Xm/Xm.h>

#include "engine/base/err.h"
#include "jqr/awin/Awin.h"
#include "jqr/awin/awin_private.h"
#include "jqr/ctl/CtlLabel.h"
#include "jqr/ctl/CtlPushButton.h"
#include "jqr/ctl/CtlToggleButton.h"
#include "jqr/mgr/MgrForm.h"
#include "jqr/mgr/MgrRowcol.h"
#include "jqr/pg/Pg.h"

namespace {

// The button's user data is its column position, stored as a pointer-sized integer by
// _buildColumns. It goes back through long because a pointer does not cast directly to a narrower
// int.
void _AWINsortSelect(Ctl* button, void* window, void*, void*)
{
    static_cast<Awin*>(window)->_sortSelect((int)(long)button->inqUserData());
}

void _AWINsortDecrement(Ctl*, void* window, void*, void*)
{
    static_cast<Awin*>(window)->_sortMove(-1);
}

void _AWINsortIncrement(Ctl*, void* window, void*, void*)
{
    static_cast<Awin*>(window)->_sortMove(1);
}

CtlPushButton* arrow(Pg* pg, MgrForm* form, const char* name, const char* bitmap)
{
    CtlPushButton* b = new CtlPushButton(name, pg, form, 1);
    b->setBitmap(bitmap);
    b->map();
    return b;
}

} // namespace

// Called by _buildFilterDialog. The sort order in _filter must be set by then, because the
// headings and the first selected key are taken from it.
void Awin::_buildColumns(MgrRowcol* frame)
{
    Pg* pg = WinBase::pg;
    MgrForm* sort = new MgrForm("sort", pg, frame);
    MgrRowcol* labels = new MgrRowcol("sort_label_rc", pg, sort, MGR_VERTICAL);
    CtlLabel* sortLabel = new CtlLabel("label", pg, labels, 0);
    sortLabel->setLabel(AWIN_MSG_SORT_ORDER);
    sortLabel->map();
    CtlLabel* hideLabel = new CtlLabel("hide_label", pg, labels, 0);
    hideLabel->setLabel(AWIN_MSG_HIDE);
    hideLabel->map();
    labels->map();
    sort->attachTopToForm(labels, -1);
    sort->attachLeftToForm(labels, -1);
    CtlPushButton* left = arrow(pg, sort, "left_button", "left");
    left->addCallback(0, _AWINsortDecrement, this);
    sort->attachTopToForm(left, -1);
    sort->attachLeftToSister(left, labels, -1);
    WinObj* previous = left;
    // Each column is attached to the right of the one before it, starting from the left arrow. The
    // last value of previous is therefore what the right arrow attaches to.
    for (int i = 0; i < AWIN_KEYS; i++) {
        MgrRowcol* column = new MgrRowcol("sort_hide_rc", pg, sort, MGR_VERTICAL);
        _sortButtons[i] = new CtlPushButton("sort_label", pg, column, 1);
        _sortButtons[i]->setUserData((void*)(long)i);
        _sortButtons[i]->addCallback(0, _AWINsortSelect, this);
        _sortButtons[i]->map();
        _hideToggles[i] = new CtlToggleButton("hide_button", pg, column);
        _hideToggles[i]->setLabel("");
        _hideToggles[i]->map();
        column->map();
        sort->attachTopToForm(column, -1);
        sort->attachLeftToSister(column, previous, -1);
        previous = column;
    }
    CtlPushButton* right = arrow(pg, sort, "right_button", "right");
    right->addCallback(0, _AWINsortIncrement, this);
    sort->attachTopToForm(right, -1);
    sort->attachLeftToSister(right, previous, -1);
    sort->map();
    bool none[AWIN_KEYS] = {};
    _relabelColumns(none);
    _selectedKey = _filter.sortOrder[0];
    _selectedPosition = 0;
    // Marks position 0 as highlighted. _sortSelect later swaps this same button back, so the
    // swapped button and _selectedPosition must agree.
    _sortButtons[0]->swapColors();
}

// The hidden array is indexed by key, not by position. If sortOrder[0] is 3, the first column gets
// the heading of key 3 and its toggle shows hidden[3].
void Awin::_relabelColumns(const bool hidden[])
{
    Pg* pg = WinBase::pg;
    for (int i = 0; i < AWIN_KEYS; i++) {
        int key = _filter.sortOrder[i];
        _sortButtons[i]->setLabel(pg->lookupString(AWIN_HEADINGS[key], 0));
        _hideToggles[i]->setState(hidden[key]);
    }
    // The position stays while the order under it may have changed, so the key is read again.
    _selectedKey = _filter.sortOrder[_selectedPosition];
}

// The reverse of _relabelColumns. It needs the order the toggles were last labelled with, so call
// it before changing sortOrder.
void Awin::_dialogHidden(bool hidden[])
{
    for (int i = 0; i < AWIN_KEYS; i++)
        hidden[_filter.sortOrder[i]] = _hideToggles[i]->getState();
}

void Awin::_sortSelect(int position)
{
    // Choosing the highlighted column again must stop here: two swaps on one button would cancel
    // out and lose the highlight.
    if (position < 0 || position >= AWIN_KEYS || position == _selectedPosition)
        return;
    // The highlight: foreground and background swapped.
    _sortButtons[_selectedPosition]->swapColors();
    _sortButtons[position]->swapColors();
    _selectedPosition = position;
    _selectedKey = _filter.sortOrder[position];
}

void Awin::_sortMove(int step)
{
    bool hidden[AWIN_KEYS];
    // Read before the swap, so that each hide flag follows its key to the new position.
    _dialogHidden(hidden);
    int from = _selectedPosition;
    // Wraps around at both ends. With six columns, a step of -1 from position 0 gives (0 - 1 + 6)
    // % 6 = 5. The first and last keys then change places and the ones between stay put.
    int to = (from + step + AWIN_KEYS) % AWIN_KEYS;
    int* order = _filter.sortOrder;
    int key = order[from];
    order[from] = order[to];
    order[to] = key;
    _relabelColumns(hidden);
    // Moves the highlight after the key. _relabelColumns has just set _selectedKey to the key that
    // came into the old position, and this sets it back to the moved one.
    _sortSelect(to);
}
