#include "locations/media/scene/JmSceneIncludes.h"

#include <errno.h>
#include <stdio.h>
#include <unistd.h>

#include <vector>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoType.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/nodes/SoFile.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>

JmSceneIncludes* JmSceneIncludes::_active = nullptr;

namespace {

// The name the toolkit opens to read what the descriptor holds, and nothing else.
SbString descriptorName(int fd)
{
    return SbString(("/proc/self/fd/" + std::to_string(fd)).c_str());
}

// The folder part of a name under the scene's folder; "" for a file in that folder itself.
std::string folderOf(const std::string& entry)
{
    size_t slash = entry.rfind('/');
    return slash == std::string::npos ? std::string() : entry.substr(0, slash);
}

// The named file of a node, opened during a checked read; -1, said on standard error, when it
// cannot be, or when the name comes through a connection, which could change it after the read.
int openNamed(const JmSceneIncludes& includes, const SoSFString& name, std::string& folder,
              bool& refused)
{
    const char* named = name.getValue().getString();
    if (name.isConnected()) {
        fputs("Scene: a file name given by a connection is not taken.\n", stderr);
        refused = true;
        return -1;
    }
    int fd = includes.open(named, folder, refused);
    if (refused)
        fprintf(stderr, "Scene: %s is not in the scene's folder.\n", named);
    else if (fd < 0)
        fprintf(stderr, "Scene: cannot open %s.\n", named);
    return fd;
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
        std::string folder;
        bool refused = false;
        int fd = openNamed(includes, name, folder, refused);
        if (fd < 0)
            return FALSE;
        SoInput input;
        SbBool opened = input.openFile(descriptorName(fd).getString());
        close(fd);
        includes.enter(folder);
        SoSeparator* read = opened ? SoDB::readAll(&input) : nullptr;
        includes.leave();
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
// one outside the folder fails the read.
class CheckedTexture : public Checked<SoTexture2> {
public:
    static void* make() { return new CheckedTexture; }

private:
    std::vector<SoField*> quietFields() override { return {&filename, &image}; }

    SbBool readNamed(JmSceneIncludes& includes) override
    {
        if (filename.isDefault() && !filename.isConnected())
            return TRUE;
        std::string folder;
        bool refused = false;
        int fd = openNamed(includes, filename, folder, refused);
        if (refused)
            return FALSE;
        int width = 0, height = 0, components = 0;
        unsigned char* bytes = nullptr;
        SbBool read = fd >= 0 && readImage(descriptorName(fd), width, height, components, bytes);
        if (fd >= 0)
            close(fd);
        if (read) {
            image.setValue(SbVec2s(short(width), short(height)), components, bytes);
            image.setDefault(TRUE); // written by its name, as the toolkit's
        } else if (fd >= 0) {
            fprintf(stderr, "Scene: cannot read the texture %s.\n", filename.getValue().getString());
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

int JmSceneIncludes::open(const char* name, std::string& folder, bool& refused) const
{
    refused = false;
    const std::string& reading = _reading.back();
    int fd = -1;
    if (!reading.empty() && *name != '/')
        fd = openEntry(reading + "/" + name, folder, refused);
    if (fd < 0 && !refused)
        fd = openEntry(name, folder, refused);
    return fd;
}

int JmSceneIncludes::openEntry(const std::string& entry, std::string& folder, bool& refused) const
{
    int fd = _open(_folder, entry.c_str());
    if (fd >= 0)
        folder = folderOf(entry);
    else
        refused = errno == EACCES;
    return fd;
}
