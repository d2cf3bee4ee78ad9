#include "platform/web_backend.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <emscripten.h>
#include <string>
#include <vector>

#include "platform/spooler_glyphs.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_render.h"

namespace {

// The page's side, `Module.textshell`, given by the page when it starts the module
// (web/page/programs.mjs).

EM_JS(void, PageWrite, (const char* bytes, int count), {
  Module.textshell.write(HEAPU8.slice(bytes, bytes + count));
});

// Waits up to `milliseconds` (-1: for ever, 0: one turn of the browser's event loop) for key
// bytes typed into the page and copies up to `room` of them; returns how many.
EM_ASYNC_JS(int, PageTakeKeys, (char* buffer, int room, int milliseconds), {
  const bytes = await Module.textshell.takeKeys(room, milliseconds);
  HEAPU8.set(bytes, buffer);
  return bytes.length;
});

EM_JS(void, PagePrint, (const char* bytes, int count), {
  Module.textshell.print(HEAPU8.slice(bytes, bytes + count));
});

// Asks the page to start `program` next with the `count` strings at `args`; 0 when it will,
// else the reason it will not, as one line the program frees.
EM_JS(char*, PageExec, (const char* program, const char* const* args, int count, const char* standIn), {
  const list = [];
  for (let i = 0; i < count; ++i) list.push(UTF8ToString(HEAPU32[(args >> 2) + i]));
  const reason = Module.textshell.exec(UTF8ToString(program), list, UTF8ToString(standIn));
  if (!reason) return 0;
  const size = lengthBytesUTF8(reason) + 1;
  const text = _malloc(size);
  stringToUTF8(reason, text, size);
  return text;
});

// The program is over: the page hears its code, and the module waits for ever (the page drops
// it), so nothing after this runs and the last picture stays.
EM_ASYNC_JS(void, PageEnd, (int code), {
  Module.textshell.ended(code);
  await new Promise(() => {});
});

EM_ASYNC_JS(void, PageSleep, (int milliseconds), {
  await new Promise(resolve => setTimeout(resolve, milliseconds));
});

const TerminalShape& PageTerminal() {
  static const TerminalShape shape = {kScreenColumns, kScreenRows, TerminalColors::TrueColor, Utf8Charset()};
  return shape;
}
constexpr int kKeyChunk = 64;

struct WebState {
  ScreenPicture shown;
  bool shownKnown = false;  // false: the next picture clears and paints everything
  uint32_t clears = 0;
  std::deque<uint8_t> keys;
  std::string printJob;  // the open document's stream
};
WebState g_web;

void Begin(const ScreenPicture& now) {
  g_web = WebState{};
  g_web.clears = now.clears;
}

void Show(const ScreenPicture& now) {
  if (now.clears != g_web.clears) {
    g_web.clears = now.clears;
    g_web.shownKnown = false;
  }
  std::string out;
  RenderPicture(g_web.shownKnown ? &g_web.shown : nullptr, now, PageTerminal(), out);
  if (!out.empty()) PageWrite(out.data(), static_cast<int>(out.size()));
  g_web.shown = now;
  g_web.shownKnown = true;
}

// The page hands over whole key sequences, one keystroke at a time, so each chunk decodes
// completely: a lone ESC is the Esc key.
void TakeKeys(int milliseconds) {
  char bytes[kKeyChunk];
  const int count = PageTakeKeys(bytes, kKeyChunk, milliseconds);
  if (count <= 0) return;
  std::vector<uint8_t> decoded;
  DecodeKeyBytes(std::string_view(bytes, static_cast<size_t>(count)), true, decoded);
  g_web.keys.insert(g_web.keys.end(), decoded.begin(), decoded.end());
}

int ReadKey(const ScreenPicture& now) {
  Show(now);
  while (g_web.keys.empty()) TakeKeys(-1);
  const int key = g_web.keys.front();
  g_web.keys.pop_front();
  return key;
}

// One turn of the browser's event loop first: a key typed while the program works (ESC while
// a document prints) reaches it.
bool KeyWaiting(const ScreenPicture& now) {
  Show(now);
  if (g_web.keys.empty()) TakeKeys(0);
  return !g_web.keys.empty();
}

bool AwaitKey(const ScreenPicture& now, unsigned milliseconds) {
  Show(now);
  if (g_web.keys.empty()) TakeKeys(static_cast<int>(milliseconds));
  return !g_web.keys.empty();
}

// Standard output belongs on the page's screen: the console writes it at the cursor.
bool StandardOutput(const char*, size_t, const ScreenPicture&) { return false; }

constexpr uint8_t kStatusReady = 0x90;
uint8_t PrinterStatus() { return kStatusReady; }
void PrinterWrite(const char* bytes, size_t count) { AppendPcGlyphs(g_web.printJob, bytes, count); }
void PrinterFormFeed() { g_web.printJob.push_back('\f'); }

// A cancelled document is dropped, as the spooler cancels its job.
void PrinterEndDocument(bool cancelled) {
  if (!cancelled && !g_web.printJob.empty())
    PagePrint(g_web.printJob.data(), static_cast<int>(g_web.printJob.size()));
  g_web.printJob.clear();
}

[[noreturn]] void Exit(int code, const ScreenPicture& now) {
  Show(now);
  std::fflush(stdout);
  PageEnd(code);
  std::abort();
}

int Exec(const char* program, const std::vector<std::string>& args, const std::string& dosStandIn,
         const ScreenPicture& now, std::string& failure) {
  std::vector<const char*> list;
  for (const std::string& arg : args) list.push_back(arg.c_str());
  char* reason = PageExec(program, list.data(), static_cast<int>(list.size()), dosStandIn.c_str());
  if (reason != nullptr) {
    failure = reason;
    std::free(reason);
    return -1;
  }
  // The page starts the program once this one is gone; the open print job goes with it.
  g_web.printJob.clear();
  Exit(0, now);
}

void Delay(unsigned milliseconds) { PageSleep(static_cast<int>(milliseconds)); }

DisplaySize Size() { return DisplaySize{}; }

constexpr PlatformBackend kWeb = {
    .begin = Begin,
    .show = Show,
    .readKey = ReadKey,
    .keyWaiting = KeyWaiting,
    .awaitKey = AwaitKey,
    .standardOutput = StandardOutput,
    .printerStatus = PrinterStatus,
    .printerWrite = PrinterWrite,
    .printerFormFeed = PrinterFormFeed,
    .printerEndDocument = PrinterEndDocument,
    .exit = Exit,
    .exec = Exec,
    .delay = Delay,
    .size = Size,
};

}  // namespace

const PlatformBackend& WebBackend() { return kWeb; }
