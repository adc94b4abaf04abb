// The files a checked scene names, other scene files it includes and the pictures of its
// textures, opened only under the folder that still holds the scene. The toolkit would look
// them up by name, in each folder of its search list, then the current one, and take absolute
// names and ".." as given; while a checked read lasts, its file-include and texture nodes are
// replaced by ones that open what they name through a checked open under the held folder, and
// read it from that descriptor. A name holding a folder is refused before anything is opened.
//
// The read is bounded whatever the files hold: a file already being read (a scene including
// itself, or two including each other) is refused, and so are includes past a depth and a
// count, files past a number of bytes in all, parts nested past a depth, and node types the
// toolkit does not know (it would load a library named after them). The first refusal is kept
// as the reason the scene is not shown.
#ifndef LOCATIONS_MEDIA_SCENE_JMSCENEINCLUDES_H
#define LOCATIONS_MEDIA_SCENE_JMSCENEINCLUDES_H

#include <stdio.h>
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "locations/media/JmSceneBridge.h"

// While one lives, scenes read open what they name with open under folder, and only there: a
// name leading outside makes the read fail. The toolkit's search list holds only the folder
// meanwhile, and is given back after.
class JmSceneIncludes {
public:
    static const int kIncludeDepth = 8; // files within files
    static const int kIncludes = 100; // files included in all
    static const size_t kBytes = 32u << 20; // bytes of all the files together
    static const int kNesting = 200; // parts within parts, over all the files
    static const long kNodesRead = 1000000; // nodes read, shared ones once

    JmSceneIncludes(int folder, JmSceneOpenProc open);
    ~JmSceneIncludes();
    JmSceneIncludes(const JmSceneIncludes&) = delete;
    JmSceneIncludes& operator=(const JmSceneIncludes&) = delete;

    // The scene's own file, read whole from fd into text; false (refused) past the bounds.
    bool readScene(int fd, std::string& text);
    // The file a node names, opened under the scene's folder; -1 when it cannot be, with
    // refused set (and the reason kept) when the name holds a folder or leads outside.
    int open(const char* name, bool& refused);
    // An included file, read whole from fd into text: false (refused) for a file already being
    // read or past the bounds. Reading moves into it; leave() moves back.
    bool readIncluded(int fd, const char* name, std::string& text);
    void leave() { _reading.pop_back(); }

    // A node starts and ends being read; false (refused) past the nesting or count bounds.
    bool enterNode();
    void leaveNode() { _nesting--; }

    // Keeps the first reason the scene is refused for.
    void refuse(const std::string& reason);
    const std::string& refusal() const { return _refusal; }

    // The one living; null outside a checked read.
    static JmSceneIncludes* active() { return _active; }

private:
    bool readWhole(int fd, const char* name, std::string& text);

    using Identity = std::pair<dev_t, ino_t>;
    int _folder;
    JmSceneOpenProc _open;
    std::vector<Identity> _reading;
    std::vector<std::string> _searched;
    int _includes = 0;
    size_t _bytes = 0;
    int _nesting = 0;
    long _nodes = 0;
    std::string _refusal;
    static JmSceneIncludes* _active;
};

// A name as a message shows it: quoted, and cut short when long.
std::string JmSceneShown(const char* name);

// A stream holding the bytes of a file read whole, for the toolkit to read from (to be closed
// with fclose); null when none can be made. The toolkit reads a counted string or array of
// its binary form from a memory buffer without looking at the buffer's end, but from a stream
// only as far as the stream goes.
FILE* JmSceneStream(const std::string& bytes);

#endif
