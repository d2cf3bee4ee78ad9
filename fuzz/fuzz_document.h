// A fuzzed markup document as the shell prepares one: the text in a block of its own with a
// NUL after it, its window and colours from the input within the screen.
#pragma once
#include <vector>

#include "fuzz/fuzz_input.h"
#include "present/text_document.h"

// Takes six bytes (window and colours) off `in`, then the rest as the text; `text` becomes the
// text plus its terminator, and must outlive the document.
TextDocument FuzzDocument(FuzzInput& in, std::vector<uint8_t>& text);
