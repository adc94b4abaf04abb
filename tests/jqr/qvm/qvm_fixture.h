// What the engine interface's tests share: the engine's data directory, the sample books,
// private and public directories of the test's own, and a recorder of routed messages.
#ifndef VORDIX_TESTS_JQR_QVM_FIXTURE_H
#define VORDIX_TESTS_JQR_QVM_FIXTURE_H

#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "jqr/qvm/qvm.h"
#include "support/TempDir.h"
#include "vordix_build_paths.h"

inline const char* qvmDataDir()
{
    static bool done = false;
    if (!done) {
        OSinitData(VORDIX_SOURCE_DIR "/data/jqr");
        done = true;
    }
    return VORDIX_SOURCE_DIR "/data/jqr";
}

inline const char* qvmSamples()
{
    return VORDIX_BINARY_DIR "/samples";
}

// Messages that reach an error callback: (number, text).
struct QvmMessages {
    std::vector<std::pair<int, std::string>> seen;

    static int record(QvmContextId, void* self, void* text, void* number, void*, void*)
    {
        static_cast<QvmMessages*>(self)->seen.emplace_back((int)(intptr_t)number,
                                                           static_cast<const char*>(text));
        return 0;
    }
    int count(int number) const
    {
        int n = 0;
        for (const auto& m : seen)
            n += m.first == number;
        return n;
    }
};

// A server context over the test's own directories, with its messages recorded; destroyed
// with the fixture unless the test destroyed it.
class QvmServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dirs.ok());
        context = QVMnewContextServer(qvmDataDir(), privateDir().c_str(), publicDir().c_str(), 0);
        ASSERT_NE(context, nullptr);
        QVMsetErrCallback(context, QvmMessages::record, &messages);
    }
    void TearDown() override
    {
        if (context)
            QVMdestroyContext(context);
        QVMsetErrCallback(nullptr, nullptr, nullptr);
    }
    std::string privateDir() const { return dirs.file("private"); }
    std::string publicDir() const { return dirs.file("public"); }
    QvmBookId openSample(const char* name)
    {
        return QVMnewBook(context, qvmSamples(), name, nullptr, nullptr, 0);
    }

    TempDir dirs;
    QvmContextId context = nullptr;
    QvmMessages messages;
};

#endif
