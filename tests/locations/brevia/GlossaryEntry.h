// The entry of a term in a compiled glossary: the grandparent of the term's text (the text
// sits in the term's element, which sits in the entry).
#ifndef TESTS_LOCATIONS_BREVIA_GLOSSARYENTRY_H
#define TESTS_LOCATIONS_BREVIA_GLOSSARYENTRY_H

#include <string>

#include "jqr/qvm/qvm.h"

inline unsigned long glossaryEntryOf(QvmBookId book, const char* term)
{
    char text[256];
    for (unsigned long eid = 1; eid <= static_cast<unsigned long>(QVMgetNumElements(book, 1));
         eid++)
        if (QVMgetAllText(book, eid, text, sizeof text) && std::string(text) == term &&
            QVMgetTag(book, eid, text, sizeof text) && std::string(text) == "#CDATA")
            return QVMgetParent(book, QVMgetParent(book, eid));
    return 0;
}

#endif
