// How the shell uses a markup document; both the document checks and the layout pass go by it.
#pragma once

// The menu is shown with the menu's page end and printed first in the manual; QUICK, INSTRUCT
// and PRODUCTS are shown page by page and printed in the manual; ORDER is only printed.
enum class DocumentRole { Menu, Shown, Printed };
