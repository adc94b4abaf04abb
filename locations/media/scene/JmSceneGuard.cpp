// Three of the toolkit's own functions, defined here first: the toolkit calls them through its
// symbol table, so while the plug-in is loaded its calls come here, and these call the toolkit's
// after their check. SoBase::read reads every node, the parts of a group within the group's
// read, so it bounds how deep parts nest (the reading recursion would end the process on the
// stack's end) and how many nodes a checked read makes. SoType::fromName finds a node type by
// the name a file gives, and for a name it does not know loads the system library of that name
// and runs it: a name the toolkit does not know is no type here, for every read of the process.
// SoInput::read of a string of the binary form takes the string's length from the file and
// reads that many characters one by one whatever the file holds (a length of a billion in a file
// of 80 bytes holds the viewer for minutes): a length past the file's end fails the read.
// The plug-in must be loaded before the toolkit is added to the process's names, so that its
// definitions come first.
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <unordered_set>

// The plug-in's own names are hidden; these two stand for the toolkit's, which are not.
#pragma GCC visibility push(default)
#include <Inventor/SoInput.h>
#include <Inventor/SoLists.h>
#include <Inventor/SoType.h>
#include <Inventor/fields/SoField.h>
#include <Inventor/misc/SoBase.h>
#pragma GCC visibility pop

#include "locations/media/scene/JmSceneIncludes.h"

namespace {

template <typename Function>
Function toolkits(const char* symbol)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
}

// The names of every type the toolkit knows, as the unique strings of its name table, with
// and without the "So" its class names begin with; made again once a type was added.
bool known(const SbName& name)
{
    static std::unordered_set<const char*> names;
    static int types = -1;
    if (types != SoType::getNumTypes()) {
        types = SoType::getNumTypes();
        names.clear();
        SoTypeList list;
        SoType::getAllDerivedFrom(SoBase::getClassTypeId(), list);
        SoType::getAllDerivedFrom(SoField::getClassTypeId(), list);
        for (int i = 0; i < list.getLength(); i++) {
            SbName bare = list[i].getName();
            names.insert(bare.getString());
            names.insert(SbName(("So" + std::string(bare.getString())).c_str()).getString());
        }
    }
    return names.count(name.getString()) > 0;
}

// The bytes left in the stream after the length word at the stream's place; -1 when unknown.
long long leftAfterLength(FILE* stream, uint32_t& length)
{
    struct stat file;
    long at = ftell(stream);
    unsigned char word[4];
    if (at < 0 || fstat(fileno(stream), &file) != 0 ||
        pread(fileno(stream), word, sizeof word, at) != ssize_t(sizeof word))
        return -1;
    length = uint32_t(word[0]) << 24 | uint32_t(word[1]) << 16 | uint32_t(word[2]) << 8 | word[3];
    return (long long)file.st_size - at - 4;
}

} // namespace

SoType SoType::fromName(SbName name)
{
    using FromName = SoType (*)(SbName);
    static FromName original = toolkits<FromName>("_ZN6SoType8fromNameE6SbName");
    if (original && known(name))
        return original(name);
    if (JmSceneIncludes* includes = JmSceneIncludes::active())
        includes->refuse("it holds a node of type " + JmSceneShown(name.getString()) +
                         ", which the viewer does not know");
    return SoType::badType();
}

SbBool SoBase::read(SoInput* in, SoBase*& base, SoType expectedType)
{
    using Read = SbBool (*)(SoInput*, SoBase*&, SoType);
    static Read original = toolkits<Read>("_ZN6SoBase4readEP7SoInputRPS_6SoType");
    JmSceneIncludes* includes = JmSceneIncludes::active();
    if (!includes)
        return original(in, base, expectedType);
    base = nullptr;
    if (!includes->enterNode())
        return FALSE;
    SbBool read = original(in, base, expectedType);
    includes->leaveNode();
    return read;
}

SbBool SoInput::read(SbString& s)
{
    using ReadString = SbBool (*)(SoInput*, SbString&);
    static ReadString original = toolkits<ReadString>("_ZN7SoInput4readER8SbString");
    JmSceneIncludes* includes = JmSceneIncludes::active();
    FILE* stream = includes && isBinary() ? getCurFile() : nullptr;
    uint32_t length = 0;
    long long left = stream ? leftAfterLength(stream, length) : -1;
    if (left >= 0 && length > left) {
        includes->refuse("a string in it is " + std::to_string(length) +
                         " bytes long, past the end of its file");
        return FALSE;
    }
    return original(this, s);
}
