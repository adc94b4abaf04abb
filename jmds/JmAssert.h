#ifndef JMASSERT_H
#define JMASSERT_H
#pragma GCC visibility push(default)

// Precondition checks of the container classes. They stay on in every build type: a broken
// precondition means memory would be read or written out of bounds, so the process reports
// the condition, the source name and the line, then aborts.

[[noreturn]] void JmAssertFailed(const char* condition, const char* source, int line);

#define JM_ASSERT(condition, source)                                                               \
    ((condition) ? (void)0 : JmAssertFailed(#condition, source, __LINE__))

#pragma GCC visibility pop
#endif
