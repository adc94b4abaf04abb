/*
 * Maps request numbers to user data and a listing flag by linear search. One index addresses all
 * three vectors, so they must be resized together. A slot is taken by registerRequest and freed by
 * release; lookups of an unknown number give null or false.
 */
#include "vordix/watch/DWKRequestTable.h"

DWKRequestTable::DWKRequestTable()
    : _reqnums(INITIAL_SLOTS, FREE), _userData(INITIAL_SLOTS, nullptr),
      _endOfListing(INITIAL_SLOTS, 0), _step(INITIAL_STEP)
{
}

DWKRequestTable& DWKRequestTable::process()
{
    static DWKRequestTable table;
    return table;
}

long DWKRequestTable::slotOf(int reqnum) const
{
    // A request never carries the free marker; only registration looks for free slots.
    if (reqnum == FREE)
        return -1;
    return find(reqnum);
}

long DWKRequestTable::find(int reqnum) const
{
    for (size_t i = 0; i < _reqnums.size(); i++)
        if (_reqnums[i] == reqnum)
            return (long)i;
    return -1;
}

void DWKRequestTable::grow()
{
    // The sizes run 200, 300, 450, 675, as the step goes from 100 to 150 to 225.
    size_t n = _reqnums.size() + _step;
    _reqnums.resize(n, FREE);
    _userData.resize(n, nullptr);
    _endOfListing.resize(n, 0);
    _step = _step * 3 / 2;
}

void DWKRequestTable::registerRequest(int reqnum, void* userData)
{
    long slot = find(FREE);
    if (slot < 0) {
        // The old size is the index of the first slot that grow adds.
        slot = (long)_reqnums.size();
        grow();
    }
    _reqnums[slot] = reqnum;
    _userData[slot] = userData;
    // release leaves the flag as it was, so a reused slot must have it cleared here.
    _endOfListing[slot] = 0;
}

void* DWKRequestTable::userData(int reqnum) const
{
    long slot = slotOf(reqnum);
    return slot < 0 ? nullptr : _userData[slot];
}

bool DWKRequestTable::endOfListing(int reqnum) const
{
    long slot = slotOf(reqnum);
    return slot >= 0 && _endOfListing[slot];
}

void DWKRequestTable::setEndOfListing(int reqnum)
{
    long slot = slotOf(reqnum);
    if (slot >= 0)
        _endOfListing[slot] = 1;
}

void DWKRequestTable::release(int reqnum)
{
    long slot = slotOf(reqnum);
    if (slot >= 0) {
        _reqnums[slot] = FREE;
        _userData[slot] = nullptr;
    }
}
