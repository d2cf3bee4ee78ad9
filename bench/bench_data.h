// Reproducible inputs for the benchmarks: prose that compresses like a manual, and text with
// little for a coder to find.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// English-like prose: common words in a skewed mix, sentences and paragraphs, lines of at
// most 72 columns ending in CR LF, as the shell's documents are written.
std::string ManualText(size_t size, uint32_t seed = 1);

// Letters, blanks and line ends drawn one by one with their frequencies in English: hardly a
// copy worth coding, so nearly every symbol is a literal.
std::string LowRedundancyText(size_t size, uint32_t seed = 2);

// Reads a whole file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
