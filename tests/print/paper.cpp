/*
 * Implements the helpers paper.h declares. PreparedDocument copies a text with one spare byte into
 * a far block, turns that byte into the terminator and indexes the pages. PrintOnTheSpooler
 * switches the printer services to the terminal backend. EndAProgramMidDocument forks a child that
 * starts a document on the spooler and exits through ProcessExit, so the parent can check what an
 * unfinished document leaves.
 */
#include "tests/print/paper.h"

#include <cstring>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/backend.h"
#include "platform/farheap.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "platform/terminal_backend.h"
#include "present/markup.h"

TextDocument PreparedDocument(const std::string& text, int16_t left, int16_t right) {
  const std::string file = text + "\x1A";
  FarPtr block = FarMalloc(static_cast<uint32_t>(file.size()));
  if (FarIsNull(block)) throw std::runtime_error("no far memory for the test document");
  std::memcpy(FarAddress(block), file.data(), file.size());
  // The appended \x1A only reserves room; it is overwritten with the terminator.
  FarAddress(block)[file.size() - 1] = 0;

  TextDocument document;
  document.text = block;
  document.pages[0] = block;
  document.left = left;
  document.top = 3;
  document.right = right;
  document.bottom = 22;
  document.bgColor = 7;
  document.fgColor = 0;
  IndexPages(document);
  return document;
}

void PrintOnTheSpooler() { UseBackend(TerminalBackend()); }

int EndAProgramMidDocument() {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    PrintOnTheSpooler();
    PrinterWrite("half a document\r\n", 17);
    ProcessExit(0);
  }
  int status = 0;
  // A failed fork or wait gives -1 instead of a status.
  return waitpid(child, &status, 0) == child ? status : -1;
}
