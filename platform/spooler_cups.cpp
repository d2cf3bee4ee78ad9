// libcups through dlopen: our own declarations of the documented C calls and records we use.
#include "platform/spooler_cups.h"

#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <sys/socket.h>

namespace {

constexpr char kLibraryName[] = "libcups.so.2";
constexpr int kConnectMilliseconds = 1000;  // a spooler that does not answer by then is not there
constexpr int kHttpStatusContinue = 100;
constexpr int kIppStatusLastSuccess = 0x00FF;
constexpr int kWhichJobsActive = 0;
constexpr char kPrinterStateStopped[] = "5";

extern "C" {
struct CupsOptionRecord {
  char* name;
  char* value;
};
struct CupsDestRecord {
  char* name;
  char* instance;
  int isDefault;
  int numOptions;
  CupsOptionRecord* options;
};
struct CupsJobRecord {
  int id;
  char* dest;
  char* title;
  char* user;
  char* format;
  int state;
  int size;
  int priority;
  time_t completedTime;
  time_t creationTime;
  time_t processingTime;
};
}

using ServerFn = const char* (*)();
using PortFn = int (*)();
using EncryptionFn = int (*)();
using ConnectFn = void* (*)(const char* host, int port, void* addresses, int family, int encryption, int blocking,
                            int milliseconds, int* cancel);
using CloseFn = void (*)(void* http);
using TimeoutCallback = int (*)(void* http, void* data);
using SetTimeoutFn = void (*)(void* http, double seconds, TimeoutCallback callback, void* data);
using GetNamedDestFn = CupsDestRecord* (*)(void* http, const char* name, const char* instance);
using FreeDestsFn = void (*)(int count, CupsDestRecord* dests);
using GetOptionFn = const char* (*)(const char* name, int count, CupsOptionRecord* options);
using CreateJobFn = int (*)(void* http, const char* name, const char* title, int count, CupsOptionRecord* options);
using StartDocumentFn = int (*)(void* http, const char* name, int job, const char* docname, const char* format,
                                int lastDocument);
using WriteRequestDataFn = int (*)(void* http, const char* buffer, size_t length);
using FinishDocumentFn = int (*)(void* http, const char* name);
using CancelJob2Fn = int (*)(void* http, const char* name, int job, int purge);
using GetJobs2Fn = int (*)(void* http, CupsJobRecord** jobs, const char* name, int myJobs, int whichJobs);
using FreeJobsFn = void (*)(int count, CupsJobRecord* jobs);
using LastErrorStringFn = const char* (*)();

// Resolved once; all null when libcups or one of its calls is missing.
ServerFn g_cupsServer = nullptr;
PortFn g_ippPort = nullptr;
EncryptionFn g_cupsEncryption = nullptr;
ConnectFn g_httpConnect2 = nullptr;
CloseFn g_httpClose = nullptr;
SetTimeoutFn g_httpSetTimeout = nullptr;
GetNamedDestFn g_cupsGetNamedDest = nullptr;
FreeDestsFn g_cupsFreeDests = nullptr;
GetOptionFn g_cupsGetOption = nullptr;
CreateJobFn g_cupsCreateJob = nullptr;
StartDocumentFn g_cupsStartDocument = nullptr;
WriteRequestDataFn g_cupsWriteRequestData = nullptr;
FinishDocumentFn g_cupsFinishDocument = nullptr;
CancelJob2Fn g_cupsCancelJob2 = nullptr;
GetJobs2Fn g_cupsGetJobs2 = nullptr;
FreeJobsFn g_cupsFreeJobs = nullptr;
LastErrorStringFn g_cupsLastErrorString = nullptr;

bool g_loadTried = false;
bool g_loaded = false;

template <typename Fn>
bool Resolve(void* library, const char* name, Fn& slot) {
  slot = reinterpret_cast<Fn>(dlsym(library, name));
  return slot != nullptr;
}

bool LoadLibrary() {
  void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  const bool complete = Resolve(library, "cupsServer", g_cupsServer) &&
                        Resolve(library, "ippPort", g_ippPort) &&
                        Resolve(library, "cupsEncryption", g_cupsEncryption) &&
                        Resolve(library, "httpConnect2", g_httpConnect2) &&
                        Resolve(library, "httpClose", g_httpClose) &&
                        Resolve(library, "httpSetTimeout", g_httpSetTimeout) &&
                        Resolve(library, "cupsGetNamedDest", g_cupsGetNamedDest) &&
                        Resolve(library, "cupsFreeDests", g_cupsFreeDests) &&
                        Resolve(library, "cupsGetOption", g_cupsGetOption) &&
                        Resolve(library, "cupsCreateJob", g_cupsCreateJob) &&
                        Resolve(library, "cupsStartDocument", g_cupsStartDocument) &&
                        Resolve(library, "cupsWriteRequestData", g_cupsWriteRequestData) &&
                        Resolve(library, "cupsFinishDocument", g_cupsFinishDocument) &&
                        Resolve(library, "cupsCancelJob2", g_cupsCancelJob2) &&
                        Resolve(library, "cupsGetJobs2", g_cupsGetJobs2) &&
                        Resolve(library, "cupsFreeJobs", g_cupsFreeJobs) &&
                        Resolve(library, "cupsLastErrorString", g_cupsLastErrorString);
  if (!complete) {
    dlclose(library);
    return false;
  }
  return true;
}

// LPDEST wins over PRINTER; "lp" in PRINTER means no choice, as the CUPS tools read it.
const char* ChosenDestination() {
  const char* lpdest = std::getenv("LPDEST");
  if (lpdest != nullptr && lpdest[0] != '\0') return lpdest;
  const char* printer = std::getenv("PRINTER");
  if (printer != nullptr && printer[0] != '\0' && std::string(printer) != "lp") return printer;
  return nullptr;
}

bool IppSucceeded(int status) { return status >= 0 && status <= kIppStatusLastSuccess; }

}  // namespace

