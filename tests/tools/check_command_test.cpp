// shlkit check: each fault of a document at its line and column, and the faults of a data
// folder that would stop the shell or the viewer.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "tests/tools/tool_run.h"

namespace {

// One finding a document case looks for: a finding matches when it starts with "PATH:LINE:COL:
// severity: " and contains `words` anywhere after that.
struct Expected {
  const char* place;    // "LINE:COL"
  const char* severity;  // "error" or "warning"
  const char* words;     // part of the text
};

// One document checked on its own; because `expected` lists every finding, the test also compares
// the count of findings with it.
struct DocumentCase {
  const char* name;
  const char* file;  // the name decides the role: MENU.SHL is the menu
  std::string bytes;
  std::vector<Expected> expected;  // all the findings, no more
};

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::string Lines(int count) {
  std::string out;
  for (int i = 1; i <= count; ++i) out += "line " + std::to_string(i) + "\r\n";
  return out;
}

// Findings are lines "PATH:LINE:COL: severity: text"; only those of `path` count.
std::vector<std::string> FindingsOf(const std::string& out) {
  // Keeps every non-empty line of the output in order. The caller matches each expected finding by
  // its path prefix, and it compares the total count with the expected count.
  std::vector<std::string> findings;
  for (const std::string& line : SplitLines(out))
    if (!line.empty()) findings.push_back(line);
  return findings;
}

// Each case writes its document, runs the check on that one file, and requires that every expected
// finding appears, that no other finding appears, and that the exit code is 1 exactly when some
// expected finding is an error.
TEST(CheckDocument, FindsEachFaultAtItsLineAndColumn) {
  // Expected findings are matched in any order, so a case may list them unsorted, as "no spare
  // last byte" does. The NUL case passes an explicit length of 15 so that the embedded '\0' and
  // the text after it stay in the string.
  const std::vector<DocumentCase> cases = {
      {"a clean document", "DOC.SHL", "^CE^FG1Title\r\nText with 50%% off.\r\n^EP\r\n", {}},
      {"a 40th page end", "DOC.SHL", Repeat("A^EP\r\n", 40), {{"40:2", "error", "Too many TextPresenter() pages. --> 40\" (a text has at most 39 pages)"}}},
      {"39 page ends are allowed", "DOC.SHL", Repeat("A^EP\r\n", 39), {}},
      {"a lone percent sign", "DOC.SHL", "Save\r\n50% now\r\n^EP\r\n", {{"2:3", "error", "a lone %"}}},
      {"a lone percent sign after a pair", "DOC.SHL", "%%%x\r\n^EP\r\n", {{"1:3", "error", "a lone %"}}},
      {"a centred line too long for the print buffer",
       "DOC.SHL",
       "^CE" + std::string(300, 'x') + "\r\n^EP\r\n",
       {{"1:4", "error", "Print buffer string too long!"}}},
      {"an unrecognised code", "DOC.SHL", "Hello ^QQthere\r\n^EP\r\n", {{"1:7", "warning", "unrecognised code ^QQ"}}},
      {"a page end in small letters",
       "DOC.SHL",
       "One\r\n^ep\r\n^EP\r\n",
       {{"2:1", "warning", "unrecognised code ^ep: it shows nothing, and the text goes on after its two letters "
                           "(codes are written in capitals)"}}},
      {"a colour that is not a hexadecimal digit", "DOC.SHL", "^FGzred\r\n^EP\r\n", {{"1:4", "warning", "'z' counts as 0"}}},
      {"a position with a blank among its digits", "DOC.SHL", "^GX0 5x\r\n^EP\r\n", {{"1:5", "warning", "takes 3 hexadecimal digits"}}},
      {"text after the last page end", "DOC.SHL", "Page\r\n^EP\r\n\r\nlost words\r\n", {{"4:1", "warning", "never shown"}}},
      {"notes after ^XX past the last page end are meant", "DOC.SHL", "Page\r\n^EP\r\n^XX\r\nnotes\r\n", {}},
      {"the order form's tail is never printed", "ORDER.SHL", "Form\r\n^EP\r\nmore\r\n", {{"3:1", "warning", "never printed"}}},
      {"a page taller than the window",
       "DOC.SHL",
       Lines(21) + "^EP\r\n",
       {{"21:1", "warning", "page 1 is taller than the window: this line lands on row 23"}}},
      {"the second page too tall",
       "DOC.SHL",
       "short\r\n^EP\r\n" + Lines(20) + "^GY018more\r\n^EP\r\n",
       {{"23:7", "warning", "page 2 is taller than the window: this line lands on row 24"}}},
      {"twenty lines fit", "DOC.SHL", Lines(20) + "^EP\r\n", {}},
      {"a long paragraph wraps into too many rows",
       "DOC.SHL",
       Repeat("word ", 300) + "\r\n^EP\r\n",
       {{"1:1401", "warning", "page 1 is taller than the window"}}},
      {"no spare last byte",
       "DOC.SHL",
       "Hello\r\n^EP",
       {{"2:3", "warning", "the last byte ('P') is never shown"},
        {"2:1", "warning", "a code cut off by the end of the text"},
        {"2:2", "error", "no page end (^EP)"}}},
      {"a NUL byte in the text", "DOC.SHL", std::string("Hi\0there\r\n^EP\r\n", 15), {{"1:3", "warning", "NUL byte"}, {"1:2", "error", "no page end"}}},
      {"UTF-8 once per line",
       "DOC.SHL",
       "Caf\xC3\xA9 cr\xC3\xA8me\r\n\xE2\x95\x94\r\n^EP\r\n",
       {{"1:4", "warning", "\"\xC3\xA9\" looks like UTF-8"}, {"2:1", "warning", "\"\xE2\x95\x94\" looks like UTF-8"}}},
      {"PC characters are not mistaken for UTF-8", "DOC.SHL", "\x82t\xC9\xCD\xBB \xB0\xB1 \xC3\xC4\xB4\r\n^EP\r\n", {}},
      {"a document without a page end", "DOC.SHL", "Hello\r\n", {{"1:6", "error", "no page end (^EP)"}}},
      {"the menu without a page end", "MENU.SHL", "1 Go\r\n", {{"1:5", "error", "the menu has no page end"}}},
      {"the menu ending before its page end",
       "MENU.SHL",
       "1 Go\r\n^XX\r\n^EP\r\n",
       {{"2:1", "error", "^XX before the menu's page end"}}},
      {"the menu shows only its first page",
       "MENU.SHL",
       "1 Go\r\n^EP\r\nSecond\r\n^EP\r\n",
       {{"3:1", "warning", "the menu shows only its first page"}}},
  };
  // One folder serves every case. Later cases overwrite a file of the same name, such as DOC.SHL.
  // The returned path is the one the findings begin with.
  const std::string folder = MakeTestFolder();
  for (const DocumentCase& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    const std::string path = WriteTestFile(folder, testCase.file, testCase.bytes);
    const ToolResult result = RunShlkit({"check", path});
    const std::vector<std::string> findings = FindingsOf(result.out);
    bool anError = false;
    for (const Expected& expected : testCase.expected) {
      // For example, "/tmp/…/DOC.SHL:2:3: error: ". The severity is part of the prefix, so a
      // warning cannot stand for an expected error at the same place.
      const std::string start = path + ":" + expected.place + ": " + expected.severity + ": ";
      bool found = false;
      for (const std::string& finding : findings)
        if (finding.compare(0, start.size(), start) == 0 && finding.find(expected.words) != std::string::npos) found = true;
      EXPECT_TRUE(found) << "expected " << start << "..." << expected.words << "\ngot:\n" << result.out;
      // Warnings alone leave this false, so a case with only warnings expects exit code 0.
      anError = anError || std::string(expected.severity) == "error";
    }
    // Equal counts mean no finding beyond the expected ones. A finding reported twice would also
    // raise the count and fail here.
    EXPECT_EQ(findings.size(), testCase.expected.size()) << result.out;
    EXPECT_EQ(result.exitCode, anError ? 1 : 0) << result.out << result.err;
  }
  RemoveTestFolder(folder);
}

// A packed file is checked as the text it unpacks to. Files the shell could not load are reported
// by path alone, with no line or column, and the check goes on to the remaining paths.
TEST(CheckDocument, ReadsPackedDocumentsAndReportsLoadFailures) {
  const std::string folder = MakeTestFolder();
  const std::string plain = WriteTestFile(folder, "plain.shl", "50% off\r\n^EP\r\n");
  const std::string packed = folder + "/PACKED.SHL";
  // The pack must succeed first. The packed copy's finding at 1:3 is the '%' of "50% off", which
  // is column 3.
  ASSERT_EQ(RunShlkit({"pack", plain, packed}).exitCode, 0);
  const ToolResult fromPacked = RunShlkit({"check", packed});
  EXPECT_EQ(fromPacked.exitCode, 1);
  EXPECT_NE(fromPacked.out.find(packed + ":1:3: error: a lone %"), std::string::npos) << fromPacked.out;

  // "CMP1" of compression type 0 and an empty file stop the shell in BLoad; the check goes on.
  const std::string typeZero =
      WriteTestFile(folder, "ZERO.SHL", std::string("CMP1\x00\x00\x05\x00\x00\x00\x05\x00\x00\x00hello", 19));
  const std::string empty = WriteTestFile(folder, "EMPTY.SHL", "");
  const std::string good = WriteTestFile(folder, "GOOD.SHL", "Fine\r\n^EP\r\n");
  // Four paths go into one run. GOOD.SHL adds nothing, so the three findings come out in the order
  // the other paths were given. NONE.SHL is never written.
  const ToolResult failures = RunShlkit({"check", typeZero, empty, good, folder + "/NONE.SHL"});
  EXPECT_EQ(failures.exitCode, 1);
  const std::vector<std::string> findings = FindingsOf(failures.out);
  ASSERT_EQ(findings.size(), 3u) << failures.out;
  EXPECT_EQ(findings[0], typeZero + ": error: loading it stops the shell with \"BLoad() - Unrecognized/Supported compression\"");
  EXPECT_EQ(findings[1], empty + ": error: loading it stops the shell with \"Can't get memory!\"");
  EXPECT_EQ(findings[2], folder + "/NONE.SHL: error: no such folder or file");
  // The summary of counts is written to standard error, not to the findings on standard output.
  EXPECT_NE(failures.err.find("3 errors, 0 warnings"), std::string::npos) << failures.err;
  RemoveTestFolder(folder);
}

// A data folder in which nothing is wrong, for the cases to spoil one thing at a time.
class CheckFolder : public ::testing::Test {
 protected:
  // Rows 1 to 24 are 1920 cells (24 × 80) of character B0h with attribute 17h. Row 25 adds 80
  // blanks, for 2000 cells or 4000 bytes in all.
  void SetUp() override {
    folder = MakeTestFolder();
    // Row 25 blank: it belongs to the footer.
    std::string cells;
    for (int i = 0; i < 1920; ++i) cells += std::string("\xB0\x17", 2);
    for (int i = 0; i < 80; ++i) cells += std::string(" \x17", 2);
    background = ScreenImageFile(cells);
    WriteTestFile(folder, "BKGND.SHL", background);
    for (const char* name : {"MENU.SHL", "PRODUCTS.SHL", "INSTRUCT.SHL", "QUICK.SHL", "ORDER.SHL"})
      WriteTestFile(folder, name, "Some text\r\n^EP\r\n");
    WriteTestFile(folder, "NAME.SHL", "GAME");
    // The game, the viewer and the library are all present and sound, so any finding in a case
    // comes from the one thing that case spoils.
    Executable("GAME.EXE");
    Executable("TXTVIEW.EXE");
    Library(background, "ENDSCN.SCN", true);
  }
  void TearDown() override { RemoveTestFolder(folder); }

