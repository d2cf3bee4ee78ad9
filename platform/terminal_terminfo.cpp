// libtinfo through dlopen, as libcups is: linking it would cost every start of every program
// its loading, and only a program that takes a terminal over asks terminfo anything. Each call
// is typed from ncurses' own <term.h>, so one that does not match is a compile error.
#include "platform/terminal_terminfo.h"

#include <dlfcn.h>
#include <string>

// Last, and in this file only: <term.h> defines a macro for every capability name ("lines",
// "columns", "tab", ...), which would rewrite any such word in the code below it. None of the
// names below is one (scripts/layer_check.py keeps the header out of every other file).
#include <term.h>

namespace {

constexpr char kLibraryName[] = "libtinfo.so.6";

struct Terminfo {
  decltype(&::setupterm) setupterm = nullptr;
  decltype(&::tigetstr) tigetstr = nullptr;
  decltype(&::tigetnum) tigetnum = nullptr;
  decltype(&::del_curterm) del_curterm = nullptr;
  decltype(&::cur_term) curTerm = nullptr;  // the library's current entry
};

template <typename Fn>
bool Resolve(void* library, const char* name, Fn& slot) {
  slot = reinterpret_cast<Fn>(dlsym(library, name));
  return slot != nullptr;
}

// Resolved once; null when libtinfo or one of its calls is missing.
const Terminfo* Library() {
  static Terminfo calls;
  static const bool loaded = [] {
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    return Resolve(library, "setupterm", calls.setupterm) && Resolve(library, "tigetstr", calls.tigetstr) &&
           Resolve(library, "tigetnum", calls.tigetnum) && Resolve(library, "del_curterm", calls.del_curterm) &&
           Resolve(library, "cur_term", calls.curTerm);
  }();
  return loaded ? &calls : nullptr;
}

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

std::string StringCapability(const Terminfo& calls, const char* name) {
  const char* value = calls.tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

bool Load(const Terminfo& calls, const char* term) {
  int status = 0;
  return term != nullptr && *term != '\0' && calls.setupterm(term, -1, &status) == 0 && status == 1;
}

}  // namespace

TerminfoEntry ReadTerminfo(const char* term) {
  const Terminfo* calls = Library();
  if (calls == nullptr) return TerminfoEntry{};  // no terminfo at all: ASCII stand-ins, 16 colours
  TerminfoEntry entry;
  entry.known = Load(*calls, term);
  if (!entry.known && !Load(*calls, "vt100")) return entry;
  const int colors = calls->tigetnum("colors");
  entry.colors = colors > 0 ? colors : 0;
  entry.lineDrawingPairs = StringCapability(*calls, "acsc");
  entry.enableLineDrawing = WithoutPadding(StringCapability(*calls, "enacs"));
  entry.enterLineDrawing = WithoutPadding(StringCapability(*calls, "smacs"));
  entry.leaveLineDrawing = WithoutPadding(StringCapability(*calls, "rmacs"));
  calls->del_curterm(*calls->curTerm);
  return entry;
}