bool CupsAvailable() {
  if (!g_loadTried) {
    g_loadTried = true;
    g_loaded = LoadLibrary();
  }
  return g_loaded;
}

CupsConnection CupsConnect(double answerSeconds) {
  if (!CupsAvailable()) return nullptr;
  const char* server = g_cupsServer();
  const int port = g_ippPort();
  void* connection =
      g_httpConnect2(server, port, nullptr, AF_UNSPEC, g_cupsEncryption(), 1, kConnectMilliseconds, nullptr);
  // Without a callback, a request that waits longer than this fails instead of hanging.
  if (connection != nullptr) g_httpSetTimeout(connection, answerSeconds, nullptr, nullptr);
  return connection;
}

void CupsClose(CupsConnection connection) {
  if (connection != nullptr) g_httpClose(connection);
}

bool CupsFindDefaultDestination(CupsConnection connection, CupsDestination& destination) {
  if (connection == nullptr) return false;
  // "name/instance", as lp takes it.
  std::string chosen;
  std::string instance;
  if (const char* named = ChosenDestination()) {
    chosen = named;
    const size_t slash = chosen.find('/');
    if (slash != std::string::npos) {
      instance = chosen.substr(slash + 1);
      chosen.erase(slash);
    }
  }
  CupsDestRecord* found = g_cupsGetNamedDest(connection, chosen.empty() ? nullptr : chosen.c_str(),
                                             instance.empty() ? nullptr : instance.c_str());
  if (found == nullptr || found->name == nullptr) {
    if (found != nullptr) g_cupsFreeDests(1, found);
    return false;
  }
  destination.name = found->name;
  destination.instance = found->instance != nullptr ? found->instance : "";
  const char* accepting = g_cupsGetOption("printer-is-accepting-jobs", found->numOptions, found->options);
  const char* state = g_cupsGetOption("printer-state", found->numOptions, found->options);
  destination.acceptingJobs = accepting != nullptr && std::string(accepting) == "true";
  destination.stopped = state == nullptr || std::string(state) == kPrinterStateStopped;
  g_cupsFreeDests(1, found);
  return true;
}

int CupsCreateJob(CupsConnection connection, const std::string& destination, const char* title) {
  if (connection == nullptr) return 0;
  return g_cupsCreateJob(connection, destination.c_str(), title, 0, nullptr);
}

bool CupsStartDocument(CupsConnection connection, const std::string& destination, int job, const char* format) {
  return g_cupsStartDocument(connection, destination.c_str(), job, "document", format, 1) == kHttpStatusContinue;
}

bool CupsWriteDocument(CupsConnection connection, const char* bytes, size_t count) {
  return g_cupsWriteRequestData(connection, bytes, count) == kHttpStatusContinue;
}

bool CupsFinishDocument(CupsConnection connection, const std::string& destination) {
  return IppSucceeded(g_cupsFinishDocument(connection, destination.c_str()));
}

bool CupsCancelJob(CupsConnection connection, const std::string& destination, int job) {
  if (connection == nullptr) return false;
  return IppSucceeded(g_cupsCancelJob2(connection, destination.c_str(), job, 0));
}

bool CupsJobActive(CupsConnection connection, const std::string& destination, int job) {
  if (connection == nullptr) return true;
  CupsJobRecord* jobs = nullptr;
  const int count = g_cupsGetJobs2(connection, &jobs, destination.c_str(), 0, kWhichJobsActive);
  bool active = count < 0;  // a server that cannot say counts as "maybe still there"
  for (int i = 0; i < count; ++i) active = active || jobs[i].id == job;
  if (jobs != nullptr) g_cupsFreeJobs(count, jobs);
  return active;
}

const char* CupsLastError() { return CupsAvailable() ? g_cupsLastErrorString() : "libcups is not available"; }
