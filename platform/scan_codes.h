// The PC's scan codes of the extended keys: a key read gives 0 and then one of these.
#pragma once
#include <cstdint>

constexpr uint8_t kScanShiftTab = 15;
constexpr uint8_t kScanF1 = 59;  // F1..F10 are 59..68
constexpr uint8_t kScanHome = 71;
constexpr uint8_t kScanUp = 72;
constexpr uint8_t kScanPageUp = 73;
constexpr uint8_t kScanLeft = 75;
constexpr uint8_t kScanRight = 77;
constexpr uint8_t kScanEnd = 79;
constexpr uint8_t kScanDown = 80;
constexpr uint8_t kScanPageDown = 81;
constexpr uint8_t kScanInsert = 82;
constexpr uint8_t kScanDelete = 83;
constexpr uint8_t kScanF11 = 133;
constexpr uint8_t kScanF12 = 134;
// The PC gives Ctrl-@ (a NUL byte) as an extended key with code 3, so a bare 0 never stands alone.
constexpr uint8_t kScanNul = 3;
