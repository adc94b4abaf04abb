// The query-function forms: the functions of a function file (and one built-in function that
// is always there: a single free-text field whose template is its text) shown one at a time as
// a column of labelled text fields. Return in any field fills the current function's template
// with the field texts and hands the query to the owner.
#ifndef VORDIX_JQR_LWIN_LWINFCTS_H
#define VORDIX_JQR_LWIN_LWINFCTS_H

#include <stddef.h>

#include <vector>

#include "jqr/lwin/LwinFunction.h"
#pragma GCC visibility push(default)

class CtlTextForm;
class LwinFcts;
class MgrForm;
class MgrRowcol;
class Pg;

typedef void (*LwinFctsCallback)(LwinFcts* forms, void* clientData, char* query);

class LwinFcts {
public:
    LwinFcts(Pg* pg, MgrForm* parent, const char* functionFile, LwinFctsCallback callback,
             void* clientData, _Ilist* names);
    ~LwinFcts();
    LwinFcts(const LwinFcts&) = delete;
    LwinFcts& operator=(const LwinFcts&) = delete;

    // -1 when no function has the name.
    int getFunctionIndex(const char* name);
    // An unknown name empties the form; the current function stays what it was.
    void setFunction(const char* name);
    char* getCurrentFunction();
    // 1 after running the query (some field holds text, or the form has none); 0 otherwise.
    int forceQuery();
    void clearFields();
    void selectFields();
    void setFields(_Ilist* values);
    void getFields(_Ilist* values);
    void copyTextFields(LwinFcts* other);

    LwinFctsCallback _callback;
    void* _clientData;
    Pg* _pg;
    _Falloc* _arena;
    _LwinFunction* _function;
    std::vector<CtlTextForm*> _fields;
    int _fieldCount;
    _Strpool* _functions;
    MgrRowcol* _container;
    _Ilist* _all; // every function read, for destroying their field lists

    // From the text fields' activation.
    void _textCallback();
    // The widgets went with a host's: the fields forget them.
    void _forgetWidgets();

private:
    void _buildFunctions(const char* file, _Ilist* names);
    void _destroyFunctions();
    void _buildForm(_LwinFunction* function);
    // The field's text in the internal code set (a new string), or an empty one.
    char* _fieldText(int i);
    // Says that a text of that many characters is longer than the limit a query takes.
    void _refuseLong(size_t length, int limit);
};

#pragma GCC visibility pop
#endif
