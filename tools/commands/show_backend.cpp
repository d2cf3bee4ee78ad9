/*
 * Wraps the terminal's backend so that waiting for a key also watches files, and keys queued by
 * the caller come before typed ones. ShowWatch stores a stamp per path; while ReadKey waits, it
 * compares fresh stamps with those every 100 ms and throws SourceChanged on a difference.
 * ShowQueueKeys fills the queue that ReadKey and KeyWaiting serve first. ShowTakeEscape hands over
 * and clears the escape flag that ReadKey sets, all through the one global Watch.
 */
#include "tools/commands/show_backend.h"

#include <deque>
#include <sys/stat.h>

#include "platform/terminal_backend.h"

namespace {

constexpr unsigned kWatchEveryMs = 100;
constexpr int kEsc = 27;

// Time, size and inode together, so a file replaced by a rename counts as changed even with the
// same time and size.
struct Stamp {
  bool present = false;
  struct timespec modified {};
  off_t size = 0;
  ino_t file = 0;
};

bool operator==(const Stamp& a, const Stamp& b) {
  return a.present == b.present && a.modified.tv_sec == b.modified.tv_sec &&
         a.modified.tv_nsec == b.modified.tv_nsec && a.size == b.size && a.file == b.file;
}

Stamp StampOf(const std::string& path) {
  Stamp stamp;
  struct stat found {};
  if (stat(path.c_str(), &found) != 0) return stamp;
  stamp.present = true;
  stamp.modified = found.st_mtim;
  stamp.size = found.st_size;
  stamp.file = found.st_ino;
  return stamp;
}

struct Watch {
  std::vector<std::string> paths;
  std::vector<Stamp> stamps;
  std::deque<int> queued;
  bool afterExtendedLead = false;  // the byte read last was the 0 of an extended key
  bool escape = false;
};
Watch g_watch;

bool SomethingChanged() {
  for (size_t i = 0; i < g_watch.paths.size(); ++i) {
    const Stamp now = StampOf(g_watch.paths[i]);
    // A file missing now is no change, as an editor may be mid-write; one stamped missing that is
    // back differs in `present` and is.
    if (now.present && !(now == g_watch.stamps[i])) return true;
  }
  return false;
}

const PlatformBackend& Terminal() { return TerminalBackend(); }

int ReadKey(const ScreenPicture& now) {
  if (!g_watch.queued.empty()) {
    const int key = g_watch.queued.front();
    g_watch.queued.pop_front();
    return key;
  }
  // The terminal is asked 100 ms at a time; a change between asks ends the wait by the exception,
  // with no key taken.
  while (!Terminal().awaitKey(now, kWatchEveryMs))
    if (SomethingChanged()) throw SourceChanged{};
  const int key = Terminal().readKey(now);
  // Queued keys never reach here, so they leave the flag alone. An ESC right after an extended
  // key's 0 lead is that key's second byte: 0 then 27 leaves escape false.
  g_watch.escape = key == kEsc && !g_watch.afterExtendedLead;
  // A 0 after a lead is the key's own code, so 0, 0, 0 marks the first and third as leads.
  g_watch.afterExtendedLead = key == 0 && !g_watch.afterExtendedLead;
  return key;
}

bool KeyWaiting(const ScreenPicture& now) { return !g_watch.queued.empty() || Terminal().keyWaiting(now); }

PlatformBackend MakeShowBackend() {
  // Only the two key reads are replaced; awaitKey and drawing stay the terminal's.
  PlatformBackend backend = Terminal();
  backend.readKey = ReadKey;
  backend.keyWaiting = KeyWaiting;
  return backend;
}

}  // namespace

const PlatformBackend& ShowBackend() {
  static const PlatformBackend backend = MakeShowBackend();
  return backend;
}

void ShowWatch(const std::vector<std::string>& paths) {
  g_watch.paths = paths;
  // Stamps are kept index by index with `paths`, as SomethingChanged pairs them.
  g_watch.stamps.clear();
  for (const std::string& path : paths) g_watch.stamps.push_back(StampOf(path));
}

void ShowQueueKeys(const std::vector<int>& keys) { g_watch.queued.insert(g_watch.queued.end(), keys.begin(), keys.end()); }

bool ShowTakeEscape() {
  const bool escape = g_watch.escape;
  g_watch.escape = false;
  return escape;
}
