// shlkit pack and unpack, run in-process.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "loader/bload.h"
#include "tests/support/test_platform.h"
#include "tests/loader/temp_folder.h"
#include "tests/loader/test_data.h"
#include "tools/encode/lzh_encoder.h"
#include "tools/commands/shlkit_commands.h"

namespace {

// Runs the pack and unpack commands in-process through their int(int, char**) entry points, each
// test in a temporary folder of its own. SetUp starts the test platform and makes the folder;
// TearDown removes it and resets the far heap to its default size. Command captures stdout and
// stderr around one call, so a test checks the exit code and both texts together. The cases cover
// a pack and unpack round trip that BLoad must also read, the usage and help texts, and failures
// that must leave no output file behind.
class PackCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTestPlatform();
    folder = MakeTempFolder();
    // MakeTempFolder reports a failed mkdtemp as an empty path, with which In would give bare
    // names relative to the working directory.
    ASSERT_FALSE(folder.path.empty());
  }
  void TearDown() override {
    RemoveTempFolder(folder);
    FarHeapSetSize(kDefaultFarHeapBytes);  // the blocks BLoad handed over, as the program's end would
  }

  std::string In(const std::string& name) const { return (folder.path / name).string(); }

  TempFolder folder;
};

struct CommandRun {
  int code = -1;
  std::string out;
  std::string err;
};

// Arguments are taken by value so that data() gives the writable char pointers argv needs,
// pointing into strings that outlive the call; argv has no trailing null, and argc is its size.
CommandRun Command(int (*command)(int, char**), std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  CommandRun run;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  run.code = command(static_cast<int>(argv.size()), argv.data());
  run.out = testing::internal::GetCapturedStdout();
  run.err = testing::internal::GetCapturedStderr();
  return run;
}

TEST_F(PackCommands, PackThenUnpackGivesTheBytesBack) {
  const std::string text = SampleText(20000);
  WriteFile(folder, "manual.txt", text);

  const CommandRun pack = Command(CmdPack, {In("manual.txt"), In("MANUAL.SHL")});
  EXPECT_EQ(pack.code, 0) << pack.err;
  const std::string packed = ReadFile(In("MANUAL.SHL"));
  EXPECT_EQ(packed.substr(0, 6), std::string("CMP1\x02\x00", 6));
  EXPECT_LT(packed.size(), text.size());

  StartTestPlatform();
  FarPtr block;
  // BLoad returns the count of bytes it loaded, here the 20,000 of the text.
  ASSERT_EQ(BLoad(In("MANUAL.SHL").c_str(), block), text.size()) << "the shell loads it";
  EXPECT_TRUE(std::string(reinterpret_cast<const char*>(block.block), block.size) == text);

  const CommandRun unpack = Command(CmdUnpack, {In("MANUAL.SHL"), In("back.txt")});
  EXPECT_EQ(unpack.code, 0) << unpack.err;
  EXPECT_TRUE(ReadFile(In("back.txt")) == text);

  // A stored file unpacks to itself; packing a packed file packs its contents again.
  EXPECT_EQ(Command(CmdUnpack, {In("manual.txt"), In("same.txt")}).code, 0);
  EXPECT_TRUE(ReadFile(In("same.txt")) == text);
  EXPECT_EQ(Command(CmdPack, {In("MANUAL.SHL"), In("again.shl")}).code, 0);
  // Pack decodes a packed input before packing it, so the result matches the first pack byte for
  // byte.
  EXPECT_TRUE(ReadFile(In("again.shl")) == packed);
}

TEST_F(PackCommands, UsageAndHelp) {
  struct Row {
    const char* what;
    int (*command)(int, char**);
    std::vector<std::string> args;
    int code;
    const char* expectOut;  // text that stdout must hold
    const char* expectErr;  // text that stderr must hold
  };
  const Row rows[] = {
      {"pack --help", CmdPack, {"--help"}, 0, "usage: shlkit pack IN OUT", ""},
      {"unpack --help", CmdUnpack, {"a", "--help"}, 0, "usage: shlkit unpack IN OUT", ""},
      {"pack without OUT", CmdPack, {"a"}, 2, "", "shlkit pack: missing OUT"},
      {"unpack without arguments", CmdUnpack, {}, 2, "", "shlkit unpack: missing IN and OUT"},
      {"pack with three", CmdPack, {"a", "b", "c"}, 2, "", "shlkit pack: extra operand 'c'"},
  };
  // The expected texts are found with find, and an empty one is found in any output, so "" leaves
  // that stream unchecked.
  for (const Row& row : rows) {
    const CommandRun run = Command(row.command, row.args);
    EXPECT_EQ(run.code, row.code) << row.what;
    EXPECT_NE(run.out.find(row.expectOut), std::string::npos) << row.what << ": " << run.out;
    EXPECT_NE(run.err.find(row.expectErr), std::string::npos) << row.what << ": " << run.err;
  }
}

TEST_F(PackCommands, BadInputWritesNothing) {
  WriteFile(folder, "noise.bin", RandomBytes(65535, 9));
  // A "CMP1" file that far memory cannot hold twice is decoded from its handle, which the
  // loader refuses; one longer than the shell loads is refused before it is read.
  const std::string header = std::string("CMP1\x02\x00", 6) + std::string("\x0A\x00\x00\x00\x01\x00\x00\x00", 8);
  // Both files share a header with an uncompressed length of 10 and a compressed length of 1; they
  // differ only in their bodies, 60,000 zero bytes against 400,000.
  WriteFile(folder, "handle.shl", header + std::string(60000, '\0'));
  WriteFile(folder, "huge.shl", header + std::string(400000, '\0'));

  struct Row {
    const char* what;
    int (*command)(int, char**);
    const char* in;
    const char* expectErr;
    // The handle row sets 100,000 bytes, less than twice its file of 60,014 bytes.
    uint32_t heapBytes = kDefaultFarHeapBytes;
  };
  const Row rows[] = {
      {"pack, missing input", CmdPack, "absent.txt", "cannot load"},
      {"unpack, missing input", CmdUnpack, "absent.shl", "cannot load"},
      {"pack, result too large for the shell", CmdPack, "noise.bin", "the shell loads at most 65535"},
      {"unpack, refused by the loader", CmdUnpack, "handle.shl", "handle.shl: WritePtr - unsupported ptr type\n",
       100000},
      {"unpack, longer than the shell loads", CmdUnpack, "huge.shl",
       "huge.shl: more than the 65535 bytes that this command reads\n"},
  };
  for (const Row& row : rows) {
    FarHeapSetSize(row.heapBytes);
    const CommandRun run = Command(row.command, {In(row.in), In("out.bin")});
    EXPECT_EQ(run.code, 1) << row.what;
    EXPECT_NE(run.err.find(row.expectErr), std::string::npos) << row.what << ": " << run.err;
    // Every row writes to the same out.bin, so a file left by one failing row would also fail the
    // rows after it.
    EXPECT_FALSE(std::filesystem::exists(In("out.bin"))) << row.what;
    StartTestPlatform();
  }
}

}  // namespace
