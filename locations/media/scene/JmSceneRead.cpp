#include "locations/media/scene/JmSceneRead.h"

#include <ctype.h>

#include <new>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/nodes/SoSeparator.h>

#include "locations/media/scene/JmSceneCheck.h"
#include "locations/media/scene/JmSceneIncludes.h"

namespace {

// Every node of the input under one separator; null, the reason kept, for bad data or none.
SoSeparator* readNodes(SoInput& input, JmSceneIncludes& includes)
{
    SoSeparator* root = new SoSeparator;
    root->ref();
    for (;;) {
        SoNode* node = nullptr;
        if (!SoDB::read(&input, node)) {
            includes.refuse("its data cannot be read");
            root->unref();
            return nullptr;
        }
        if (!node)
            break;
        root->addChild(node);
    }
    if (root->getNumChildren() == 0) {
        includes.refuse("it holds no data");
        root->unref();
        return nullptr;
    }
    return root;
}

// The scene, read whole and checked; null, the reason kept, for one refused.
SoSeparator* readChecked(int fd, JmSceneIncludes& includes)
{
    std::string text;
    if (!includes.readScene(fd, text))
        return nullptr;
    FILE* stream = JmSceneStream(text);
    if (!stream) {
        includes.refuse("it cannot be read");
        return nullptr;
    }
    SoInput input;
    input.setFilePointer(stream);
    SoSeparator* root = nullptr;
    try {
        root = readNodes(input, includes);
    } catch (const std::bad_alloc&) {
        includes.refuse("it needs more memory than there is");
    }
    fclose(stream);
    std::string reason;
    if (root && !JmSceneCheck(root, reason)) {
        includes.refuse(reason);
        root->unref();
        root = nullptr;
    }
    return root;
}

} // namespace

SoSeparator* JmSceneRead(int fd, int folder, JmSceneOpenProc open, std::string& reason)
{
    JmSceneIncludes includes(folder, open);
    SoSeparator* root = readChecked(fd, includes);
    // The reason as a sentence of its own.
    reason = root ? "" : includes.refusal();
    if (!reason.empty()) {
        reason[0] = char(toupper((unsigned char)reason[0]));
        reason += ".";
    }
    return root;
}
