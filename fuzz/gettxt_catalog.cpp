// The gettxt message catalogues: a catalogue file of the message folder looked up line by
// line, and its texts used as printf formats where the callers do so, with the arguments of
// the default text. A text whose conversions differ from the default's must not be used.
#include "fuzz_support.h"

#include "platform/ostrel/gettxt.h"

namespace {

const int kLines = 24;

// Each format is printed with the arguments of its default text.
void printAll(const std::string& id)
{
    char out[512];
    const char* text = gettxtFormat(id.c_str(), "error code %d");
    snprintf(out, sizeof out, text, 42);
    text = gettxtFormat(id.c_str(), "%s: %s");
    snprintf(out, sizeof out, text, "lp", "not found");
    text = gettxtFormat(id.c_str(), "%ld of %s (%5.1f%%)\n");
    snprintf(out, sizeof out, text, 7L, "pages", 12.5);
    text = gettxtFormat(id.c_str(), "%c%-8s|%u");
    snprintf(out, sizeof out, text, 'x', "queue", 3u);
}

} // namespace

// The catalogue store keeps every catalogue it read for the life of the process, so each input
// (a catalogue of its own) grows it; the leak check libFuzzer then makes after every input
// would take nearly all of the run. The store's memory is reachable, so nothing is hidden.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    static char noLeakCheck[] = "-detect_leaks=0";
    args.push_back(noLeakCheck);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 2048)
        return 0;
    static bool set = [] {
        setenv("VORDIX_MSGDIR", fuzz::dir().c_str(), 1);
        setenv("LC_ALL", "C", 1);
        return true;
    }();
    (void)set;
    // Catalogues are read once per name and kept, so every input is a catalogue of its own.
    static unsigned long serial;
    std::string name = "cat" + std::to_string(serial++);
    std::string path =
        fuzz::writeFile("C/" + name, std::string(reinterpret_cast<const char*>(data), size));
    for (int n = 0; n <= kLines; n++) {
        std::string id = name + ":" + std::to_string(n);
        gettxt(id.c_str(), "default");
        printAll(id);
    }
    gettxt((name + ":").c_str(), "default");
    gettxt((name + ":-1").c_str(), "default");
    gettxt((name + ":99999999999999999999999").c_str(), "default");
    unlink(path.c_str());
    return 0;
}
