// The headless backend: no terminal. Keys come from a script, the screen stays in video memory,
// and the printer's bytes, standard output, delays and execs are kept for the caller to read.
// shlkit runs the system's code on it; tests script it further (tests/support).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend_table.h"

const PlatformBackend& HeadlessBackend();

// Thrown where the process would end: ProcessExit, a successful ProcessExecv, or a key read
// after the script has run out (so a headless run never waits). The caller of a headless run
// catches it: that is how the run ends.
struct ProcessEnded {
  int code = 0;
  bool byExec = false;
  bool keysRanOut = false;
};

// Runs `work` on the headless backend. True when it returned; false when it ended the process
// (`ended`, when given, then says how).
bool HeadlessRun(const std::function<void()>& work, ProcessEnded* ended = nullptr);

struct ExecRecord {
  std::string program;  // as the process service resolved it
  std::vector<std::string> args;
  std::string dosStandIn;  // what the caller would have run instead of a DOS program
};

// Appends bytes to the key script (an extended key is written as 0 then its scan code).
void HeadlessScriptKeys(const std::vector<int>& keys);
size_t HeadlessKeysLeft();

// Execs are recorded; when `fail` is set they return -1 instead of ending the run, with `why`
// as the reason the platform gives.
void HeadlessSetExecFails(bool fail, const std::string& why = "");
const std::vector<ExecRecord>& HeadlessExecs();
const std::vector<unsigned>& HeadlessDelays();

// Everything written to standard output.
const std::string& HeadlessStdout();

// The printer: status byte (90h ready), the byte stream as sent (form feeds included),
// and the documents ended (true when cancelled).
void HeadlessSetPrinterStatus(uint8_t status);
const std::string& HeadlessPrinterBytes();
const std::vector<bool>& HeadlessPrinterDocuments();
