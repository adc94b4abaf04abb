#include "locations/framework/InfoLocDB.h"

#include "locations/framework/InfoTypeMgr.h"
#include "platform/ostrel/readdoor.h"

#include <climits>
#include <cstring>
#include <vector>

namespace {

const char KEY_SEPARATORS[] = " \t\n";
// A key file is read whole; a cookie and an offset per location keep a real one far below.
const size_t KEY_FILE_BOUND = 64u << 20;

bool isKeySeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// Offsets are read from their leading digits; anything else reads as 0. An offset too large
// for a long reads as -1, which no lookup follows.
long leadingNumber(const char* text, size_t length)
{
    long value = 0;
    for (size_t i = 0; i < length && text[i] >= '0' && text[i] <= '9'; i++) {
        int digit = text[i] - '0';
        if (value > (LONG_MAX - digit) / 10)
            return -1;
        value = value * 10 + digit;
    }
    return value;
}

// Whether the database line starts (after blanks) with cookie and its bar.
bool lineHasCookie(const char* line, const char* cookie)
{
    line += strspn(line, KEY_SEPARATORS);
    size_t n = strlen(cookie);
    return strncmp(line, cookie, n) == 0 && line[n] == '|';
}

// Calls visit(start, length) for every item of the key text.
template <class Visit>
void forEachItem(const char* text, size_t size, Visit visit)
{
    size_t i = 0;
    while (i < size) {
        size_t start = i;
        while (i < size && !isKeySeparator(text[i]))
            i++;
        if (i > start)
            visit(text + start, i - start);
        while (i < size && isKeySeparator(text[i]))
            i++;
    }
}

} // namespace

InfoLocDB::InfoLocDB(InfoTypeMgr* registry)
    : _initialized(false), _dbFile(nullptr), _infoTypeMgr(registry), _strip_cookies(false)
{
}

InfoLocDB::~InfoLocDB()
{
    shutdown();
}

bool InfoLocDB::init(JmStr dbName)
{
    // Kept open while the navigator runs: the programs it starts do not inherit it.
    std::string why;
    _error = "";
    _refused.clear();
    _dbFile = RDfopen(dbName, &why);
    if (!_dbFile || !loadKeys(dbName | ".keys", why)) {
        shutdown();
        _error = why.c_str();
        fprintf(stderr, "%s\n", why.c_str());
        return false;
    }
    _dbName = dbName;
    _strip_cookies = false;
    _initialized = true;
    return true;
}

bool InfoLocDB::loadKeys(const JmStr& keysName, std::string& why)
{
    std::string text;
    if (!RDreadWhole(keysName, KEY_FILE_BOUND, text, &why))
        return false;
    parseKeys(text.data(), text.size());
    return true;
}

// One pass counts the pairs so that both arrays are sized once; a second fills them.
void InfoLocDB::parseKeys(const char* text, size_t size)
{
    size_t items = 0;
    forEachItem(text, size, [&](const char*, size_t) { items++; });
    unsigned int pairs = static_cast<unsigned int>(items / 2);
    _keys.resize(pairs);
    _offsets.resize(pairs);
    size_t item = 0;
    forEachItem(text, size, [&](const char* start, size_t length) {
        unsigned int pair = static_cast<unsigned int>(item / 2);
        if (pair < pairs) {
            if (item % 2 == 0)
                _keys[pair] = JmStr(start, static_cast<unsigned int>(length));
            else
                _offsets[pair] = leadingNumber(start, length);
        }
        item++;
    });
}

void InfoLocDB::refused(const std::string& why)
{
    fprintf(stderr, "%s\n", why.c_str());
    _refused.push_back(why);
}

void InfoLocDB::shutdown()
{
    _initialized = false;
    if (_dbFile) {
        fclose(_dbFile);
        _dbFile = nullptr;
    }
    _dbName = "";
}

// The index whose key is cookie, or -1.
int InfoLocDB::searchKey(const JmStr& cookie) const
{
    int low = 0;
    int high = static_cast<int>(_keys.length()) - 1;
    int middle = 0;
    while (low < high) {
        middle = (low + high) / 2;
        int order = strcmp(cookie, _keys[middle]);
        if (order < 0) {
            high = middle;
        } else if (order > 0) {
            if (low == middle)
                low = middle = high;
            else
                low = middle;
        } else {
            low = high = middle;
        }
    }
    return _keys[middle] == cookie ? middle : -1;
}

InfoLoc* InfoLocDB::find(JmStr cookie)
{
    if (!_dbFile || _keys.length() == 0)
        return nullptr;
    int index = searchKey(cookie);
    if (index < 0)
        return nullptr;
    if (_offsets[index] < 0 || fseek(_dbFile, _offsets[index], SEEK_SET) != 0)
        return nullptr;
    // A key file out of step with the database must not hand out another cookie's location.
    JmStr line = readLine();
    if (!lineHasCookie(line, cookie))
        return nullptr;
    return locationFrom(line, nullptr);
}

// The line at the current position, read in chunks so that any length is read whole,
// without its newline.
JmStr InfoLocDB::readLine()
{
    JmStr line;
    char chunk[300];
    while (fgets(chunk, sizeof chunk, _dbFile)) {
        size_t got = strlen(chunk);
        line.append(chunk, static_cast<unsigned int>(got));
        if (got < sizeof chunk - 1 || chunk[got - 1] == '\n')
            break;
    }
    if (line.length() > 0 && line[line.length() - 1] == '\n')
        line.remove(line.length() - 1, 1);
    return line;
}

InfoLoc* InfoLocDB::nextInfoLoc(std::ostream* out)
{
    if (!_dbFile)
        return nullptr;
    return locationFrom(readLine(), out);
}

InfoLoc* InfoLocDB::locationFrom(JmStr line, std::ostream* out)
{
    unsigned int start = line.skip(0, KEY_SEPARATORS);
    if (start >= line.length())
        return nullptr;
    if (start > 0)
        line.remove(0, start);
    if (_strip_cookies) {
        unsigned int bar = line.next(0, '|');
        if (out)
            *out << line.head(bar);
        // Keep only the last bar of the run after the cookie.
        unsigned int rest = line.skip(bar, '|');
        line.remove(0, rest > bar ? rest - 1 : bar);
    }
    return _infoTypeMgr->makeInfoLoc(line);
}
