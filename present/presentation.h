// The state of one TextPresenter call, shared by its steps (runs, codes) and its page end.
#pragma once
#include <cstdint>

#include "present/text_document.h"

struct Presentation {
  const uint8_t* textStart = nullptr;   // entry 0 of pages: no byte before it is looked at
  const uint8_t* blockStart = nullptr;  // start of the block the position lies in
  const uint8_t* position = nullptr;
  int16_t column = 0;
  int16_t row = 0;
  int16_t page = 0;
  int16_t lastPage = 0;
  int16_t mode = 0;
  uint8_t textColor = 0;
  uint8_t backgroundColor = 0;
  bool running = true;
  bool centring = false;
  bool lineStart = true;
  int16_t result = 0;  // what the call returns once running is cleared
};

// The start of a page, or an empty text when the entry holds no reachable byte.
const uint8_t* PageAddress(const TextDocument& document, int page);
const uint8_t* PageBlockStart(const TextDocument& document, int page);

// ^EP: the footer of the mode, then its key dialogue; may turn the page or end the call.
void PresentPageEnd(const TextDocument& document, Presentation& state);

// A key read with extended handling: the scan code stands for an extended key.
int ReadKeyExtended();
