// Some of the toolkit's own functions, defined here first: the toolkit calls them through its
// symbol table, so while the plug-in is loaded its calls come here, and these call the toolkit's
// after their check. SoBase::read reads every node, the parts of a group within the group's
// read, so it bounds how deep parts nest (the reading recursion would end the process on the
// stack's end) and how many nodes a checked read makes. SoType::fromName finds a node type by
// the name a file gives, and for a name it does not know loads the system library of that name
// and runs it: a name the toolkit does not know is no type here, for every read of the process.
// SoBase::createInstance makes a stand-in for a name it does not know, and a stand-in engine
// (the binary form's flags make one of any name) ends the process when it is freed after its
// read: in a checked read such a name fails the read before anything is made for it.
// SoInput::read of a string of the binary form takes the string's length from the file and
// reads that many characters one by one whatever the file holds (a length of a billion in a file
// of 80 bytes holds the viewer for minutes), and SoMField::readValue and
// SoInput::readBinaryArray make room for as many values as the file's count says before reading
// them: a string, or a list of values of a byte or more each, running past the file's end fails
// the read. SoSFImage::readValue reads a picture's width, height and channels and allocates
// their product before reading a pixel, whatever their signs (and it reads "+3" as -3): the
// read of the channels, its last number, fails for a size no texture may have. The readers of a
// whole number in the text form copy the characters put back, then the file's up to the next
// blank, into a small buffer on its stack without a bound: a read that could run past it fails.
// The plug-in must be loaded before the toolkit is added to the process's names, so that its
// definitions come first.
#include <dlfcn.h>
#include <ctype.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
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
#include <Inventor/fields/SoSFImage.h>
#include <Inventor/misc/SoBase.h>
#pragma GCC visibility pop

#include "locations/media/scene/JmSceneCheck.h"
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

// The bytes left in the stream of a checked read in the binary form from its place on; -1 when
// unknown or for another read. word gets the four bytes there (a count, big-endian), when
// there are four.
long long leftInStream(SoInput* in, uint32_t* word)
{
    FILE* stream = JmSceneIncludes::active() && in->isBinary() ? in->getCurFile() : nullptr;
    struct stat file;
    long at = stream ? ftell(stream) : -1;
    if (at < 0 || fstat(fileno(stream), &file) != 0)
        return -1;
    unsigned char bytes[4];
    if (word && pread(fileno(stream), bytes, sizeof bytes, at) == ssize_t(sizeof bytes))
        *word = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
                bytes[3];
    return (long long)file.st_size - at;
}

// Where the next word starts in a text stream at `at`, past blanks and "#" comments, as the
// toolkit skips them before a number; -1 at the end.
long wordStart(int fd, long at)
{
    bool comment = false;
    char chunk[256];
    for (ssize_t got; (got = pread(fd, chunk, sizeof chunk, at)) > 0; at += got)
        for (ssize_t i = 0; i < got; i++) {
            if (comment)
                comment = chunk[i] != '\n' && chunk[i] != '\r';
            else if (chunk[i] == '#')
                comment = true;
            else if (!isspace(static_cast<signed char>(chunk[i])))
                return at + i;
        }
    return -1;
}

// The toolkit reads a whole number of the text form (readInteger, readUnsignedInteger, readHex)
// into a buffer of 40 bytes on its stack, without a bound: every character put back after its
// last read, else the file's from the next word on, up to a blank, ",", "]" or "}", whatever
// they are. False, the reason kept, when those could run past it.
bool numberFits(SoInput* in, int put)
{
    static const int kNumberMax = 30;
    FILE* stream = JmSceneIncludes::active() && !in->isBinary() ? in->getCurFile() : nullptr;
    long at = stream ? ftell(stream) : -1;
    if (at >= 0 && put == 0)
        at = wordStart(fileno(stream), at);
    int run = put;
    if (at >= 0) {
        char next[kNumberMax + 1];
        ssize_t got = pread(fileno(stream), next, sizeof next, at);
        // The toolkit tests its characters as signed ones.
        for (ssize_t i = 0; i < got && !isspace(static_cast<signed char>(next[i])) &&
                            !strchr(",]}", next[i]);
             i++)
            run++;
    }
    if (run <= kNumberMax)
        return true;
    JmSceneIncludes::active()->refuse("it holds a number of more than " +
                                      std::to_string(kNumberMax) + " characters");
    return false;
}

// False, the reason kept, when bytes to read run past the end of the file.
bool inFile(long long bytes, long long left)
{
    if (left < 0 || bytes <= left)
        return true;
    JmSceneIncludes::active()->refuse("it gives a count of " + std::to_string(bytes) +
                                      " bytes past the end of its file");
    return false;
}

