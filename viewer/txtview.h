// The viewer program: shows one screen from a resource library, or its version or usage text.
#pragma once

// Runs the viewer on its command line and ends the program through ProcessExit; a stop of
// the code below ends it as the viewer ends: the message at the cursor, exit code 1.
[[noreturn]] void TxtviewMain(int argc, char** argv);
