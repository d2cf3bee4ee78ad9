// The page end: each mode's footer, its keys and result, page turning, FlushKeys.
#include <string>
#include <vector>

#include "platform/console.h"
#include "tests/support/test_platform.h"
#include "present/text_presenter.h"
#include "tests/present/present_fixture.h"

namespace {

// Tests what the presenter does on reaching a page end in each mode. It covers the footer drawn on
// row 25, which scripted keys each mode accepts and what it returns, paging between the page
// starts that IndexPages found, and the recursing rule. Keys come from the headless console
// script, and an extended key is scripted as a 0 followed by its scan code. A case ends either
// waiting, when nothing scripted matched, or with a result. HeadlessKeysLeft shows how many
// scripted bytes went unread.
constexpr int kEsc = 27;
// Scan codes of extended keys, each scripted after a 0 byte.
constexpr int kUp = 72, kPageUp = 73, kLeft = 75, kDown = 80, kPageDown = 81, kRight = 77;

// Three pages as a .SHL file holds them: the page ends on lines of their own.
const char kThreePages[] = "First page\r\n^EP\r\nP2\r\n^EP\r\nThird\r\n^EP\r\n";

// "Page 1 of 3" is 11 characters, and (71 - 11) / 2 + 5 = 35 matches its column.
std::vector<Placement> PagedScreen(int page) {
  const char* lines[] = {" First page ", " P2 ", " Third "};
  return {{3, 5, lines[page - 1], kBlackOnGrey},
          {25, 5, " ARROWS & PAGE keys", kWhiteOnRed},
          {25, 60, " [ESC] for menu", kWhiteOnRed},
          {25, 35, "Page " + std::to_string(page) + " of 3", kYellowOnRed}};
}

struct FooterCase {
  const char* name;
  std::string text;
  bool file;
  int16_t mode;
  std::vector<Placement> placements;
};

TEST_F(PresenterTest, FootersSitOnRow25InTheirColumnsAndColours) {
  // The three dialog modes draw no footer, so their prompts must come from the text itself.
  const FooterCase cases[] = {
      {"menu", "x^EP", false, TP_MENU,
       {{3, 5, " x", kBlackOnGrey},
        {25, 5, " Press number to select ", kWhiteOnRed},
        {25, 61, " [ESC] to Quit", kWhiteOnRed}}},
      {"paged", kThreePages, true, TP_PAGED, PagedScreen(1)},
      {"three pages asked for any key are paged", kThreePages, true, TP_ANYKEY, PagedScreen(1)},
      {"any key, centred", "x^EP", false, TP_ANYKEY,
       {{3, 5, " x", kBlackOnGrey}, {25, 27, " Press any key to continue.", kWhiteOnRed}}},
      {"one page asked for paged waits for any key", "One page\r\n^EP\r\n", true, TP_PAGED,
       {{3, 5, " One page ", kBlackOnGrey}, {25, 27, " Press any key to continue.", kWhiteOnRed}}},
      {"enter or esc: no footer", "x^EP", false, TP_ENTER_ESC, {{3, 5, " x", kBlackOnGrey}}},
      {"key or esc: no footer", "x^EP", false, TP_KEY_ESC, {{3, 5, " x", kBlackOnGrey}}},
      {"one, two or esc: no footer", "x^EP", false, TP_ONE_TWO_ESC, {{3, 5, " x", kBlackOnGrey}}},
  };
  for (const FooterCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetScreen();
    TextDocument document = c.file ? FileDocument(c.text) : BuiltInDocument(c.text);
    EXPECT_TRUE(Present(document, c.mode).waitingForKey);
    ExpectScreen(c.placements);
  }
}

struct KeyCase {
  const char* name;
  int16_t mode;
  bool threePages;
  std::vector<int> keys;
  int16_t result;
  size_t keysLeft;
  uint8_t attributeAfter;  // the console's colours on return
};

// Traced menu case: 'x', '0' and '6' are ignored, '3' is taken and '4' is left unread. A scan code
// is read as a character, so {0, 50} gives '2' and result 2. In {0, kUp, '5'}, 72 is out of range
// and '5' wins. In the enter-or-esc mode, 'a' and the extended key {0, 59} are ignored and 13
// returns 1.
TEST_F(PresenterTest, EachModeAnswersItsOwnKeys) {
  const KeyCase cases[] = {
      {"menu takes 1 to 5, nothing else", TP_MENU, false, {'x', '0', '6', '3', '4'}, 3, 1, kBlackOnGrey},
      {"menu ESC", TP_MENU, false, {kEsc}, 6, 0, kBlackOnGrey},
      {"menu takes an extended key's scan code as a character", TP_MENU, false, {0, 50}, 2, 0, kBlackOnGrey},
      {"menu ignores the 0 and a scan code out of range", TP_MENU, false, {0, kUp, '5'}, 5, 0, kBlackOnGrey},
      {"paged ESC on the first page", TP_PAGED, true, {kEsc}, 0, 0, kBlackOnGrey},
      {"paged ESC on the last page", TP_PAGED, true, {0, kPageDown, 0, kPageDown, kEsc}, 0, 0, kBlackOnGrey},
      {"enter or esc: ENTER", TP_ENTER_ESC, false, {'a', 0, 59, 13}, 1, 0, kBlackOnGrey},
      {"enter or esc: ESC", TP_ENTER_ESC, false, {kEsc, 13}, 0, 1, kBlackOnGrey},
      {"key or esc: any key", TP_KEY_ESC, false, {'q', kEsc}, 1, 1, kBlackOnGrey},
      {"key or esc: an extended key is one key", TP_KEY_ESC, false, {0, 59}, 1, 0, kBlackOnGrey},
      {"key or esc: ESC", TP_KEY_ESC, false, {kEsc}, 0, 0, kBlackOnGrey},
      {"one, two or esc: 2 after others", TP_ONE_TWO_ESC, false, {'3', '0', 0, kDown, '2'}, 2, 0, kBlackOnGrey},
      {"one, two or esc: 1", TP_ONE_TWO_ESC, false, {'1'}, 1, 0, kBlackOnGrey},
      {"one, two or esc: ESC", TP_ONE_TWO_ESC, false, {kEsc}, 0, 0, kBlackOnGrey},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetScreen();
    HeadlessScriptKeys(c.keys);
    TextDocument document = c.threePages ? FileDocument(kThreePages) : BuiltInDocument("x^EP");
    const Outcome outcome = Present(document, c.mode);
    ASSERT_FALSE(outcome.waitingForKey || outcome.stopped);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(HeadlessKeysLeft(), c.keysLeft);
    // Every one of these modes must restore black on grey before returning.
    EXPECT_EQ(ConsoleAttribute(), c.attributeAfter);
  }
}

// A ^XX before the first page end ends the text. The presenter returns 0 in every mode, the '1'
// stays unread and nothing after ^XX is drawn.
TEST_F(PresenterTest, EndOfTextReturnsZeroInEveryModeWithoutAFooter) {
  for (int16_t mode : {TP_MENU, TP_PAGED, TP_ANYKEY, TP_ENTER_ESC, TP_KEY_ESC, TP_ONE_TWO_ESC}) {
    SCOPED_TRACE(mode);
    ResetScreen();
    HeadlessScriptKeys({'1'});
    TextDocument document = FileDocument("x^XX^EPafter^EP");
    const Outcome outcome = Present(document, mode);
    EXPECT_FALSE(outcome.waitingForKey || outcome.stopped);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(HeadlessKeysLeft(), 1u);
    ExpectScreen({{3, 5, " x", kBlackOnGrey}});
  }
}

// With mode 9, ^EP neither draws a footer nor waits, so "y" goes on the next row and reading
// continues to ^XX.
TEST_F(PresenterTest, AnotherModeReadsOnPastAPageEnd) {
  TextDocument document = BuiltInDocument("x\n^EPy^XX");
  EXPECT_EQ(Present(document, 9).result, 0);
  ExpectScreen({{3, 5, " x", kBlackOnGrey}, {4, 5, " y", kBlackOnGrey}});
}

struct PagingCase {
  const char* name;
  std::vector<int> keys;
  int page;
};

// The plain letters are the page keys' scan codes read as characters: 'H' 72, 'I' 73 and 'K' 75 go
// back, while 'M' 77, 'P' 80 and 'Q' 81 go forward.
TEST_F(PresenterTest, PageKeysTurnWithinTheDocument) {
  const PagingCase cases[] = {
      {"the first page", {}, 1},
      {"back keys do nothing on the first page", {0, kUp, 0, kPageUp, 0, kLeft}, 1},
      {"Down", {0, kDown}, 2},
      {"PgDn", {0, kPageDown}, 2},
      {"Right", {0, kRight}, 2},
      {"plain M", {'M'}, 2},
      {"plain P", {'P'}, 2},
      {"plain Q", {'Q'}, 2},
      {"plain H", {0, kPageDown, 'H'}, 1},
      {"plain I", {0, kPageDown, 'I'}, 1},
      {"plain K", {0, kPageDown, 'K'}, 1},
      {"forward keys do nothing on the last page", {0, kPageDown, 0, kDown, 0, kRight, 'P', 'Q', 'M'}, 3},
      {"back from the last page", {0, kPageDown, 0, kPageDown, 0, kUp}, 2},
      {"other keys do nothing", {0, 59, 'x', 13, 0, 71, '1'}, 1},
  };
  for (const PagingCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetScreen();
    HeadlessScriptKeys(c.keys);
    TextDocument document = FileDocument(kThreePages);
    EXPECT_TRUE(Present(document, TP_PAGED).waitingForKey);
    ExpectScreen(PagedScreen(c.page));
  }
}

TEST_F(PresenterTest, APageTurnKeepsTheLineStartFlag) {
  // The first page end stands after text, so the second page's leading file line end is
  // not swallowed and shows as an empty file line.
  HeadlessScriptKeys({0, kPageDown});
  TextDocument document = FileDocument("one^EP\r\ntwo\r\n^EP\r\n");
  EXPECT_TRUE(Present(document, TP_PAGED).waitingForKey);
  // The folded CR LF shows at row 3 as a blank plus the line end's blank.
  ExpectScreen({{3, 5, "  ", kBlackOnGrey},
                {4, 5, " two ", kBlackOnGrey},
                {25, 5, " ARROWS & PAGE keys", kWhiteOnRed},
                {25, 60, " [ESC] for menu", kWhiteOnRed},
                {25, 35, "Page 2 of 2", kYellowOnRed}});
}

// All four bytes are typed before the footer, and the flush drops them, so the presenter is left
// waiting with nothing queued.
TEST_F(PresenterTest, AnyKeyDropsKeysTypedBeforeTheFooter) {
  HeadlessScriptKeys({'a', 'b', 0, 59});
  TextDocument document = BuiltInDocument("x^EP");
  EXPECT_TRUE(Present(document, TP_ANYKEY).waitingForKey);
  EXPECT_EQ(HeadlessKeysLeft(), 0u);

  // A key that arrives after the flush is read as one byte: an extended key's scan code
  // is still waiting afterwards.
  ResetScreen();
  ScriptKeyWaitingDelay(1);
  HeadlessScriptKeys({0, 59});
  document = BuiltInDocument("x^EP");
  const Outcome outcome = Present(document, TP_ANYKEY);
  EXPECT_FALSE(outcome.waitingForKey);
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(HeadlessKeysLeft(), 1u);
  // After an any-key return the console keeps the footer's white on red, unlike the modes checked
  // above.
  EXPECT_EQ(ConsoleAttribute(), kWhiteOnRed);
}

// While recursing, a line end does not move down a row. "ab" and "cd" share row 25, with the tab
// placing "cd" at 5 + 5 = 10.
TEST_F(PresenterTest, WhileRecursingRunsGoToRow25AndAPageEndStops) {
  recursing = 1;
  TextDocument footer = BuiltInDocument("ab\n^TB5cd^XX");
  EXPECT_EQ(Present(footer, TP_MENU).result, 0);
  ExpectScreen({{25, 5, " ab", kBlackOnGrey}, {25, 10, " cd", kBlackOnGrey}});

  TextDocument withPageEnd = BuiltInDocument("a^EP");
  // The Stop raised for ^EP comes back through the Outcome rather than as a result.
  const Outcome stopped = Present(withPageEnd, TP_MENU);
  EXPECT_TRUE(stopped.stopped);
  EXPECT_EQ(stopped.stopMessage, "SHELL ERROR : Can't use ^EP when recursing!");
}

}  // namespace
