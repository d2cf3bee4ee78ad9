// The print spooler against a private CUPS server (cups_server.sh, started by the ctest fixture):
// readiness, the exact bytes of a job, the pages of a PDF, and no job left after an abort.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_platform.h"
#include "platform/backend.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "platform/spooler.h"
#include "platform/terminal_backend.h"
#include "shell/print_document.h"
#include "tests/print/paper.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Setting(const std::string& settings, const std::string& name) {
  std::istringstream lines(settings);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
  return "";
}

// Standard output of a shell command (standard error joined in).
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[512];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

struct Server {
  std::string unavailable;  // why the tests cannot run here (empty: they can)
  std::string host;
  fs::path captureDir;
  fs::path pdfFile;
};

Server& TheServer() {
  static Server server = [] {
    Server s;
    const fs::path dir = CUPS_TEST_DIR;
    if (fs::exists(dir / "unavailable")) {
      s.unavailable = ReadWhole(dir / "unavailable");
    } else if (!fs::exists(dir / "server.env")) {
      s.unavailable = "the private CUPS server was not set up (run through ctest, which starts it)";
    } else {
      const std::string settings = ReadWhole(dir / "server.env");
      s.host = Setting(settings, "CUPS_SERVER");
      s.captureDir = Setting(settings, "CAPTURE_DIR");
      s.pdfFile = Setting(settings, "PDF_FILE");
    }
    return s;
  }();
  return server;
}

std::string Admin(const std::string& program, const std::string& arguments) {
  return Output(program + " -h " + TheServer().host + " " + arguments);
}

// The jobs not yet completed, cancelled or aborted (on one queue, or on all).
std::string ActiveJobs(const std::string& queue = "") { return Admin("lpstat", "-o " + queue); }

bool WaitFor(const auto& condition, double seconds = 20) {
  const auto end = steady_clock::now() + std::chrono::duration<double>(seconds);
  while (steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

std::set<fs::path> CapturedJobs() {
  std::set<fs::path> jobs;
  for (const auto& entry : fs::directory_iterator(TheServer().captureDir))
    if (entry.path().extension() == ".bin") jobs.insert(entry.path());
  return jobs;
}

class SpoolerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TheServer().unavailable.empty()) GTEST_SKIP() << TheServer().unavailable;
    setenv("CUPS_SERVER", TheServer().host.c_str(), 1);
    unsetenv("LPDEST");
    unsetenv("PRINTER");
    Admin("cancel", "-a");  // a job left by an earlier failure must not decide this test
    StartTestPlatform();
  }
  void TearDown() override {
    unsetenv("LPDEST");
    StartTestPlatform();  // the headless backend again, and the far blocks released
  }

  // Prints through PrintDocument and returns the bytes of the one job the capture queue stored.
  static std::string PrintAndCapture(const std::string& text) {
    const std::set<fs::path> before = CapturedJobs();
    TextDocument document = PreparedDocument(text);
    PrintOnTheSpooler();
    EXPECT_EQ(PrintDocument(document), 0);
    std::vector<fs::path> added;
    WaitFor([&] {
      added.clear();
      for (const fs::path& job : CapturedJobs())
        if (!before.count(job)) added.push_back(job);
      return !added.empty();
    });
    if (added.size() != 1) {
      ADD_FAILURE() << added.size() << " jobs captured; active: " << ActiveJobs();
      return "";
    }
    return ReadWhole(added.front());
  }
};

// Three pages: a sheet of two and a sheet of one.
const char kThreePages[] = "First page line\n^EP \nSecond page line\n^EP \nThird page line\n^EP";

TEST_F(SpoolerTest, ReadyWithAnAcceptingDefaultDestination) {
  PrintOnTheSpooler();
  EXPECT_EQ(SpoolerStatus(), 0x90);
  EXPECT_EQ(PrinterReady(), 1);
}

TEST_F(SpoolerTest, RawQueueReceivesTheLayoutWithPcGlyphsInUtf8) {
  // C4h is a horizontal box line (U+2500), 81h u with diaeresis (U+00FC), 10h a right-pointing
  // triangle (U+25BA), 7Fh a house (U+2302).
  const std::string paper = PrintAndCapture("\xC4\xC4 Gr\x81n \x10 \x7F\n^EP \nTwo 100%%\n^EP \nThree\n^EP");
  const std::string expected = PaperTop() + PaperLine("\xE2\x94\x80\xE2\x94\x80 Gr\xC3\xBCn \xE2\x96\xBA \xE2\x8C\x82") +
                               PaperPageGap() + PaperLine("Two 100%") + PaperNewSheet() + PaperLine("Three") + "\f";
  EXPECT_EQ(paper, expected);
}

