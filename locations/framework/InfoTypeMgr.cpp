/*
 * Creates one manager per kind of source and uses them to turn texts into locations. init opens
 * the database, splits each configuration string into two parallel arrays and passes them to
 * createManagers, which keeps the managers that initialise; shutdown undoes this and has to
 * precede another init. convert turns a short link into a location text with an empty cookie
 * field; makeInfoLoc reads such a text, supplies the cookie, finds the manager by type name and
 * lets it create the location.
 */
#include "locations/framework/InfoTypeMgr.h"

#include "locations/framework/AttrValArray.h"
#include "locations/framework/InfoLoc.h"
#include "locations/framework/InfoLocDB.h"
#include "locations/framework/InfoObj.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// The kind and the parameter text of a configuration string: the kind ends at the first "|",
// the run of "|" after it is one separator.
void splitConfig(const JmStr& config, JmStr& kind, JmStr& params)
{
    unsigned int posn = 0;
    // "URL||a|b" gives the kind URL and the parameters "a|b"; later bars belong to the parameters.
    config.token(kind, posn, '|');
    params = config.extract(posn, config.length() - posn);
}

// The path of a reference, with the leading "/" it must have.
JmStr rootedPath(const JmStr& path)
{
    if (path.length() == 0 || path[0] != '/')
        return "/" | path;
    return path;
}

// posn must not exceed the length, or the unsigned subtraction would wrap round.
JmStr rest(const JmStr& text, unsigned int posn)
{
    return text.extract(posn, text.length() - posn);
}

// Appends one attribute field of a location text, escaped so that it reads back whole.
void appendField(JmStr& rep, const char* attribute, const JmStr& value)
{
    rep.append('|');
    rep.append(AttrVal(JmStr(attribute), value).rep('|'));
}

// A configured kind this build lacks is named once per process, not at every reopening of
// the registry (each preferences OK reopens it).
void warnAbsent(const char* typeStr)
{
    static std::set<std::string> warned;
    if (warned.insert(typeStr).second)
        fprintf(stderr, "source kind %s is not available in this build\n", typeStr);
}

} // namespace

namespace {

// Kinds whose managers live above the framework, registered by their modules at load time.
std::vector<InfoTypeKind>& providedKinds()
{
    // A local static is constructed at the first call, so modules can register during load
    // whatever the order in which files are initialised.
    static std::vector<InfoTypeKind> kinds;
    return kinds;
}

} // namespace

// Entries go to the end of the list and effectiveKind takes the first match, so the earliest
// registration of a name wins.
bool InfoTypeMgr::provideKind(const InfoTypeKind& kind)
{
    for (int k = 0; k < numBuiltinKinds; k++) {
        if (strcmp(builtinKinds[k].typeStr, kind.typeStr) == 0) {
            providedKinds().push_back(kind);
            return true;
        }
    }
    return false;
}

// The table's own functions take precedence over provided ones. The result may refer into the
// vector of provided kinds, so it must not be held across a provideKind call. With neither, create
// stays null and the caller has to test it.
const InfoTypeKind& InfoTypeMgr::effectiveKind(const InfoTypeKind& kind)
{
    if (kind.create)
        return kind;
    for (const InfoTypeKind& provided : providedKinds())
        if (strcmp(provided.typeStr, kind.typeStr) == 0)
            return provided;
    return kind;
}

bool InfoTypeMgr::init(const JmStr dbPath, JmStrArray& configs)
{
    if (dbPath.length() > 0) {
        _db = new InfoLocDB(this);
        if (!_db->init(dbPath)) {
            // The message is copied first because shutdown deletes the database object.
            _error = _db->error();
            shutdown();
            return false;
        }
    }
    JmStrArray kinds, params;
    for (unsigned int i = 0; i < configs.length(); i++) {
        JmStr kind, param;
        splitConfig(configs[i], kind, param);
        kinds.append(kind);
        params.append(param);
    }
    _infoTypes.removeAll();
    createManagers(kinds, params);
    return true;
}

// Walks the table, not the configuration, so the creation order is fixed and a configured name
// that the table lacks is passed over. A kind without a configuration string is still created,
// with empty parameters.
void InfoTypeMgr::createManagers(JmStrArray& kinds, JmStrArray& params)
{
    for (int k = 0; k < _numKinds; k++) {
        const InfoTypeKind& kind = effectiveKind(_kinds[k]);
        int config = kinds.find(JmStr(kind.typeStr));
        if (!kind.create) {
            if (config >= 0)
                warnAbsent(kind.typeStr);
            continue;
        }
        InfoLocMgr* mgr = kind.create();
        JmStr param = config >= 0 ? params[static_cast<unsigned int>(config)] : JmStr();
        // A manager whose init returns false is deleted, so findType later treats its kind as
        // unknown.
        if (kind.init(mgr, _db, param))
            _infoTypes.append(mgr);
        else
            delete mgr;
    }
}

// Managers go before the database because their init received a pointer to it. A second call finds
// nothing left to free, as when the destructor follows a failed init.
void InfoTypeMgr::shutdown()
{
    for (unsigned int i = 0; i < _infoTypes.length(); i++)
        delete _infoTypes[i];
    _infoTypes.removeAll();
    if (_db) {
        _db->shutdown();
        delete _db;
        _db = nullptr;
    }
}

InfoLocMgr* InfoTypeMgr::findType(const JmStr& typeStr) const
{
    for (unsigned int i = 0; i < _infoTypes.length(); i++) {
        if (_infoTypes[i]->typeStr() == typeStr)
            return _infoTypes[i];
    }
    return nullptr;
}

