// The texts of the starter folder that `shlkit init` writes: documents in UTF-8 with the
// caret codes, as an author edits them.
#pragma once

struct StarterDocument {
  const char* source;  // the editable UTF-8 text
  const char* name;    // the shell's file made of it
  const char* text;
};

extern const StarterDocument kStarterDocuments[5];

// The game's name (NAME.SHL) and the stand-in game that shows what it was given.
extern const char kStarterGameName[];
extern const char kStarterGameScript[];
