// Chooses what stands behind the platform services: the user's terminal, or memory for tests.
#pragma once

// Each program's entry calls this first: the console draws on the controlling terminal
// (when there is one), processes really exit and exec, the printer is the print spooler.
void PlatformStartTerminal();

// Tests call this before each case: blank video memory, default attribute 07h, no keys,
// nothing recorded, the far heap empty at its default size.
void PlatformStartMemory();

bool PlatformIsMemory();
