// What the shell says when it stops (its own texts; the presenter's and the loader's are in
// present/present_messages.h and loader/loader_messages.h). shlkit check quotes them.
#pragma once

// Formatted with the data file's name.
constexpr const char kCannotLoadFormat[] = "SHELL ERROR : Can't load file %s.\n";
constexpr const char kLongGameNameMessage[] = "SHELL ERRROR : Executable name longer than 8 characters.\n";
// Formatted with the program's name and the platform's reason (a line of its own, or nothing).
constexpr const char kGameNotFoundFormat[] = "SHELL ERROR : Couldn't find executable %s\n%s";
constexpr const char kViewerNotFoundFormat[] = "SHELL ERROR : Couldn't find executable %s.\n%s";
