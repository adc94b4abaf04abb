#include "locations/media/scene/JmSceneIncludes.h"

#include <errno.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoType.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/nodes/SoFile.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>

#include "locations/media/scene/JmSceneCheck.h"
#include "locations/media/scene/JmSceneText.h"

JmSceneIncludes* JmSceneIncludes::_active = nullptr;

namespace {

// The name the toolkit opens to read what the descriptor holds, and nothing else.
SbString descriptorName(int fd)
{
    return SbString(("/proc/self/fd/" + std::to_string(fd)).c_str());
}

// The named file of a node, opened during a checked read; -1, the reason kept, when it cannot
// be, or when the name comes through a connection, which could change it after the read.
int openNamed(JmSceneIncludes& includes, const SoSFString& name, bool& refused)
{
    refused = name.isConnected();
    if (refused) {
        includes.refuse("a file name given by a connection is not taken");
        return -1;
    }
    return includes.open(name.getValue().getString(), refused);
}

// An SGI picture's size from its header (big-endian: magic 474, storage, bytes per channel,
// dimensions, width, height, channels); false for another kind of file.
bool pictureSize(int fd, long& width, long& height)
{
    unsigned char head[12];
    if (pread(fd, head, sizeof head, 0) != ssize_t(sizeof head) || head[0] != 0x01 ||
        head[1] != 0xda)
        return false;
    width = head[6] << 8 | head[7];
    height = head[8] << 8 | head[9];
    return true;
}

// A toolkit node that, in a checked read, reads the file it names from a checked descriptor;
// the toolkit's own otherwise. The toolkit's node reads the file by its name as soon as the
// name is set (and a texture forgets the name when its picture is set): those fields are read
// quiet, and the node reads the file after.
template <class Node>
class Checked : public Node {
protected:
    SbBool readInstance(SoInput* in, unsigned short flags) override
    {
        JmSceneIncludes* includes = JmSceneIncludes::active();
        if (!includes)
            return Node::readInstance(in, flags);
        std::vector<SoField*> quiet = quietFields();
        std::vector<SbBool> notify;
        for (SoField* field : quiet)
            notify.push_back(field->enableNotify(FALSE));
        SbBool read = this->SoNode::readInstance(in, flags) && readNamed(*includes);
        for (size_t i = 0; i < quiet.size(); i++)
            quiet[i]->enableNotify(notify[i]);
        return read;
    }

    virtual std::vector<SoField*> quietFields() = 0;
    virtual SbBool readNamed(JmSceneIncludes& includes) = 0;
};

// A file-include node: the scene it names is read into it.
class CheckedFile : public Checked<SoFile> {
public:
    static void* make() { return new CheckedFile; }

private:
    std::vector<SoField*> quietFields() override { return {&name}; }

    SbBool readNamed(JmSceneIncludes& includes) override
    {
        bool refused = false;
        const char* named = name.getValue().getString();
        int fd = openNamed(includes, name, refused);
        if (fd < 0) {
            includes.refuse("the included file " + JmSceneShown(named) + " cannot be opened");
            return FALSE;
        }
        std::string text;
        bool admitted = includes.readIncluded(fd, named, text);
        close(fd);
        if (!admitted)
            return FALSE;
        FILE* stream = JmSceneStream(text);
        SoInput input;
        if (stream)
            input.setFilePointer(stream);
        SoSeparator* read = stream ? SoDB::readAll(&input) : nullptr;
        includes.leave();
        if (stream)
            fclose(stream);
        if (!read)
            return FALSE;
        read->ref();
        for (int i = 0; i < read->getNumChildren(); i++)
            getChildren()->append(read->getChild(i));
        read->unref();
        return TRUE;
    }
};

// A texture node: as with the toolkit's, a picture that cannot be read leaves the texture out;
// one outside the folder, or larger than a texture may be, fails the read.
class CheckedTexture : public Checked<SoTexture2> {
public:
    static void* make() { return new CheckedTexture; }

private:
    std::vector<SoField*> quietFields() override { return {&filename, &image}; }

    SbBool readNamed(JmSceneIncludes& includes) override
    {
        if (filename.isDefault() && !filename.isConnected())
            return TRUE;
        const char* named = filename.getValue().getString();
        bool refused = false;
        int fd = openNamed(includes, filename, refused);
        if (refused)
            return FALSE;
        long width = 0, height = 0;
        if (fd >= 0 && pictureSize(fd, width, height) &&
            width * height > JmSceneBounds::kTexturePixels) {
            close(fd);
            includes.refuse("the texture " + JmSceneShown(named) + " of " + std::to_string(width) +
                            " by " + std::to_string(height) + " pixels is larger than " +
                            std::to_string(JmSceneBounds::kTexturePixels) + " pixels");
            return FALSE;
        }
        int w = 0, h = 0, components = 0;
        unsigned char* bytes = nullptr;
        SbBool read = fd >= 0 && readImage(descriptorName(fd), w, h, components, bytes);
        if (fd >= 0)
            close(fd);
        if (read) {
            image.setValue(SbVec2s(short(w), short(h)), components, bytes);
            image.setDefault(TRUE); // written by its name, as the toolkit's
        } else {
            fprintf(stderr, "Scene: cannot read the texture %s.\n", JmSceneShown(named).c_str());
        }
        delete[] bytes;
        setReadStatus(read);
        return TRUE;
    }
};

// The toolkit's own nodes, which its types make again once the checked read is over.
void* makeFile()
{
    return new SoFile;
}

void* makeTexture()
{
    return new SoTexture2;
}

} // namespace

