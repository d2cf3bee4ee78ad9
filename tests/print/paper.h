// The pieces of the printer's byte stream, spelled out independently of the printing code,
// and a document prepared the way the menu loop prepares a loaded text.
#pragma once
#include <string>

#include "present/text_document.h"

inline std::string PaperRule() { return std::string(6, ' ') + std::string(68, '-') + "\r\n"; }
// Two empty lines and the rule: the start of every document and of every new sheet.
inline std::string PaperTop() { return "\r\n\r\n" + PaperRule(); }
// Six empty lines and the rule: the second page of a sheet.
inline std::string PaperPageGap() {
  std::string gap;
  for (int i = 0; i < 6; ++i) gap += "\r\n";
  return gap + PaperRule();
}
inline std::string PaperNewSheet() { return "\f" + PaperTop(); }
// A paper line with its text after `indent` blanks.
inline std::string PaperLine(const std::string& text, int indent = 5) {
  return std::string(indent, ' ') + text + "\r\n";
}

// Copies `text` and one spare byte into far memory, writes the terminator over the spare byte
// and indexes the pages; the window is the shell's unless given.
TextDocument PreparedDocument(const std::string& text, int16_t left = 5, int16_t right = 75);

// The printer services on the print spooler: the terminal backend, without taking over a
// terminal (so no key is ever waiting).
void PrintOnTheSpooler();

// Runs a program (a child process) that ends through ProcessExit in the middle of a document it
// prints on the spooler; returns its wait status, or -1 where it could not be run.
int EndAProgramMidDocument();
