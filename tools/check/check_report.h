// What shlkit check finds: errors (the shell or the viewer would stop, or never get on),
// warnings (something would be shown wrongly or need something installed) and notes (how a
// file will be used), each with its file and, in a text, its place.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

enum class Severity { Warning, Error, Note };

struct Finding {
  std::string file;
  int line = 0;    // 1-based; 0 when the finding is about the file as a whole
  int column = 0;  // 1-based byte column in the line
  Severity severity = Severity::Warning;
  std::string text;
};

struct CheckReport {
  std::vector<Finding> findings;
};

// Adds a finding unless the same one is there already (two passes may meet one fault).
void AddFinding(CheckReport& report, const Finding& finding);
void AddFileFinding(CheckReport& report, const std::string& file, Severity severity, const std::string& text);

// "FILE:LINE:COL: error: text", or "FILE: error: text" for a whole file; control bytes escaped.
std::string FormatFinding(const Finding& finding);
size_t CountFindings(const CheckReport& report, Severity severity);

// Where each line of a text starts, to turn byte offsets into lines and columns.
struct TextLines {
  std::vector<size_t> starts;
};
TextLines IndexLines(const std::string& bytes);
void LineAndColumn(const TextLines& lines, size_t offset, int& line, int& column);
