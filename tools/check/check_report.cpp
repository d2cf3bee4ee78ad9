#include "tools/check/check_report.h"

#include <algorithm>

#include "platform/escaped.h"

void AddFinding(CheckReport& report, const Finding& finding) {
  // Each earlier finding is compared, so the first copy keeps its place in the order of arrival.
  for (const Finding& known : report.findings) {
    if (known.file == finding.file && known.line == finding.line && known.column == finding.column &&
        known.severity == finding.severity && known.text == finding.text)
      return;
  }
  report.findings.push_back(finding);
}

void AddFileFinding(CheckReport& report, const std::string& file, Severity severity, const std::string& text) {
  Finding finding;
  finding.file = file;
  finding.severity = severity;
  finding.text = text;
  AddFinding(report, finding);
}

std::string FormatFinding(const Finding& finding) {
  std::string out = finding.file;
  if (finding.line > 0) out += ":" + std::to_string(finding.line) + ":" + std::to_string(finding.column);
  out += finding.severity == Severity::Error  ? ": error: "
         : finding.severity == Severity::Note ? ": note: "
                                              : ": warning: ";
  return Escaped(out + finding.text);
}

size_t CountFindings(const CheckReport& report, Severity severity) {
  return static_cast<size_t>(std::count_if(report.findings.begin(), report.findings.end(),
                                           [&](const Finding& finding) { return finding.severity == severity; }));
}

TextLines IndexLines(const std::string& bytes) {
  TextLines lines;
  lines.starts.push_back(0);
  for (size_t at = 0; at < bytes.size(); ++at)
    if (bytes[at] == '\n') lines.starts.push_back(at + 1);
  return lines;
}

void LineAndColumn(const TextLines& lines, size_t offset, int& line, int& column) {
  const auto after = std::upper_bound(lines.starts.begin(), lines.starts.end(), offset);
  const size_t index = static_cast<size_t>(after - lines.starts.begin()) - 1;
  line = static_cast<int>(index) + 1;
  column = static_cast<int>(offset - lines.starts[index]) + 1;
}
