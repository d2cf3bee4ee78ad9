// The shell's entry: the informational switches, the splash, the data files, then the menu.
#pragma once

// Returns only for "/VER" and "/?" (exit code 0); otherwise the menu loop takes over.
int ShellMain(int argc, char** argv);
