// Presenting texts on the headless backend over a recognisable background, and comparing
// whole screens cell by cell.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "present/text_document.h"

// The background every case starts from: easy to tell from anything the presenter writes.
constexpr uint8_t kBackChar = '.';
constexpr uint8_t kBackAttr = 0x1B;

// Attributes as the shell's documents produce them.
constexpr uint8_t kBlackOnGrey = 0x70;
constexpr uint8_t kWhiteOnRed = 0x4F;
constexpr uint8_t kYellowOnRed = 0x4E;

// Text written by the presenter: `text` from 1-based `column` on `row`, all in `attr`.
struct Placement {
  int row;
  int column;
  std::string text;
  uint8_t attr;
};

struct Outcome {
  bool waitingForKey;  // the presenter asked for a key after the script ran out
  bool stopped;        // it stopped with an error (`stopMessage` says what)
  int16_t result;      // what it returned, when it did
  std::string stopMessage;
};

// A ScreenImage of `payload` screen bytes filled with the background cells.
std::vector<uint8_t> BackgroundScreenImage(uint32_t payload = 4000);

class PresenterTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A fresh start for the next row of a table: headless backend, background drawn.
  void ResetScreen();

  // A text as the shell's built-in dialogs hold it: used as given.
  TextDocument BuiltInDocument(const std::string& text);
  // A text as a loaded .SHL file: IndexPages runs on it first (CR LF folded, pages found).
  TextDocument FileDocument(const std::string& text);

  Outcome Present(TextDocument& document, int16_t mode);

  // The whole screen must be the background with exactly these placements on it.
  void ExpectScreen(const std::vector<Placement>& placements);

 private:
  std::list<std::vector<uint8_t>> texts_;  // stable storage: documents point into it
  std::vector<uint8_t> background_;
};
