#include "tools/commands/command_line.h"

#include <algorithm>
#include <cstring>
#include <getopt.h>

#include "platform/escaped.h"
#include "tools/commands/shlkit_io.h"
#include "tools/screen/screen_png.h"

namespace {

// getopt_long's codes: 1 for an operand (the optstring starts with '-'), 'h', ':' and '?'
// are its own; the help and each option of the table get one above the characters.
constexpr int kHelpCode = 256;
constexpr int kFirstOptionCode = 257;
constexpr size_t kListColumn = 28;  // where the summaries start in a list of commands

std::string LastWord(const std::string& path) {
  const size_t blank = path.rfind(' ');
  return blank == std::string::npos ? path : path.substr(blank + 1);
}

// The operands' names, without "..." and the brackets of optional ones.
std::vector<std::string> OperandNames(const CommandTable& table) {
  std::vector<std::string> names;
  const std::string operands = table.operands == nullptr ? "" : table.operands;
  size_t start = 0;
  while (start < operands.size()) {
    size_t end = operands.find(' ', start);
    if (end == std::string::npos) end = operands.size();
    std::string name = operands.substr(start, end - start);
    if (name.size() > 3 && name.compare(name.size() - 3, 3, "...") == 0) name.resize(name.size() - 3);
    if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    if (!name.empty()) names.push_back(name);
    start = end + 1;
  }
  return names;
}

// "A", "A and B", "A, B and C".
std::string Listed(const std::vector<std::string>& words, const char* last) {
  std::string text;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += i + 1 == words.size() ? std::string(" ") + last + " " : ", ";
    text += words[i];
  }
  return text;
}

std::vector<std::string> SubcommandNames(const CommandTable& table) {
  std::vector<std::string> names;
  for (const Subcommand& sub : table.subcommands) names.push_back(LastWord(sub.table->path));
  return names;
}

// How the first operand of a command with subcommands is called in messages: "command".
std::string SubcommandWord(const CommandTable& table) {
  const std::vector<std::string> names = OperandNames(table);
  std::string word = names.empty() ? "subcommand" : names.front();
  for (char& c : word) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return word;
}

// True when --help or -h stands among `args` before a "--".
bool AsksForHelp(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--") return false;
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

std::string OptionWord(const OptionRow& option) {
  return std::string("--") + option.name + (option.value != nullptr ? std::string(" ") + option.value : "");
}

// The option that getopt_long's optopt names, as typed: "--out", "-x"; empty when unknown.
std::string OptionNamed(const CommandTable& table, int code) {
  if (code == kHelpCode || code == 'h') return code == 'h' ? "-h" : "--help";
  if (code >= kFirstOptionCode && code - kFirstOptionCode < static_cast<int>(table.options.size()))
    return std::string("--") + table.options[code - kFirstOptionCode].name;
  if (code > 0 && code < 256) return std::string("-") + static_cast<char>(code);
  return {};
}

std::string ListLine(const CommandTable& table) {
  std::string brief = LastWord(table.path);
  if (!table.subcommands.empty()) {
    brief += " ";
    const std::vector<std::string> names = SubcommandNames(table);
    for (size_t i = 0; i < names.size(); ++i) brief += (i > 0 ? "|" : "") + names[i];
  } else {
    if (table.operands != nullptr && table.operands[0] != '\0') brief += std::string(" ") + table.operands;
    for (const OptionRow& option : table.options)
      if (option.required) brief += " " + OptionWord(option);
  }
  std::string line = "  " + brief;
  line.append(line.size() < kListColumn + 2 ? kListColumn + 2 - line.size() : 3, ' ');
  return line + (table.summary != nullptr ? table.summary : "") + "\n";
}

void PrintUsageLines(const CommandTable& table, std::FILE* to) {
  const char* lead = "usage: ";
  for (const std::string& line : UsageLines(table)) {
    std::fprintf(to, "%s%s\n", lead, line.c_str());
    lead = "       ";
  }
}

}  // namespace

bool CommandLine::Has(std::string_view name) const {
  for (const auto& [given, value] : options)
    if (given == name) return true;
  return false;
}

std::string CommandLine::Value(std::string_view name) const {
  std::string found;
  for (const auto& [given, value] : options)
    if (given == name) found = value;
  return found;
}

std::vector<std::string> UsageLines(const CommandTable& table) {
  std::vector<std::string> lines;
  if (!table.subcommands.empty() && !table.listsSubcommands) {
    for (const Subcommand& sub : table.subcommands)
      for (const std::string& line : UsageLines(*sub.table)) lines.push_back(line);
    return lines;
  }
  std::string line = table.path;
  if (table.operands != nullptr && table.operands[0] != '\0') line += std::string(" ") + table.operands;
  if (table.listsSubcommands) {
    // Its own options stand alone: "shlkit --version".
    lines.push_back(line);
    for (const OptionRow& option : table.options) lines.push_back(std::string(table.path) + " " + OptionWord(option));
    return lines;
  }
  for (const OptionRow& option : table.options) {
    if (option.required) line += " " + OptionWord(option);
    else if (option.excludesPrevious && !line.empty() && line.back() == ']') line.insert(line.size() - 1, "|" + OptionWord(option));
    else line += " [" + OptionWord(option) + "]";
  }
  lines.push_back(line);
  return lines;
}

void PrintHelp(const CommandTable& table, std::FILE* to) {
  PrintUsageLines(table, to);
  if (table.listsSubcommands) {
    std::fputc('\n', to);
    for (const Subcommand& sub : table.subcommands) std::fputs(ListLine(*sub.table).c_str(), to);
  }
  for (const char* paragraph : table.help) {
    std::fputc('\n', to);
    std::fputs(paragraph, to);
  }
  if (table.offersPictures && !PngOutputBuiltIn()) std::fprintf(to, "Note: %s.\n", kNoPngOutput);
}

