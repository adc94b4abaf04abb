// The files that the inline objects of a book name, resolved for every output that shows them
// (the document view, the printer). A book's text chooses the names, so a relative name stays
// inside the book's figures folder and an absolute one inside a folder the site allows: the
// data directory, the book's library or a folder added by the caller.
#pragma once

#include <string>
#include <vector>
#pragma GCC visibility push(default)

struct _Et;
struct _Bio;

class InlineFiles {
public:
    // Absolute names are also read under this folder.
    void addRoot(const char* folder);

    // The file of an inline object of element eid: a relative name under the element's book's
    // figures folder ("%s/books/%s/figures/%s") that, links resolved, stays in the book's folder,
    // an absolute one under an allowed root; the real name of the file as opened. False,
    // with nothing stored, when refused: errno EACCES for a name outside those folders, else
    // why its file cannot be opened (EINVAL for what is neither a file nor a folder).
    bool resolve(_Et* book, unsigned long eid, const char* name, std::string* path) const;

    // The data region of an equation without a file: the element that the specification's
    // "target" names (a decimal id), else element eid itself. *what receives the target's text
    // for reports. False when that element has no data.
    static bool elementData(_Et* book, unsigned long eid, const char* spec, _Bio** data,
                            long* offset, int* length, std::string* what);

    // The text of an inline text file at path (as resolve gave it), read whole: false, with
    // why naming the file and the reason, when it cannot be read or holds more than the bound
    // an inline text is drawn to (a few megabytes).
    static bool readText(const std::string& path, std::string* text, std::string* why);

private:
    std::vector<std::string> roots;
};
#pragma GCC visibility pop
