/*
 * A throwaway data folder and helpers for running `start` in-process. DataFolder makes a fresh
 * temporary folder, makes it the current directory and, when destroyed, goes back to the previous
 * one and deletes it. WriteWorkingSet fills the folder with the seven files the shell loads, which
 * tests then overwrite or remove one by one. RunShell passes the arguments to ShellRun after the
 * program name and records the ProcessEnded that stops the run. Row and ScreenShows read the
 * resulting screen.
 */
#include "shell_fixture.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "shell/shell_run.h"

DataFolder::DataFolder() {
  char pattern[] = "/tmp/shell-test-XXXXXX";
  // mkdtemp fills in the XXXXXX inside `pattern`, so the result must be copied into path_ before
  // `pattern` goes out of scope.
  path_ = mkdtemp(pattern);
  char here[4096];
  previous_ = getcwd(here, sizeof here);
  // RunShell passes no folder, so the shell must find its files in the current directory; any
  // failure aborts the whole test binary.
  if (chdir(path_.c_str()) != 0) std::abort();
}

DataFolder::~DataFolder() {
  // Changing back first means the process is never left inside the folder being deleted.
  if (chdir(previous_.c_str()) != 0) std::abort();
  const std::string command = "rm -rf '" + path_ + "'";
  if (std::system(command.c_str()) != 0) std::abort();
}

void DataFolder::Write(const std::string& name, const std::string& bytes) {
  std::ofstream(path_ + "/" + name, std::ios::binary) << bytes;
}

void DataFolder::Remove(const std::string& name) { unlink((path_ + "/" + name).c_str()); }

std::string TestBackground() {
  std::string image = "SCREEN\x1a";
  // 2000 cells are 80 columns by 25 rows at two bytes each, after the 7-byte prefix: 4007 bytes in
  // all.
  for (int cell = 0; cell < 2000; ++cell) image += "\xb0\x17";
  return image;
}

void WriteWorkingSet(DataFolder& folder) {
  folder.Write("BKGND.SHL", TestBackground());
  folder.Write("MENU.SHL", "Main menu text\r\n^EP\r\n");
  folder.Write("QUICK.SHL", "Quick notes\r\n^EP\r\n");
  // Three pages, each ended by ^EP.
  folder.Write("INSTRUCT.SHL", "Instructions one\r\n^EP\r\nInstructions two\r\n^EP\r\nInstructions three\r\n^EP\r\n");
  folder.Write("PRODUCTS.SHL", "Products list\r\n^EP\r\n");
  folder.Write("ORDER.SHL", "Order form\r\n^EP\r\n");
  folder.Write("NAME.SHL", "GAME");
}

ShellEnding RunShell(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"start"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers point into `all`, which lives until this function returns, past the ShellRun
  // call.
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  ShellEnding run;
  try {
    ShellRun(static_cast<int>(all.size()), argv.data());
  } catch (const ProcessEnded& end) {
    run.ended = true;
    run.end = end;
  }
  return run;
}

std::string Row(int row) { return ScreenRowText(row); }

bool ScreenShows(const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (Row(row).find(text) != std::string::npos) return true;
  return false;
}
