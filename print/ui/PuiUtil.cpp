/*
 * Turns what a user types in a text field into usable file names, and screens what may be typed. A
 * line of names is cut at blanks and tabs, each piece goes through the tilde expansion into a
 * fixed buffer, and the results are joined into one allocated string. The remaining functions find
 * the login name of the real user and test a name for administrator rights.
 */
#include "print/ui/PuiUtil.h"

#include <Xm/Xm.h>

#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace {

// Copies as much of s as fits into target (size bytes with the terminator).
void copyBounded(char* target, const std::string& s)
{
    // One byte is kept for the terminator, so at most 1023 bytes are copied and a longer text is
    // cut.
    size_t n = s.size() < size_t(_PuiEXPAND_SIZE) - 1 ? s.size() : size_t(_PuiEXPAND_SIZE) - 1;
    memcpy(target, s.data(), n);
    target[n] = '\0';
}

} // namespace

void _PuiExpandTilde(const char* source, char* target)
{
    if (!target)
        return;
    if (!source) {
        *target = '\0';
        return;
    }
    if (*source != '~') {
        copyBounded(target, source);
        return;
    }
    const char* slash = strchr(source + 1, '/');
    // "~bob/a.ps" gives user "bob" and rest "/a.ps"; "~/a.ps" gives an empty user, which selects
    // HOME. An unknown user leaves the name as typed.
    std::string user(source + 1, slash ? size_t(slash - source - 1) : strlen(source + 1));
    const char* rest = slash ? slash : "";
    std::string head;
    if (user.empty()) {
        const char* home = getenv("HOME");
        head = home ? home : "~";
    } else if (user.size() < 260) {
        struct passwd* pw = getpwnam(user.c_str());
        head = pw ? pw->pw_dir : "~" + user;
    } else {
        head = "~" + user;
    }
    copyBounded(target, head + rest);
}

char* _PuiExpandFilenames(char* text)
{
    if (!text)
        return nullptr;
    std::string joined;
    char expanded[_PuiEXPAND_SIZE];
    char* save = nullptr;
    for (char* piece = strtok_r(text, " \t", &save); piece;
         piece = strtok_r(nullptr, " \t", &save)) {
        _PuiExpandTilde(piece, expanded);
        if (!joined.empty())
            joined += ' ';
        joined += expanded;
    }
    if (joined.empty())
        return nullptr;
    // The caller owns the result and releases it with XtFree.
    char* out = XtMalloc(Cardinal(joined.size() + 1));
    memcpy(out, joined.c_str(), joined.size() + 1);
    return out;
}

void _PuiCharacterVerifyCB(Widget, XtPointer forbidden, XtPointer call)
{
    XmTextVerifyCallbackStruct* v = static_cast<XmTextVerifyCallbackStruct*>(call);
    // An edit that inserts nothing is a deletion: always allowed. (Motif takes an empty text
    // as it is; a text allocated here would never be freed.)
    if (!v->text || v->text->length <= 0 || !v->text->ptr) {
        v->doit = True;
        return;
    }
    const char* bad = static_cast<const char*>(forbidden);
    // The text block is measured by its length, not by a terminator. One forbidden character
    // refuses the whole edit, even a long paste; a null list allows everything.
    std::string inserted(v->text->ptr, size_t(v->text->length));
    v->doit = !bad || inserted.find_first_of(bad) == std::string::npos;
}

std::string _PuiRealUserName()
{
    struct passwd* pw = getpwuid(getuid());
    return pw ? pw->pw_name : "uid" + std::to_string(unsigned(getuid()));
}

bool _PuiIsAdministrator(const char* user)
{
    return user && (!strcmp(user, "root") || !strcmp(user, "lp"));
}
