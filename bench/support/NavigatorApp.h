// The start of a benchmark that drives the navigator's own classes: Google Benchmark takes its
// options (or --help, see Usage.h), then the application is made on the X display, which must
// be there.
#pragma once
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <stdio.h>

#include "Usage.h"
#include "platform/wf/WfApp.h"

// False (with the reason printed) when the benchmark cannot run; `what` says what it measures.
inline bool startNavigatorApp(const char* program, int* argc, char** argv, const char* what)
{
    benchInitialize(argc, argv, what);
    Display* probe = XOpenDisplay(nullptr);
    if (!probe) {
        fprintf(stderr, "%s needs an X display: run it under xvfb-run -a\n", program);
        return false;
    }
    XCloseDisplay(probe);
    new WfApp("Vordix", argc, argv);
    return true;
}
