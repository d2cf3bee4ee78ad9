// shlkit lib: create, list and extract, and how each refuses bad input.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_platform.h"
#include "tools/commands/shlkit_commands.h"
#include "viewer_test_support.h"

namespace {

// One row of the lib list output, read as five whitespace-separated fields; the defaulted ==
// compares all of them.
struct ListedEntry {
  std::string name;
  uint64_t offset = 0;
  uint64_t length = 0;
  uint64_t size = 0;
  std::string compression;
  bool operator==(const ListedEntry&) const = default;
};

struct Outcome {
  int code;
  std::string out;
};

// args is taken by value so data() yields writable char* into strings that live through the call;
// argc counts only the given words, so the action is argv[0].
Outcome Lib(std::vector<std::string> args) {
  StartTestPlatform();
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  testing::internal::CaptureStdout();
  // Standard error is captured to keep it out of the log, then read back to end the capture before
  // the next call starts a new one.
  testing::internal::CaptureStderr();
  const int code = CmdLib(static_cast<int>(args.size()), argv.data());
  Outcome outcome{code, testing::internal::GetCapturedStdout()};
  testing::internal::GetCapturedStderr();
  return outcome;
}

class LibCommand : public ::testing::Test {
 protected:
  TempFolder folder;
  // Writes bytes into the fixture's folder and returns the path, ready for use as a chunk input.
  std::string Make(const std::string& name, const std::string& bytes) {
    WriteBytes(folder.File(name), bytes);
    return folder.File(name);
  }
  std::string Contents(const std::string& name) {
    std::string bytes;
    // A failed read is recorded and yields an empty string.
    EXPECT_TRUE(ReadBytes(folder.File(name), bytes)) << name;
    return bytes;
  }
};

TEST_F(LibCommand, CreatedChunksListAndExtractAsTheyWere) {
  std::string screen;
  // 2000 cells of 'a' to 'e' with attribute 0x17, behind the 7-byte "SCREEN!", make a 4007-byte
  // file.
  for (int cell = 0; cell < 2000; ++cell) screen += std::string(1, static_cast<char>('a' + cell % 5)) + '\x17';
  screen = "SCREEN!" + screen;
  const std::string notes = "Read me first.\r\n";
  const std::string lib = folder.File("LAST.SHL");
  // The ":lzss" suffix asks for compression; NOTES.TXT has no suffix and must be listed as stored.
  ASSERT_EQ(Lib({"create", lib, "ENDSCN.SCN=" + Make("end.scn", screen) + ":lzss", "NOTES.TXT=" + Make("n.txt", notes)})
                .code,
            0);

  const Outcome listed = Lib({"list", lib});
  EXPECT_EQ(listed.code, 0);
  std::istringstream lines(listed.out);
  std::string heading;
  // The first line is a heading and is skipped.
  std::getline(lines, heading);
  std::vector<ListedEntry> entries;
  ListedEntry entry;
  while (lines >> entry.name >> entry.offset >> entry.length >> entry.size >> entry.compression) entries.push_back(entry);
  ASSERT_EQ(entries.size(), 2u) << listed.out;
  EXPECT_EQ(entries[0], (ListedEntry{"ENDSCN.SCN", 0, entries[0].length, 4007, "lzss"}));
  EXPECT_LT(entries[0].length, 4007u / 2) << "the screen was compressed";
  // The second entry starts where the first ends, and a stored entry takes 10 bytes beyond its
  // data: the 16 bytes of notes give a length of 26.
  EXPECT_EQ(entries[1], (ListedEntry{"NOTES.TXT", entries[0].length, 10 + notes.size(), notes.size(), "stored"}));

  // Lower-case "endscn.scn" finds ENDSCN.SCN, so extract matches names without regard to case.
  EXPECT_EQ(Lib({"extract", lib, "endscn.scn", folder.File("out.scn")}).code, 0);
  // EXPECT_TRUE on == keeps a failure from printing two 4007-byte screens.
  EXPECT_TRUE(Contents("out.scn") == screen);
  EXPECT_EQ(Lib({"extract", lib, "NOTES.TXT", folder.File("out.txt")}).code, 0);
  EXPECT_EQ(Contents("out.txt"), notes);
}

TEST_F(LibCommand, InputsMayBeCompressedDataFiles) {
  std::string raw;
  std::string packed;
  if (!ReadBytes(VectorPath("lzh/short-text.raw"), raw) || !ReadBytes(VectorPath("lzh/short-text.cmp"), packed))
    GTEST_FAIL() << "vectors missing in " << SHELL_VECTORS_DIR;
  const std::string lib = folder.File("lib.shl");
  ASSERT_EQ(Lib({"create", lib, "TEXT=" + VectorPath("lzh/short-text.cmp")}).code, 0);
  ASSERT_EQ(Lib({"extract", lib, "TEXT", folder.File("text")}).code, 0);
  // What comes out is the raw text, not the packed bytes the chunk was made from.
  EXPECT_EQ(Contents("text"), raw);
}

TEST_F(LibCommand, RefusesBadInputAndBadUsage) {
  const std::string input = Make("in.txt", "data");
  const std::string lib = folder.File("lib.shl");
  // A library with the single entry NAME, for the extract cases below.
  ASSERT_EQ(Lib({"create", lib, "NAME=" + input}).code, 0);
  const std::string notALibrary = Make("plain.txt", "just text");
  struct Refusal {
    const char* shows;
    std::vector<std::string> args;
    int code;
  };
  // Code 2 marks usage errors; code 1 marks bad input, such as a 16-byte name, a missing file or a
  // file that is not a library.
  const std::vector<Refusal> cases = {
      {"a name of 16 bytes", {"create", folder.File("x.shl"), "SIXTEEN_LETTERS_=" + input}, 1},
      {"an input that is missing", {"create", folder.File("x.shl"), "A=" + folder.File("none")}, 1},
      {"no chunks", {"create", folder.File("x.shl")}, 2},
      {"a chunk without '='", {"create", folder.File("x.shl"), input}, 2},
      {"a chunk without a name", {"create", folder.File("x.shl"), "=" + input}, 2},
      {"a name no entry bears", {"extract", lib, "OTHER", folder.File("out")}, 1},
      {"extract from something else", {"extract", notALibrary, "NAME", folder.File("out")}, 1},
      {"list of something else", {"list", notALibrary}, 1},
      {"list of a missing file", {"list", folder.File("none")}, 1},
      {"extract without OUT", {"extract", lib, "NAME"}, 2},
      {"an unknown action", {"pack", lib}, 2},
      {"no action", {}, 2},
  };
  for (const Refusal& row : cases) {
    SCOPED_TRACE(row.shows);
    EXPECT_EQ(Lib(row.args).code, row.code);
  }
  // x.shl and out are the outputs of the refusals; neither may exist afterwards.
  std::string ignored;
  EXPECT_FALSE(ReadBytes(folder.File("x.shl"), ignored)) << "nothing written on a refusal";
  EXPECT_FALSE(ReadBytes(folder.File("out"), ignored));
}

TEST_F(LibCommand, HelpForEachAction) {
  for (const char* action : {"--help", "create", "list", "extract"}) {
    SCOPED_TRACE(action);
    std::vector<std::string> args{action};
    // Help must work alone and after each action.
    if (std::string(action) != "--help") args.push_back("--help");
    const Outcome help = Lib(args);
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("usage: shlkit lib"), std::string::npos);
  }
}

}  // namespace
