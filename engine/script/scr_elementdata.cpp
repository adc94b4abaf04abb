// The element's type names and text (TAG, QTAG, CONTENT) and its place among its sisters
// (ISFIRST, ISLAST, ISABSFIRST, ISABSLAST).
#include <string.h>
#include <string>
#include "engine/base/os.h"
#include "engine/book/et.h"
#include "engine/script/scrpriv.h"

char* _scriptETelementData(char* result, int size, int n, char** argv) {
  bool tag = _scriptIs(argv, "TAG"), qtag = _scriptIs(argv, "QTAG");
  if (!tag && !qtag && !_scriptIs(argv, "CONTENT")) return _scriptWrongName(result, size, argv, "");
  _scriptDepend(tag || qtag ? SCRIPT_DEPEND_TAG : SCRIPT_DEPEND_ELEMENT);
  _scriptCheckCount(argv, n, 0, 1);
  result[0] = 0;
  if (!static_et) return result;
  EtElement el = (EtElement)_scriptElementArg(n, argv, 1);
  if (tag) return _scriptPut(result, size, ETgetShortType(static_et, el));
  if (qtag) return _scriptPut(result, size, ETgetType(static_et, el));
  if (!el) return result;
  char* text = ETdupAllText(static_et, el, size);
  if (text) _scriptPut(result, size, text);
  OSfree(text);
  return result;
}

// 1 when no sister in the direction has the element's type name (any sister when same is 0).
static int _scriptNoSister(EtElement el, int left, int same) {
  std::string type = ETgetType(static_et, el);
  for (EtElement s = el;;) {
    s = left ? ETgetLSister(static_et, s) : ETgetRSister(static_et, s);
    if (!s) return 1;
    if (!same || type == ETgetType(static_et, s)) return 0;
  }
}

char* _scriptNodeType(char* result, int size, int n, char** argv) {
  int left, same;
  if (_scriptIs(argv, "ISFIRST")) left = 1, same = 1;
  else if (_scriptIs(argv, "ISLAST")) left = 0, same = 1;
  else if (_scriptIs(argv, "ISABSFIRST")) left = 1, same = 0;
  else if (_scriptIs(argv, "ISABSLAST")) left = 0, same = 0;
  else return _scriptWrongName(result, size, argv, "");
  _scriptDepend(SCRIPT_DEPEND_ELEMENT);
  _scriptCheckCount(argv, n, 0, 1);
  if (!static_et) return _scriptPut(result, size, "");
  EtElement el = (EtElement)_scriptElementArg(n, argv, 1);
  return _scriptPut(result, size, _scriptTruth(el && _scriptNoSister(el, left, same)));
}
