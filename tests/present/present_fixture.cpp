/*
 * Sets up the shared fixture for presenter tests. Before each case, a screen image of alternating
 * character and attribute bytes is drawn as the background. Texts are copied into storage owned by
 * the fixture and wrapped as documents. TextPresenter runs with each way it can end turned into an
 * Outcome, and the resulting screen is compared cell by cell with an expected one. SetUp builds
 * background_ once, and ResetScreen restarts the headless platform and redraws it, so it can be
 * called again between table rows.
 */
#include "tests/present/present_fixture.h"

#include <cstdio>

#include "tests/support/test_platform.h"
#include "platform/video.h"
#include "present/markup.h"
#include "present/text_presenter.h"
#include "platform/stop.h"

std::vector<uint8_t> BackgroundScreenImage(uint32_t payload) {
  // The first 7 bytes stay zero and the payload follows: kBackChar at even offsets, kBackAttr at
  // odd ones, so the default 4000 bytes make 2000 cells.
  std::vector<uint8_t> image(7 + payload, 0);
  for (uint32_t i = 0; i < payload; ++i) image[7 + i] = (i % 2 == 0) ? kBackChar : kBackAttr;
  return image;
}

void PresenterTest::SetUp() {
  background_ = BackgroundScreenImage();
  ResetScreen();
}

void PresenterTest::ResetScreen() {
  StartTestPlatform();
  // Cleared here and again in TearDown, so a value left by one case never reaches the next.
  recursing = 0;
  // The global points into background_, which the fixture owns; TearDown empties it so it never
  // outlives the vector.
  BackgroundImage = FarPtr{background_.data(), static_cast<uint32_t>(background_.size()), 0};
  DrawBackground();
}

void PresenterTest::TearDown() {
  BackgroundImage = FarPtr{};
  recursing = 0;
}

TextDocument PresenterTest::BuiltInDocument(const std::string& text) {
  // A std::list never moves its existing elements, so FarPtrs handed out by earlier calls stay
  // valid until the fixture is destroyed.
  std::vector<uint8_t>& bytes = texts_.emplace_back(text.begin(), text.end());
  // The terminating zero is part of the block, so the FarPtr size counts it.
  bytes.push_back(0);
  TextDocument document;
  document.pages[0] = FarPtr{bytes.data(), static_cast<uint32_t>(bytes.size()), 0};
  document.text = document.pages[0];
  document.left = 5;
  document.top = 3;
  document.right = 75;
  document.bottom = 22;
  document.bgColor = 7;
  document.fgColor = 0;
  return document;
}

TextDocument PresenterTest::FileDocument(const std::string& text) {
  TextDocument document = BuiltInDocument(text);
  IndexPages(document);
  return document;
}

Outcome PresenterTest::Present(TextDocument& document, int16_t mode) {
  try {
    // A normal return sets neither flag.
    return Outcome{false, false, TextPresenter(document, mode), {}};
  } catch (const ProcessEnded& ended) {
    return Outcome{ended.keysRanOut, false, -1, {}};
  } catch (const Stop& stop) {
    return Outcome{false, true, -1, stop.message()};
  }
}

namespace {
std::string Hex(uint8_t value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X ", value);
  return text;
}
}  // namespace

void PresenterTest::ExpectScreen(const std::vector<Placement>& placements) {
  // Start from the plain background, then overlay each placement's characters and attribute.
  std::vector<uint8_t> expected(kVideoBytes);
  for (int i = 0; i < kVideoBytes; i += 2) {
    expected[i] = kBackChar;
    expected[i + 1] = kBackAttr;
  }
  for (const Placement& p : placements)
    for (size_t i = 0; i < p.text.size(); ++i) {
      // Row and column are 1-based and each cell takes two bytes, e.g. row 2, column 1 gives byte
      // 2 * kScreenColumns.
      const int index = ((p.row - 1) * kScreenColumns + (p.column - 1 + static_cast<int>(i))) * 2;
      expected[index] = static_cast<uint8_t>(p.text[i]);
      expected[index + 1] = p.attr;
    }
  // Rows are checked one at a time so that a failure reports the wanted text and both attribute
  // rows in hex for just that row.
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string wantText, wantAttrs, gotAttrs;
    bool same = true;
    for (int column = 1; column <= kScreenColumns; ++column) {
      const int index = ((row - 1) * kScreenColumns + (column - 1)) * 2;
      wantText.push_back(static_cast<char>(expected[index]));
      wantAttrs += Hex(expected[index + 1]);
      gotAttrs += Hex(ScreenCellAttr(column, row));
      same = same && expected[index] == ScreenCellChar(column, row) && expected[index + 1] == ScreenCellAttr(column, row);
    }
    EXPECT_TRUE(same) << "row " << row << "\n want: " << wantText << "\n  got: " << ScreenRowText(row)
                      << "\n want attrs: " << wantAttrs << "\n  got attrs: " << gotAttrs;
  }
}
