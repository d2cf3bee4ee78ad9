/*
 * Each call hands the current video picture to the active backend's matching key function.
 */
#include "platform/keyboard.h"

#include "platform/backend.h"
#include "platform/video.h"

int KeyRead() { return ActiveBackend().readKey(VideoPicture()); }

bool KeyWaiting() { return ActiveBackend().keyWaiting(VideoPicture()); }

bool KeyAwait(unsigned milliseconds) { return ActiveBackend().awaitKey(VideoPicture(), milliseconds); }
