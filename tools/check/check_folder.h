// shlkit check on a data folder: everything that would stop the shell or the viewer there,
// then each of its documents.
#pragma once
#include <string>

#include "tools/check/check_report.h"

void CheckFolder(const std::string& folder, CheckReport& report);
