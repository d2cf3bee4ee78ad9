// Emberfall, apart from its entry: the terminal's (emberfall_terminal.cpp) and the page's
// (emberfall_web.cpp) start the platform on their backend and play it.
#pragma once

// The arguments alone, as plain lines on standard output: for a run without a terminal.
int ReportArguments(int argc, char** argv);

// Shows the arguments and a few seconds of fire on the started platform, then exits.
[[noreturn]] void PlayEmberfall(int argc, char** argv);
