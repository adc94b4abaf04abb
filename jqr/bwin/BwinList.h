// The two lists of the library window: on the left the collections of the library, on the
// right the books of the selected collections, read from each collection's "booklist.txt"
// (SGML start tags) or, without one, from its "books" folder. Each book line may carry a
// five-character status column in front of the name (a query's hit count); the list does not
// know what a query is: its owner walks the books through the item callback and returns the
// status of each.
//
// Every line keeps its own record of the collection and the book name behind it, so that two
// books shown under one name in two collections stay apart. Book names are never taken into a
// path when they hold "/" or "..".
#ifndef VORDIX_JQR_BWIN_BWINLIST_H
#define VORDIX_JQR_BWIN_BWINLIST_H

#include <string>
#include <utility>
#include <vector>

#include "jqr/mgr/MgrForm.h"
#pragma GCC visibility push(default)

class Bwin;
class BwinList;
class CtlList;
struct _Ilist;

// Called for each book walked (status: 8 bytes, the callback may rewrite it) with 0 drop, 1
// keep, -1 stop; and with every argument null after each rebuild.
typedef int (*BwinListCallback)(BwinList* list, const char* collection, const char* book,
                                char* status, void* data);

// What stands behind one book line.
struct BwinBook {
    std::string collection; // the collection folder that holds the book
    std::string name; // the book's name
};

struct BwinRow {
    std::string line;
    BwinBook book;
};

typedef std::vector<BwinRow> BwinRows;

enum BwinColumnMode { BWIN_NAMES = 0, BWIN_STATUS = 1, BWIN_STATUS_NEW = 2 };
enum BwinSorter { BWIN_SORT_NAME = 1, BWIN_SORT_STATUS = 2 };
// Sizes of the buffers of getItemX and getItemSel.
enum { BWIN_STATUS_SIZE = 8, BWIN_PATH_SIZE = 1024, BWIN_NAME_SIZE = 256 };
// Where the name starts in a line that carries the status column.
const size_t BWIN_NAME_START = 6;

class BwinList : public MgrForm {
public:
    BwinList(const char* name, Pg* pg, WinObj* parent, BwinListCallback callback);
    ~BwinList() override;

    // Entries separated by ';', each a collection or "collection=display name".
    int setDatabaseList(const char* text, char selectFirst);
    int reset();
    void callbackItems(void* data, char selectedOnly, char resort);
    void setSorter(int kind);
    int setColumnMode(char on);
    void resort();
    void setItemData(int row, const char* status);
    // The first selected book's name into book (BWIN_NAME_SIZE bytes); 0 when none.
    int getItemSel(char* book);
    // Row's collection (BWIN_PATH_SIZE), book (BWIN_NAME_SIZE), status (BWIN_STATUS_SIZE).
    int getItemX(int row, char* collection, char* book, char* status);
    // form 0 display names, 1 shelf-list entries (the collection and its display name), 2
    // collection names.
    void getLibraryItems(_Ilist* out, char selectedOnly, int form);
    const char* getBookAlias(const char* book);
    const char* getDbAlias(const char* collection);

    // The lines with their records, to be put back as they were (the window's undo).
    BwinRows saveRows() const { return _rows; }
    void restoreRows(const BwinRows& rows);
    void deleteItem(int row);
    int getNumRows() const { return (int)_rows.size(); }
    int getColumnMode() const { return _columnMode; }
    // The line's name part (after the status column in modes 1 and 2).
    std::string displayName(const std::string& line) const;

    Bwin* _owner;
    BwinListCallback _itemCallback;
    CtlList* _collections;
    CtlList* _books;
    int _sorter;
    int _columnMode;
    // Display name and collection name of entries that have a display name of their own.
    std::vector<std::pair<std::string, std::string>> _collectionNames;
    BwinRows _rows;

    // From the lists' callbacks.
    void _collectionsChanged();
    void _bookActivated();

private:
    std::string _collectionName(const std::string& display) const;
    std::string _line(const std::string& status, const std::string& name) const;
    // The collection's books from its book list file, or without one from its folder.
    void _addCollection(const std::string& collection, BwinRows* rows, bool* sorted);
    void _readCollection(const std::string& collection, BwinRows* rows, bool* sorted);
    void _scanCollection(const std::string& collection, BwinRows* rows);
    void _addBook(BwinRows* rows, const std::string& display, const std::string& holder,
                  const std::string& name);
    void _sort(BwinRows* rows) const;
    void _show(const BwinRows& rows);
    std::vector<int> _walked(char selectedOnly) const;
};

// A book of a collection file, not hidden: its name, the name shown, the folder that holds it
// and the element that titles its sections (empty when the line names none).
struct BwinBooklistEntry {
    std::string name, display, holder, titleTag;
};

// Reads a collection's book list file (start tags COLLECTION and BOOK); false when it cannot
// be opened. A COLLECTION whose "sorted" begins with 'f' or 'F' clears sorted.
bool _BWINreadBooklist(const char* path, const std::string& collection,
                       std::vector<BwinBooklistEntry>* books, bool* sorted);
// The element that titles a book's sections, as the book's line in the book list of its
// collection names it; empty when the list names none or cannot be read.
std::string _BWINbookTitleTag(const char* collection, const char* name);
// The name the book list of its collection shows for a book (its alias and version), as the
// window lists it; empty when the list names it not or cannot be read.
std::string _BWINbookDisplayName(const char* collection, const char* name);
// Book lines in the order of the sorter (BwinListSort.cpp).
bool _BWINlistBefore(const std::string& a, const std::string& b, int sorter);
// Whether a book name may go into a path: no "/" and no "..".
bool _BWINsafeName(const std::string& name);

#pragma GCC visibility pop
#endif
