// The PC printer on this system: each document is one CUPS job on the default destination,
// its text streamed as UTF-8 glyphs, submitted when the document ends, cancelled on abort.
#include "platform/spooler.h"

#include <string>

#include "platform/spooler_cups.h"
#include "platform/spooler_glyphs.h"

namespace {

// Status bytes in the BIOS's terms: only 90h lets the shell print.
constexpr uint8_t kStatusReady = 0x90;          // selected, not busy
constexpr uint8_t kStatusNoSpooler = 0x01;      // time-out: no libcups, or no server answers
constexpr uint8_t kStatusNoDestination = 0x08;  // I/O error: no default destination
constexpr uint8_t kStatusOffline = 0x80;        // not busy but not selected: stopped or refusing jobs

constexpr char kJobTitle[] = "Text Shell document";
constexpr char kDocumentFormat[] = "text/plain; charset=utf-8";
constexpr size_t kSendThreshold = 4096;
// How long a silent server is waited for: the readiness question must be answered at once,
// a job in progress may wait a little longer.
constexpr double kStatusAnswerSeconds = 2.0;
constexpr double kJobAnswerSeconds = 10.0;

struct SpoolerJob {
  bool open = false;    // bytes were written since the last document ended
  bool failed = false;  // the job could not be created or fed: the rest of the document is dropped
  CupsConnection stream = nullptr;  // the job's own connection, busy with the document's data
  std::string destination;
  int id = 0;
  std::string pending;  // converted text not yet sent
};

SpoolerJob g_job;

void BeginJob() {
  g_job = SpoolerJob{};
  g_job.open = true;
  g_job.stream = CupsConnect(kJobAnswerSeconds);
  CupsDestination destination;
  if (!CupsFindDefaultDestination(g_job.stream, destination)) {
    g_job.failed = true;
    return;
  }
  g_job.destination = destination.name;
  g_job.id = CupsCreateJob(g_job.stream, g_job.destination, kJobTitle);
  if (g_job.id <= 0 || !CupsStartDocument(g_job.stream, g_job.destination, g_job.id, kDocumentFormat))
    g_job.failed = true;
}

void SendPending() {
  if (!g_job.failed && !g_job.pending.empty() &&
      !CupsWriteDocument(g_job.stream, g_job.pending.data(), g_job.pending.size()))
    g_job.failed = true;
  g_job.pending.clear();
}

void CloseJob() {
  CupsClose(g_job.stream);
  g_job = SpoolerJob{};
}

// Cancels from a second connection (the job's own is in the middle of a request), drops the
// unfinished stream, then makes sure the server no longer holds the job as active.
void CancelJob() {
  if (g_job.id > 0) {
    CupsConnection control = CupsConnect(kStatusAnswerSeconds);
    CupsCancelJob(control, g_job.destination, g_job.id);
    CupsClose(g_job.stream);
    g_job.stream = nullptr;
    if (CupsJobActive(control, g_job.destination, g_job.id)) CupsCancelJob(control, g_job.destination, g_job.id);
    CupsClose(control);
  }
  CloseJob();
}

}  // namespace

uint8_t SpoolerStatus() {
  CupsConnection connection = CupsConnect(kStatusAnswerSeconds);
  if (connection == nullptr) return kStatusNoSpooler;
  CupsDestination destination;
  const bool found = CupsFindDefaultDestination(connection, destination);
  CupsClose(connection);
  if (!found) return kStatusNoDestination;
  if (!destination.acceptingJobs || destination.stopped) return kStatusOffline;
  return kStatusReady;
}

void SpoolerWrite(const char* bytes, size_t count) {
  if (!g_job.open) BeginJob();
  if (g_job.failed) return;
  AppendPcGlyphs(g_job.pending, bytes, count);
  if (g_job.pending.size() >= kSendThreshold) SendPending();
}

void SpoolerFormFeed() {
  const char formFeed = '\f';
  SpoolerWrite(&formFeed, 1);
}

void SpoolerEndDocument(bool cancelled) {
  if (!g_job.open) return;
  if (!cancelled) SendPending();
  // A job that could not take all of its text is not left behind half-made either.
  if (cancelled || g_job.failed || !CupsFinishDocument(g_job.stream, g_job.destination)) {
    CancelJob();
    return;
  }
  CloseJob();
}

void SpoolerAbandon() {
  if (g_job.open) CancelJob();
}
