/*
 * Implements the headless backend as a table of functions over one shared record, g_records. Begin
 * wipes it, scripted keys feed ReadKey, and output, printer bytes, delays and execs are appended
 * for the Headless accessors to read. Where a real process would end (exit, a successful exec, a
 * read past the script), it throws ProcessEnded; HeadlessRun catches this and returns false.
 * Because Begin resets the whole record, any keys scripted before the backend begins are lost.
 */
#include "platform/headless.h"

#include <deque>

namespace {

struct HeadlessRecords {
  std::deque<int> keys;
  bool execFails = false;
  std::string execFailure;
  std::vector<ExecRecord> execs;
  std::vector<unsigned> delays;
  std::string stdoutText;
  // Starts at 90h, the ready status, so printing goes ahead until a test sets another status.
  uint8_t printerStatus = 0x90;
  std::string printerBytes;
  std::vector<bool> printerDocuments;
};
HeadlessRecords g_records;

void Begin(const ScreenPicture&) { g_records = HeadlessRecords{}; }

void Show(const ScreenPicture&) {}

int ReadKey(const ScreenPicture&) {
  // An empty script ends the run with keysRanOut set instead of waiting for input that can never
  // come.
  if (g_records.keys.empty()) throw ProcessEnded{0, false, true};
  const int key = g_records.keys.front();
  g_records.keys.pop_front();
  return key & 0xFF;
}

bool KeyWaiting(const ScreenPicture&) { return !g_records.keys.empty(); }

// The script is all there is: waiting would change nothing.
bool AwaitKey(const ScreenPicture& now, unsigned) { return KeyWaiting(now); }

// Standard output is the console here: kept, and shown on the screen.
bool StandardOutput(const char* bytes, size_t count, const ScreenPicture&) {
  g_records.stdoutText.append(bytes, count);
  return false;
}

uint8_t PrinterStatus() { return g_records.printerStatus; }
void PrinterWrite(const char* bytes, size_t count) { g_records.printerBytes.append(bytes, count); }
void PrinterFormFeed() { g_records.printerBytes.push_back('\f'); }
void PrinterEndDocument(bool cancelled) { g_records.printerDocuments.push_back(cancelled); }

void Exit(int code, const ScreenPicture&) { throw ProcessEnded{code, false, false}; }

int Exec(const char* program, const std::vector<std::string>& args, const std::string& dosStandIn, const ScreenPicture&,
         std::string& failure) {
  g_records.execs.push_back(ExecRecord{program, args, dosStandIn});
  // The exec is recorded in both cases; when failing is set it returns -1 with the set reason, and
  // otherwise the run ends with byExec set.
  if (g_records.execFails) {
    failure = g_records.execFailure;
    return -1;
  }
  throw ProcessEnded{0, true, false};
}

void Delay(unsigned milliseconds) { g_records.delays.push_back(milliseconds); }

DisplaySize Size() { return DisplaySize{}; }

constexpr PlatformBackend kHeadless = {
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

const PlatformBackend& HeadlessBackend() { return kHeadless; }

// Only ProcessEnded is caught; any other exception passes on to the caller.
bool HeadlessRun(const std::function<void()>& work, ProcessEnded* ended) {
  try {
    work();
  } catch (const ProcessEnded& end) {
    if (ended != nullptr) *ended = end;
    return false;
  }
  return true;
}

void HeadlessScriptKeys(const std::vector<int>& keys) {
  // Each value is cut to its low byte, so 0x148 becomes 0x48; an extended key must therefore be
  // scripted as 0 followed by its scan code.
  for (int key : keys) g_records.keys.push_back(key & 0xFF);
}
size_t HeadlessKeysLeft() { return g_records.keys.size(); }

void HeadlessSetExecFails(bool fail, const std::string& why) {
  g_records.execFails = fail;
  g_records.execFailure = why;
}
const std::vector<ExecRecord>& HeadlessExecs() { return g_records.execs; }
const std::vector<unsigned>& HeadlessDelays() { return g_records.delays; }
const std::string& HeadlessStdout() { return g_records.stdoutText; }

void HeadlessSetPrinterStatus(uint8_t status) { g_records.printerStatus = status; }
const std::string& HeadlessPrinterBytes() { return g_records.printerBytes; }
const std::vector<bool>& HeadlessPrinterDocuments() { return g_records.printerDocuments; }
