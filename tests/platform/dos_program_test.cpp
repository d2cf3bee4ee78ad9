// Which files are DOS programs, and what the DOS machine is asked to do with them: tables of
// the pure decisions behind the terminal backend's exec.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/dos_program.h"

namespace {

// Rows give ProgramFile as a flag, a size and the file's first bytes. The DirectoryWithMz row sets
// the flag false and is never DOS.
struct FileCase {
  const char* name;
  std::string fileName;
  ProgramFile file;
  bool dos;
};

// Makes gtest print only the row's name on failure instead of dumping its bytes.
void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

class DosProgramFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(DosProgramFile, IsRecognisedAsDosLoadsIt) {
  const FileCase& c = GetParam();
  EXPECT_EQ(IsDosProgram(c.fileName, c.file), c.dos);
}

// Four bytes without an MZ or ZM mark, standing for a COM image stored under a name ending in
// .EXE.
const std::string kComCode = "\xB4\x4C\xCD\x21";  // mov ah,4Ch; int 21h

// The table shows the rules. An MZ or ZM start is DOS under any name and size. An unmarked file is
// DOS only when its name ends in .EXE in either case and it is at most 65280 bytes, so one more
// byte refuses it. ELF or script starts, .COM or no extension, and a ".EXE" that is only a folder
// part are not DOS. The ELF literal is split so the hex escape does not swallow the "E".
INSTANTIATE_TEST_SUITE_P(
    Table, DosProgramFile,
    ::testing::Values(
        FileCase{"MzExe", "GAME.EXE", {true, 5000, "MZ\x90\x00"}, true},
        FileCase{"ZmExe", "GAME.EXE", {true, 5000, "ZM\x90\x00"}, true},
        FileCase{"MzUnderAnyName", "GAME", {true, 300000, "MZab"}, true},
        FileCase{"LargeMzStillDos", "GAME.EXE", {true, 400000, "MZab"}, true},
        FileCase{"ComImageNamedExe", "GAME.EXE", {true, 4, kComCode}, true},
        FileCase{"ComImageSmallLetters", "game.exe", {true, 4, kComCode}, true},
        FileCase{"ComImageAtTheLimit", "GAME.EXE", {true, 65280, kComCode}, true},
        FileCase{"ComImageOneByteTooLarge", "GAME.EXE", {true, 65281, kComCode}, false},
        FileCase{"EmptyExe", "GAME.EXE", {true, 0, ""}, true},
        FileCase{"ElfNamedExe", "GAME.EXE", {true, 16000, "\x7F" "ELF"}, false},
        FileCase{"ScriptNamedExe", "GAME.EXE", {true, 20, "#!/bin/sh"}, false},
        FileCase{"ComImageWithoutExe", "GAME.COM", {true, 4, kComCode}, false},
        FileCase{"NoExtension", "game", {true, 4, kComCode}, false},
        FileCase{"DirectoryWithMz", "GAME.EXE", {false, 0, "MZ"}, false},
        FileCase{"ExeInTheFolderName", "GAME.EXE/x", {true, 4, kComCode}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Accepted names have a base of one to eight characters, one dot and .EXE or .COM in any case. $ ~
// ! # & _ ' pass, while the name made of ( ) - @ ^ ` { } fails. Blanks, %, <, a second dot, a
// trailing blank, a NUL and non-ASCII bytes all fail.
TEST(DosProgramName, EightThreeWithAnExtensionDosRuns) {
  const std::vector<std::pair<std::string, bool>> table = {
      {"GAME.EXE", true},     {"game.exe", true},      {"G.COM", true},        {"EIGHTBYT.EXE", true},
      {"A1_$~!#&.EXE", true}, {"(X)-@^`{}.EXE", false}, {"X'Y.EXE", true},      {"NINEBYTES.EXE", false},
      {".EXE", false},        {"GAME", false},         {"GAME.BAT", false},    {"GAME.EX", false},
      {"GAME.EXEX", false},   {"GA ME.EXE", false},    {"GA%ME.EXE", false},   {"GA<E.EXE", false},
      {"A.B.EXE", false},     {"GAME.EXE ", false},    {std::string("GA\0E.EXE", 8), false},
      {"G\xC3\xA4.EXE", false},
  };
  // The row built with an explicit length of 8 keeps its embedded NUL, which a plain literal would
  // cut off.
  for (const auto& [name, valid] : table) EXPECT_EQ(IsDosProgramName(name), valid) << name;
}

// DOS opens its device by any of these names, whatever the letter case or extension.
TEST(DosDeviceName, DevicesWhateverTheCaseOrExtension) {
  // The part before the extension is compared in any case and the device is returned in capitals.
  // Only COM1 to COM9 and LPT1 to LPT9 count, so COM0, COM10 and a bare LPT give "". Longer or
  // shorter names and the empty string give "" as well.
  const std::vector<std::pair<std::string, std::string>> table = {
      {"CON.EXE", "CON"},   {"con.exe", "CON"},      {"Nul", "NUL"},        {"AUX.COM", "AUX"},
      {"prn.exe", "PRN"},   {"COM1.EXE", "COM1"},    {"com9.exe", "COM9"},  {"LPT1.EXE", "LPT1"},
      {"lpt9", "LPT9"},     {"CLOCK$.EXE", "CLOCK$"}, {"clock$.com", "CLOCK$"},
      {"COM0.EXE", ""},     {"COM10.EXE", ""},       {"LPT.EXE", ""},       {"CONS.EXE", ""},
      {"XCON.EXE", ""},     {"CLOCK.EXE", ""},       {"GAME.EXE", ""},      {"", ""},
  };
  for (const auto& [name, device] : table) EXPECT_EQ(DosDeviceNamed(name), device) << name;
}

// The first element is never included. Each later argument follows one blank, so an empty argument
// still adds its blank: "", then "x", gives two blanks before x.
TEST(DosCommandTail, EachArgumentAfterOneBlank) {
  EXPECT_EQ(DosCommandTail({"start"}), "");
  EXPECT_EQ(DosCommandTail({}), "");
  EXPECT_EQ(DosCommandTail({"start", "/DETOUR", "/NODR"}), " /DETOUR /NODR");
  EXPECT_EQ(DosCommandTail({"start", "two words", "", "x"}), " two words  x");
}

// Any one non-empty value is enough. Empty strings count as unset, just like null.
TEST(HostDisplay, AnyOfTheThreeGivesOne) {
  EXPECT_FALSE(HostHasDisplay(nullptr, nullptr, nullptr));
  EXPECT_FALSE(HostHasDisplay("", "", ""));
  EXPECT_TRUE(HostHasDisplay(":0", nullptr, nullptr));
  EXPECT_TRUE(HostHasDisplay(nullptr, "wayland-0", nullptr));
  EXPECT_TRUE(HostHasDisplay(nullptr, nullptr, "dummy"));
}

// The refusal rows show the two fields: an empty emulator path means no DOS machine is installed,
// and false means no display.
const DosHost kHost{"/usr/bin/dosbox", true};

TEST(DosStartPlan, TheEmulatorRunsTheProgramFromDriveCAndEnds) {
  const DosStart start = PlanDosStart("game.exe", {"start", "-level", "3", "/DETOUR", "/NODR"}, kHost);
  EXPECT_EQ(start.refusal, "");
  // The user's own settings only (none from the data folder), without their start-up commands.
  const std::vector<std::string> expected = {"/usr/bin/dosbox", "-userconf", "-conf", "/dev/null", "-noautoexec",
                                             "-c", "MOUNT C .", "-c", "C:", "-c",
                                             "C:\\GAME.EXE -level 3 /DETOUR /NODR", "-c", "EXIT"};
  EXPECT_EQ(start.argv, expected);
}

// 125 characters plus the leading blank make a tail of 126, the most DOS takes. argv[10] is the
// command that runs the program.
TEST(DosStartPlan, ATailOf126CharactersStillRuns) {
  const std::string argument(125, 'a');  // with its blank, 126
  const DosStart start = PlanDosStart("GAME.EXE", {"start", argument}, kHost);
  EXPECT_EQ(start.refusal, "");
  ASSERT_EQ(start.argv.size(), 13u);
  EXPECT_EQ(start.argv[10], "C:\\GAME.EXE " + argument);
}

struct RefusalCase {
  const char* name;
  std::string program;
  std::vector<std::string> args;
  DosHost host;
  std::string refusal;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class DosStartRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Every refusal leaves argv empty, so nothing can be started from a refused plan.
TEST_P(DosStartRefusal, SaysWhyAndRunsNothing) {
  const RefusalCase& c = GetParam();
  const DosStart start = PlanDosStart(c.program, c.args, c.host);
  EXPECT_EQ(start.refusal, c.refusal);
  EXPECT_TRUE(start.argv.empty());
}

const std::string kIsDos = "GAME.EXE is a DOS program, ";
// Shared by the refusals for characters DOS's command line treats as redirection, pipes, expansion
// or line ends.
const std::string kActedOn = ", which the DOS machine's command line would act on";

// The control character in the message appears as the escape \x0A rather than a raw line break.
// 126 characters of argument plus the blank make the refused tail of 127.
INSTANTIATE_TEST_SUITE_P(
    Table, DosStartRefusal,
    ::testing::Values(
        RefusalCase{"NameTooLong", "NINEBYTES.EXE", {"start"}, kHost,
                    "NINEBYTES.EXE is a DOS program, but its name is not a DOS program's (up to 8 letters or "
                    "digits, then .EXE or .COM)"},
        RefusalCase{"NameWithPercent", "%PATH%.EXE", {"start"}, kHost,
                    "%PATH%.EXE is a DOS program, but its name is not a DOS program's (up to 8 letters or digits, "
                    "then .EXE or .COM)"},
        RefusalCase{"InputRedirection", "GAME.EXE", {"start", "<CON", "/DETOUR"}, kHost,
                    kIsDos + "and the argument \"<CON\" holds '<'" + kActedOn},
        RefusalCase{"OutputRedirection", "GAME.EXE", {"start", "x>MENU.SHL"}, kHost,
                    kIsDos + "and the argument \"x>MENU.SHL\" holds '>'" + kActedOn},
        RefusalCase{"Pipe", "GAME.EXE", {"start", "a|b"}, kHost, kIsDos + "and the argument \"a|b\" holds '|'" + kActedOn},
        RefusalCase{"Expansion", "GAME.EXE", {"start", "%PATH%"}, kHost,
                    kIsDos + "and the argument \"%PATH%\" holds '%'" + kActedOn},
        RefusalCase{"LineEndStartsAnotherCommand", "GAME.EXE", {"start", "x\nDEL *.*"}, kHost,
                    kIsDos + "and the argument \"x\\x0ADEL *.*\" holds a control character" + kActedOn},
        RefusalCase{"TailOf127", "GAME.EXE", {"start", std::string(126, 'a')}, kHost,
                    kIsDos + "and its command tail is 127 characters; DOS takes at most 126"},
        RefusalCase{"NoEmulator", "GAME.EXE", {"start"}, DosHost{"", true},
                    kIsDos + "and no DOS machine is installed: install the dosbox package"},
        RefusalCase{"NoDisplay", "GAME.EXE", {"start"}, DosHost{"/usr/bin/dosbox", false},
                    kIsDos + "and the DOS machine has no display: neither DISPLAY nor WAYLAND_DISPLAY is set"},
        RefusalCase{"DeviceName", "con.exe", {"start"}, kHost,
                    "con.exe is a DOS program, but DOS takes its name for the device CON and would not run the "
                    "file"},
        RefusalCase{"NameWithBlank", "GA ME.EXE", {"start"}, kHost,
                    "GA ME.EXE is a DOS program, but its name is not a DOS program's (up to 8 letters or digits, "
                    "then .EXE or .COM)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The first element is the caller's own name and is not passed on, so it is not checked.
TEST(DosStartPlan, TheFirstElementIsNotPartOfTheTail) {
  // "a<b|c%" would be refused anywhere in the tail, but as the first element it is neither checked
  // nor passed on.
  const DosStart start = PlanDosStart("GAME.EXE", {"a<b|c%", "x"}, kHost);
  EXPECT_EQ(start.refusal, "");
  ASSERT_EQ(start.argv.size(), 13u);
  EXPECT_EQ(start.argv[10], "C:\\GAME.EXE x");
}

}  // namespace
