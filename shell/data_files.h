// The names in a data folder that the shell loads or starts, and that `shlkit check` and
// `shlkit init` must agree with. DOS names: the folder's files are found in any letter case.
#pragma once

constexpr const char* kBackgroundFile = "BKGND.SHL";
constexpr const char* kMenuFile = "MENU.SHL";
constexpr const char* kProductsFile = "PRODUCTS.SHL";
constexpr const char* kInstructFile = "INSTRUCT.SHL";
constexpr const char* kQuickFile = "QUICK.SHL";
constexpr const char* kOrderFile = "ORDER.SHL";
constexpr const char* kGameNameFile = "NAME.SHL";  // the game's name, without its ending

// The seven in the order in which the shell loads them: the first that fails is the one its
// message names.
constexpr const char* kShellDataFiles[] = {kBackgroundFile, kMenuFile,  kProductsFile, kInstructFile,
                                           kQuickFile,      kOrderFile, kGameNameFile};

// The game is the name in NAME.SHL with this ending.
constexpr const char* kGameProgramEnding = ".EXE";

// What the shell starts when the player leaves: the viewer, given the library and its chunk.
constexpr const char* kViewerProgram = "TXTVIEW.EXE";
constexpr const char* kClosingLibrary = "LAST.SHL";
constexpr const char* kClosingScreenChunk = "ENDSCN.SCN";
