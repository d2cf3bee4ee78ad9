// Kept apart from the rest of the terminal: <term.h> defines macros named like ordinary words
// (columns, lines).
#include "platform/terminal_terminfo.h"

#include <term.h>

namespace {

// Terminfo strings may carry "$<5>"-style delays for slow terminals; ours are not slow.
std::string WithoutPadding(const std::string& value) {
  std::string out;
  for (size_t at = 0; at < value.size(); ++at) {
    if (value.compare(at, 2, "$<") == 0) {
      const size_t end = value.find('>', at);
      if (end != std::string::npos) {
        at = end;
        continue;
      }
    }
    out.push_back(value[at]);
  }
  return out;
}

std::string StringCapability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

bool Load(const char* term) {
  int status = 0;
  return term != nullptr && *term != '\0' && setupterm(term, -1, &status) == 0 && status == 1;
}

}  // namespace

TerminfoEntry ReadTerminfo(const char* term) {
  TerminfoEntry entry;
  entry.known = Load(term);
  if (!entry.known && !Load("vt100")) return entry;
  const int colors = tigetnum("colors");
  entry.colors = colors > 0 ? colors : 0;
  entry.lineDrawingPairs = StringCapability("acsc");
  entry.enableLineDrawing = WithoutPadding(StringCapability("enacs"));
  entry.enterLineDrawing = WithoutPadding(StringCapability("smacs"));
  entry.leaveLineDrawing = WithoutPadding(StringCapability("rmacs"));
  del_curterm(cur_term);
  return entry;
}
