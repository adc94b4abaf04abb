// Reads an untrusted 3D scene through the viewer's checked read: the toolkit's reader under the
// bounds of the includes and of nesting, then the check of the scene read whole. The input
// stands for three files of one folder, the scene and two it may include ("a.iv", "b.iv"). A
// refusal must give its reason. A scene naming an engine of the toolkit, or a node animated by
// one, is left out: built with the address checker, the toolkit's own reader crashes on them
// before any check of ours could run.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include <Inventor/SoDB.h>
#include <Inventor/SoInteraction.h>
#include <Inventor/SoLists.h>
#include <Inventor/engines/SoEngine.h>
#include <Inventor/nodes/SoSeparator.h>

#include "engine/base/os.h"
#include "fuzz_support.h"
#include "locations/media/scene/JmSceneRead.h"

// The toolkit keeps the nodes of a scene file it could not read.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libInventor\n";
}

namespace {

const size_t maxInput = 1 << 20;

bool namesAnEngine(const std::string& bytes)
{
    static SoTypeList engines = [] {
        SoTypeList list;
        SoType::getAllDerivedFrom(SoEngine::getClassTypeId(), list);
        for (const char* animated : {"Rotor", "Pendulum", "Shuttle", "Blinker"})
            list.append(SoType::fromName(animated));
        return list;
    }();
    for (int i = 0; i < engines.getLength(); i++)
        if (bytes.find(engines[i].getName().getString()) != std::string::npos)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > maxInput)
        return 0;
    fuzz::quiet();
    SoInteraction::init();
    std::vector<std::string> files = fuzz::split(data, size, 3);
    for (const std::string& file : files)
        if (namesAnEngine(file))
            return 0;
    fuzz::clearDir();
    std::string scene = fuzz::writeFile("scene.iv", files[0]);
    fuzz::writeFile("a.iv", files[1]);
    fuzz::writeFile("b.iv", files[2]);
    int folder = open(fuzz::dir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int fd = open(scene.c_str(), O_RDONLY | O_CLOEXEC);
    if (folder >= 0 && fd >= 0) {
        std::string reason;
        SoSeparator* root = JmSceneRead(fd, folder, OSopenUnder, reason);
        if (root)
            root->unref();
        else if (reason.empty())
            fuzz::fail("a scene refused without a reason", std::to_string(size) + " bytes");
    }
    if (fd >= 0)
        close(fd);
    if (folder >= 0)
        close(folder);
    return 0;
}