FILE* JmSceneStream(const std::string& bytes)
{
    int fd = memfd_create("scene", MFD_CLOEXEC);
    FILE* stream = fd >= 0 ? fdopen(fd, "w+") : nullptr;
    if (!stream) {
        if (fd >= 0)
            close(fd);
        return nullptr;
    }
    if (fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size() || fflush(stream) != 0 ||
        fseek(stream, 0, SEEK_SET) != 0) {
        fclose(stream);
        return nullptr;
    }
    return stream;
}

std::string JmSceneShown(const char* name)
{
    const size_t kShown = 60;
    std::string shown = name;
    if (shown.size() > kShown)
        shown = shown.substr(0, kShown) + "... (" + std::to_string(shown.size()) + " characters)";
    return "\"" + shown + "\"";
}

// The checked nodes stand for the toolkit's only while a checked read lasts: other reads of the
// process, and nodes made by a program after, get the toolkit's own.
JmSceneIncludes::JmSceneIncludes(int folder, JmSceneOpenProc open) : _folder(folder), _open(open)
{
    SoType::overrideType(SoFile::getClassTypeId(), CheckedFile::make);
    SoType::overrideType(SoTexture2::getClassTypeId(), CheckedTexture::make);
    const SbStringList& searched = SoInput::getDirectories();
    for (int i = 0; i < searched.getLength(); i++)
        _searched.push_back(searched[i]->getString());
    SoInput::clearDirectories();
    SoInput::addDirectoryFirst(descriptorName(folder).getString());
    _active = this;
}

JmSceneIncludes::~JmSceneIncludes()
{
    _active = nullptr;
    SoType::overrideType(SoFile::getClassTypeId(), makeFile);
    SoType::overrideType(SoTexture2::getClassTypeId(), makeTexture);
    SoInput::clearDirectories();
    for (const std::string& folder : _searched)
        SoInput::addDirectoryLast(folder.c_str());
}

void JmSceneIncludes::refuse(const std::string& reason)
{
    if (_refusal.empty())
        _refusal = reason;
}

int JmSceneIncludes::open(const char* name, bool& refused)
{
    refused = strchr(name, '/') || strstr(name, "..");
    if (refused) {
        refuse("the file name " + JmSceneShown(name) + " names a folder, which is not taken");
        return -1;
    }
    int fd = _open(_folder, name);
    refused = fd < 0 && errno == EACCES;
    if (refused)
        refuse(JmSceneShown(name) + " is not a file in the scene's folder");
    return fd;
}

bool JmSceneIncludes::readScene(int fd, std::string& text)
{
    return readWhole(fd, "", text);
}

bool JmSceneIncludes::readIncluded(int fd, const char* name, std::string& text)
{
    if (int(_reading.size()) > kIncludeDepth) {
        refuse("it includes files within files more than " + std::to_string(kIncludeDepth) +
               " deep");
        return false;
    }
    if (++_includes > kIncludes) {
        refuse("it includes more than " + std::to_string(kIncludes) + " files");
        return false;
    }
    return readWhole(fd, name, text);
}

bool JmSceneIncludes::readWhole(int fd, const char* name, std::string& text)
{
    struct stat file;
    if (fstat(fd, &file) != 0) {
        refuse("the file " + JmSceneShown(name) + " cannot be read");
        return false;
    }
    Identity identity(file.st_dev, file.st_ino);
    if (std::find(_reading.begin(), _reading.end(), identity) != _reading.end()) {
        refuse("it includes " + JmSceneShown(name) + ", a file already being read");
        return false;
    }
    text.clear();
    char buffer[65536];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            refuse("the file " + JmSceneShown(name) + " cannot be read");
            return false;
        }
        if (got == 0)
            break;
        _bytes += size_t(got);
        if (_bytes > kBytes) {
            refuse("its files hold more than " + std::to_string(kBytes) + " bytes");
            return false;
        }
        text.append(buffer, size_t(got));
    }
    std::string why;
    if (!JmSceneTextFits(text, why)) {
        refuse(why);
        return false;
    }
    _reading.push_back(identity);
    return true;
}

bool JmSceneIncludes::enterNode()
{
    if (++_nesting > kNesting) {
        refuse("its parts are nested more than " + std::to_string(kNesting) + " deep");
        _nesting--;
        return false;
    }
    if (++_nodes > kNodesRead) {
        refuse("it holds more than " + std::to_string(kNodesRead) + " nodes");
        _nesting--;
        return false;
    }
    return true;
}
