/*
 * The print dialog's screens as caret markup, each closed by ^EP so that the key dialogue of the
 * mode it is shown with gives the result.
 */
#include "shell/dialog_texts.h"

// Shown with TP_ONE_TWO_ESC: key 1 gives 1 (manual), key 2 gives 2 (order form), ESC gives 0 (back
// to the menu).
char PrintOptionsText[] =
    "\n\n\n\n^CE^FGE^BG4PRINTING OPTIONS \n^BG7\n\n\n"
    "^TBE^FG01. Print entire manual  (approx. 12 pages)\n\n"
    "^TBE2. Print order form only\n\n\n\n\n"
    "^TBF^TB2^FG4Press a number to select or\n\n"
    "^TBF^TB2Press ESC to return to Options Menu^EP";

char ManualConfirmText[] =
    "\n\n\n^CE^FG1You have chosen to print out this Manual.\n\n\n"
    "^CE^FG4Prepare your printer, then\n\n\n\n\n\n\n"
    "^TBA^FG0Press ^FG4ENTER ^FG0to print, or\n\n"
    "^TBAPress ^FG4ESC ^FG0to abort and return to options menu.^EP";

char OrderConfirmText[] =
    "\n\n\n^CE^FG1You have chosen to print the Order Form.\n\n\n"
    "^CE^FG4Prepare your printer, then\n\n\n\n\n\n\n"
    "^TBA^FG0Press ^FG4ENTER ^FG0to print, or\n\n"
    "^TBAPress ^FG4ESC ^FG0to abort and return to options menu.^EP";

// Shown with TP_KEY_ESC, so any key ends it.
char PrintDoneText[] = "\n\n\n\n\n\n\n\n^CE^FG0PRINTING IS DONE.\n\n\n^CE^FG4Press any key to continue.^EP";

// ENTER or ESC both lead back to the confirm screen; the blanks inside each ^BG4 line widen its
// coloured bar.
char PrinterProblemText[] =
    "\n\n\n\n\n\n\n^CE^FGF^BG4 There seems to be a problem \n^BG7\n"
    "^CE^BG4 starting the printer \n^BG7\n"
    "^CE^BG4 Please check again, then press ENTER. ^EP";
