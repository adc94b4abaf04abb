// The process's watch requests: number, user data and end-of-listing flag per slot, in three
// parallel tables that grow by a step that itself grows by half each time.
#ifndef VORDIX_DWKREQUESTTABLE_H
#define VORDIX_DWKREQUESTTABLE_H

#include <cstddef>
#include <vector>

class DWKRequestTable {
public:
    enum { INITIAL_SLOTS = 200, INITIAL_STEP = 100 };

    DWKRequestTable();

    // The table every connection of this process shares, made on first use.
    static DWKRequestTable& process();

    void registerRequest(int reqnum, void* userData);
    void* userData(int reqnum) const;
    bool endOfListing(int reqnum) const;
    void setEndOfListing(int reqnum);
    void release(int reqnum);
    size_t size() const { return _reqnums.size(); }

private:
    enum { FREE = -1 };
    long slotOf(int reqnum) const;
    long find(int value) const;
    void grow();

    std::vector<int> _reqnums;
    std::vector<void*> _userData;
    std::vector<unsigned char> _endOfListing;
    size_t _step;
};

#endif
