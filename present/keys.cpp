// Key reading as the presenter does it.
#include "platform/keyboard.h"
#include "present/presentation.h"
#include "present/text_presenter.h"

void FlushKeys() {
  while (KeyWaiting()) KeyRead();
}

int ReadKeyExtended() {
  const int key = KeyRead();
  return key == 0 ? KeyRead() : key;
}
