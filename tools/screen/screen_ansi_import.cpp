#include <algorithm>
#include <cstdint>

#include "platform/pc_colours.h"
#include "tools/screen/screen_ansi.h"
#include "tools/screen/screen_source.h"

namespace {

constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kEndOfFile = 0x1A;
constexpr uint8_t kEscape = 0x1B;

constexpr int kMaxParameters = 16;
constexpr int kLargestParameter = 9999;
// The canvas has no bottom; a row this far down is as good as any lower one.
constexpr int kLowestCanvasRow = 1 << 24;

// The colours as SGR sets them; the attribute is made from them when a character is written.
struct Pen {
  int foreground = 7;  // PC colour 0-7
  int background = 0;  // PC colour 0-7
  bool bold = false;
  bool brightForeground = false;  // 90-97
  bool blink = false;
  bool brightBackground = false;  // 100-107
};

// Rows are the canvas's: the art may run on below the screen and come back up, as art
// viewers show it; only rows 0..24 are kept.
struct Cursor {
  int column = 0;  // 0..79
  int row = 0;     // 0..kLowestCanvasRow
};

struct AnsiState {
  AnsiImport result;
  Cursor cursor;
  Cursor saved;
  Pen pen;
};

struct Sequence {
  char privateMarker = 0;  // '<', '=', '>' or '?' before the parameters
  int parameters[kMaxParameters] = {};
  int count = 0;           // parameters given; an empty one counts as 0
  uint8_t final = 0;
};

uint8_t AttributeOf(const Pen& pen) {
  int attribute = pen.foreground | (pen.background << 4);
  if (pen.bold || pen.brightForeground) attribute |= 0x08;
  if (pen.blink || pen.brightBackground) attribute |= 0x80;
  return static_cast<uint8_t>(attribute);
}

void PutCharacter(AnsiState& state, uint8_t character, bool advance) {
  Cursor& cursor = state.cursor;
  // Below the screen the character is not kept, but it moves the cursor as anywhere else.
  if (cursor.row >= kScreenHeight) ++state.result.droppedCharacters;
  else PutCell(state.result.screen, cursor.column, cursor.row, character, AttributeOf(state.pen));
  if (!advance) return;
  if (++cursor.column == kScreenWidth) {
    cursor.column = 0;
    cursor.row = std::min(cursor.row + 1, kLowestCanvasRow);
  }
}

void NewLine(Cursor& cursor) {
  cursor.column = 0;
  cursor.row = std::min(cursor.row + 1, kLowestCanvasRow);
}

// Blanks the canvas cells from `first` to `last` (counted row by row, both included) in the
// pen's colours; those below the screen are not kept anyway.
void Erase(AnsiState& state, int64_t first, int64_t last) {
  const uint8_t attribute = AttributeOf(state.pen);
  for (int64_t cell = std::max<int64_t>(first, 0); cell <= std::min<int64_t>(last, kScreenWidth * kScreenHeight - 1); ++cell)
    PutCell(state.result.screen, static_cast<int>(cell % kScreenWidth), static_cast<int>(cell / kScreenWidth), ' ',
            attribute);
}

int64_t CellIndex(const Cursor& cursor) { return int64_t{cursor.row} * kScreenWidth + cursor.column; }

void SelectGraphics(Pen& pen, const Sequence& sequence) {
  const int count = std::max(sequence.count, 1);  // "ESC [ m" resets
  for (int i = 0; i < count; ++i) {
    const int p = sequence.parameters[i];
    if (p == 0) pen = Pen{};
    else if (p == 1) pen.bold = true;
    else if (p == 2 || p == 22) pen.bold = false;
    else if (p == 5 || p == 6) pen.blink = true;
    else if (p == 25) pen.blink = false;
    else if (p >= 30 && p <= 37) pen.foreground = SwapAnsiPcColour(p - 30), pen.brightForeground = false;
    else if (p == 39) pen.foreground = 7, pen.brightForeground = false;
    else if (p >= 40 && p <= 47) pen.background = SwapAnsiPcColour(p - 40), pen.brightBackground = false;
    else if (p == 49) pen.background = 0, pen.brightBackground = false;
    else if (p >= 90 && p <= 97) pen.foreground = SwapAnsiPcColour(p - 90), pen.brightForeground = true;
    else if (p >= 100 && p <= 107) pen.background = SwapAnsiPcColour(p - 100), pen.brightBackground = true;
    else if (p == 38 || p == 48) return;  // colours beyond the PC's sixteen: the rest are their arguments
  }
}

void Perform(AnsiState& state, const Sequence& sequence) {
  Cursor& cursor = state.cursor;
  const int first = sequence.count > 0 ? sequence.parameters[0] : 0;
  const int steps = std::max(first, 1);
  if (sequence.privateMarker == '<') {
    if (sequence.final == '~' && sequence.count == 1 && first <= 0xFF)
      PutCharacter(state, static_cast<uint8_t>(first), false);
    return;
  }
  if (sequence.privateMarker != 0) return;  // modes of other drivers: nothing to draw
  switch (sequence.final) {
    case 'H':
    case 'f': {
      const int row = std::max(first, 1);
      const int column = sequence.count > 1 ? std::max(sequence.parameters[1], 1) : 1;
      cursor.row = row - 1;
      cursor.column = std::min(column, kScreenWidth) - 1;
      break;
    }
    case 'A': cursor.row = std::max(cursor.row - steps, 0); break;
    case 'B': cursor.row = std::min(cursor.row + steps, kLowestCanvasRow); break;
    case 'C': cursor.column = std::min(cursor.column + steps, kScreenWidth - 1); break;
    case 'D': cursor.column = std::max(cursor.column - steps, 0); break;
    case 's': state.saved = cursor; break;
    case 'u': cursor = state.saved; break;
    case 'J':
      if (first == 0) Erase(state, CellIndex(cursor), CellIndex(Cursor{kScreenWidth - 1, kLowestCanvasRow}));
      if (first == 1) Erase(state, 0, CellIndex(cursor));
      if (first == 2) {
        Erase(state, 0, kScreenWidth * kScreenHeight - 1);
        cursor = Cursor{};  // as the DOS driver does
      }
      break;
    case 'K': {
      const int64_t lineStart = CellIndex(Cursor{0, cursor.row});
      if (first == 0) Erase(state, CellIndex(cursor), lineStart + kScreenWidth - 1);
      if (first == 1) Erase(state, lineStart, CellIndex(cursor));
      if (first == 2) Erase(state, lineStart, lineStart + kScreenWidth - 1);
      break;
    }
    case 'm': SelectGraphics(state.pen, sequence); break;
    default: break;  // other sequences change nothing on a screen image
  }
}

// Reads the control sequence whose "ESC [" ends just before `at`. Returns where the text goes
// on: after the final byte, or at the symbol that broke off an unfinished sequence.
size_t ReadSequence(const std::vector<SourceSymbol>& art, size_t at, Sequence& sequence) {
  const size_t end = art.size();
  if (at < end) {
    const SourceSymbol marker = art[at];
    if (marker == '<' || marker == '=' || marker == '>' || marker == '?') {
      sequence.privateMarker = static_cast<char>(marker);
      ++at;
    }
  }
  int index = 0;  // of the parameter being read; those past kMaxParameters are dropped
  bool any = false;
  while (at < end) {
    const SourceSymbol symbol = art[at];
    if (symbol >= '0' && symbol <= '9') {
      any = true;
      if (index < kMaxParameters) {
        int& value = sequence.parameters[index];
        value = std::min(value * 10 + (symbol - '0'), kLargestParameter);
      }
    } else if (symbol == ';') {
      any = true;
      ++index;
    } else if (symbol >= 0x40 && symbol <= 0x7E) {
      sequence.count = any ? std::min(index + 1, kMaxParameters) : 0;
      sequence.final = static_cast<uint8_t>(symbol);
      return at + 1;
    } else if (symbol < 0x20 || symbol > 0x3F) {
      return at;  // not a sequence after all; the symbol is text again
    }
    ++at;  // other parameter and intermediate bytes are carried, never used
  }
  return at;
}

// The art ends where a SAUCE record begins, and the end-of-file mark just before one belongs
// to the record. Any other mark is reported where it stands, and the art goes on after it:
// only a mark that is the file's last byte hides nothing.
size_t ArtEnd(const std::string& file, std::vector<size_t>& strayMarks) {
  size_t end = SauceRecordStart(file);
  if (end < file.size() && end > 0 && static_cast<uint8_t>(file[end - 1]) == kEndOfFile) --end;
  const char mark = static_cast<char>(kEndOfFile);
  for (size_t at = file.find(mark); at < end; at = file.find(mark, at + 1))
    if (at + 1 < file.size()) strayMarks.push_back(at);
  return end;
}

}  // namespace

