// shlkit check on one markup document: everything that the shell would refuse or show
// wrongly, each at its line and column.
#pragma once
#include <string>

#include "tools/check/check_report.h"
#include "tools/check/document_role.h"

// MENU.SHL is the menu and ORDER.SHL the order form, in any letter case; any other is shown.
DocumentRole RoleOfDocument(const std::string& path);

// Checks `bytes`, the document as BLoad gives it, reporting under the name `file`.
void CheckDocument(const std::string& file, const std::string& bytes, DocumentRole role, CheckReport& report);