TEST_F(SpoolerTest, TwoDocumentsAreTwoJobs) {
  const std::set<fs::path> before = CapturedJobs();
  PrintOnTheSpooler();
  // The first is long enough to go to the server in several pieces.
  std::string longText;
  std::string longPaper;
  for (int i = 0; i < 200; ++i) {
    longText += "Line " + std::to_string(i) + " of a long document\n";
    longPaper += PaperLine("Line " + std::to_string(i) + " of a long document");
  }
  TextDocument first = PreparedDocument(longText + "^EP");
  TextDocument second = PreparedDocument("Two\n^EP");
  EXPECT_EQ(PrintDocument(first), 0);
  EXPECT_EQ(PrintDocument(second), 0);
  std::vector<std::string> jobs;
  EXPECT_TRUE(WaitFor([&] { return CapturedJobs().size() == before.size() + 2; })) << ActiveJobs();
  for (const fs::path& job : CapturedJobs())
    if (!before.count(job)) jobs.push_back(ReadWhole(job));
  ASSERT_EQ(jobs.size(), 2u);
  if (jobs[0].size() < jobs[1].size()) std::swap(jobs[0], jobs[1]);
  EXPECT_EQ(jobs[0], PaperTop() + longPaper + "\f");
  EXPECT_EQ(jobs[1], PaperTop() + PaperLine("Two") + "\f");
}

TEST_F(SpoolerTest, PdfQueueHasOnePageForEachSheet) {
  const fs::path pdf = TheServer().pdfFile;
  fs::remove(pdf);
  setenv("LPDEST", "pdf", 1);
  PrintOnTheSpooler();
  TextDocument document = PreparedDocument(kThreePages);
  ASSERT_EQ(PrintDocument(document), 0);
  ASSERT_TRUE(WaitFor([&] { return fs::exists(pdf) && fs::file_size(pdf) > 0 && ActiveJobs("pdf").empty(); }))
      << "no PDF; active: " << ActiveJobs();

  EXPECT_NE(Output("pdfinfo '" + pdf.string() + "'").find("Pages:           2\n"), std::string::npos);

  // Each sheet's text, line by line, blanks trimmed and empty lines dropped.
  const std::string text = Output("pdftotext -layout '" + pdf.string() + "' -");
  std::vector<std::vector<std::string>> sheets(1);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    for (size_t feed; (feed = line.find('\f')) != std::string::npos; line.erase(0, feed + 1)) sheets.emplace_back();
    const size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos) sheets.back().push_back(line.substr(first, line.find_last_not_of(' ') - first + 1));
  }
  while (!sheets.empty() && sheets.back().empty()) sheets.pop_back();
  const std::string rule(68, '-');
  EXPECT_EQ(sheets, (std::vector<std::vector<std::string>>{{rule, "First page line", rule, "Second page line"},
                                                           {rule, "Third page line"}}))
      << text;
}

TEST_F(SpoolerTest, EscapeCancelsTheJobAndLeavesNoneBehind) {
  // The stream up to the ESC, as the memory printer records it, then what the printer layer
  // does with it on the spooler.
  TextDocument document = PreparedDocument(kThreePages);
  HeadlessScriptKeys({27});
  ScriptKeyWaitingDelay(3);
  ASSERT_EQ(PrintDocument(document), 1);
  const std::string stopped = HeadlessPrinterBytes();
  ASSERT_EQ(HeadlessPrinterDocuments(), std::vector<bool>{true});

  const std::set<fs::path> before = CapturedJobs();
  const std::string completedBefore = Admin("lpstat", "-W completed -o capture");
  SpoolerWrite(stopped.data(), stopped.size());
  EXPECT_NE(ActiveJobs(), "") << "the document's job is open while it is written";
  SpoolerEndDocument(true);

  EXPECT_EQ(ActiveJobs(), "");
  EXPECT_NE(Admin("lpstat", "-W completed -o capture"), completedBefore) << "the cancelled job is in the history";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(CapturedJobs(), before) << "nothing reached the printer";
}

TEST_F(SpoolerTest, EndingTheProgramCancelsAnOpenDocument) {
  const int status = EndAProgramMidDocument();
  ASSERT_NE(status, -1);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(ActiveJobs(), "");
}

TEST_F(SpoolerTest, NotReadyWhileTheQueueIsDisabledOrRejectingJobs) {
  PrintOnTheSpooler();
  const struct {
    const char* off;
    const char* on;
  } switches[] = {{"cupsdisable", "cupsenable"}, {"cupsreject", "cupsaccept"}};
  for (const auto& s : switches) {
    SCOPED_TRACE(s.off);
    Admin(s.off, "capture");
    EXPECT_EQ(PrinterReady(), 0);
    EXPECT_NE(SpoolerStatus(), 0x90);
    Admin(s.on, "capture");
    EXPECT_EQ(PrinterReady(), 1);
  }
}