int UsageError(const CommandTable& table, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", table.path, Escaped(why).c_str());
  PrintUsageLines(table, stderr);
  return kExitBadUsage;
}

int ParseCommandLine(const CommandTable& table, int argc, char** argv, CommandLine& line) {
  std::vector<option> longOptions;
  longOptions.push_back({"help", no_argument, nullptr, kHelpCode});
  for (size_t i = 0; i < table.options.size(); ++i)
    longOptions.push_back({table.options[i].name, table.options[i].value != nullptr ? required_argument : no_argument,
                           nullptr, kFirstOptionCode + static_cast<int>(i)});
  longOptions.push_back({nullptr, 0, nullptr, 0});
  // getopt_long reorders what it is given: a copy, with the command's name where it looks
  // for the program's.
  std::vector<char*> args;
  args.push_back(const_cast<char*>(table.path));
  args.insert(args.end(), argv, argv + argc);
  args.push_back(nullptr);
  const int count = argc + 1;
  // '-': operands come back in order, whatever POSIXLY_CORRECT says; '+': a command with
  // subcommands stops at the first. ':': a missing value is told apart, and getopt_long
  // itself prints nothing.
  const char* shortOptions = table.subcommands.empty() ? "-:h" : "+:h";
  optind = 0;  // a whole new scan: getopt_long keeps its state between calls
  opterr = 0;
  line = CommandLine{};
  bool help = false;
  std::string problem;
  for (;;) {
    // Operands come back in place, never moved: the word that getopt_long reads is here.
    const char* word = args[optind == 0 ? 1 : optind];
    const int code = getopt_long(count, args.data(), shortOptions, longOptions.data(), nullptr);
    if (code == -1) break;
    if (code == 1) {
      line.operands.push_back(optarg);
    } else if (code == 'h' || code == kHelpCode) {
      help = true;
    } else if (code == ':') {
      if (problem.empty()) problem = "option '" + OptionNamed(table, optopt) + "' needs a value";
    } else if (code == '?') {
      if (!problem.empty()) continue;
      const std::string named = OptionNamed(table, optopt);
      if (optopt >= kHelpCode) problem = "option '" + named + "' takes no value";
      else if (!named.empty() && named.size() < std::strlen(word)) problem = "unknown option '" + named + "' in '" + word + "'";
      else if (!named.empty()) problem = "unknown option '" + named + "'";
      else problem = std::string("unknown option '") + word + "'";  // long, or a prefix of several
    } else {
      line.options.emplace_back(table.options[code - kFirstOptionCode].name, optarg != nullptr ? optarg : "");
    }
  }
  // After "--", or from a subcommand's name on: operands all.
  for (int i = optind; i < count; ++i) line.operands.push_back(args[i]);

  // --help anywhere before "--" is help, also where getopt_long took it for an option's
  // value ("--out --help"). A command with subcommands has not read theirs: --help among
  // them counts only when this command cannot go on (otherwise it is the subcommand's).
  if (table.subcommands.empty()) help = help || AsksForHelp(std::vector<std::string>(argv, argv + argc));
  if (help || (!problem.empty() && !table.subcommands.empty() && AsksForHelp(line.operands))) {
    PrintHelp(table, stdout);
    return kExitDone;
  }
  if (!problem.empty()) return UsageError(table, problem);
  const int given = static_cast<int>(line.operands.size());
  if (given < table.minOperands) {
    const std::vector<std::string> names = OperandNames(table);
    std::vector<std::string> missing;
    for (int i = given; i < table.minOperands; ++i) missing.push_back(names[std::min<size_t>(i, names.size() - 1)]);
    std::string why = "missing " + Listed(missing, "and");
    if (!table.subcommands.empty()) why += " (" + Listed(SubcommandNames(table), "or") + ")";
    return UsageError(table, why);
  }
  if (table.maxOperands != kAnyNumber && given > table.maxOperands)
    return UsageError(table, "extra operand '" + line.operands[table.maxOperands] + "'");
  for (size_t i = 0; i < table.options.size(); ++i) {
    const OptionRow& option = table.options[i];
    if (option.required && !line.Has(option.name)) return UsageError(table, OptionWord(option) + " is required");
    if (option.excludesPrevious && i > 0 && line.Has(option.name) && line.Has(table.options[i - 1].name))
      return UsageError(table, std::string("--") + table.options[i - 1].name + " and --" + option.name +
                                  " exclude each other");
  }
  return kGoOn;
}

int RunSubcommand(const CommandTable& table, const CommandLine& line) {
  if (line.operands.empty()) {
    const std::string why = "missing " + OperandNames(table).front() + " (" + Listed(SubcommandNames(table), "or") + ")";
    return UsageError(table, why);
  }
  const std::string& name = line.operands.front();
  std::vector<std::string> rest(line.operands.begin() + 1, line.operands.end());
  for (const Subcommand& sub : table.subcommands) {
    if (LastWord(sub.table->path) != name) continue;
    std::vector<char*> argv;
    for (std::string& arg : rest) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return sub.run(static_cast<int>(rest.size()), argv.data());
  }
  if (AsksForHelp(rest)) {
    PrintHelp(table, stdout);
    return kExitDone;
  }
  return UsageError(table, "unknown " + SubcommandWord(table) + " '" + name + "'");
}

int RunCommandWithSubcommands(const CommandTable& table, int argc, char** argv) {
  CommandLine line;
  const int parsed = ParseCommandLine(table, argc, argv, line);
  return parsed != kGoOn ? parsed : RunSubcommand(table, line);
}
