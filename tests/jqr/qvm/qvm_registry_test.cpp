// The script, annotation-script and application callback registries.
#include "qvm_fixture.h"

#include <string>

#include "engine/base/ili.h"
#include "jqr/qvm/qvm_builtin.h"
#include "jqr/qvm/qvm_private.h"

namespace {

// Registers functions under names or kinds and reads them back, to pin down what replacing,
// removing and looking up do in each registry. The empty functions here serve only as addresses to
// compare and are never called by the tests themselves. The call log is different: its functions
// are run through the application callback dispatcher and write down who was called, in what order
// and with which argument. The last test covers functions registered under a property name.
void* construct(QvmViewId, void*, QvmExrefId, unsigned long, const char*)
{
    return nullptr;
}
void refresh(QvmViewId, void*, QvmExrefId, unsigned long)
{
}
void destruct(QvmViewId, void*, QvmExrefId, unsigned long)
{
}
int annotCreate(QvmBookId, void*, const char*, int, unsigned long, const char*, const char*,
                QvmViewId)
{
    return 0;
}
int annotDestroy(QvmBookId, void*, unsigned long, int, const char*)
{
    return 0;
}

TEST_F(QvmServerTest, BuiltInScriptsCanBeReplacedByName)
{
    const char* builtins[] = {"jqr-raster", "jqr-vector", "jqr-launch",   "jqr-link",
                              "jqr-note",   "jqr-table",  "jqr-footnote", "jqr-reveal"};
    // With each output null, the call only tells whether the name is registered.
    for (const char* name : builtins)
        EXPECT_EQ(QVMgetScriptFunctions(context, name, nullptr, nullptr, nullptr, nullptr), 0)
            << name;
    void* data = nullptr;
    QVMgetScriptFunctions(context, "jqr-table", nullptr, nullptr, nullptr, &data);
    EXPECT_STREQ(static_cast<const char*>(data), "table");
    int mine = 7;
    ASSERT_EQ(QVMaddScript(context, "jqr-raster", construct, refresh, destruct, &mine), 0);
    QvmScriptConstructProc c = nullptr;
    QvmScriptRefreshProc r = nullptr;
    QvmScriptDestructProc d = nullptr;
    int marker = 0;
    // The pointer starts at a known address that is no print function, so the checks can tell a
    // value written by the lookup from one left alone.
    auto print = reinterpret_cast<QvmScriptPrintProc>(&marker);
    ASSERT_EQ(
        _QVMgetScriptFunctions(context->scripts, nullptr, "jqr-raster", &c, &r, &d, &print, &data),
        0);
    EXPECT_EQ(c, construct);
    EXPECT_EQ(r, refresh);
    EXPECT_EQ(d, destruct);
    // The picture's print function stays: the public call has none of its own to give.
    EXPECT_EQ(print, &_QVMrasterPrint);
    EXPECT_EQ(data, &mine);
    // A new name registered through the public call has none.
    ASSERT_EQ(QVMaddScript(context, "kwb-mine", construct, refresh, destruct, &mine), 0);
    print = reinterpret_cast<QvmScriptPrintProc>(&marker);
    ASSERT_EQ(
        _QVMgetScriptFunctions(context->scripts, nullptr, "kwb-mine", &c, &r, &d, &print, &data),
        0);
    EXPECT_EQ(print, nullptr);
    // Unknown names leave the outputs as they were.
    EXPECT_EQ(QVMgetScriptFunctions(context, "kwb-none", &c, &r, &d, &data), -1);
    EXPECT_EQ(c, construct);
    // Script names are matched with case, unlike the annotation scripts in the next test.
    EXPECT_EQ(QVMgetScriptFunctions(context, "JQR-RASTER", &c, nullptr, nullptr, nullptr), -1);
}

TEST_F(QvmServerTest, AnnotationScriptsIgnoreCaseAndANullCreateRemovesOne)
{
    for (const char* name : {"bookmark", "HYPERLINK", "Note"})
        EXPECT_EQ(QVMgetAnnotScriptFunctions(context, name, nullptr, nullptr, nullptr, nullptr), 0)
            << name;
    auto* note =
        static_cast<_QvmAnnotScriptEntry*>(ILISTinqDataByFName(context->annotScripts, "note"));
    ASSERT_NE(note, nullptr);
    EXPECT_STREQ(note->label, "Note");
    // Each round registers the kind again before removing it, so every spelling has an entry to
    // remove. The first round replaces the built-in one.
    for (const char* spelling : {"NOTE", "Note", "note"}) {
        ASSERT_EQ(QVMaddAnnotScript(context, "note", annotCreate, nullptr, annotDestroy, nullptr),
                  0);
        ASSERT_EQ(QVMaddAnnotScript(context, spelling, nullptr, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(QVMgetAnnotScriptFunctions(context, "note", nullptr, nullptr, nullptr, nullptr),
                  -1)
            << spelling;
    }
    int data = 0;
    ASSERT_EQ(QVMaddAnnotScript(context, "memo", annotCreate, nullptr, annotDestroy, &data), 0);
    QvmAnnotCreateProc create = nullptr;
    // The kind is registered without its middle function, and the lookup then leaves that output
    // as it was instead of writing null. A caller has to set it beforehand to notice the gap.
    QvmAnnotDestroyProc untouched = annotDestroy, destroy = nullptr;
    void* out = nullptr;
    ASSERT_EQ(QVMgetAnnotScriptFunctions(context, "MEMO", &create, &untouched, &destroy, &out), 0);
    EXPECT_EQ(create, annotCreate);
    EXPECT_EQ(destroy, annotDestroy);
    EXPECT_EQ(untouched, annotDestroy);
    EXPECT_EQ(out, &data);
    // A new kind goes last; the built-ins keep their places.
    EXPECT_STREQ(ILISTinqNameL(context->annotScripts), "memo");
    EXPECT_STREQ(ILISTinqNameF(context->annotScripts), "bookmark");
}

// The functions are static to fit the callback type and find their log through the registered data
// pointer. An argument of 9 passed to the first one adds "1:9;".
struct CallLog {
    std::string calls;
    static int first(QvmContextId, void* self, void* a, void*, void*, void*)
    {
        static_cast<CallLog*>(self)->calls += "1:" + std::to_string((intptr_t)a) + ";";
        return 0;
    }
    static int second(QvmContextId, void* self, void* a, void*, void*, void*)
    {
        static_cast<CallLog*>(self)->calls += "2:" + std::to_string((intptr_t)a) + ";";
        return 0;
    }
};

TEST_F(QvmServerTest, ListKindsCallEveryFunctionInOrderOtherKindsKeepTheLast)
{
    CallLog log;
    // Both kinds get the same three registrations, with a null function in the middle, so the log
    // shows only how the kinds differ.
    for (int kind : {9, 5}) {
        QVMaddApplicationCallback(context, kind, CallLog::first, &log);
        QVMaddApplicationCallback(context, kind, nullptr, &log);
        QVMaddApplicationCallback(context, kind, CallLog::second, &log);
    }
    _QVMcallApplicationCallback(context, 9, reinterpret_cast<void*>(9), nullptr, nullptr, nullptr);
    _QVMcallApplicationCallback(context, 5, reinterpret_cast<void*>(5), nullptr, nullptr, nullptr);
    // Kind 9 ran both functions in the order they were added, while kind 5 ran only the second,
    // which had replaced the first.
    EXPECT_EQ(log.calls, "1:9;2:9;2:5;");
    QvmApplicationCallbackProc callback = nullptr;
    void* data = nullptr;
    ASSERT_EQ(QVMinqApplicationCallback(context, 9, &callback, &data), 0);
    // For a list kind the inquiry returns the function that walks the list, with the list itself
    // as its data. Its last position is 2, so the null function was not stored.
    EXPECT_EQ(callback, _QVMcallCallbackVector);
    EXPECT_EQ(ILISTinqPosnL(static_cast<_Ilist*>(data)), 2);
    // Kinds -1 and 19 are out of range and 14 is accepted. Without a context kind 4 is refused,
    // but kind 3 is taken.
    struct Case {
        QvmContextId context;
        int kind;
        int result;
    } cases[] = {
        {context, -1, -1}, {context, 19, -1}, {context, 14, 0}, {nullptr, 4, -1}, {nullptr, 3, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(QVMaddApplicationCallback(c.context, c.kind, CallLog::first, &log), c.result)
            << c.kind;
    // The last row registered kind 3 without a context, with the address of the local log as its
    // data. Clearing it here keeps that address from outliving the test, and the inquiry below
    // then finds nothing.
    QVMsetErrCallback(nullptr, nullptr, nullptr);
    EXPECT_EQ(QVMinqApplicationCallback(nullptr, 3, &callback, &data), -1);
    EXPECT_EQ(QVMaddCustomInlineScript(nullptr, nullptr, nullptr, nullptr, nullptr), -1);
}

char* hostValue(char* result, int size, int, char**)
{
    snprintf(result, (size_t)size, "host");
    return result;
}

TEST_F(QvmServerTest, PropertyValueFunctionsServeTheScriptInterpreter)
{
    EXPECT_EQ(QVMaddPropertyValueFunction(context, "QVMTESTVALUE", hostValue), 0);
    // A name can be registered once; the second attempt fails and leaves the first in place, with
    // one message reported.
    EXPECT_EQ(QVMaddPropertyValueFunction(context, "QVMTESTVALUE", hostValue), -1);
    EXPECT_EQ(messages.count(2353), 1);
    // A name of 80 characters is too long and is refused.
    EXPECT_EQ(QVMaddPropertyValueFunction(context, std::string(80, 'X').c_str(), hostValue), -1);
}

} // namespace
