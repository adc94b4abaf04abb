/*
 * Shows one query function at a time as a column of text fields and turns the typed texts into a
 * query. The constructor loads the built-in function and then those of the file; setFunction finds
 * one by name and _buildForm fits the fields to it. Return in a field, or forceQuery, leads to
 * _textCallback, which collects the texts, fills the template and calls the owner. The functions
 * live in _arena but their field lists do not, so the lists on _all have to be destroyed before
 * the arena.
 */
#include "jqr/lwin/LwinFcts.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/err.h"
#include "engine/base/fal.h"
#include "engine/base/ili.h"
#include "engine/base/stp.h"
#include "engine/base/utlscript.h"
#include "jqr/ctl/CtlTextForm.h"
#include "jqr/mgr/MgrForm.h"
#include "jqr/mgr/MgrRowcol.h"
#include "jqr/pg/Pg.h"

namespace {

// The template below refers to the built-in field by this name, so the two must change together.
const char BUILT_IN_VARIABLE[] = "query";
const char BUILT_IN_TEMPLATE[] = "$query";

void _LWINtextCallback(Ctl*, void* forms, void*, void*)
{
    static_cast<LwinFcts*>(forms)->_textCallback();
}

// Variable name to field text, compared exactly.
typedef std::vector<std::pair<std::string, std::string>> FieldValues;

// The lookup UTILscriptEvaluate is given. Of two fields with the same variable the first one wins,
// and the pointer returned stays valid only while the FieldValues does.
const char* lookupField(void* data, const char* name)
{
    for (const auto& value : *static_cast<FieldValues*>(data))
        if (value.first == name)
            return value.second.c_str();
    return nullptr;
}

} // namespace

// The container has to exist before _buildFunctions, which ends by showing the built-in function
// and so creates a field inside it.
LwinFcts::LwinFcts(Pg* pg, MgrForm* parent, const char* functionFile, LwinFctsCallback callback,
                   void* clientData, _Ilist* names)
    : _callback(callback), _clientData(clientData), _pg(pg), _arena(FALLOCnew()),
      _function(nullptr), _fieldCount(0), _functions(nullptr), _container(nullptr),
      _all(ILISTnew(0, 1, nullptr, nullptr))
{
    _container = new MgrRowcol("text", pg, parent, 2);
    if (parent) {
        parent->attachLeftToForm(_container, -1);
        parent->attachRightToForm(_container, -1);
        parent->attachTopToForm(_container, -1);
    }
    _container->map();
    _buildFunctions(functionFile, names);
}

// _destroyFunctions reads each field list out of a record in the arena, so the arena goes last.
LwinFcts::~LwinFcts()
{
    _buildForm(nullptr);
    _destroyFunctions();
    ILISTdestroy(_all);
    FALLOCdestroy(_arena);
}

void LwinFcts::_buildFunctions(const char* file, _Ilist* names)
{
    _functions = STRPOOLnew(0);
    char words[2][LWIN_FIELD_MAX + 1];
    _LWINbuiltInWords(_pg ? _pg->lookupString(LWIN_MSG_WORDS_FUNCTION, 0) : nullptr, words[0],
                      words[1]);
    _LwinFunction* builtIn = _LWINnewFunction(_arena, words[1], BUILT_IN_TEMPLATE, 0);
    // Once on _all, the built-in function's field list is destroyed with the others; if the append
    // fails, the list is destroyed here instead.
    if (builtIn && ILISTaddL(_all, nullptr, builtIn)) {
        ILISTaddL(builtIn->fields, BUILT_IN_VARIABLE, FALLOCstrdup(_arena, words[0]));
        builtIn->name = STRPOOLadd(_functions, words[1], builtIn);
        if (names && builtIn->name)
            ILISTaddL(names, builtIn->name, builtIn->name);
    } else if (builtIn) {
        ILISTdestroy(builtIn->fields);
        builtIn = nullptr;
    }
    _LWINreadFunctions(file, _arena, _functions, _all, names, _pg ? _pg->err : nullptr);
    if (builtIn && builtIn->name)
        setFunction(builtIn->name);
}

void LwinFcts::_destroyFunctions()
{
    _LWINdestroyFunctions(_all);
    STRPOOLdestroy(_functions);
    _functions = nullptr;
    _function = nullptr;
}

// The built-in function has index 0 and the file's first has 1.
int LwinFcts::getFunctionIndex(const char* name)
{
    _LwinFunction* function =
        name ? static_cast<_LwinFunction*>(STRPOOLfind(_functions, name)) : nullptr;
    return function ? function->index : -1;
}

void LwinFcts::setFunction(const char* name)
{
    _buildForm(name ? static_cast<_LwinFunction*>(STRPOOLfind(_functions, name)) : nullptr);
}

char* LwinFcts::getCurrentFunction()
{
    return _function ? _function->name : nullptr;
}

