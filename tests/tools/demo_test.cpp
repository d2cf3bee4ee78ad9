// The bundled demo: its data folder passes shlkit check without a finding, its screens are
// whole, and its game reports the arguments that the shell passes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/tools/tool_run.h"

namespace {

// The demo counts as built when MENU.SHL exists in DEMO_FOLDER. The folder tests skip without it,
// while the game test below runs either way.
bool DemoBuilt() {
  struct stat info;
  return stat((std::string(DEMO_FOLDER) + "/MENU.SHL").c_str(), &info) == 0;
}

TEST(Demo, FolderHasNeitherErrorsNorWarnings) {
  if (!DemoBuilt()) GTEST_SKIP() << "the demo folder " << DEMO_FOLDER << " is not built";
  // A clean check writes nothing to standard output. Its summary line goes to standard error,
  // which is where the count of findings is looked for.
  const ToolResult result = RunShlkit({"check", DEMO_FOLDER});
  EXPECT_EQ(result.exitCode, 0) << result.out;
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("0 errors, 0 warnings"), std::string::npos) << result.err;
}

// What a data folder holds, and nothing else: the folder is the one the README sends users to.
TEST(Demo, FolderHoldsOnlyTheDataFolder) {
  if (!DemoBuilt()) GTEST_SKIP() << "the demo folder " << DEMO_FOLDER << " is not built";
  std::set<std::string> names;
  // Every entry is collected by name, subfolders included, so any extra entry makes the set
  // comparison fail.
  for (const auto& entry : std::filesystem::directory_iterator(DEMO_FOLDER)) names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"BKGND.SHL", "MENU.SHL", "QUICK.SHL", "INSTRUCT.SHL", "PRODUCTS.SHL",
                                          "ORDER.SHL", "NAME.SHL", "LAST.SHL", "TXTVIEW.EXE", "DEMO.EXE"}));
}

TEST(Demo, StoresSomeFilesAndPacksOthers) {
  if (!DemoBuilt()) GTEST_SKIP() << "the demo folder " << DEMO_FOLDER << " is not built";
  const std::string folder = DEMO_FOLDER;
  const std::vector<std::string> packed = {"BKGND.SHL", "INSTRUCT.SHL", "PRODUCTS.SHL"};
  const std::vector<std::string> stored = {"MENU.SHL", "QUICK.SHL", "ORDER.SHL"};
  // Packed files begin with the four bytes CMP1, and stored files must not, so a file packed by
  // mistake fails here.
  for (const std::string& name : packed) EXPECT_EQ(ReadTestFile(folder + "/" + name).substr(0, 4), "CMP1") << name;
  for (const std::string& name : stored) EXPECT_NE(ReadTestFile(folder + "/" + name).substr(0, 4), "CMP1") << name;
  // NAME.SHL holds exactly these four bytes, with no line end.
  EXPECT_EQ(ReadTestFile(folder + "/NAME.SHL"), "DEMO");
  const ToolResult listing = RunShlkit({"lib", "list", folder + "/LAST.SHL"});
  EXPECT_EQ(listing.exitCode, 0);
  EXPECT_NE(listing.out.find("ENDSCN.SCN"), std::string::npos);
  EXPECT_NE(listing.out.find("lzss"), std::string::npos) << listing.out;
}

TEST(Demo, GameReportsItsArgumentsWithoutATerminal) {
  // Run without a terminal. The report gives the path as passed and numbers each argument from 1,
  // with slash options passed on unchanged.
  const ToolResult result = RunProgram(DEMO_GAME_PATH, {"hello", "/DETOUR", "/NODR"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, std::string("Emberfall was started as ") + DEMO_GAME_PATH +
                            " with 3 arguments:\n1: hello\n2: /DETOUR\n3: /NODR\n");
}

}  // namespace
