// DOS programs started on a DOS machine emulator: which files are DOS programs, the command
// tail DOS builds, and the emulator's command line or the reason it is not run. Pure: the
// caller gathers the facts about the file and the host (dos_host.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What the file to start holds, as far as deciding goes.
struct ProgramFile {
  bool regular = false;
  uint64_t size = 0;
  std::string head;  // its first bytes (4 are enough)
};

// DOS loads at most this much as a COM image.
constexpr uint64_t kLargestComImage = 65280;
// A command tail holds at most this many characters after its length byte.
constexpr size_t kLongestCommandTail = 126;

// True for a regular file that begins with "MZ" or "ZM", or a .EXE (in any letter case)
// that is neither an ELF file nor a script and is small enough for DOS's COM loader.
bool IsDosProgram(const std::string& name, const ProgramFile& file);

// True for an 8.3 name ending .EXE or .COM, in DOS's characters, none that the DOS machine's
// command line would act on.
bool IsDosProgramName(const std::string& name);

// The DOS device that `name` stands for (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, CLOCK$, in
// any letter case, with or without an extension), as DOS names it; empty for any other name.
// DOS opens the device, never a file, by such a name.
std::string DosDeviceNamed(const std::string& name);

// The elements after args[0], each after one blank, as DOS passes them; uncapped.
std::string DosCommandTail(const std::vector<std::string>& args);

// What the host offers the DOS machine.
struct DosHost {
  std::string emulator;  // the emulator's path; empty when none is installed
  bool display = false;  // somewhere for its window
};

// True when DISPLAY or WAYLAND_DISPLAY is set, or the user chose an SDL video driver.
bool HostHasDisplay(const char* display, const char* waylandDisplay, const char* sdlVideoDriver);

struct DosStart {
  std::vector<std::string> argv;  // the emulator's, when it can run
  std::string refusal;            // otherwise one line saying why not
};

// The emulator's command line for `name` (the program's own name, no folder) in the current
// directory, mounted as drive C, with the command tail of `args`; or why it cannot be run.
// The emulator reads the user's own settings and none from the current directory.
DosStart PlanDosStart(const std::string& name, const std::vector<std::string>& args, const DosHost& host);
