#include "platform/dos_program.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

std::string Upper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

bool EndsWithExe(const std::string& name) {
  return name.size() >= 4 && Upper(name.substr(name.size() - 4)) == ".EXE";
}

bool StartsWith(const std::string& bytes, const char* prefix) { return bytes.rfind(prefix, 0) == 0; }

// Letters, digits and the punctuation DOS allows in names, less '%', which the DOS machine's
// command line expands.
bool IsDosNameCharacter(char ch) {
  return std::isalnum(static_cast<unsigned char>(ch)) || std::strchr("!#$&'()-@^_`{}~", ch) != nullptr;
}

bool IsDosNamePart(const std::string& part, size_t longest) {
  if (part.empty() || part.size() > longest) return false;
  for (const char ch : part)
    if (ch == '\0' || !IsDosNameCharacter(ch)) return false;
  return true;
}

// The DOS machine's command line redirects at '<', '>' and '|', expands '%NAME%', and ends the
// line at a line end; a control byte would reach the program as something else.
const char* CharacterActedOn(const std::string& argument) {
  for (const char ch : argument) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '<') return "'<'";
    if (ch == '>') return "'>'";
    if (ch == '|') return "'|'";
    if (ch == '%') return "'%'";
    if (byte < 0x20 || byte == 0x7F) return "a control character";
  }
  return nullptr;
}

std::string Spelled(const std::string& bytes) {
  std::string out;
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace

bool IsDosProgram(const std::string& name, const ProgramFile& file) {
  if (!file.regular) return false;
  if (StartsWith(file.head, "MZ") || StartsWith(file.head, "ZM")) return true;
  if (!EndsWithExe(name)) return false;
  if (StartsWith(file.head, "\x7F" "ELF") || StartsWith(file.head, "#!")) return false;
  return file.size <= kLargestComImage;
}

bool IsDosProgramName(const std::string& name) {
  const size_t dot = name.find('.');
  if (dot == std::string::npos) return false;
  const std::string extension = Upper(name.substr(dot + 1));
  return IsDosNamePart(name.substr(0, dot), 8) && (extension == "EXE" || extension == "COM");
}

std::string DosDeviceNamed(const std::string& name) {
  const std::string stem = Upper(name.substr(0, name.find('.')));
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CLOCK$"})
    if (stem == device) return stem;
  const bool numbered = stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) &&
                        stem[3] >= '1' && stem[3] <= '9';
  return numbered ? stem : std::string();
}

std::string DosCommandTail(const std::vector<std::string>& args) {
  std::string tail;
  for (size_t i = 1; i < args.size(); ++i) tail += " " + args[i];
  return tail;
}

bool HostHasDisplay(const char* display, const char* waylandDisplay, const char* sdlVideoDriver) {
  const auto set = [](const char* value) { return value != nullptr && *value != '\0'; };
  return set(display) || set(waylandDisplay) || set(sdlVideoDriver);
}

DosStart PlanDosStart(const std::string& name, const std::vector<std::string>& args, const DosHost& host) {
  DosStart start;
  const std::string program = Spelled(name) + " is a DOS program, ";
  if (!IsDosProgramName(name)) {
    start.refusal = program + "but its name is not a DOS program's (up to 8 letters or digits, then .EXE or .COM)";
    return start;
  }
  if (const std::string device = DosDeviceNamed(name); !device.empty()) {
    start.refusal = program + "but DOS takes its name for the device " + device + " and would not run the file";
    return start;
  }
  for (size_t i = 1; i < args.size(); ++i) {
    if (const char* acted = CharacterActedOn(args[i])) {
      start.refusal = program + "and the argument \"" + Spelled(args[i]) + "\" holds " + acted +
                      ", which the DOS machine's command line would act on";
      return start;
    }
  }
  const std::string tail = DosCommandTail(args);
  if (tail.size() > kLongestCommandTail) {
    start.refusal = program + "and its command tail is " + std::to_string(tail.size()) + " characters; DOS takes at most " +
                    std::to_string(kLongestCommandTail);
    return start;
  }
  if (host.emulator.empty()) {
    start.refusal = program + "and no DOS machine is installed: install the dosbox package";
    return start;
  }
  if (!host.display) {
    start.refusal = program + "and the DOS machine has no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return start;
  }
  // Only the user's own settings are read: "-userconf" reads (or first writes) them, and a
  // "-conf" of nothing stands in for them where they cannot be written, so the emulator never
  // falls back on a dosbox.conf in the data folder, which could set its ports, modem or
  // mounts. Their start-up commands are skipped: they could mount drive C elsewhere. The
  // program is named with its drive and folder, so a name such as DIR.EXE is not taken for
  // the command of that name; EXIT ends the emulator with the program.
  start.argv = {host.emulator, "-userconf", "-conf", "/dev/null", "-noautoexec", "-c", "MOUNT C .", "-c", "C:",
                "-c", "C:\\" + Upper(name) + tail, "-c", "EXIT"};
  return start;
}