  // Writes a one-line shell script with mode 0755. The cases call this to put a removed or
  // downgraded program back.
  void Executable(const std::string& name) {
    chmod(WriteTestFile(folder, name, "#!/bin/sh\n").c_str(), 0755);
  }
  // Writes the chunk to a temporary chunk.bin, has shlkit create LAST.SHL holding it under `name`
  // (compressed when `lzss` is set), then deletes chunk.bin. The cases rely on each call leaving
  // only this one chunk in the library. A failing ASSERT returns only from this helper.
  void Library(const std::string& chunk, const std::string& name, bool lzss) {
    const std::string scn = WriteTestFile(folder, "chunk.bin", chunk);
    ASSERT_EQ(RunShlkit({"lib", "create", folder + "/LAST.SHL", name + "=" + scn + (lzss ? ":lzss" : "")}).exitCode, 0);
    std::remove(scn.c_str());
  }
  // Checks the whole folder, not a single file.
  ToolResult Check() { return RunShlkit({"check", folder}); }

  // `background` keeps the sound background image so that cases can cut it short or restore it.
  std::string folder;
  std::string background;
};

// The fixture as built must give exit code 0 and print nothing at all.
TEST_F(CheckFolder, AWholeFolderHasNoFindings) {
  const ToolResult result = Check();
  EXPECT_EQ(result.exitCode, 0) << result.out;
  EXPECT_EQ(result.out, "");
}

// The renamed files must still be found, so lower-case and mixed-case names give no finding.
TEST_F(CheckFolder, FindsFilesAsDosDoesInAnyLetterCase) {
  std::rename((folder + "/MENU.SHL").c_str(), (folder + "/menu.shl").c_str());
  std::rename((folder + "/GAME.EXE").c_str(), (folder + "/game.exe").c_str());
  std::rename((folder + "/LAST.SHL").c_str(), (folder + "/Last.Shl").c_str());
  const ToolResult result = Check();
  EXPECT_EQ(result.exitCode, 0) << result.out;
  EXPECT_EQ(result.out, "");
}

struct FolderFault {
  const char* name;
  std::string finding;  // the one line expected, the folder written as {}
};

// The cases run in order on one fixture. Each spoils one thing, expects exactly that one line with
// exit code 1, and then usually restores the folder. Where a case does not restore, the next case
// overwrites the same file, so the order matters.
TEST_F(CheckFolder, ReportsWhatWouldStopTheShellOrTheViewer) {
  const auto expectOnly = [&](const std::string& finding) {
    std::string expected = finding;
    // Every "{}" in the expected line is replaced with the folder's path.
    for (size_t at = expected.find("{}"); at != std::string::npos; at = expected.find("{}")) expected.replace(at, 2, folder);
    const ToolResult result = Check();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, expected + "\n");
  };
  {
    SCOPED_TRACE("a missing document");
    std::remove((folder + "/QUICK.SHL").c_str());
    expectOnly("{}/QUICK.SHL: error: missing: the shell stops with \"SHELL ERROR : Can't load file QUICK.SHL.\"");
    WriteTestFile(folder, "QUICK.SHL", "Some text\r\n^EP\r\n");
  }
  {
    SCOPED_TRACE("a game name with a line end");
    // This is not restored here. The next two cases overwrite NAME.SHL as well, and the eight-byte
    // case puts "GAME" back.
    WriteTestFile(folder, "NAME.SHL", "GAME\r\n");
    expectOnly("{}/NAME.SHL: error: the game's name \"GAME\\r\\n\" holds a blank, a line end, a control byte or "
               "\"/\": the shell would start \"GAME\\r\\n.EXE\" (write the name alone, with no line end)");
  }
  {
    SCOPED_TRACE("a game name with a slash");
    WriteTestFile(folder, "NAME.SHL", "../GAME");
    expectOnly("{}/NAME.SHL: error: the game's name \"../GAME\" holds a blank, a line end, a control byte or "
               "\"/\": the shell would start \"../GAME.EXE\" (write the name alone, with no line end)");
  }
  {
    SCOPED_TRACE("a game name of nine bytes");
    WriteTestFile(folder, "NAME.SHL", "NINEBYTES");
    // Nine bytes is one over the eight the shell accepts. Only the length is reported, not the
    // missing NINEBYTES.EXE.
    expectOnly("{}/NAME.SHL: error: 9 bytes; the shell stops with \"SHELL ERRROR : Executable name longer than 8 "
               "characters.\"");
  }
  {
    SCOPED_TRACE("a game name of eight bytes whose game is missing");
    // Eight bytes passes the length rule, so the only finding is the missing game.
    WriteTestFile(folder, "NAME.SHL", "EIGHTBYT");
    expectOnly("{}/EIGHTBYT.EXE: error: missing: the game cannot be started");
    WriteTestFile(folder, "NAME.SHL", "GAME");
  }
  {
    SCOPED_TRACE("a game that may not be run");
    // Mode 0644 drops the execute bit from the script game. Mode 0755 restores it.
    chmod((folder + "/GAME.EXE").c_str(), 0644);
    expectOnly("{}/GAME.EXE: error: not executable: the game cannot be started");
    chmod((folder + "/GAME.EXE").c_str(), 0755);
  }
  {
    SCOPED_TRACE("a background one byte short");
    // 4006 bytes, one short of the 4007 the message gives: 7 header bytes and 4000 bytes of cells.
    WriteTestFile(folder, "BKGND.SHL", background.substr(0, 4006));
    expectOnly("{}/BKGND.SHL: error: 4006 bytes: the background is a ScreenImage of 4007 (a 7-byte header and 4000 "
               "bytes of cells)");
    WriteTestFile(folder, "BKGND.SHL", background);
  }
  {
    SCOPED_TRACE("a menu without its page end");
    WriteTestFile(folder, "MENU.SHL", "Menu\r\n");
    expectOnly("{}/MENU.SHL:1:5: error: the menu has no page end (^EP): it never waits for a key and is drawn again "
               "and again");
    WriteTestFile(folder, "MENU.SHL", "Some text\r\n^EP\r\n");
  }
  {
    SCOPED_TRACE("no viewer");
    std::remove((folder + "/TXTVIEW.EXE").c_str());
    expectOnly("{}/TXTVIEW.EXE: error: missing: the closing screen's viewer cannot be started");
    Executable("TXTVIEW.EXE");
  }
  {
    SCOPED_TRACE("a closing screen one byte short");
    // From here on, each case rewrites or removes LAST.SHL, so none of them restores it.
    Library(background.substr(0, 4006), "ENDSCN.SCN", true);
    expectOnly("{}/LAST.SHL: error: ENDSCN.SCN fills 4006 bytes; the closing screen is a ScreenImage of 4007");
  }
  {
    SCOPED_TRACE("a stored closing screen is as good");
    // An uncompressed chunk of the right size gives no finding.
    Library(background, "ENDSCN.SCN", false);
    EXPECT_EQ(Check().exitCode, 0);
  }
  {
    SCOPED_TRACE("a library without the closing screen");
    Library(background, "OTHER.SCN", true);
    expectOnly("{}/LAST.SHL: error: the viewer stops with \"Error loading TEXT_SCEENS\": no chunk ENDSCN.SCN, or its "
               "data is cut short");
  }
  {
    SCOPED_TRACE("a file that is no library");
    // A plain-text file in place of a library.
    WriteTestFile(folder, "LAST.SHL", "not a library at all");
    expectOnly("{}/LAST.SHL: error: the viewer stops with \"TXTVIEW ERROR : Header on zk_vlib.\" (chunk ENDSCN.SCN)");
  }
  {
    SCOPED_TRACE("no library");
    // The last case deletes the library. TearDown then removes the whole folder.
    std::remove((folder + "/LAST.SHL").c_str());
    expectOnly("{}/LAST.SHL: error: missing: the viewer stops with \"TXTVIEW ERROR : Error openning file.\"");
  }
}

