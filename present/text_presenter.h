// Shows a TextDocument in its window over the background and runs the key dialogue of its mode.
#pragma once
#include <cstdint>

#include "present/text_document.h"

// The ScreenImage drawn behind every page: a 7-byte header, then 4000 bytes of cells.
extern FarPtr BackgroundImage;

// The longest run of characters that one write of the presenter takes (its line buffer holds
// a leading blank, the run and a terminator); a longer one stops the presenter.
constexpr int kLongestRun = 149;

// Set only while a page footer is drawn: every run then goes to row 25, and ^EP is refused.
extern int16_t recursing;

// Copies the 4000 screen bytes behind BackgroundImage's header to video memory
// (cells the image does not hold become blanks of attribute 07h).
void DrawBackground();

int16_t TextPresenter(TextDocument& document, int16_t mode);

// Drops every key that is waiting.
void FlushKeys();
