// The shell's own texts: title, credit, copyright, version and splash.
#pragma once

constexpr const char* kShellTitle = "Tarnwick Text Shell Program";
constexpr const char* kShellCredit = "by the Text Shell developers";
constexpr const char* kShellCopyright = "Copyright (c) 2026 the Text Shell developers";
constexpr const char* kShellVersion = "1.15a [QA 0]";
