// Printing to files (TEXTSHELL_PRINTER=file:FOLDER) through the terminal backend's spooler: each
// document a new numbered file holding the print job's stream; a folder that cannot take them
// is a printer that is not ready; a stopped document leaves no file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "platform/spooler.h"
#include "platform/spooler_glyphs.h"
#include "platform/terminal_backend.h"
#include "shell/print_document.h"
#include "tests/print/paper.h"
#include "tests/support/test_platform.h"

namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class FilePrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/file_printer_XXXXXX";
    folder_ = mkdtemp(pattern);
    setenv("TEXTSHELL_PRINTER", ("file:" + folder_.string()).c_str(), 1);
    StartTestPlatform();
  }
  void TearDown() override {
    unsetenv("TEXTSHELL_PRINTER");
    StartTestPlatform();
    fs::remove_all(folder_);
  }
  fs::path folder_;
};

// The four documents of a manual, with the PC's box, letter and symbol glyphs (80h and above).
const char* const kManual[] = {
    "\xC9\xCD\xCD\xBB Menu \xC9\xCD\xBB\n^EP",
    "Quick start: \x81\x84\x94 \x10 go\n^EP \nPage two \xB0\xB1\xB2\xDB\n^EP",
    "Instructions \xE1\xE6 \x9C 5\n^EP \nTwo\n^EP \nThree \xFE\n^EP",
    "Products \x03\x04\x05\x06 \xAE\xAF\n^EP",
};

TEST_F(FilePrinterTest, EachDocumentIsTheSpoolersStreamInTheNextNewFile) {
  // A file already there is never written over: numbering goes on after the highest.
  std::ofstream(folder_ / "0007.txt") << "printed yesterday";
  std::ofstream(folder_ / "notes.txt") << "not a print";
  std::vector<std::string> expected;
  for (const char* text : kManual) {
    StartTestPlatform();  // the memory printer records the document's bytes
    TextDocument recorded = PreparedDocument(text);
    ASSERT_EQ(PrintDocument(recorded), 0);
    std::string stream;
    AppendPcGlyphs(stream, HeadlessPrinterBytes().data(), HeadlessPrinterBytes().size());
    expected.push_back(stream);
  }
  StartTestPlatform();
  PrintOnTheSpooler();
  ASSERT_EQ(PrinterReady(), 1);
  for (const char* text : kManual) {
    TextDocument document = PreparedDocument(text);
    ASSERT_EQ(PrintDocument(document), 0);
  }
  EXPECT_EQ(Names(folder_), (std::vector<std::string>{"0007.txt", "0008.txt", "0009.txt", "0010.txt", "0011.txt",
                                                      "notes.txt"}));
  EXPECT_EQ(ReadWhole(folder_ / "0007.txt"), "printed yesterday");
  for (size_t i = 0; i < expected.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%04zu.txt", 8 + i);
    EXPECT_EQ(ReadWhole(folder_ / name), expected[i]) << name;
  }
  // The glyphs are the PC's, in UTF-8: the first document's corner and line.
  EXPECT_EQ(ReadWhole(folder_ / "0008.txt").find("     \xE2\x95\x94\xE2\x95\x90\xE2\x95\x90\xE2\x95\x97 Menu"),
            PaperTop().size());
}

TEST_F(FilePrinterTest, NumberingStartsAtOne) {
  PrintOnTheSpooler();
  SpoolerWrite("one\r\n", 5);
  SpoolerEndDocument(false);
  EXPECT_EQ(Names(folder_), std::vector<std::string>{"0001.txt"});
  EXPECT_EQ(ReadWhole(folder_ / "0001.txt"), "one\r\n");
}

TEST_F(FilePrinterTest, FolderThatCannotTakeFilesIsNoReadyPrinter) {
  std::ofstream(folder_ / "plain") << "a file";
  const struct {
    const char* name;
    std::string setting;
    int ready;
  } cases[] = {
      {"the folder", "file:" + folder_.string(), 1},
      {"a missing folder", "file:" + (folder_ / "missing").string(), 0},
      {"a file, not a folder", "file:" + (folder_ / "plain").string(), 0},
      {"no folder at all", "file:", 0},
  };
  PrintOnTheSpooler();
  for (const auto& c : cases) {
    setenv("TEXTSHELL_PRINTER", c.setting.c_str(), 1);
    EXPECT_EQ(PrinterReady(), c.ready) << c.name;
  }
  if (geteuid() != 0) {  // the superuser writes anywhere
    fs::create_directory(folder_ / "locked");
    chmod((folder_ / "locked").c_str(), 0500);
    setenv("TEXTSHELL_PRINTER", ("file:" + (folder_ / "locked").string()).c_str(), 1);
    EXPECT_EQ(PrinterReady(), 0) << "a folder without write permission";
  }
}

TEST_F(FilePrinterTest, StoppedDocumentLeavesNoFile) {
  PrintOnTheSpooler();
  SpoolerWrite("half a document\r\n", 17);
  EXPECT_EQ(Names(folder_).size(), 1u) << "the file is there while the document prints";
  SpoolerEndDocument(true);  // ESC
  EXPECT_TRUE(Names(folder_).empty());

  ASSERT_NE(EndAProgramMidDocument(), -1);
  EXPECT_TRUE(Names(folder_).empty()) << "the program ended in the middle of a document";
}

}  // namespace
