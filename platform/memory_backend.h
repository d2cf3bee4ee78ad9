// The in-memory backend, for tests: scripted keys in, cells out, exits and execs recorded.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Thrown where a process would end: ProcessExit, a successful ProcessExecv, or a key read
// after the script has run out (so a test never hangs).
struct ProcessEnded {
  int code = 0;
  bool byExec = false;
  bool keysRanOut = false;
};

struct ExecRecord {
  std::string program;
  std::vector<std::string> args;
};

// Appends bytes to the key script (an extended key is written as 0 then its scan code).
void MemoryScriptKeys(const std::vector<int>& keys);
size_t MemoryKeysLeft();
// How many times KeyWaiting() answers false before the next scripted key counts as waiting
// (0 by default: a scripted key is always waiting).
void MemorySetKeyWaitingDelay(int polls);

// KeyWaiting() answers false until the printer stream holds `marker` (a key that arrives
// while a given document prints).
void MemoryHoldKeysUntilPrinted(const std::string& marker);
// KeyWaiting() answers false until `count` printer documents have ended.
void MemoryHoldKeysUntilDocuments(size_t count);

// The run ends (ProcessEnded, as when the keys run out) at the first key-waiting test after
// the printer stream holds `marker`, so a test can look at the screen while a document prints.
void MemoryStopWhenPrinted(const std::string& marker);

// Execs are recorded; when `fail` is set they return -1 instead of ending the run.
void MemorySetExecFails(bool fail);
const std::vector<ExecRecord>& MemoryExecs();
const std::vector<unsigned>& MemoryDelays();

// Everything written to standard output.
const std::string& MemoryStdout();

// 1-based column and row.
uint8_t MemoryCellChar(int column, int row);
uint8_t MemoryCellAttr(int column, int row);
// The 80 characters of a row as bytes.
std::string MemoryRowText(int row);

// The printer: status byte (90h ready), the byte stream as sent (form feeds included),
// and the documents ended (true when cancelled).
void MemorySetPrinterStatus(uint8_t status);
const std::string& MemoryPrinterBytes();
const std::vector<bool>& MemoryPrinterDocuments();
