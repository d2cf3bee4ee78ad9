// Names that carry control bytes, in files, chunks and folders: whatever shlkit prints of them
// reaches the terminal escaped (\x1B, \r, \n), and a library never takes one as a chunk name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/malformed/malformed_support.h"

namespace {

namespace fs = std::filesystem;

// A library of one stored chunk named `name`.
std::string LibraryWithChunk(const std::string& name) {
  std::string entry = name;
  entry.resize(16, '\0');
  const std::string data = "xy";
  return "VLIB" + Little16(2) + Little16(1) + entry + Little32(0) + Little32(10 + 2) + Little32(2) +
         std::string(2, '\0') + "CUNK" + std::string(4, '\0') + Little16(0) + data;
}

// Nothing that a terminal acts on: no byte below 20h but the line end, no DEL.
void ExpectNothingRaw(const std::string& said) {
  for (size_t at = 0; at < said.size(); ++at) {
    const auto byte = static_cast<uint8_t>(said[at]);
    EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7F)) << "raw byte " << int(byte) << " at " << at << " in "
                                                                 << said;
  }
}

struct NameRow {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> files;  // made in the folder first
  int exitCode;
  std::string said;  // on standard output or standard error
};

std::vector<NameRow> Rows() {
  const std::string clear = "\x1b[2J\x1b]0;owned\x07";
  const std::string clearShown = "\\x1B[2J\\x1B]0;owned\\x07";
  return {
      {"missing input", {"convert", "in" + clear, "out"}, {}, 1, "in" + clearShown},
      {"input with a problem", {"convert", "t" + clear, "out"}, {{"t" + clear, "tab\there\n"}}, 1,
       "t" + clearShown + ":1:4: error:"},
      {"OUT that cannot be written", {"convert", "in.txt", "no" + clear + "/out"}, {{"in.txt", "hi\n"}}, 1,
       "no" + clearShown + "/out"},
      {"chunk name listed", {"lib", "list", "LAST.SHL"}, {{"LAST.SHL", LibraryWithChunk("A\x1b[5m\r\x7f")}}, 0,
       "A\\x1B[5m\\r\\x7F"},
      {"chunk name not found", {"lib", "extract", "LAST.SHL", "\x1b[1m", "out"},
       {{"LAST.SHL", LibraryWithChunk("SCREEN")}}, 1, "no chunk named '\\x1B[1m'"},
      {"chunk name refused", {"lib", "create", "NEW.SHL", "E\x1b[1mX=in.txt"}, {{"in.txt", "hi\n"}}, 1,
       "chunk name 'E\\x1B[1mX' holds a control byte"},
      {"document checked", {"check", "d" + clear + ".shl"}, {{"d" + clear + ".shl", "text^XX\r\n"}}, 1,
       "d" + clearShown + ".shl"},
      {"folder named in init's success message", {"init", "esc\x1b]0;PWNED\x07\x1b[31mRED"}, {}, 0,
       "esc\\x1B]0;PWNED\\x07\\x1B[31mRED: a starter data folder"},
      {"folder named in init's refusal", {"init", "full" + clear}, {{"full" + clear, "a file"}}, 1,
       "full" + clearShown + " is not an empty folder"},
      {"UTF-8 names stay readable", {"convert", "caf\xC3\xA9\xC2\x9B.txt", "out"}, {}, 1, "caf\xC3\xA9\\xC2\\x9B.txt"},
  };
}

TEST(ShlkitNames, ControlBytesInNamesReachTheTerminalEscaped) {
  for (const NameRow& row : Rows()) {
    SCOPED_TRACE(row.name);
    CaseFolder folder;
    ASSERT_FALSE(folder.path.empty());
    for (const auto& [name, bytes] : row.files) WriteCaseFile(folder, name, bytes);
    const ChildRun run = RunShlkit(folder, row.args);
    EXPECT_EQ(run.exitCode, row.exitCode) << run.out << run.err;
    ExpectNothingRaw(run.out);
    ExpectNothingRaw(run.err);
    EXPECT_NE((run.out + run.err).find(row.said), std::string::npos) << run.out << run.err;
    EXPECT_FALSE(fs::exists(folder.path + "/NEW.SHL"));
  }
}

}  // namespace
