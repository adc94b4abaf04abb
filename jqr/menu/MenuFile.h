// The reader of menu files: SGML-coded text without a document type declaration, made of three
// EMPTY elements whose start tags list what the menu builder makes, in order:
//
//   <MENU command="file" label="File" mnemonic="F">
//   <ITEM command="close" parent="file" label="Close" accel="w" help="Close the window">
//   <ITEM parent="file" genre="separator">
//   <OPTION name="x" value="y">                  (accepted and ignored)
//
// Element and attribute names are compared without regard to case; a value may be quoted
// either way or bare. Each value keeps its first 63 characters (help: 255); an empty value
// counts as absent. Any other element, and any token the tokenizer reports as an error, is
// reported as error 4170 with the file and line, and reading goes on; so is an ITEM of the
// genre "exclusive" or "nonexclusive", which no kind of entry stands for.
#ifndef VORDIX_JQR_MENU_MENUFILE_H
#define VORDIX_JQR_MENU_MENUFILE_H

#include <string>
#include <vector>
#pragma GCC visibility push(default)

struct _Err;
struct _Falloc;

enum MenuFileElement { MENU_FILE_MENU = 0, MENU_FILE_ITEM = 1, MENU_FILE_OPTION = 2 };

// The genre attribute as a code; an absent or unknown genre is an item.
enum MenuFileGenre {
    MENU_GENRE_ITEM = 0,
    MENU_GENRE_SEPARATOR = 1,
    MENU_GENRE_RADIO = 2,
    MENU_GENRE_DEFAULT = 3,
    MENU_GENRE_EXCLUSIVE = 4,
    MENU_GENRE_NONEXCLUSIVE = 5
};

enum { MENU_FILE_VALUE_MAX = 63, MENU_FILE_HELP_MAX = 255 };

// One start tag of a menu file. The texts live in the reader's arena; absent values are empty
// texts, never null.
struct _MenuFileEntry {
    int element; // MenuFileElement
    int genre; // MenuFileGenre
    int line; // where the tag stood, for reports
    const char* command;
    const char* parent;
    const char* label;
    const char* bitmap;
    const char* mnemonic;
    const char* accel;
    const char* help;
};

class MenuFile {
public:
    // Reports go to err (may be null).
    explicit MenuFile(_Err* err);
    ~MenuFile();
    MenuFile(const MenuFile&) = delete;
    MenuFile& operator=(const MenuFile&) = delete;

    // Appends the file's entries. 1 when the file was read (even with errors inside it, or
    // without markup); 0 when it cannot be opened or holds more than a menu file can (nothing
    // appended, nothing reported here; why, when given, names the file and the reason).
    int read(const char* path, std::string* why = nullptr);

    std::vector<_MenuFileEntry> entries;

private:
    // False for an entry that is refused.
    bool _addEntry(int element, const char* attributes, int line);
    const char* _value(const char* attributes, const char* name, int max);

    _Err* _err;
    _Falloc* _arena;
};

#pragma GCC visibility pop
#endif
