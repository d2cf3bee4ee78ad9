// How the system's code says that it cannot go on. Library code (platform, loader, presenter,
// the viewer's reader) never ends the process: it throws a Stop, and each program's entry
// catches it once and decides what it means (the shell's error screen, the viewer's line,
// shlkit's message on standard error, a finding of shlkit check, a test's expectation).
#pragma once
#include <exception>
#include <string>

enum class StopKind {
  Error,          // data the program cannot use; `message` is the text the program shows
  RefusedStream,  // the shell's byte streams were asked for a file handle
  NoTerminal,     // a key was wanted and no terminal was opened
  NoScreen,       // the terminal cannot show the screen (TERM unset or dumb)
  TerminalLost,   // the terminal went away while the program ran
};

class Stop : public std::exception {
 public:
  Stop(StopKind kind, std::string message, std::string file = {})
      : kind_(kind), message_(std::move(message)), file_(std::move(file)) {}

  StopKind kind() const { return kind_; }
  // Exactly what the program would print, line ends included.
  const std::string& message() const { return message_; }
  // The message as one line: its trailing line ends dropped.
  std::string line() const {
    std::string text = message_;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
  }
  // The file it is about, where the code that stopped knew it; empty otherwise.
  const std::string& file() const { return file_; }
  // Callers that know the file add it on the way up; the innermost name stays.
  void NameFile(const std::string& file) {
    if (file_.empty()) file_ = file;
  }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  StopKind kind_;
  std::string message_;
  std::string file_;
};

// A message formatted as printf does.
std::string StopText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Throws Stop(StopKind::Error) with the message formatted as printf does.
[[noreturn]] void StopWithError(const char* format, ...) __attribute__((format(printf, 1, 2)));
