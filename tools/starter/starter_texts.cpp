/*
 * Holds the texts of the five starter documents, each paired with a file name and one of the
 * shell's data-file constants, plus the name and script of the program the menu starts. Every text
 * is shell markup: a caret, two capitals and an optional hexadecimal argument, so ^GX02A sets
 * screen column 2Ah, which is 42. Each page ends at ^EP, and the order text ends its whole text
 * with ^XX, so the line after it is never printed. A doubled percent sign prints one. The array
 * holds exactly five entries, so adding a document means raising its count.
 */
#include "tools/starter/starter_texts.h"

#include "shell/data_files.h"

// Each document shows the codes it uses and says what they do; a caret shows no text of its
// own, so the lines name a code as "caret" and its letters. Lines stay short of the window's
// right edge, and each page fits its 20 rows.
const StarterDocument kStarterDocuments[5] = {
    {"menu.txt", kMenuFile, R"(^CE^FGF^BG1  G A M E  
^BG7
^CE^FG8the menu: edit menu.txt, then run ./rebuild.sh

^FG0Keys 1 to 3 always open QUICK, INSTRUCT and PRODUCTS;
4 prints, 5 starts the game and ESC leaves.

^TB8^FG4 1 ^FG0 Quick start ^GX02A^FG8QUICK.SHL, one page
^TB8^FG4 2 ^FG0 Instructions ^GX02A^FG8INSTRUCT.SHL, every code
^TB8^FG4 3 ^FG0 Products ^GX02A^FG8PRODUCTS.SHL, two pages
^TB8^FG4 4 ^FG0 Print ^GX02A^FG8the manual, or ORDER.SHL
^TB8^FG4 5 ^FG0 Play ^GX02A^FG8starts GAME.EXE
^TB8^FG4ESC ^FG0 Leave ^GX02A^FG8the closing screen

^FG8Caret TB8 moves eight columns; caret GX02A goes to column 42.
Caret EP below ends the menu's page: the shell waits there.
^EP
)"},
    {"quick.txt", kQuickFile, R"(^CE^FG1QUICK START
^CE^FG8caret CE centres a line, caret FG8 makes it dark grey

^FG4On the menu
^FG0^TB2Press 1 to 5 to choose, or ESC to leave.

^FG4In a document
^FG0^TB2The arrows, PgUp and PgDn turn pages; ESC goes back.

^FG4On a page like this one
^FG0^TB2A document of one page waits for any key.

^FG8Caret FG4 gives red headings, caret FG0 black text again,
caret TB2 indents by two columns.
^EP
)"},
    {"instruct.txt", kInstructFile, R"(^CE^FG1EVERY CODE, ONE BY ONE
^CE^FG8a caret and two capitals; arguments in hexadecimal

^FG0This line is plain: black on grey, the window's colours.
^CECaret CE centres the rest of this line.
^FG4Caret FG4 turns the text red, ^FG0caret FG0 black again.
^BG3Caret BG3 gives a cyan background, ^BG7caret BG7 grey.
^FG0Caret TB8 moves the text eight columns:^TB8here.
^GX02ACaret GX02A: column 2Ah, 42.
Caret GX takes the screen's column, not the window's.
^GY00EThis line is on row 0Eh, 14: caret GY00E.
Rows and columns are the whole screen's, in hexadecimal.
Two percent signs show one: 100%% of the codes are here.
Put a blank before a colour change inside a line.
Caret EP, on the next line, ends this page.
^EP
^CE^FG1PAGES AND THE END

^FG0A page ends at caret EP. The shell never breaks a page by
itself: keep each page within the window's 20 rows.
The page keys turn pages; the footer shows the page number.

A line that holds only codes leaves no empty line behind.
^FG4
^FG0The line above held only caret FG4 and made no line.

Caret XX ends a whole text; ORDER.SHL uses it, see order.txt.
^EP
)"},
    {"products.txt", kProductsFile, R"(^CE^FG1PRODUCTS
^CE^FG8caret FG1 blue titles, caret FG8 grey notes

^FG4The Game ^GX03C^FG0$10.00
^FG0^TB2The full game, on one disk.

^FG4The Hint Book ^GX03C^FG0$4.00
^FG0^TB2Every secret, page by page.

^FG8Caret GX03C puts the prices at column 60.
^EP
^CE^FG1MORE PRODUCTS

^FG4The Sequel ^GX03C^FG0$12.00
^FG0^TB2Coming soon.

^FG8Order with choice 4 on the menu: it prints ORDER.SHL.
^EP
)"},
    {"order.txt", kOrderFile, R"(^CEORDER FORM

Name    ______________________________________
Address ______________________________________

^TB2Qty   Item                         Price
^TB2____  The Game ................... $10.00
^TB2____  The Hint Book ............... $4.00

^TB2Three items or more: 15%% off.   Total ______
^EP
^XX
Caret XX above ends the text: these lines are never printed.
)"},
};

// The game's name as these texts spell it, in capitals, as in GAME.EXE.
const char kStarterGameName[] = "GAME";

// A POSIX sh script that resets attributes, homes the cursor and clears the screen, then prints
// how many arguments it got and each one on its own line. The quoted "$@" keeps each argument
// whole, spaces included.
const char kStarterGameScript[] = R"sh(#!/bin/sh
# A stand-in for the game: the shell starts GAME.EXE (from NAME.SHL) in its own place, with
# the words typed after "start" and then /DETOUR and /NODR. Put your game here instead.
printf '\033[0m\033[H\033[2J'  # a game takes the whole screen
echo "GAME.EXE was started with $# argument(s):"
for argument in "$@"; do
  echo "  $argument"
done
)sh";
