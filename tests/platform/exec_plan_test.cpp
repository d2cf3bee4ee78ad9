// What the terminal backend's exec runs, on files made for each case: a native program runs as
// itself whatever stand-in it is offered; a DOS program runs as its caller's stand-in when that
// is a native program, else on the DOS machine, or nothing runs and the plan says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/terminal_dos.h"

namespace {

const std::string kMzProgram = std::string("MZ\x90\x00", 4) + std::string(60, '\0');
const std::string kNativeScript = "#!/bin/sh\nexit 0\n";

enum class Runs { Itself, StandIn, DosMachine, Nothing };

struct PlanCase {
  const char* name;
  const char* program;  // a file of the fixture's folder
  const char* standIn;  // likewise; "" offers none
  bool emulatorInstalled;
  Runs runs;
};

void PrintTo(const PlanCase& c, std::ostream* out) { *out << c.name; }

class ExecPlanTest : public ::testing::TestWithParam<PlanCase> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/exec_plan_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    Write("GAME.EXE", kMzProgram, 0644);      // as copied from DOS media: no execute bit
    Write("TOOL.EXE", kNativeScript, 0755);   // a native program under a DOS name
    Write("viewer", kNativeScript, 0755);
    Write("DOSVIEW.EXE", kMzProgram, 0755);   // executable, but itself a DOS program
    Write("unrunnable", kNativeScript, 0644);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void Write(const std::string& name, const std::string& bytes, mode_t mode) const {
    std::ofstream(folder_ + "/" + name, std::ios::binary) << bytes;
    ASSERT_EQ(chmod((folder_ + "/" + name).c_str(), mode), 0);
  }
  std::string Path(const char* name) const { return *name == '\0' ? std::string() : folder_ + "/" + name; }

  std::string folder_;
};

TEST_P(ExecPlanTest, RunsTheStandInOnlyForADosProgram) {
  const PlanCase& c = GetParam();
  const std::vector<std::string> args = {"start", "LAST.SHL"};
  const DosHost host{c.emulatorInstalled ? "/usr/bin/dosbox" : "", true};
  const ExecPlan plan = PlanExec(Path(c.program), args, Path(c.standIn), host);
  switch (c.runs) {
    case Runs::Itself:
    case Runs::StandIn:
      EXPECT_EQ(plan.program, Path(c.runs == Runs::Itself ? c.program : c.standIn));
      EXPECT_EQ(plan.argv, args);
      EXPECT_EQ(plan.folder, "") << "runs where the caller is";
      EXPECT_FALSE(plan.ownWindow);
      EXPECT_EQ(plan.refusal, "");
      break;
    case Runs::DosMachine:
      EXPECT_EQ(plan.program, "/usr/bin/dosbox");
      ASSERT_FALSE(plan.argv.empty());
      EXPECT_EQ(plan.argv.back(), "EXIT");
      EXPECT_EQ(plan.folder, folder_) << "the program's folder is drive C";
      EXPECT_TRUE(plan.ownWindow);
      EXPECT_EQ(plan.refusal, "");
      break;
    case Runs::Nothing:
      EXPECT_EQ(plan.program, "");
      EXPECT_TRUE(plan.argv.empty());
      EXPECT_NE(plan.refusal.find("no DOS machine is installed"), std::string::npos) << plan.refusal;
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExecPlanTest,
    ::testing::Values(PlanCase{"NativeWithoutStandIn", "TOOL.EXE", "", true, Runs::Itself},
                      PlanCase{"NativeIgnoresTheStandIn", "TOOL.EXE", "viewer", true, Runs::Itself},
                      PlanCase{"DosRunsTheStandIn", "GAME.EXE", "viewer", true, Runs::StandIn},
                      PlanCase{"DosRunsTheStandInWithoutAnEmulator", "GAME.EXE", "viewer", false, Runs::StandIn},
                      PlanCase{"DosWithoutStandIn", "GAME.EXE", "", true, Runs::DosMachine},
                      PlanCase{"DosStandInIsNoHelp", "GAME.EXE", "DOSVIEW.EXE", true, Runs::DosMachine},
                      PlanCase{"UnrunnableStandIn", "GAME.EXE", "unrunnable", true, Runs::DosMachine},
                      PlanCase{"MissingStandIn", "GAME.EXE", "gone", true, Runs::DosMachine},
                      PlanCase{"DosWithNothingToRunIt", "GAME.EXE", "", false, Runs::Nothing}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
