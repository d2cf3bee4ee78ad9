// The viewer program: shows one screen from a resource library, or its version or usage text.
#pragma once

// Runs the viewer on its command line and ends the program through ProcessExit.
[[noreturn]] void TxtviewMain(int argc, char** argv);
