// A request to the online-book viewer as the viewer reads it back from its request property:
// six fields in a fixed order, each a name, "=" and the value between double quotes, separated
// by single spaces (see KWBBreviaRequestText). Values are not escaped, so a value ends only
// where the quote, a space and the next field's name follow; a double quote inside a value
// reads back as it was written.
#ifndef LOCATIONS_BREVIA_BREVIAREQUEST_H
#define LOCATIONS_BREVIA_BREVIAREQUEST_H

#include <cstddef>
#include <string>
#include <vector>
#pragma GCC visibility push(default)

typedef struct _XDisplay Display;
typedef unsigned long Window;
typedef unsigned long Atom;

struct BreviaRequest {
    std::string command;
    std::string book;
    std::string shelf;
    std::string attribute;
    std::string style;
    int restricted = 0;

    // False for text that is not a request; the fields are then unspecified.
    bool parse(const char* text, size_t length);
    // The requests of a property's text, each ending in its NUL; a request that a client's text
    // without its NUL ran into is read all the same. unreadable counts the entries that are
    // no request.
    static std::vector<BreviaRequest> parseAll(const std::string& text, size_t* unreadable);
    // Takes the text of the request property of the viewer's window, deleting it so that the
    // next request is seen as new; false when it cannot be read. Any client may write the
    // property: of one grown past a bound only its end, where the latest requests are, is read.
    static bool take(Display* display, Window window, Atom property, std::string* text);

    // The inside of an attribute "idmatch(...)", or empty for any other attribute.
    std::string idmatch() const;

    // True for a name that stays inside the folder it is joined to.
    static bool plainName(const std::string& name);
    // The database a shelf names to a viewer of library that also trusts the databases
    // listed: a shelf of the library by its plain name, or an absolute path that lies in the
    // library or in a trusted database once links are resolved (any client of the display can
    // write a request, and a database's sheets and books run programs). Empty for no shelf
    // (the book database list); false for anything else.
    static bool shelfDatabase(const std::string& shelf, const std::string& library,
                              const std::vector<std::string>& trusted, std::string* database);
};

#pragma GCC visibility pop
#endif
