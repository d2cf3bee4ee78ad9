// The PC printer on this system: each document is one CUPS job on the default destination,
// its text streamed as UTF-8 glyphs, submitted when the document ends, cancelled on abort; or,
// when the user chose to print to files, one new file with the same text.
#include "platform/spooler.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/spooler_cups.h"
#include "platform/spooler_file.h"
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
// The whole readiness question, however slowly a server trickles its answer: then "not ready".
constexpr int kReadinessMilliseconds = 5000;
constexpr double kJobAnswerSeconds = 10.0;

struct SpoolerJob {
  bool open = false;    // bytes were written since the last document ended
  bool failed = false;  // the job could not be created or fed: the rest of the document is dropped
  CupsConnection stream = nullptr;  // the job's own connection, busy with the document's data
  std::string destination;
  int id = 0;
  std::string pending;  // converted text not yet sent
  bool toFile = false;  // printed to a file, not to CUPS
  PrintFile file;
};

SpoolerJob g_job;

void BeginJob() {
  g_job = SpoolerJob{};
  g_job.open = true;
  if (std::string folder; PrintToFilesChosen(folder)) {
    g_job.toFile = true;
    g_job.file = CreatePrintFile(folder);
    g_job.failed = g_job.file.fd < 0;
    return;
  }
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
  if (g_job.toFile) {
    WritePrintFile(g_job.file, g_job.pending);
    g_job.failed = g_job.failed || g_job.file.failed;
    g_job.pending.clear();
    return;
  }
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
  ClosePrintFile(g_job.file, false);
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

uint8_t AskStatus() {
  CupsConnection connection = CupsConnect(kStatusAnswerSeconds);
  if (connection == nullptr) return kStatusNoSpooler;
  CupsDestination destination;
  const bool found = CupsFindDefaultDestination(connection, destination);
  CupsClose(connection);
  if (!found) return kStatusNoDestination;
  if (!destination.acceptingJobs || destination.stopped) return kStatusOffline;
  return kStatusReady;
}

long MillisecondsSince(const timespec& then) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - then.tv_sec) * 1000L + (now.tv_nsec - then.tv_nsec) / 1000000L;
}

}  // namespace

// The question is asked in a child process: a server that answers a byte at a time keeps every
// single wait of libcups short, so only ending the child bounds the whole of it.
uint8_t SpoolerStatus() {
  if (std::string folder; PrintToFilesChosen(folder)) return PrintFolderReady(folder) ? kStatusReady : kStatusNoDestination;
  if (!CupsAvailable()) return kStatusNoSpooler;
  int answer[2];
  if (pipe2(answer, O_CLOEXEC) != 0) return AskStatus();
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    close(answer[0]);
    close(answer[1]);
    return AskStatus();
  }
  if (child == 0) {
    // Only the parent bounds the question: the child ends with it, however it ends, even when
    // it ended before the child could ask the kernel for that.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(0);
    close(answer[0]);
    // The program's handlers would hand the terminal back on a Ctrl-C or Ctrl-Z meant for it;
    // the child only asks, so it takes signals as they come.
    for (int signal = 1; signal < NSIG; ++signal) {
      struct sigaction action {};
      if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN && action.sa_handler != SIG_DFL)
        std::signal(signal, SIG_DFL);
    }
    const uint8_t status = AskStatus();
    [[maybe_unused]] const ssize_t written = write(answer[1], &status, 1);
    _exit(0);
  }
  close(answer[1]);
  timespec asked{};
  clock_gettime(CLOCK_MONOTONIC, &asked);
  uint8_t status = kStatusNoSpooler;  // time-out, as the BIOS would say
  bool answered = false;
  for (;;) {
    const long left = kReadinessMilliseconds - MillisecondsSince(asked);
    if (left <= 0) break;
    pollfd ready{answer[0], POLLIN, 0};
    const int count = poll(&ready, 1, static_cast<int>(left));
    if (count < 0 && errno == EINTR) continue;  // a resize or the like: the wait goes on
    if (count > 0) answered = read(answer[0], &status, 1) == 1;
    break;
  }
  if (!answered) {
    status = kStatusNoSpooler;
    kill(child, SIGKILL);
  }
  close(answer[0]);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  return status;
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
  if (g_job.toFile) {
    ClosePrintFile(g_job.file, !cancelled);
    g_job = SpoolerJob{};
    return;
  }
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