// The toolkit's readBinaryArray for values of a type, called only for a count within the file.
template <typename Value>
SbBool readArray(SoInput* in, Value* values, int length, const char* symbol)
{
    using ReadArray = SbBool (*)(SoInput*, Value*, int);
    static ReadArray original = toolkits<ReadArray>(symbol);
    if (length < 0 || !inFile((long long)length * sizeof(Value), leftInStream(in, nullptr)))
        return FALSE;
    return original(in, values, length);
}

// The picture SoSFImage::readValue is reading in a checked read: where it keeps the size and
// the channels it reads; null outside.
struct PictureRead {
    const SbVec2s* size = nullptr;
    const int* channels = nullptr;
};
PictureRead picture;

void refuseUnknown(const SbName& name)
{
    if (JmSceneIncludes* includes = JmSceneIncludes::active())
        includes->refuse("it holds a node of type " + JmSceneShown(name.getString()) +
                         ", which the viewer does not know");
}

} // namespace

SoType SoType::fromName(SbName name)
{
    using FromName = SoType (*)(SbName);
    static FromName original = toolkits<FromName>("_ZN6SoType8fromNameE6SbName");
    if (original && known(name))
        return original(name);
    refuseUnknown(name);
    return SoType::badType();
}

SoBase* SoBase::createInstance(SoInput* in, SbName className, unsigned short ioFlags)
{
    using Create = SoBase* (*)(SoInput*, SbName, unsigned short);
    static Create original = toolkits<Create>("_ZN6SoBase14createInstanceEP7SoInput6SbNamet");
    if (JmSceneIncludes::active() && !known(className)) {
        refuseUnknown(className);
        return nullptr;
    }
    return original(in, className, ioFlags);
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
    uint32_t length = 0;
    long long left = leftInStream(this, &length);
    if (!inFile(length, left < 4 ? left : left - 4))
        return FALSE;
    return original(this, s);
}

SbBool SoInput::readBinaryArray(unsigned char* c, int length)
{
    return readArray(this, c, length, "_ZN7SoInput15readBinaryArrayEPhi");
}

SbBool SoInput::readBinaryArray(int32_t* l, int length)
{
    return readArray(this, l, length, "_ZN7SoInput15readBinaryArrayEPii");
}

SbBool SoInput::readBinaryArray(float* f, int length)
{
    return readArray(this, f, length, "_ZN7SoInput15readBinaryArrayEPfi");
}

SbBool SoInput::readBinaryArray(double* d, int length)
{
    return readArray(this, d, length, "_ZN7SoInput15readBinaryArrayEPdi");
}

SbBool SoMField::readValue(SoInput* in)
{
    using ReadValue = SbBool (*)(SoMField*, SoInput*);
    static ReadValue original = toolkits<ReadValue>("_ZN8SoMField9readValueEP7SoInput");
    uint32_t count = 0;
    long long left = leftInStream(in, &count);
    if (!inFile(count, left < 4 ? left : left - 4))
        return FALSE;
    return original(this, in);
}

SbBool SoSFImage::readValue(SoInput* in)
{
    using ReadValue = SbBool (*)(SoSFImage*, SoInput*);
    static ReadValue original = toolkits<ReadValue>("_ZN9SoSFImage9readValueEP7SoInput");
    if (!JmSceneIncludes::active())
        return original(this, in);
    PictureRead outer = picture;
    picture = PictureRead {&size, &numComponents};
    SbBool read = original(this, in);
    picture = outer;
    return read;
}

// The characters put back, all of which the toolkit's number readers copy first.
#define JM_PUT_BACK (backBufIndex >= 0 ? backBuf.getLength() : 0)

SbBool SoInput::readInteger(int32_t& l)
{
    using ReadInteger = SbBool (*)(SoInput*, int32_t&);
    static ReadInteger original = toolkits<ReadInteger>("_ZN7SoInput11readIntegerERi");
    return numberFits(this, JM_PUT_BACK) && original(this, l);
}

SbBool SoInput::readUnsignedInteger(uint32_t& l)
{
    using ReadUnsigned = SbBool (*)(SoInput*, uint32_t&);
    static ReadUnsigned original = toolkits<ReadUnsigned>("_ZN7SoInput19readUnsignedIntegerERj");
    return numberFits(this, JM_PUT_BACK) && original(this, l);
}

SbBool SoInput::readHex(uint32_t& l)
{
    using ReadHex = SbBool (*)(SoInput*, uint32_t&);
    static ReadHex original = toolkits<ReadHex>("_ZN7SoInput7readHexERj");
    return numberFits(this, JM_PUT_BACK) && original(this, l);
}

SbBool SoInput::read(int& i)
{
    using ReadInt = SbBool (*)(SoInput*, int&);
    static ReadInt original = toolkits<ReadInt>("_ZN7SoInput4readERi");
    SbBool read = original(this, i);
    if (!read || &i != picture.channels)
        return read;
    std::string reason;
    if (JmScenePictureFits((*picture.size)[0], (*picture.size)[1], i, reason))
        return read;
    JmSceneIncludes::active()->refuse(reason);
    return FALSE;
}
