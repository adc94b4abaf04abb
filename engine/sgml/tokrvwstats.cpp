// The checker's counts: tokens by type, sizes, depths, and element, entity and attribute
// names; printed at the end of a run with -statistics.
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include "engine/base/str.h"
#include "engine/sgml/tokrvwpriv.h"
#include "engine/base/utlattr.h"

namespace tokrvw {

void initStats() {
  destroyStats();
  state.stats = Stats{};
  state.stats.elements = STRPOOLnew(5);
  state.stats.entities = STRPOOLnew(5);
  state.stats.attrNames = STRPOOLnew(5);
}

void destroyStats() {
  STRPOOLdestroy(state.stats.elements);
  STRPOOLdestroy(state.stats.entities);
  STRPOOLdestroy(state.stats.attrNames);
  state.stats.elements = state.stats.entities = state.stats.attrNames = nullptr;
}

static void countName(_Strpool* pool, const char* name) {
  intptr_t n = (intptr_t)STRPOOLfind(pool, name);
  STRPOOLadd(pool, name, (void*)(n + 1));
}

static void checkpointRule() {
  if (state.options.reportevery > 0 && state.seqNum % state.options.reportevery == 0)
    checkpoint();
}

static void countStartTag() {
  Stats& s = state.stats;
  state.seqNum++;
  checkpointRule();
  if (state.attrs[0]) {
    s.attributes += UTILgetNumAttrs(state.attrs);
    s.attrChars += (long)strlen(state.attrs);
  }
  state.curDepth++;
  s.depthSum += state.curDepth;
  if (state.curDepth > s.maxDepth) s.maxDepth = state.curDepth;
  if (state.theType == TOKEN_EMPTY) state.curDepth--;
  if (flag('c')) {
    countName(s.elements, state.token);
    char name[TEXT_SIZE], value[TEXT_SIZE];
    for (int i = 1; UTILgetAttrN(state.attrs, i, name, value, sizeof name, strXtab_upper); i++)
      countName(s.attrNames, name);
  }
  bumpJQRid();
}

static void countData() {
  if (state.inPI) return;
  size_t len = strlen(state.token);
  state.stats.dataChars += (long)len;
  state.seqNum++;
  if (flag('n') && len > 40) strcpy(state.token + 40, "...");
  checkpointRule();
}

void countToken() {
  switch (state.theType) {
    case TOKEN_START:
    case TOKEN_EMPTY:
      countStartTag();
      break;
    case TOKEN_END:
      if (state.curDepth > 0) state.curDepth--;
      break;
    case TOKEN_DATA:
      countData();
      break;
    case TOKEN_ENTREF:
      state.seqNum++;
      if (flag('c')) countName(state.stats.entities, state.token);
      checkpointRule();
      break;
    case TOKEN_PI:
    case TOKEN_ENGINE_PI:
      state.inPI = true;
      break;
    case TOKEN_PI_END:
    case TOKEN_ENGINE_PI_END:
      state.inPI = false;
      break;
  }
}

static const char* line = "   %-24s %8ld";
static const char* ratio = "   %-24s %12.3f";

static void printSize(int number, long value) {
  Printnl("   %-24s %8ld     (%5ldK, %4.1fM)", message(number, ""), value, value >> 10,
          value / 1048576.0);
}

static void printNames(int number, _Strpool* pool) {
  Printnl("* %s", message(number, ""));
  STRPOOLstartSeq(pool);
  char* name;
  void* count;
  while (STRPOOLnextSeq(pool, &name, &count)) Printnl(line, name, (long)(intptr_t)count);
}

static void printTypes() {
  Printnl("* %s", message(1621, ""));
  Printnl(message(1622, ""));
  Printnl(message(1623, ""));
  for (int type = 0; type < TYPE_COUNT; type++) {
    if (!state.stats.types[type]) continue;
    char name[256], number[16];
    TOKtype2Name(type, name, sizeof name);
    snprintf(number, sizeof number, "#%d", type);
    Printnl("   %-24s %8ld  %s", name, (long)state.stats.types[type], number);
  }
}

static void printTime(long seconds, long totalChars) {
  long s = seconds > 0 ? seconds : 0;
  Printnl("   %-24s %8ld sec (%02d:%02d:%02d)", message(1663, ""), seconds, (int)(s / 3600),
          (int)(s / 60 % 60), (int)(s % 60));
  if (seconds >= 1) Printnl(line, message(1664, ""), totalChars / seconds);
  else {
    // Catalogue texts share one buffer: the first is copied before the second is fetched.
    char label[256];
    snprintf(label, sizeof label, "%s", message(1664, ""));
    Printnl("   %-24s %8s", label, message(1651, ""));
  }
}

void printStats() {
  const Stats& s = state.stats;
  long total = TOK_ENTinqTotalSize(state.tok);
  long elements = s.types[TOKEN_START] + s.types[TOKEN_EMPTY];
  long dataTokens = s.types[TOKEN_DATA];
  Printnl(message(1620, "s"), state.options.document);
  printTypes();
  Printnl("* %s", message(1624, ""));
  printSize(1652, s.documentSize);
  printSize(1653, total);
  printSize(1654, s.attrChars);
  printSize(1655, s.dataChars);
  Printnl("");
  Printnl(line, message(1656, ""), (long)state.seqNum);
  Printnl(line, message(1657, ""), s.attributes);
  Printnl("");
  Printnl("   %-24s %12.3f%%", message(1658, ""), total ? s.dataChars * 100.0 / total : 0.0);
  Printnl(ratio, message(1659, ""), dataTokens && elements ? (double)s.dataChars / elements : 0.0);
  Printnl(ratio, message(1660, ""), dataTokens ? (double)s.dataChars / dataTokens : 0.0);
  Printnl(ratio, message(1661, ""), elements ? (double)s.depthSum / elements : 0.0);
  Printnl(line, message(1662, ""), elements ? s.maxDepth : 0L);
  printTime(s.end - s.start, total);
  if (!flag('c')) return;
  printNames(1665, s.elements);
  printNames(1666, s.entities);
  printNames(1667, s.attrNames);
}

}  // namespace tokrvw
