/*
 * Video, console and far heap go back to their start state before the backend begins with the
 * picture.
 */
#include "platform/start.h"

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/farheap.h"
#include "platform/video.h"

void PlatformStart(const PlatformBackend& backend) {
  VideoReset();
  ConsoleReset();
  FarHeapSetSize(kDefaultFarHeapBytes);
  UseBackend(backend);
  backend.begin(VideoPicture());
}