InfoLoc* InfoTypeMgr::makeInfoLoc(const JmStr text)
{
    unsigned int posn = 0;
    JmStr cookie = text.token(posn, '|');
    if (cookie.length() == 0 && !InfoObj::cookie(cookie)) {
        fprintf(stderr, "Could not create cookie for link: %s\n", static_cast<char*>(text));
        return nullptr;
    }
    return _makeInfoLoc(text, cookie);
}

InfoLoc* InfoTypeMgr::makeInfoLoc(const JmStr text, JmStr& cookie)
{
    return _makeInfoLoc(text, cookie);
}

// The first field is skipped, since the cookie to use comes in as an argument. For
// "c1|ManPage|Note=x|Cmd=ls" the ManPage manager gets the attribute Cmd, while Note is held back
// and set on the finished location.
InfoLoc* InfoTypeMgr::_makeInfoLoc(const JmStr text, JmStr& cookie)
{
    unsigned int posn = 0;
    text.token(posn, '|');
    JmStr typeStr = text.token(posn, '|');
    InfoLocMgr* mgr = findType(typeStr);
    if (!mgr) {
        fprintf(stderr, "bad InfoLoc type string: %s\n", static_cast<char*>(typeStr));
        return nullptr;
    }
    AttrValArray attributes;
    JmStr note;
    JmStrArray* pointers = nullptr;
    while (posn < text.length()) {
        JmStr field = AttrVal::joinedField(text, posn, '|');
        if (field.length() == 0)
            continue;
        AttrVal pair(field);
        if (pair.attribute() == "Note") {
            note = pair.value();
        } else if (pair.attribute() == "Pointers") {
            // A repeated Pointers field replaces the earlier list, which would otherwise leak.
            delete pointers;
            pointers = getPointerArray(pair.value());
        } else {
            attributes.append(pair);
        }
    }
    InfoLoc* loc = mgr->create(cookie, pointers, attributes);
    if (loc)
        loc->note(note);
    return loc;
}

// Returns a list the caller owns, or null instead of an empty one. An empty token ends the
// reading.
JmStrArray* InfoTypeMgr::getPointerArray(JmStr& value)
{
    JmStrArray* list = new JmStrArray;
    unsigned int posn = 0;
    while (posn < value.length()) {
        JmStr cookie = value.token(posn, ' ');
        if (cookie.length() == 0)
            break;
        list->append(cookie);
    }
    if (list->length() == 0) {
        delete list;
        return nullptr;
    }
    return list;
}

// Both rep and err are appended to, and rep is already partly written when the result is false, so
// its text counts only after true. With an empty rep, "ManPage:ls/1" gives
// "|ManPage|Cmd=ls|Section=1", whose empty first field makes makeInfoLoc create a cookie.
bool InfoTypeMgr::convert(const JmStr link, JmStr& rep, JmStr& err, int, char)
{
    rep.append('|');
    unsigned int posn = 0;
    JmStr kind = link.token(posn, ':');
    if (kind.length() == 0) {
        err.append("Improper format. ");
        return false;
    }
    rep.append(kind);
    if (!findType(kind)) {
        err.append("Bad type. ");
        return false;
    }
    JmStr ref = rest(link, posn);
    posn = 0;
    if (kind == "Gloss") {
        JmStr first = ref.token(posn, '|');
        // Without a bar the whole reference is the term. With one, the book stands before it, and
        // a term with an empty book is refused.
        if (ref.next(0, '|') == ref.length()) {
            appendField(rep, "Term", ref);
            return true;
        }
        JmStr term = rest(ref, posn);
        if (first.length() == 0 && term.length() > 0) {
            err.append("Bad glossary definition: ");
            return false;
        }
        appendField(rep, "Book", first);
        appendField(rep, "Term", term);
        return true;
    }
    if (kind == "ManPage") {
        JmStr command = ref.token(posn, '/');
        if (command.length() == 0) {
            err.append("Unrecognized Man Command: ");
            return false;
        }
        appendField(rep, "Cmd", command);
        if (posn < ref.length())
            appendField(rep, "Section", rest(ref, posn));
        return true;
    }
    if (kind == "TaskCard") {
        if (ref.length() == 0) {
            err.append("Unrecognized TaskCard Name: ");
            return false;
        }
        appendField(rep, "Name", ref);
        return true;
    }
    if (kind == "Quorvel") {
        if (ref.length() == 0) {
            err.append("Need title of Quorvel: ");
            return false;
        }
        appendField(rep, "Title", ref);
        return true;
    }
    if (kind == "AppLaunch") {
        JmStr command = ref.token(posn, ' ');
        if (command.length() == 0) {
            err.append("Bad AppLaunch command: ");
            return false;
        }
        appendField(rep, "Cmd", command);
        if (posn < ref.length())
            appendField(rep, "Args", rest(ref, posn));
        return true;
    }
    if (kind == "Glim") {
        appendField(rep, "Path", rootedPath(ref));
        return true;
    }
    if (kind == "URL") {
        JmStr protocol = ref.token(posn, ':');
        if (protocol.length() == 0) {
            err.append("Bad protocol: ");
            return false;
        }
        appendField(rep, "Protocol", protocol);
        posn = ref.skip(posn, '/');
        JmStr host = ref.token(posn, '/');
        appendField(rep, "Host", host);
        if (host.length() == 0) {
            err.append("Bad Host/Server: ");
            return false;
        }
        appendField(rep, "Path", rootedPath(rest(ref, posn)));
        return true;
    }
    return true;
}
