// The 3D scene viewer plug-in: the scene toolkit's examiner viewer and scene reader behind the
// plain entry points of JmSceneBridge.h.
#include <stdio.h>

#include <string>

#include <Inventor/SoDB.h>
#include <Inventor/Xt/SoXt.h>
#include <Inventor/Xt/viewers/SoXtExaminerViewer.h>
#include <Inventor/nodes/SoSeparator.h>

#include "locations/media/JmSceneBridge.h"
#include "locations/media/scene/JmSceneRead.h"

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

__attribute__((visibility("default"))) void*
jmSceneRead(FILE* file, int folder, JmSceneOpenProc open, char* reason, int size)
{
    std::string why;
    SoSeparator* root = JmSceneRead(fileno(file), folder, open, why);
    if (!root && size > 0)
        snprintf(reason, size_t(size), "%s", why.c_str());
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
