// Pictures of screens: the PC's 8x16 glyphs in the VGA palette, as a PNG of 640x400 pixels.
#pragma once
#include <string>

#include "tools/screen/screen_image.h"

// What shlkit says when asked for a picture that this build cannot make.
inline constexpr char kNoPngOutput[] = "this shlkit was built without PNG output";

// What shlkit says when built with PNG output on a machine without the library that draws.
inline constexpr char kPngLibraryMissing[] = "PNG output needs libansilove1, which is not installed";

// False when shlkit was built without PNG output (SHELL_PNG=OFF, or AUTO without the
// library's header); ScreenToPng then always fails with kNoPngOutput.
bool PngOutputBuiltIn();

// Whether a picture can be drawn here: built with PNG output, and the library that draws it
// (loaded on this first call) installed. False with kNoPngOutput or kPngLibraryMissing.
bool PngOutputReady(std::string& problem);

// Renders the 4000 cell bytes. False, with the reason in `problem`, when the renderer fails.
// Attribute bit 7 is shown as the PC shows blinking text in its visible phase: the character
// over the background colour of bits 4-6.
bool ScreenToPng(const ScreenCells& screen, std::string& png, std::string& problem);
