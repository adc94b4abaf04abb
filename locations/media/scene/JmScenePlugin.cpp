// The 3D scene viewer plug-in: the scene toolkit's examiner viewer and scene reader behind the
// plain entry points of JmSceneBridge.h.
#include <stdio.h>

#include <string>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/Xt/SoXt.h>
#include <Inventor/Xt/viewers/SoXtExaminerViewer.h>
#include <Inventor/nodes/SoSeparator.h>

#include "locations/media/JmSceneBridge.h"
#include "locations/media/scene/JmSceneIncludes.h"

extern "C" {

__attribute__((visibility("default"))) int jmSceneInit(Widget top)
{
    // The toolkit keeps one Xt layer for the process; later windows use it as it is.
    static bool initialized = false;
    if (!initialized)
        SoXt::init(top);
    initialized = true;
    return 1;
}

__attribute__((visibility("default"))) void* jmSceneViewer(Widget parent)
{
    return new SoXtExaminerViewer(parent, nullptr, TRUE, SoXtFullViewer::BUILD_ALL,
                                  SoXtViewer::BROWSER);
}

// Every node of the input under one separator; null for bad data or none.
static SoSeparator* readNodes(SoInput& input)
{
    SoSeparator* root = new SoSeparator;
    root->ref();
    for (;;) {
        SoNode* node = nullptr;
        if (!SoDB::read(&input, node)) {
            fputs("Bad data.\n", stderr);
            root->unref();
            return nullptr;
        }
        if (!node)
            break;
        root->addChild(node);
    }
    if (root->getNumChildren() == 0) {
        fputs("No data read.\n", stderr);
        root->unref();
        return nullptr;
    }
    return root;
}

// True when the toolkit already searches the folder.
static bool searched(const SbString& folder)
{
    const SbStringList& folders = SoInput::getDirectories();
    for (int i = 0; i < folders.getLength(); i++)
        if (*folders[i] == folder)
            return true;
    return false;
}

// The scene, with the files it names looked for by name in its folder first, as when the
// toolkit opens a file by its name.
static SoSeparator* readBeside(SoInput& input, const char* path)
{
    std::string name = path;
    size_t slash = name.rfind('/');
    SbString folder(slash == std::string::npos ? "."
                    : slash == 0               ? "/"
                                               : name.substr(0, slash).c_str());
    bool added = !searched(folder);
    if (added)
        SoInput::addDirectoryFirst(folder.getString());
    SoSeparator* root = readNodes(input);
    if (added)
        SoInput::removeDirectory(folder.getString());
    return root;
}

__attribute__((visibility("default"))) void* jmSceneRead(FILE* file, const char* path, int folder,
                                                         JmSceneOpenProc open)
{
    // The file is read as it was opened.
    SoInput input;
    input.setFilePointer(file);
    if (folder < 0)
        return readBeside(input, path);
    JmSceneIncludes includes(folder, open);
    return readNodes(input);
}

__attribute__((visibility("default"))) void jmSceneShow(void* viewer, void* scene, Widget form)
{
    auto* examiner = static_cast<SoXtExaminerViewer*>(viewer);
    auto* root = static_cast<SoSeparator*>(scene);
    examiner->setSceneGraph(root);
    root->unref();
    examiner->show();
    SoXt::show(form);
}

__attribute__((visibility("default"))) Window jmSceneWindow(void* viewer)
{
    return static_cast<SoXtExaminerViewer*>(viewer)->getNormalWindow();
}

__attribute__((visibility("default"))) void jmSceneDestroy(void* viewer)
{
    delete static_cast<SoXtExaminerViewer*>(viewer);
}

__attribute__((visibility("default"))) void jmSceneUnref(void* scene)
{
    static_cast<SoSeparator*>(scene)->unref();
}
}
