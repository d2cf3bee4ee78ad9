// One row per PC code (code page 437), by glyph family. Each stand-in is a printable ASCII
// character chosen for its shape first (lines, arrows, blocks) and for its letter otherwise
// (accents dropped, Greek by sound); every cell stays one column wide.
#include "platform/ascii_stand_ins.h"

namespace {

constexpr char kStandIns[256] = {
    // 00-1F: the blank, the smileys, suits, bullets, notes, arrows and triangles
    ' ',   // 00 blank
    'o',   // 01 white smiling face
    'O',   // 02 black smiling face
    '*',   // 03 heart
    '*',   // 04 diamond
    '*',   // 05 club
    '*',   // 06 spade
    '*',   // 07 bullet
    '#',   // 08 inverse bullet
    'o',   // 09 white circle
    '#',   // 0A inverse white circle
    '*',   // 0B male sign
    '*',   // 0C female sign
    '*',   // 0D eighth note
    '*',   // 0E beamed notes
    '*',   // 0F sun
    '>',   // 10 right-pointing triangle
    '<',   // 11 left-pointing triangle
    '|',   // 12 up-down arrow
    '!',   // 13 double exclamation mark
    'P',   // 14 pilcrow
    'S',   // 15 section sign
    '_',   // 16 black rectangle
    '|',   // 17 up-down arrow with base
    '^',   // 18 up arrow
    'v',   // 19 down arrow
    '>',   // 1A right arrow
    '<',   // 1B left arrow
    'L',   // 1C right angle
    '-',   // 1D left-right arrow
    '^',   // 1E up-pointing triangle
    'v',   // 1F down-pointing triangle
    // 20-7E: ASCII as it is
    ' ', '!', '"', '#', '$', '%', '&', '\'', '(', ')', '*', '+', ',', '-', '.', '/',
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', ':', ';', '<', '=', '>', '?',
    '@', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O',
    'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', '[', '\\', ']', '^', '_',
    '`', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o',
    'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', '{', '|', '}', '~',
    '^',   // 7F house
    // 80-A8: accented letters without their accents, currency signs by their initial
    'C', 'u', 'e', 'a', 'a', 'a', 'a', 'c',  // 80 C cedilla, u diaeresis, e acute, a circumflex, a diaeresis, a grave, a ring, c cedilla
    'e', 'e', 'e', 'i', 'i', 'i', 'A', 'A',  // 88 e circumflex, e diaeresis, e grave, i diaeresis, i circumflex, i grave, A diaeresis, A ring
    'E', 'a', 'A', 'o', 'o', 'o', 'u', 'u',  // 90 E acute, ae, AE, o circumflex, o diaeresis, o grave, u circumflex, u grave
    'y', 'O', 'U', 'c', 'L', 'Y', 'P', 'f',  // 98 y diaeresis, O diaeresis, U diaeresis, cent, pound, yen, peseta, florin
    'a', 'i', 'o', 'u', 'n', 'N', 'a', 'o',  // A0 a, i, o, u acute, n tilde, N tilde, feminine and masculine ordinals
    '?',   // A8 inverted question mark
    // A9-AF: signs
    '-',   // A9 reversed not sign
    '-',   // AA not sign
    '%',   // AB one half
    '%',   // AC one quarter
    '!',   // AD inverted exclamation mark
    '<',   // AE left guillemet
    '>',   // AF right guillemet
    // B0-B2: shades, lightest to darkest
    '.', ':', '%',
    // B3-DA: lines and corners; single and double alike: verticals '|', horizontals '-' and
    // '=', every corner, tee and cross '+'
    '|',   // B3 vertical
    '+', '+', '+', '+', '+', '+',  // B4-B9 tees pointing left
    '|',   // BA double vertical
    '+', '+', '+', '+', '+', '+',  // BB-C0 upper right and lower right corners, lower left
    '+', '+', '+',                 // C1-C3 tees up, down, right
    '-',   // C4 horizontal
    '+', '+', '+', '+', '+', '+', '+', '+',  // C5-CC cross, tees right, corners, tees
    '=',   // CD double horizontal
    '+', '+', '+', '+', '+', '+', '+', '+', '+', '+', '+', '+',  // CE-D9 crosses, tees, corners
    '+',   // DA upper left corner
    // DB-DF: blocks, full and half
    '#', '#', '#', '#', '#',
    // E0-EF: Greek letters and mathematical signs
    'a',   // E0 alpha
    'B',   // E1 sharp s
    'G',   // E2 Gamma
    'p',   // E3 pi
    'S',   // E4 Sigma
    's',   // E5 sigma
    'u',   // E6 micro sign
    't',   // E7 tau
    'F',   // E8 Phi
    'O',   // E9 Theta
    'O',   // EA Omega
    'd',   // EB delta
    '8',   // EC infinity
    'f',   // ED phi
    'e',   // EE epsilon
    'n',   // EF intersection
    // F0-FF: more signs, the small square and the no-break blank
    '=',   // F0 identical to
    '+',   // F1 plus-minus
    '>',   // F2 greater than or equal
    '<',   // F3 less than or equal
    '|',   // F4 top half integral
    '|',   // F5 bottom half integral
    '/',   // F6 division sign
    '~',   // F7 almost equal
    'o',   // F8 degree sign
    '.',   // F9 bullet operator
    '.',   // FA middle dot
    'v',   // FB square root
    'n',   // FC superscript n
    '2',   // FD superscript two
    '#',   // FE black square
    ' ',   // FF no-break blank
};

}  // namespace

char AsciiStandIn(uint8_t code) { return kStandIns[code]; }