// Row 25 of the background under the footers: each mode's footer that covers anything but
// blanks there is named with the columns it covers. The menu's footer writes columns 5-28 and
// 61-74; the paged one 5-23, "Page 2 of 2" at 35-45 and 60-74; the one-page one ("Press any
// key to continue.", centred) 27-53.
struct FooterCase {
  // A mode and its files appear in the expected line only where row 25 is covered.
  const char* name;
  // The test pads this to 80 columns with blanks.
  std::string row25;   // from column 1, blanks after it
  // With 1 page, QUICK.SHL is listed under anykey mode. With 2 pages, it is listed under paged
  // mode.
  int quickPages;      // QUICK.SHL's pages; the other documents have one
  std::vector<std::string> findings;  // the folder written as {}
};

// Each case keeps rows 1 to 24 of the fixture's background and writes row 25 in attribute 4Eh.
// Only the characters decide what is blank. For example, "Status: ready" fills columns 1 to 13.
// The menu's footer covers 5 to 28, so columns 5-7 ("us:") and 9-13 ("ready") are reported, and
// the blank at column 8 splits the range.
TEST_F(CheckFolder, WarnsWhereAFooterCoversTheBackgroundsRow25) {
  const std::string covers = ": not blank, and the footer of the ";
  const std::string belongs = " is written over it; row 25 belongs to the footer";
  const std::vector<FooterCase> table = {
      {"StatusLineUnderTheMenusFooter", "Status: ready", 1,
       {"{}/BKGND.SHL: warning: row 25, columns 5-7, 9-13" + covers + "menu mode ({}/MENU.SHL)" + belongs}},
      {"UnderThePageNumberAndTheOnePageFooter", std::string(35, ' ') + "X", 2,
       {"{}/BKGND.SHL: warning: row 25, column 36" + covers + "paged mode ({}/QUICK.SHL)" + belongs,
        "{}/BKGND.SHL: warning: row 25, column 36" + covers + "anykey mode ({}/PRODUCTS.SHL, {}/INSTRUCT.SHL)" +
            belongs}},
      {"AWholeRow", std::string(80, '='), 1,
       {"{}/BKGND.SHL: warning: row 25, columns 5-28, 61-74" + covers + "menu mode ({}/MENU.SHL)" + belongs,
        "{}/BKGND.SHL: warning: row 25, columns 27-53" + covers +
            "anykey mode ({}/PRODUCTS.SHL, {}/INSTRUCT.SHL, {}/QUICK.SHL)" + belongs}},
      {"CellsNoFooterWrites", std::string(78, ' ') + "OK", 2, {}},
      {"ColouredBlanksAreBlanks", std::string(80, ' '), 2, {}},
  };
  for (const FooterCase& c : table) {
    SCOPED_TRACE(c.name);
    // Offset 7 skips the header. 1920 × 2 bytes is exactly rows 1 to 24.
    std::string cells = background.substr(7, 1920 * 2);
    const std::string row = c.row25 + std::string(80 - c.row25.size(), ' ');
    for (const char ch : row) cells += std::string(1, ch) + "\x4E";
    WriteTestFile(folder, "BKGND.SHL", ScreenImageFile(cells));
    // QUICK.SHL is rewritten in every case with `quickPages` page ends, which decides the mode it
    // falls under.
    WriteTestFile(folder, "QUICK.SHL", Repeat("Some text\r\n^EP\r\n", c.quickPages));
    const ToolResult result = Check();
    // Footer findings are warnings, so the exit code stays 0 even when some are expected.
    EXPECT_EQ(result.exitCode, 0) << result.out;
    std::string expected;
    for (std::string line : c.findings) {
      for (size_t at = line.find("{}"); at != std::string::npos; at = line.find("{}")) line.replace(at, 2, folder);
      expected += line + "\n";
    }
    EXPECT_EQ(result.out, expected);
  }
}

