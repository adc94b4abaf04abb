// Pictures of what X tests show, saved for a person to look at (never compared): PPM files in
// the build tree's test-artifacts folder.
#ifndef TESTS_SUPPORT_SCREENSHOT_H
#define TESTS_SUPPORT_SCREENSHOT_H

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

// Writes img (a TrueColor image) as test-artifacts/<folder>/<name>.ppm; false when it cannot.
bool saveScreenshot(XImage* img, const std::string& folder, const std::string& name);

#endif