// Fits the column to the function's fields by reusing widgets. Going from three fields to one
// deletes the last two, and the first keeps its text under a new label; going from one to three
// creates two.
void LwinFcts::_buildForm(_LwinFunction* function)
{
    // After an unknown name emptied the form, the current function's form is built again.
    if (function && function == _function && _fieldCount == ILISTinqPosnL(function->fields))
        return;
    int count = function ? ILISTinqPosnL(function->fields) : 0;
    // Surplus fields go; the others keep their texts for the new function.
    while ((int)_fields.size() > count) {
        CtlTextForm* field = _fields.back();
        _fields.pop_back();
        if (field) {
            field->unmap();
            delete field;
        }
    }
    // New slots start as null, which tells the loop below to create their widgets.
    _fields.resize(count, nullptr);
    _fieldCount = count;
    if (!function)
        return;
    _function = function;
    for (int i = 0; i < count; i++) {
        if (!_fields[i]) {
            _fields[i] = new CtlTextForm("text", _pg, _container);
            _fields[i]->setSelfDestroy(0);
            _fields[i]->addCallback(0, _LWINtextCallback, this);
            _fields[i]->setLabel("");
        }
        // List positions count from 1 and fields from 0, so field 0 takes the label of node 1.
        const char* label = static_cast<const char*>(ILISTinqDataN(function->fields, i + 1));
        // Relabelled while hidden: the field's own layout then gives the label the room its
        // text needs, which the shown panel would refuse.
        _fields[i]->unmap();
        _fields[i]->setLabel(label ? label : "");
        _fields[i]->map();
    }
}

// The caller frees the result. It can still be null when memory runs out, so callers check it.
char* LwinFcts::_fieldText(int i)
{
    char* text = i < _fieldCount && _fields[i] ? _fields[i]->getTextICS() : nullptr;
    return text ? text : strdup("");
}

void LwinFcts::_textCallback()
{
    if (!_function)
        return;
    FieldValues values;
    size_t longest = 0;
    for (int i = 0; i < _fieldCount; i++) {
        const char* variable = ILISTinqNameN(_function->fields, i + 1);
        char* text = _fieldText(i);
        values.emplace_back(variable ? variable : "", text ? text : "");
        free(text);
        longest = std::max(longest, values.back().second.size());
    }
    // A query that does not fit is refused and said with its length: filled in, a field's text
    // would be cut or left out, and another query run.
    if (longest > UTIL_SCRIPT_VALUE_MAX) {
        _refuseLong(longest, UTIL_SCRIPT_VALUE_MAX);
        return;
    }
    // Room for every expansion whole: none is longer than the name it stands for (two
    // characters at least) plus the longest text and its parentheses.
    const char* form = _function->query ? _function->query : "";
    // With the template "$query" (6 characters) and a longest text of 10, this reserves 6 * 12 + 1
    // = 73 bytes. The buffer may exceed LWIN_QUERY_MAX on purpose: an overlong query is then
    // measured whole and refused below, not cut. The owner's callback gets this buffer, which is
    // gone once this method returns.
    std::vector<char> query(strlen(form) * (longest + 2) + 1);
    UTILscriptEvaluate(lookupField, &values, form, query.data(), static_cast<int>(query.size()));
    size_t length = strlen(query.data());
    if (length > LWIN_QUERY_MAX) {
        _refuseLong(length, LWIN_QUERY_MAX);
        return;
    }
    if (_callback)
        _callback(this, _clientData, query.data());
}

// The message is shown at the first field, or at the container when the function has no fields.
void LwinFcts::_refuseLong(size_t length, int limit)
{
    WinObj* where = _fieldCount > 0 && _fields[0] ? static_cast<WinObj*>(_fields[0]) : _container;
    where->showError(QVM_ERR_QUERY_TOO_LONG, static_cast<int>(length), limit);
}

// One non-empty field is enough, and a function without fields always qualifies. The 1 means that
// _textCallback was called, even if it then refused the query as too long.
int LwinFcts::forceQuery()
{
    bool any = _fieldCount == 0;
    for (int i = 0; i < _fieldCount && !any; i++) {
        char* text = _fieldText(i);
        any = text && *text;
        free(text);
    }
    if (!any)
        return 0;
    _textCallback();
    return 1;
}

void LwinFcts::clearFields()
{
    for (int i = 0; i < _fieldCount; i++)
        if (_fields[i])
            _fields[i]->clear();
}

void LwinFcts::selectFields()
{
    if (_fieldCount > 0 && _fields[0])
        _fields[0]->selectAll();
}

// Values go to fields by position, taken from the node names; a null list or a null name empties
// the field.
void LwinFcts::setFields(_Ilist* values)
{
    for (int i = 0; i < _fieldCount; i++) {
        const char* value = values ? ILISTinqNameN(values, i + 1) : nullptr;
        if (_fields[i])
            _fields[i]->setText(value ? value : "");
    }
}

// Empty texts are appended too, so that starting from an empty list node i + 1 belongs to field i,
// as setFields expects.
void LwinFcts::getFields(_Ilist* values)
{
    for (int i = 0; i < _fieldCount && values; i++) {
        char* text = _fieldText(i);
        ILISTaddL(values, text, nullptr);
        free(text);
    }
}

// Fields are paired by position, not by variable. With three fields here and two in the other
// form, the third keeps its text.
void LwinFcts::copyTextFields(LwinFcts* other)
{
    if (!other)
        return;
    for (int i = 0; i < _fieldCount && i < other->_fieldCount; i++) {
        if (!_fields[i] || !other->_fields[i])
            continue;
        char* text = other->_fields[i]->getText();
        _fields[i]->setText(text ? text : "");
        free(text);
    }
}

// The field objects themselves stay in _fields and are still deleted by _buildForm.
void LwinFcts::_forgetWidgets()
{
    for (CtlTextForm* field : _fields)
        if (field)
            field->widget = field->childParent = field->text = field->label = nullptr;
}
