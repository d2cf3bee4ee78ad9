/*
 * Turns command-line choices into presenter settings: a mode name into its TP_ constant, a paged
 * or any-key request into whichever fits the document's page count, and an image file into
 * BackgroundImage in far memory.
 */
#include "tools/commands/present_setup.h"

#include <cstring>

#include "platform/farheap.h"
#include "present/text_presenter.h"
#include "tools/commands/shlkit_io.h"

namespace {

struct ModeName {
  const char* name;
  int16_t mode;
};
constexpr ModeName kModeNames[] = {
    {"menu", TP_MENU},           {"paged", TP_PAGED},      {"anykey", TP_ANYKEY},
    {"enter-esc", TP_ENTER_ESC}, {"key-esc", TP_KEY_ESC}, {"one-two-esc", TP_ONE_TWO_ESC}};

}  // namespace

bool ModeByName(const std::string& name, int16_t& mode) {
  for (const ModeName& known : kModeNames)
    if (name == known.name) {
      mode = known.mode;
      return true;
    }
  return false;
}

int16_t ShownMode(int16_t mode, const TextDocument& document) {
  // Either request gives paged for a document of more than one page, otherwise any-key.
  if (mode == TP_PAGED || mode == TP_ANYKEY) return document.numPages > 1 ? TP_PAGED : TP_ANYKEY;
  return mode;
}

bool LoadBackgroundImage(const std::string& path) {
  // Cleared first, so an empty path or a failed load leaves no image set.
  BackgroundImage = FarPtr{};
  if (path.empty()) return true;
  std::string bytes;
  if (!LoadDataFile(path, bytes)) return false;
  BackgroundImage = FarMalloc(static_cast<uint32_t>(bytes.size()));
  if (FarIsNull(BackgroundImage)) {
    Complain(path + " does not fit in memory");
    return false;
  }
  std::memcpy(FarAddress(BackgroundImage), bytes.data(), bytes.size());
  return true;
}
