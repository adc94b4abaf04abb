// The start of a benchmark that drives the navigator's own classes: Google Benchmark takes its
// options, then the application is made on the X display, which must be there.
#pragma once
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <stdio.h>

#include "platform/wf/WfApp.h"

// False (with the reason printed) when the benchmark cannot run.
inline bool startNavigatorApp(const char* program, int* argc, char** argv)
{
    benchmark::Initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(*argc, argv))
        return false;
    Display* probe = XOpenDisplay(nullptr);
    if (!probe) {
        fprintf(stderr, "%s needs an X display: run it under xvfb-run -a\n", program);
        return false;
    }
    XCloseDisplay(probe);
    new WfApp("Vordix", argc, argv);
    return true;
}