TEST_F(SpoolerTest, NotReadyWithoutSuchDestination) {
  PrintOnTheSpooler();
  setenv("LPDEST", "no-such-queue", 1);
  EXPECT_EQ(PrinterReady(), 0);
  setenv("PRINTER", "pdf", 1);
  EXPECT_EQ(PrinterReady(), 0) << "LPDEST is chosen before PRINTER";
  unsetenv("LPDEST");
  EXPECT_EQ(PrinterReady(), 1) << "PRINTER names the destination without LPDEST";
  unsetenv("PRINTER");
}

TEST_F(SpoolerTest, NotReadyAtOnceWhileTheServerIsStopped) {
  PrintOnTheSpooler();
  ASSERT_EQ(PrinterReady(), 1);
  ASSERT_EQ(std::system((std::string("'") + CUPS_SERVER_SCRIPT + "' stop '" + CUPS_TEST_DIR + "'").c_str()), 0);
  const auto asked = steady_clock::now();
  EXPECT_EQ(PrinterReady(), 0);
  EXPECT_LT(steady_clock::now() - asked, std::chrono::seconds(2));
  ASSERT_EQ(std::system((std::string("'") + CUPS_SERVER_SCRIPT + "' start '" + CUPS_TEST_DIR + "'").c_str()), 0);
  EXPECT_EQ(PrinterReady(), 1);
}

// A loopback socket that listens but never answers (the kernel still completes connections),
// or, closed again, a port where nothing listens.
struct LoopbackPort {
  int fd = -1;
  int port = 0;
};
LoopbackPort ListenOnLoopback() {
  LoopbackPort result;
  result.fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(result.fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(result.fd, 8) != 0 ||
      getsockname(result.fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return result;
  result.port = ntohs(address.sin_port);
  return result;
}

// libcups keeps its server setting per thread, so a fresh thread reads CUPS_SERVER anew.
uint8_t StatusInAFreshThread(const std::string& server) {
  setenv("CUPS_SERVER", server.c_str(), 1);
  uint8_t status = 0;
  std::thread([&] { status = SpoolerStatus(); }).join();
  return status;
}

TEST(SpoolerWithoutServerTest, AnswersNotReadyPromptlyWhenNoServerWillAnswer) {
  LoopbackPort silent = ListenOnLoopback();
  LoopbackPort closed = ListenOnLoopback();
  ASSERT_GT(silent.port, 0);
  ASSERT_GT(closed.port, 0);
  close(closed.fd);
  const struct {
    const char* name;
    int port;
  } cases[] = {{"nothing listens", closed.port}, {"a server that never answers", silent.port}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto asked = steady_clock::now();
    EXPECT_NE(StatusInAFreshThread("127.0.0.1:" + std::to_string(c.port)), 0x90);
    EXPECT_LT(steady_clock::now() - asked, std::chrono::seconds(5));
  }
  close(silent.fd);
  unsetenv("CUPS_SERVER");
}

// A server that answers one byte a second and never finishes: every single wait of libcups is
// short, so only a bound on the whole question ends it.
TEST(SpoolerWithoutServerTest, ATricklingServerGetsFiveSecondsThenNotReady) {
  LoopbackPort trickling = ListenOnLoopback();
  ASSERT_GT(trickling.port, 0);
  std::atomic<bool> stop{false};
  std::atomic<int> bytesSent{0};
  std::thread server([&] {
    const char kAnswer[] = "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\n";
    while (!stop) {
      pollfd waiting{trickling.fd, POLLIN, 0};
      if (poll(&waiting, 1, 100) <= 0) continue;
      const int client = accept(trickling.fd, nullptr, nullptr);
      if (client < 0) continue;
      for (size_t at = 0; !stop; at = (at + 1) % (sizeof kAnswer - 1)) {
        if (send(client, kAnswer + at, 1, MSG_NOSIGNAL) != 1) break;
        ++bytesSent;
        for (int tick = 0; tick < 10 && !stop; ++tick) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      close(client);
    }
  });
  const auto asked = steady_clock::now();
  EXPECT_NE(StatusInAFreshThread("127.0.0.1:" + std::to_string(trickling.port)), 0x90);
  const auto waited = steady_clock::now() - asked;
  stop = true;
  server.join();
  close(trickling.fd);
  unsetenv("CUPS_SERVER");
  EXPECT_GE(bytesSent.load(), 3) << "the server's answer did not trickle long enough to show anything";
  EXPECT_LT(waited, std::chrono::seconds(8));
}

}  // namespace
