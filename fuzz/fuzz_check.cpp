// shlkit check on any document, in each of the three roles a document plays.
#include "fuzz/fuzz_input.h"
#include "tools/check/check_document.h"

namespace {

constexpr DocumentRole kRoles[] = {DocumentRole::Menu, DocumentRole::Shown, DocumentRole::Printed};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in{data, size, 0};
  const DocumentRole role = kRoles[TakeByte(in) % 3];
  const std::string bytes = TakeRest(in);
  CheckReport report;
  CheckDocument("DOC.SHL", bytes, role, report);
  const size_t lines = IndexLines(bytes).starts.size();
  for (const Finding& finding : report.findings) {
    FuzzRequire(finding.line >= 0 && static_cast<size_t>(finding.line) <= lines + 1, "a finding's line is in the text");
  }
  return 0;
}
