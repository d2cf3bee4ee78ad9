// shlkit check on one markup document: everything that the shell would refuse or show
// wrongly, each at its line and column.
#pragma once
#include <string>

#include "tools/check_report.h"

// How the shell uses a document: the menu is shown with the menu's page end and printed
// first in the manual; QUICK, INSTRUCT and PRODUCTS are shown page by page and printed in the
// manual; ORDER is only printed.
enum class DocumentRole { Menu, Shown, Printed };

// MENU.SHL is the menu and ORDER.SHL the order form, in any letter case; any other is shown.
DocumentRole RoleOfDocument(const std::string& path);

// Checks `bytes`, the document as BLoad gives it, reporting under the name `file`.
void CheckDocument(const std::string& file, const std::string& bytes, DocumentRole role, CheckReport& report);
