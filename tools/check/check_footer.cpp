#include "tools/check/check_footer.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/farheap.h"
#include "platform/headless.h"
#include "platform/scan_codes.h"
#include "platform/stop.h"
#include "platform/video.h"
#include "present/text_document.h"
#include "present/text_presenter.h"
#include "shell/prepare_text.h"
#include "tools/screen/screen_image.h"

namespace {

constexpr int kFooterRow = 25;
constexpr uint8_t kUnwritten = 0;  // a cell no footer ever leaves: NUL on black

bool IsBlank(uint8_t ch) { return ch == 0 || ch == ' ' || ch == 0xFF; }

const char* ModeName(int16_t mode) {
  return mode == TP_MENU ? "menu" : mode == TP_PAGED ? "paged" : "anykey";  // as shlkit render --mode names them
}

int16_t ModeOf(const ShownDocument& document) {
  if (document.menu) return TP_MENU;
  return document.pages > 1 ? TP_PAGED : TP_ANYKEY;
}

// "5-20, 35" from sorted columns.
std::string Ranges(const std::vector<int>& columns) {
  std::string out;
  for (size_t at = 0; at < columns.size();) {
    size_t last = at;
    while (last + 1 < columns.size() && columns[last + 1] == columns[last] + 1) ++last;
    if (!out.empty()) out += ", ";
    out += std::to_string(columns[at]);
    if (last > at) out += "-" + std::to_string(columns[last]);
    at = last + 1;
  }
  return out;
}

}  // namespace

std::vector<int> FooterColumns(int16_t mode, size_t pages) {
  pages = std::clamp<size_t>(pages, 1, kMostPages);
  // Page ends alone, over a background of cells no footer writes: what changes is the footer's.
  std::string text;
  for (size_t page = 0; page < pages; ++page) text += "^EP";
  text += '\0';
  std::vector<int> columns;
  FarPtr buffer = FarMalloc(static_cast<uint32_t>(text.size()));
  FarPtr unwritten = FarMalloc(kScreenImageBytes);
  const FarPtr background = BackgroundImage;
  if (!FarIsNull(buffer) && !FarIsNull(unwritten)) {
    std::memcpy(FarAddress(buffer), text.data(), text.size());
    std::memset(FarAddress(unwritten), kUnwritten, kScreenImageBytes);
    BackgroundImage = unwritten;
    TextDocument document;
    SetShellWindow(document);
    PrepareText(document, buffer, static_cast<uint32_t>(text.size()));
    for (size_t turn = 1; turn < pages; ++turn) HeadlessScriptKeys({0, kScanPageDown});
    DrawBackground();
    // Ends at the key wait past the script, the last page's footer drawn.
    try {
      HeadlessRun([&] { TextPresenter(document, mode); });
    } catch (const Stop&) {
      // Page ends alone never stop the presenter; were it to, what it drew is still looked at.
    }
    const uint8_t* row = VideoMemory() + (kFooterRow - 1) * kScreenColumns * 2;
    for (int column = 1; column <= kScreenColumns; ++column) {
      const uint8_t* cell = row + (column - 1) * 2;
      if (cell[0] != kUnwritten || cell[1] != kUnwritten) columns.push_back(column);
    }
  }
  BackgroundImage = background;
  FarFree(unwritten);
  FarFree(buffer);
  return columns;
}

void CheckFooterRow(const std::string& backgroundFile, const std::string& background,
                    const std::vector<ShownDocument>& documents, CheckReport& report) {
  if (background.size() < kScreenImageBytes) return;  // reported as a short background
  const auto* row = reinterpret_cast<const uint8_t*>(background.data()) + kScreenHeaderBytes +
                    (kFooterRow - 1) * kScreenColumns * 2;
  // One finding for each mode, naming the documents shown in it.
  std::map<int16_t, std::vector<const ShownDocument*>> byMode;
  for (const ShownDocument& document : documents) byMode[ModeOf(document)].push_back(&document);
  for (const auto& [mode, shown] : byMode) {
    size_t pages = 1;
    for (const ShownDocument* document : shown) pages = std::max(pages, document->pages);
    std::vector<int> covered;
    for (const int column : FooterColumns(mode, pages))
      if (!IsBlank(row[(column - 1) * 2])) covered.push_back(column);
    if (covered.empty()) continue;
    std::string names;
    for (const ShownDocument* document : shown) names += (names.empty() ? "" : ", ") + document->file;
    AddFileFinding(report, backgroundFile, Severity::Warning,
                   "row 25, column" + std::string(covered.size() > 1 ? "s " : " ") + Ranges(covered) +
                       ": not blank, and the footer of the " + ModeName(mode) + " mode (" + names +
                       ") is written over it; row 25 belongs to the footer");
  }
}
