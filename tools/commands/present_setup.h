// What `render` and `show` share: the presenter's modes by name and the background they draw.
#pragma once
#include <cstdint>
#include <string>

#include "present/text_document.h"

// The mode called `name` (menu, paged, anykey, enter-esc, key-esc, one-two-esc); false when
// there is none.
bool ModeByName(const std::string& name, int16_t& mode);

// The mode the presenter will show the document in: paged and anykey are the document's choice.
int16_t ShownMode(int16_t mode, const TextDocument& document);

// Loads SCREEN as BackgroundImage (none for an empty name: blank cells of attribute 07h).
// False (with a message) when it cannot be loaded.
bool LoadBackgroundImage(const std::string& path);
