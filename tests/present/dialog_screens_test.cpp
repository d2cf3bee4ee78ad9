// The shell's built-in dialog screens as the print dialog shows them over the background.
// Each expected screen was worked out by hand from the layout rules: the dialog window is
// columns 5 to 75 from row 3, black on light grey, and centring places a line of n counted
// characters at (71 - n) / 2 + 5.
#include <cstring>
#include <string>
#include <vector>

#include "present/text_presenter.h"
#include "shell/dialog_texts.h"
#include "tests/present/present_fixture.h"

namespace {

// Checks that each built-in dialog text, presented in its own key mode, leaves the expected runs
// on the screen, ends waiting for a key and is left unchanged. Each case points the document's
// first page straight at the shell's dialog string, not at a copy. A snapshot taken before
// presenting is compared with the string afterwards. Each placement gives a row, a column, the run
// with its leading blank, and an attribute.
constexpr uint8_t kRedOnGrey = 0x74;
constexpr uint8_t kBlueOnGrey = 0x71;
constexpr uint8_t kYellowOnRedText = 0x4E;

// One dialog: a name for the trace, the text to show, the key mode passed to Present, and the runs
// expected on screen.
struct DialogCase {
  const char* name;
  char* text;
  int16_t mode;
  std::vector<Placement> placements;
};

TEST_F(PresenterTest, BuiltInDialogScreens) {
  // Runs on the same row follow one another by length: the row 16 runs start at 15, then 15 + 6 ("
  // Press") = 21, then 21 + 6 (" ENTER") = 27.
  const DialogCase cases[] = {
      {"print options", PrintOptionsText, TP_ONE_TWO_ESC,
       {{7, 32, " PRINTING OPTIONS ", kYellowOnRedText},  // 17 counted: (71 - 17) / 2 = 27
        {11, 19, " 1. Print entire manual  (approx. 12 pages)", kBlackOnGrey},
        {13, 19, " 2. Print order form only", kBlackOnGrey},
        {18, 22, " Press a number to select or", kRedOnGrey},
        {20, 22, " Press ESC to return to Options Menu", kRedOnGrey}}},
      {"manual confirmation", ManualConfirmText, TP_ENTER_ESC,
       {{6, 20, " You have chosen to print out this Manual.", kBlueOnGrey},  // 41: 15
        {9, 27, " Prepare your printer, then", kRedOnGrey},                  // 26: 22
        {16, 15, " Press", kBlackOnGrey},
        {16, 21, " ENTER", kRedOnGrey},
        {16, 27, " to print, or", kBlackOnGrey},
        {18, 15, " Press", kBlackOnGrey},
        {18, 21, " ESC", kRedOnGrey},
        {18, 25, " to abort and return to options menu.", kBlackOnGrey}}},
      {"order confirmation", OrderConfirmText, TP_ENTER_ESC,
       {{6, 20, " You have chosen to print the Order Form.", kBlueOnGrey},  // 40: 15
        {9, 27, " Prepare your printer, then", kRedOnGrey},
        {16, 15, " Press", kBlackOnGrey},
        {16, 21, " ENTER", kRedOnGrey},
        {16, 27, " to print, or", kBlackOnGrey},
        {18, 15, " Press", kBlackOnGrey},
        {18, 21, " ESC", kRedOnGrey},
        {18, 25, " to abort and return to options menu.", kBlackOnGrey}}},
      {"printing done", PrintDoneText, TP_KEY_ESC,
       {{11, 32, " PRINTING IS DONE.", kBlackOnGrey},             // 17: 27
        {14, 27, " Press any key to continue.", kRedOnGrey}}},    // 26: 22
      {"printer problem", PrinterProblemText, TP_ENTER_ESC,
       {{10, 26, "  There seems to be a problem ", kWhiteOnRed},             // 29: 21
        {12, 29, "  starting the printer ", kWhiteOnRed},                    // 22: 24
        {14, 21, "  Please check again, then press ENTER. ", kWhiteOnRed}}},  // 39: 16
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetScreen();
    TextDocument dialog = BuiltInDocument("");
    // The length counts the terminator, and offset 0 starts the page at the string's first byte.
    dialog.pages[0] = FarPtr{reinterpret_cast<uint8_t*>(c.text), static_cast<uint32_t>(std::strlen(c.text) + 1), 0};
    const std::string before = c.text;
    // Every dialog mode must stop at its page end and wait, not return a result.
    EXPECT_TRUE(Present(dialog, c.mode).waitingForKey);
    ExpectScreen(c.placements);
    EXPECT_EQ(std::string(c.text), before);  // shown, not changed
  }
}

}  // namespace
