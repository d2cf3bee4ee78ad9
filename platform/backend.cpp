#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Every operation of the table in use before PlatformStart: a program or a test that forgot to
// start the platform is told so at once, whatever it calls first.
[[noreturn]] void Unstarted() {
  std::fputs("platform used before PlatformStart\n", stderr);
  std::abort();
}

constexpr PlatformBackend kUnstarted = {
    .begin = [](const ScreenPicture&) { Unstarted(); },
    .show = [](const ScreenPicture&) { Unstarted(); },
    .readKey = [](const ScreenPicture&) -> int { Unstarted(); },
    .keyWaiting = [](const ScreenPicture&) -> bool { Unstarted(); },
    .awaitKey = [](const ScreenPicture&, unsigned) -> bool { Unstarted(); },
    .standardOutput = [](const char*, size_t, const ScreenPicture&) -> bool { Unstarted(); },
    .printerStatus = []() -> uint8_t { Unstarted(); },
    .printerWrite = [](const char*, size_t) { Unstarted(); },
    .printerFormFeed = []() { Unstarted(); },
    .printerEndDocument = [](bool) { Unstarted(); },
    .exit = [](int, const ScreenPicture&) { Unstarted(); },
    .exec = [](const char*, const std::vector<std::string>&, const std::string&, const ScreenPicture&,
               std::string&) -> int {
      Unstarted();
    },
    .delay = [](unsigned) { Unstarted(); },
    .size = []() -> DisplaySize { Unstarted(); },
};

const PlatformBackend* g_active = &kUnstarted;

}  // namespace

const PlatformBackend& ActiveBackend() { return *g_active; }

void UseBackend(const PlatformBackend& backend) { g_active = &backend; }
