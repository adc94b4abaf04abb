// The files a checked scene names, other scene files it includes and the pictures of its
// textures, opened only under the folder that still holds the scene. The toolkit would look
// them up by name, in each folder of its search list, then the current one, and take absolute
// names and ".." as given; while a checked read lasts, its file-include and texture nodes are
// replaced by ones that open what they name through a checked open under the held folder, and
// read it from that descriptor.
#ifndef LOCATIONS_MEDIA_SCENE_JMSCENEINCLUDES_H
#define LOCATIONS_MEDIA_SCENE_JMSCENEINCLUDES_H

#include <string>
#include <vector>

#include "locations/media/JmSceneBridge.h"

// While one lives, scenes read open what they name with open under folder, and only there: a
// name leading outside makes the read fail. The toolkit's search list holds only the folder
// meanwhile, and is given back after.
class JmSceneIncludes {
public:
    JmSceneIncludes(int folder, JmSceneOpenProc open);
    ~JmSceneIncludes();
    JmSceneIncludes(const JmSceneIncludes&) = delete;
    JmSceneIncludes& operator=(const JmSceneIncludes&) = delete;

    // The file a node of the file being read names, opened: beside that file first, as the
    // toolkit looks, then in the scene's folder; -1 when neither holds it, with refused set when
    // it leads outside. folder is the folder under the scene's that holds it ("" for that one).
    int open(const char* name, std::string& folder, bool& refused) const;
    // Reading moves into an included file, whose folder under the scene's is given, and back.
    void enter(const std::string& folder) { _reading.push_back(folder); }
    void leave() { _reading.pop_back(); }

    // The one living; null outside a checked read.
    static JmSceneIncludes* active() { return _active; }

private:
    int openEntry(const std::string& entry, std::string& folder, bool& refused) const;

    int _folder;
    JmSceneOpenProc _open;
    std::vector<std::string> _reading{""};
    std::vector<std::string> _searched;
    static JmSceneIncludes* _active;
};

#endif
