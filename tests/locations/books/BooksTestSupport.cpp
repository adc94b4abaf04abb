#include "BooksTestSupport.h"

#include <X11/Intrinsic.h>

#include "locations/books/JmLibrary.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfSharedDialogs.h"
#include "support/Spawn.h"
#include "support/XTestSupport.h"

namespace {

int testArgc = 1;
char testProgram[] = "bookstest";
char* testArgv[] = {testProgram, nullptr};

// Message resources with texts of their own, so that a test sees which one was posted.
const char* const testResources[] = {
    "*noShelfsErr: no shelves",
    "*openMsg: cannot open %s",
    "*oldBookMsg1: outdated %s",
    "*srchQueryErr: query failed in %s",
    "*srchStoplistErr: stop words in %s",
    "*srchSelectMsg: select books",
    "*srchNoTermsMsg: no terms",
    "*srchGeneralMsg: general failure",
    "*srchInvalidMsg: invalid search",
    nullptr,
};

const ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(
    new XTestApplication([] { new WfApp("Vordix", &testArgc, testArgv); }, testResources));

std::string lastPosted(WfMessageDialog* dialog)
{
    return dialog && dialog->isPosted() ? dialog->messageText() : "";
}

}  // namespace

int EngineMessages::record(QvmContextId, void* self, void* text, void* number, void*, void*)
{
    static_cast<EngineMessages*>(self)->seen.emplace_back(
        static_cast<int>(reinterpret_cast<intptr_t>(number)), static_cast<const char*>(text));
    return 0;
}

std::string postedError() { return lastPosted(getTheErrorDialog()); }

std::string postedWarning() { return lastPosted(getTheWarningDialog()); }

void forgetPosted()
{
    for (WfMessageDialog* dialog : {getTheErrorDialog(), getTheWarningDialog()})
        if (dialog && dialog->isPosted())
            dialog->unpost();
}

bool copyTree(const std::string& from, const std::string& to)
{
    return runProgramStatus({"cp", "-R", from, to}, SpawnStreams()) == 0;
}

void BooksTest::SetUp()
{
    ASSERT_TRUE(dirs.ok());
    context = QVMnewContextServer(VORDIX_SOURCE_DIR "/data/jqr", dirs.file("private").c_str(),
                                  dirs.file("public").c_str(), 0);
    ASSERT_NE(context, nullptr);
    QVMsetErrCallback(context, EngineMessages::record, &messages);
    forgetPosted();
}

void BooksTest::TearDown()
{
    forgetPosted();
    if (context)
        QVMdestroyContext(context);
}

int BooksTest::initLibrary(JmLibrary& lib, const std::string& shelves, unsigned char searchable)
{
    XrmDatabase db = XtDatabase(theApplication->display());
    std::string line = "*idxFile: " + testLibrary() + "/kwbidx.config";
    XrmPutLineResource(&db, line.c_str());
    return lib.init(context, testLibrary().c_str(), shelves.c_str(), searchable);
}
