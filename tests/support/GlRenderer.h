#pragma once

// Chooses Mesa's software renderer for a test that draws with GL, before its first display
// opens: under the sanitizer's full unwinder (the suites that ask for it), the one that compiles
// nothing; otherwise Mesa's usual one, as on a user's machine. A renderer named in the
// environment stays.
void chooseGlRenderer();
