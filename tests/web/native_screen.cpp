// What the native programs show, for the web tests to hold the page against: runs `start` or
// `txtview` on the headless backend in a data folder with a key script, and prints as JSON
// the screen where the keys ran out or the program ended (each cell: PC character, attribute,
// glyph), the printer's stream as the spooler gets it, and the programs it started.
//   native_screen FOLDER start|txtview [ARG...] [-- KEY...]
// KEY: one character, or ESC, ENTER, PgUp, PgDn, Up, Down, Home, End.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/pc_glyphs.h"
#include "platform/scan_codes.h"
#include "platform/spooler_glyphs.h"
#include "platform/video.h"
#include "shell/shell_run.h"
#include "tests/support/test_platform.h"
#include "viewer/txtview.h"

namespace {

const std::map<std::string, std::vector<int>> kNamedKeys = {
    {"ESC", {27}},           {"ENTER", {13}},       {"PgUp", {0, kScanPageUp}}, {"PgDn", {0, kScanPageDown}},
    {"Up", {0, kScanUp}},    {"Down", {0, kScanDown}}, {"Home", {0, kScanHome}}, {"End", {0, kScanEnd}},
};

bool AddKey(const std::string& name, std::vector<int>& keys) {
  if (const auto named = kNamedKeys.find(name); named != kNamedKeys.end()) {
    keys.insert(keys.end(), named->second.begin(), named->second.end());
    return true;
  }
  if (name.size() != 1) return false;
  keys.push_back(static_cast<uint8_t>(name[0]));
  return true;
}

std::string Json(const std::string& text) {
  std::string json = "\"";
  for (const char ch : text) {
    if (ch == '"' || ch == '\\') {
      json += '\\';
      json += ch;
    } else if (static_cast<unsigned char>(ch) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(ch));
      json += escaped;
    } else {
      json += ch;
    }
  }
  return json + '"';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || chdir(argv[1]) != 0) {
    std::fprintf(stderr, "usage: native_screen FOLDER start|txtview [ARG...] [-- KEY...]\n");
    return 2;
  }
  std::vector<char*> programArgs;
  std::vector<int> keys;
  bool inKeys = false;
  for (int i = 2; i < argc; ++i) {
    if (!inKeys && std::strcmp(argv[i], "--") == 0) {
      inKeys = true;
    } else if (inKeys) {
      if (!AddKey(argv[i], keys)) {
        std::fprintf(stderr, "native_screen: unknown key %s\n", argv[i]);
        return 2;
      }
    } else {
      programArgs.push_back(argv[i]);
    }
  }
  programArgs.push_back(nullptr);
  const int count = static_cast<int>(programArgs.size()) - 1;
  const bool viewer = std::strcmp(programArgs[0], "txtview") == 0;

  StartTestPlatform();
  HeadlessScriptKeys(keys);
  HeadlessRun([&] {
    if (viewer) TxtviewMain(count, programArgs.data());
    ShellRun(count, programArgs.data());
  });

  const uint8_t* cells = VideoMemory();
  std::string json = "{\"cells\": [";
  for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
    json += (i > 0 ? "," : "") + std::string("[") + std::to_string(cells[2 * i]) + "," +
            std::to_string(cells[2 * i + 1]) + "," + std::to_string(GlyphCodePoint(cells[2 * i])) + "]";
  }
  std::string printed;
  AppendPcGlyphs(printed, HeadlessPrinterBytes().data(), HeadlessPrinterBytes().size());
  json += "],\n\"printed\": " + Json(printed) + ",\n\"execs\": [";
  for (size_t i = 0; i < HeadlessExecs().size(); ++i) {
    const ExecRecord& exec = HeadlessExecs()[i];
    json += (i > 0 ? ", " : "") + std::string("{\"program\": ") + Json(exec.program) + ", \"args\": [";
    for (size_t a = 0; a < exec.args.size(); ++a) json += (a > 0 ? ", " : "") + Json(exec.args[a]);
    json += "]}";
  }
  json += "]}\n";
  std::fputs(json.c_str(), stdout);
  return 0;
}