int SwapAnsiPcColour(int colour) { return kAnsiForPc[colour & 7]; }

AnsiImport ScreenFromAnsi(const std::string& file, SourceCharset charset) {
  AnsiState state;
  state.result.screen = BlankScreen(kDefaultScreenAttribute);
  const size_t end = ArtEnd(file, state.result.strayEndOfFileMarks);
  state.result.source = ReadScreenSource(file.substr(0, end), ReadsAsUtf8(file, charset));
  const std::vector<SourceSymbol>& art = state.result.source.symbols;
  size_t at = 0;
  while (at < art.size()) {
    const SourceSymbol symbol = art[at++];
    if (symbol == kCarriageReturn) {
      state.cursor.column = 0;
    } else if (symbol == kLineFeed) {
      NewLine(state.cursor);
    } else if (symbol == kEndOfFile) {
      // reported by ArtEnd; nothing to draw
    } else if (symbol == kEscape) {
      if (at < art.size() && art[at] == '[') {
        Sequence sequence;
        at = ReadSequence(art, at + 1, sequence);
        if (sequence.final != 0) Perform(state, sequence);
      } else if (at < art.size()) {
        ++at;  // a two-byte escape: nothing that a screen shows
      }
    } else {
      PutCharacter(state, static_cast<uint8_t>(symbol), true);
    }
  }
  state.result.source.symbols.clear();
  return state.result;
}
