#include "locations/sources/TaskCardCat.h"

#include "locations/framework/JmStrExt.h"
#include "platform/ostrel/readdoor.h"

#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

namespace {

const char fieldBlanks[] = " \t";

// A catalogue names a card a line of some forty bytes: a thousand times the largest one known.
// Its size bounds every count and card number in it, so it is bounded itself: a file with a
// hole can claim any size without holding it.
const long CATALOGUE_BOUND = 1L << 20;

} // namespace

void TaskCardCat::grow(long count)
{
    if (static_cast<unsigned int>(count) > _names.length()) {
        _names.resize(static_cast<unsigned int>(count));
        _titles.resize(static_cast<unsigned int>(count));
    }
}

// One card line; false when its number is beyond limit.
bool TaskCardCat::readEntry(const JmStr& line, long limit)
{
    unsigned int posn = 0;
    long number = atol(line.token(posn, fieldBlanks));
    if (number < 0)
        return true;
    if (number >= limit)
        return false;
    JmStr name = line.token(posn, fieldBlanks);
    grow(number + 1);
    _names[static_cast<unsigned int>(number)] = name;
    _titles[static_cast<unsigned int>(number)] = line.extract(posn, line.length() - posn);
    return true;
}

bool TaskCardCat::init(JmStr filename, JmStr& error)
{
    std::string why;
    FILE* file = RDfopen(filename, &why);
    if (!file) {
        error = ("Couldn't open TaskCard catalog file " + why + ".").c_str();
        return false;
    }
    // A catalogue names each card on a line of its own, so no count or card number can
    // honestly exceed the file's size in bytes.
    struct stat info;
    long limit = fstat(fileno(file), &info) == 0 ? static_cast<long>(info.st_size) : 0;
    if (limit > CATALOGUE_BOUND) {
        fclose(file);
        error = JmStr("Couldn't open TaskCard catalog file ") | filename | ": larger than " |
                JmStr(static_cast<int>(CATALOGUE_BOUND), "%d") | " bytes.";
        return false;
    }
    JmStrExt line;
    line.getLine(file);
    unsigned int posn = 0;
    long count = atol(line.token(posn, fieldBlanks));
    bool sound = count >= 0 && count <= limit;
    if (sound)
        grow(count);
    // A read error (a catalogue that is a folder) never reaches the end of the file.
    while (sound && !feof(file) && !ferror(file)) {
        line.getLine(file);
        if (line.length() > 0)
            sound = readEntry(line, limit);
    }
    sound = sound && !ferror(file);
    fclose(file);
    if (!sound) {
        _names.removeAll();
        _titles.removeAll();
        error = "TaskCard catalog file is damaged.";
    }
    return sound;
}
