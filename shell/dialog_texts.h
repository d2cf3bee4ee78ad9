// The dialog screens built into the shell: markup texts with bare LF line ends, writable
// because the presenter writes into a text for a moment while it shows it.
#pragma once

extern char PrintOptionsText[];
extern char ManualConfirmText[];
extern char OrderConfirmText[];
extern char PrintDoneText[];
extern char PrinterProblemText[];
