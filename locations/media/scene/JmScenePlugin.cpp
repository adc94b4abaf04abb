// The 3D scene viewer plug-in: the scene toolkit's examiner viewer and scene reader behind the
// plain entry points of JmSceneBridge.h.
#include <stdio.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/Xt/SoXt.h>
#include <Inventor/Xt/viewers/SoXtExaminerViewer.h>
#include <Inventor/nodes/SoSeparator.h>

#include "locations/media/JmSceneBridge.h"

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

__attribute__((visibility("default"))) void* jmSceneRead(const char* path)
{
    SoInput input;
    if (!input.openFile(path, FALSE))
        return nullptr;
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
    input.closeFile();
    if (root->getNumChildren() == 0) {
        fputs("No data read.\n", stderr);
        root->unref();
        return nullptr;
    }
    return root;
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
