#include "tools/brevia/BreviaNotices.h"

#include <stdint.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "generated/err_numbers.h"
#include "platform/wf/WfSharedDialogs.h"

namespace {

// The reports a reader must see to make sense of what the viewer shows or leaves out: a book
// the library lists that is not there, a damaged book, index or picture, a note not kept.
// The others stay in the message log, as many are said on the way to a fallback that works
// (a sheet that is missing, a script that cannot print its objects).
const int kShown[] = {
    BWIN_ERR_BOOK_MISSING,
    IMAGE_ERR_DATA,
    QVM_ERR_NOTE_NOT_STORED,
    QVM_ERR_ANNOTATION_NOT_STORED,
    ET_ERR_NOT_A_BOOK_FILE,
    ET_ERR_DIRECTORY_VERSION,
    ET_ERR_DIRECTORY_TOO_SMALL,
    ET_ERR_DAMAGED,
    ET_ERR_TOC_DAMAGED,
    IBS_ERR_DAMAGED,
    IND_ERR_VOCABULARY_SHORT,
    IND_ERR_CANNOT_READ,
    IND_ERR_RECORD,
    TOK_ERR_GZIP_CUT,
    TOK_ERR_GZIP_DAMAGED,
    ANN_ERR_DAMAGED,
    ANN_ERR_LIST_UNREADABLE,
    // A query list that cannot be saved or opened, and a file of query forms or of menus whose
    // markup is wrong (file and line).
    LWIN_ERR_LIST_UNWRITABLE,
    LWIN_ERR_LIST_UNREADABLE,
    SGM_ERR_SGML_ERROR,
};

// Reports of one part of the engine only, where the same number elsewhere is said on the way
// to a fallback.
const struct {
    const char* package;
    int number;
} kShownFrom[] = {
    // A menu file that cannot be opened: its window stands without those menus.
    {"Menu", ENGINE_ERR_FILE_UNREADABLE},
    // A file of a book that cannot be opened (a named pipe, a folder, no permission).
    {"Et", ENGINE_ERR_FILE_UNREADABLE},
    // The user's settings file that cannot be read: the viewer starts with the defaults.
    {"Pg", ENGINE_ERR_FILE_UNREADABLE},
    // A picture or text shown in the page whose file cannot be read: the page goes on without it.
    {"Figure", ENGINE_ERR_FILE_UNREADABLE},
    // A style sheet of a book that is there but cannot be used: the view falls back or is not
    // made.
    {"Sheet", ENGINE_ERR_FILE_UNREADABLE},
};

bool shown(int number, const char* package)
{
    if (std::find(std::begin(kShown), std::end(kShown), number) != std::end(kShown))
        return true;
    return package &&
           std::any_of(std::begin(kShownFrom), std::end(kShownFrom), [&](const auto& from) {
               return from.number == number && !strcmp(from.package, package);
           });
}

enum {
    kWarningClass = 2000,
    kErrorClass = 4000,
    kSevereClass = 6000,
    // More would not fit a box; the rest stays in the error log.
    kMaxLines = 20
};

} // namespace

BreviaNotices::BreviaNotices(XtAppContext app) : _app(app)
{
}

BreviaNotices::~BreviaNotices()
{
    if (_timer)
        XtRemoveTimeOut(_timer);
}

void BreviaNotices::listen(QvmContextId context)
{
    QVMsetErrCallback(context, onReport, this);
}

int BreviaNotices::onReport(QvmContextId, void* self, void* text, void* number, void* package,
                            void*)
{
    if (self && text)
        static_cast<BreviaNotices*>(self)->add(static_cast<const char*>(text),
                                               static_cast<int>(reinterpret_cast<intptr_t>(number)),
                                               static_cast<const char*>(package));
    return 0;
}

void BreviaNotices::add(const char* text, int number, const char* package)
{
    // What the box says is also said on the terminal, for a reader who started the viewer there.
    bool boxed = shown(number, package);
    if (boxed || number < kWarningClass || number >= kSevereClass)
        fprintf(stderr, "%s\n", text);
    if (!boxed || _lines >= kMaxLines)
        return;
    std::string line = std::string(text) + "\n";
    // A report made again while the first is waiting (a missing book listed twice) is said once.
    if (("\n" + _pending).find("\n" + line) != std::string::npos)
        return;
    _pending += line;
    _lines++;
    _error = _error || number >= kErrorClass;
    if (!_timer)
        _timer = XtAppAddTimeOut(_app, 0, onIdle, this);
}

void BreviaNotices::onIdle(XtPointer self, XtIntervalId*)
{
    auto* notices = static_cast<BreviaNotices*>(self);
    notices->_timer = 0;
    notices->show();
}

void BreviaNotices::show()
{
    if (_pending.empty())
        return;
    _pending.pop_back(); // the last line's end
    WfMessageDialog* box = _error ? getTheErrorDialog() : getTheWarningDialog();
    if (box)
        box->post(_pending.c_str());
    _pending.clear();
    _lines = 0;
    _error = false;
}
