// libcups through dlopen. Every call is typed from the library's own header, so a call or a
// record that does not match what libcups declares is a compile error; nothing is linked.
#include "platform/spooler_cups.h"

#include <cstdlib>
#include <cups/cups.h>
#include <dlfcn.h>
#include <sys/socket.h>

namespace {

constexpr char kLibraryName[] = "libcups.so.2";
constexpr int kConnectMilliseconds = 1000;  // a spooler that does not answer by then is not there
// IPP's successful-ok status codes run from 0 to 0xFF.
constexpr int kIppStatusLastSuccess = 0x00FF;
// "printer-state" as cupsGetNamedDest reports it: the number, as text.
const std::string kPrinterStateStopped = std::to_string(IPP_PSTATE_STOPPED);

// The calls the spooler makes, each named and typed as the header declares it.
#define CUPS_CALL(name) decltype(&::name) name = nullptr
struct CupsCalls {
  CUPS_CALL(cupsServer);
  CUPS_CALL(ippPort);
  CUPS_CALL(cupsEncryption);
  CUPS_CALL(httpConnect2);
  CUPS_CALL(httpClose);
  CUPS_CALL(httpSetTimeout);
  CUPS_CALL(cupsGetNamedDest);
  CUPS_CALL(cupsFreeDests);
  CUPS_CALL(cupsGetOption);
  CUPS_CALL(cupsCreateJob);
  CUPS_CALL(cupsStartDocument);
  CUPS_CALL(cupsWriteRequestData);
  CUPS_CALL(cupsFinishDocument);
  CUPS_CALL(cupsCancelJob2);
  CUPS_CALL(cupsGetJobs2);
  CUPS_CALL(cupsFreeJobs);
  CUPS_CALL(cupsLastErrorString);
};
#undef CUPS_CALL

// Resolved once; usable only when g_loaded.
CupsCalls g_cups;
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
  CupsCalls& c = g_cups;
#define RESOLVE(name) Resolve(library, #name, c.name)
  const bool complete = RESOLVE(cupsServer) && RESOLVE(ippPort) && RESOLVE(cupsEncryption) && RESOLVE(httpConnect2) &&
                        RESOLVE(httpClose) && RESOLVE(httpSetTimeout) && RESOLVE(cupsGetNamedDest) &&
                        RESOLVE(cupsFreeDests) && RESOLVE(cupsGetOption) && RESOLVE(cupsCreateJob) &&
                        RESOLVE(cupsStartDocument) && RESOLVE(cupsWriteRequestData) && RESOLVE(cupsFinishDocument) &&
                        RESOLVE(cupsCancelJob2) && RESOLVE(cupsGetJobs2) && RESOLVE(cupsFreeJobs) &&
                        RESOLVE(cupsLastErrorString);
#undef RESOLVE
  if (!complete) {
    dlclose(library);
    return false;
  }
  return true;
}

http_t* Http(CupsConnection connection) { return static_cast<http_t*>(connection); }

// Our own setting first (a queue's name; "file:" ones never reach CUPS), then LPDEST over
// PRINTER; "lp" in PRINTER means no choice, as the CUPS tools read it.
const char* ChosenDestination() {
  const char* ours = std::getenv("TEXTSHELL_PRINTER");
  if (ours != nullptr && ours[0] != '\0') return ours;
  const char* lpdest = std::getenv("LPDEST");
  if (lpdest != nullptr && lpdest[0] != '\0') return lpdest;
  const char* printer = std::getenv("PRINTER");
  if (printer != nullptr && printer[0] != '\0' && std::string(printer) != "lp") return printer;
  return nullptr;
}

bool IppSucceeded(ipp_status_t status) { return status >= IPP_STATUS_OK && status <= kIppStatusLastSuccess; }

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
  const char* server = g_cups.cupsServer();
  const int port = g_cups.ippPort();
  http_t* connection =
      g_cups.httpConnect2(server, port, nullptr, AF_UNSPEC, g_cups.cupsEncryption(), 1, kConnectMilliseconds, nullptr);
  // Without a callback, a request that waits longer than this fails instead of hanging.
  if (connection != nullptr) g_cups.httpSetTimeout(connection, answerSeconds, nullptr, nullptr);
  return connection;
}

void CupsClose(CupsConnection connection) {
  if (connection != nullptr) g_cups.httpClose(Http(connection));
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
  cups_dest_t* found = g_cups.cupsGetNamedDest(Http(connection), chosen.empty() ? nullptr : chosen.c_str(),
                                               instance.empty() ? nullptr : instance.c_str());
  if (found == nullptr || found->name == nullptr) {
    if (found != nullptr) g_cups.cupsFreeDests(1, found);
    return false;
  }
  destination.name = found->name;
  destination.instance = found->instance != nullptr ? found->instance : "";
  const char* accepting = g_cups.cupsGetOption("printer-is-accepting-jobs", found->num_options, found->options);
  const char* state = g_cups.cupsGetOption("printer-state", found->num_options, found->options);
  destination.acceptingJobs = accepting != nullptr && std::string(accepting) == "true";
  destination.stopped = state == nullptr || state == kPrinterStateStopped;
  g_cups.cupsFreeDests(1, found);
  return true;
}

int CupsCreateJob(CupsConnection connection, const std::string& destination, const char* title) {
  if (connection == nullptr) return 0;
  return g_cups.cupsCreateJob(Http(connection), destination.c_str(), title, 0, nullptr);
}

bool CupsStartDocument(CupsConnection connection, const std::string& destination, int job, const char* format) {
  return g_cups.cupsStartDocument(Http(connection), destination.c_str(), job, "document", format, 1) ==
         HTTP_STATUS_CONTINUE;
}

bool CupsWriteDocument(CupsConnection connection, const char* bytes, size_t count) {
  return g_cups.cupsWriteRequestData(Http(connection), bytes, count) == HTTP_STATUS_CONTINUE;
}

bool CupsFinishDocument(CupsConnection connection, const std::string& destination) {
  return IppSucceeded(g_cups.cupsFinishDocument(Http(connection), destination.c_str()));
}

bool CupsCancelJob(CupsConnection connection, const std::string& destination, int job) {
  if (connection == nullptr) return false;
  return IppSucceeded(g_cups.cupsCancelJob2(Http(connection), destination.c_str(), job, 0));
}

bool CupsJobActive(CupsConnection connection, const std::string& destination, int job) {
  if (connection == nullptr) return true;
  cups_job_t* jobs = nullptr;
  const int count = g_cups.cupsGetJobs2(Http(connection), &jobs, destination.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
  bool active = count < 0;  // a server that cannot say counts as "maybe still there"
  for (int i = 0; i < count; ++i) active = active || jobs[i].id == job;
  if (jobs != nullptr) g_cups.cupsFreeJobs(count, jobs);
  return active;
}

const char* CupsLastError() { return CupsAvailable() ? g_cups.cupsLastErrorString() : "libcups is not available"; }
