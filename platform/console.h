// The console library: cursor, colours, output at the cursor and the keyboard, over video memory.
#pragma once
#include <cstdint>

// Clears the whole screen in the current attribute and puts the cursor at column 1, row 1.
void ConsoleClearScreen();

// Moves the cursor to a 1-based column and row. A position off the 80x25 screen is kept,
// and output there is dropped, so nothing is ever written outside video memory.
void ConsoleGotoXY(int column, int row);
int ConsoleWhereX();
int ConsoleWhereY();

void ConsoleTextColor(int color);       // low four bits of the attribute
void ConsoleTextBackground(int color);  // low three bits kept, as the PC console does
void ConsoleTextAttr(int attribute);    // the whole attribute byte
uint8_t ConsoleAttribute();

// Writes a text run at the cursor in the current attribute, literally except that "%%"
// gives one '%'. Wraps at column 80 to the next row; nothing is drawn below row 25.
void ConsolePrintRun(const char* run);

// Formatted output at the cursor, for the system's own fixed formats only (never a document's text).
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Makes the terminal show video memory now (the splash must be seen while files load).
void ConsoleFlush();

void ConsoleCursorHidden();
void ConsoleCursorNormal();
bool ConsoleCursorVisible();

// The console as at program start: attribute 07h (video memory and the cursor are video's).
void ConsoleReset();

// Standard output, as DOS shows it: on the screen at the cursor when standard output is the
// console, to the file otherwise.
void StdoutPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void StdoutWrite(const char* bytes, unsigned long count);
