// The device behind the platform services, as one table of operations chosen once at start-up:
// the user's terminal (terminal_backend.h) or memory (headless.h). The services keep their own
// state and hand the backend what it needs; the backend never calls back into them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen_picture.h"

struct DisplaySize {
  int columns = kScreenColumns;
  int rows = kScreenRows;
};

// `now` is always the screen as video memory holds it at the call.
struct PlatformBackend {
  // Takes the device over when the program starts.
  void (*begin)(const ScreenPicture& now);
  // Brings the display up to date with `now`.
  void (*show)(const ScreenPicture& now);
  // One key byte (0 then the scan code for an extended key), waiting for it.
  int (*readKey)(const ScreenPicture& now);
  // True when a key byte is waiting.
  bool (*keyWaiting)(const ScreenPicture& now);
  // True when a key byte is waiting, after waiting up to `milliseconds` for one.
  bool (*awaitKey)(const ScreenPicture& now, unsigned milliseconds);
  // Standard output. True when the backend has put the bytes where they go; false when they
  // belong on the screen at the cursor, where the console writes them and shows the result.
  bool (*standardOutput)(const char* bytes, size_t count, const ScreenPicture& now);
  // The printer: the BIOS status byte (90h ready), the byte stream, the form feed, a
  // document's end (`cancelled` when the user stopped it).
  uint8_t (*printerStatus)();
  void (*printerWrite)(const char* bytes, size_t count);
  void (*printerFormFeed)();
  void (*printerEndDocument)(bool cancelled);
  // Ends the program with `code`, the device given back; does not return.
  void (*exit)(int code, const ScreenPicture& now);
  // Replaces the program with `program` (its name resolved; args[0] its own name). When
  // `program` is a DOS program and `dosStandIn` names a native program, that one runs instead.
  // Returns only on failure, -1, with `failure` set to one line saying why when there is more
  // to say than that.
  int (*exec)(const char* program, const std::vector<std::string>& args, const std::string& dosStandIn,
              const ScreenPicture& now, std::string& failure);
  void (*delay)(unsigned milliseconds);
  // The display's size in character cells.
  DisplaySize (*size)();
};