// A DOS program needs no execute bit but the DOS machine: a note names it, a warning says when
// no dosbox is on PATH. The PATH here holds a stand-in dosbox or none, whatever is installed.
struct DosFolderCase {
  // One data folder's game, viewer and PATH, and the exact findings they must give.
  const char* name;
  const char* gameName;                // NAME.SHL
  // Empty means the game is written as the fixture's executable script instead.
  std::string gameBytes;               // written without the execute bit
  std::string viewerBytes;             // empty: the fixture's executable viewer
  bool dosMachine;                     // a dosbox on PATH
  // The check's exit code.
  int exitCode;
  std::vector<std::string> findings;   // the folder written as {}
  // Null means no settings file is written.
  const char* settingsFile = nullptr;  // the DOS machine's settings, written in the folder under this name
};

// Each case writes NAME.SHL and the game. It then points PATH at a folder holding an executable
// dosbox, or at an empty one, for the check alone. Afterwards it restores PATH and removes the
// game and any settings file, so the next case starts from the fixture.
TEST_F(CheckFolder, DosProgramsAreNamedAndNeedTheDosMachine) {
  // Six header bytes beginning "MZ" plus 90 NUL bytes, 96 in all. The explicit length keeps the
  // NULs.
  const std::string mz = std::string("MZ\x55\x00\x01\x00", 6) + std::string(90, '\0');
  // Five bytes that do not begin with "MZ". Other content is still reported as a DOS program.
  const std::string comImage = "\xB8\x00\x4C\xCD\x21";
  const std::string note = ": note: a DOS program: the shell starts it on the DOS machine (dosbox), with the data "
                           "folder as drive C";
  const std::string noMachine = ": warning: no DOS machine is installed to run it: install the dosbox package";
  // The message names the device in capitals: NAME.SHL's "lpt1" gives LPT1, and "Clock$" gives
  // CLOCK$.
  const auto device = [](const std::string& name) {
    return ": error: a DOS program named after the DOS device " + name +
           ", which DOS opens instead of the file: the shell cannot start it (rename it and NAME.SHL)";
  };
  const std::string settings = ": warning: settings for the DOS machine, which it does not read from the data "
                               "folder: carry the ones wanted into your own (see README)";
  const std::vector<DosFolderCase> table = {
      {"MzGameWithDosMachine", "GAME", mz, "", true, 0, {"{}/GAME.EXE" + note}},
      {"ComImageGameWithDosMachine", "GAME", comImage, "", true, 0, {"{}/GAME.EXE" + note}},
      {"MzGameWithoutDosMachine", "GAME", mz, "", false, 0, {"{}/GAME.EXE" + note, "{}/GAME.EXE" + noMachine}},
      {"GameNameTheDosMachineWouldExpand", "GA%E", mz, "", true, 1,
       {"{}/GA%E.EXE: error: a DOS program whose name is not a DOS program's (up to 8 letters or digits, then .EXE "
        "or .COM): the shell cannot start it"}},
      {"ScriptGameStillNeedsItsExecuteBit", "GAME", "#!/bin/sh\n", "", true, 1,
       {"{}/GAME.EXE: error: not executable: the game cannot be started"}},
      {"DosViewer", "GAME", "", mz, false, 0,
       {"{}/TXTVIEW.EXE: note: a DOS program: start runs the txtview beside it instead (the DOS machine, dosbox, when "
        "there is none)"}},
      {"GameNamedAfterTheConsole", "CON", mz, "", true, 1, {"{}/CON.EXE" + device("CON")}},
      {"GameNamedAfterAPrinterPort", "lpt1", comImage, "", true, 1, {"{}/lpt1.EXE" + device("LPT1")}},
      {"GameNamedAfterTheClock", "Clock$", mz, "", true, 1, {"{}/Clock$.EXE" + device("CLOCK$")}},
      {"NativeGameNamedAfterADevice", "NUL", "", "", true, 0, {}},
      {"DosMachineSettingsInTheFolder", "GAME", mz, "", true, 0, {"{}/GAME.EXE" + note, "{}/dosbox.conf" + settings},
       "dosbox.conf"},
      {"DosMachineSettingsInCapitals", "GAME", mz, "", true, 0, {"{}/GAME.EXE" + note, "{}/DOSBOX.CONF" + settings},
       "DOSBOX.CONF"},
  };
  const std::string machineFolder = MakeTestFolder();
  const std::string emptyFolder = MakeTestFolder();
  // An executable script named dosbox is enough for the check to find a DOS machine on PATH.
  chmod(WriteTestFile(machineFolder, "dosbox", "#!/bin/sh\n").c_str(), 0755);
  const char* path = std::getenv("PATH");
  // An unset PATH is restored as an empty one.
  const std::string savedPath = path != nullptr ? path : "";
  for (const DosFolderCase& c : table) {
    SCOPED_TRACE(c.name);
    WriteTestFile(folder, "NAME.SHL", c.gameName);
    const std::string game = std::string(c.gameName) + ".EXE";
    // With empty `gameBytes`, the game is an executable script. That is why the native "NUL" case
    // expects no finding.
    if (!c.gameBytes.empty()) chmod(WriteTestFile(folder, game, c.gameBytes).c_str(), 0644);
    else Executable(game);
    if (!c.viewerBytes.empty()) chmod(WriteTestFile(folder, "TXTVIEW.EXE", c.viewerBytes).c_str(), 0644);
    else Executable("TXTVIEW.EXE");
    if (c.settingsFile != nullptr) WriteTestFile(folder, c.settingsFile, "[serial]\nserial1=modem listenport:23\n");
    // PATH changes only around the check's run and is restored before any expectation, so a
    // failing case cannot leave it pointing at a test folder.
    setenv("PATH", (c.dosMachine ? machineFolder : emptyFolder).c_str(), 1);
    const ToolResult result = Check();
    setenv("PATH", savedPath.c_str(), 1);
    // The game's name changes from case to case, so the old game is removed. TXTVIEW.EXE is
    // rewritten each time instead.
    std::remove((folder + "/" + game).c_str());
    if (c.settingsFile != nullptr) std::remove((folder + "/" + c.settingsFile).c_str());
    EXPECT_EQ(result.exitCode, c.exitCode) << result.out;
    std::string expected;
    for (std::string line : c.findings) {
      for (size_t at = line.find("{}"); at != std::string::npos; at = line.find("{}")) line.replace(at, 2, folder);
      expected += line + "\n";
    }
    EXPECT_EQ(result.out, expected);
  }
  RemoveTestFolder(machineFolder);
  RemoveTestFolder(emptyFolder);
}

// Without a path the tool exits with 2 and prints its usage on standard error. With --help it
// exits with 0 and describes the finding format on standard output.
TEST(CheckUsage, NeedsAPathAndExplainsItself) {
  const ToolResult none = RunShlkit({"check"});
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_NE(none.err.find("usage: shlkit check PATH..."), std::string::npos);
  const ToolResult help = RunShlkit({"check", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("\"FILE:LINE:COL: error: text\""), std::string::npos);
}

}  // namespace
