// The few CUPS client calls the print spooler needs, loaded from libcups at the first use so
// that the programs do not link it; without libcups every call reports failure.
#pragma once
#include <cstddef>
#include <string>

// An open connection to the CUPS server (null: none).
using CupsConnection = void*;

// True once libcups is loaded with every call the spooler uses.
bool CupsAvailable();

// Connects to the server that CUPS_SERVER or the client configuration names, giving up after
// a short wait; null when no server answers. A request on it that gets no answer within
// `answerSeconds` fails.
CupsConnection CupsConnect(double answerSeconds);
void CupsClose(CupsConnection connection);

// The destination TEXTSHELL_PRINTER names, else the default as `lp` chooses it: LPDEST, then
// PRINTER, then the server's default.
struct CupsDestination {
  std::string name;
  std::string instance;
  bool acceptingJobs = false;
  bool stopped = true;
};
bool CupsFindDefaultDestination(CupsConnection connection, CupsDestination& destination);

// A job of one plain-text document streamed on `connection`. Each returns false on failure.
int CupsCreateJob(CupsConnection connection, const std::string& destination, const char* title);
bool CupsStartDocument(CupsConnection connection, const std::string& destination, int job, const char* format);
bool CupsWriteDocument(CupsConnection connection, const char* bytes, size_t count);
bool CupsFinishDocument(CupsConnection connection, const std::string& destination);
bool CupsCancelJob(CupsConnection connection, const std::string& destination, int job);
// True while the job is pending, held, processing or stopped, or when the server cannot tell.
bool CupsJobActive(CupsConnection connection, const std::string& destination, int job);

const char* CupsLastError();
